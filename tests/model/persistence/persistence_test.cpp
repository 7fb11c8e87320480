#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <sstream>
#include <thread>

#include "model/persistence/persistence_system.h"
#include "model/persistence/show_save.h"
#include "platform/engine/log.h"
#include "platform/engine/player_prefs.h"

namespace {

namespace fs = std::filesystem;
using platform::PlayerPrefs;
using Pos = PersistenceSystem::PersistanceIndePos;

std::shared_ptr<BryCard> MakeCard(const std::string& name, BryCard::CardActions action,
                                  std::vector<int> values, int roulette = 0) {
    auto card = std::make_shared<BryCard>();
    card->Name = name;
    card->CardAction = action;
    card->ValueVariations = std::move(values);
    card->ActivateOnRouletteResult = roulette;
    card->ProcessMoment =
        roulette ? BryCard::ProcessMoments::AfterRoulette : BryCard::ProcessMoments::InstantUse;
    card->DoesntWearOut = roulette != 0;
    return card;
}

// A small catalogue: five faces, two professions, two houses, the ten roulette cards and two more.
std::unique_ptr<GameScriptedContent> MakeContent() {
    auto content = std::make_unique<GameScriptedContent>();
    for (int i = 0; i < 5; ++i)
        content->AvatarImages.push_back("Face" + std::to_string(i));
    auto employee = std::make_shared<ProfessionData>();
    employee->ID = "Employee";
    employee->Salary = 50000;
    employee->ImageSource = "ProfEmployee";
    auto doctor = std::make_shared<ProfessionData>();
    doctor->ID = "Doctor";
    doctor->Salary = 120000;
    doctor->ImageSource = "ProfDoctor";
    doctor->ImageSourceWide = "ProfDoctorWide";
    content->Professions = {employee, doctor};
    auto cottage = std::make_shared<HouseData>();
    cottage->ID = "Cottage";
    cottage->CostMin = 100000;
    cottage->CostMax = 150000;
    cottage->ImageSource = "HouseCottage";
    content->Houses = {cottage};
    for (int n = 1; n <= 10; ++n) {
        content->Cards.push_back(MakeCard("CardRoulette" + std::to_string(n),
                                          BryCard::CardActions::PayOnRouletteValue, {20000}, n));
    }
    content->Cards.push_back(
        MakeCard("A", BryCard::CardActions::StoleFromTargetPlayer, {10000, 20000, 30000}));
    content->Cards.push_back(MakeCard("B", BryCard::CardActions::CancelCardFromPlayer, {0}));
    content->AvatarColors = {Color{1, 0, 0, 1}, Color{0, 1, 0, 1}};
    return content;
}

std::shared_ptr<BryBoardBox> Box(int id, int next) {
    auto box = std::make_shared<BryBoardBox>();
    box->ID = id;
    box->NextIDs = {next};
    box->BoxType = BryBoardBox::BoxTypes::Payment;
    box->Money = 5000;
    return box;
}

class SavedGameTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("caminhos-save-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        PlayerPrefs::Open(dir.string());
        content = MakeContent();
        BryPlayer::FillCardsPool(*content);
    }
    void TearDown() override {
        PlayerPrefs::Close();
        fs::remove_all(dir);
        BryPlayer::CardsPool.clear();
    }

    std::shared_ptr<BryPlayer> AddPlayer(BryGame& game, const std::string& name, int id) {
        auto p = std::make_shared<BryPlayer>();
        p->Name = name;
        p->ID = id;
        p->Money = 150000;
        p->sprite = content->AvatarImages[static_cast<std::size_t>(id % 5)];
        p->CurrentBox = Box(10 + id, 11 + id);
        game.Players.push_back(p);
        return p;
    }

    // The example player: Employee, no house, two tokens, a boy then a girl, face 2, cards A and B.
    std::shared_ptr<BryPlayer> ExamplePlayer(BryGame& game) {
        auto p = AddPlayer(game, "Ana", 0);
        p->Profession = content->GetProfession("Employee");
        p->Successes = {30000, 50000};
        p->Childs = {true, false};
        p->sprite = "Face2";
        p->Cards = {content->Cards[10]->GetDuplicate(p.get(), false),
                    content->Cards[11]->GetDuplicate(p.get(), false)};
        return p;
    }

    static std::string RoadByName(const BryPlayer& p) {
        return p.Name == "Ana" ? "Path2" : "Path" + std::to_string(p.ID + 1);
    }

    fs::path dir;
    std::unique_ptr<GameScriptedContent> content;
};

TEST_F(SavedGameTest, RecordOfTheExamplePlayerItemByItem) {
    BryGame game;
    auto p = ExamplePlayer(game);
    const std::string record = PersistenceSystem::PlayerRecord(*p, *content, "Path2");
    EXPECT_EQ(record,
              "Profession: Employee |\n House: -1 |\n Successes: 30000,50000| \nChilds: 1,0| \nSprite: 2 |\n "
              "Cards: A,B| \nActiveCards: | \nPath: Path2 |\n ");

    std::vector<std::string> problems;
    const auto items = PersistenceSystem::RecordItems(record, &problems);
    EXPECT_TRUE(problems.empty());
    const std::vector<std::string> expected = {"Employee", "-1", "30000,50000", "1,0", "2",
                                               "A,B",      "",   "Path2"};
    EXPECT_EQ(items, expected);
}

TEST_F(SavedGameTest, TwoPlayerGameWritesEmptyRecordsForTheOtherSeats) {
    BryGame game;
    AddPlayer(game, "Ana", 0);
    AddPlayer(game, "Bia", 1);
    game.PlayerPlayingIndex = 1;
    ASSERT_TRUE(PersistenceSystem::Save(game, *content, RoadByName));
    EXPECT_TRUE(PersistenceSystem::IsGameInProgress());
    EXPECT_FALSE(PlayerPrefs::GetString("Player0").empty());
    EXPECT_FALSE(PlayerPrefs::GetString("Player1").empty());
    for (const char* key : {"Player2", "Player3"}) {
        EXPECT_TRUE(PlayerPrefs::HasKey(key)) << key;
        EXPECT_EQ(PlayerPrefs::GetString(key, "unset"), "") << key;
    }
}

TEST_F(SavedGameTest, GameInTheMiddleOfPlayComesBackWhole) {
    BryGame game;
    auto ana = ExamplePlayer(game);
    ana->Money = 87500;
    ana->Debt = 260000;
    ana->HasInsurance = true;
    ana->HasShares = true;
    ana->SharesValue = 25000;
    ana->SharesGoodChangesCount = 4;
    ana->SharesBadChangesCount = 1;
    ana->LastSharesChangeIsPositive = false;
    ana->Married = true;
    ana->LastRouletteVal = 7;
    ana->LastMovementCount = 5;
    ana->RemainingBoxesToMove = 2;
    ana->Decision = 1;
    ana->MoneyBeforeChange = 90000;
    ana->LastMoneyAdded = 12000;
    ana->MonetaryValue = -172500;
    ana->PositionInCurrentGame = 3;
    ana->ColorapplicationIdentifier = Color{0.1f, 0.2f, 0.3f, 1.0f};
    ana->NextBox = Box(42, 43);
    ana->ActiveCards = {content->Cards[3]->GetDuplicate(ana.get(), false)};
    auto bia = AddPlayer(game, "Bia", 1);
    bia->Profession = content->GetProfession("Doctor");
    bia->House = content->GetHouse("Cottage");
    bia->IsHuman = true;
    bia->EndedGame = true;
    auto caio = AddPlayer(game, "Caio", 2);
    game.PlayerPlayingIndex = 2;
    // A turn of history: written, never read back.
    ana->EndTurn();

    ASSERT_TRUE(PersistenceSystem::Save(game, *content, RoadByName));
    std::vector<int> savedCardIds;
    for (const auto& card : ana->Cards)
        savedCardIds.push_back(card->ID);

    auto loaded = PersistenceSystem::Load(*content);
    ASSERT_TRUE(loaded) << loaded.error;
    ASSERT_EQ(loaded.game->Players.size(), 3u);
    EXPECT_EQ(loaded.pathsPlayers, (std::vector<std::string>{"Path2", "Path2", "Path3"}));
    EXPECT_EQ(loaded.game->GetCurrentPlayer(), loaded.game->Players[2].get());
    EXPECT_EQ(loaded.game->PlayerPlayingIndex, 2);

    const BryPlayer& a = *loaded.game->Players[0];
    EXPECT_EQ(a.Name, "Ana");
    EXPECT_EQ(a.ID, 0);
    EXPECT_FLOAT_EQ(a.Money, 87500);
    EXPECT_FLOAT_EQ(a.Debt, 260000);
    EXPECT_TRUE(a.HasInsurance);
    EXPECT_TRUE(a.HasShares);
    EXPECT_FLOAT_EQ(a.SharesValue, 25000);
    EXPECT_EQ(a.SharesGoodChangesCount, 4);
    EXPECT_EQ(a.SharesBadChangesCount, 1);
    EXPECT_FALSE(a.LastSharesChangeIsPositive);
    EXPECT_TRUE(a.Married);
    EXPECT_EQ(a.LastRouletteVal, 7);
    EXPECT_EQ(a.LastMovementCount, 5);
    EXPECT_EQ(a.RemainingBoxesToMove, 2);
    EXPECT_EQ(a.Decision, -1) << "the turn's decision is cleared by its end";
    EXPECT_FLOAT_EQ(a.MoneyBeforeChange, 90000);
    EXPECT_FLOAT_EQ(a.LastMoneyAdded, 12000);
    EXPECT_FLOAT_EQ(a.MonetaryValue, -172500);
    EXPECT_EQ(a.PositionInCurrentGame, 3);
    EXPECT_EQ(a.ColorapplicationIdentifier, (Color{0.1f, 0.2f, 0.3f, 1.0f}));
    ASSERT_TRUE(a.CurrentBox && a.NextBox);
    EXPECT_EQ(a.CurrentBox->ID, 10);
    EXPECT_EQ(a.NextBox->ID, 42);
    EXPECT_EQ(a.CurrentBox->BoxType, BryBoardBox::BoxTypes::Payment);
    ASSERT_TRUE(a.Profession);
    EXPECT_EQ(a.Profession->ID, "Employee");
    EXPECT_EQ(a.Profession->ImageSource, "ProfEmployee");
    EXPECT_FALSE(a.House);
    EXPECT_EQ(a.Successes, (std::vector<int>{30000, 50000}));
    EXPECT_EQ(a.Childs, (std::vector<bool>{true, false}));
    EXPECT_EQ(a.sprite, "Face2");
    ASSERT_EQ(a.Cards.size(), 2u);
    EXPECT_EQ(a.Cards[0]->Name, "A");
    EXPECT_EQ(a.Cards[1]->Name, "B");
    for (const auto& card : a.Cards) {
        EXPECT_EQ(std::count(savedCardIds.begin(), savedCardIds.end(), card->ID), 0) << "a fresh copy";
        EXPECT_EQ(card->ownerPlayer, &a);
    }
    ASSERT_EQ(a.ActiveCards.size(), 1u);
    EXPECT_EQ(a.ActiveCards[0]->Name, "CardRoulette4");

    const BryPlayer& b = *loaded.game->Players[1];
    EXPECT_TRUE(b.IsHuman);
    EXPECT_TRUE(b.EndedGame);
    ASSERT_TRUE(b.Profession && b.House);
    EXPECT_EQ(b.Profession->ImageSourceWide, "ProfDoctorWide");
    EXPECT_FLOAT_EQ(b.House->CostMax, 150000);
    EXPECT_TRUE(b.Childs.empty());
    EXPECT_TRUE(b.Cards.empty());
    EXPECT_EQ(loaded.game->Players[2]->Name, caio->Name);
}

TEST_F(SavedGameTest, RouletteCardThatLeftThePoolComesBackFromTheCatalogue) {
    BryGame game;
    auto ana = AddPlayer(game, "Ana", 0);
    ana->Cards = {content->Cards[6]->GetDuplicate(ana.get(), false)};
    ASSERT_TRUE(PersistenceSystem::Save(game, *content, RoadByName));
    // Drawing it took it out of the pool for everybody.
    auto& pool = BryPlayer::CardsPool;
    pool.erase(
        std::remove_if(pool.begin(), pool.end(), [](const auto& c) { return c->Name == "CardRoulette7"; }),
        pool.end());
    auto loaded = PersistenceSystem::Load(*content);
    ASSERT_TRUE(loaded);
    ASSERT_EQ(loaded.game->Players[0]->Cards.size(), 1u);
    EXPECT_EQ(loaded.game->Players[0]->Cards[0]->Name, "CardRoulette7");
    EXPECT_EQ(loaded.game->Players[0]->Cards[0]->ActivateOnRouletteResult, 7);
}

TEST_F(SavedGameTest, UnreadableGameTextIsReportedAndLeftInTheStore) {
    const struct {
        const char* game;
        const char* errorPart;
    } cases[] = {
        {"{\"PlayerPlayingIndex\": 0, \"Players\": [", "not valid JSON"},
        {"[1, 2, 3]", "not a game object"},
        {"{\"PlayerPlayingIndex\": 0, \"Players\": []}", "no players"},
        {"{\"PlayerPlayingIndex\": 0}", "no players"},
        {"{\"Players\": [42]}", "must be an object"},
    };
    for (const auto& c : cases) {
        PlayerPrefs::SetString("Game", c.game);
        PlayerPrefs::SetString("Player0", "Profession: -1 |\n ");
        platform::LogCapture log;
        const auto loaded = PersistenceSystem::Load(*content);
        EXPECT_FALSE(loaded) << c.game;
        EXPECT_NE(loaded.error.find(c.errorPart), std::string::npos) << loaded.error;
        EXPECT_TRUE(log.ContainsError(c.errorPart)) << c.game;
        EXPECT_EQ(PlayerPrefs::GetString("Game"), c.game) << "a failed read deletes nothing";
        EXPECT_EQ(PlayerPrefs::GetString("Player0"), "Profession: -1 |\n ");
    }
    PlayerPrefs::DeleteKey("Game");
    EXPECT_EQ(PersistenceSystem::Load(*content).error, "no saved game");
}

TEST_F(SavedGameTest, DamagedRecordItemsAreSkippedAndTheRestRestored) {
    BryGame game;
    auto ana = ExamplePlayer(game);
    ana->Money = 4242;
    ASSERT_TRUE(PersistenceSystem::Save(game, *content, RoadByName));
    const struct {
        const char* record;
        const char* logPart;
        std::vector<int> successes;
        std::vector<std::string> cards;
        std::string face;
        std::string path;
    } cases[] = {
        // Truncated after the face: the items that are there still count, and the hand the
        // record no longer holds is the one the game text has.
        {"Profession: Employee |\n House: -1 |\n Successes: 30000| \nChilds: 1| \nSprite: 3 |\n ",
         "missing",
         {30000},
         {"A", "B"},
         "Face3",
         "Path1"},
        {"Profession: Employee |\n House: -1 |\n Successes: 30000,lots,50000| \nChilds: | \nSprite: 1 |\n "
         "Cards: A| \nActiveCards: | \nPath: Path3 |\n ",
         "not a number",
         {30000, 50000},
         {"A"},
         "Face1",
         "Path3"},
        {"Profession: Employee |\n House: -1 |\n Successes: | \nChilds: | \nSprite: two |\n "
         "Cards: A,Nonsense,B| \nActiveCards: Ghost| \nPath: |\n ",
         "Nonsense",
         {30000, 50000},
         {"A", "B"},
         "*next*",
         "Path1"},
        // A face outside the catalogue's five rotates to the next one.
        {"Profession: Employee |\n House: -1 |\n Successes: | \nChilds: | \nSprite: 7 |\n "
         "Cards: | \nActiveCards: | \nPath: Path2 |\n ",
         "",
         {30000, 50000},
         {},
         "*next*",
         "Path2"},
    };
    for (const auto& c : cases) {
        PlayerPrefs::SetString("Player0", c.record);
        platform::LogCapture log;
        const int avatarIndexBefore = content->AvatarIndex;
        const auto loaded = PersistenceSystem::Load(*content);
        ASSERT_TRUE(loaded) << c.record;
        const BryPlayer& a = *loaded.game->Players[0];
        EXPECT_FLOAT_EQ(a.Money, 4242) << "the JSON part is untouched by a bad record";
        EXPECT_EQ(a.Successes, c.successes) << c.record;
        std::vector<std::string> names;
        for (const auto& card : a.Cards)
            names.push_back(card->Name);
        EXPECT_EQ(names, c.cards) << c.record;
        if (c.face == "*next*") {
            EXPECT_NE(content->AvatarIndex, avatarIndexBefore) << "the next face in rotation was handed out";
            EXPECT_NE(std::find(content->AvatarImages.begin(), content->AvatarImages.end(), a.sprite),
                      content->AvatarImages.end());
        } else {
            EXPECT_EQ(a.sprite, c.face);
        }
        EXPECT_EQ(loaded.pathsPlayers.front(), c.path);
        if (*c.logPart) {
            EXPECT_TRUE(log.ContainsError(c.logPart)) << c.record;
        }
    }
}

TEST_F(SavedGameTest, ClearingTheSaveKeepsOtherPreferences) {
    BryGame game;
    AddPlayer(game, "Ana", 0);
    PlayerPrefs::SetString("Language", "Portuguese");
    ASSERT_TRUE(PersistenceSystem::Save(game, *content, RoadByName));
    PersistenceSystem::DeleteAllPrefs();
    EXPECT_FALSE(PersistenceSystem::IsGameInProgress());
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(PlayerPrefs::HasKey(PersistenceSystem::PlayerKey(i)));
    EXPECT_EQ(PlayerPrefs::GetString("Language"), "Portuguese");
}

TEST_F(SavedGameTest, ShowSaveReadsWithoutChangingTheStore) {
    std::ostringstream empty;
    EXPECT_EQ(ShowSavedGame(*content, empty), 0);
    EXPECT_EQ(empty.str(), "no saved game\n");

    BryGame game;
    auto ana = ExamplePlayer(game);
    ana->Money = 123456;
    ana->Debt = 130000;
    AddPlayer(game, "Bia", 1);
    game.PlayerPlayingIndex = 1;
    ASSERT_TRUE(PersistenceSystem::Save(game, *content, RoadByName));
    const auto keysBefore = PlayerPrefs::Keys();
    const std::string gameBefore = PlayerPrefs::GetString("Game");
    std::ostringstream good;
    EXPECT_EQ(ShowSavedGame(*content, good), 0);
    for (const char* part : {"next turn: Bia", "Ana", "123456", "130000", "Employee", "A, B", "Path2"}) {
        EXPECT_NE(good.str().find(part), std::string::npos) << part << " in\n" << good.str();
    }
    EXPECT_EQ(PlayerPrefs::Keys(), keysBefore);
    EXPECT_EQ(PlayerPrefs::GetString("Game"), gameBefore);

    PlayerPrefs::SetString("Game", "{broken");
    std::ostringstream damaged;
    EXPECT_EQ(ShowSavedGame(*content, damaged), 1);
    EXPECT_NE(damaged.str().find("can't be read"), std::string::npos);
    EXPECT_EQ(PlayerPrefs::GetString("Game"), "{broken");
}

// A child saves turn after turn (every value of a turn carries its number) until it is killed;
// the save left behind must be one whole turn, never a mix of two.
TEST_F(SavedGameTest, SaveInterruptedByAKillLeavesThePreviousSaveReadable) {
    PlayerPrefs::Close();
    for (int round = 0; round < 3; ++round) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            PlayerPrefs::Open(dir.string());
            BryGame game;
            for (int i = 0; i < 4; ++i)
                AddPlayer(game, "P" + std::to_string(i), i);
            for (int turn = 1;; ++turn) {
                for (auto& p : game.Players)
                    p->Money = static_cast<float>(turn);
                PersistenceSystem::Save(game, *content,
                                        [turn](const BryPlayer&) { return "Path" + std::to_string(turn); });
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(80 + 60 * round));
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);

        ASSERT_TRUE(PlayerPrefs::Open(dir.string()));
        const auto loaded = PersistenceSystem::Load(*content);
        ASSERT_TRUE(loaded) << loaded.error;
        const int turn = static_cast<int>(loaded.game->Players[0]->Money);
        EXPECT_GT(turn, 0);
        for (std::size_t i = 0; i < 4; ++i) {
            EXPECT_EQ(static_cast<int>(loaded.game->Players[i]->Money), turn);
            EXPECT_EQ(loaded.pathsPlayers[i], "Path" + std::to_string(turn));
        }
        PlayerPrefs::Close();
    }
    PlayerPrefs::Open(dir.string());
}

}  // namespace
