/*
 * Routes requests for effects and music to the main camera through the one live SoundSystem. A
 * name or box type is looked up in the scene's table, and the clip found goes to the clip overload
 * of PlaySound, the only place where the effects switch is tested. The button and play-once
 * components reach the system through Get() when they fire, so they do nothing while there is
 * none.
 */
#include "front_end/sound/sound_system.h"

#include <glm/glm.hpp>

#include "front_end/common/game_settings.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/scene_object.h"
#include "platform/render/camera.h"
#include "platform/ui/button.h"

SoundSystem* SoundSystem::instance = nullptr;
std::function<platform::AudioClipPtr()> SoundSystem::GameMusicSource;

void SoundSystem::Awake() {
    // A sound system that is still alive from elsewhere keeps its place; this one goes.
    if (instance && instance != this && !instance->IsDestroyed()) {
        // Returns before the settings are read, so the surviving system keeps its switches and
        // table.
        platform::SceneObject::Destroy(GetGameObject());
        return;
    }
    instance = this;
    // A scene's sound starts as the player set it in the menu's settings.
    SoundOn = GameSettings::SoundOn();
    MusicOn = GameSettings::MusicOn();
}

void SoundSystem::OnDestroy() {
    // A duplicate destroyed by Awake also ends up here and must not clear the survivor's pointer.
    if (instance == this)
        instance = nullptr;
}

void SoundSystem::PlaySound(std::string_view soundName) {
    const SoundReference* found = nullptr;
    for (const SoundReference& row : SoundReferences) {
        // No early exit: a later row with the same name overrides an earlier one.
        if (row.SoundName == soundName)
            found = &row;
    }
    if (found)
        PlaySound(found->clip);
}

void SoundSystem::PlaySound(BryBoardBox::BoxTypes t) {
    const SoundReference* found = nullptr;
    for (const SoundReference& row : SoundReferences) {
        if (row.boxType == t)
            found = &row;
    }
    if (found)
        PlaySound(found->clip);
}

void SoundSystem::PlaySound(const platform::AudioClipPtr& ac) {
    if (!SoundOn || !ac)
        return;
    const platform::Camera* camera = platform::Camera::Main();
    // Without a main camera the effect plays at the world origin.
    const glm::vec3 at = camera ? camera->GetTransform().Position() : glm::vec3(0.0f);
    platform::AudioSource::PlayClipAtPoint(ac, at);
}

void SoundSystem::PlayMusic(const platform::AudioClipPtr& ac) {
    // Remembered even with music off or no camera, so ToggleMusic can start it later.
    lastMusic_ = ac;
    platform::AudioSource* source = platform::AudioSource::OnMainCamera();
    if (!source)
        return;
    source->clip = ac;
    if (MusicOn) {
        source->loop = LoopMusic;
        source->Play();
    }
}

void SoundSystem::ToggleSound() {
    SoundOn = !SoundOn;
}

void SoundSystem::ToggleMusic() {
    const bool wasOn = MusicOn;
    // Flipped before PlayMusic is called, because PlayMusic starts the source only when MusicOn is
    // already true.
    MusicOn = !MusicOn;
    if (wasOn) {
        if (platform::AudioSource* source = platform::AudioSource::OnMainCamera())
            source->Stop();
        return;
    }
    platform::AudioClipPtr music = GameMusicSource ? GameMusicSource() : nullptr;
    PlayMusic(music ? music : lastMusic_);
}

void ButtonPlaySound::Awake() {
    if (!ThisButton)
        ThisButton = GetGameObject()->GetComponent<platform::Button>();
    if (!ThisButton)
        return;
    // The sound system is looked up at each click, not captured here, so the handler holds no
    // pointer to it.
    clickSubscription_ = platform::ScopedSubscription<>(ThisButton->OnClick(), [this] {
        if (SoundSystem* sounds = SoundSystem::Get())
            sounds->PlaySound(std::string_view(AudioName));
    });
}

void PlaySound::PlaySoundByName() {
    if (Hasplayed)
        return;
    // Set before the lookup, so a call made with effects off or no sound system still uses up the
    // one play.
    Hasplayed = true;
    if (SoundSystem* sounds = SoundSystem::Get())
        sounds->PlaySound(std::string_view(AudioName));
}
