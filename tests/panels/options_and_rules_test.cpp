/*
 * Opens the options panel, its exit question and the rule book, presses their controls and reads
 * back the time scale, what is active and the texts. Opening the options sets the engine's time
 * scale to zero and closing them sets it to one, while the panels go on moving on the real clock.
 * The rule book and the question are reached through the options panel and close with it. The last
 * tests compare the book's figures with the game's and search the built texts for missing keys and
 * unfilled figures. Time scale, language and assets root are static state, so a test that changes
 * one affects whatever runs after it.
 */
#include <unistd.h>
#include <filesystem>
#include <string>
#include <vector>

#include "front_end/common/game_settings.h"
#include "front_end/localization/language.h"
#include "model/bry_game.h"
#include "model/turn_actions.h"
#include "panels/panel_game_options.h"
#include "panels/panel_main_ingame.h"
#include "panels/panel_road_end.h"
#include "platform/culture/culture.h"
#include "platform/engine/component.h"
#include "platform/engine/log.h"
#include "platform/engine/scene.h"
#include "platform/engine/time.h"
#include "platform/ui/focus.h"
#include "tests/panels/panels_fixture.h"

namespace panels_testing {
namespace {

namespace fs = std::filesystem;

// Builds the options panel closed; each test opens it itself.
class OptionsTest : public PanelsFixture {
  protected:
    PanelGameOptions* options = nullptr;
    void SetUp() override {
        PanelsFixture::SetUp();
        options = BuildPanelGameOptions(root, content.get());
    }
    // The time scale is static and outlives the panel. A test that ends with the options open
    // would otherwise leave the next one with its clock stopped.
    void TearDown() override {
        platform::Time::SetTimeScale(1.0f);
        PanelsFixture::TearDown();
    }
};

// Counts the calls of a timed step, like the director's delays.
class Delayed : public platform::Component {
  public:
    int calls = 0;
    // Invoke counts scaled time, so the half second does not pass while the time scale is zero.
    void Start() override {
        Invoke([this] { ++calls; }, 0.5f);
    }
};

TEST_F(OptionsTest, TheGameStandsStillWhileTheOptionsAreOpen) {
    auto* delayed = platform::SceneObject::Create("Delayed")->AddComponent<Delayed>();
    // This frame runs Start, so the delay is already pending when the options stop the clock.
    engine.Frame();
    options->ShowOptions(true);
    EXPECT_EQ(platform::Time::TimeScale(), 0.0f);
    // Four times the delay: the call would certainly have come had the clock been running.
    engine.StepSeconds(2.0f);
    EXPECT_EQ(delayed->calls, 0) << "a timed step waits while the options are open";
    // The panel itself runs on the real clock: it has come in and takes a press.
    EXPECT_TRUE(options->IsShown());
    EXPECT_EQ(options->GetGameObject()->GetComponent<platform::CanvasGroup>()->Alpha(), 1.0f);
    Tap(options->ContinueButton);
    EXPECT_EQ(platform::Time::TimeScale(), 1.0f);
    EXPECT_FALSE(options->IsOpen());
    // One step covers both the panel's way out and the half second the delayed call still had to
    // wait.
    engine.StepSeconds(0.6f);
    EXPECT_FALSE(options->GetGameObject()->IsActiveSelf()) << "went out";
    EXPECT_EQ(delayed->calls, 1) << "the timed step ran once the clock ran again";
}

// The switches' words agree with the settings' names, in both languages.
TEST_F(OptionsTest, TheSwitchesSayOnAndOffInTheFormOfTheirSetting) {
    const auto label = [](platform::Button* button) { return panel_kit::ButtonLabel(button)->GetText(); };
    // Portuguese needs a plural for the sound effects and a feminine singular for the music, where
    // English says "on" for both, so one shared word for the switches would fail.
    for (const bool portuguese : {true, false}) {
        Language::Choose(portuguese ? GameSettings::kPortuguese : GameSettings::kEnglish);
        // The panel was built before the language changed, so showing it has to write the labels
        // again.
        options->ShowOptions(true);
        EXPECT_EQ(label(options->SfxButton), portuguese ? "Efeitos sonoros: ligados" : "Sound effects: on");
        EXPECT_EQ(label(options->MusicButton), portuguese ? "Música: ligada" : "Music: on");
        options->ShowOptions(false);
    }
    // Language is static; the Portuguese texts expected elsewhere depend on this being put back.
    Language::Choose(GameSettings::kPortuguese);
}

TEST_F(OptionsTest, TheRuleBookAndTheExitQuestionOpenOverTheOptionsAndCloseWithThem) {
    options->ShowOptions(true);
    Settle();
    Tap(options->RulesButton);
    Settle();
    EXPECT_TRUE(options->RuleBook->IsShown());
    // A later sibling is drawn on top, so the book needs the higher index to cover the options.
    EXPECT_GT(options->RuleBook->GetGameObject()->GetSiblingIndex(),
              options->GetGameObject()->GetSiblingIndex())
        << "drawn over the options";
    options->RuleBook->Accept();
    Settle();
    EXPECT_FALSE(options->RuleBook->GetGameObject()->IsActiveSelf());

    Tap(options->ExitButton);
    Settle();
    EXPECT_TRUE(options->SureExit->IsShown());
    // The options are closed with the question still open, and both must go out.
    options->ShowOptions(false);
    engine.StepSeconds(0.6f);
    EXPECT_FALSE(options->SureExit->GetGameObject()->IsActiveSelf());
    EXPECT_FALSE(options->GetGameObject()->IsActiveSelf());
}

// The options with the keys alone: the focus starts on Continue, the exit question starts on its
// "No" (Return right after it opens keeps the game) and gives the focus back to Exit when it
// closes, and Escape goes back to the game.
TEST_F(OptionsTest, TheKeysWalkTheOptionsAndTheExitQuestionStartsOnStaying) {
    // Holds the key for one frame, then waits 0.6 seconds so that a panel opened or closed by it
    // has settled before the next key.
    auto press = [&](platform::Key key) {
        platform::Input::KeyDown(key);
        engine.Frame();
        platform::Input::KeyUp(key);
        engine.StepSeconds(0.6f);
    };
    // Gives the name of the focused control's object, or "none" when nothing has the focus.
    auto focused = [&] {
        platform::Selectable* control = engine.Subsystem<platform::FocusSystem>().Focused();
        return control ? control->GetGameObject()->GetName() : std::string("none");
    };
    options->ShowOptions(true);
    engine.StepSeconds(0.6f);
    // The first Down lands on Continue instead of moving past it, so nothing was focused before
    // the first key.
    press(platform::Key::Down);
    EXPECT_EQ(focused(), "Continue");
    for (const char* next : {"Rules", "Sound", "Music", "Exit"}) {
        press(platform::Key::Down);
        EXPECT_EQ(focused(), next);
    }
    press(platform::Key::Return);
    ASSERT_TRUE(options->SureExit->GetGameObject()->IsActiveSelf());
    EXPECT_EQ(focused(), "No");
    // The same key that opened the question now presses No: the question closes, the program goes
    // on and the options stay open.
    press(platform::Key::Return);
    EXPECT_FALSE(options->SureExit->GetGameObject()->IsActiveSelf());
    EXPECT_FALSE(engine.QuitRequested());
    EXPECT_TRUE(options->IsShown());
    EXPECT_EQ(focused(), "Exit") << "back on the control the question covered";
    press(platform::Key::Escape);
    EXPECT_FALSE(options->IsShown());
    EXPECT_EQ(platform::Time::TimeScale(), 1.0f);
}

// Yes leads to the main menu if that scene is registered and ends the program if not; No changes
// nothing but the question. Each outcome is read from the time scale, the quit request and the
// active scene.
TEST_F(OptionsTest, TheExitQuestionBothWays) {
    struct Case {
        const char* name;
        bool menuRegistered;
        bool yes;
    };
    const Case cases[] = {
        {"no: back to the options, still paused", true, false},
        {"yes with a main menu: the menu, running", true, true},
        {"yes without a main menu: the program ends", false, true},
    };
    for (const Case& c : cases) {
        // A fresh engine per case keeps scene registrations and quit requests from carrying over
        // to the next one.
        platform::Engine inner;  // each case its own program
        // Screen and canvas reference have the same size, so a control's centre on the canvas is
        // also its place on the screen.
        platform::Input::SetScreenSize({1920, 1080});
        platform::Canvas* canvas = platform::ui::CreateCanvas("Canvas");
        canvas->SetReferenceResolution({1920.0f, 1080.0f});
        PanelGameOptions* own = BuildPanelGameOptions(canvas->GetGameObject(), content.get());
        bool menuBuilt = false;
        if (c.menuRegistered)
            platform::SceneManager::Register("1_MainMenu", 0, [&] { menuBuilt = true; });
        platform::SceneManager::Register("5_Game new", 5, [] {});
        inner.Frame();
        own->ShowOptions(true);
        inner.StepSeconds(0.6f);
        own->ExitGameOnClick();
        inner.StepSeconds(0.6f);
        // The press is made by hand so that its frames run on the inner engine. There is a frame
        // after the pointer goes down and another after it comes up, so that both are seen.
        const glm::vec2 at = CentreOf((c.yes ? own->SureExit->Yes : own->SureExit->No)->GetGameObject());
        platform::Input::PointerMove(at);
        platform::Input::PointerDown(at);
        inner.Frame();
        platform::Input::PointerUp(at);
        inner.Frame();
        inner.StepSeconds(0.6f);
        if (!c.yes) {
            EXPECT_FALSE(own->SureExit->GetGameObject()->IsActiveSelf()) << c.name;
            EXPECT_TRUE(own->IsShown()) << c.name;
            EXPECT_EQ(platform::Time::TimeScale(), 0.0f) << c.name;
            EXPECT_FALSE(inner.QuitRequested()) << c.name;
            continue;
        }
        EXPECT_EQ(platform::Time::TimeScale(), 1.0f) << c.name;
        // Quitting and building the menu exclude each other: exactly one happens, depending on the
        // registration.
        EXPECT_EQ(inner.QuitRequested(), !c.menuRegistered) << c.name;
        EXPECT_EQ(menuBuilt, c.menuRegistered) << c.name;
        if (c.menuRegistered) {
            // 0 is the index the menu was registered with above.
            EXPECT_EQ(platform::SceneManager::GetActiveScene().buildIndex, 0) << c.name;
        }
    }
}

// Every test starts with the book open on its index and settled.
class RuleBookTest : public PanelsFixture {
  protected:
    Rules* book = nullptr;
    void SetUp() override {
        PanelsFixture::SetUp();
        book = BuildRules(root, content.get());
        book->ShowBase();
        Settle();
    }
    // The index page means three things at once: the index is shown, no chapter is current and the
    // back button is hidden. Checking all three catches a page change that updates only some of
    // them.
    bool OnIndex() const {
        return book->main->IsActiveSelf() && !book->current && !book->backButton->IsActiveSelf();
    }
};

TEST_F(RuleBookTest, PagingStaysWithinTheBook) {
    const int last = static_cast<int>(Rules::ChapterNames().size()) - 1;
    // One chapter object per name, so last is a valid index into both lists.
    ASSERT_EQ(static_cast<int>(book->Chapters.size()), last + 1);
    EXPECT_TRUE(OnIndex());
    EXPECT_FALSE(book->NextChapter()) << "no next page from the index";
    EXPECT_FALSE(book->PreviousChapter());
    // One step outside each end. A refused chapter must also leave the index as it was.
    for (int outside : {-1, last + 1}) {
        EXPECT_FALSE(book->OpenChapter(outside)) << outside;
        EXPECT_TRUE(OnIndex()) << outside;
    }

    // The first chapter through its button on the index, then on to the last with Next.
    Tap(book->ChapterButtons[0]);
    EXPECT_EQ(book->CurrentChapter(), 0);
    // The start is guarded twice: the button is disabled, and the method itself refuses when
    // called directly. The last page is checked the same way below.
    EXPECT_FALSE(book->PreviousButton->IsInteractable());
    EXPECT_FALSE(book->PreviousChapter());
    EXPECT_EQ(book->CurrentChapter(), 0);
    for (int page = 1; page <= last; ++page) {
        Tap(book->NextButton);
        EXPECT_EQ(book->CurrentChapter(), page);
        // Each turn must show the new page and hide the one before, or two chapters would lie over
        // each other.
        EXPECT_TRUE(book->Chapters[static_cast<std::size_t>(page)]->IsActiveSelf());
        EXPECT_FALSE(book->Chapters[static_cast<std::size_t>(page - 1)]->IsActiveSelf());
    }
    EXPECT_FALSE(book->NextButton->IsInteractable());
    EXPECT_FALSE(book->NextChapter());
    EXPECT_EQ(book->CurrentChapter(), last);
    Tap(book->PreviousButton);
    EXPECT_EQ(book->CurrentChapter(), last - 1);
    EXPECT_TRUE(book->Scrollbar->IsActiveSelf());
    EXPECT_FALSE(book->main->IsActiveSelf());
}

TEST_F(RuleBookTest, BackGoesToTheIndexThenClosesAndAcceptCloses) {
    book->OpenChapter(4);
    book->Back();
    EXPECT_TRUE(OnIndex());
    EXPECT_FALSE(book->Scrollbar->IsActiveSelf());
    EXPECT_FALSE(book->Chapters[4]->IsActiveSelf());
    EXPECT_TRUE(book->IsShown()) << "the first Back only leaves the chapter";
    // Back from a chapter only returns to the index; a second Back, from the index, closes the
    // book.
    book->Back();
    engine.StepSeconds(0.6f);
    EXPECT_FALSE(book->GetGameObject()->IsActiveSelf());

    book->ShowBase();
    Settle();
    book->OpenChapter(7);
    // Accept closes straight from a chapter, skipping the index, and must still reset the page for
    // the next opening.
    book->Accept();
    engine.StepSeconds(0.6f);
    EXPECT_FALSE(book->GetGameObject()->IsActiveSelf());
    EXPECT_TRUE(OnIndex()) << "the book opens on its index next time";
}

TEST_F(PanelsFixture, TheRuleBooksFiguresAreTheGamesOwn) {
    using platform::culture::FormatCurrency;
    const auto figures = Rules::Figures(content.get());
    // Most amounts are written out, so changing one in the game fails here until the test is
    // changed too. The academic cost and the employee's salary are read from the game instead.
    const std::pair<const char*, float> money[] = {
        {"START_MONEY", 150000.0f},    {"ACADEMIC_COST", static_cast<float>(BryGame::ACADEMIC_COST)},
        {"LOAN_MONEY", 100000.0f},     {"LOAN_DEBT", 130000.0f},
        {"INSURANCE_PRICE", 10000.0f}, {"SALARY_EMPLOYEE", content->GetProfession("Employee")->Salary},
        {"SUCCESS_MAX", 100000.0f},    {"GIFT_LOW", 2000.0f},
        {"GIFT_TOP", 5000.0f},
    };
    for (const auto& [name, amount] : money)
        EXPECT_EQ(figures.at(name), FormatCurrency(amount)) << name;
    EXPECT_EQ(figures.at("PAYDAY_BONUS"), "5");
    EXPECT_EQ(figures.at("TAXES_PERCENT"), "40");
    // Follows from the loan above: 130.000 owed for 100.000 lent is 30 percent more.
    EXPECT_EQ(figures.at("LOAN_INTEREST"), "30");
    // The family chapter names one gift for each band of spins: 1-3, 4-6, 7-9 and 10.
    const auto& gifts = TurnActionFamilyGrow::MoneyByDiceResult;
    for (int spin = 1; spin <= 10; ++spin) {
        // Gives the first spin of the band: 5 gives (4 / 3) * 3 + 1 = 4, and 9 gives (8 / 3) * 3 +
        // 1 = 7, by integer division. Every spin must then pay the same as the first of its band.
        const int band = spin == 10 ? 10 : ((spin - 1) / 3) * 3 + 1;
        EXPECT_EQ(gifts[static_cast<std::size_t>(spin)], gifts[static_cast<std::size_t>(band)]) << spin;
    }
    // The loans chapter tells what the loan panel does with the buttons it really has.
    const std::string loans = Rules::FillFigures(Language::GetLang("RULES_LOANS_TEXT"), figures);
    for (const char* button : {"Take Loan", "Accept"})
        EXPECT_NE(loans.find(Language::GetLang(button)), std::string::npos) << button << ": " << loans;
    // The text must not say that the loan is offered beforehand.
    EXPECT_EQ(loans.find("oferece o empréstimo antes"), std::string::npos) << loans;
    // Unknown names and a brace that is never closed are left as they stand. That is why the next
    // test can find an unfilled figure by looking for a brace.
    EXPECT_EQ(Rules::FillFigures("{A} and {B}, {unknown} {", {{"A", "1"}, {"B", "2"}}),
              "1 and 2, {unknown} {");
}

// Every text of the road end, the strip, the options, the exit question and the rule book, in each
// language: no key missing, no figure left unfilled.
TEST_F(PanelsFixture, EveryTextOfThesePanelsIsThereInBothLanguages) {
    const fs::path shipped = platform::Resources::AssetsRoot();
    // Without a Portuguese file the game reads the English one.
    const fs::path englishOnly =
        fs::temp_directory_path() / ("caminhos_panels_en_" + std::to_string(::getpid()));
    fs::create_directories(englishOnly / "Lang");
    fs::copy_file(shipped / "Lang" / "English.txt", englishOnly / "Lang" / "English.txt",
                  fs::copy_options::overwrite_existing);
    // The heading expected from the "Rules" key shows which language file was really loaded.
    const std::pair<const char*, fs::path> languages[] = {{"Regras", shipped}, {"Rules", englishOnly}};
    for (const auto& [rulesHeading, assets] : languages) {
        // The order matters: the new root is set first, then the loaded texts are dropped so that
        // the next lookup reads from it, and only then are the panels built. The log capture also
        // starts before the building, to catch what that reports.
        platform::Resources::SetAssetsRoot(assets.string());
        Language::Unload();
        platform::LogCapture capture;
        platform::Canvas* canvas = platform::ui::CreateCanvas("Canvas " + std::string(rulesHeading));
        PanelRoadEnd* roadEnd = BuildPanelRoadEnd(canvas->GetGameObject(), content.get());
        auto box = Box(BryBoardBox::BoxTypes::GameOver);
        box->Title = "BOX_RETIRED_TITLE";
        box->Text = "BOX_RETIRED_TEXT";
        roadEnd->Show(box, Record(), AddPlayer("Ana", 1000.0f));
        BuildPanelMainIngame(canvas->GetGameObject());
        PanelGameOptions* options = BuildPanelGameOptions(canvas->GetGameObject(), content.get());
        EXPECT_EQ(Language::GetLang("Rules"), rulesHeading);
        // Inactive objects are included, since the closed options and the hidden chapters hold
        // much of the text.
        const auto texts = canvas->GetGameObject()->GetComponentsInChildren<platform::Text>(true);
        // Keeps the loop below from passing just because hardly any text was found.
        EXPECT_GT(texts.size(), 40u);
        for (const platform::Text* text : texts) {
            EXPECT_EQ(text->GetText().find("MissingKey"), std::string::npos)
                << rulesHeading << ": " << text->GetGameObject()->GetName() << ": " << text->GetText();
            EXPECT_EQ(text->GetText().find('{'), std::string::npos)
                << rulesHeading << ": " << text->GetGameObject()->GetName() << ": " << text->GetText();
        }
        for (std::size_t i = 0; i < options->RuleBook->Chapters.size(); ++i) {
            const auto* body =
                options->RuleBook->Chapters[i]->FindChild("Text")->GetComponent<platform::Text>();
            // A chapter's body must have real length; a bare key or a stray line would stay under
            // 200 bytes.
            EXPECT_GT(body->GetText().size(), 200u)
                << rulesHeading << ": chapter " << Rules::ChapterNames()[i];
        }
        EXPECT_FALSE(capture.ContainsError("Rule book")) << rulesHeading;
        // Removes this language's panels, with a frame to carry it out, before the next round
        // builds its own.
        platform::SceneObject::Destroy(canvas->GetGameObject());
        engine.Frame();
    }
    fs::remove_all(englishOnly);
}

}  // namespace
}  // namespace panels_testing
