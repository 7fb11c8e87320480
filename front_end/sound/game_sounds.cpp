/*
 * Makes the game's effects and music by synthesis and hands them out as clips. A recipe function
 * lays notes, sines and noise on a track, and the recipe table ties it to a name, a file name and
 * a level. Make() runs a recipe and sets its level; Clip() and Kept() go through the cache file
 * when one is set. One mutex guards the cache settings and the clips, which are kept for the whole
 * run, so the cache file has to be chosen before the first clip is asked for. The scene's sound
 * table and the WAV export both take their sounds from Clip().
 */
#include "front_end/sound/game_sounds.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <sstream>

#include "front_end/sound/sound_cache.h"
#include "front_end/sound/synth.h"
#include "front_end/sound/wav.h"
#include "platform/engine/log.h"
#include "platform/engine/scene_object.h"

namespace {

using synth::Envelope;
using synth::Hz;
using synth::NoiseShape;
using synth::Track;
using Kind = synth::Biquad::Kind;
using Samples = std::vector<float>;

// The seed is left to the caller, and loops that lay several bursts vary it with their index so
// that the bursts don't share one.
NoiseShape Shape(Kind filter, float fromHz, float toHz, float q, Envelope envelope, std::uint32_t seed) {
    NoiseShape shape;
    shape.filter = filter;
    shape.fromHz = fromHz;
    shape.toHz = toHz;
    shape.q = q;
    shape.envelope = envelope;
    shape.seed = seed;
    return shape;
}

// A few high, quick pings scattered over [from, to): coins, sparkles, glass.
void Sparkle(Track& track, float from, float to, int count, float lowHz, float highHz, float gain,
             std::uint32_t seed) {
    // Each ping takes three draws in a fixed order: time, pitch, loudness. Adding or moving a draw
    // changes all the pings after it. The form 0.5 + 0.5 * x maps -1..1 to 0..1: for pings from
    // 0.35 to 1.1 s and 2500 to 4500 Hz, a draw of 0 gives 0.725 s and 3500 Hz.
    synth::Noise noise(seed);
    for (int i = 0; i < count; ++i) {
        const float t = from + (to - from) * (0.5f + 0.5f * noise.Next());
        const float hz = lowHz + (highHz - lowHz) * (0.5f + 0.5f * noise.Next());
        track.AddSine(t, 0.12f, hz, gain * (0.6f + 0.4f * (0.5f + 0.5f * noise.Next())),
                      Envelope{0.002f, 0.03f, 0.04f});
    }
}

// Each note starts `strum` seconds after the one before and is shortened by the same delay, so all
// end together at start + length. Five notes over 1.5 s with a strum of 0.03 begin at 0 to 0.12,
// and the last one lasts 1.38 s. The delays together have to stay below `length`.
void Chord(Track& track, float start, float length, std::initializer_list<const char*> notes, float gain,
           const synth::Timbre& timbre, float strum = 0.0f) {
    float at = start;
    for (const char* note : notes) {
        track.AddNote(at, length - (at - start), Hz(note), gain, timbre);
        at += strum;
    }
}

// --- Effects -----------------------------------------------------------------------------------

Samples ButtonClick() {
    // The gains in a recipe set the balance between the parts of one sound; how loud the whole is
    // comes from its level in the recipe table, applied by Make().
    Track t(0.12f);
    t.AddSine(0.0f, 0.09f, 1400.0f, 0.6f, Envelope{0.001f, 0.018f, 0.03f}, 900.0f);
    t.AddSine(0.0f, 0.06f, 2800.0f, 0.12f, Envelope{0.001f, 0.01f, 0.02f});
    t.AddNoise(0.0f, 0.025f, 0.35f,
               Shape(Kind::BandPass, 3500.0f, 3500.0f, 1.2f, {0.001f, 0.004f, 0.01f}, 3));
    return t.Take();
}

Samples RouletteClick() {
    // The pin snapping back onto the wheel: a short wooden tick.
    Track t(0.08f);
    t.AddNoise(0.0f, 0.04f, 0.8f,
               Shape(Kind::BandPass, 2600.0f, 2200.0f, 2.0f, {0.0008f, 0.006f, 0.012f}, 5));
    t.AddSine(0.0f, 0.05f, 3100.0f, 0.25f, Envelope{0.0008f, 0.007f, 0.02f});
    t.AddSine(0.0f, 0.06f, 900.0f, 0.25f, Envelope{0.001f, 0.012f, 0.02f}, 700.0f);
    return t.Take();
}

Samples RouletteNumber() {
    Track t(0.95f);
    t.AddNote(0.0f, 0.45f, Hz("G5"), 0.5f, synth::Marimba());
    t.AddNote(0.11f, 0.8f, Hz("C6"), 0.55f, synth::Marimba());
    // The same note an octave lower, starting with the C6 and much quieter, gives it body without
    // being heard as a third note. Both end at 0.91 s, within the 0.95 s track.
    t.AddNote(0.11f, 0.8f, Hz("C5"), 0.2f, synth::MusicBox());
    return t.Take();
}

Samples RouletteTen() {
    Track t(1.7f);
    const char* arpeggio[] = {"C5", "E5", "G5", "C6"};
    // The notes start at 0, 0.075, 0.15 and 0.225 s, so the chords at 0.3 s fall exactly on the
    // next step of the run. A change of the spacing has to move them too.
    for (int i = 0; i < 4; ++i)
        t.AddNote(0.075f * i, 0.5f, Hz(arpeggio[i]), 0.4f, synth::Pluck());
    Chord(t, 0.3f, 1.35f, {"C5", "E5", "G5", "C6"}, 0.22f, synth::Bell());
    Chord(t, 0.3f, 1.2f, {"C4", "G4"}, 0.2f, synth::ElectricPiano());
    Sparkle(t, 0.35f, 1.1f, 10, 2500.0f, 4500.0f, 0.06f, 77);
    return t.Take();
}

Samples CarStart() {
    Track t(1.9f);
    // The starter turning the engine over, four times.
    for (int i = 0; i < 4; ++i) {
        // The four turns start at 0.02, 0.13, 0.24 and 0.35 s and last 0.09 s, which leaves a gap
        // of 0.02 s between them. The last ends at 0.44 s, just before the engine catches at 0.48
        // s.
        const float at = 0.02f + 0.11f * i;
        t.AddNoise(at, 0.09f, 0.9f,
                   Shape(Kind::BandPass, 1200.0f, 800.0f, 0.8f, {0.006f, 0.04f, 0.03f}, 11 + i));
        t.AddSine(at, 0.09f, 220.0f, 0.15f, Envelope{0.006f, 0.04f, 0.03f}, 160.0f);
    }
    // It catches: the engine revs up and settles to idle. Its firing is a buzz rich in harmonics,
    // which is what lets an engine be heard on small speakers too.
    synth::Timbre engine;
    // Sixteen whole multiples of the base pitch, each weaker than the one before: the 2nd has a
    // strength of about 0.57, the 16th about 0.11.
    for (int n = 1; n <= 16; ++n)
        engine.partials.push_back(
            {static_cast<float>(n), 1.0f / std::pow(static_cast<float>(n), 0.8f), 1.0f});
    engine.envelope = {0.05f, 0.0f, 0.08f};
    // The rise ends at 135 Hz, where the fall begins, and the two notes overlap from 1.04 to 1.10
    // s, which hides the join. The two 135s have to be changed together.
    t.AddNote(0.48f, 0.62f, 62.0f, 0.75f, engine, 135.0f);
    engine.envelope = {0.04f, 0.0f, 0.3f};
    t.AddNote(1.04f, 0.84f, 135.0f, 0.75f, engine, 78.0f);
    // Runs under both engine notes, from the start of the first at 0.48 s to the end of the second
    // at 1.88 s.
    t.AddNoise(0.48f, 1.4f, 0.5f, Shape(Kind::BandPass, 500.0f, 900.0f, 0.9f, {0.05f, 0.0f, 0.35f}, 19));
    return t.Take();
}

Samples Payday() {
    // Ka-ching: the register's drawer and its bell, and coins.
    Track t(1.4f);
    t.AddNoise(0.0f, 0.05f, 0.5f, Shape(Kind::BandPass, 3000.0f, 2000.0f, 1.5f, {0.001f, 0.012f, 0.02f}, 23));
    // The bell strikes as the drawer's noise ends, at 0.05 s. Its three notes start together, a
    // fifth above and an octave below the E6, so they are heard as one bell.
    t.AddNote(0.05f, 1.3f, Hz("E6"), 0.45f, synth::Bell());
    t.AddNote(0.05f, 1.1f, Hz("B6"), 0.2f, synth::Bell());
    t.AddNote(0.05f, 0.9f, Hz("E5"), 0.25f, synth::MusicBox());
    Sparkle(t, 0.06f, 0.4f, 7, 3200.0f, 5200.0f, 0.08f, 29);
    return t.Take();
}

Samples Taxes() {
    // A heavy stamp, then two falling notes.
    Track t(1.0f);
    t.AddSine(0.0f, 0.3f, 190.0f, 0.35f, Envelope{0.002f, 0.06f, 0.06f}, 95.0f);
    t.AddNoise(0.0f, 0.12f, 0.7f, Shape(Kind::BandPass, 1400.0f, 700.0f, 0.8f, {0.001f, 0.025f, 0.04f}, 31));
    // Each of the two notes is doubled an octave lower by the bass. The first lasts until 0.50 s
    // and the second starts at 0.42 s, so they run into each other.
    t.AddNote(0.18f, 0.32f, Hz("G4"), 0.4f, synth::Pluck());
    t.AddNote(0.18f, 0.32f, Hz("G3"), 0.15f, synth::Bass());
    t.AddNote(0.42f, 0.55f, Hz("D4"), 0.45f, synth::Pluck());
    t.AddNote(0.42f, 0.55f, Hz("D3"), 0.15f, synth::Bass());
    return t.Take();
}

Samples Accident() {
    Track t(1.4f);
    // The bump, the crunch of metal falling away, and a few pieces that clink after.
    t.AddSine(0.0f, 0.3f, 140.0f, 0.25f, Envelope{0.002f, 0.07f, 0.06f}, 70.0f);
    t.AddNoise(0.0f, 1.0f, 1.1f, Shape(Kind::BandPass, 3000.0f, 900.0f, 0.6f, {0.003f, 0.22f, 0.25f}, 37));
    const float clanks[] = {0.0f, 0.09f, 0.23f};
    const float pitches[] = {523.0f, 740.0f, 611.0f};
    for (int i = 0; i < 3; ++i) {
        // The ratios are not whole multiples, so the partials don't melt into one musical note but
        // sound like struck metal. Dividing the gain by the ratio weakens the high ones: 0.12 for
        // the first, about 0.025 for the last.
        for (float ratio : {1.0f, 2.27f, 3.31f, 4.72f}) {
            t.AddSine(clanks[i], 0.45f, pitches[i] * ratio, 0.12f / ratio, Envelope{0.001f, 0.08f, 0.1f});
        }
    }
    Sparkle(t, 0.3f, 0.75f, 6, 2800.0f, 4200.0f, 0.05f, 41);
    return t.Take();
}

Samples Wedding() {
    // Church bells ringing down the scale.
    Track t(2.7f);
    const char* peal[] = {"E5", "C5", "D5", "G4"};
    for (int i = 0; i < 4; ++i)
        t.AddNote(0.36f * i, 1.55f, Hz(peal[i]), 0.4f, synth::Bell());
    // The closing pair comes at 4 * 0.36 = 1.44 s, the next step of the peal, while the bells
    // before it still ring. It ends at 2.64 s, within the 2.7 s track.
    t.AddNote(1.44f, 1.2f, Hz("C5"), 0.3f, synth::Bell());
    t.AddNote(1.44f, 1.2f, Hz("E5"), 0.2f, synth::Bell());
    return t.Take();
}

Samples Baby() {
    // A rattle shaken three times, then a little music box.
    Track t(1.8f);
    synth::Noise noise(43);
    for (int shake = 0; shake < 3; ++shake) {
        const float at = 0.18f * shake;
        for (int bead = 0; bead < 14; ++bead) {
            // The beads of one shake are scattered over 0.09 s, half the time between shakes, so
            // the three shakes stay apart. Their seeds run from 100, 120 and 140; with more than
            // 20 beads the shakes would begin to share seeds.
            const float when = at + 0.09f * (0.5f + 0.5f * noise.Next());
            t.AddNoise(when, 0.014f, 0.5f,
                       Shape(Kind::BandPass, 4300.0f, 4300.0f, 3.0f, {0.0006f, 0.003f, 0.005f},
                             100 + shake * 20 + bead));
        }
    }
    t.AddNote(0.62f, 0.7f, Hz("C6"), 0.35f, synth::MusicBox());
    t.AddNote(0.82f, 0.7f, Hz("E6"), 0.35f, synth::MusicBox());
    t.AddNote(1.02f, 0.75f, Hz("G6"), 0.35f, synth::MusicBox());
    return t.Take();
}

Samples NewHouse() {
    Track t(1.6f);
    Chord(t, 0.0f, 1.5f, {"C4", "E4", "G4", "C5", "E5"}, 0.28f, synth::ElectricPiano(), 0.03f);
    t.AddNote(0.0f, 1.2f, Hz("C3"), 0.35f, synth::Bass());
    t.AddNote(0.18f, 0.6f, Hz("G5"), 0.3f, synth::MusicBox());
    t.AddNote(0.36f, 1.1f, Hz("C6"), 0.3f, synth::MusicBox());
    return t.Take();
}

Samples Career() {
    Track t(1.3f);
    const char* motif[] = {"D5", "G5", "A5", "B5"};
    for (int i = 0; i < 4; ++i)
        t.AddNote(0.09f * i, i == 3 ? 0.95f : 0.35f, Hz(motif[i]), 0.45f, synth::Marimba());
    // Enters with the motif's last note, at 3 * 0.09 = 0.27 s, and lasts as long as it does, 0.95
    // s.
    Chord(t, 0.27f, 0.95f, {"G3", "D4", "G4", "B4"}, 0.2f, synth::Brass());
    return t.Take();
}

Samples Revenge() {
    Track t(1.3f);
    const char* creep[] = {"D4", "F4", "Ab4"};
    for (int i = 0; i < 3; ++i)
        t.AddNote(0.15f * i, 0.3f, Hz(creep[i]), 0.4f, synth::Pluck());
    // The three brass voices slide down a semitone together, so the tense interval between D and
    // Ab is the same at the end as at the start. The noise below begins 0.08 s earlier and leads
    // into them.
    t.AddNote(0.5f, 0.75f, Hz("D3"), 0.3f, synth::Brass(), Hz("C#3"));
    t.AddNote(0.5f, 0.75f, Hz("Ab3"), 0.25f, synth::Brass(), Hz("G3"));
    t.AddNote(0.5f, 0.75f, Hz("D4"), 0.15f, synth::Brass(), Hz("C#4"));
    t.AddNoise(0.42f, 0.3f, 0.3f, Shape(Kind::BandPass, 700.0f, 3000.0f, 1.0f, {0.12f, 0.0f, 0.12f}, 47));
    return t.Take();
}

Samples GoodLuck() {
    // A harp running up the pentatonic scale.
    Track t(1.3f);
    const char* run[] = {"C5", "D5", "E5", "G5", "A5", "C6", "D6", "E6"};
    // Each string rings for 0.8 s while the next is plucked after 0.055 s, so the notes pile up as
    // on a harp. The last starts at 0.385 s, just before the sparkle.
    for (int i = 0; i < 8; ++i)
        t.AddNote(0.055f * i, 0.8f, Hz(run[i]), 0.3f, synth::Pluck());
    Sparkle(t, 0.4f, 0.9f, 6, 3000.0f, 5000.0f, 0.05f, 53);
    return t.Take();
}

Samples BadLuck() {
    // The sad trombone.
    Track t(1.9f);
    const char* fall[] = {"G3", "F#3", "F3"};
    // Notes of 0.36 s every 0.38 s leave a short breath between them. The long E3 follows on the
    // same step, at 3 * 0.38 = 1.14 s, and takes the fall one semitone further.
    for (int i = 0; i < 3; ++i)
        t.AddNote(0.38f * i, 0.36f, Hz(fall[i]), 0.5f, synth::Brass());
    t.AddNote(1.14f, 0.72f, Hz("E3"), 0.5f, synth::Brass(), 0.0f, 35.0f);
    return t.Take();
}

Samples Success() {
    Track t(1.5f);
    t.AddNote(0.0f, 0.3f, Hz("G5"), 0.35f, synth::MusicBox());
    t.AddNote(0.1f, 0.3f, Hz("C6"), 0.35f, synth::MusicBox());
    Chord(t, 0.2f, 1.25f, {"E6", "G6"}, 0.25f, synth::Bell());
    Chord(t, 0.2f, 1.0f, {"C5", "E5", "G5"}, 0.18f, synth::ElectricPiano());
    Sparkle(t, 0.25f, 1.0f, 8, 3000.0f, 5500.0f, 0.05f, 59);
    return t.Take();
}

Samples Fork() {
    // Which way? A knock and a rising question.
    Track t(0.85f);
    t.AddNote(0.0f, 0.25f, Hz("A5"), 0.35f, synth::Marimba());
    t.AddNote(0.14f, 0.3f, Hz("G4"), 0.45f, synth::Pluck());
    // The slide from D5 up to E5 is what makes the end sound like a question.
    t.AddNote(0.3f, 0.5f, Hz("D5"), 0.45f, synth::Pluck(), Hz("E5"));
    return t.Take();
}

Samples RoadEnd() {
    // A closing cadence.
    Track t(2.5f);
    // The chords on F, G and C lead home in C major. Each of the first two lasts 0.8 s but the
    // next comes after 0.6 s, so there is no silence between them, and the bass notes below start
    // at the same times.
    Chord(t, 0.0f, 0.8f, {"F4", "A4", "C5", "F5"}, 0.22f, synth::ElectricPiano(), 0.02f);
    Chord(t, 0.6f, 0.8f, {"G4", "B4", "D5", "G5"}, 0.22f, synth::ElectricPiano(), 0.02f);
    Chord(t, 1.2f, 1.3f, {"C4", "E4", "G4", "C5", "E5"}, 0.22f, synth::ElectricPiano(), 0.02f);
    t.AddNote(0.0f, 0.75f, Hz("F2"), 0.2f, synth::Bass());
    t.AddNote(0.6f, 0.75f, Hz("G2"), 0.2f, synth::Bass());
    t.AddNote(1.2f, 1.25f, Hz("C3"), 0.2f, synth::Bass());
    t.AddNote(1.2f, 1.25f, Hz("C6"), 0.2f, synth::Bell());
    return t.Take();
}

Samples IdleHint() {
    Track t(0.7f);
    t.AddSine(0.0f, 0.35f, Hz("A5"), 0.4f, Envelope{0.01f, 0.12f, 0.05f});
    t.AddSine(0.15f, 0.5f, Hz("E6"), 0.35f, Envelope{0.01f, 0.15f, 0.08f});
    return t.Take();
}

Samples YourTurn() {
    Track t(1.05f);
    // The noise sweeps upward and the chord enters at 0.4 s, before it has ended, so the two join.
    // BoxResult() is built the same way with a downward sweep.
    t.AddNoise(0.0f, 0.45f, 0.5f, Shape(Kind::BandPass, 400.0f, 3500.0f, 1.1f, {0.3f, 0.0f, 0.15f}, 61));
    Chord(t, 0.4f, 0.62f, {"C6", "G6"}, 0.3f, synth::MusicBox(), 0.05f);
    t.AddNote(0.4f, 0.6f, Hz("C5"), 0.25f, synth::ElectricPiano());
    return t.Take();
}

Samples BoxResult() {
    Track t(0.85f);
    t.AddNoise(0.0f, 0.35f, 0.45f, Shape(Kind::BandPass, 3000.0f, 500.0f, 1.1f, {0.15f, 0.0f, 0.12f}, 67));
    Chord(t, 0.3f, 0.55f, {"G4", "D5"}, 0.35f, synth::Pluck());
    return t.Take();
}

// --- Music ---------------------------------------------------------------------------------

struct MelodyNote {
    // Counted from 0 at the start of the bar, in quarter-note beats: 3.5 is the last eighth of a
    // bar.
    float beat;
    const char* note;
    float beats;
};

// One bar of four beats; the 4 in the track lengths and bar starts below relies on it. The note
// names point to string literals, so nothing has to be freed.
struct Bar {
    std::vector<const char*> chord;  // middle voicing, low to high
    const char* bass;
    std::vector<MelodyNote> melody;
};

// Music made on a looping track: notes that ring past the last bar come back at the first, so the
// loop has no seam.
Samples MenuMusic() {
    // 92 beats a minute, about 0.652 s each; eight bars of four beats make a loop of about 20.9 s.
    const float beat = 60.0f / 92.0f;
    const std::vector<Bar> bars = {
        {{"F3", "A3", "C4"}, "F2", {{0, "A4", 1}, {1, "C5", 1}, {2, "F5", 1.5f}, {3.5f, "E5", 0.5f}}},
        {{"E3", "A3", "C4"}, "A2", {{0, "E5", 1.5f}, {1.5f, "C5", 0.5f}, {2, "A4", 2}}},
        {{"F3", "Bb3", "D4"}, "Bb2", {{0, "D5", 1}, {1, "F5", 1}, {2, "Bb4", 1}, {3, "D5", 1}}},
        {{"E3", "G3", "C4"}, "C3", {{0, "C5", 1.5f}, {1.5f, "E5", 0.5f}, {2, "G5", 2}}},
        {{"F3", "A3", "C4"}, "F2", {{0, "A5", 1}, {1, "G5", 0.5f}, {1.5f, "F5", 0.5f}, {2, "C5", 2}}},
        {{"F3", "A3", "D4"}, "D3", {{0, "D5", 1}, {1, "F5", 1}, {2, "A5", 1.5f}, {3.5f, "G5", 0.5f}}},
        {{"G3", "Bb3", "D4"}, "G2", {{0, "G5", 1}, {1, "F5", 1}, {2, "D5", 1}, {3, "Bb4", 1}}},
        {{"E3", "G3", "Bb3"}, "C3", {{0, "C5", 1}, {1, "E5", 1}, {2, "G5", 1}, {3, "E5", 1}}},
    };
    // The length has to be a whole number of bars, or the beat would stumble where the loop starts
    // over.
    Track t(bars.size() * 4 * beat, true);
    synth::Timbre pad = synth::Pad();
    for (std::size_t b = 0; b < bars.size(); ++b) {
        const float start = b * 4 * beat;
        const Bar& bar = bars[b];
        for (const char* note : bar.chord) {
            // A slow pad under everything, two voices a little apart in tune.
            t.AddNote(start, 4 * beat + 0.4f, Hz(note), 0.09f, pad);
            // A factor of 1.0025 is about 4 hundredths of a semitone: too little to sound out of
            // tune, enough for the two voices to beat slowly against each other. The extra 0.4 s
            // carries the pad over into the next bar.
            t.AddNote(start, 4 * beat + 0.4f, Hz(note) * 1.0025f, 0.07f, pad);
            // The piano on beats 1 and 3 and the off-beat before 3.
            for (float at : {0.0f, 1.5f, 2.0f})
                t.AddNote(start + at * beat, 1.2f * beat, Hz(note) * 2.0f, at == 1.5f ? 0.05f : 0.08f,
                          synth::ElectricPiano());
        }
        t.AddNote(start, 1.8f * beat, Hz(bar.bass), 0.32f, synth::Bass());
        t.AddNote(start + 2 * beat, 1.8f * beat, Hz(bar.bass), 0.26f, synth::Bass());
        // Notes ring a fifth longer than written, and at least 0.5 s: one beat becomes about 0.78
        // s, while a half beat would be about 0.39 s and is raised to 0.5.
        for (const MelodyNote& m : bar.melody)
            t.AddNote(start + m.beat * beat, std::max(0.5f, m.beats * beat * 1.2f), Hz(m.note), 0.24f,
                      synth::MusicBox());
        // The seed adds the bar and the eighth, so the hits use 200 to 263 with none repeated. The
        // off-beats are the louder ones.
        for (int eighth = 0; eighth < 8; ++eighth)
            t.AddShaker(start + eighth * 0.5f * beat, eighth % 2 ? 0.05f : 0.03f, 200 + b * 8 + eighth);
    }
    return t.Take();
}

Samples MatchMusic() {
    // 112 beats a minute, about 0.536 s each, so the eight bars last about 17.1 s.
    const float beat = 60.0f / 112.0f;
    const std::vector<Bar> bars = {
        {{"E4", "G4", "C5"},
         "C2",
         {{0, "E5", 0.5f},
          {0.5f, "G5", 0.5f},
          {1, "C6", 1},
          {2, "G5", 0.5f},
          {2.5f, "E5", 0.5f},
          {3, "G5", 1}}},
        {{"D4", "G4", "B4"},
         "G2",
         {{0, "D5", 0.5f},
          {0.5f, "G5", 0.5f},
          {1, "B5", 1},
          {2, "A5", 0.5f},
          {2.5f, "G5", 0.5f},
          {3, "D5", 1}}},
        {{"E4", "A4", "C5"},
         "A2",
         {{0, "C5", 0.5f},
          {0.5f, "E5", 0.5f},
          {1, "A5", 1},
          {2, "G5", 0.5f},
          {2.5f, "E5", 0.5f},
          {3, "C5", 1}}},
        {{"F4", "A4", "C5"},
         "F2",
         {{0, "A4", 0.5f}, {0.5f, "C5", 0.5f}, {1, "F5", 1}, {2, "E5", 1}, {3, "D5", 1}}},
        {{"E4", "G4", "C5"}, "C2", {{0, "E5", 1}, {1, "G5", 1}, {2, "C6", 1}, {3, "E6", 1}}},
        {{"D4", "G4", "B4"}, "G2", {{0, "D6", 1}, {1, "B5", 1}, {2, "G5", 1}, {3, "D5", 1}}},
        {{"F4", "A4", "C5"},
         "F2",
         {{0, "C5", 0.5f},
          {0.5f, "F5", 0.5f},
          {1, "A5", 1},
          {2, "G5", 0.5f},
          {2.5f, "F5", 0.5f},
          {3, "A5", 1}}},
        {{"D4", "G4", "B4"}, "G2", {{0, "G5", 1.5f}, {1.5f, "F5", 0.5f}, {2, "D5", 1}, {3, "B4", 1}}},
    };
    Track t(bars.size() * 4 * beat, true);
    for (std::size_t b = 0; b < bars.size(); ++b) {
        const float start = b * 4 * beat;
        const Bar& bar = bars[b];
        // Plucked chords on the off-beats, for a light bounce.
        for (int off = 0; off < 4; ++off) {
            // The half beat added to `off` puts the chords at beats 0.5, 1.5, 2.5 and 3.5, between
            // the kicks and the stressed bass notes.
            for (const char* note : bar.chord)
                t.AddNote(start + (off + 0.5f) * beat, 0.45f * beat, Hz(note), 0.07f, synth::Pluck());
        }
        // The bass walks in eighths between the root and its octave.
        for (int eighth = 0; eighth < 8; ++eighth) {
            // Eighths 3 and 7 of each bar jump to the octave, as doubling the frequency does; the
            // other six stay on the root.
            const float hz = Hz(bar.bass) * (eighth % 4 == 3 ? 2.0f : 1.0f);
            t.AddNote(start + eighth * 0.5f * beat, 0.45f * beat, hz, eighth % 2 ? 0.2f : 0.28f,
                      synth::Bass());
        }
        // Half-beat notes, about 0.27 s, are lengthened to 0.35 s and so overlap the next one a
        // little.
        for (const MelodyNote& m : bar.melody)
            t.AddNote(start + m.beat * beat, std::max(0.35f, m.beats * beat), Hz(m.note), 0.3f,
                      synth::Marimba());
        t.AddKick(start, 0.45f);
        t.AddKick(start + 2 * beat, 0.4f);
        for (int eighth = 0; eighth < 8; ++eighth)
            t.AddShaker(start + eighth * 0.5f * beat, eighth % 2 ? 0.07f : 0.04f, 400 + b * 8 + eighth);
    }
    return t.Take();
}

struct Recipe {
    GameSoundInfo info;
    std::function<Samples()> make;
};

// The order of the rows is also the order of List(), and through it of the cache file, the scene's
// table and the export. Levels are in decibels relative to the common effect level; the roulette
// tick, the button and the idle hint lie below it.
const std::vector<Recipe>& Recipes() {
    const float fx = GameSounds::kEffectLevelDb;
    static const std::vector<Recipe> recipes = {
        {{SoundNames::CarStart, "car_start.wav", false, fx}, CarStart},
        {{SoundNames::RouletteClick, "roulette_click.wav", false, fx - 8.0f}, RouletteClick},
        {{SoundNames::RouletteNumber, "roulette_number.wav", false, fx}, RouletteNumber},
        {{SoundNames::RouletteTen, "roulette_ten.wav", false, fx}, RouletteTen},
        {{SoundNames::Payday, "payday.wav", false, fx}, Payday},
        {{SoundNames::Taxes, "taxes.wav", false, fx}, Taxes},
        {{SoundNames::Accident, "accident.wav", false, fx}, Accident},
        {{SoundNames::Wedding, "wedding.wav", false, fx}, Wedding},
        {{SoundNames::Baby, "baby.wav", false, fx}, Baby},
        {{SoundNames::NewHouse, "new_house.wav", false, fx}, NewHouse},
        {{SoundNames::Career, "career.wav", false, fx}, Career},
        {{SoundNames::Revenge, "revenge.wav", false, fx}, Revenge},
        {{SoundNames::GoodLuck, "good_luck.wav", false, fx}, GoodLuck},
        {{SoundNames::BadLuck, "bad_luck.wav", false, fx}, BadLuck},
        {{SoundNames::Success, "success.wav", false, fx}, Success},
        {{SoundNames::Fork, "fork.wav", false, fx}, Fork},
        {{SoundNames::RoadEnd, "road_end.wav", false, fx}, RoadEnd},
        {{SoundNames::ButtonClick, "button_click.wav", false, fx - 6.0f}, ButtonClick},
        {{SoundNames::IdleHint, "idle_hint.wav", false, fx - 4.0f}, IdleHint},
        {{SoundNames::YourTurn, "your_turn.wav", false, fx}, YourTurn},
        {{SoundNames::BoxResult, "box_result.wav", false, fx}, BoxResult},
        {{SoundNames::MenuMusic, "menu_music.wav", true, GameSounds::kMusicLevelDb}, MenuMusic},
        {{SoundNames::MatchMusic, "match_music.wav", true, GameSounds::kMusicLevelDb}, MatchMusic},
    };
    return recipes;
}

// The pointer leads into the static table and so stays valid for the whole run; null means that no
// recipe has the name.
const Recipe* FindRecipe(std::string_view name) {
    for (const Recipe& recipe : Recipes()) {
        if (recipe.info.name == name)
            return &recipe;
    }
    return nullptr;
}

}  // namespace

// Copied from the recipes once, on the first call, so callers see the descriptions without the
// functions that make the sounds.
const std::vector<GameSoundInfo>& GameSounds::List() {
    static const std::vector<GameSoundInfo> list = [] {
        std::vector<GameSoundInfo> out;
        for (const Recipe& recipe : Recipes())
            out.push_back(recipe.info);
        return out;
    }();
    return list;
}

// Synthesizes anew on every call, without the cache or the lock. An unknown name gives an empty
// vector.
std::vector<float> GameSounds::Make(std::string_view name) {
    const Recipe* recipe = FindRecipe(name);
    if (!recipe)
        return {};
    Samples samples = recipe->make();
    // The level has to be set before the peak is measured, because setting it scales the peaks
    // too.
    synth::NormalizeTo(samples, recipe->info.levelDb);
    // A sound whose peaks would pass the ceiling at its level is brought down to it (quieter
    // rather than clipped).
    const float peak = synth::Peak(samples);
    if (peak > kPeakCeiling) {
        // One factor for all samples keeps the shape of the wave: a peak at twice the ceiling
        // halves them all.
        for (float& s : samples)
            s *= kPeakCeiling / peak;
    }
    return samples;
}

namespace {

// Guards the two variables below and the map of clips inside Clip().
std::mutex g_clipsMutex;
// Empty means that no cache file is used.
std::string g_cacheFile;
bool g_cacheWritten = false;  // this run made the file (it is not tried again after a failure)

// The caller has to hold g_clipsMutex. A sound comes from the file if it is there. The first miss
// makes all the sounds and writes the file; a later miss makes only the sound asked for.
Samples CachedOrMade(std::string_view name) {
    Samples samples;
    if (g_cacheFile.empty())
        return GameSounds::Make(name);
    if (sound_cache::Read(g_cacheFile, name, samples))
        return samples;
    if (!g_cacheWritten) {
        // Set before the work and whatever its outcome, so a folder that can't be written to costs
        // the making of the whole set only once.
        g_cacheWritten = true;
        std::vector<std::pair<std::string, Samples>> all;
        for (const GameSoundInfo& info : GameSounds::List())
            all.emplace_back(info.name, GameSounds::Make(info.name));
        std::string error;
        // A failed write is only logged, since the sound asked for has been made and is returned
        // below all the same.
        if (!sound_cache::Write(g_cacheFile, all, error))
            platform::Log::Warning("The made sounds can't be kept for the next run: " + error);
        for (auto& [soundName, made] : all) {
            // The list is local and about to go, so its samples can be moved out instead of
            // copied.
            if (soundName == name)
                return std::move(made);
        }
    }
    return GameSounds::Make(name);
}

}  // namespace

std::vector<float> GameSounds::Kept(std::string_view name) {
    // Turned away before the cache is looked at; otherwise an unknown name would count as a miss
    // and set off the making of all the sounds.
    if (!FindRecipe(name))
        return {};
    const std::lock_guard<std::mutex> lock(g_clipsMutex);
    return CachedOrMade(name);
}

void GameSounds::UseCacheFile(std::string path) {
    const std::lock_guard<std::mutex> lock(g_clipsMutex);
    g_cacheFile = std::move(path);
    // Gives the new file its own attempt at being written. Clips already handed out are kept as
    // they are.
    g_cacheWritten = false;
}

platform::AudioClipPtr GameSounds::Clip(std::string_view name) {
    // Holds one clip per name for the whole run, so repeated requests share it. The std::less<>
    // comparison lets find() take a string_view without building a string.
    static std::map<std::string, platform::AudioClipPtr, std::less<>> made;
    const std::lock_guard<std::mutex> lock(g_clipsMutex);
    if (const auto found = made.find(name); found != made.end())
        return found->second;
    // Nothing is stored for an unknown name, so each request for it logs the error again and gets
    // null.
    if (!FindRecipe(name)) {
        platform::Log::Error("GameSounds: no sound named '" + std::string(name) + "'");
        return nullptr;
    }
    // A sound the cache file holds is read from it when first played (a match plays a few of
    // its sounds, and with no sound card none); any other is made now.
    platform::AudioClipPtr clip;
    std::size_t count = 0;
    // On a first run the file holds nothing yet, so the first clip goes to CachedOrMade(), which
    // writes all the sounds; the clips after it are then found here and deferred.
    if (!g_cacheFile.empty() && sound_cache::Count(g_cacheFile, name, count)) {
        // The sample count is passed now because the samples come later. The loader calls Kept(),
        // which locks the mutex held here, so it must not run before Clip() has returned. It
        // captures its own copy of the name, as the string_view may be gone by then.
        clip = platform::AudioClip::Deferred(
            std::string(name), count, [kept = std::string(name)] { return Kept(kept); }, 1,
            synth::kSampleRate);
    } else {
        clip = platform::AudioClip::FromSamples(std::string(name), CachedOrMade(name), 1, synth::kSampleRate);
    }
    made.emplace(std::string(name), clip);
    return clip;
}

// Puts one row per effect first, then one per box type with a landing sound. Music is left out.
std::vector<SoundReference> GameSounds::SceneTable() {
    using T = BryBoardBox::BoxTypes;
    std::vector<SoundReference> table;
    for (const GameSoundInfo& info : List()) {
        if (!info.music)
            table.push_back({info.name, T::Normal, Clip(info.name)});
    }
    // The landing sound of each box type that has a rule of its own, under the effect's name (so
    // a lookup by name finds the same clip). The rows above carry Normal, a type that never asks
    // for a landing sound.
    const std::pair<T, const char*> landings[] = {
        {T::Payment, SoundNames::Payday},
        {T::Taxes, SoundNames::Taxes},
        {T::Accident, SoundNames::Accident},
        {T::Wedding, SoundNames::Wedding},
        {T::FamilyGrow, SoundNames::Baby},
        {T::Home, SoundNames::NewHouse},
        {T::HomeRebuy, SoundNames::NewHouse},
        {T::Profession, SoundNames::Career},
        {T::Vengeance, SoundNames::Revenge},
        {T::RandomGood, SoundNames::GoodLuck},
        {T::RandomBad, SoundNames::BadLuck},
        {T::RandomSuccess, SoundNames::Success},
        {T::DirectionChoose, SoundNames::Fork},
        {T::EmployeeOrAcademic, SoundNames::Fork},
        {T::FamilyOrNot, SoundNames::Fork},
        {T::OtherBifurcation, SoundNames::Fork},
        {T::YetAnotherBifurcation, SoundNames::Fork},
        {T::FinalBifurcation, SoundNames::Fork},
        {T::GameOver, SoundNames::RoadEnd},
        {T::GameOverExtended, SoundNames::RoadEnd},
    };
    // Clip() finds the clip stored for the rows above, so these rows share it and no sound is made
    // twice.
    for (const auto& [type, name] : landings)
        table.push_back({name, type, Clip(name)});
    return table;
}

SoundSystem* GameSounds::CreateSceneSoundSystem() {
    auto* sounds = platform::SceneObject::Create("SoundSystem")->AddComponent<SoundSystem>();
    // The table is filled in only after the component has been added, so the component can't count
    // on it while it is being added.
    sounds->SoundReferences = SceneTable();
    return sounds;
}

bool GameSounds::ExportWav(const std::string& directory, std::string& report, std::string& error) {
    std::error_code fsError;
    // A folder that already exists is no error here; with the error code given, a failure is
    // reported through it instead of thrown.
    std::filesystem::create_directories(directory, fsError);
    if (fsError) {
        error = "can't make the folder '" + directory + "': " + fsError.message();
        return false;
    }
    std::ostringstream lines;
    for (const GameSoundInfo& info : List()) {
        // Never null, as the names come from List(). A deferred clip gets its samples when
        // Samples() asks for them.
        const platform::AudioClipPtr clip = Clip(info.name);
        const Samples& samples = clip->Samples();
        const std::string path = (std::filesystem::path(directory) / info.fileName).string();
        // Stops at the first file that can't be written; those written before it stay, and
        // `report` is left untouched.
        if (!WriteWav(path, samples, 1, synth::kSampleRate, error))
            return false;
        char line[200];
        // With one channel, samples divided by the rate are seconds. The levels are measured on
        // the finished samples, so a sound brought down to the peak ceiling shows less than its
        // level in the table.
        std::snprintf(line, sizeof line,
                      "%-22s %6.2f s  peak %6.1f dBFS  level %6.1f dBFS  (A-weighted %6.1f)%s",
                      info.fileName.c_str(), static_cast<float>(samples.size()) / synth::kSampleRate,
                      synth::ToDecibels(synth::Peak(samples)), synth::ToDecibels(synth::ActiveRms(samples)),
                      synth::ToDecibels(synth::WeightedActiveRms(samples)), info.music ? "  (loop)" : "");
        lines << line << '\n';
    }
    report = lines.str();
    return true;
}
