// The hints name a click with a mouse and a tap on a touch screen, in both languages, from the
// pointer's last press.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "front_end/localization/language.h"
#include "front_end/localization/press_words.h"
#include "platform/engine/engine.h"
#include "platform/engine/resources.h"
#include "platform/input/input.h"

namespace {

// Runs each test once per language named by the parameter, against the real language files, and
// puts back the process-wide assets root and language choice afterwards.
class PressWords : public ::testing::TestWithParam<std::string> {
  protected:
    void SetUp() override {
        previousRoot_ = platform::Resources::AssetsRoot();
        const char* assets = std::getenv("CAMINHOS_ASSETS");
        platform::Resources::SetAssetsRoot(assets ? assets : "assets");
        // Read before Choose overwrites it, so that TearDown can restore it.
        previousLanguage_ = Language::ChosenName();
        Language::Choose(GetParam());
    }
    void TearDown() override {
        Language::Choose(previousLanguage_);
        // A loaded table is kept until it is dropped, so without this a later test could still
        // read these texts after the root changes back.
        Language::Unload();
        platform::Resources::SetAssetsRoot(previousRoot_);
    }
    platform::Engine engine_;
    std::string previousRoot_;
    std::string previousLanguage_;
};

TEST_P(PressWords, TheHintsSayClickWithAMouseAndTapOnATouchScreen) {
    // Any parameter other than "Portuguese" is checked against the English words.
    const bool portuguese = GetParam() == "Portuguese";
    struct Case {
        bool touch;
        const char* start;  // how the idle hint begins
        const char* word;   // the word within a sentence of the rule book
    };
    const Case cases[] = {
        {false, portuguese ? "Clique no" : "Click the", portuguese ? "clique" : "click"},
        {true, portuguese ? "Toque no" : "Tap the", portuguese ? "toque" : "tap"},
    };
    for (const Case& c : cases) {
        platform::Input::System().SetPointerIsTouch(c.touch);
        EXPECT_EQ(press_words::TouchScreen(), c.touch);
        // GetLang returns the text with its marks still in it; Fill swaps them for the current
        // pointer's word, so it must run after SetPointerIsTouch.
        const std::string hint = press_words::Fill(Language::GetLang("Idle Hint"));
        EXPECT_EQ(hint.rfind(c.start, 0), 0u) << hint;
        for (const char* chapter : {"RULES_TURN_TEXT", "RULES_ROULETTE_TEXT", "RULES_INSURANCE_TEXT"}) {
            const std::string text = press_words::Fill(Language::GetLang(chapter));
            // The spaces on both sides demand a whole lower-case word: "Click" opening a sentence
            // or "click." closing one does not count.
            EXPECT_NE(text.find(" " + std::string(c.word) + " "), std::string::npos)
                << chapter << ": " << text;
            EXPECT_EQ(text.find("{tap}"), std::string::npos);
            EXPECT_EQ(text.find("{TAP}"), std::string::npos);
        }
        // The other device's word is nowhere.
        const std::string other = c.touch ? (portuguese ? "lique" : "lick") : (portuguese ? "oque " : "ap ");
        // The first letter is left off so that one search finds both cases: "lick" matches "Click"
        // and "click".
        EXPECT_EQ(press_words::Fill(Language::GetLang("RULES_CARDS_TEXT")).find(other), std::string::npos);
    }
    // Both marks, several times, in one text.
    platform::Input::System().SetPointerIsTouch(false);
    // The loop ended on touch, hence the switch back to a mouse. {TAP} gives the capitalised word,
    // {tap} the lower-case one, and the punctuation around them stays.
    EXPECT_EQ(press_words::Fill("{TAP}, {tap} {tap}."),
              portuguese ? "Clique, clique clique." : "Click, click click.");
}

// The parameter itself becomes the test name's suffix, so a new value may hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Languages, PressWords,
                         ::testing::Values(std::string("Portuguese"), std::string("English")),
                         [](const auto& info) { return info.param; });

}  // namespace
