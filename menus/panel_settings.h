#pragma once
// The settings of the main menu: the language (Portuguese or English), the pace of the matches
// (normal or fast), sound effects, music and full screen, each kept in the preference store as
// soon as it is changed. A new language is used at once: the texts are read again and the menu is
// built anew in it, with the settings open again. Full screen switched with F11 while the panel is
// open shows on its switch at once.

#include "platform/engine/component.h"

namespace platform {
class Button;
class SceneObject;
}  // namespace platform

class PanelSettings : public platform::Component {
  public:
    platform::Button* PortugueseButton = nullptr;
    platform::Button* EnglishButton = nullptr;
    platform::Button* NormalPaceButton = nullptr;
    platform::Button* FastPaceButton = nullptr;
    platform::Button* SoundButton = nullptr;
    platform::Button* MusicButton = nullptr;
    platform::Button* FullScreenButton = nullptr;
    platform::Button* CloseButton = nullptr;

    void Show();
    void Hide();
    bool IsShown() const;

    void ChooseLanguage(const char* languageName);
    void ChoosePace(bool fast);
    void ToggleSound();
    void ToggleMusic();
    void ToggleFullScreen();

    // Puts the stored values on the buttons.
    void Refresh();

    // The menu is being built anew after a new language: its settings open again.
    static inline bool reopenOnNextBuild = false;

  protected:
    void Update() override;

  private:
    bool shownFullScreen_ = false;
};

// The panel (hidden) over the menu's canvas.
PanelSettings* BuildPanelSettings(platform::SceneObject* canvas);
