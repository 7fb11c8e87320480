#pragma once
// Sound effects and music. Each scene has one SoundSystem holding the scene's clip table; effects
// are played by name or by the type of the box a piece stopped on, as one-shot sounds at the main
// camera, and the music plays on the main camera's audio source. The effects and music switches
// start as the player's settings say (GameSettings) and belong to the scene's sound system from
// then on: switching them in a game is not saved.
//
//   SoundSystem::Get()->PlaySound("Car Start");
//   SoundSystem::Get()->PlaySound(box->BoxType);
//
// ButtonPlaySound plays a named sound on every click of its button; PlaySound plays one once.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "model/bry_board.h"
#include "platform/audio/audio_clip.h"
#include "platform/engine/component.h"
#include "platform/engine/event.h"

namespace platform {
class Button;
}

// One row of a scene's clip table.
struct SoundReference {
    std::string SoundName;
    BryBoardBox::BoxTypes boxType = BryBoardBox::BoxTypes::Normal;
    platform::AudioClipPtr clip;
};

class SoundSystem : public platform::Component {
  public:
    // The sound system of the current scene (null while there is none).
    static SoundSystem* instance;
    static SoundSystem* Get() { return instance; }

    bool SoundOn = true;
    bool MusicOn = true;
    bool LoopMusic = true;
    std::vector<SoundReference> SoundReferences;

    // The clip of the last row named `soundName` (exact comparison); nothing when no row is.
    void PlaySound(std::string_view soundName);
    // The clip of the last row of box type `t`; nothing when no row has it.
    void PlaySound(BryBoardBox::BoxTypes t);
    // With effects on, plays the clip once at the main camera; otherwise nothing.
    void PlaySound(const platform::AudioClipPtr& ac);
    // Puts the clip on the main camera's source and, with music on, starts it (looping as LoopMusic).
    void PlayMusic(const platform::AudioClipPtr& ac);
    void ToggleSound();
    // Music on: stops the main camera's source. Music off: starts the game music from its start.
    void ToggleMusic();

    // Where the game music comes from for ToggleMusic: the match director sets it to its own
    // music. Without it (or when it gives no clip), the clip last given to PlayMusic is used.
    static std::function<platform::AudioClipPtr()> GameMusicSource;

  protected:
    void Awake() override;
    void OnDestroy() override;

  private:
    platform::AudioClipPtr lastMusic_;
};

// Plays `AudioName` by name on every click of its button (the button on its own object unless
// `ThisButton` is set before it is created).
class ButtonPlaySound : public platform::Component {
  public:
    std::string AudioName;
    platform::Button* ThisButton = nullptr;

  protected:
    void Awake() override;
    void OnDestroy() override { clickSubscription_.Reset(); }

  private:
    platform::ScopedSubscription<> clickSubscription_;
};

// Plays `AudioName` by name the first time PlaySoundByName() is called, and never again until
// `Hasplayed` is cleared.
class PlaySound : public platform::Component {
  public:
    std::string AudioName;
    bool Hasplayed = false;

    void PlaySoundByName();
};
