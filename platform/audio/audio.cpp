/*
 * Makes audio clips and plays them through a device that knows each sound by a voice number. A
 * clip comes from a file path, from samples, or from a loader that supplies its samples later.
 * AudioSource keeps one main voice, which it restarts and whose volume it updates, and a list of
 * one-shot voices that it only drops or stops; voice 0 means nothing is playing. NullAudioDevice
 * makes no sound: it records the plays and works out from the clock when a voice would have ended.
 */
#include <algorithm>
#include <atomic>
#include <cmath>
#include <filesystem>

#include "platform/audio/audio_device.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/engine.h"
#include "platform/engine/fail_if.h"
#include "platform/engine/log.h"
#include "platform/engine/scene_object.h"
#include "platform/render/camera.h"

namespace platform {
namespace {

// Incremented before use, so the first clip gets id 1 and 0 is never given out. Atomic, so clips
// made on several threads still get different ids.
std::atomic<std::uint64_t> g_nextClipId{0};

// The sound device of the engine that runs the sources.
AudioDevice& Device() {
    return Engine::Current().Subsystem<AudioDevice>();
}

// Unscaled time lets voices run out even when game time is slowed or stopped. Without an engine
// the clock stands at 0, so a voice then counts as playing until it is stopped.
double ClockNow() {
    return Engine::HasCurrent() ? Time::UnscaledTime() : 0.0;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Clips

AudioClip::AudioClip(std::string name, std::string path, std::vector<float> samples, int channels,
                     int frequency)
    : name_(std::move(name)),
      path_(std::move(path)),
      samples_(std::move(samples)),
      channels_(channels),
      frequency_(frequency),
      id_(++g_nextClipId) {
    // The sample count covers all channels together: 88200 stereo samples at 44100 Hz last 88200 /
    // (2 x 44100) = 1 second.
    if (!samples_.empty())
        length_ = static_cast<float>(samples_.size()) / static_cast<float>(channels_ * frequency_);
}

// Checks only that the file exists and doesn't open it. The clip gets the path, no samples, and a
// fixed 2 channels at 44100 Hz whatever the file holds.
AudioClipPtr AudioClip::FromFile(const std::string& path) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        Log::Error("Audio clip '" + path + "': the file does not exist");
        return nullptr;
    }
    const std::string name = std::filesystem::path(path).stem().string();
    return std::make_shared<AudioClip>(name, path, std::vector<float>{}, 2, 44100);
}

namespace {

// False, with a logged error, for samples no device can play.
bool Playable(const std::string& name, std::size_t count, int channels, int frequency) {
    // The last test wants whole frames: 3 samples on 2 channels are refused.
    if (count > 0 && (channels == 1 || channels == 2) && frequency >= 8000 && frequency <= 192000 &&
        count % static_cast<std::size_t>(channels) == 0)
        return true;
    Log::Error("Audio clip '" + name + "': " + std::to_string(count) + " samples, " +
               std::to_string(channels) + " channels at " + std::to_string(frequency) +
               " Hz can't be played");
    return false;
}

}  // namespace

// Non-finite values become silence, infinity included; std::clamp alone would let NaN through.
void AudioClip::Clamp(std::vector<float>& samples) {
    for (float& sample : samples)
        sample = std::isfinite(sample) ? std::clamp(sample, -1.0f, 1.0f) : 0.0f;
}

AudioClipPtr AudioClip::FromSamples(std::string name, std::vector<float> samples, int channels,
                                    int frequency) {
    if (!Playable(name, samples.size(), channels, frequency))
        return nullptr;
    Clamp(samples);
    return std::make_shared<AudioClip>(std::move(name), std::string(), std::move(samples), channels,
                                       frequency);
}

// The count is promised up front, so the length is known before any sample is read. The
// constructor sees no samples here, which is why the length is set separately.
AudioClipPtr AudioClip::Deferred(std::string name, std::size_t count,
                                 std::function<std::vector<float>()> load, int channels, int frequency) {
    FAIL_IF_V(!load, nullptr, "audio clip '" + name + "' has nothing to read its samples from");
    if (!Playable(name, count, channels, frequency))
        return nullptr;
    auto clip = std::make_shared<AudioClip>(std::move(name), std::string(), std::vector<float>(), channels,
                                            frequency);
    clip->load_ = std::move(load);
    clip->deferredCount_ = count;
    clip->length_ = static_cast<float>(count) / static_cast<float>(channels * frequency);
    return clip;
}

// Needs a loader in place, since calling an empty std::function throws. A wrong sample count is
// replaced by silence of the promised size, which keeps the clip's length true.
void AudioClip::Load() const {
    // The loader leaves first, so that it runs once whatever it does.
    const auto load = std::move(load_);
    load_ = nullptr;
    std::vector<float> read = load();
    if (read.size() != deferredCount_) {
        Log::Error("Audio clip '" + name_ + "': " + std::to_string(read.size()) +
                   " samples read instead of " + std::to_string(deferredCount_) + "; it plays as silence");
        read.assign(deferredCount_, 0.0f);
    }
    Clamp(read);
    samples_ = std::move(read);
}

// Makes a mono sine with a short ramp at both ends, so that it starts and ends at zero without a
// click. At 44100 Hz the ramp is 44100 / 200 = 220 samples, or half the tone if that is shorter. A
// one-sample tone has no ramp, which avoids dividing by zero. An amplitude above 1 is cut off in
// FromSamples.
AudioClipPtr AudioClip::Tone(std::string name, float hertz, float seconds, float amplitude, int frequency) {
    const int count = std::max(1, static_cast<int>(seconds * frequency));
    const int fade = std::min(count / 2, frequency / 200);  // 5 ms
    std::vector<float> samples(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        float envelope = 1.0f;
        if (fade > 0 && i < fade)
            envelope = static_cast<float>(i) / fade;
        else if (fade > 0 && i >= count - fade)
            envelope = static_cast<float>(count - 1 - i) / fade;
        samples[i] = amplitude * envelope * std::sin(2.0f * 3.14159265f * hertz * i / frequency);
    }
    return FromSamples(std::move(name), std::move(samples), 1, frequency);
}

// ---------------------------------------------------------------------------------------------
// Devices

std::uint64_t NullAudioDevice::Play(const AudioClipPtr& clip, float volume, bool loop) {
    if (!clip)
        return 0;
    const std::uint64_t voice = ++nextVoice_;
    plays_.push_back({clip->Name(), volume, loop, voice});
    // A clip of unknown length counts as one second long.
    const float length = clip->Length() > 0 ? clip->Length() : 1.0f;
    voices_[voice] = {loop, ClockNow() + length, volume};
    return voice;
}

void NullAudioDevice::Stop(std::uint64_t voice) {
    // A voice that ran out stays in the map until it is stopped, so stopping it late still counts;
    // a second Stop doesn't.
    if (voices_.erase(voice))
        ++stops_;
}

bool NullAudioDevice::IsPlaying(std::uint64_t voice) const {
    auto it = voices_.find(voice);
    if (it == voices_.end())
        return false;
    // A looping voice plays until Stop removes it.
    return it->second.loop || ClockNow() < it->second.endsAt;
}

void NullAudioDevice::SetVolume(std::uint64_t voice, float volume) {
    if (auto it = voices_.find(voice); it != voices_.end())
        it->second.volume = volume;
}

int NullAudioDevice::PlayCount(const std::string& clipName) const {
    return static_cast<int>(std::count_if(plays_.begin(), plays_.end(),
                                          [&](const PlayRecord& play) { return play.clip == clipName; }));
}

std::unique_ptr<AudioDevice> AudioDevice::Create(Engine& /*engine*/) {
    return std::make_unique<NullAudioDevice>();
}

NullAudioDevice& InstallNullAudio(Engine& engine) {
    return *engine.Install<AudioDevice>(std::make_unique<NullAudioDevice>());
}

// ---------------------------------------------------------------------------------------------
// Sources

float AudioSource::EffectiveVolume() const {
    return mute ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
}

// Restarts the source: its earlier voice is stopped first, so the main clip never overlaps itself.
// The voice is cleared before the clip check, so a Play without a clip leaves the source silent.
void AudioSource::Play() {
    AudioDevice& device = Device();
    if (voice_)
        device.Stop(voice_);
    voice_ = 0;
    if (!clip) {
        Log::Warning("AudioSource on '" + GetGameObject()->GetName() + "': Play without a clip");
        return;
    }
    appliedVolume_ = EffectiveVolume();
    voice_ = device.Play(clip, appliedVolume_, loop);
}

void AudioSource::Stop() {
    if (voice_)
        Device().Stop(voice_);
    voice_ = 0;
}

bool AudioSource::IsPlaying() const {
    return voice_ != 0 && Device().IsPlaying(voice_);
}

void AudioSource::PlayOneShot(const AudioClipPtr& oneShot, float volumeScale) {
    if (!oneShot)
        return;
    // The volume is fixed at the start; later changes to volume or mute don't reach a one-shot.
    // The scale has no upper limit, so volume 1 with scale 2 asks the device for 2.
    const std::uint64_t voice =
        Device().Play(oneShot, EffectiveVolume() * std::max(volumeScale, 0.0f), false);
    if (voice)
        oneShots_.push_back(voice);
}

SceneObject* AudioSource::PlayClipAtPoint(const AudioClipPtr& oneShot, const glm::vec3& position,
                                          float volume) {
    if (!oneShot)
        return nullptr;
    SceneObject* object = SceneObject::Create("One shot audio");
    object->GetTransform().SetPosition(position);
    auto* source = object->AddComponent<AudioSource>();
    // Clip and volume are set before Play, which reads both.
    source->clip = oneShot;
    source->volume = volume;
    source->Play();
    // Removed once the clip has certainly ended (a little later for a file of unknown length).
    const float length = oneShot->Length() > 0 ? oneShot->Length() : 1.0f;
    SceneObject::Destroy(object, length + 0.1f);
    return object;
}

// Reuses the camera's source or adds one, so repeated calls share it. Gives null when there is no
// main camera.
AudioSource* AudioSource::OnMainCamera() {
    Camera* camera = Camera::Main();
    if (!camera)
        return nullptr;
    SceneObject* object = camera->GetGameObject();
    if (auto* source = object->GetComponent<AudioSource>())
        return source;
    return object->AddComponent<AudioSource>();
}

void AudioSource::Awake() {
    if (playOnAwake && clip)
        Play();
}

void AudioSource::Update() {
    // The device is called only when the volume differs from the one last sent. Muting sends 0 and
    // leaves the voice running, so unmuting picks it up further on.
    if (voice_ && EffectiveVolume() != appliedVolume_) {
        appliedVolume_ = EffectiveVolume();
        Device().SetVolume(voice_, appliedVolume_);
    }
    // Drops the one-shots that have ended, so the list doesn't grow with every sound.
    if (!oneShots_.empty()) {
        AudioDevice& device = Device();
        oneShots_.erase(std::remove_if(oneShots_.begin(), oneShots_.end(),
                                       [&](std::uint64_t voice) { return !device.IsPlaying(voice); }),
                        oneShots_.end());
    }
}

// Stops only the main voice; one-shots already started sound on until they end or the source is
// destroyed.
void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::OnDestroy() {
    Stop();
    AudioDevice& device = Device();
    for (std::uint64_t voice : oneShots_)
        device.Stop(voice);
    oneShots_.clear();
}

}  // namespace platform
