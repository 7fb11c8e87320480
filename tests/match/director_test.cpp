// The match director on the shipped board and catalogue, with the in-game canvas and no 3D world:
// the set-up calls, the box outcomes a person's or a computer's answer leads to, the jump card's
// second spin, the end of the game and the save after each turn.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <typeinfo>

#include "board_world/movement.h"
#include "front_end/localization/language.h"
#include "match/ai_player_scene.h"
#include "match/canvas_ingame_manager.h"
#include "match/game_scene.h"
#include "match/main_director.h"
#include "model/persistence/persistence_system.h"
#include "model/turn_actions.h"
#include "model/turn_flow.h"
#include "model/whole_game.h"
#include "panels/feedback_and_warnings.h"
#include "panels/panel_choose_something.h"
#include "panels/panel_end_game.h"
#include "panels/panel_player_data.h"
#include "panels/panel_select_direction.h"
#include "platform/audio/audio_device.h"
#include "platform/culture/culture.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/player_prefs.h"
#include "platform/engine/resources.h"
#include "platform/engine/scene.h"
#include "platform/render/material.h"
#include "platform/render/renderer.h"

namespace {

using BoxTypes = BryBoardBox::BoxTypes;

// The strip of buttons, noting each player it was shown to.
struct Strip : IngamePanelBase {
    std::vector<std::string> shownTo;
    void Show(BryPlayer* player, AnswerCallback onClose) override {
        shownTo.push_back(player ? player->Name : std::string("nobody"));
        IngamePanelBase::Show(player, std::move(onClose));
    }
};

class DirectorTest : public ::testing::Test {
  protected:
    void SetUp() override {
        previous_ = platform::Resources::AssetsRoot();
        const char* dir = std::getenv("CAMINHOS_ASSETS");
        platform::Resources::SetAssetsRoot(dir ? dir : "assets");
        platform::InstallNullAudio(engine_);
        main_ = Main::Get();
        ASSERT_TRUE(main_ && main_->content);
        board_ = BryBoard::LoadFromFile(platform::Resources::PathOf("board/board.json"));
        ASSERT_TRUE(board_);
        router_ = BuildCanvasIngame(main_->content.get(), nullptr);
        // A plain panel stands for the person's button strip: a person's turn waits on it. It notes
        // whom it was shown to.
        stripNotes_ = platform::SceneObject::Create("Strip", router_->GetGameObject())->AddComponent<Strip>();
        strip_ = stripNotes_;
        router_->PanelMain = strip_;
        router_->CollectPanels();
        warnings_ = BuildWarningsManager(router_->GetGameObject(), main_->content.get(),
                                         [this] { return main_->CurrentPlayer(); });
        main_->UpdateReferences();
        engine_.Frame();
    }
    void TearDown() override {
        platform::PlayerPrefs::Close();
        platform::Resources::SetAssetsRoot(previous_);
    }

    // A new game of people (true) and computer players, on the board, the first seat to play.
    void NewGame(std::vector<bool> humans) {
        // Replaces the game of an earlier NewGame, so tests can call this in a loop and begin each
        // pass with new players.
        main_->CreateGame();
        for (std::size_t i = 0; i < humans.size(); ++i)
            main_->AddPlayer("P" + std::to_string(i), static_cast<int>(i), "", static_cast<int>(i),
                             humans[i]);
        // The board goes in before the players are sent to its first box, and the turn is handed
        // out last. The same board_ serves every game of a test.
        Game().SetBoard(board_);
        Game().SetAllPlayersToFirstBox();
        Game().InitGame();
        Game().SetTurnToNextPlayer();
    }
    // Looked up at each call because CreateGame and ResumeGame replace the game. A BryPlayer&
    // taken before either of them must not be used afterwards.
    BryGame& Game() { return *main_->GetGame(); }
    // The index is a place in the playing order, not a player's ID; the two differ once
    // SetPlayerOrder has been used.
    BryPlayer& Player(int i) { return *Game().Players[static_cast<std::size_t>(i)]; }
    std::shared_ptr<BryBoardBox> Box(int id) { return board_->GetBox(id); }
    // Writes the fields directly, so nothing that normally follows an arrival happens: no panel,
    // no payment. stepsLeft decides whether a way chosen at a fork is taken at once or kept for
    // the next move.
    void Place(BryPlayer& p, int boxID, int stepsLeft = 0) {
        p.CurrentBox = Box(boxID);
        p.RemainingBoxesToMove = stepsLeft;
    }
    // Counts the current turn's actions whose dynamic type is exactly Action; a class derived from
    // it would not count. Null entries are skipped, and a player without a turn gives 0.
    template <class Action>
    int Count(const BryPlayer& p) const {
        if (!p.CurrentTurn)
            return 0;
        return static_cast<int>(
            std::count_if(p.CurrentTurn->TurnActions.begin(), p.CurrentTurn->TurnActions.end(),
                          [](const auto& a) { return a && typeid(*a) == typeid(Action); }));
    }
    // The panels shown now, in the router's order.
    std::vector<IngamePanelBase*> Shown() const {
        // Tests compare the whole list, so a check against one panel also says that no other panel
        // is visible, and a check against two fixes their order.
        std::vector<IngamePanelBase*> shown;
        for (IngamePanelBase* panel : router_->Panels)
            if (panel && panel->IsShown())
                shown.push_back(panel);
        return shown;
    }

    platform::Engine engine_;
    Main* main_ = nullptr;
    std::shared_ptr<BryBoard> board_;
    CanvasIngameManager* router_ = nullptr;
    IngamePanelBase* strip_ = nullptr;
    Strip* stripNotes_ = nullptr;
    WarningsManager* warnings_ = nullptr;
    std::string previous_;
};

TEST_F(DirectorTest, TheWhoStartsOrderPutsTheDrawnPlayerFirstAndTheOthersAfterItInIdentifierOrder) {
    NewGame({true, true, true, true});
    // The place of a player is its distance from the drawn one, counted round the table. For ID 0
    // it is (0 - 2) % 4 = -2, then + 4 = 2; the + 4 is needed because % keeps the sign in C++. IDs
    // 0, 1, 2, 3 get places 2, 3, 0, 1, which reads 2, 3, 0, 1 as an order of IDs.
    const int first = 2;
    for (int id = 0; id < 4; ++id)
        main_->SetPlayerOrder(id, ((id - first) % 4 + 4) % 4);
    std::vector<int> order;
    for (const auto& p : Game().Players)
        order.push_back(p->ID);
    EXPECT_EQ(order, (std::vector<int>{2, 3, 0, 1}));
}

TEST_F(DirectorTest, ANewGameAfterAResumedOneIsNewAndEachRefillsTheCardPool) {
    NewGame({true, false});
    auto resumed = std::make_unique<BryGame>();
    resumed->AddPlayer(std::make_shared<BryPlayer>());
    main_->ResumeGame(std::move(resumed), {"Path2"});
    EXPECT_TRUE(main_->isContinuationFromPreviousGame);
    EXPECT_EQ(main_->pathsPlayers, std::vector<std::string>{"Path2"});

    // A roulette card drawn in the earlier match is dealt again in the new one.
    Game().CardsPool.erase(Game().CardsPool.begin());
    const std::size_t drawn = Game().CardsPool.size();
    main_->CreateGame();
    EXPECT_FALSE(main_->isContinuationFromPreviousGame);
    EXPECT_TRUE(main_->pathsPlayers.empty());
    EXPECT_TRUE(Game().Players.empty());
    EXPECT_EQ(Game().CardsPool.size(), drawn + 1);
    EXPECT_EQ(static_cast<int>(Game().CardsPool.size()), Game().lengthStartPoolCards);
}

TEST_F(DirectorTest, ARebuyPaysTheResalePriceAndTheChosenHouseCostsItsPurchasePrice) {
    NewGame({true, false});
    BryPlayer& p = Player(0);
    auto owned = std::make_shared<HouseData>();
    owned->ID = "Owned";
    // The two prices differ so that the sum shows which one is paid: 50000 + 200000 = 250000,
    // while CostMin would give 200000.
    owned->CostMin = 150000.0f;
    owned->CostMax = 200000.0f;
    p.House = owned;
    p.Money = 50000.0f;
    Place(p, board_->GetFirstBox()->ID);
    main_->HouseRebuy(Main::OK);
    EXPECT_FLOAT_EQ(p.Money, 250000.0f);
    EXPECT_FALSE(p.House);
    // The director now holds a Home box as the box being settled, and ChooseHouse below answers
    // that box.
    ASSERT_TRUE(main_->BoxInHand());
    EXPECT_EQ(main_->BoxInHand()->BoxType, BoxTypes::Home);
    // The person is offered houses, as on the first house box.
    EXPECT_EQ(Shown(), std::vector<IngamePanelBase*>{router_->PanelChooseSomething});
    const int chosen = 2;
    main_->ChooseHouse(chosen);
    // Compares pointers: the player gets the catalogue's own house, not a copy. The price is its
    // CostMin, taken from the 250000 that the resale left.
    EXPECT_EQ(p.House, main_->content->Houses[chosen]);
    EXPECT_FLOAT_EQ(p.Money, 250000.0f - main_->content->Houses[chosen]->CostMin);
}

TEST_F(DirectorTest, NoHouseChosenBuysNothingAndTheTurnGoesOn) {
    for (bool human : {true, false}) {
        // A new match for each kind of player, so the second pass does not start from the ended
        // turn of the first.
        NewGame({human, false});
        BryPlayer& p = Player(0);
        Place(p, board_->GetFirstBox()->ID);
        const float money = p.Money;
        // CANCEL takes the place of an index into the catalogue's houses and must not be used as
        // one.
        main_->ChooseHouse(Main::CANCEL);
        EXPECT_FALSE(p.House);
        EXPECT_FLOAT_EQ(p.Money, money);
        // No time is stepped here: the step changes within the call, for a person and for a
        // computer alike.
        EXPECT_EQ(main_->currentStep, "EndTurn") << (human ? "person" : "computer");
    }
}

TEST_F(DirectorTest, TheCareerForkCostsTheUniversityOrGivesTheEmployeesJob) {
    struct Case {
        int answer;
        float cost;
        bool employee;
        bool sideRoad;
    };
    const int fork = 4;  // EmployeeOrAcademic: way 0 to box 5, way 1 to box 13
    ASSERT_EQ(Box(fork)->BoxType, BoxTypes::EmployeeOrAcademic);
    // Answer 0 pays 100000 for the university, brings no job and stays on the main road; answer 1
    // costs nothing, makes the player an Employee and leads onto the branch.
    for (const Case& c : {Case{0, 100000.0f, false, false}, Case{1, 0.0f, true, true}}) {
        NewGame({true, false});
        BryPlayer& p = Player(0);
        // One step is left, so the answer moves the piece at once. With none left it would stay on
        // the fork, as the next test shows.
        Place(p, fork, 1);
        const float money = p.Money;
        main_->HandlePathSelection(c.answer);
        EXPECT_FLOAT_EQ(money - p.Money, c.cost) << c.answer;
        // The null check comes first because the university's way can leave the player without a
        // profession; that counts as not being an employee.
        EXPECT_EQ(p.Profession && p.Profession->ID == "Employee", c.employee) << c.answer;
        ASSERT_TRUE(p.CurrentBox);
        EXPECT_EQ(p.CurrentBox->isPartOfABranch, c.sideRoad)
            << "answer " << c.answer << " box " << p.CurrentBox->ID;
        EXPECT_NE(p.CurrentBox->ID, fork);
    }
}

TEST_F(DirectorTest, APieceOnAForkWithNoStepLeftIsAskedItsWayAndTakesItWithItsNextMove) {
    NewGame({true, false});
    BryPlayer& p = Player(0);
    const int fork = 84;  // DirectionChoose: way 0 to box 85, way 1 to box 95
    Place(p, fork, 0);
    // Called by hand in place of the end of the box's own display, the moment at which the
    // director decides what comes next.
    main_->BoardBoxResultTransitionEnd();
    EXPECT_EQ(Shown(), std::vector<IngamePanelBase*>{router_->PanelSelectDirection});
    // The way answered with no step to take it: the turn ends there, without asking again.
    router_->OnAction(Main::OK);
    EXPECT_EQ(p.CurrentBox->ID, fork);
    // The turn has ended as a step but has not passed on, since no time is stepped. The roulette
    // below therefore still moves the same player.
    EXPECT_EQ(main_->currentStep, "EndTurn");
    // The piece's next move starts on the way chosen.
    main_->RouletteDiced(1);
    // OK stood for way 1: one step from box 84 leads to 95, where way 0 would have led to 85.
    ASSERT_TRUE(p.CurrentBox);
    EXPECT_EQ(p.CurrentBox->ID, 95);
}

// The way answered at a fork with no step left outlives the save: after a resume, the piece's next
// move, a spin or a jump card, starts on it.
TEST_F(DirectorTest, AWayChosenAtAForkWithNoStepLeftIsTakenAfterAResume) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "caminhos-director-kept-way";
    struct Case {
        const char* move;
        int box;  // way 1 of fork 84 leads to 95, 96, ...; way 0 to 85, 86, ...
    };
    for (const Case& c : {Case{"spin", 95}, Case{"jump card", 99}}) {
        SCOPED_TRACE(c.move);
        std::filesystem::remove_all(dir);
        ASSERT_TRUE(platform::PlayerPrefs::Open(dir.string()));
        NewGame({true, true});
        Player(1).EndedGame = true;  // the same player plays the next turn
        Place(Player(0), 84, 0);
        main_->BoardBoxResultTransitionEnd();
        router_->OnAction(Main::OK);
        engine_.StepSeconds(Main::kEndTurnDelay + 0.1f);
        ASSERT_EQ(main_->turnsEnded, 1);

        auto loaded = PersistenceSystem::Load(*main_->content);
        ASSERT_TRUE(loaded) << loaded.error;
        main_->ResumeGame(std::move(loaded.game), loaded.pathsPlayers);
        Game().SetBoard(board_);
        Game().ValidateAllPlayers();
        BryPlayer& p = Player(0);
        ASSERT_EQ(Game().CurrentPlayer, &p);
        ASSERT_EQ(p.CurrentBox->ID, 84);
        if (std::string(c.move) == "spin") {
            main_->RouletteDiced(1);
        } else {
            std::shared_ptr<BryCard> jump;
            for (const auto& card : main_->content->Cards)
                if (card->CardAction == BryCard::CardActions::JumpToNextWantedBoardBox)
                    jump = card->GetDuplicate(&p, true);
            ASSERT_TRUE(jump);
            p.AddCard(jump);
            main_->ShowYourTurnTransitionEnd();  // a card is played at the start of the turn
            main_->UseCard(jump->ID, -1);
        }
        ASSERT_TRUE(p.CurrentBox);
        EXPECT_EQ(p.CurrentBox->ID, c.box);
        EXPECT_EQ(p.Decision, -1) << "the way is taken once";
        platform::PlayerPrefs::Close();
    }
    std::filesystem::remove_all(dir);
}

// The chips of the roulette cards in play: shown on their numbers in their owners' colours while
// the game is played, and again when the saved game is resumed in a new game scene.
TEST_F(DirectorTest, TheChipsOfTheRouletteCardsInPlayComeBackWithTheirOwnersColoursAfterAResume) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "caminhos-director-chips";
    std::filesystem::remove_all(dir);
    ASSERT_TRUE(platform::PlayerPrefs::Open(dir.string()));
    for (int id = 0; id < 2; ++id) {
        const std::string name = "Materials/FichaPlayer" + std::to_string(id);
        if (!platform::Material::Exists(name))
            platform::Material::Register(name, platform::Material::Create(name));
    }
    const platform::MaterialPtr plain = platform::Material::Create("Plain");
    // The ten chips as a game scene has them when it is built: shown, in no player's colour.
    std::vector<platform::MeshRenderer*> discs;
    for (int n = 1; n <= Main::kChipCount; ++n) {
        platform::SceneObject* chip =
            platform::SceneObject::Create("Ficha" + std::string(n < 10 ? "0" : "") + std::to_string(n));
        chip->SetTag("Fichas");
        discs.push_back(platform::SceneObject::Create("Disc", chip)->AddComponent<platform::MeshRenderer>());
    }
    auto freshScene = [&] {
        for (platform::MeshRenderer* disc : discs) {
            disc->GetGameObject()->GetParent()->SetActive(true);
            disc->SetSharedMaterial(plain);
        }
        platform::SceneManager::SceneLoaded().Raise(platform::Scene{"5_Game new", 5});
    };
    // The chips shown, by number, with the material of each.
    auto shownChips = [&] {
        std::map<int, std::string> shown;
        for (std::size_t i = 0; i < discs.size(); ++i) {
            if (discs[i]->GetGameObject()->GetParent()->IsActiveSelf())
                shown[static_cast<int>(i) + 1] = discs[i]->SharedMaterial()->name;
        }
        return shown;
    };
    freshScene();
    EXPECT_TRUE(shownChips().empty());

    NewGame({true, true});
    // Each player plays a roulette card: P0 on 4, P1 on 7.
    for (const auto& [seat, number] : {std::pair{0, 4}, std::pair{1, 7}}) {
        BryPlayer& p = Player(seat);
        Game().CurrentPlayer = &p;
        Game().PlayerPlayingIndex = seat;
        std::shared_ptr<BryCard> card;
        for (const auto& source : main_->content->Cards)
            if (source->CardAction == BryCard::CardActions::PayOnRouletteValue &&
                source->ActivateOnRouletteResult == number)
                card = source->GetDuplicate(&p, true);
        ASSERT_TRUE(card) << number;
        p.AddCard(card);
        main_->ShowYourTurnTransitionEnd();  // a card is played at the start of the turn
        main_->UseCard(card->ID, -1);
    }
    const std::map<int, std::string> played = {{4, "Materials/FichaPlayer0"}, {7, "Materials/FichaPlayer1"}};
    ASSERT_EQ(shownChips(), played);
    ASSERT_TRUE(main_->SaveGame());

    auto loaded = PersistenceSystem::Load(*main_->content);
    ASSERT_TRUE(loaded) << loaded.error;
    main_->ResumeGame(std::move(loaded.game), loaded.pathsPlayers);
    freshScene();
    EXPECT_EQ(shownChips(), played);
    platform::PlayerPrefs::Close();
    std::filesystem::remove_all(dir);
}

TEST_F(DirectorTest, AVengeanceIsNeverAgainstThePlayerItself) {
    NewGame({false, false, false});
    // The middle one of three seats, so there is another player on either side to name.
    BryPlayer& self = Player(1);
    Game().CurrentPlayer = &self;
    Game().PlayerPlayingIndex = 1;
    Place(self, board_->GetFirstBox()->ID);
    main_->ChooseVengeance(1);
    // An answer naming the player itself records nothing in the turn; the answer 2 below records
    // one action.
    EXPECT_EQ(Count<TurnActionVengeance>(self), 0);
    main_->ChooseVengeance(2);
    EXPECT_EQ(Count<TurnActionVengeance>(self), 1);
    // Every answer the computer player gives at a vengeance box names somebody else, or nobody.
    BryBoardBox vengeance;
    // A loose box with nothing but its type set; it is not on the board.
    vengeance.BoxType = BoxTypes::Vengeance;
    for (AiDecisions::AiLevel level : {AiDecisions::AiLevel::Random, AiDecisions::AiLevel::Strong}) {
        // Repeated because the Random level can answer differently each time; a single call could
        // miss a wrong answer.
        for (int i = 0; i < 200; ++i)
            EXPECT_NE(AiDecisions::HandleBoardBox(level, Game(), self, vengeance, *main_->content), 1);
    }
}

TEST_F(DirectorTest, AJumpCardSettlesTheBoxItReachesAndThePlayerStillSpinsBeforeTheTurnPasses) {
    NewGame({true, false});
    BryPlayer& p = Player(0);
    Place(p, 30);
    std::shared_ptr<BryCard> jump;
    for (const auto& card : main_->content->Cards)
        if (card->CardAction == BryCard::CardActions::JumpToNextWantedBoardBox)
            jump = card->GetDuplicate(&p, true);
    ASSERT_TRUE(jump);
    p.AddCard(jump);
    main_->ShowYourTurnTransitionEnd();  // a card is played at the start of the turn
    main_->UseCard(jump->ID, -1);
    EXPECT_EQ(p.CurrentBox->ID, 31) << "the wedding box stops the jump";
    EXPECT_TRUE(Game().Flow.dontEndTurnOnRouletteDice);
    ASSERT_FALSE(Shown().empty()) << "the box reached is shown";
    router_->OnAction(Main::OK);
    engine_.StepSeconds(Main::kEndTurnDelay + 0.1f);
    EXPECT_EQ(Game().CurrentPlayer, &p) << "the spin is still to come";
    EXPECT_EQ(main_->turnsEnded, 0);
    // The strip, and the player data button that goes with it.
    EXPECT_EQ(Shown(), (std::vector<IngamePanelBase*>{strip_, router_->PanelButtonPlayerData}));
    main_->RouletteDiced(1);
    ASSERT_FALSE(Shown().empty());
    router_->OnAction(Main::OK);
    engine_.StepSeconds(Main::kEndTurnDelay + 0.1f);
    EXPECT_EQ(main_->turnsEnded, 1);
    EXPECT_EQ(Game().CurrentPlayer, &Player(1));
}

TEST_F(DirectorTest, AComputersJumpCardStillLeavesItsSpinAndTheTurnPassesOnlyAfterIt) {
    NewGame({false, true});
    BryPlayer& p = Player(0);
    Place(p, 30);
    // The computer player on its piece (a piece without a car: the model's move is the move).
    platform::SceneObject* object = platform::SceneObject::Create("Piece");
    auto* piece = object->AddComponent<PlayerController>();
    piece->SetPlayerModel(&p);
    // A computer player that plays its jump card at the start of its turn.
    struct Jumper : AiPlayer {
        int card = -1;
        void StartTurn(BryPlayer& player, bool afterJump) override {
            if (!afterJump) {
                commands->UseCard(&player, card, -1);
                if (!commands->MayAct(&player))
                    return;
            }
            AiPlayer::StartTurn(player, true);
        }
    };
    auto* ai = object->AddComponent<Jumper>();
    ai->commands = main_;
    ai->thisPlayer = piece;
    ai->onSpun = [this](int n) { main_->RouletteDiced(n); };
    main_->CurrentPlayerController = piece;
    std::shared_ptr<BryCard> jump;
    for (const auto& card : main_->content->Cards)
        if (card->CardAction == BryCard::CardActions::JumpToNextWantedBoardBox)
            jump = card->GetDuplicate(&p, true);
    ASSERT_TRUE(jump);
    p.AddCard(jump);
    ai->card = jump->ID;
    main_->ShowYourTurnTransitionEnd();
    EXPECT_EQ(p.CurrentBox->ID, 31) << "the wedding box stops the jump";
    engine_.StepSeconds(Main::kEndTurnDelay + 0.1f);
    EXPECT_EQ(main_->turnsEnded, 0);
    EXPECT_GT(p.CurrentBox->ID, 31) << "the spin after the jump moved the piece on";
    engine_.StepSeconds(Main::kEndTurnDelay + 0.1f);
    EXPECT_EQ(main_->turnsEnded, 1);
    EXPECT_EQ(Game().CurrentPlayer, &Player(1));
    // A computer's seat never gets the person's strip, not even after its jump card's box.
    EXPECT_EQ(std::count(stripNotes_->shownTo.begin(), stripNotes_->shownTo.end(), p.Name), 0);
}

// A person's presses act only for the seat whose turn it is: during a computer's end-of-turn delay
// the data sheet can be looked at, but closing it gives nobody the strip, and going to the
// roulette or spinning moves nobody; the next person's car waits for its own spin.
TEST_F(DirectorTest, APersonsPressesInAComputersTurnActForNobody) {
    NewGame({false, true});
    BryPlayer& cpu = Player(0);
    BryPlayer& person = Player(1);
    Place(cpu, 30);
    platform::SceneObject* object = platform::SceneObject::Create("Piece");
    auto* piece = object->AddComponent<PlayerController>();
    piece->SetPlayerModel(&cpu);
    auto* ai = object->AddComponent<AiPlayer>();
    ai->commands = main_;
    ai->thisPlayer = piece;
    ai->onSpun = [this](int n) { main_->RouletteDiced(n); };
    main_->CurrentPlayerController = piece;
    // The computer's box is settled; its end of turn is two seconds away.
    Place(cpu, board_->GetFirstBox()->ID);
    main_->BoardBoxResultTransitionEnd();
    ASSERT_EQ(main_->WaitingOn(), turn_flow::StepKind::EndOfTurn);
    const int cpuBox = cpu.CurrentBox->ID;
    const int personBox = person.CurrentBox->ID;
    auto* sheet = dynamic_cast<PanelUserData*>(router_->PanelUserData);
    ASSERT_TRUE(sheet);
    router_->ShowPanelUserDataOnClick();
    engine_.StepSeconds(0.3f);
    sheet->CloseOnClick();
    engine_.StepSeconds(0.3f);
    EXPECT_TRUE(stripNotes_->shownTo.empty()) << "the strip went to " << stripNotes_->shownTo.front();
    router_->GoToRouletteOnClick();
    router_->DiceRouletteOnClick();
    EXPECT_EQ(cpu.CurrentBox->ID, cpuBox) << "no second move for the computer";
    engine_.StepSeconds(Main::kEndTurnDelay);
    EXPECT_EQ(main_->turnsEnded, 1);
    ASSERT_EQ(Game().CurrentPlayer, &person);
    engine_.StepSeconds(8.0f);
    EXPECT_EQ(person.CurrentBox->ID, personBox) << "the person's car waits for the person's spin";
    EXPECT_EQ(person.GetTurnsCount(), 0);
}

TEST_F(DirectorTest, TheLastPlayersRoadEndShowsTheEndWithoutSavingAgain) {
    NewGame({false, false});
    // One player has already finished, so the end of the other's road leaves nobody to play.
    Player(0).EndedGame = true;
    Game().CurrentPlayer = &Player(1);
    Game().PlayerPlayingIndex = 1;
    int saves = 0;
    int ends = 0;
    main_->OnGameSaved.Subscribe([&saves](bool) { ++saves; });
    main_->OnGameEnded.Subscribe([&ends] { ++ends; });
    main_->PlayerEndedGame(0);
    // Stops 0.2 seconds short of the delay; the 0.4 seconds that follow end 0.2 seconds past it.
    // The two checks hold the end of the game to that moment.
    engine_.StepSeconds(Main::kEndTurnDelay - 0.2f);
    EXPECT_EQ(ends, 0) << "two seconds after the road's end";
    engine_.StepSeconds(0.4f);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(saves, 0);
    EXPECT_EQ(main_->currentStep, "GameEnded");
}

TEST_F(DirectorTest, AFailedSaveWarnsTheTableAndPlayGoesOn) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "caminhos-director-save";
    std::filesystem::remove_all(dir);
    // Opened for writing once so that there is a store to reopen. The read-only opening that
    // follows makes the save fail without any change to the folder's permissions.
    ASSERT_TRUE(platform::PlayerPrefs::Open(dir.string()));
    platform::PlayerPrefs::Close();
    std::string why;
    ASSERT_TRUE(platform::PlayerPrefs::OpenReadOnly(dir.string(), why)) << why;
    NewGame({false, false});
    Place(Player(0), board_->GetFirstBox()->ID);
    // Made before EndTurn, since it has to be listening when the warning is logged.
    platform::LogCapture log;
    // Starts as true, so the false checked below can only have come from the event.
    bool written = true;
    main_->OnGameSaved.Subscribe([&written](bool w) { written = w; });
    main_->EndTurn(false);
    EXPECT_FALSE(written);
    EXPECT_TRUE(log.ContainsWarning("could not be saved"));
    ASSERT_FALSE(WarningsManager::panels.empty());
    // Compared through the text's key, so the check does not depend on the language in use.
    EXPECT_EQ(WarningsManager::panels.back()->warningText->GetText(), Language::GetLang("GameNotSaved"));
    // The failed save does not hold up the turn: it is counted, and the next player is on.
    EXPECT_EQ(Game().CurrentPlayer, &Player(1));
    EXPECT_EQ(main_->turnsEnded, 1);
    platform::PlayerPrefs::Close();
    std::filesystem::remove_all(dir);
}

TEST(NewGameSeats, ParsesTwoToFourSeatsAndRefusesAnythingElseInOneLine) {
    std::vector<game_scene::Seat> seats;
    std::string error;
    // Seats are separated by commas, and a space after one is accepted. The kind "cpu" gives the
    // Random level; "cpu-strong" and plain "strong" both give Strong.
    ASSERT_TRUE(game_scene::ParseSeats("Ana:human, Bia:cpu,Caio:cpu-strong,João:strong", seats, error))
        << error;
    ASSERT_EQ(seats.size(), 4u);
    EXPECT_EQ(seats[0].name, "Ana");
    EXPECT_TRUE(seats[0].human);
    EXPECT_FALSE(seats[1].human);
    EXPECT_EQ(seats[1].level, AiDecisions::AiLevel::Random);
    EXPECT_EQ(seats[2].level, AiDecisions::AiLevel::Strong);
    // A name beyond ASCII comes through whole, while the broken byte \xff in the list below is
    // refused.
    EXPECT_EQ(seats[3].name, "João");
    EXPECT_EQ(seats[3].level, AiDecisions::AiLevel::Strong);
    const char* bad[] = {
        "Ana:human",                                 // one seat
        "A:human,B:cpu,C:cpu,D:cpu,E:cpu",           // five
        "Ana:human,Bia",                             // no kind
        "Ana:human,Bia:robot",                       // unknown kind
        "Ana:human,:cpu",                            // no name
        "Ana:human,Bia\x01:cpu",                     // a control character
        "Ana:human,Bi\xff:cpu",                      // not UTF-8
        "Ana:human,Abcdefghijklmnopqrstuvwxyz:cpu",  // too long
        "",
    };
    for (const char* text : bad) {
        // Cleared for every text, so a message found afterwards was written by this call and is
        // not left from the one before.
        error.clear();
        EXPECT_FALSE(game_scene::ParseSeats(text, seats, error)) << text;
        EXPECT_FALSE(error.empty());
        // Must hold for the text with a control character too.
        EXPECT_EQ(error.find('\n'), std::string::npos);
    }
}

// The player data button opens the current player's sheet, with what its successes are worth;
// it opens over the strip and closing it leaves the strip and the button as they were; the map and
// the end of the game show alone.
TEST_F(DirectorTest, ThePlayerDataButtonOpensTheSheetAndTheMapAndTheEndOfTheGameShowAlone) {
    NewGame({true, false});
    auto* button = dynamic_cast<PanelButtonPlayerData*>(router_->PanelButtonPlayerData);
    auto* sheet = dynamic_cast<PanelUserData*>(router_->PanelUserData);
    ASSERT_TRUE(button && sheet && router_->PanelMap && router_->PanelEndGame);
    BryPlayer& p = *Game().CurrentPlayer;
    p.Successes = {40000};
    main_->ShowYourTurnTransitionEnd();
    engine_.StepSeconds(0.6f);
    EXPECT_EQ(Shown(), (std::vector<IngamePanelBase*>{strip_, button}));
    EXPECT_EQ(button->Name->GetText(), p.Name);
    button->OnPressed();
    engine_.StepSeconds(0.6f);
    EXPECT_EQ(Shown(), (std::vector<IngamePanelBase*>{strip_, button, sheet}));
    EXPECT_EQ(sheet->UserName->GetText(), p.Name);
    EXPECT_EQ(sheet->success->GetText(), platform::culture::FormatCurrency(40000.0f));
    sheet->CloseOnClick();
    engine_.StepSeconds(0.6f);
    EXPECT_EQ(Shown(), (std::vector<IngamePanelBase*>{strip_, button}));
    router_->OnShowMapClick();
    engine_.StepSeconds(0.6f);
    EXPECT_EQ(Shown(), std::vector<IngamePanelBase*>{router_->PanelMap});
    router_->ShowEndGame(Game());
    engine_.StepSeconds(0.6f);
    EXPECT_EQ(Shown(), std::vector<IngamePanelBase*>{router_->PanelEndGame});
}

// The director shows the turn the model plays: for every kind of box on the shipped board and
// each answer a seat may give, the box settled through the director (a seat answering on the car,
// the end-of-turn delay, the family spin without a wheel) leaves the players exactly as the turn
// flow played by the model alone does, from the same seed.
TEST_F(DirectorTest, EveryBoxAndAnswerSettleTheSameThroughTheDirectorAsInTheModel) {
    // A seat that gives the same answer to every question.
    struct Scripted : AiPlayer {
        int answer = 0;
        void AnswerQuestion(BryPlayer&, const turn_flow::Step&, Answer reply) override { reply(answer); }
    };
    // What the rules left of a player.
    auto state = [](const BryPlayer& p) {
        std::string s = p.Name + " money " + FormatAmount(p.Money) + " debt " + FormatAmount(p.Debt) +
                        " box " + std::to_string(p.CurrentBox ? p.CurrentBox->ID : -1) + " left " +
                        std::to_string(p.RemainingBoxesToMove) + " decision " + std::to_string(p.Decision) +
                        " house " + (p.House ? p.House->ID : "-") + " job " +
                        (p.Profession ? p.Profession->ID : "-") + " married " + std::to_string(p.Married) +
                        " children " + std::to_string(p.GetChildCount()) + " tokens " +
                        std::to_string(p.Successes.size()) + " cards " + std::to_string(p.Cards.size()) +
                        " shares " + FormatAmount(p.SharesValue) + " ended " + std::to_string(p.EndedGame) +
                        " turns " + std::to_string(p.GetTurnsCount());
        return s;
    };
    constexpr std::uint64_t kSeed = 2027;
    std::map<BoxTypes, int> boxOfType;
    for (const auto& box : board_->Boxes)
        boxOfType.emplace(box->BoxType, box->ID);
    ASSERT_GE(boxOfType.size(), 15u) << "the shipped board has most kinds of box";
    int compared = 0;
    for (const auto& [type, boxID] : boxOfType) {
        for (const int answer : {Main::CANCEL, 0, 1, 2}) {
            SCOPED_TRACE(std::string(BryBoardBox::BoxTypeName(type)) + " answered " + std::to_string(answer));
            // Through the director, both seats computers on their cars.
            main_->CreateGame(kSeed);
            for (int i = 0; i < 2; ++i)
                main_->AddPlayer("P" + std::to_string(i), i, "Face1", i, false);
            Game().SetBoard(board_);
            Game().SetAllPlayersToFirstBox();
            turn_flow::StartMatch(Game(), false);
            Place(Player(0), boxID, 3);
            Player(1).Successes = {20000};
            platform::SceneObject* object = platform::SceneObject::Create("Piece");
            auto* piece = object->AddComponent<PlayerController>();
            piece->SetPlayerModel(&Player(0));
            auto* seat = object->AddComponent<Scripted>();
            seat->answer = answer;
            seat->commands = main_;
            seat->thisPlayer = piece;
            seat->onSpun = [this](int n) { main_->RouletteDiced(n); };
            main_->CurrentPlayerController = piece;
            main_->BoardBoxResultTransitionEnd();
            engine_.StepSeconds(Main::kEndTurnDelay + 0.1f);

            // The model alone, from the same seed and table.
            BryGame model;
            model.SeedRules(kSeed);
            model.FillCardsPool(*main_->content);
            for (int i = 0; i < 2; ++i)
                SeatPlayer(model, main_->content.get(), "P" + std::to_string(i), i, "Face1", i, false);
            model.SetBoard(board_);
            model.SetAllPlayersToFirstBox();
            turn_flow::Step step = turn_flow::StartMatch(model, false);
            model.Players[0]->CurrentBox = board_->GetBox(boxID);
            model.Players[0]->RemainingBoxesToMove = 3;
            model.Players[1]->Successes = {20000};
            step = turn_flow::Landed(model);
            for (int guard = 0;
                 guard < 20 && step.kind != turn_flow::StepKind::NextPlayer &&
                 step.kind != turn_flow::StepKind::GameOver && step.kind != turn_flow::StepKind::TurnStart;
                 ++guard) {
                switch (step.kind) {
                    case turn_flow::StepKind::Question:
                        step = turn_flow::Answer(model, *main_->content, answer);
                        break;
                    case turn_flow::StepKind::Spin:
                        step = turn_flow::ApplySpin(model, *main_->content, turn_flow::DrawSpin(model));
                        break;
                    case turn_flow::StepKind::Move:
                        step = turn_flow::Landed(model);
                        break;
                    case turn_flow::StepKind::Feedback:
                        step = turn_flow::AfterFeedback(model);
                        break;
                    default:
                        step = turn_flow::EndTurn(model);
                        break;
                }
            }
            for (int i = 0; i < 2; ++i)
                EXPECT_EQ(state(Player(i)), state(*model.Players[static_cast<std::size_t>(i)]));
            EXPECT_EQ(Game().CurrentPlayer->ID, model.CurrentPlayer->ID);
            platform::SceneObject::Destroy(object);
            engine_.Frame();
            ++compared;
        }
    }
    EXPECT_EQ(compared, static_cast<int>(boxOfType.size()) * 4);
}

}  // namespace
