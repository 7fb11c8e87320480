#pragma once
// A small synthesiser for the game's sounds: sine partials with envelopes, pitch glides and
// vibrato, filtered noise, and the measurements that keep the results at matched levels.
// Everything is mono at 44100 Hz, floats in -1..1, and fully deterministic (the noise has its
// own seed), so the same program always makes the same sounds.
//
//   synth::Track track(1.0f);
//   track.AddNote(0.0f, 0.8f, synth::Hz("C5"), 0.5f, synth::Marimba());
//   std::vector<float> samples = track.Take();

#include <cstdint>
#include <string_view>
#include <vector>

namespace synth {

constexpr int kSampleRate = 44100;
// The version of what the synthesiser and the game's recipes make: raise it with any change to
// the samples of a sound, so that sounds kept from an earlier version are made again.
constexpr std::uint32_t kVersion = 1;

// The frequency of a note name such as "C5", "F#3" or "Bb4" (A4 = 440 Hz); 0 for a bad name.
float Hz(std::string_view note);
// The frequency of a MIDI note number (69 = A4).
float MidiHz(float midi);

// Amplitude over a note: a smooth rise over `attack` seconds, then an exponential fall with time
// constant `decay` (0: hold), and a smooth fade to silence over the note's last `release` seconds.
struct Envelope {
    float attack = 0.005f;
    float decay = 0.0f;
    float release = 0.02f;
    float At(float t, float length) const;
};

// One sine partial of an instrument: its frequency as a multiple of the note's, its gain, and how
// fast it fades relative to the note's decay (0.5: twice as fast).
struct Partial {
    float ratio = 1.0f;
    float gain = 1.0f;
    float decayScale = 1.0f;
};

struct Timbre {
    std::vector<Partial> partials;
    Envelope envelope;
};

// Instruments used by the sounds and the music.
Timbre Marimba();
Timbre ElectricPiano();
Timbre Bell();
Timbre Pluck();
Timbre MusicBox();
Timbre Bass();
Timbre Pad();
Timbre Brass();

// Deterministic white noise in -1..1.
class Noise {
  public:
    explicit Noise(std::uint32_t seed = 0x9E3779B9u) : state_(seed ? seed : 1u) {}
    float Next();

  private:
    std::uint32_t state_;
};

// A second-order filter (band-pass, low-pass or high-pass) whose frequency may change as it runs.
class Biquad {
  public:
    enum class Kind { LowPass, HighPass, BandPass };
    Biquad(Kind kind, float hertz, float q);
    void Set(float hertz, float q);
    float Process(float x);

  private:
    Kind kind_;
    float b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
    float x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

struct NoiseShape {
    Biquad::Kind filter = Biquad::Kind::BandPass;
    float fromHz = 2000.0f;  // filter frequency at the start ...
    float toHz = 2000.0f;    // ... and at the end (a sweep when they differ)
    float q = 0.8f;
    Envelope envelope;
    std::uint32_t seed = 1;
};

// A buffer that sounds are mixed into. A looping track wraps whatever runs past its end back to
// its start, so a piece of music made on it repeats without a seam.
class Track {
  public:
    explicit Track(float seconds, bool looping = false);

    float Seconds() const { return static_cast<float>(samples_.size()) / kSampleRate; }
    std::vector<float>& Samples() { return samples_; }
    std::vector<float> Take() { return std::move(samples_); }

    // One sine from `start` for `length` seconds; the frequency glides from `hertz` to `toHertz`
    // (when above 0) over the note, with vibrato of `vibratoCents` at `vibratoHz`.
    void AddSine(float start, float length, float hertz, float gain, const Envelope& envelope,
                 float toHertz = 0.0f, float vibratoCents = 0.0f, float vibratoHz = 5.5f);
    // A note of an instrument: all its partials, each with the note's envelope (decay scaled).
    void AddNote(float start, float length, float hertz, float gain, const Timbre& timbre,
                 float toHertz = 0.0f, float vibratoCents = 0.0f);
    // Filtered noise.
    void AddNoise(float start, float length, float gain, const NoiseShape& shape);
    // A kick drum: a sine that drops quickly in pitch.
    void AddKick(float start, float gain);
    // A soft shaker: a short burst of high noise.
    void AddShaker(float start, float gain, std::uint32_t seed);

    // Multiplies every sample.
    void Scale(float gain);

  private:
    void Add(long index, float value);

    std::vector<float> samples_;
    bool looping_ = false;
};

// --- Measurements ----------------------------------------------------------------------------
float Peak(const std::vector<float>& samples);
float Rms(const std::vector<float>& samples);
// The loudness of the body of a sound: the RMS over its 10 ms blocks that are within 20 dB of its
// loudest block (so silence before, after or between the notes does not count).
float ActiveRms(const std::vector<float>& samples);
// ActiveRms after the A-weighting filter, which follows how loud the ear finds each frequency at
// moderate levels (a 50 Hz hum counts 30 dB less than a 1 kHz tone of the same RMS).
float WeightedActiveRms(const std::vector<float>& samples);
float ToDecibels(float amplitude);
float FromDecibels(float decibels);
// The largest step between two neighbouring samples, and the step across a loop's seam (from
// the last sample back to the first).
float LargestStep(const std::vector<float>& samples);
float SeamStep(const std::vector<float>& samples);

// Scales a sound so that its WeightedActiveRms is `decibels` (dBFS); returns the scale used.
float NormalizeTo(std::vector<float>& samples, float decibels);

}  // namespace synth
