#pragma once
// A sound: either a file (WAV or OGG, decoded by the audio device when first played) or samples
// the program makes (floats in -1..1, channels interleaved).
//
//   auto click = platform::AudioClip::FromFile(platform::Resources::PathOf("Sounds/click.wav"));
//   auto beep = platform::AudioClip::Tone("Beep", 880.0f, 0.15f);

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class AudioClip;
using AudioClipPtr = std::shared_ptr<AudioClip>;

class AudioClip {
  public:
    // Null, with a logged error naming the file, when it does not exist.
    static AudioClipPtr FromFile(const std::string& path);
    // Null, with a logged error, when the samples are empty, channels are not 1 or 2, or the
    // frequency is not within 8000..192000.
    static AudioClipPtr FromSamples(std::string name, std::vector<float> samples, int channels = 1,
                                    int frequency = 44100);
    // Made samples read only when first asked for (Samples(), the device's first play): `load`
    // gives `count` samples; the length is known at once. Samples that come back empty or of
    // another count are taken as silence of that length, with a logged error. Null, with a logged
    // error, for what FromSamples refuses.
    static AudioClipPtr Deferred(std::string name, std::size_t count,
                                 std::function<std::vector<float>()> load, int channels = 1,
                                 int frequency = 44100);
    // A sine tone with short fades at both ends (no clicks).
    static AudioClipPtr Tone(std::string name, float hertz, float seconds, float amplitude = 0.4f,
                             int frequency = 44100);

    const std::string& Name() const { return name_; }
    const std::string& Path() const { return path_; }  // empty for made samples
    bool FromSamplesMade() const { return path_.empty(); }
    const std::vector<float>& Samples() const {
        if (load_)
            Load();
        return samples_;
    }
    // False while a Deferred clip's samples are still to be read.
    bool HasSamples() const { return !load_; }
    int Channels() const { return channels_; }
    int Frequency() const { return frequency_; }
    // Seconds; for a file, known once the device has decoded it (0 before).
    float Length() const { return length_; }
    void SetLength(float seconds) { length_ = seconds; }
    std::uint64_t Id() const { return id_; }

    AudioClip(std::string name, std::string path, std::vector<float> samples, int channels, int frequency);

  private:
    void Load() const;
    // Samples clamped to -1..1, anything not finite made 0.
    static void Clamp(std::vector<float>& samples);

    std::string name_;
    std::string path_;
    mutable std::vector<float> samples_;
    mutable std::function<std::vector<float>()> load_;
    std::size_t deferredCount_ = 0;
    int channels_ = 1;
    int frequency_ = 44100;
    float length_ = 0.0f;
    std::uint64_t id_ = 0;
};

}  // namespace platform
