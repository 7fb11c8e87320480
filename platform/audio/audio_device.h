#pragma once
// Where sounds go: a service of the engine. The window backend installs the SDL2_mixer device;
// until then (headless runs, tests) a null device plays nothing and counts what it was asked to
// play, so tests can tell a sound was played:
//
//   platform::Engine engine;
//   auto& audio = platform::InstallNullAudio(engine);
//   ... code that plays a click ...
//   EXPECT_EQ(audio.PlayCount("Click"), 1);

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/engine/engine.h"

namespace platform {

class AudioDevice : public Subsystem {
  public:
    // The stand-in an engine starts with: a null device.
    static std::unique_ptr<AudioDevice> Create(Engine& engine);

    virtual const char* Name() const = 0;
    // Starts the clip; returns the voice that plays it (0 when it could not start).
    virtual std::uint64_t Play(const AudioClipPtr& clip, float volume, bool loop) = 0;
    virtual void Stop(std::uint64_t voice) = 0;
    virtual bool IsPlaying(std::uint64_t voice) const = 0;
    virtual void SetVolume(std::uint64_t voice, float volume) = 0;
    virtual void StopAll() = 0;
};

// Plays nothing; records every play. A voice of a clip that does not loop ends when the clip's
// length (1 s when unknown) has passed on the current engine's real clock, or when stopped.
class NullAudioDevice : public AudioDevice {
  public:
    struct PlayRecord {
        std::string clip;
        float volume = 1.0f;
        bool loop = false;
        std::uint64_t voice = 0;
    };

    const char* Name() const override { return "null"; }
    std::uint64_t Play(const AudioClipPtr& clip, float volume, bool loop) override;
    void Stop(std::uint64_t voice) override;
    bool IsPlaying(std::uint64_t voice) const override;
    void SetVolume(std::uint64_t voice, float volume) override;
    void StopAll() override { voices_.clear(); }

    int PlayCount() const { return static_cast<int>(plays_.size()); }
    int PlayCount(const std::string& clipName) const;
    const std::vector<PlayRecord>& Plays() const { return plays_; }
    int StopCount() const { return stops_; }
    void ResetCounts() {
        plays_.clear();
        stops_ = 0;
    }

  private:
    struct Voice {
        bool loop = false;
        double endsAt = 0.0;
        float volume = 1.0f;
    };
    std::vector<PlayRecord> plays_;
    std::map<std::uint64_t, Voice> voices_;
    std::uint64_t nextVoice_ = 0;
    int stops_ = 0;
};

// Gives the engine a fresh null device (in place of the one it had) and returns it.
NullAudioDevice& InstallNullAudio(Engine& engine);

}  // namespace platform
