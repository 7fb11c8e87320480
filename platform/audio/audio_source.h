#pragma once
// A component that plays clips: one clip at a time (Play/Stop, looping or not) plus any number
// of one-shot sounds over it. The music of a scene plays on the main camera's source.
//
//   auto* source = object->AddComponent<platform::AudioSource>();
//   source->clip = music;
//   source->loop = true;
//   source->Play();
//   source->PlayOneShot(click);
//   platform::AudioSource::PlayClipAtPoint(click, camera->GetTransform().Position());

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "platform/audio/audio_clip.h"
#include "platform/engine/component.h"

namespace platform {

class AudioSource : public Component {
  public:
    AudioClipPtr clip;
    bool loop = false;
    float volume = 1.0f;  // 0..1; a change applies from the next frame
    bool mute = false;
    bool playOnAwake = false;

    // Starts `clip` from the beginning (stopping what it played before). Logs a warning without a clip.
    void Play();
    void Stop();
    bool IsPlaying() const;
    // Plays a clip once at volume × volumeScale, without touching the main clip.
    void PlayOneShot(const AudioClipPtr& oneShot, float volumeScale = 1.0f);

    // Plays a clip once at a place: a "One shot audio" object is made there and removed when the
    // clip ends. Returns that object (null without a clip).
    static SceneObject* PlayClipAtPoint(const AudioClipPtr& oneShot, const glm::vec3& position,
                                        float volume = 1.0f);
    // The source on the main camera's object, added there when missing; null without a camera.
    static AudioSource* OnMainCamera();

  protected:
    void Awake() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    float EffectiveVolume() const;

    std::uint64_t voice_ = 0;
    float appliedVolume_ = -1.0f;
    std::vector<std::uint64_t> oneShots_;
};

}  // namespace platform
