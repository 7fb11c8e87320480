// Sound through SDL2_mixer: every clip becomes a chunk once (files decoded by the mixer, made
// samples converted from floats), played on one of 32 mixing channels.

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

#include "platform/audio/audio_device.h"
#include "platform/backend/sdl/sdl_backend.h"
#include "platform/engine/log.h"

namespace platform {
namespace {

constexpr int kChannels = 32;

// Devices alive: their chunks must be freed while the mixer is open, so the mixer closes after
// the engine that owns the device has ended.
int g_liveDevices = 0;

// A WAV file in memory for made samples, so the mixer converts them to its own format.
std::vector<std::uint8_t> ToWav(const AudioClip& clip) {
    const auto& samples = clip.Samples();
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    std::vector<std::uint8_t> wav(44 + dataBytes);
    auto put32 = [&](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            wav[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
    };
    auto put16 = [&](std::size_t at, std::uint16_t v) {
        wav[at] = static_cast<std::uint8_t>(v);
        wav[at + 1] = static_cast<std::uint8_t>(v >> 8);
    };
    std::memcpy(wav.data(), "RIFF", 4);
    put32(4, 36 + dataBytes);
    std::memcpy(wav.data() + 8, "WAVEfmt ", 8);
    put32(16, 16);
    put16(20, 1);  // PCM
    put16(22, static_cast<std::uint16_t>(clip.Channels()));
    put32(24, static_cast<std::uint32_t>(clip.Frequency()));
    put32(28, static_cast<std::uint32_t>(clip.Frequency() * clip.Channels() * 2));
    put16(32, static_cast<std::uint16_t>(clip.Channels() * 2));
    put16(34, 16);
    std::memcpy(wav.data() + 36, "data", 4);
    put32(40, dataBytes);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const auto value = static_cast<std::int16_t>(std::clamp(samples[i], -1.0f, 1.0f) * 32767.0f);
        put16(44 + i * 2, static_cast<std::uint16_t>(value));
    }
    return wav;
}

class SdlAudioDevice final : public AudioDevice {
  public:
    SdlAudioDevice(int frequency, Uint16 format, int channels)
        : frequency_(frequency), bytesPerFrame_(SDL_AUDIO_BITSIZE(format) / 8 * channels) {
        generation_.assign(kChannels, 0);
        ++g_liveDevices;
    }
    ~SdlAudioDevice() override {
        Mix_HaltChannel(-1);
        for (auto& entry : chunks_)
            Mix_FreeChunk(entry.second.chunk);
        --g_liveDevices;
    }

    const char* Name() const override { return "SDL_mixer"; }

    std::uint64_t Play(const AudioClipPtr& clip, float volume, bool loop) override {
        Mix_Chunk* chunk = Chunk(clip);
        if (!chunk)
            return 0;
        const int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
        if (channel < 0 || channel >= kChannels)
            return 0;  // every channel busy: the sound is dropped
        Mix_Volume(channel, static_cast<int>(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
        ++generation_[channel];
        return Voice(channel);
    }

    void Stop(std::uint64_t voice) override {
        if (const int channel = ChannelOf(voice); channel >= 0)
            Mix_HaltChannel(channel);
    }

    bool IsPlaying(std::uint64_t voice) const override {
        const int channel = ChannelOf(voice);
        return channel >= 0 && Mix_Playing(channel);
    }

    void SetVolume(std::uint64_t voice, float volume) override {
        if (const int channel = ChannelOf(voice); channel >= 0)
            Mix_Volume(channel, static_cast<int>(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
    }

    void StopAll() override { Mix_HaltChannel(-1); }

  private:
    struct Entry {
        std::weak_ptr<AudioClip> clip;
        Mix_Chunk* chunk = nullptr;
    };

    std::uint64_t Voice(int channel) const {
        return (generation_[channel] << 8) | static_cast<std::uint64_t>(channel + 1);
    }
    // The channel of a voice that still owns it, or -1.
    int ChannelOf(std::uint64_t voice) const {
        const int channel = static_cast<int>(voice & 0xFF) - 1;
        if (channel < 0 || channel >= kChannels || (voice >> 8) != generation_[channel])
            return -1;
        return channel;
    }

    Mix_Chunk* Chunk(const AudioClipPtr& clip) {
        if (!clip)
            return nullptr;
        if (auto it = chunks_.find(clip->Id()); it != chunks_.end())
            return it->second.chunk;
        Sweep();
        Mix_Chunk* chunk = nullptr;
        if (clip->FromSamplesMade()) {
            const std::vector<std::uint8_t> wav = ToWav(*clip);
            chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size())), 1);
        } else {
            chunk = Mix_LoadWAV(clip->Path().c_str());
        }
        if (!chunk) {
            Log::Error("Audio clip '" + (clip->Path().empty() ? clip->Name() : clip->Path()) +
                       "' can't be decoded: " + Mix_GetError());
            chunks_[clip->Id()] = {clip, nullptr};
            return nullptr;
        }
        if (clip->Length() <= 0 && bytesPerFrame_ > 0)
            clip->SetLength(static_cast<float>(chunk->alen) /
                            static_cast<float>(bytesPerFrame_ * frequency_));
        chunks_[clip->Id()] = {clip, chunk};
        return chunk;
    }

    // Frees the chunks of clips nobody holds any more (and that are not playing).
    void Sweep() {
        for (auto it = chunks_.begin(); it != chunks_.end();) {
            if (it->second.clip.expired()) {
                bool playing = false;
                for (int c = 0; c < kChannels; ++c)
                    playing = playing || (Mix_Playing(c) && Mix_GetChunk(c) == it->second.chunk);
                if (!playing) {
                    if (it->second.chunk)
                        Mix_FreeChunk(it->second.chunk);
                    it = chunks_.erase(it);
                    continue;
                }
            }
            ++it;
        }
    }

    int frequency_;
    int bytesPerFrame_;
    std::vector<std::uint64_t> generation_;
    std::map<std::uint64_t, Entry> chunks_;
};

bool g_audioOpen = false;
// The audio subsystem stays up after a device that could not be opened, until the program closes:
// quitting it waits for SDL's device-watching thread, which sleeps in steps of 100 ms, and that
// wait would delay the first frame on a machine without a sound card.
bool g_audioSubsystemUp = false;

}  // namespace

bool OpenSdlAudio() {
    if (g_audioOpen)
        return true;
    if (!g_audioSubsystemUp) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            Log::Warning(std::string("Sound: no audio device (") + SDL_GetError() + "); playing silently");
            return false;
        }
        g_audioSubsystemUp = true;
    }
    Mix_Init(MIX_INIT_OGG);
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        Log::Warning(std::string("Sound: the mixer can't open the device (") + Mix_GetError() +
                     "); playing silently");
        Mix_Quit();
        return false;
    }
    Mix_AllocateChannels(kChannels);
    g_audioOpen = true;
    return true;
}

std::unique_ptr<AudioDevice> MakeSdlAudioDevice() {
    if (!g_audioOpen)
        return nullptr;
    int frequency = 44100, channels = 2;
    Uint16 format = AUDIO_S16SYS;
    Mix_QuerySpec(&frequency, &format, &channels);
    return std::make_unique<SdlAudioDevice>(frequency, format, channels);
}

void CloseSdlAudio() {
    if (g_audioOpen) {
        if (g_liveDevices > 0) {
            std::fputs(
                "caminhos: the sound mixer is closing while an engine still owns its sound device "
                "(the engine must end before its window backend)\n",
                stderr);
            std::abort();
        }
        Mix_CloseAudio();
        Mix_Quit();
        g_audioOpen = false;
    }
    if (g_audioSubsystemUp) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        g_audioSubsystemUp = false;
    }
}

}  // namespace platform
