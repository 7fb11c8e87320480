/*
 * Builds the main menu and runs what its buttons start. BuildMainMenu creates the objects, fills
 * the CanvasMainMenu pointers and then calls OnCreated. Start dereferences those pointers, so it
 * may only run once the builder has filled them; it decides which buttons are shown, and
 * LayOutColumn stacks the ones that remain. From there the menu is left through Play, through
 * Resume with a save that could be read, or through Quit. Failures in Resume end in the
 * damaged-save dialog, which swaps places with the button panel.
 */
#include "menus/canvas_main_menu.h"

#include <vector>

#include "account/dynamic_values.h"
#include "account/login_manager.h"
#include "account/panel_login.h"
#include "front_end/common/style.h"
#include "front_end/common/version_tracker_from_file.h"
#include "front_end/localization/language.h"
#include "front_end/scene_loading/loading_screen.h"
#include "match/main_director.h"
#include "menus/menu_kit.h"
#include "menus/panel_settings.h"
#include "model/game_scripted_content.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/resources.h"
#include "platform/engine/scene_object.h"

CanvasMainMenu* CanvasMainMenu::Instance = nullptr;
std::function<void(bool)> CanvasMainMenu::SignInPanel;
// The default hand-over gives the match director the game and its paths before the scene change is
// asked for, so the game scene finds them there. It moves both out of the result, which is spent
// afterwards. Without a director nothing is loaded.
std::function<void(PersistenceSystem::LoadResult&&)> CanvasMainMenu::ResumeMatch =
    [](PersistenceSystem::LoadResult&& result) {
        Main* main = Main::Get();
        if (!main)
            return;
        main->ResumeGame(std::move(result.game), std::move(result.pathsPlayers));
        if (LoadingScreen* loading = LoadingScreen::Get())
            loading->LoadNewScene(SceneNames::GameNew, false, false);
    };

void CanvasMainMenu::OnCreated() {
    // The remote configuration is read once a run, from the first menu on.
    using Moray::DynamicValuesPlugin::DynamicValues;
    // The isInitialized test is what keeps this to one run: OnCreated is called again for each
    // menu built.
    if (DynamicValues* values = DynamicValues::Get(); values && !values->isInitialized())
        values->Initialize();
    // A player signed in earlier this run is shown signed in again (the menu is built anew after
    // the set-up's Back and after every match).
    if (panelLogin)
        if (TavikModule::LoginManager* manager = TavikModule::LoginManager::instance();
            manager && manager->currentLoggedUser)
            panelLogin->OnAutoLogIn(*manager->currentLoggedUser);
}

void CanvasMainMenu::Start() {
    Instance = this;
    if (panelLogin) {
        // Play takes this subscription off again before it leaves the menu.
        panelLogin->SuscribeToLogInManager();
        panelLogin->Init();
    }
    // Which buttons are active has to be settled before LayOutColumn below, because the column is
    // built from the active ones and closes the gaps of the others.
    ResumeButton->GetGameObject()->SetActive(PersistenceSystem::IsGameInProgress());
    SignInButton->GetGameObject()->SetActive(static_cast<bool>(SignInPanel));
#ifdef __EMSCRIPTEN__
    // A web page is left by closing its tab or going elsewhere: there the menu has no Exit.
    QuitButton->GetGameObject()->SetActive(false);
#endif
    LayOutColumn(true);
}

void CanvasMainMenu::Update() {
    // Turning the window (a phone turned, a desktop window resized) lays the column out again.
    LayOutColumn(false);
}

// Applies the registered places on each call, but sizes and stacks the buttons only on the first
// call, on a change of orientation or when forced. Code that shows or hides a button later has to
// pass true, or the column keeps its old gaps.
void CanvasMainMenu::LayOutColumn(bool always) {
    menus::OrientationLayout* layout = menus::LayoutOf(GetGameObject());
    layout->Apply();
    const bool upright = layout->Portrait();
    if (!always && columnLaidOut_ && upright == columnUpright_)
        return;
    columnLaidOut_ = true;
    columnUpright_ = upright;
    std::vector<platform::Button*> shown;
    // The order of this list is the order of the column from top to bottom.
    for (platform::Button* button : {PlayButton, ResumeButton, SignInButton, SettingsButton, QuitButton}) {
        if (button->GetGameObject()->IsActiveSelf())
            shown.push_back(button);
    }
    const glm::vec2 size = upright ? kUprightButtonSize : kButtonSize;
    const int labelSize = upright ? 56 : 36;
    const float step = size.y + (upright ? 40.0f : 24.0f);
    // Centres the column on the panel's middle. Four buttons in a wide window have a step of 96 +
    // 24 = 120, so y starts at 180 and goes on to 60, -60 and -180, and the panel becomes 4 * 120
    // + 40 = 520 high. The subtraction is unsigned and needs at least one shown button; Play and
    // Settings are not switched off here.
    float y = step * static_cast<float>(shown.size() - 1) / 2.0f;
    for (platform::Button* button : shown) {
        platform::RectTransform* rect = menus::RectOf(button);
        rect->SetSizeDelta(size);
        rect->SetAnchoredPosition({0.0f, y});
        if (platform::Text* label = menus::ButtonLabel(button)) {
            label->SetFontSize(labelSize);
            label->SetBestFit(style::BestFitMinimum(labelSize));
        }
        y -= step;
    }
    // The panel holds its column (its size is what the layout check reads as the menu's block).
    panel->GetComponent<platform::RectTransform>()->SetSizeDelta(
        {size.x + 80.0f, step * static_cast<float>(shown.size()) + 40.0f});
}

void CanvasMainMenu::OnDestroy() {
    // A newer menu may have started before this one is destroyed; its pointer must then stay.
    if (Instance == this)
        Instance = nullptr;
}

// Also the action of the dialog's New Game button, so it can run while the panel is hidden.
void CanvasMainMenu::Play() {
    if (panelLogin)
        panelLogin->UnsuscribeToLogInManager();
    if (SignInPanel)
        SignInPanel(false);
    if (LoadingScreen* loading = LoadingScreen::Get())
        loading->LoadNewScene(SceneNames::CharacterSelection, true, false);
}

// Hides the buttons first, then needs the catalogue, then the save. Either failure stores its
// reason for LastResumeError and opens the dialog, whose Back button brings the panel back.
void CanvasMainMenu::Resume() {
    panel->SetActive(false);
    GameScriptedContent* content = menus::Content();
    if (!content) {
        lastResumeError_ = "the catalogue cannot be read";
        ShowDamagedSaveDialog(true);
        return;
    }
    // Restored cards are copies of the pool's, which the match director filled (menus::Content).
    PersistenceSystem::LoadResult result = PersistenceSystem::Load(*content);
    // A failed load without an error text is taken to mean that nothing was saved.
    if (!result) {
        // The stored texts stay as they are: a later version, or a person, may still read them.
        lastResumeError_ = result.error.empty() ? "there is no saved game" : result.error;
        platform::Log::Warning("Main menu: the saved game cannot be resumed: " + lastResumeError_);
        ShowDamagedSaveDialog(true);
        return;
    }
    lastResumeError_.clear();
    // The result is given away here and must not be read afterwards.
    if (ResumeMatch)
        ResumeMatch(std::move(result));
}

// A panel set in SignInPanel takes both opening and closing; the account's own panel gets the call
// only when none is set.
void CanvasMainMenu::LogInOpenf(bool val) {
    if (SignInPanel)
        SignInPanel(val);
    else if (panelLogin && val)
        panelLogin->OpenLoginPanel();
    else if (panelLogin)
        panelLogin->ClosePanel(static_cast<int>(PanelLogin::SubPanel::Login));
}

void CanvasMainMenu::OpenSettings() {
    Settings->Show();
}

void CanvasMainMenu::Quit() {
    platform::Log::Info("Main menu: quit");
    platform::Engine::Current().Quit();
}

// The dialog and the button panel are kept opposite, so one of them is shown and the other hidden
// after each call.
void CanvasMainMenu::ShowDamagedSaveDialog(bool shown) {
    DamagedSaveDialog->SetActive(shown);
    panel->SetActive(!shown);
}

// Gives an empty text both when the resource is missing and when it cannot be parsed;
// BuildMainMenu hides the line in that case.
std::string AboutLineText() {
    const auto versions = platform::Resources::LoadText("versions");
    std::string bundle, build;
    if (!versions || !VersionTrackerFromFile::ParseVersions(*versions, bundle, build))
        return {};
    return "Caminhos, " + Language::GetLang("About Version") + " " + bundle + " (" +
           Language::GetLang("About Build") + " " + build + ")";
}

// Creates everything under one canvas and connects the buttons to the menu. Texts are looked up in
// the current language once, at this point.
CanvasMainMenu* BuildMainMenu() {
    using menus::MakeButton;
    using menus::MakeText;
    using menus::Place;
    using menus::RectOf;
    platform::SceneObject* canvas = menus::MakeScreen("Canvas Main Menu");
    auto* menu = canvas->AddComponent<CanvasMainMenu>();

    // Held upright (a phone), the screen is laid out on a 1080 x 1920 reference: the title higher,
    // the column of wider, taller buttons under it (CanvasMainMenu::LayOutColumn).
    menus::OrientationLayout* layout = menus::LayoutOf(canvas);
    platform::Text* title = MakeText("Title", canvas, "Caminhos", 120, true, style::kInk);
    Place(RectOf(title), {0.0f, 360.0f}, {1000.0f, 160.0f});
    // The first position is for a wide window, the second for an upright one; the layout switches
    // between them.
    layout->Add(RectOf(title), {0.0f, 360.0f}, {0.0f, 540.0f});

    menu->panel = platform::ui::CreateElement("Panel", canvas, {640.0f, 640.0f})->GetGameObject();
    Place(menu->panel->GetComponent<platform::RectTransform>(), {0.0f, -40.0f}, {640.0f, 640.0f});
    layout->Add(menu->panel->GetComponent<platform::RectTransform>(), {0.0f, -40.0f}, {0.0f, -160.0f});
    const glm::vec2 size = CanvasMainMenu::kButtonSize;
    // Each button is made at the panel's centre with the wide size. The real place and size come
    // from LayOutColumn, so until Start has run they lie on top of each other.
    auto add = [&](const char* name, const char* key, const platform::Color& color,
                   std::function<void()> action) {
        platform::Button* button =
            MakeButton(name, menu->panel, Language::GetLang(key), color, size, std::move(action));
        Place(RectOf(button), {0.0f, 0.0f}, size);
        return button;
    };
    menu->PlayButton = add("Play", "New Game", style::kPrimary, [menu] { menu->Play(); });
    menu->ResumeButton = add("Resume", "Continue", style::kSuccess, [menu] { menu->Resume(); });
    menu->SignInButton = add("Sign In", "Log In", style::kPrimary, [menu] { menu->LogInOpenf(true); });
    menu->SettingsButton = add("Settings", "Settings", style::kInkSoft, [menu] { menu->OpenSettings(); });
    menu->QuitButton = add("Quit", "Exit", style::kDanger, [menu] { menu->Quit(); });

    // The dialog for a saved game that cannot be read (narrower than the screen held upright too).
    menu->DamagedSaveDialog = menus::MakeModal("Damaged Save", canvas, {1040.0f, 560.0f});
    // The texts and buttons hang on the modal's child named "Card", so their positions count from
    // the card's centre.
    platform::SceneObject* card = menu->DamagedSaveDialog->FindChild("Card");
    Place(RectOf(MakeText("Title", card, Language::GetLang("Damaged Save Title"), style::kHeadingSize, true,
                          style::kInk)),
          {0.0f, 180.0f}, {960.0f, 80.0f});
    Place(RectOf(MakeText("Text", card, Language::GetLang("Damaged Save Text"), style::kBodySize, false,
                          style::kInk)),
          {0.0f, 20.0f}, {940.0f, 200.0f});
    // With a width of 420 and centres at 230 and -230, the two buttons run from 20 to 440 on
    // either side and leave a gap of 40.
    const glm::vec2 dialogButton = {420.0f, style::kButtonHeight};
    menu->DamagedSaveNewGame = MakeButton("New Game", card, Language::GetLang("New Game"), style::kPrimary,
                                          dialogButton, [menu] { menu->Play(); });
    Place(RectOf(menu->DamagedSaveNewGame), {230.0f, -180.0f}, dialogButton);
    menu->DamagedSaveBack = MakeButton("Back", card, Language::GetLang("Back"), style::kInkSoft, dialogButton,
                                       [menu] { menu->ShowDamagedSaveDialog(false); });
    Place(RectOf(menu->DamagedSaveBack), {-230.0f, -180.0f}, dialogButton);

    // The game and its version, small at the foot of the screen, under the front-end band.
    menu->AboutLine = MakeText("About", canvas, AboutLineText(), style::kSmallSize, false, style::kInk);
    menu->AboutLine->SetRaycastTarget(false);
    platform::RectTransform* aboutRect = RectOf(menu->AboutLine);
    // Anchor and pivot both sit at the middle of the bottom edge, so the line stays 4 units above
    // it whatever the height of the window.
    aboutRect->SetAnchors({0.5f, 0.0f}, {0.5f, 0.0f});
    aboutRect->SetPivot({0.5f, 0.0f});
    aboutRect->SetSizeDelta({1000.0f, 36.0f});
    aboutRect->SetAnchoredPosition({0.0f, 4.0f});
    menu->AboutLine->GetGameObject()->SetActive(!menu->AboutLine->GetText().empty());

    menu->Settings = BuildPanelSettings(canvas);
    menu->panelLogin = PanelLogin::Create(canvas);
    // Has to come after the login panel is created, since OnCreated shows a player signed in
    // earlier on that panel.
    menu->OnCreated();
    return menu;
}
