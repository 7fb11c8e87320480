/*
 * Runs the end-of-game panel from Show to the named winner. The count adds house, successes and
 * shares to each player's money, then takes off the debt, and the last step picks the winner and
 * brings up the banner and chart. Most tests move engine time with RunTo and look at fixed
 * moments, while the winner cases call the steps by hand in the same order. The saved game is
 * stored in player preferences and must be gone once the debt is counted, after a skip, or on the
 * way to the menu. The chart's drawing is tested alone at the end.
 */
#include "panels/panel_end_game.h"

#include "front_end/common/style.h"
#include "model/persistence/persistence_system.h"
#include "panels/feedback_and_warnings.h"
#include "platform/culture/culture.h"
#include "platform/engine/player_prefs.h"
#include "platform/engine/scene.h"
#include "tests/panels/panels_fixture.h"

namespace panels_testing {
namespace {

using platform::culture::FormatCurrency;

// The amounts are positive, debt included: the tests negate the debt where it is shown or summed.
struct Fortune {
    float money, house, successes, shares, debt;
};

class EndGameTest : public PanelsFixture {
  protected:
    PanelEndGame* panel = nullptr;

    void SetUp() override {
        PanelsFixture::SetUp();
        BuildNumberAnimator();
        panel = BuildPanelEndGame(root, content.get());
        engine.Frame();
    }
    BryPlayer* Add(const std::string& name, const Fortune& f) {
        BryPlayer* p = AddPlayer(name, f.money);
        p->ColorapplicationIdentifier = {0.118f, 0.533f, 0.898f, 1.0f};
        // Worth of zero leaves the player without a house. The count uses CostMax, so CostMin is
        // set to half of it and counting the wrong one would show.
        if (f.house > 0) {
            p->House = std::make_shared<HouseData>();
            p->House->CostMin = f.house / 2;
            p->House->CostMax = f.house;
        }
        // One success carries the whole amount, as a whole number.
        if (f.successes > 0)
            p->Successes = {static_cast<int>(f.successes)};
        p->HasShares = f.shares > 0;
        p->SharesValue = f.shares > 0 ? f.shares : 10000.0f;  // the value of shares not held never counts
        p->Debt = f.debt;
        return p;
    }
    // Finds the column by its player, so it needs a Show that has built columns for the current
    // players.
    MiniPanelEndGameUser* Column(int i) const {
        return panel->ColumnOf(game.GetPlayers()[static_cast<std::size_t>(i)].get());
    }
    // Runs until `seconds` after Show, thirty frames a second.
    void RunTo(float seconds) {
        // Steps just the time still missing: after RunTo(3.38), RunTo(5.08) runs 1.7 seconds more.
        // Times must not go backwards within one show.
        engine.StepSeconds(seconds - elapsed, 1.0f / 30.0f);
        elapsed = seconds;
    }
    // Belongs to the latest Show, so a test that shows the panel again and goes on with RunTo must
    // set it back to zero.
    float elapsed = 0.0f;
};

// Each step rolls the total by one line's amount; every line keeps its amount, so that after the
// count each part of each fortune can still be read beside its total.
TEST_F(EndGameTest, EachCountingStepAddsOneLineToTheTotalAndTheLineKeepsItsAmount) {
    const Fortune fortunes[] = {
        {40000, 0, 0, 0, 0},           // nothing to count: the total never changes
        {20000, 0, 0, 15000, 130000},  // shares up, then the debt down from the raised total
        {90000, 300000, 70000, 25000, 260000},
    };
    for (const Fortune& f : fortunes)
        Add("P", f);
    panel->Show(&game);
    // Before any time passes the lines already carry their amounts and the total is the money
    // alone.
    for (int i = 0; i < 3; ++i) {
        const Fortune& f = fortunes[i];
        EXPECT_EQ(Column(i)->HouseCost->GetText(), FormatCurrency(f.house));
        EXPECT_EQ(Column(i)->DebtCost->GetText(), FormatCurrency(-f.debt));
        EXPECT_EQ(Column(i)->TotalMoney->GetText(), FormatCurrency(f.money));
    }
    // `line` is a pointer to member, so one loop can check a different text in each step.
    struct Step {
        float at;  // seconds after Show: the step's rolls are done and the next step is still to come
        platform::Text* MiniPanelEndGameUser::*line;
    };
    const Step steps[] = {{3.38f, &MiniPanelEndGameUser::HouseCost},
                          {5.08f, &MiniPanelEndGameUser::SuccessCost},
                          {6.78f, &MiniPanelEndGameUser::SharesCost},
                          {8.48f, &MiniPanelEndGameUser::DebtCost}};
    for (int s = 0; s < 4; ++s) {
        RunTo(steps[s].at);
        for (int i = 0; i < 3; ++i) {
            const Fortune& f = fortunes[i];
            // In the order of the steps, so parts[s] is what step s adds. The third fortune goes
            // from 90000 to 390000, 460000, 485000 and, after the debt, 225000.
            const float parts[] = {f.house, f.successes, f.shares, -f.debt};
            float total = f.money;
            // Summed afresh from the money at each step, so an amount counted twice or missed
            // shows in that step.
            for (int k = 0; k <= s; ++k)
                total += parts[k];
            EXPECT_EQ((Column(i)->*steps[s].line)->GetText(), FormatCurrency(parts[s])) << "step " << s;
            EXPECT_EQ(Column(i)->TotalMoney->GetText(), FormatCurrency(total))
                << "step " << s << " player " << i;
        }
    }
    // The total built up by the panel must be the one the model works out by itself.
    EXPECT_FLOAT_EQ(Column(2)->Total, game.GetPlayers()[2]->GetFinalMoneyResult());
    // Once the winner is up, every column still reads its whole breakdown and its total.
    RunTo(11.0f);
    for (int i = 0; i < 3; ++i) {
        const Fortune& f = fortunes[i];
        EXPECT_EQ(Column(i)->HouseCost->GetText(), FormatCurrency(f.house)) << i;
        EXPECT_EQ(Column(i)->SuccessCost->GetText(), FormatCurrency(f.successes)) << i;
        EXPECT_EQ(Column(i)->SharesCost->GetText(), FormatCurrency(f.shares)) << i;
        EXPECT_EQ(Column(i)->DebtCost->GetText(), FormatCurrency(-f.debt)) << i;
        EXPECT_EQ(Column(i)->TotalMoney->GetText(),
                  FormatCurrency(game.GetPlayers()[static_cast<std::size_t>(i)]->GetFinalMoneyResult()))
            << i;
    }
}

// The winner named is the highest total counted, the earlier player on a tie, and always the
// model's winner too, even when the model had named one before the last turns.
TEST_F(EndGameTest, TheWinnerIsTheHighestTotalCountedAndTheModelAgreesTiesIncluded) {
    struct Case {
        const char* name;
        std::vector<Fortune> fortunes;
        int winner;
        int staleModelWinner;  // -1: none named yet
    };
    // Debt loses it: 500000 - 390000 leaves 110000, less than 120000. In the first tie all three
    // reach 50000. With everybody in debt the best total is -130000, so a search for the highest
    // that started from zero would find no winner.
    const Case cases[] = {
        {"most money", {{100000, 0, 0, 0, 0}, {200000, 0, 0, 0, 0}, {150000, 0, 0, 0, 0}}, 1, -1},
        {"a house beats cash", {{300000, 0, 0, 0, 0}, {100000, 250000, 0, 0, 0}}, 1, -1},
        {"debt loses it", {{500000, 0, 0, 0, 390000}, {120000, 0, 0, 0, 0}}, 1, -1},
        {"a tie goes to the earlier",
         {{50000, 0, 0, 0, 0}, {30000, 0, 20000, 0, 0}, {10000, 0, 0, 40000, 0}},
         0,
         -1},
        {"tie after the first", {{10000, 0, 0, 0, 0}, {80000, 0, 0, 0, 0}, {60000, 20000, 0, 0, 0}}, 1, -1},
        {"everybody in debt", {{0, 0, 0, 0, 260000}, {0, 0, 0, 0, 130000}, {0, 0, 0, 0, 390000}}, 1, -1},
        {"a stale winner", {{100000, 0, 0, 0, 0}, {90000, 0, 0, 0, 0}, {400000, 0, 0, 0, 0}}, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game.Players.clear();
        // Points at one of the players just removed, so it is cleared with them.
        game.PlayerWinner = nullptr;
        for (std::size_t i = 0; i < c.fortunes.size(); ++i)
            Add("P" + std::to_string(i), c.fortunes[i]);
        if (c.staleModelWinner >= 0)
            game.PlayerWinner = game.GetPlayers()[static_cast<std::size_t>(c.staleModelWinner)].get();
        panel->Show(&game);
        // Called by hand in the order of the timed count, which tests the choice of winner without
        // its timing. EndCounting comes last because it compares the finished totals.
        panel->CountHouseMoney();
        panel->CountSuccessMoney();
        panel->CountSharesMoney();
        panel->CountDebtMoney();
        panel->EndCounting();
        BryPlayer* expected = game.GetPlayers()[static_cast<std::size_t>(c.winner)].get();
        EXPECT_EQ(panel->WinnerPlayer, expected);
        EXPECT_EQ(game.GetWinner(), expected);
        EXPECT_EQ(panel->PlayerName->GetText(), Language::GetLang("Winner") + ": " + expected->Name);
        EXPECT_EQ(panel->WinnerMoney->GetText(), FormatCurrency(expected->GetFinalMoneyResult()));
    }
}

// The losers step back but stay readable, the columns make room, and the banner and the chart,
// with a legend of every player in its seat colour, come up beside them, covering none.
TEST_F(EndGameTest, TheLosersStayReadableAsTheColumnsMakeRoomForTheBannerAndTheChartWithItsLegend) {
    Add("Ana", {100000, 0, 0, 0, 0});
    Add("Bia", {100000, 0, 0, 0, 0});
    Add("Davi", {120000, 0, 0, 0, 0});
    BryPlayer* caio = Add("Caio", {300000, 0, 0, 0, 0});
    // Caio keeps this colour, while the others get the colour of their seat below. Its brightest
    // channel is red, which the banner's arithmetic relies on.
    caio->ColorapplicationIdentifier = {0.8f, 0.4f, 0.2f, 1.0f};  // value 0.8
    for (std::size_t i = 0; i < game.GetPlayers().size(); ++i) {
        const auto& p = game.GetPlayers()[i];
        const platform::Color seat = style::kSeatColors[i];
        if (p.get() != caio)
            p->ColorapplicationIdentifier = {seat.r, seat.g, seat.b, 1.0f};
        p->FortuneAfterTurns = {150000.0f, p->Money};
    }
    panel->Show(&game);
    RunTo(8.55f);
    EXPECT_EQ(panel->WinnerPlayer, caio);
    // Between the two stages: the losers have stepped back, the winner still waits and the banner
    // is not up yet.
    RunTo(8.9f);
    EXPECT_EQ(Column(0)->animator->GetCurrentStateName(0), "Loose");
    EXPECT_EQ(Column(3)->animator->GetCurrentStateName(0), "Counting");
    EXPECT_FALSE(panel->WinnerImages->IsActiveSelf());
    RunTo(10.6f);
    EXPECT_EQ(Column(3)->animator->GetCurrentStateName(0), "Win");
    EXPECT_TRUE(panel->WinnerImages->IsActiveSelf());
    EXPECT_TRUE(panel->Chart->GetGameObject()->IsActiveSelf());
    // Every column in its place in turn order, none faded.
    for (int i = 0; i < 4; ++i) {
        // Takes the groups above the column into account, so a faded parent would be caught as
        // well.
        EXPECT_FLOAT_EQ(platform::CanvasGroup::EffectiveAlpha(Column(i)->GetGameObject()), 1.0f) << i;
        if (i > 0) {
            EXPECT_GT(panel_kit::RectOf(Column(i))->AnchoredPosition().x,
                      panel_kit::RectOf(Column(i - 1))->AnchoredPosition().x);
        }
    }
    // The legend names each player by its line's colour.
    ASSERT_GE(panel->LegendNames.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        const BryPlayer& p = *game.GetPlayers()[static_cast<std::size_t>(i)];
        EXPECT_TRUE(panel->LegendNames[static_cast<std::size_t>(i)]->GetGameObject()->IsActiveInHierarchy());
        EXPECT_EQ(panel->LegendNames[static_cast<std::size_t>(i)]->GetText(), p.Name);
        EXPECT_EQ(panel->LegendSwatches[static_cast<std::size_t>(i)]->GetColor(), SeatColorOf(p));
    }
    // Nothing that came up covers a column.
    auto box = [](const platform::SceneObject* o) {
        const auto c = o->GetComponent<platform::RectTransform>()->ScreenCorners();
        glm::vec2 lo = c[0], hi = c[0];
        for (const glm::vec2& p : c) {
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
        return std::pair{lo, hi};
    };
    // The chart and the banner are measured by their parents, and the legend by its first and last
    // entries.
    const platform::SceneObject* covers[] = {panel->Chart->GetGameObject()->GetParent(),
                                             panel->Middle->GetGameObject()->GetParent(),
                                             panel->LegendNames[0]->GetGameObject()->GetParent(),
                                             panel->LegendNames[3]->GetGameObject()->GetParent()};
    for (int i = 0; i < 4; ++i) {
        const auto [lo, hi] = box(Column(i)->GetGameObject());
        for (const platform::SceneObject* over : covers) {
            const auto [olo, ohi] = box(over);
            // Two boxes are apart when one ends where the other begins, or earlier, on either
            // axis. Touching edges pass: a column from 0 to 100 beside a chart that starts at 100.
            const bool apart = hi.x <= olo.x || ohi.x <= lo.x || hi.y <= olo.y || ohi.y <= lo.y;
            EXPECT_TRUE(apart) << "column " << i << " under " << over->GetName();
        }
    }
    // The banner: the winner's colour (the shade of it the winner's name reads on), one and two
    // steps of value darker.
    const platform::Color middle = style::ReadableFill(platform::Color(0.8f, 0.4f, 0.2f, 1.0f));
    EXPECT_EQ(panel->Middle->GetColor(), middle);
    EXPECT_GE(style::Contrast(panel->PlayerName->GetColor(), middle), style::kMinTextContrast);
    const platform::Color top = panel->Top->GetColor();
    // Scaling all channels by one factor lowers the value by 0.1 and keeps the hue. For a red of
    // 0.8 the factor is 0.875, which turns 0.8, 0.4, 0.2 into 0.7, 0.35, 0.175.
    const float step = (middle.r - 0.1f) / middle.r;  // red is the brightest channel: the value
    EXPECT_NEAR(top.r, middle.r * step, 1e-5f);
    EXPECT_NEAR(top.g, middle.g * step, 1e-5f);
    EXPECT_NEAR(top.b, middle.b * step, 1e-5f);
    EXPECT_NEAR(panel->BottomBottom->GetColor().r, middle.r - 0.2f, 1e-5f);
    EXPECT_EQ(panel->Bottom->GetColor(), top);
}

// A skip at any moment of the count shows at once what the count shows when it has played out.
TEST_F(EndGameTest, ASkippedCountEndsAsTheCountThatPlaysOut) {
    Add("Ana", {100000, 300000, 70000, 0, 130000});
    Add("Bia", {90000, 0, 0, 25000, 0});
    // Caio wins with 430000, against 340000 for Ana and 115000 for Bia.
    BryPlayer* caio = Add("Caio", {300000, 150000, 0, 0, 20000});
    for (const auto& p : game.GetPlayers())
        p->FortuneAfterTurns = {150000.0f, p->Money};
    // What every column and the banner show at the end.
    const auto shown = [this] {
        std::vector<std::string> texts;
        for (int i = 0; i < 3; ++i)
            for (platform::Text* text : {Column(i)->HouseCost, Column(i)->SuccessCost, Column(i)->SharesCost,
                                         Column(i)->DebtCost, Column(i)->TotalMoney})
                texts.push_back(text->GetText());
        texts.push_back(panel->PlayerName->GetText());
        texts.push_back(panel->WinnerMoney->GetText());
        texts.push_back(std::to_string(panel_kit::RectOf(Column(2))->AnchoredPosition().x));
        // Where the row of columns stands: beside the banner and the chart, not under them.
        const glm::vec2 row = panel->Container->GetComponent<platform::RectTransform>()->AnchoredPosition();
        texts.push_back(std::to_string(row.x) + "," + std::to_string(row.y) + " x" +
                        std::to_string(panel->Container->GetTransform().LocalScale().x));
        return texts;
    };
    EXPECT_FALSE(panel->SkipCount()) << "nothing is counted before a show";
    panel->Show(&game);
    // Past the end of the count, so what is read next is the reference for every skip.
    RunTo(12.0f);
    EXPECT_FALSE(panel->Counting());
    const std::vector<std::string> playedOut = shown();
    // From the opening moments to after the winner is named, at about 8.55, when the banner is
    // still to come and a skip is still accepted.
    for (const float at : {0.1f, 2.5f, 4.0f, 8.6f, 9.5f}) {
        SCOPED_TRACE(at);
        game.SetCurrentPlayer(game.GetPlayers()[0].get());
        // Each round needs a new save, since the count before it deleted the last one.
        ASSERT_TRUE(PersistenceSystem::Save(game, *content, nullptr));
        panel->Show(&game);
        elapsed = 0.0f;
        RunTo(at);
        EXPECT_TRUE(panel->SkipCount());
        EXPECT_FALSE(panel->SkipCount()) << "once";
        EXPECT_EQ(shown(), playedOut);
        EXPECT_EQ(panel->WinnerPlayer, caio);
        EXPECT_FALSE(PersistenceSystem::IsGameInProgress());
        // Nothing left to come changes it.
        RunTo(at + 12.0f);
        EXPECT_EQ(shown(), playedOut);
    }
}

TEST_F(EndGameTest, TheSavedGameIsGoneOnceTheDebtIsCountedBeforeTheWinnerIsNamed) {
    Add("Ana", {100000, 0, 0, 0, 130000});
    Add("Bia", {90000, 0, 0, 0, 0});
    game.SetCurrentPlayer(game.GetPlayers()[0].get());
    ASSERT_TRUE(PersistenceSystem::Save(game, *content, nullptr));
    // Kept in the same preferences as the save, to prove that only the game's own keys are
    // deleted.
    platform::PlayerPrefs::SetString("Language", "Portuguese");
    panel->Show(&game);
    // These two moments enclose the debt step, 0.1 seconds apart. The winner is named later, so a
    // player who leaves in between has no finished game to resume.
    RunTo(6.75f);
    EXPECT_TRUE(PersistenceSystem::IsGameInProgress());
    RunTo(6.85f);
    EXPECT_FALSE(PersistenceSystem::IsGameInProgress());
    EXPECT_FALSE(platform::PlayerPrefs::HasKey(PersistenceSystem::PlayerKey(0)));
    EXPECT_EQ(panel->WinnerPlayer, nullptr);
    EXPECT_EQ(platform::PlayerPrefs::GetString("Language"), "Portuguese");
}

TEST_F(EndGameTest, BackToTheMenuDeletesTheSaveAndLoadsTheMenuOrEndsTheProgramWithoutOne) {
    Add("Ana", {100000, 0, 0, 0, 0});
    Add("Bia", {90000, 0, 0, 0, 0});
    ASSERT_TRUE(PersistenceSystem::Save(game, *content, nullptr));
    // No menu scene is registered yet, so the panel asks the engine to quit.
    panel->GotoMainMenu();
    EXPECT_FALSE(PersistenceSystem::IsGameInProgress());
    EXPECT_TRUE(engine.QuitRequested());

    // A new engine, because the quit request made on the first one would hide the result of the
    // second case.
    platform::Engine second;
    bool menuBuilt = false;
    // Registered before the panel goes to the menu, which looks for the scene under this name.
    platform::SceneManager::Register("1_MainMenu", 0, [&] { menuBuilt = true; });
    ASSERT_TRUE(PersistenceSystem::Save(game, *content, nullptr));
    platform::Canvas* canvas = platform::ui::CreateCanvas("Canvas");
    PanelEndGame* again = BuildPanelEndGame(canvas->GetGameObject(), content.get());
    again->GotoMainMenu();
    // The scene is built when the frame runs, so the flag is read after it.
    second.Frame();
    EXPECT_TRUE(menuBuilt);
    EXPECT_FALSE(second.QuitRequested());
    EXPECT_FALSE(PersistenceSystem::IsGameInProgress());
}

TEST(FortuneChartTest, EachPlayersLineEndsAtItsLastFortuneInItsSeatColour) {
    BryGame game;
    // Histories of different lengths: the longest sets the 4 turns of the chart, and the third has
    // a single point, so its line starts and ends at the left edge.
    const std::vector<std::vector<float>> histories = {
        {150000, 200000, 260000}, {150000, 20000, -90000, 40000}, {150000}};
    for (std::size_t i = 0; i < histories.size(); ++i) {
        auto p = std::make_shared<BryPlayer>();
        p->ID = static_cast<int>(i);
        const platform::Color seat = style::kSeatColors[i];
        p->ColorapplicationIdentifier = {seat.r * 0.98f, seat.g, seat.b, 1.0f};  // near its seat colour
        p->FortuneAfterTurns = histories[i];
        game.AddPlayer(p);
    }
    const FortuneChart chart = DrawFortuneChart(game, 400, 300);
    ASSERT_TRUE(chart.texture);
    EXPECT_EQ(chart.turns, 4);
    // The scale must take in the lowest and highest fortunes of all players, and the first and
    // last grid values are its two ends.
    EXPECT_LE(chart.low, -90000.0f);
    EXPECT_GE(chart.high, 260000.0f);
    ASSERT_GE(chart.gridValues.size(), 2u);
    EXPECT_EQ(chart.gridValues.front(), chart.low);
    EXPECT_EQ(chart.gridValues.back(), chart.high);
    const float inset = 8.0f;
    for (std::size_t i = 0; i < histories.size(); ++i) {
        const float turns = static_cast<float>(histories[i].size());
        // The inset leaves 384 pixels of width for the three steps between four turns. A history
        // of 1 ends at x = 8, one of 3 at 264 and one of 4 at 392.
        const float x = inset + (turns - 1.0f) / 3.0f * (400.0f - 2 * inset);
        // Rows count downwards: the top of the scale is at y = 8 and the bottom at 292.
        const float y = 300.0f - inset -
                        (histories[i].back() - chart.low) / (chart.high - chart.low) * (300.0f - 2 * inset);
        const platform::Color at = chart.texture->GetPixel(static_cast<int>(x), static_cast<int>(y));
        const platform::Color seat = style::kSeatColors[i];
        EXPECT_NEAR(at.r, seat.r, 0.02f) << i;
        EXPECT_NEAR(at.g, seat.g, 0.02f) << i;
        EXPECT_NEAR(at.b, seat.b, 0.02f) << i;
    }

    BryGame fresh;
    // A player with no recorded turns gives nothing to draw, and the result then has no texture.
    fresh.AddPlayer(std::make_shared<BryPlayer>());
    EXPECT_FALSE(DrawFortuneChart(fresh, 400, 300).texture);
}

}  // namespace
}  // namespace panels_testing
