/*
 * Builds sounds as arithmetic on a buffer of float samples and measures how loud they are. A Track
 * sums everything into its samples through Add: AddNote splits a timbre into partials and hands
 * each to AddSine, while AddNoise runs random samples through a Biquad, and both shape their
 * output with an Envelope. Nothing limits the sum while it is being mixed. The free functions at
 * the end measure finished samples, and NormalizeTo uses the A-weighted measurement to bring a
 * sound to a wanted level.
 */
#include "front_end/sound/synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace synth {
namespace {

// Used for every conversion from hertz to radians per sample, as kTwoPi * hertz / kSampleRate.
constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;
// Partials above this are left out: they would fold back as harsh, unrelated tones.
constexpr float kHighestPartial = 0.45f * kSampleRate;
// Samples in one block of the envelope and frequency updates.
constexpr long kBlock = 64;

// Half a cosine wave from 0 to 1, with zero slope at both ends so that fades have no corners.
// Input outside 0 to 1 is held at the ends; 0.25 gives about 0.146 and 0.5 gives 0.5.
float SmoothStep01(float x) {
    x = std::clamp(x, 0.0f, 1.0f);
    return 0.5f - 0.5f * std::cos(std::numbers::pi_v<float> * x);
}

}  // namespace

// Equal temperament: note 69 is 440 Hz and each 12 steps double the frequency, so 81 gives 880 Hz.
// Fractions of a step are allowed.
float MidiHz(float midi) {
    return 440.0f * std::pow(2.0f, (midi - 69.0f) / 12.0f);
}

// Reads a capital letter, an optional # or b, and one octave digit; anything else gives 0, which
// AddSine treats as silence. Characters after the digit are ignored. For example "Bb3" is 11 - 1 =
// 10 semitones above C, so 12 * 4 + 10 = note 58, about 233 Hz.
float Hz(std::string_view note) {
    if (note.size() < 2)
        return 0.0f;
    // Semitones above C, indexed from A. Octaves change at C, which is why A and B have the
    // largest values.
    static constexpr int kSemitones[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    const char letter = note[0];
    if (letter < 'A' || letter > 'G')
        return 0.0f;
    int semitone = kSemitones[letter - 'A'];
    std::size_t at = 1;
    if (note[at] == '#') {
        ++semitone;
        ++at;
    } else if (note[at] == 'b') {
        --semitone;
        ++at;
    }
    // The size is tested again because an accidental may have been the last character, as in "A#".
    if (at >= note.size() || note[at] < '0' || note[at] > '9')
        return 0.0f;
    const int octave = note[at] - '0';
    return MidiHz(static_cast<float>(12 * (octave + 1) + semitone));
}

// Attack, decay and release are factors multiplied together, so in a note shorter than attack plus
// release they overlap and full level is never reached. Times outside the note give 0.
float Envelope::At(float t, float length) const {
    if (t < 0.0f || t > length)
        return 0.0f;
    float amplitude = attack > 0.0f ? SmoothStep01(t / attack) : 1.0f;
    // Decay is a time constant: that many seconds after the attack the level has fallen to about
    // 37 percent. Zero means the note holds its level.
    if (decay > 0.0f && t > attack)
        amplitude *= std::exp(-(t - attack) / decay);
    const float remaining = length - t;
    if (release > 0.0f && remaining < release)
        amplitude *= SmoothStep01(remaining / release);
    return amplitude;
}

// --- Instruments ------------------------------------------------------------------------------

Timbre Marimba() {
    // Each partial gives its frequency ratio, its gain and a factor on the decay time; the last
    // group is attack, decay and release in seconds. Here the partial at four times the pitch
    // decays in 0.18 * 0.32 s, about 0.058 s, leaving the fundamental to ring alone.
    return {{{1.0f, 1.0f, 1.0f}, {4.0f, 0.22f, 0.18f}, {9.9f, 0.05f, 0.06f}}, {0.002f, 0.32f, 0.03f}};
}

Timbre ElectricPiano() {
    return {{{1.0f, 1.0f, 1.0f}, {2.0f, 0.32f, 0.45f}, {3.0f, 0.1f, 0.3f}, {4.0f, 0.04f, 0.2f}},
            {0.004f, 0.9f, 0.08f}};
}

Timbre Bell() {
    // Inharmonic partials like those of a small church bell, the low hum lasting longest.
    return {{{0.5f, 0.35f, 1.5f},
             {1.0f, 1.0f, 1.0f},
             {1.19f, 0.35f, 0.8f},
             {1.56f, 0.25f, 0.6f},
             {2.0f, 0.3f, 0.5f},
             {2.74f, 0.18f, 0.35f},
             {3.76f, 0.08f, 0.25f}},
            {0.003f, 0.9f, 0.1f}};
}

Timbre Pluck() {
    return {{{1.0f, 1.0f, 1.0f},
             {2.0f, 0.45f, 0.6f},
             {3.0f, 0.22f, 0.4f},
             {4.0f, 0.1f, 0.3f},
             {5.0f, 0.05f, 0.2f}},
            {0.003f, 0.45f, 0.05f}};
}

Timbre MusicBox() {
    return {{{1.0f, 1.0f, 1.0f}, {3.0f, 0.18f, 0.3f}, {5.97f, 0.06f, 0.15f}}, {0.002f, 0.55f, 0.05f}};
}

Timbre Bass() {
    return {{{1.0f, 1.0f, 1.0f}, {2.0f, 0.35f, 0.6f}, {3.0f, 0.12f, 0.4f}}, {0.008f, 0.7f, 0.06f}};
}

Timbre Pad() {
    // The zero decay makes this a sustained sound: it swells for 0.35 s, holds, and fades over the
    // last 0.45 s of the note.
    return {{{1.0f, 1.0f, 1.0f}, {2.0f, 0.25f, 1.0f}, {3.0f, 0.08f, 1.0f}}, {0.35f, 0.0f, 0.45f}};
}

Timbre Brass() {
    // A soft brass: the harmonic series falling off steadily.
    Timbre t;
    // The gains are relative, since AddNote divides by their sum: partial 1 has 1.0 and partial 2
    // about 0.41.
    for (int n = 1; n <= 10; ++n)
        t.partials.push_back({static_cast<float>(n), 1.0f / std::pow(static_cast<float>(n), 1.3f), 1.0f});
    t.envelope = {0.04f, 0.0f, 0.12f};
    return t;
}

// --- Noise and filters -------------------------------------------------------------------------

float Noise::Next() {
    // xorshift32
    state_ ^= state_ << 13;
    // The order and sizes of the three shifts make up the generator. A state of zero would stay
    // zero, so the seed must not produce it.
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    // Maps the 32-bit state to the range from -1 to 1.
    return static_cast<float>(state_) / 2147483648.0f - 1.0f;
}

Biquad::Biquad(Kind kind, float hertz, float q) : kind_(kind) {
    Set(hertz, q);
}

// Recomputes the coefficients only and leaves the stored past samples alone, so AddNoise can
// retune the filter in the middle of a sound without restarting it.
void Biquad::Set(float hertz, float q) {
    // Keeps the frequency above zero and below half the sample rate, where the formulas hold; the
    // floor on q prevents a division by zero.
    hertz = std::clamp(hertz, 10.0f, 0.45f * kSampleRate);
    q = std::max(q, 0.05f);
    const float w = kTwoPi * hertz / kSampleRate;
    const float cosw = std::cos(w);
    const float alpha = std::sin(w) / (2.0f * q);
    float b0 = 0, b1 = 0, b2 = 0;
    switch (kind_) {
        case Kind::LowPass:
            b0 = (1 - cosw) / 2;
            b1 = 1 - cosw;
            b2 = (1 - cosw) / 2;
            break;
        case Kind::HighPass:
            b0 = (1 + cosw) / 2;
            b1 = -(1 + cosw);
            b2 = (1 + cosw) / 2;
            break;
        case Kind::BandPass:
            // This form of band-pass has a gain of 1 at its centre whatever q is; a larger q only
            // narrows the band.
            b0 = alpha;
            b1 = 0;
            b2 = -alpha;
            break;
    }
    // Dividing by a0 here spares Process a division for each sample.
    const float a0 = 1 + alpha;
    b0_ = b0 / a0;
    b1_ = b1 / a0;
    b2_ = b2 / a0;
    a1_ = -2 * cosw / a0;
    a2_ = (1 - alpha) / a0;
}

float Biquad::Process(float x) {
    const float y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
    // The older value must be moved before the newer one is overwritten.
    x2_ = x1_;
    x1_ = x;
    y2_ = y1_;
    y1_ = y;
    return y;
}

// --- Track -------------------------------------------------------------------------------------

Track::Track(float seconds, bool looping)
    : samples_(static_cast<std::size_t>(std::max(1.0f, std::round(seconds * kSampleRate))), 0.0f),
      looping_(looping) {}

// The single point where sound enters the buffer. A looping track wraps the index, so a tail
// running past the end continues at the start and the loop joins up: with 100 samples, 205 lands
// on 5 and -3 on 97. Otherwise samples outside the track are dropped.
void Track::Add(long index, float value) {
    const long size = static_cast<long>(samples_.size());
    if (looping_) {
        index %= size;
        // The remainder of a negative index is negative in C++, so it is shifted back into range.
        if (index < 0)
            index += size;
    } else if (index < 0 || index >= size) {
        return;
    }
    samples_[static_cast<std::size_t>(index)] += value;
}

void Track::AddSine(float start, float length, float hertz, float gain, const Envelope& envelope,
                    float toHertz, float vibratoCents, float vibratoHz) {
    if (hertz <= 0.0f || length <= 0.0f || hertz > kHighestPartial)
        return;
    const long first = std::lround(start * kSampleRate);
    const long count = std::lround(length * kSampleRate);
    // The glide is even in pitch rather than in hertz: halfway from 120 to 44 Hz the frequency is
    // about 72.7 Hz, the geometric mean. Zero for toHertz means no glide.
    const float glide = toHertz > 0.0f ? std::log(toHertz / hertz) : 0.0f;
    // The sine turns as a rotating unit vector; the frequency and the envelope are worked out once
    // a block (1.5 ms) and the envelope is drawn straight between blocks.
    double c = 1.0, s = 0.0;
    for (long block = 0; block < count; block += kBlock) {
        const long end = std::min(count, block + kBlock);
        const float t0 = static_cast<float>(block) / kSampleRate;
        const float t1 = static_cast<float>(end) / kSampleRate;
        float f = hertz;
        if (glide != 0.0f)
            f *= std::exp(glide * t0 / length);
        if (vibratoCents != 0.0f) {
            // The vibrato grows in over the first 0.3 s, as a singer's or a player's would.
            const float depth = vibratoCents * std::min(1.0f, t0 / 0.3f);
            f *= std::pow(2.0f, depth / 1200.0f * std::sin(kTwoPi * vibratoHz * t0));
        }
        // The starting frequency has already passed this limit, but a glide or vibrato can carry
        // it over.
        if (f > kHighestPartial)
            break;
        const double step = static_cast<double>(kTwoPi) * f / kSampleRate;
        const double stepCos = std::cos(step), stepSin = std::sin(step);
        const float e0 = gain * envelope.At(t0, length);
        const float e1 = gain * envelope.At(std::min(t1, length), length);
        // The last block may be shorter than kBlock, so the slope uses its real length.
        const float slope = (e1 - e0) / static_cast<float>(end - block);
        for (long i = block; i < end; ++i) {
            Add(first + i, (e0 + slope * static_cast<float>(i - block)) * static_cast<float>(s));
            // The new cosine waits in nc because the sine on the next line still needs the old
            // one.
            const double nc = c * stepCos - s * stepSin;
            s = s * stepCos + c * stepSin;
            c = nc;
        }
        // Keep the vector on the unit circle against rounding.
        const double norm = 1.0 / std::sqrt(c * c + s * s);
        c *= norm;
        s *= norm;
    }
}

void Track::AddNote(float start, float length, float hertz, float gain, const Timbre& timbre, float toHertz,
                    float vibratoCents) {
    // Dividing by the sum of the gains makes the partials together peak at no more than `gain`,
    // whichever timbre is used. For the marimba the sum is 1.27, so the fundamental gets about
    // 0.79 of it.
    float total = 0.0f;
    for (const Partial& p : timbre.partials)
        total += p.gain;
    if (total <= 0.0f)
        return;
    for (const Partial& p : timbre.partials) {
        Envelope envelope = timbre.envelope;
        // Works on a copy for each partial. A zero decay stays zero, so held timbres stay held.
        envelope.decay *= p.decayScale;
        AddSine(start, length, hertz * p.ratio, gain * p.gain / total, envelope,
                toHertz > 0.0f ? toHertz * p.ratio : 0.0f, vibratoCents);
    }
}

void Track::AddNoise(float start, float length, float gain, const NoiseShape& shape) {
    if (length <= 0.0f)
        return;
    // The noise depends only on the seed, so equal seeds repeat the same sound exactly. The
    // multiplication spreads neighbouring seeds far apart.
    Noise noise(shape.seed * 2654435761u + 12345u);
    Biquad filter(shape.filter, shape.fromHz, shape.q);
    const long first = std::lround(start * kSampleRate);
    const long count = std::lround(length * kSampleRate);
    // Both frequencies must be above zero for the logarithm. Equal ones give 0, and the filter
    // then keeps its first setting.
    const float sweep = std::log(shape.toHz / shape.fromHz);
    for (long block = 0; block < count; block += kBlock) {
        const long end = std::min(count, block + kBlock);
        const float t0 = static_cast<float>(block) / kSampleRate;
        const float t1 = static_cast<float>(end) / kSampleRate;
        if (sweep != 0.0f)
            filter.Set(shape.fromHz * std::exp(sweep * t0 / length), shape.q);
        const float e0 = gain * shape.envelope.At(t0, length);
        const float e1 = gain * shape.envelope.At(std::min(t1, length), length);
        const float slope = (e1 - e0) / static_cast<float>(end - block);
        for (long i = block; i < end; ++i)
            Add(first + i, (e0 + slope * static_cast<float>(i - block)) * filter.Process(noise.Next()));
    }
}

void Track::AddKick(float start, float gain) {
    // A sine dropping quickly from 120 to 44 Hz gives the thump.
    AddSine(start, 0.32f, 120.0f, gain, Envelope{0.002f, 0.11f, 0.06f}, 44.0f);
}

void Track::AddShaker(float start, float gain, std::uint32_t seed) {
    NoiseShape shape;
    shape.filter = Biquad::Kind::BandPass;
    shape.fromHz = shape.toHz = 6500.0f;
    shape.q = 0.9f;
    shape.envelope = {0.004f, 0.02f, 0.02f};
    shape.seed = seed;
    AddNoise(start, 0.07f, gain, shape);
}

void Track::Scale(float gain) {
    for (float& s : samples_)
        s *= gain;
}

// --- Measurements ------------------------------------------------------------------------------

float Peak(const std::vector<float>& samples) {
    float peak = 0.0f;
    for (float s : samples)
        peak = std::max(peak, std::abs(s));
    return peak;
}

float Rms(const std::vector<float>& samples) {
    if (samples.empty())
        return 0.0f;
    double sum = 0.0;
    for (float s : samples)
        sum += static_cast<double>(s) * s;
    return static_cast<float>(std::sqrt(sum / static_cast<double>(samples.size())));
}

float ActiveRms(const std::vector<float>& samples) {
    constexpr std::size_t kRmsBlock = kSampleRate / 100;
    std::vector<double> energies;
    for (std::size_t at = 0; at < samples.size(); at += kRmsBlock) {
        const std::size_t end = std::min(samples.size(), at + kRmsBlock);
        double sum = 0.0;
        for (std::size_t i = at; i < end; ++i)
            sum += static_cast<double>(samples[i]) * samples[i];
        // Divided by the block's own length, as the last block may be short.
        energies.push_back(sum / static_cast<double>(end - at));
    }
    if (energies.empty())
        return 0.0f;
    const double loudest = *std::max_element(energies.begin(), energies.end());
    if (loudest <= 0.0)
        return 0.0f;
    const double gate = loudest * 0.01;  // 20 dB below, in energy
    double sum = 0.0;
    int blocks = 0;
    for (double e : energies) {
        if (e >= gate) {
            sum += e;
            ++blocks;
        }
    }
    // The loudest block passes its own gate, so the count is at least 1.
    return static_cast<float>(std::sqrt(sum / blocks));
}

namespace {

// A first-order filter made with the bilinear transform from the analog pole at `hertz`.
class OnePole {
  public:
    OnePole(float hertz, bool highPass) : highPass_(highPass) {
        // The tangent corrects the frequency warping of the bilinear transform, so the corner
        // falls exactly at `hertz`.
        const double k = std::tan(std::numbers::pi * hertz / kSampleRate);
        a_ = (k - 1.0) / (k + 1.0);
        // Gives a gain of 1 in the passband: at zero frequency for low-pass, at half the sample
        // rate for high-pass.
        g_ = highPass ? 1.0 / (1.0 + k) : k / (1.0 + k);
    }
    double Process(double x) {
        // y[n] = g (x[n] -/+ x[n-1]) - a y[n-1]
        const double y = g_ * (highPass_ ? x - x1_ : x + x1_) - a_ * y1_;
        x1_ = x;
        y1_ = y;
        return y;
    }

  private:
    bool highPass_;
    double a_ = 0.0, g_ = 1.0, x1_ = 0.0, y1_ = 0.0;
};

std::vector<float> AWeighted(const std::vector<float>& samples) {
    // Poles of the A curve: 20.6 Hz twice, 107.7 Hz and 737.9 Hz (high-pass), 12194 Hz twice
    // (low-pass); scaled so that 1 kHz passes unchanged.
    OnePole filters[] = {{20.6f, true},  {20.6f, true},     {107.7f, true},
                         {737.9f, true}, {12194.0f, false}, {12194.0f, false}};
    auto run = [&](const std::vector<float>& in) {
        std::vector<float> out(in.size());
        for (std::size_t i = 0; i < in.size(); ++i) {
            double x = in[i];
            for (OnePole& f : filters)
                x = f.Process(x);
            out[i] = static_cast<float>(x);
        }
        return out;
    };
    // Measured once and kept, with filters of its own so that the test tone leaves no state in
    // those used for the samples.
    static const float gainAt1k = [] {
        std::vector<float> tone(kSampleRate);
        for (int i = 0; i < kSampleRate; ++i)
            tone[i] = std::sin(kTwoPi * 1000.0f * i / kSampleRate);
        OnePole probe[] = {{20.6f, true},  {20.6f, true},     {107.7f, true},
                           {737.9f, true}, {12194.0f, false}, {12194.0f, false}};
        double sum = 0.0;
        for (int i = 0; i < kSampleRate; ++i) {
            double x = tone[i];
            for (OnePole& f : probe)
                x = f.Process(x);
            // The first half second is skipped to let the slow 20.6 Hz filters settle. The root of
            // 2 turns the RMS of a sine into its amplitude, to compare with the tone's amplitude
            // of 1.
            if (i >= kSampleRate / 2)
                sum += x * x;
        }
        return static_cast<float>(std::sqrt(sum / (kSampleRate / 2)) * std::sqrt(2.0));
    }();
    std::vector<float> out = run(samples);
    for (float& s : out)
        s /= gainAt1k;
    return out;
}

}  // namespace

float WeightedActiveRms(const std::vector<float>& samples) {
    return ActiveRms(AWeighted(samples));
}

float ToDecibels(float amplitude) {
    // Silence has no logarithm, so -200 stands for it.
    return amplitude > 0.0f ? 20.0f * std::log10(amplitude) : -200.0f;
}

float FromDecibels(float decibels) {
    return std::pow(10.0f, decibels / 20.0f);
}

// The biggest jump between neighbouring samples; a click shows up as a large value.
float LargestStep(const std::vector<float>& samples) {
    float largest = 0.0f;
    for (std::size_t i = 1; i < samples.size(); ++i)
        largest = std::max(largest, std::abs(samples[i] - samples[i - 1]));
    return largest;
}

// The jump heard when a loop goes from its last sample back to its first.
float SeamStep(const std::vector<float>& samples) {
    return samples.empty() ? 0.0f : std::abs(samples.front() - samples.back());
}

// One pass is enough, because the gate in ActiveRms is relative and scaling keeps the same blocks
// active. A measured level of 0.25 and a target of -18 dB give 0.126 / 0.25, a gain of about 0.5.
// Silent input is left as it is and returns 1. Peaks are not checked here, so a large gain can
// push samples past full scale.
float NormalizeTo(std::vector<float>& samples, float decibels) {
    const float level = WeightedActiveRms(samples);
    if (level <= 0.0f)
        return 1.0f;
    const float gain = FromDecibels(decibels) / level;
    for (float& s : samples)
        s *= gain;
    return gain;
}

}  // namespace synth
