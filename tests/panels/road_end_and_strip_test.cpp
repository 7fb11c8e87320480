#include <string>
#include <vector>

#include "front_end/localization/language.h"
#include "front_end/sound/sound_system.h"
#include "panels/panel_main_ingame.h"
#include "panels/panel_road_end.h"
#include "tests/panels/panels_fixture.h"

namespace panels_testing {
namespace {

using BoxTypes = BryBoardBox::BoxTypes;

bool On(const platform::SceneObject* object) {
    return object->IsActiveInHierarchy();
}

TEST_F(PanelsFixture, TheRoadEndShowsItsBoxAndAnswersOneOnce) {
    PanelRoadEnd* panel = BuildPanelRoadEnd(root, content.get());
    struct Case {
        BoxTypes type;
        const char* title;
        const char* text;
    };
    const Case cases[] = {
        {BoxTypes::GameOver, "BOX_RETIRED_TITLE", "BOX_RETIRED_TEXT"},
        {BoxTypes::GameOverExtended, "BOX_RETIRED_BEACH_TITLE", "BOX_RETIRED_BEACH_TEXT"},
    };
    for (const Case& c : cases) {
        answers.clear();
        auto box = Box(c.type);
        box->Title = c.title;
        box->Text = c.text;
        panel->Show(box, Record(), AddPlayer("Ana", 1000.0f));
        Settle();
        EXPECT_EQ(panel->Title->GetText(), Language::GetLang(c.title));
        EXPECT_EQ(panel->Description->GetText(), Language::GetLang(c.text));
        // A double tap: the second lands on a panel on its way out.
        Tap(panel->Accept);
        Tap(panel->Accept);
        EXPECT_EQ(answers, std::vector<int>{1}) << c.title;
        engine.StepSeconds(0.6f);
        EXPECT_FALSE(panel->GetGameObject()->IsActiveSelf()) << c.title;
    }
}

TEST_F(PanelsFixture, TheStripsButtonsCallTheRoutersHandlers) {
    PanelMainIngame* strip = BuildPanelMainIngame(root);
    std::vector<std::string> heard;
    strip->MainUI.GoToRouletteOnClick = [&] { heard.push_back("roulette"); };
    strip->MainUI.OnShowSelectCardsClick = [&] { heard.push_back("cards"); };
    strip->MainUI.OnShowMapClick = [&] { heard.push_back("map"); };
    strip->MainUI.ShowPanelUserDataOnClick = [&] { heard.push_back("data"); };
    strip->Show(AddPlayer("Ana", 1000.0f));
    Settle();
    const std::pair<platform::Button*, const char*> cases[] = {{strip->RouletteButton, "roulette"},
                                                               {strip->CardsButton, "cards"},
                                                               {strip->MapButton, "map"},
                                                               {strip->PlayerDataButton, "data"}};
    for (const auto& [button, name] : cases) {
        heard.clear();
        Tap(button);
        EXPECT_EQ(heard, std::vector<std::string>{name});
    }
    // A handler the router has not set: the press does nothing.
    strip->MainUI.OnShowMapClick = nullptr;
    heard.clear();
    Tap(strip->MapButton);
    EXPECT_TRUE(heard.empty());
}

TEST_F(PanelsFixture, TheIdleHintComesAfterItsTimeGoesWithATouchAndWithTheStrip) {
    PanelMainIngame* strip = BuildPanelMainIngame(root);
    strip->timeIdleBeforeHint = 3.0f;
    strip->Show(AddPlayer("Ana", 1000.0f));
    engine.StepSeconds(2.5f);
    EXPECT_FALSE(On(strip->LowerHint)) << "not yet idle long enough";
    engine.StepSeconds(1.0f);
    EXPECT_TRUE(On(strip->LowerHint));
    EXPECT_TRUE(strip->playsoundHint->Hasplayed) << "the hint's sound plays with it";

    // A touch anywhere (here on empty board, away from the strip) starts the idle spell again,
    // and the sound may play again next time.
    Tap(strip->GetGameObject());
    EXPECT_FALSE(On(strip->LowerHint));
    EXPECT_FALSE(strip->playsoundHint->Hasplayed);
    engine.StepSeconds(2.5f);
    EXPECT_FALSE(On(strip->LowerHint));
    engine.StepSeconds(1.0f);
    EXPECT_TRUE(On(strip->LowerHint));

    // Hidden, the strip takes its hint with it, and a new showing starts from nothing.
    strip->Hide();
    engine.Frame();
    EXPECT_FALSE(On(strip->LowerHint));
    engine.StepSeconds(0.6f);
    EXPECT_FALSE(strip->GetGameObject()->IsActiveSelf());
    // Shown again, here as a router holding it as a panel would: the idle spell starts anew.
    static_cast<IngamePanelBase*>(strip)->Show(nullptr, nullptr);
    engine.StepSeconds(2.5f);
    EXPECT_FALSE(On(strip->LowerHint));
    engine.StepSeconds(1.0f);
    EXPECT_TRUE(On(strip->LowerHint));
}

}  // namespace
}  // namespace panels_testing
