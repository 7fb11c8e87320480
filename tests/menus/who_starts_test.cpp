// The who-starts draw: the first player read from the wheel's angle, the turn order given to the
// match director, the spin's length in game time, and the screen opened on its own.

#include <memory>
#include <vector>

#include "menus/menu_kit.h"
#include "menus_fixture.h"
#include "model/bry_game.h"
#include "platform/engine/log.h"

namespace {

// Follows the draw from the wheel's angle to the turn order in a game. FirstPlayerFromAngle names
// a player, HandOver passes the table and the first player's ID to a director, and the screen
// tests spin the wheel itself. RecordingDirector keeps a real BryGame and a list of calls, so both
// the resulting order and the way to it can be checked. The screen tests share
// menus::PendingTable, which has to be filled before the scene is opened. The screen then waits,
// spins, and lines up its bands before Play appears.
TEST(WhoStartsDraw, TheWheelsAngleNamesTheFirstPlayer) {
    // Each player has an equal sector, and a boundary belongs to the sector that begins there.
    // With four players 0 to 90 degrees is player 1, 90 to 180 player 2, 180 to 270 player 3 and
    // the rest player 0. With three, the sectors of 120 degrees are shifted by 60, so player 0
    // lies across zero, from 300 to 60. Other angles wrap round: -10 counts as 350 and 540 as 180.
    const struct {
        int players;
        float angle;
        int first;
    } cases[] = {
        {2, 0.0f, 1},   {2, 179.9f, 1}, {2, 180.0f, 0}, {2, 359.9f, 0}, {3, 300.0f, 0},
        {3, 59.9f, 0},  {3, 60.0f, 1},  {3, 179.9f, 1}, {3, 180.0f, 2}, {3, 299.9f, 2},
        {4, 0.0f, 1},   {4, 89.9f, 1},  {4, 90.0f, 2},  {4, 180.0f, 3}, {4, 270.0f, 0},
        {4, 359.9f, 0}, {4, 360.0f, 1}, {4, -10.0f, 0}, {2, 540.0f, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(who_starts::FirstPlayerFromAngle(c.players, c.angle), c.first)
            << c.players << " players at " << c.angle << " degrees";
}

// A director that keeps the players in a real game, as the match director does.
struct RecordingDirector {
    // Empty until CreateGame is called. The other methods use it without a check, so that call has
    // to come first.
    std::unique_ptr<BryGame> game;
    std::vector<std::string> calls;
    void CreateGame() {
        game = std::make_unique<BryGame>();
        calls.push_back("CreateGame");
    }
    // There is no base class to hold these signatures in place; they have to fit the calls that
    // HandOver makes. The colour and level are not kept on the player, only in the recorded text.
    void AddPlayer(const std::string& name, int id, const std::string& face, int idColor, bool isHuman,
                   AiDecisions::AiLevel level) {
        auto player = std::make_shared<BryPlayer>();
        player->Name = name;
        player->ID = id;
        player->sprite = face;
        player->IsHuman = isHuman;
        game->AddPlayer(player);
        // A human's level is left out of the text. "AddPlayer P2 1 2 strong" means ID 1, colour 2,
        // played by the computer at the strong level.
        calls.push_back("AddPlayer " + name + " " + std::to_string(id) + " " + std::to_string(idColor) +
                        (isHuman ? " human" : std::string(" ") + AiDecisions::AiLevelName(level)));
    }
    // An ID that no player has moves nobody, but the call is still recorded.
    void SetPlayerOrder(int id, int pos) {
        for (const auto& player : game->GetPlayers()) {
            if (player->ID == id) {
                game->SetPlayerOrder(player.get(), pos);
                // Moving a player reorders the game's players, so the walk over them must not go
                // on.
                break;
            }
        }
        calls.push_back("SetPlayerOrder " + std::to_string(id) + " " + std::to_string(pos));
    }
    // The game's list is in turn order, so the IDs read from front to back are the order of play.
    std::vector<int> Order() const {
        std::vector<int> ids;
        for (const auto& player : game->GetPlayers())
            ids.push_back(player->ID);
        return ids;
    }
};

// Seat i is named "P" and its number and has colour i, so a recorded call shows which slot it came
// from. The first player's ID is not checked against the number of seats.
TableSetup Table(int players, int first) {
    TableSetup table;
    for (int i = 0; i < players; ++i) {
        SeatSetup seat;
        seat.Name = "P" + std::to_string(i);
        seat.ColorIndex = i;
        table.Seats.push_back(seat);
    }
    table.FirstPlayerId = first;
    return table;
}

TEST(WhoStartsHandOver, TheDrawnPlayerPlaysFirstAndTheOthersFollowInSetUpOrder) {
    const struct {
        int players;
        int first;
        std::vector<int> order;  // IDs in turn order
    } cases[] = {
        {4, 2, {2, 3, 0, 1}}, {4, 3, {3, 0, 1, 2}}, {4, 1, {1, 2, 3, 0}}, {4, 0, {0, 1, 2, 3}},
        {3, 0, {0, 1, 2}},    {3, 1, {1, 2, 0}},    {3, 2, {2, 0, 1}},    {2, 1, {1, 0}},
    };
    // The expected order is the set-up order turned round until the first player leads: four
    // players with 2 first give 2, 3, 0, 1.
    for (const auto& c : cases) {
        RecordingDirector director;
        HandOver(director, Table(c.players, c.first));
        EXPECT_EQ(director.Order(), c.order) << c.players << " players, " << c.first << " first";
    }
}

TEST(WhoStartsHandOver, OneCallPerSeatThenEveryIdInIncreasingOrderAtItsPosition) {
    TableSetup table = Table(4, 3);
    table.Seats.erase(table.Seats.begin());  // slots 1, 2, 3: IDs 0, 1, 2
    // After the erase, index 1 is the seat named P2. IDs count places in the table, not slots, so
    // P2 has ID 1 but keeps colour 2.
    table.Seats[1].IsHuman = false;
    table.Seats[1].Level = AiDecisions::AiLevel::Strong;
    // Set again because ID 3 went with the shorter table. ID 2 is now P3.
    table.FirstPlayerId = 2;
    RecordingDirector director;
    HandOver(director, table);
    // A position is the distance from the first player, wrapping round. With ID 2 first among
    // three, ID 0 gets (0 - 2 + 3) % 3 = 1, ID 1 gets 2 and ID 2 gets 0.
    EXPECT_EQ(director.calls,
              (std::vector<std::string>{"CreateGame", "AddPlayer P1 0 1 human", "AddPlayer P2 1 2 strong",
                                        "AddPlayer P3 2 3 human", "SetPlayerOrder 0 1", "SetPlayerOrder 1 2",
                                        "SetPlayerOrder 2 0"}));
}

class WhoStartsScreen : public menus_testing::MenusFixture {};

TEST_F(WhoStartsScreen, TheSpinLastsFiveSecondsOfGameTimeWhateverTheFrameRate) {
    for (const float frame : {1.0f / 30.0f, 1.0f / 144.0f}) {
        SCOPED_TRACE(frame);
        menus::PendingTable() = Table(3, 0);
        Open(SceneNames::WhoStarts);
        CanvasWhoStarts* draw = CanvasWhoStarts::Instance;
        ASSERT_NE(draw, nullptr);
        // The wheel waits for its spin, the screen saying how.
        engine.StepSeconds(1.0f, frame);
        EXPECT_FALSE(draw->isSpinning);
        EXPECT_TRUE(draw->spinHint->IsActiveSelf());
        EXPECT_TRUE(draw->buttonSpin->GetGameObject()->IsActiveSelf());
        Tap(draw->buttonSpin);
        EXPECT_FALSE(draw->spinHint->IsActiveSelf());
        EXPECT_FALSE(draw->buttonSpin->GetGameObject()->IsActiveSelf());
        // Stops just short of five seconds, so that the next 0.2 s carries the wheel past its end.
        engine.StepSeconds(4.9f, frame);
        EXPECT_TRUE(draw->isSpinning);
        const float angle = draw->WheelAngle();
        engine.StepSeconds(0.2f, frame);
        EXPECT_FALSE(draw->isSpinning);
        // The spin can end only on a frame, so it may run over by up to one: at 30 frames a
        // second, about 5.033. The extra thousandth allows for rounding in the sum of the frame
        // times.
        EXPECT_NEAR(draw->timeSpinning, 5.0f, frame + 1e-3f);
        EXPECT_NE(draw->WheelAngle(), angle) << "still turning, slowly, near the end";
        const float stopped = draw->WheelAngle();
        engine.StepSeconds(1.0f, frame);
        // Compared exactly on purpose: once stopped, the wheel must not move even slightly while
        // the bands line up.
        EXPECT_EQ(draw->WheelAngle(), stopped);
        EXPECT_TRUE(draw->BandsInPlace());
        EXPECT_TRUE(draw->buttonPlay->IsActiveSelf());
    }
}

TEST_F(WhoStartsScreen, OpenedAloneItDrawsForADemonstrationTable) {
    // A table without seats makes the screen supply its own three.
    menus::PendingTable() = TableSetup{};
    platform::LogCapture log;
    Open(SceneNames::WhoStarts);
    CanvasWhoStarts* draw = CanvasWhoStarts::Instance;
    ASSERT_NE(draw, nullptr);
    EXPECT_EQ(log.Count(platform::LogLevel::Error), 0);
    ASSERT_EQ(draw->table.Seats.size(), 3u);
    for (int k = 0; k < 3; ++k) {
        const SeatSetup& seat = draw->table.Seats[static_cast<std::size_t>(k)];
        EXPECT_EQ(seat.Name, "Jogador " + std::to_string(k + 1));
        EXPECT_EQ(seat.ColorIndex, k);
        // Only the first seat is human; the other two are played by the computer.
        EXPECT_EQ(seat.IsHuman, k == 0);
        EXPECT_FALSE(seat.Face.empty()) << "the catalogue's faces";
    }
    EXPECT_EQ(draw->table.Seats[2].Level, AiDecisions::AiLevel::Strong);
    EXPECT_TRUE(draw->rouletteSpinningsList[1]->IsActiveSelf()) << "the wheel of three";
    draw->SpinOnClick();
    EXPECT_TRUE(draw->isSpinning);
    // Six seconds cover the five of the spin and the bands' move into line after it.
    engine.StepSeconds(6.0f, 1.0f / 30.0f);
    EXPECT_TRUE(draw->BandsInPlace());
    EXPECT_TRUE(draw->buttonPlay->IsActiveSelf());
    menus::PendingTable() = TableSetup{};
}

TEST_F(WhoStartsScreen, ADragRoundTheWheelSpinsItAndAPressAsideDoesNot) {
    menus::PendingTable() = Table(2, 0);
    Open(SceneNames::WhoStarts);
    CanvasWhoStarts* draw = CanvasWhoStarts::Instance;
    ASSERT_NE(draw, nullptr);
    const glm::vec2 wheel = platform::ui::MiddleOf(draw->roulette);
    // The press, the move and the release each get a frame of their own, so the screen sees a drag
    // and not one sudden jump. The first move puts the pointer in place before the press.
    const auto drag = [this](glm::vec2 from, glm::vec2 to) {
        platform::Input::PointerMove(from);
        platform::Input::PointerDown(from);
        engine.Frame();
        platform::Input::PointerMove(to);
        engine.Frame();
        platform::Input::PointerUp(to);
        engine.Frame();
    };
    // Beside the wheel, a drag moves nothing.
    drag({wheel.x + 700.0f, wheel.y}, {wheel.x + 700.0f, wheel.y + 120.0f});
    EXPECT_FALSE(draw->Spun());
    // The same movement as before, 120 along y, but begun 150 from the middle instead of 700. Only
    // the distance from the wheel differs, and it turns the pointer by about 39 degrees round the
    // middle.
    drag({wheel.x + 150.0f, wheel.y}, {wheel.x + 150.0f, wheel.y + 120.0f});
    EXPECT_TRUE(draw->Spun());
    EXPECT_TRUE(draw->isSpinning);
    menus::PendingTable() = TableSetup{};
}

// The bands never lie under another part of the screen, in a window wider than tall or held
// upright: not where they wait in a block before the spin (under the hint, the wheel or the
// buttons), nor where they line up after it (under the banner naming the first player).
TEST_F(WhoStartsScreen, TheBandsLieUnderNothingBeforeAndAfterTheSpin) {
    struct Rect {
        glm::vec2 min, max;
    };
    // Starts from the first corner and widens to take in the others. The result is upright, so for
    // a turned part it is larger than the part itself.
    const auto rectOf = [](const platform::SceneObject* object) {
        const auto corners = object->GetComponent<platform::RectTransform>()->ScreenCorners();
        Rect r{corners[0], corners[0]};
        for (const glm::vec2& c : corners) {
            r.min = glm::min(r.min, c);
            r.max = glm::max(r.max, c);
        }
        return r;
    };
    // The comparisons are strict, so parts that only touch do not overlap: one ending at x = 100
    // and another beginning there are clear of each other.
    const auto overlap = [](const Rect& a, const Rect& b) {
        return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
    };
    for (const glm::ivec2 size :
         {glm::ivec2{1920, 1080}, glm::ivec2{1280, 720}, glm::ivec2{800, 600}, glm::ivec2{720, 1280}}) {
        for (const int players : {3, 4}) {
            SCOPED_TRACE(std::to_string(size.x) + "x" + std::to_string(size.y) + ", " +
                         std::to_string(players) + " players");
            // Set before the scene opens, so that the screen is laid out for this size from the
            // start.
            platform::Input::SetScreenSize(size);
            menus::PendingTable() = Table(players, 0);
            Open(SceneNames::WhoStarts);
            CanvasWhoStarts* draw = CanvasWhoStarts::Instance;
            ASSERT_NE(draw, nullptr);
            // Gives the layout a frame before the corners are read.
            engine.Frame();
            const auto bandsClearOf =
                [&](const std::vector<std::pair<const char*, platform::SceneObject*>>& parts) {
                    for (int k = 0; k < players; ++k) {
                        const Rect band = rectOf(draw->bandRouletteList[static_cast<std::size_t>(k)]);
                        for (const auto& [name, part] : parts) {
                            // Hidden parts are skipped, so a list may name a part that is not on
                            // show at that moment.
                            if (part->IsActiveInHierarchy()) {
                                EXPECT_FALSE(overlap(band, rectOf(part)))
                                    << "band " << k + 1 << " under " << name;
                            }
                        }
                    }
                };
            bandsClearOf({{"the hint", draw->spinHint},
                          {"the wheel", draw->roulette},
                          {"Voltar", draw->buttonBack},
                          {"Jogar", draw->buttonPlay}});
            draw->SpinOnClick();
            engine.StepSeconds(8.0f, 1.0f / 30.0f);
            // Fatal, because bands measured while still moving would say nothing about where they
            // come to rest.
            ASSERT_TRUE(draw->BandsInPlace());
            bandsClearOf({{"the banner", draw->buttonBegin},
                          {"the wheel", draw->roulette},
                          {"Voltar", draw->buttonBack},
                          {"Jogar", draw->buttonPlay}});
        }
    }
    // The screen size outlives the test, so the usual one is put back for those that follow.
    platform::Input::SetScreenSize({1920, 1080});
    menus::PendingTable() = TableSetup{};
}

TEST_F(WhoStartsScreen, ATableOfOneSeatIsStillRefused) {
    // One seat is not an empty table, so the demonstration table does not step in.
    menus::PendingTable() = Table(1, 0);
    platform::LogCapture log;
    Open(SceneNames::WhoStarts);
    EXPECT_TRUE(log.ContainsError("WhoStarts: a table of 1 players cannot be drawn for"));
    // The refused table is kept as it was given and no spin begins.
    EXPECT_EQ(CanvasWhoStarts::Instance->table.Seats.size(), 1u);
    EXPECT_FALSE(CanvasWhoStarts::Instance->isSpinning);
    menus::PendingTable() = TableSetup{};
}

}  // namespace
