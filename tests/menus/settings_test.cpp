// The settings kept in the preference store, the language of the first start and of --lang, the
// main menu's other buttons, and the web page opener.

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

#include "front_end/common/style.h"
#include "front_end/common/url_opener.h"
#include "front_end/sound/sound_system.h"
#include "menus/panel_settings.h"
#include "menus_fixture.h"
#include "platform/backend/null/null_backend.h"
#include "platform/engine/browser.h"
#include "platform/engine/log.h"

namespace {

using menus_testing::MenusFixture;

// Checks the settings from the preference store up to the buttons that show them, then the rest of
// the main menu and the opening of web addresses. The language tests call GameSettings directly,
// while the Settings fixture opens the main menu and its panel before each test. A tap there
// writes to the store and changes a label or colour, and a language choice also builds the menu
// again. The store is shared by all of this, so the order of taps within a test matters. The
// address test builds an engine of its own on the null backend.
TEST(StartLanguage, TheSystemsLanguageFromTheLocaleVariables) {
    // A null stands for a variable that is not set. An empty one is passed over in the same way:
    // with LC_ALL "" and LC_MESSAGES "en_US" the answer is English, although LANG says pt_BR.
    const struct {
        const char* language;
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        const char* expected;
    } cases[] = {
        {nullptr, nullptr, nullptr, "pt_BR.UTF-8", "Portuguese"},
        {nullptr, nullptr, nullptr, "pt_PT", "Portuguese"},
        {nullptr, nullptr, nullptr, "en_US.UTF-8", "English"},
        {nullptr, nullptr, nullptr, "de_DE.UTF-8", "English"},  // not ours: the wider one
        {nullptr, nullptr, nullptr, nullptr, "Portuguese"},     // nothing said: the game's own
        {nullptr, nullptr, nullptr, "C.UTF-8", "Portuguese"},
        {nullptr, "en_GB.UTF-8", "pt_BR", "pt_BR", "English"},        // LC_ALL first
        {nullptr, "", "en_US", "pt_BR", "English"},                   // then LC_MESSAGES
        {"pt_BR:en", nullptr, nullptr, "en_US.UTF-8", "Portuguese"},  // LANGUAGE's first entry
        {"en", "C", nullptr, nullptr, "Portuguese"},                  // ... not with the C locale
    };
    // The message swaps a null for "-", because streaming a null character pointer is undefined.
    for (const auto& c : cases)
        EXPECT_EQ(GameSettings::LanguageFromLocale(c.language, c.lcAll, c.lcMessages, c.lang), c.expected)
            << (c.lang ? c.lang : "-") << " / " << (c.lcAll ? c.lcAll : "-");
}

TEST(StartLanguage, TheOptionIsForOneRunTheFirstStartStoresTheSystemsAndLaterStartsKeepIt) {
    // There is no fixture here to prepare the store, so the test empties it itself. Otherwise a
    // language left in it would be taken for an earlier start's choice.
    platform::PlayerPrefs::Close();
    platform::PlayerPrefs::DeleteAll();
    // The first argument is the option and the second the system's language. The option wins and
    // the store stays without the key, which the next call needs in order to count as a first
    // start.
    EXPECT_EQ(GameSettings::StartLanguage("en", "Portuguese"), "English");
    EXPECT_FALSE(platform::PlayerPrefs::HasKey(GameSettings::kLanguageKey)) << "--lang stores nothing";
    // With no option and nothing stored, the system's language is taken and written down. From
    // here on the stored English beats a system that says Portuguese.
    EXPECT_EQ(GameSettings::StartLanguage("", "English"), "English");
    EXPECT_EQ(platform::PlayerPrefs::GetString(GameSettings::kLanguageKey), "English");
    EXPECT_EQ(GameSettings::StartLanguage("", "Portuguese"), "English") << "the stored choice stays";
    // The option also beats a stored language, again without replacing it: the store still says
    // English afterwards.
    EXPECT_EQ(GameSettings::StartLanguage("pt", "English"), "Portuguese");
    EXPECT_EQ(platform::PlayerPrefs::GetString(GameSettings::kLanguageKey), "English");
    // An unknown name in the store counts as no choice, so the system's language decides again.
    platform::PlayerPrefs::SetString(GameSettings::kLanguageKey, "Klingon");
    EXPECT_EQ(GameSettings::StartLanguage("", "Portuguese"), "Portuguese") << "a stored value that is none";
    // Leaves no language behind for the tests that run later in the same process.
    platform::PlayerPrefs::DeleteAll();
}

class Settings : public MenusFixture {
  protected:
    // Points into the menu opened by SetUp. Choosing a language builds the menu again, so after
    // that the panel has to be fetched through CanvasMainMenu::Instance.
    PanelSettings* panel = nullptr;
    // The base fixture must be set up before a scene can be opened. If the panel does not show,
    // the fatal assertion keeps the test's body from running with a panel that is not ready.
    void SetUp() override {
        MenusFixture::SetUp();
        Open(SceneNames::MainMenu);
        Tap(CanvasMainMenu::Instance->SettingsButton);
        panel = CanvasMainMenu::Instance->Settings;
        ASSERT_TRUE(panel->IsShown());
    }
    // Expects the button to have a child named "Text" with a Text component; neither lookup is
    // checked for null.
    static std::string LabelOf(platform::Button* button) {
        return button->GetGameObject()->FindChild("Text")->GetComponent<platform::Text>()->GetText();
    }
};

TEST_F(Settings, SoundMusicAndFullScreenAreStoredAndShown) {
    std::vector<bool> fullScreen;
    // Records each request instead of changing a window, so the order of the switches can be
    // compared.
    GameSettings::FullScreenHandler = [&](bool on) { fullScreen.push_back(on); };
    // Each switch agrees with its setting's name: "Efeitos sonoros" ligados, "Música" ligada.
    EXPECT_EQ(LabelOf(panel->SoundButton), "Ligados");
    EXPECT_EQ(LabelOf(panel->MusicButton), "Ligada");
    Tap(panel->SoundButton);
    EXPECT_FALSE(GameSettings::SoundOn());
    EXPECT_EQ(LabelOf(panel->SoundButton), "Desligados");
    Tap(panel->MusicButton);
    EXPECT_FALSE(GameSettings::MusicOn());
    EXPECT_EQ(LabelOf(panel->MusicButton), "Desligada");
    // Two taps switch it on and off again, giving {true, false} and leaving the setting off.
    Tap(panel->FullScreenButton);
    Tap(panel->FullScreenButton);
    EXPECT_EQ(fullScreen, (std::vector<bool>{true, false}));
    EXPECT_FALSE(GameSettings::FullScreen());
    Tap(panel->SoundButton);
    EXPECT_TRUE(GameSettings::SoundOn());
    // The default of 1 would read as on, so a 0 can only come from a value that the tap really
    // stored.
    EXPECT_EQ(platform::PlayerPrefs::GetInt(GameSettings::kMusicKey, 1), 0);

    // A scene's sound system starts as the settings say.
    platform::SceneObject* object = platform::SceneObject::Create("Sound");
    SoundSystem* sound = object->AddComponent<SoundSystem>();
    // Sound was tapped twice and is on again, music once and is off. The differing values show
    // that the component takes each from its own setting.
    EXPECT_TRUE(sound->SoundOn);
    EXPECT_FALSE(sound->MusicOn);

    Tap(panel->CloseButton);
    EXPECT_FALSE(panel->IsShown());
}

TEST_F(Settings, ThePaceIsStoredAndShownAndTheRunsPaceCountsUntilOneIsChosen) {
    // The panel marks the pace in use by colour alone: the chosen button's image has the primary
    // colour and the other has not.
    auto chosen = [](platform::Button* button) {
        return button->GetGameObject()->GetComponent<platform::Image>()->GetColor() == style::kPrimary;
    };
    EXPECT_FALSE(GameSettings::FastPace()) << "never chosen: normal";
    EXPECT_TRUE(chosen(panel->NormalPaceButton));
    EXPECT_FALSE(chosen(panel->FastPaceButton));
    EXPECT_EQ(LabelOf(panel->FastPaceButton), "Rápido");
    Tap(panel->FastPaceButton);
    EXPECT_TRUE(GameSettings::FastPace());
    EXPECT_EQ(platform::PlayerPrefs::GetString(GameSettings::kPaceKey), "fast");
    EXPECT_TRUE(chosen(panel->FastPaceButton));
    EXPECT_FALSE(chosen(panel->NormalPaceButton));
    // --pace is for the run: nothing stored, and a choice in the settings counts over it.
    GameSettings::SetRunPace(false);
    // The store still says "fast", yet the run's pace of false is the one that counts.
    EXPECT_FALSE(GameSettings::FastPace());
    EXPECT_EQ(platform::PlayerPrefs::GetString(GameSettings::kPaceKey), "fast");
    // Moves away from the stored pace and back to it. Fast counting afterwards shows that the
    // run's pace no longer hides the choice.
    Tap(panel->NormalPaceButton);
    Tap(panel->FastPaceButton);
    EXPECT_TRUE(GameSettings::FastPace());
    // This works only once the run's pace has been overridden, as the store is read again. An
    // unknown name counts as the normal pace.
    platform::PlayerPrefs::SetString(GameSettings::kPaceKey, "quick");
    EXPECT_FALSE(GameSettings::FastPace()) << "a stored value that is none";
    // The name is matched without regard to case. An unknown one gives no value at all, so it can
    // be told from the normal pace, which is false.
    EXPECT_EQ(GameSettings::PaceFromName("FAST"), std::optional<bool>(true));
    EXPECT_EQ(GameSettings::PaceFromName("slow"), std::nullopt);
}

TEST_F(Settings, FullScreenSwitchedElsewhereShowsOnTheOpenPanel) {
    EXPECT_EQ(LabelOf(panel->FullScreenButton), "Desligada");
    GameSettings::SetFullScreen(true);  // as F11 does
    // The panel was not tapped, so its label is checked only after a frame has given it the chance
    // to follow the setting.
    engine.Frame();
    EXPECT_EQ(LabelOf(panel->FullScreenButton), "Ligada");
}

TEST_F(Settings, ChoosingEnglishStoresItAndBuildsTheMenuAgainInEnglish) {
    Tap(panel->EnglishButton);
    EXPECT_EQ(platform::PlayerPrefs::GetString(GameSettings::kLanguageKey), "English");
    EXPECT_EQ(Language::Get().ISOID, "English");
    ASSERT_NE(CanvasMainMenu::Instance, nullptr);
    EXPECT_EQ(LabelOf(CanvasMainMenu::Instance->PlayButton), "New game");
    // The loading screen is reached through its own Get, not through the menu, so its text is
    // checked separately for the new language.
    platform::SceneObject* loadingText = LoadingScreen::Get()->Screen->FindChild("Card/LoadingText");
    ASSERT_NE(loadingText, nullptr);
    EXPECT_EQ(loadingText->GetComponent<platform::Text>()->GetText(), Language::GetLang("Loading"));
    // The settings stay open, in the new language, for the next choice.
    ASSERT_TRUE(CanvasMainMenu::Instance->Settings->IsShown());
    EXPECT_EQ(LabelOf(CanvasMainMenu::Instance->Settings->FastPaceButton), "Fast");

    // Reached through Instance, since the panel member dates from the menu before the language
    // changed.
    Tap(CanvasMainMenu::Instance->Settings->PortugueseButton);
    EXPECT_TRUE(CanvasMainMenu::Instance->Settings->IsShown());
    EXPECT_EQ(LabelOf(CanvasMainMenu::Instance->PlayButton), "Novo jogo");
    EXPECT_EQ(platform::PlayerPrefs::GetString(GameSettings::kLanguageKey), "Portuguese");
}

class MainMenu : public MenusFixture {};

TEST_F(MainMenu, TheSignInSlotShowsOnlyWithAPanelAndPlayClosesIt) {
    Open(SceneNames::MainMenu);
    EXPECT_FALSE(CanvasMainMenu::Instance->SignInButton->GetGameObject()->IsActiveSelf());
    std::vector<bool> calls;
    // The handler fills a local list by reference, so it is valid only while this test runs.
    CanvasMainMenu::SignInPanel = [&](bool open) { calls.push_back(open); };
    // Opened again so that the slot is shown by a menu that finds the panel present.
    Open(SceneNames::MainMenu);
    Tap(CanvasMainMenu::Instance->SignInButton);
    Tap(CanvasMainMenu::Instance->PlayButton);
    // The sign-in button asks for the panel to open, and Play asks for it to close.
    EXPECT_EQ(calls, (std::vector<bool>{true, false}));
    EXPECT_EQ(ActiveScene(), SceneNames::CharacterSelection);
}

// The values after "=" of the second and third lines of the shipped versions file.
std::pair<std::string, std::string> ShippedVersion() {
    std::ifstream in(platform::Resources::AssetsRoot() + "/versions.txt");
    std::string header, bundle, build;
    std::getline(in, header);
    std::getline(in, bundle);
    std::getline(in, build);
    // A line without "=" is returned whole, because npos + 1 wraps round to 0. A file that cannot
    // be read gives two empty texts, which the caller's assertion on the first one catches.
    return {bundle.substr(bundle.find('=') + 1), build.substr(build.find('=') + 1)};
}

TEST_F(MainMenu, TheFootNamesTheGameAndItsVersionInTheChosenLanguage) {
    // Read at the start, because the end of the test points the assets root at a folder without
    // the file.
    const auto [bundle, build] = ShippedVersion();
    ASSERT_FALSE(bundle.empty());
    Open(SceneNames::MainMenu);
    platform::Text* line = CanvasMainMenu::Instance->AboutLine;
    ASSERT_NE(line, nullptr);
    EXPECT_TRUE(line->GetGameObject()->IsActiveInHierarchy());
    EXPECT_EQ(line->GetText(), "Caminhos, versão " + bundle + " (compilação " + build + ")");

    Tap(CanvasMainMenu::Instance->SettingsButton);
    Tap(CanvasMainMenu::Instance->Settings->EnglishButton);
    // AboutLine is fetched again instead of using the earlier pointer, which belongs to the menu
    // before it was rebuilt.
    EXPECT_EQ(CanvasMainMenu::Instance->AboutLine->GetText(),
              "Caminhos, version " + bundle + " (build " + build + ")");

    // Without the versions file there is no line rather than a wrong one.
    platform::Resources::SetAssetsRoot(
        (std::filesystem::temp_directory_path() / ("caminhos-no-assets-" + std::to_string(::getpid())))
            .string());
    // The folder's name carries the process id and nothing here creates it, so no versions file is
    // found. The text is asked for directly, without building another menu.
    EXPECT_EQ(AboutLineText(), "");
}

TEST_F(MainMenu, QuitEndsTheProgram) {
    Open(SceneNames::MainMenu);
    Tap(CanvasMainMenu::Instance->QuitButton);
    EXPECT_TRUE(engine.QuitRequested());
}

TEST(UrlOpenerTest, OnlyHttpAndHttpsAddressesReachTheSystem) {
    const struct {
        const char* url;
        bool opened;
    } cases[] = {
        {"https://example.org/caminhos", true},
        {"http://example.org", true},
        {"HTTPS://Example.org/a?b=c#d", true},
        {"https://", false},
        {"https:///path", false},
        {"ftp://example.org", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"example.org", false},
        {"", false},
        {"https://example.org/a b", false},
        {"https://example.org/\n--help", false},
        {"-https://example.org", false},
        {" https://example.org", false},
    };
    // The null backend's browser opens nothing and records what it is asked to open.
    platform::Engine engine(std::make_unique<platform::NullBackend>());
    // The cast gives null if the installed browser is of another type, and the assertion then
    // stops the test before the pointer is used.
    auto* browser = dynamic_cast<platform::NullBrowser*>(engine.GetSubsystem<platform::Browser>());
    ASSERT_NE(browser, nullptr);
    UrlOpener* opener = platform::SceneObject::Create("Link")->AddComponent<UrlOpener>();
    for (const auto& c : cases) {
        // The browser's list grows from case to case, so each one is measured against the length
        // before it: one more if opened, the same if refused.
        const std::size_t before = browser->Opened().size();
        platform::LogCapture log;
        opener->androidUrl = c.url;
        EXPECT_EQ(opener->OpenUrl(), c.opened) << c.url;
        // Fatal, because back() on an empty list would be undefined.
        ASSERT_EQ(browser->Opened().size(), before + (c.opened ? 1u : 0u)) << c.url;
        if (c.opened) {
            EXPECT_EQ(browser->Opened().back(), c.url);
        } else {
            EXPECT_TRUE(log.ContainsWarning("not an http or https address")) << c.url;
        }
    }
    // The system's refusal is an error, not a success: an engine with no browser installed refuses.
    engine.Install<platform::Browser>(platform::Browser::Create(engine));
    platform::LogCapture log;
    opener->androidUrl = "https://example.org";
    EXPECT_FALSE(opener->OpenUrl());
    // A refused address is logged as a warning and a failed opening as an error, though OpenUrl
    // returns false for both.
    EXPECT_TRUE(log.ContainsError("no browser is installed"));
}

}  // namespace
