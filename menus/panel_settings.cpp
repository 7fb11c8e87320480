/*
 * Builds the settings card and keeps its buttons in step with the stored preferences. A click runs
 * a handler that writes to GameSettings, hands the change to the running sound system where one is
 * concerned, and calls Refresh, which redraws the buttons from the store and not from the click.
 * The language takes another road: its handler reloads the main menu, and a static flag tells the
 * next BuildPanelSettings to open the panel again.
 */
#include "menus/panel_settings.h"

#include <string>

#include "front_end/common/game_settings.h"
#include "front_end/common/style.h"
#include "front_end/localization/language.h"
#include "front_end/localization/language_setters.h"
#include "front_end/scene_loading/loading_screen.h"
#include "front_end/sound/sound_system.h"
#include "menus/menu_kit.h"
#include "platform/engine/log.h"
#include "platform/engine/scene_object.h"

namespace {

using platform::Button;

// The tint alone marks the chosen button; one without an Image is left as it is.
void ShowChoice(Button* button, bool chosen) {
    if (auto* image = button->GetGameObject()->GetComponent<platform::Image>())
        image->SetColor(chosen ? style::kPrimary : style::kInkSoft);
}

// The switch of a setting reads "on" or "off" in the form that agrees with the setting's name
// ("Efeitos sonoros" ligados, "Música" ligada), capitalised as a button's word.
void ShowSwitch(Button* button, const char* setting, bool on) {
    ShowChoice(button, on);
    if (platform::Text* label = menus::ButtonLabel(button)) {
        // The text key is the setting's name with its state: "Full Screen" switched on looks up
        // "Full Screen On".
        std::string word = Language::GetLang(std::string(setting) + (on ? " On" : " Off"));
        // Only a plain a to z is raised, so "ligada" becomes "Ligada"; a word starting with any
        // other byte, such as an accented UTF-8 letter, stays unchanged.
        if (!word.empty() && word[0] >= 'a' && word[0] <= 'z')
            word[0] = static_cast<char>(word[0] - 'a' + 'A');
        label->SetText(word);
    }
}

}  // namespace

void PanelSettings::Show() {
    // Refreshed before it is activated, so the panel does not appear with values from its last
    // showing.
    Refresh();
    GetGameObject()->SetActive(true);
}

void PanelSettings::Hide() {
    GetGameObject()->SetActive(false);
}

bool PanelSettings::IsShown() const {
    return GetGameObject()->IsActiveSelf();
}

void PanelSettings::Refresh() {
    // The language of the texts on screen (English when the chosen one's file could not be read).
    const std::string language = Language::Get().ISOID;
    ShowChoice(PortugueseButton, language == GameSettings::kPortuguese);
    ShowChoice(EnglishButton, language == GameSettings::kEnglish);
    const bool fast = GameSettings::FastPace();
    ShowChoice(NormalPaceButton, !fast);
    ShowChoice(FastPaceButton, fast);
    ShowSwitch(SoundButton, "Sound", GameSettings::SoundOn());
    ShowSwitch(MusicButton, "Music", GameSettings::MusicOn());
    // Update compares against this copy, so it has to be renewed at every refresh; otherwise one
    // change would cause a refresh on every update.
    shownFullScreen_ = GameSettings::FullScreen();
    ShowSwitch(FullScreenButton, "Full Screen", shownFullScreen_);
}

void PanelSettings::Update() {
    // F11 changes the setting without the panel.
    if (GameSettings::FullScreen() != shownFullScreen_)
        Refresh();
}

void PanelSettings::ChooseLanguage(const char* languageName) {
    // Stored before the early return, so the preference is written even when the texts need no
    // change.
    GameSettings::SetLanguage(languageName);
    if (Language::ChosenName() == languageName)
        return;
    platform::Log::Info(std::string("Settings: the texts are now in ") + languageName);
    // Comes before the label and the reload below, which take their words from the language in
    // use.
    Language::Choose(languageName);
    // The loading screen lives for the whole run: its word is put in the new language too.
    if (LoadingScreen* loading = LoadingScreen::Get(); loading && loading->Screen) {
        if (platform::SceneObject* label = loading->Screen->FindChild("Card/LoadingText"))
            SetLocalizedLabel(label, "Loading");
    }
    // Every label of the menu is built again in the new language, the settings open as they were.
    if (LoadingScreen* loading = LoadingScreen::Get()) {
        // Set before the load because the new menu's panel is another object and reads the flag
        // while being built. With no loading screen the flag stays unset, so a later build does
        // not open the panel unasked.
        reopenOnNextBuild = true;
        loading->LoadNewScene(SceneNames::MainMenu, true, false);
    }
}

// Takes the wanted pace instead of flipping it, so pressing the lit button changes nothing.
void PanelSettings::ChoosePace(bool fast) {
    GameSettings::SetFastPace(fast);
    Refresh();
}

void PanelSettings::ToggleSound() {
    GameSettings::SetSoundOn(!GameSettings::SoundOn());
    // The sound system holds its own flag, copied from the store after the write above.
    if (SoundSystem* sound = SoundSystem::Get())
        sound->SoundOn = GameSettings::SoundOn();
    Refresh();
}

void PanelSettings::ToggleMusic() {
    GameSettings::SetMusicOn(!GameSettings::MusicOn());
    // ToggleMusic flips the system's state, so it is called only when the two differ: with both
    // already on, a flip would put the music out of step with the setting.
    if (SoundSystem* sound = SoundSystem::Get(); sound && sound->MusicOn != GameSettings::MusicOn())
        sound->ToggleMusic();
    Refresh();
}

void PanelSettings::ToggleFullScreen() {
    GameSettings::SetFullScreen(!GameSettings::FullScreen());
    Refresh();
}

PanelSettings* BuildPanelSettings(platform::SceneObject* canvas) {
    using menus::MakeButton;
    using menus::MakeText;
    using menus::Place;
    using menus::RectOf;
    // Narrower than the menu's screen held upright (1080 wide) too.
    platform::SceneObject* root = menus::MakeModal("Settings", canvas, {1040.0f, 860.0f});
    // Added before the buttons, since their callbacks hold this pointer. They capture it by value:
    // the local variable is gone by the time of a click.
    auto* settings = root->AddComponent<PanelSettings>();
    platform::SceneObject* card = root->FindChild("Card");

    Place(RectOf(
              MakeText("Title", card, Language::GetLang("Settings"), style::kHeadingSize, true, style::kInk)),
          {0.0f, 350.0f}, {960.0f, 80.0f});

    const glm::vec2 small = {300.0f, 88.0f};
    const float labelX = -230.0f;
    const float valueX = 260.0f;
    // The key serves both as the text to look up and, with " Label" added, as the object's name.
    // Rows are 110 apart; each button repeats its row's y, so the two must be moved together.
    auto row = [&](const char* key, float y) {
        Place(RectOf(MakeText(std::string(key) + " Label", card, Language::GetLang(key), style::kBodySize,
                              false, style::kInk, platform::TextAnchor::MiddleLeft)),
              {labelX, y}, {500.0f, 88.0f});
    };
    row("Language", 230.0f);
    settings->PortugueseButton =
        MakeButton("Portuguese", card, Language::GetLang("Portuguese Language"), style::kPrimary,
                   {230.0f, 88.0f}, [settings] { settings->ChooseLanguage(GameSettings::kPortuguese); });
    // The buttons of a pair stand 120 to either side of valueX, so 240 apart; at 230 wide they
    // leave a gap of 10.
    Place(RectOf(settings->PortugueseButton), {valueX - 120.0f, 230.0f}, {230.0f, 88.0f});
    settings->EnglishButton =
        MakeButton("English", card, Language::GetLang("English Language"), style::kPrimary, {230.0f, 88.0f},
                   [settings] { settings->ChooseLanguage(GameSettings::kEnglish); });
    Place(RectOf(settings->EnglishButton), {valueX + 120.0f, 230.0f}, {230.0f, 88.0f});

    row("Pace", 120.0f);
    settings->NormalPaceButton =
        MakeButton("Normal Pace", card, Language::GetLang("Pace Normal"), style::kPrimary, {230.0f, 88.0f},
                   [settings] { settings->ChoosePace(false); });
    Place(RectOf(settings->NormalPaceButton), {valueX - 120.0f, 120.0f}, {230.0f, 88.0f});
    settings->FastPaceButton = MakeButton("Fast Pace", card, Language::GetLang("Pace Fast"), style::kPrimary,
                                          {230.0f, 88.0f}, [settings] { settings->ChoosePace(true); });
    Place(RectOf(settings->FastPaceButton), {valueX + 120.0f, 120.0f}, {230.0f, 88.0f});

    row("Sound", 10.0f);
    // The switches are made without a word; the Refresh at the end fills in word and tint.
    settings->SoundButton =
        MakeButton("Sound", card, "", style::kPrimary, small, [settings] { settings->ToggleSound(); });
    Place(RectOf(settings->SoundButton), {valueX, 10.0f}, small);
    row("Music", -100.0f);
    settings->MusicButton =
        MakeButton("Music", card, "", style::kPrimary, small, [settings] { settings->ToggleMusic(); });
    Place(RectOf(settings->MusicButton), {valueX, -100.0f}, small);
    row("Full Screen", -210.0f);
    settings->FullScreenButton = MakeButton("Full Screen", card, "", style::kPrimary, small,
                                            [settings] { settings->ToggleFullScreen(); });
    Place(RectOf(settings->FullScreenButton), {valueX, -210.0f}, small);

    // Closing only hides the panel: each handler has already stored its change.
    settings->CloseButton = MakeButton("Close", card, Language::GetLang("Close"), style::kDanger,
                                       {360.0f, 96.0f}, [settings] { settings->Hide(); });
    Place(RectOf(settings->CloseButton), {0.0f, -340.0f}, {360.0f, 96.0f});
    // Needs every choice and switch button assigned above, as Refresh uses them without a null
    // check.
    settings->Refresh();
    if (PanelSettings::reopenOnNextBuild) {
        // Cleared on first use, so that the next ordinary build of the menu does not open the
        // settings.
        PanelSettings::reopenOnNextBuild = false;
        settings->Show();
    }
    return settings;
}
