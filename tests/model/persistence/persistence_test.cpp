/*
 * Checks that a game written to the preference store comes back as it was, and that damaged stores
 * are handled in a defined way. Tests build a BryGame by hand, call PersistenceSystem::Save or
 * GameJson, often overwrite one stored text, then call Load and compare the new game. A save is in
 * two layers: the JSON under "Game", and a short text record per seat under "Player0" to
 * "Player3", whose readable items take precedence over the JSON. The fixture opens a store of its
 * own for each test, and its catalogue must be the one given to both Save and Load, since records
 * name cards, houses and professions and give faces by index.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <sstream>
#include <thread>
#include <utility>

#include "model/persistence/persistence_system.h"
#include "model/persistence/show_save.h"
#include "model/turn_actions.h"
#include "platform/engine/log.h"
#include "platform/engine/player_prefs.h"
#include "tests/child_ready.h"

namespace {

namespace fs = std::filesystem;
using platform::Json;
using platform::PlayerPrefs;
using Pos = PersistenceSystem::PersistanceIndePos;

// Keeps the order of the list, so comparing the result with an expected list checks the order of a
// hand as well as its contents. Each pointer must be set, as it is dereferenced without a check.
std::vector<std::string> CardNames(const std::vector<std::shared_ptr<BryCard>>& cards) {
    std::vector<std::string> names;
    for (const auto& card : cards)
        names.push_back(card->Name);
    return names;
}

// A non-zero `roulette` decides three fields together: the number the card answers to, the
// AfterRoulette moment, and that it doesn't wear out. Zero gives an ordinary card used at once, so
// 0 can't serve as a roulette number here.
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
    // Tests pick cards by position, so the order in which they are added matters: CardRoulette1 to
    // CardRoulette10 take indices 0 to 9, "A" is 10 and "B" is 11. Cards[3] is therefore
    // CardRoulette4 and Cards[6] is CardRoulette7. A card inserted before these would silently
    // change what the tests hold.
    auto content = std::make_unique<GameScriptedContent>();
    // Valid face indices are 0 to 4. The tests of damaged records use 7 as a face outside this
    // list, so adding three or more faces would make that number valid.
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
    // With exactly two professions, excluding the one a player has leaves a single possible
    // answer, which the test on repeated offers counts on.
    content->Professions = {employee, doctor};
    auto cottage = std::make_shared<HouseData>();
    cottage->ID = "Cottage";
    cottage->CostMin = 100000;
    cottage->CostMax = 150000;
    cottage->ImageSource = "HouseCottage";
    // The list holds this one house, so a player who owns it leaves nothing to offer and
    // GetRandomHouse is expected to give null. A second house here would break that expectation.
    content->Houses = {cottage};
    // `n` is both the name's suffix and the roulette number, one more than the card's index: n = 7
    // gives CardRoulette7 at index 6.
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

// Makes a payday box that belongs to no board. The save writes a player's boxes out in full, so
// the tests can give a player a place without loading a board, and a box read back can be checked
// by its own fields.
std::shared_ptr<BryBoardBox> Box(int id, int next) {
    auto box = std::make_shared<BryBoardBox>();
    box->ID = id;
    box->NextIDs = {next};
    box->BoxType = BryBoardBox::BoxTypes::Payment;
    box->Money = 5000;
    return box;
}

// Shared ground of the tests below: an open, empty store and a fresh catalogue, with helpers that
// put players into a game. No game is made here, because several tests need two or more of them
// side by side.
class SavedGameTest : public ::testing::Test {
  protected:
    // The directory name joins the process number and the test name, so test processes running at
    // the same time don't write into each other's store. It is removed before opening, because a
    // run that was cut short may have left one with the same name, and an old save in it would
    // spoil tests that start from "no saved game".
    void SetUp() override {
        dir = fs::temp_directory_path() / ("caminhos-save-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        PlayerPrefs::Open(dir.string());
        content = MakeContent();
    }
    // The store is closed before its directory goes, so nothing of it is still open when the files
    // are removed.
    void TearDown() override {
        PlayerPrefs::Close();
        fs::remove_all(dir);
    }

    // A player's place in the game is the order of adding, while `id` only sets the identifier and
    // what derives from it: id 1 gets Face1 and stands on box 11, which leads to box 12. The two
    // may differ, and the fortune test uses that by adding id 3 as the second player.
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
        // Starts from AddPlayer's defaults and overrides the face, so that the recorded index 2
        // differs from the player's identifier 0. The hand holds duplicates of catalogue cards 10
        // and 11, so a test can change a card's values without touching the catalogue.
        auto p = AddPlayer(game, "Ana", 0);
        p->Profession = content->GetProfession("Employee");
        p->Successes = {30000, 50000};
        p->Childs = {true, false};
        p->sprite = "Face2";
        p->Cards = {content->Cards[10]->GetDuplicate(p.get(), false),
                    content->Cards[11]->GetDuplicate(p.get(), false)};
        return p;
    }

    // Chooses the road that Save records for a player. Ana gets Path2 instead of the Path1 that
    // her identifier 0 would give, because Path1 is also what a load falls back on; a lost road
    // then shows. Bia with id 1 gets Path2 as well, and Caio with id 2 gets Path3.
    static std::string RoadByName(const BryPlayer& p) {
        return p.Name == "Ana" ? "Path2" : "Path" + std::to_string(p.ID + 1);
    }

    // Kept as a member because the kill test closes the store and opens the same directory again
    // from two processes.
    fs::path dir;
    // Not constant between loads: handing out a replacement face moves AvatarIndex on, so two
    // loads of the same save can give a player different faces.
    std::unique_ptr<GameScriptedContent> content;
};

// Pins the record's exact text, with its uneven spaces and line breaks. A missing house is written
// as -1, the face as its index in the catalogue (Face2 is 2), children as 1 or 0, and an empty
// list as nothing between the colon and the bar.
TEST_F(SavedGameTest, RecordOfTheExamplePlayerItemByItem) {
    BryGame game;
    auto p = ExamplePlayer(game);
    const std::string record = PersistenceSystem::PlayerRecord(*p, *content, "Path2");
    EXPECT_EQ(record,
              "Profession: Employee |\n House: -1 |\n Successes: 30000,50000| \nChilds: 1,0| \nSprite: 2 |\n "
              "Cards: A,B| \nActiveCards: | \nPath: Path2 |\n ");

    std::vector<std::string> problems;
    // Splits the record back into its eight values, without labels and padding. The empty
    // ActiveCards item must stay as an empty text: dropping it would move the road from position 7
    // to 6, and items are compared by position.
    const auto items = PersistenceSystem::RecordItems(record, &problems);
    EXPECT_TRUE(problems.empty());
    const std::vector<std::string> expected = {"Employee", "-1", "30000,50000", "1,0", "2",
                                               "A,B",      "",   "Path2"};
    EXPECT_EQ(items, expected);
}

// A game of two writes four keys, the last two holding an empty text. Since each save sets every
// seat, a record of an earlier game with more players can't stay behind beside a smaller one.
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
        // The default "unset" would come back if nothing were stored, so this tells a stored empty
        // text from an absent key.
        EXPECT_EQ(PlayerPrefs::GetString(key, "unset"), "") << key;
    }
}

// Gives one player a value other than the default in as many fields as possible, since a field
// that was not saved would otherwise pass unnoticed by reading back as its default.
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
    // Won't survive to the save: EndTurn further down puts the decision back to -1, and -1 is what
    // the loaded player is checked for.
    ana->Decision = 1;
    ana->MoneyBeforeChange = 90000;
    ana->LastMoneyAdded = 12000;
    // Agrees with the money and debt above, 87500 - 260000 = -172500, but is set by hand, as
    // nothing here computes it. The check after loading is that the stored figure comes back.
    ana->MonetaryValue = -172500;
    ana->PositionInCurrentGame = 3;
    ana->ColorapplicationIdentifier = Color{0.1f, 0.2f, 0.3f, 1.0f};
    // Neither this box nor the current one is on a board, so they can only come back from the full
    // description in the saved text.
    ana->NextBox = Box(42, 43);
    // Catalogue index 3 is CardRoulette4, the name expected among the cards in play after loading.
    ana->ActiveCards = {content->Cards[3]->GetDuplicate(ana.get(), false)};
    // Carries what Ana lacks, a house and the two flags, and lacks what she has, children and
    // cards, so that both the filled and the empty form of these fields are read back.
    auto bia = AddPlayer(game, "Bia", 1);
    bia->Profession = content->GetProfession("Doctor");
    bia->House = content->GetHouse("Cottage");
    bia->IsHuman = true;
    bia->EndedGame = true;
    auto caio = AddPlayer(game, "Caio", 2);
    // Caio sits at index 2, so the loaded game must give the turn to its third player and not fall
    // back on the first.
    game.PlayerPlayingIndex = 2;
    // A turn of history: no rule reads it, and it comes back with the game.
    ana->EndTurn();

    ASSERT_TRUE(PersistenceSystem::Save(game, *content, RoadByName));
    // Plain addresses are enough for comparing, because `game` stays alive to the end of the test
    // and keeps the cards they point to.
    std::vector<const BryCard*> savedCards;
    for (const auto& card : ana->Cards)
        savedCards.push_back(card.get());

    auto loaded = PersistenceSystem::Load(*content);
    ASSERT_TRUE(loaded) << loaded.error;
    ASSERT_EQ(loaded.game->Players.size(), 3u);
    // The roads come from the seats' records, in the order of the players, as RoadByName gave
    // them.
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
    std::vector<int> ids;
    // Beyond being new objects, the loaded cards must point at the loaded player as their owner. A
    // pointer to the player of the saved game would still look right by name.
    for (const auto& card : a.Cards) {
        EXPECT_EQ(std::count(savedCards.begin(), savedCards.end(), card.get()), 0) << "a fresh copy";
        EXPECT_EQ(card->ownerPlayer, &a);
        ids.push_back(card->ID);
    }
    // Cards in play join the same list, as an identifier must be unique over the hand and the
    // cards in play together.
    for (const auto& card : a.ActiveCards)
        ids.push_back(card->ID);
    // Each card of the resumed game has an identifier of its own in it.
    std::sort(ids.begin(), ids.end());
    // Sorting has put equal identifiers side by side, so finding no equal neighbours means there
    // are no duplicates.
    EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end());
    ASSERT_EQ(a.ActiveCards.size(), 1u);
    EXPECT_EQ(a.ActiveCards[0]->Name, "CardRoulette4");

    // Compares values that the record doesn't hold, such as the wide picture and the house's
    // highest price; the record gives just the identifiers "Doctor" and "Cottage".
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
    // Index 6 is CardRoulette7. Its name is all the record says of it, so the load has to find the
    // card by that name.
    ana->Cards = {content->Cards[6]->GetDuplicate(ana.get(), false)};
    ASSERT_TRUE(PersistenceSystem::Save(game, *content, RoadByName));
    // Drawing it took it out of the pool of the game it was drawn in; the card still reads back.
    auto loaded = PersistenceSystem::Load(*content);
    ASSERT_TRUE(loaded);
    ASSERT_EQ(loaded.game->Players[0]->Cards.size(), 1u);
    EXPECT_EQ(loaded.game->Players[0]->Cards[0]->Name, "CardRoulette7");
    EXPECT_EQ(loaded.game->Players[0]->Cards[0]->ActivateOnRouletteResult, 7);
}

// Covers texts that can't be a game: broken JSON, the wrong outer shape, an empty or absent player
// list, and an entry that is not an object. Each must be refused with a reason, both in the result
// and in the log, while the store keeps what it had.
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
        // A harmless record, put there so that the loop can check that a refused load leaves the
        // seats' records alone as well as the game text.
        PlayerPrefs::SetString("Player0", "Profession: -1 |\n ");
        // Made anew for each case, so that an error logged by an earlier case can't satisfy this
        // one's check.
        platform::LogCapture log;
        const auto loaded = PersistenceSystem::Load(*content);
        EXPECT_FALSE(loaded) << c.game;
        EXPECT_NE(loaded.error.find(c.errorPart), std::string::npos) << loaded.error;
        EXPECT_TRUE(log.ContainsError(c.errorPart)) << c.game;
        EXPECT_EQ(PlayerPrefs::GetString("Game"), c.game) << "a failed read deletes nothing";
        EXPECT_EQ(PlayerPrefs::GetString("Player0"), "Profession: -1 |\n ");
    }
    // Player0's record is still stored at this point. The load nevertheless says there is no saved
    // game, so the "Game" key alone decides whether a save exists.
    PlayerPrefs::DeleteKey("Game");
    EXPECT_EQ(PersistenceSystem::Load(*content).error, "no saved game");
    EXPECT_FALSE(PersistenceSystem::IsGameInProgress());
}

// The key is there but holds another kind of value than a text. It must count as a save that can't
// be read, since treating it as absent would let a new game replace it without a word.
TEST_F(SavedGameTest, ASaveStoredAsANumberIsUnreadableNotAbsent) {
    for (const auto& store : {std::function<void()>([] { PlayerPrefs::SetInt("Game", 7); }),
                              std::function<void()>([] { PlayerPrefs::SetFloat("Game", 1.5f); })}) {
        store();
        EXPECT_TRUE(PersistenceSystem::IsGameInProgress())
            << "the resume button shows it, so it is not overwritten";
        platform::LogCapture log;
        const auto loaded = PersistenceSystem::Load(*content);
        EXPECT_FALSE(loaded);
        EXPECT_NE(loaded.error.find("stored as a number"), std::string::npos) << loaded.error;
        EXPECT_TRUE(log.ContainsError("stored as a number"));
        EXPECT_TRUE(PlayerPrefs::HasKey("Game")) << "a failed read deletes nothing";
    }
}

// One good save serves all cases, and each case replaces Player0's record alone. Money is not in
// the record, so 4242 must come back each time, which shows that damage in one layer doesn't reach
// the other.
TEST_F(SavedGameTest, DamagedRecordItemsAreSkippedAndTheRestRestored) {
    BryGame game;
    auto ana = ExamplePlayer(game);
    ana->Money = 4242;
    ASSERT_TRUE(PersistenceSystem::Save(game, *content, RoadByName));
    // Expected results after merging the record with the game text, which has tokens 30000 and
    // 50000 and the hand A, B. A bad entry in a list is skipped and its neighbours kept:
    // "30000,lots,50000" gives two tokens. An empty Successes item leaves the game text's tokens
    // in place, while an empty Cards item does empty the hand. "*next*" is no face; it marks the
    // cases where the catalogue hands out its next one.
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
        // Taken again before each load, because the catalogue is shared by the cases and its
        // position moves whenever a face is handed out.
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
        // Which face comes next depends on the loads before, so no name is expected. It is enough
        // that the rotation moved and that the player's face is one of the catalogue's.
        if (c.face == "*next*") {
            EXPECT_NE(content->AvatarIndex, avatarIndexBefore) << "the next face in rotation was handed out";
            EXPECT_NE(std::find(content->AvatarImages.begin(), content->AvatarImages.end(), a.sprite),
                      content->AvatarImages.end());
        } else {
            EXPECT_EQ(a.sprite, c.face);
        }
        EXPECT_EQ(loaded.pathsPlayers.front(), c.path);
        // An empty `logPart` means the case makes no claim about the log; searching for an empty
        // text would prove nothing.
        if (*c.logPart) {
            EXPECT_TRUE(log.ContainsError(c.logPart)) << c.record;
        }
    }
}

// Despite its name, DeleteAllPrefs is expected to remove the keys of the saved game and keep other
// settings. The language stands for those settings here.
TEST_F(SavedGameTest, ClearingTheSaveKeepsOtherPreferences) {
    BryGame game;
    AddPlayer(game, "Ana", 0);
    PlayerPrefs::SetString("Language", "Portuguese");
    ASSERT_TRUE(PersistenceSystem::Save(game, *content, RoadByName));
    PersistenceSystem::DeleteAllPrefs();
    EXPECT_FALSE(PersistenceSystem::IsGameInProgress());
    // Looks at all four seats although one player was saved, because the save also writes keys for
    // the empty ones.
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(PlayerPrefs::HasKey(PersistenceSystem::PlayerKey(i)));
    EXPECT_EQ(PlayerPrefs::GetString("Language"), "Portuguese");
}

// Each finished turn notes the player's final fortune; the history goes with the save beside
// the "Game" text, which keeps its bytes, so a save without it still reads.
TEST_F(SavedGameTest, TheFortuneAfterEachTurnComesBackWithTheSave) {
    // Bia gets identifier 3 but sits at index 1, so the stored histories must be matched by
    // identifier. Matching them by place in the list would give the wrong player's numbers or
    // none.
    BryGame game;
    auto ana = AddPlayer(game, "Ana", 0);
    auto bia = AddPlayer(game, "Bia", 3);
    game.PlayerPlayingIndex = 0;
    // Set along with the playing index, so that the first PlayerEndedTurn files its figure for
    // Ana. From there the turns alternate between the two players.
    game.SetCurrentPlayer(ana.get());
    game.PlayerEndedTurn();  // Ana: 150000
    // Debt counts against the fortune: 180000 - 130000 = 50000 is noted when this turn ends.
    bia->Debt = 130000;
    bia->Money = 180000;
    game.PlayerEndedTurn();  // Bia: 50000
    // Tokens count towards the fortune, so Ana's second figure is 150000 + 20000 = 170000. Her
    // first stays as noted, because a figure is added for each turn and earlier ones are not
    // worked out again.
    ana->Successes = {20000};
    game.PlayerEndedTurn();  // Ana: 170000
    EXPECT_EQ(ana->FortuneAfterTurns, (std::vector<float>{150000, 170000}));
    EXPECT_EQ(bia->FortuneAfterTurns, (std::vector<float>{50000}));
    ASSERT_TRUE(PersistenceSystem::Save(game, *content, RoadByName));

    // One content for the history key and the figures expected for each player. A null pointer
    // removes the key; for a text with no characters the loop puts back what Save wrote.
    struct Case {
        const char* fortunes;  // nullptr: a save written before the history was kept
        std::vector<float> ana, bia;
    };
    // A missing or unreadable history costs only the history, as the load must still succeed. In
    // the last case the entries stand on their own: identifier 3 gives Bia her figures, 9 belongs
    // to nobody and is passed over, and the entry for 0 holds a text where a number belongs, so
    // Ana gets none.
    const Case cases[] = {
        {"", {150000, 170000}, {50000}},
        {nullptr, {}, {}},
        {"not json", {}, {}},
        {R"({"Players":[{"ID":3,"Fortunes":[1,2]},{"ID":9,"Fortunes":[5]},{"ID":0,"Fortunes":["x"]}]})",
         {},
         {1, 2}},
    };
    // Copied before the loop, because the cases overwrite or delete the key that holds it.
    const std::string written = PlayerPrefs::GetString(PersistenceSystem::kFortunesKey);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fortunes ? c.fortunes : "(none)");
        // The null test has to come first, since the other branch looks at the text's first
        // character.
        if (!c.fortunes)
            PlayerPrefs::DeleteKey(PersistenceSystem::kFortunesKey);
        else
            PlayerPrefs::SetString(PersistenceSystem::kFortunesKey, *c.fortunes ? c.fortunes : written);
        const auto loaded = PersistenceSystem::Load(*content);
        ASSERT_TRUE(loaded) << loaded.error;
        EXPECT_EQ(loaded.game->Players[0]->FortuneAfterTurns, c.ana);
        EXPECT_EQ(loaded.game->Players[1]->FortuneAfterTurns, c.bia);
    }
    PersistenceSystem::DeleteAllPrefs();
    EXPECT_FALSE(PlayerPrefs::HasKey(PersistenceSystem::kFortunesKey));
}

// Showing a save is for looking only. The test pins the three outcomes: no save is a normal answer
// with result 0, a readable save gives 0, and a damaged one gives 1 with an explanation. The
// stored keys and game text must be the same afterwards.
TEST_F(SavedGameTest, ShowSaveReadsWithoutChangingTheStore) {
    std::ostringstream empty;
    EXPECT_EQ(ShowSavedGame(*content, empty), 0);
    EXPECT_EQ(empty.str(), "no saved game\n");

    BryGame game;
    auto ana = ExamplePlayer(game);
    ana->Money = 123456;
    ana->Debt = 130000;
    AddPlayer(game, "Bia", 1);
    // Index 1 is Bia, which is where the expected "next turn: Bia" comes from.
    game.PlayerPlayingIndex = 1;
    ASSERT_TRUE(PersistenceSystem::Save(game, *content, RoadByName));
    const auto keysBefore = PlayerPrefs::Keys();
    const std::string gameBefore = PlayerPrefs::GetString("Game");
    std::ostringstream good;
    EXPECT_EQ(ShowSavedGame(*content, good), 0);
    // Pieces are searched for one by one, so the layout of the output may change freely as long as
    // each fact still appears.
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
    // Closed before forking, so that the child opens the store itself and the two processes never
    // share an open one.
    PlayerPrefs::Close();
    for (int round = 0; round < 3; ++round) {
        ChildReady ready;
        // From here on there are two processes. The child stays in its branch until it is killed
        // and so never reaches the test framework's code below; the parent skips the branch.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            PlayerPrefs::Open(dir.string());
            BryGame game;
            for (int i = 0; i < 4; ++i)
                AddPlayer(game, "P" + std::to_string(i), i);
            // Has no way out on purpose: the kill must find the child at work, and a child that
            // returned would go on to run the rest of the tests a second time.
            for (int turn = 1;; ++turn) {
                // A float holds whole numbers exactly up to 16777216, far more turns than the
                // child can save in this time, so the number reads back unchanged.
                for (auto& p : game.Players)
                    p->Money = static_cast<float>(turn);
                // The turn number goes into the game text as money and into each seat's record as
                // the road. A store holding the game text of one turn and a record of another
                // would then show two different numbers.
                PersistenceSystem::Save(game, *content,
                                        [turn](const BryPlayer&) { return "Path" + std::to_string(turn); });
                // Sent after a save has returned, so the parent knows there is at least one whole
                // save to find.
                ready.Signal();
            }
        }
        EXPECT_TRUE(ready.Wait(60000)) << "round " << round << ": the child never saved";
        // Waits 80, 140 and 200 milliseconds in the three rounds, so that the kill falls at
        // different points of the child's saving.
        std::this_thread::sleep_for(std::chrono::milliseconds(80 + 60 * round));
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);

        // The child has been waited for, so it is gone and can't write while the parent reads.
        ASSERT_TRUE(PlayerPrefs::Open(dir.string()));
        const auto loaded = PersistenceSystem::Load(*content);
        ASSERT_TRUE(loaded) << loaded.error;
        // Takes the turn from the first player and measures everything else against it. Which turn
        // it is depends on timing, so it only has to be above zero.
        const int turn = static_cast<int>(loaded.game->Players[0]->Money);
        EXPECT_GT(turn, 0);
        for (std::size_t i = 0; i < 4; ++i) {
            EXPECT_EQ(static_cast<int>(loaded.game->Players[i]->Money), turn);
            EXPECT_EQ(loaded.pathsPlayers[i], "Path" + std::to_string(turn));
        }
        // Closed again for the same reason as before the loop: the next round forks once more.
        PlayerPrefs::Close();
    }
    // Leaves the store open, as SetUp did, for TearDown to close.
    PlayerPrefs::Open(dir.string());
}

// ------------------------------------------------------------------------------------------
// A save written before the stored members were listed once: the same game still writes these
// very bytes, and the text reads back as it did.

// The "Game" text of the game below, as the program wrote it.
constexpr const char* kSavedGameOfBefore =
    R"json({"PlayerPlayingIndex":0,"Players":[{"ActiveCards":[{"ActivateOnRouletteResult":4,"BackImage":"",)json"
    R"json("Cancelable":false,"CanceledWith":null,"CardAction":0,"Description":"","DoesntWearOut":true,)json"
    R"json("FinalVal":20000,"ID":502,"IsProgrammedByTheProgrammer":true,"Name":"CardRoulette4",)json"
    R"json("PlayerCanOnlyHaveOne":false,"ProcessMoment":2,"RouletteResult":-1,"UsesAvailable":1,)json"
    R"json("ValueVariations":[],"setFichaOnRoulette":true},{"ActivateOnRouletteResult":0,)json"
    R"json("BackImage":"CardA","Cancelable":true,"CanceledWith":{"ActivateOnRouletteResult":0,)json"
    R"json("BackImage":"","Cancelable":false,"CanceledWith":null,"CardAction":10,"Description":"",)json"
    R"json("DoesntWearOut":false,"FinalVal":0,"ID":504,"IsProgrammedByTheProgrammer":true,"Name":"B",)json"
    R"json("PlayerCanOnlyHaveOne":false,"ProcessMoment":0,"RouletteResult":-1,"UsesAvailable":2,)json"
    R"json("ValueVariations":[],"setFichaOnRoulette":false},"CardAction":8,"Description":"A_TEXT",)json"
    R"json("DoesntWearOut":false,"FinalVal":20000,"ID":503,"IsProgrammedByTheProgrammer":true,"Name":"A",)json"
    R"json("PlayerCanOnlyHaveOne":false,"ProcessMoment":0,"RouletteResult":-1,"UsesAvailable":1,)json"
    R"json("ValueVariations":[],"setFichaOnRoulette":false}],"Cards":[{"ActivateOnRouletteResult":0,)json"
    R"json("BackImage":"CardA","Cancelable":true,"CanceledWith":null,"CardAction":8,"Description":"A_TEXT",)json"
    R"json("DoesntWearOut":false,"FinalVal":20000,"ID":500,"IsProgrammedByTheProgrammer":true,"Name":"A",)json"
    R"json("PlayerCanOnlyHaveOne":false,"ProcessMoment":0,"RouletteResult":-1,"UsesAvailable":1,)json"
    R"json("ValueVariations":[],"setFichaOnRoulette":false},{"ActivateOnRouletteResult":0,"BackImage":"",)json"
    R"json("Cancelable":false,"CanceledWith":null,"CardAction":10,"Description":"","DoesntWearOut":false,)json"
    R"json("FinalVal":0,"ID":501,"IsProgrammedByTheProgrammer":true,"Name":"B",)json"
    R"json("PlayerCanOnlyHaveOne":false,"ProcessMoment":0,"RouletteResult":-1,"UsesAvailable":2,)json"
    R"json("ValueVariations":[],"setFichaOnRoulette":false}],"Childs":[true,false],)json"
    R"json("ColorapplicationIdentifier":{"a":1.0,"b":0.75,"g":0.5,"r":0.25},)json"
    R"json("CurrentBox":{"BezierPointIndex":3,"BoxActions":[11],"BoxType":2,"Events":0,"EventsList":[],)json"
    R"json("ID":10,"Money":5000,"MoneyMin":0,"NextIDs":[11],"PrevIDs":[9],"Text":"","Title":"BOX_PAY",)json"
    R"json("isPartOfABranch":false},"CurrentTurn":{"TurnActions":[{"Action":"SelectSomething 1"}]},)json"
    R"json("Debt":260000.0,"DebtAcquired":false,"Decision":1,"EndedGame":false,"GrownUpsInCar":0.0,)json"
    R"json("HasInsurance":true,"HasShares":true,"House":{"CostMax":150000.0,"CostMin":100000.0,)json"
    R"json("ID":"Cottage","ImageSource":"HouseCottage","ImageSourceWide":""},"ID":0,)json"
    R"json("InsuranceValue":10000.0,"IsHuman":true,"LastMoneyAdded":12000.0,"LastMovementCount":5,)json"
    R"json("LastRouletteVal":7,"LastSharesChangeIsPositive":false,"Married":true,"MonetaryValue":-22500.0,)json"
    R"json("Money":87500.0,"MoneyBeforeChange":90000.0,"Name":"Ana","NextBox":{"BezierPointIndex":-1,)json"
    R"json("BoxActions":[],"BoxType":0,"Events":0,"EventsList":[],"ID":11,"Money":0,"MoneyMin":0,)json"
    R"json("NextIDs":[12,20],"PrevIDs":[],"Text":"","Title":"","isPartOfABranch":false},)json"
    R"json("PositionInCurrentGame":2,"Profession":{"Description":"","ID":"Employee",)json"
    R"json("ImageSource":"ProfEmployee","ImageSourceWide":"","Name":"PROF_EMPLOYEE","Salary":50000.0,)json"
    R"json("Taxes":5000.0},"RemainingBoxesToMove":2,"SharesBadChangesCount":1,"SharesGoodChangesCount":4,)json"
    R"json("SharesValue":25000.0,"Successes":[30000,50000],)json"
    R"json("Turns":[{"TurnActions":[{"Action":"DiceRoulette 7"}]}],"sprite":"Face2"},{"ActiveCards":[],)json"
    R"json("Cards":[],"Childs":[],"ColorapplicationIdentifier":{"a":1.0,"b":1.0,"g":1.0,"r":1.0},)json"
    R"json("CurrentBox":null,"CurrentTurn":null,"Debt":0.0,"DebtAcquired":false,"Decision":-1,)json"
    R"json("EndedGame":true,"GrownUpsInCar":0.0,"HasInsurance":false,"HasShares":false,"House":null,"ID":1,)json"
    R"json("InsuranceValue":10000.0,"IsHuman":false,"LastMoneyAdded":0.0,"LastMovementCount":0,)json"
    R"json("LastRouletteVal":0,"LastSharesChangeIsPositive":true,"Married":false,"MonetaryValue":0.0,)json"
    R"json("Money":150000.0,"MoneyBeforeChange":0.0,"Name":"Bia","NextBox":null,"PositionInCurrentGame":0,)json"
    R"json("Profession":null,"RemainingBoxesToMove":0,"SharesBadChangesCount":0,"SharesGoodChangesCount":0,)json"
    R"json("SharesValue":10000.0,"Successes":[],"Turns":[],"sprite":""}]})json";

// Ana plays on with a job, a house, two tokens, two children, cards in hand and in play (one of
// them cancelled by a counter card); Bia has ended her game. Card identifiers from 500.
void BuildGameOfBefore(BryGame& game) {
    // Card identifiers are counted from here in the order of the GetDuplicate calls below: the
    // hand gets 500 and 501, the roulette card 502, the cancelled card 503 and the card that
    // countered it 504. Reordering those calls changes the text and fails the comparison with
    // kSavedGameOfBefore.
    game.CardUniqueID = 500;
    // Built by hand and not taken from the catalogue, so changes to MakeContent can't alter the
    // expected bytes. No value variations are set, hence the empty ValueVariations lists in the
    // text.
    auto steal = std::make_shared<BryCard>();
    steal->Name = "A";
    steal->Description = "A_TEXT";
    steal->CardAction = BryCard::CardActions::StoleFromTargetPlayer;
    steal->FinalVal = 20000;
    steal->Cancelable = true;
    steal->BackImage = "CardA";
    auto shield = std::make_shared<BryCard>();
    shield->Name = "B";
    shield->CardAction = BryCard::CardActions::CancelCardFromPlayer;
    shield->UsesAvailable = 2;
    auto roulette = std::make_shared<BryCard>();
    roulette->Name = "CardRoulette4";
    roulette->CardAction = BryCard::CardActions::PayOnRouletteValue;
    roulette->ActivateOnRouletteResult = 4;
    roulette->FinalVal = 20000;
    roulette->DoesntWearOut = true;
    roulette->ProcessMoment = BryCard::ProcessMoments::AfterRoulette;

    auto ana = std::make_shared<BryPlayer>();
    // Must be set before the duplicates are made, since a card takes its number from the game of
    // the player it is made for.
    ana->game = &game;
    ana->Name = "Ana";
    ana->IsHuman = true;
    ana->sprite = "Face2";
    ana->Money = 87500;
    ana->Debt = 260000;
    auto box = std::make_shared<BryBoardBox>();
    box->ID = 10;
    box->NextIDs = {11};
    box->PrevIDs = {9};
    box->BoxType = BryBoardBox::BoxTypes::Payment;
    box->Money = 5000;
    box->Title = "BOX_PAY";
    box->BezierPointIndex = 3;
    box->BoxActions = {BryBoardBox::TurnActionTypes::Payment};
    ana->CurrentBox = box;
    auto next = std::make_shared<BryBoardBox>();
    next->ID = 11;
    next->NextIDs = {12, 20};
    ana->NextBox = next;
    ana->LastRouletteVal = 7;
    ana->LastMovementCount = 5;
    ana->MoneyBeforeChange = 90000;
    ana->LastMoneyAdded = 12000;
    ana->RemainingBoxesToMove = 2;
    ana->ColorapplicationIdentifier = Color{0.25f, 0.5f, 0.75f, 1.0f};
    ana->HasInsurance = true;
    ana->HasShares = true;
    ana->SharesValue = 25000;
    ana->SharesGoodChangesCount = 4;
    ana->SharesBadChangesCount = 1;
    ana->LastSharesChangeIsPositive = false;
    auto job = std::make_shared<ProfessionData>();
    job->ID = "Employee";
    job->Name = "PROF_EMPLOYEE";
    job->Salary = 50000;
    job->Taxes = 5000;
    job->ImageSource = "ProfEmployee";
    ana->Profession = job;
    auto house = std::make_shared<HouseData>();
    house->ID = "Cottage";
    house->CostMin = 100000;
    house->CostMax = 150000;
    house->ImageSource = "HouseCottage";
    ana->House = house;
    // The elements of a braced list are evaluated from left to right, so "A" is certain to take
    // 500 and "B" 501.
    ana->Cards = {steal->GetDuplicate(ana.get(), true), shield->GetDuplicate(ana.get(), true)};
    ana->Successes = {30000, 50000};
    ana->Married = true;
    ana->Childs = {true, false};
    auto active = roulette->GetDuplicate(ana.get(), true);
    // Set on the duplicate and not on the card it was copied from; the text has it true for card
    // 502 alone.
    active->setFichaOnRoulette = true;
    auto cancelled = steal->GetDuplicate(ana.get(), true);
    // A second card nested inside the first, so the text also covers a card written within a card.
    // Made without an owner, it gets its number from the line below.
    cancelled->CanceledWith = shield->GetDuplicate(nullptr, true);
    cancelled->CanceledWith->ID = game.CardUniqueID++;  // a copy for nobody counts in no game
    ana->ActiveCards = {active, cancelled};
    // Already false again when the text is written: the turn calls at the end of this function run
    // after it. They have to, as the expected text says false.
    ana->DebtAcquired = true;
    // Fits the other figures, 87500 - 260000 + 150000 for the house at its highest price, though
    // it is given here and not computed.
    ana->MonetaryValue = -22500;
    ana->PositionInCurrentGame = 2;
    game.Players.push_back(ana);
    auto bia = std::make_shared<BryPlayer>();
    bia->Name = "Bia";
    bia->ID = 1;
    bia->Money = 150000;
    // Having ended her game, Bia is passed over when Ana's turn ends. Ana therefore plays again at
    // once, and the text has two turns of hers and none of Bia's.
    bia->EndedGame = true;
    game.Players.push_back(bia);
    // Called once both players are seated, and followed by opening the first turn, as an action
    // needs a turn to belong to.
    game.InitGame();
    game.SetTurnToNextPlayer();
    game.PlayerMadeAction(std::make_unique<TurnActionDiceRoulette>(&game, 7));
    // Files the turn with "DiceRoulette 7" under Turns. The selection made next opens Ana's second
    // turn, which is still in play and so is written as CurrentTurn; it is also where the text's
    // "Decision":1 comes from.
    game.PlayerEndedTurn();
    game.PlayerMadeAction(std::make_unique<TurnActionSelectSomething>(&game, 1));
}

// Compares the whole text byte by byte, so a renamed or added member, another number format or
// another order of keys fails here. The constant must not be adjusted lightly, as it stands for
// saves that players already have.
TEST_F(SavedGameTest, TheSameGameWritesTheSameBytesAsBefore) {
    BryGame game;
    BuildGameOfBefore(game);
    EXPECT_EQ(PersistenceSystem::GameJson(game), kSavedGameOfBefore);
}

// Each save writes only the turns filed since the last one and keeps the text of the others: the
// text is the same as a game's first save of the same turns writes, whatever came between.
TEST_F(SavedGameTest, TurnsKeptFromAnEarlierSaveWriteTheSameText) {
    // Ends the turn left in play, plays one with two actions and ends it, then ends one more in
    // which nothing was done. The history thus gains a turn with one action, one with several and
    // one without any.
    auto playOn = [](BryGame& game) {
        game.PlayerEndedTurn();
        game.PlayerMadeAction(std::make_unique<TurnActionDiceRoulette>(&game, 3));
        game.PlayerMadeAction(std::make_unique<TurnActionSelectSomething>(&game, 0));
        game.PlayerEndedTurn();
        game.PlayerEndedTurn();
    };
    BryGame saved;
    BuildGameOfBefore(saved);
    // Also part of the setup: this first writing is what gives `saved` text to keep for its
    // earlier turns. Without it, both games would write their turns for the first time and the
    // comparison below would prove nothing.
    ASSERT_EQ(PersistenceSystem::GameJson(saved), kSavedGameOfBefore);
    playOn(saved);
    const std::string again = PersistenceSystem::GameJson(saved);
    // Writing again with no new turn in between must neither repeat turns nor lose them.
    EXPECT_EQ(PersistenceSystem::GameJson(saved), again);

    // Goes through the same play but is written once, at the end, so its text owes nothing to an
    // earlier writing.
    BryGame fresh;
    BuildGameOfBefore(fresh);
    playOn(fresh);
    EXPECT_EQ(again, PersistenceSystem::GameJson(fresh));
    // Guards against both games being wrong in the same way: the turn filed before the first
    // writing and the one in play at that time must stand first, in that order.
    EXPECT_NE(again.find("\"Turns\":[{\"TurnActions\":[{\"Action\":\"DiceRoulette 7\"}]},{\"TurnActions\":[{"
                         "\"Action\":\"SelectSomething 1\"}]}"),
              std::string::npos)
        << again;
}

// Each player's turns as the saved game's text holds them: the finished ones and the one in play.
std::vector<std::pair<Json, Json>> TurnsOf(const std::string& gameText) {
    // `first` of each pair is the list of finished turns and `second` the turn in play, null if
    // there is none. The text must be a valid game with both members for each player, as neither
    // the parsing nor the lookups handle their absence.
    std::vector<std::pair<Json, Json>> turns;
    const Json game = Json::parse(gameText);
    for (const Json& player : game["Players"])
        turns.emplace_back(player["Turns"], player["CurrentTurn"]);
    return turns;
}

// A resumed game keeps its players' turns: its next save still holds the whole match, the turns
// played after the resume following those played before it.
TEST_F(SavedGameTest, AResumedGameSavesItsEarlierTurnsAgain) {
    BryGame game;
    BuildGameOfBefore(game);
    // Joins the turn in play, so the save is made in the middle of a turn that already has two
    // actions.
    game.PlayerMadeAction(std::make_unique<TurnActionDiceRoulette>(&game, 5));
    const std::string before = PersistenceSystem::GameJson(game);
    ASSERT_TRUE(PersistenceSystem::Save(game, *content, RoadByName));
    const auto loaded = PersistenceSystem::Load(*content);
    ASSERT_TRUE(loaded) << loaded.error;
    // Compares the turns alone, because a loaded game numbers its cards afresh and may replace a
    // face, so the full texts needn't agree.
    EXPECT_EQ(TurnsOf(PersistenceSystem::GameJson(*loaded.game)), TurnsOf(before));

    // Played on: the turn in play ends and another is played.
    BryGame& resumed = *loaded.game;
    // Ends the turn that was open when the game was saved. It must be filed after the earlier ones
    // with the actions it had before the resume, "DiceRoulette 5" among them.
    resumed.PlayerEndedTurn();
    resumed.PlayerMadeAction(std::make_unique<TurnActionDiceRoulette>(&resumed, 2));
    resumed.PlayerEndedTurn();
    ASSERT_TRUE(PersistenceSystem::Save(resumed, *content, RoadByName));
    const auto turns = TurnsOf(PlayerPrefs::GetString("Game"));
    const auto earlier = TurnsOf(before);
    ASSERT_EQ(turns.size(), earlier.size());
    for (std::size_t i = 0; i < turns.size(); ++i) {
        const Json& now = turns[i].first;
        const Json& then = earlier[i].first;
        // Stops the test if turns were lost, as the loop below reads `now` at each index of
        // `then`.
        ASSERT_GE(now.size(), then.size()) << "player " << i;
        // The earlier turns must be the unchanged beginning of the new list; whatever was played
        // since may only follow them.
        for (std::size_t t = 0; t < then.size(); ++t)
            EXPECT_EQ(now[t], then[t]) << "player " << i << " turn " << t;
    }
    EXPECT_NE(PlayerPrefs::GetString("Game").find("\"DiceRoulette 5\""), std::string::npos);
    EXPECT_NE(PlayerPrefs::GetString("Game").find("\"DiceRoulette 2\""), std::string::npos);
}

// A check of the save reads it as a resume does, but builds no turns; a text broken inside the
// turns is still broken, and turns of the wrong shape never cost the rest of the save.
TEST_F(SavedGameTest, ACheckReadsTheSaveWithoutItsTurns) {
    BryGame game;
    BuildGameOfBefore(game);
    game.PlayerMadeAction(std::make_unique<TurnActionDiceRoulette>(&game, 5));
    ASSERT_TRUE(PersistenceSystem::Save(game, *content, RoadByName));
    // The default reading is the one a resume uses. Both readings are made from the same stored
    // save, so they can only differ by what the check leaves out.
    const auto whole = PersistenceSystem::Load(*content);
    const auto check = PersistenceSystem::Load(*content, PersistenceSystem::Reading::Check);
    ASSERT_TRUE(whole) << whole.error;
    ASSERT_TRUE(check) << check.error;
    Json wholeText = Json::parse(PersistenceSystem::GameJson(*whole.game));
    Json checkText = Json::parse(PersistenceSystem::GameJson(*check.game));
    ASSERT_EQ(checkText["Players"].size(), wholeText["Players"].size());
    // Makes sure the full reading had turns at all. If it had none, finding none in the check
    // would pass without testing anything.
    bool someTurns = false;
    for (std::size_t i = 0; i < wholeText["Players"].size(); ++i) {
        EXPECT_EQ(checkText["Players"][i]["Turns"], Json::array());
        const Json& inPlay = checkText["Players"][i]["CurrentTurn"];
        // A check may leave out the turn in play or keep an empty one, but no action may be in it.
        EXPECT_TRUE(inPlay.is_null() || inPlay["TurnActions"].empty()) << inPlay;
        someTurns = someTurns || !wholeText["Players"][i]["Turns"].empty();
        // Strips from both sides what is allowed to differ, so the comparison after the loop can
        // demand equality for everything else, including members added later.
        for (Json* text : {&wholeText, &checkText}) {
            (*text)["Players"][i].erase("Turns");
            (*text)["Players"][i].erase("CurrentTurn");
            // A face that is not in the catalogue is replaced by the catalogue's next, read by read.
            (*text)["Players"][i].erase("sprite");
        }
    }
    EXPECT_TRUE(someTurns);
    EXPECT_EQ(checkText, wholeText) << "everything but the turns reads the same";
    EXPECT_EQ(check.pathsPlayers, whole.pathsPlayers);

    const std::string saved = PlayerPrefs::GetString("Game");
    // The line runs between syntax and shape: a bracket missing inside a turn makes the whole text
    // unreadable even to a check that skips turns, while well-formed turns of the wrong kind leave
    // the save readable in both readings.
    const struct {
        const char* name;
        std::string game;
        bool readable;
    } cases[] = {
        {"broken inside a turn",
         R"({"PlayerPlayingIndex": 0, "Players": [{"Name": "Ana", "Turns": [{"TurnActions": [{"Action": "DiceRoulette 7"]}]}]})",
         false},
        {"broken inside the turn in play",
         R"({"PlayerPlayingIndex": 0, "Players": [{"Name": "Ana", "CurrentTurn": {"TurnActions": [}}]})",
         false},
        {"turns that are no list",
         R"({"PlayerPlayingIndex": 0, "Players": [{"Name": "Ana", "Money": 5, "Turns": 7}]})", true},
        {"a turn of another shape",
         R"({"PlayerPlayingIndex": 0, "Players": [{"Name": "Ana", "Money": 5, "Turns": [3, {"TurnActions": [1, {"Action": "DiceRoulette 4"}]}], "CurrentTurn": "x"}]})",
         true},
    };
    for (const auto& c : cases) {
        for (const auto reading : {PersistenceSystem::Reading::Whole, PersistenceSystem::Reading::Check}) {
            PlayerPrefs::SetString("Game", c.game);
            platform::LogCapture log;
            const auto read = PersistenceSystem::Load(*content, reading);
            EXPECT_EQ(static_cast<bool>(read), c.readable) << c.name << ": " << read.error;
            // The two readable texts both give Ana 5 as money, placed beside the odd turns to show
            // that the rest of the player is still read.
            if (read) {
                EXPECT_FLOAT_EQ(read.game->Players[0]->Money, 5.0f) << c.name;
            }
        }
    }
    // What could be read of a turn of another shape is kept.
    PlayerPrefs::SetString("Game", cases[3].game);
    const auto kept = PersistenceSystem::Load(*content);
    ASSERT_TRUE(kept);
    // The text lists 3 and then an object, and both count as turns: the number becomes a turn
    // without actions. In the second, the entry 1 is dropped and "DiceRoulette 4" kept.
    ASSERT_EQ(kept.game->Players[0]->Turns.size(), 2u);
    EXPECT_NE(PersistenceSystem::GameJson(*kept.game)
                  .find(R"("Turns":[{"TurnActions":[]},{"TurnActions":[{"Action":"DiceRoulette 4"}]}])"),
              std::string::npos)
        << PersistenceSystem::GameJson(*kept.game);
    // Puts the good save back in place of the last damaged text.
    PlayerPrefs::SetString("Game", saved);
}

// The counterpart of the test of the written bytes: it loads the fixed text itself, so reading is
// checked even if writing and reading should ever change together.
TEST_F(SavedGameTest, ASaveWrittenBeforeReadsTheSame) {
    PlayerPrefs::SetString("Game", kSavedGameOfBefore);
    // Written by hand to agree with the fixed text, since GameJson produces no records. Bia's
    // record gives -1 for profession, house and face, which stands for none.
    PlayerPrefs::SetString(
        "Player0",
        "Profession: Employee |\n House: Cottage |\n Successes: 30000,50000| \nChilds: 1,0| \n"
        "Sprite: 2 |\n Cards: A,B| \nActiveCards: CardRoulette4,A| \nPath: Path2 |\n ");
    PlayerPrefs::SetString("Player1",
                           "Profession: -1 |\n House: -1 |\n Successes: | \nChilds: | \nSprite: -1 |\n "
                           "Cards: | \nActiveCards: | \nPath: Path3 |\n ");
    PlayerPrefs::SetString("Player2", "");
    PlayerPrefs::SetString("Player3", "");
    const auto loaded = PersistenceSystem::Load(*content);
    ASSERT_TRUE(loaded) << loaded.error;
    ASSERT_EQ(loaded.game->Players.size(), 2u);
    EXPECT_EQ(loaded.game->PlayerPlayingIndex, 0);
    // Bia's road is Path3 as her record says; RoadByName plays no part here and would have given
    // Path2.
    EXPECT_EQ(loaded.pathsPlayers, (std::vector<std::string>{"Path2", "Path3"}));

    const BryPlayer& a = *loaded.game->Players[0];
    EXPECT_EQ(a.Name, "Ana");
    EXPECT_TRUE(a.IsHuman);
    EXPECT_EQ(a.sprite, "Face2");
    EXPECT_FLOAT_EQ(a.Money, 87500);
    EXPECT_FLOAT_EQ(a.Debt, 260000);
    ASSERT_TRUE(a.CurrentBox && a.NextBox);
    EXPECT_EQ(a.CurrentBox->ID, 10);
    // The boxes belong to no board in this test, so neighbours, title and actions can only have
    // come from the text.
    EXPECT_EQ(a.CurrentBox->PrevIDs, std::vector<int>{9});
    EXPECT_EQ(a.CurrentBox->BoxType, BryBoardBox::BoxTypes::Payment);
    EXPECT_EQ(a.CurrentBox->Title, "BOX_PAY");
    EXPECT_EQ(a.CurrentBox->BezierPointIndex, 3);
    EXPECT_EQ(a.CurrentBox->BoxActions, std::vector{BryBoardBox::TurnActionTypes::Payment});
    EXPECT_EQ(a.NextBox->NextIDs, (std::vector<int>{12, 20}));
    EXPECT_EQ(a.LastRouletteVal, 7);
    EXPECT_EQ(a.LastMovementCount, 5);
    EXPECT_FLOAT_EQ(a.MoneyBeforeChange, 90000);
    EXPECT_FLOAT_EQ(a.LastMoneyAdded, 12000);
    EXPECT_EQ(a.RemainingBoxesToMove, 2);
    // Comes from the turn in play, where 1 was selected.
    EXPECT_EQ(a.Decision, 1);
    EXPECT_EQ(a.ColorapplicationIdentifier, (Color{0.25f, 0.5f, 0.75f, 1.0f}));
    EXPECT_TRUE(a.HasInsurance);
    EXPECT_TRUE(a.HasShares);
    EXPECT_FLOAT_EQ(a.SharesValue, 25000);
    EXPECT_EQ(a.SharesGoodChangesCount, 4);
    EXPECT_EQ(a.SharesBadChangesCount, 1);
    EXPECT_FALSE(a.LastSharesChangeIsPositive);
    ASSERT_TRUE(a.Profession && a.House);
    EXPECT_EQ(a.Profession->ID, "Employee");
    // The catalogue's Employee is made without taxes, so 5000 shows that the saved profession
    // keeps its own values and is not swapped for the catalogue's.
    EXPECT_FLOAT_EQ(a.Profession->Taxes, 5000);
    EXPECT_EQ(a.House->ID, "Cottage");
    EXPECT_FLOAT_EQ(a.House->CostMax, 150000);
    EXPECT_EQ(a.Successes, (std::vector<int>{30000, 50000}));
    EXPECT_TRUE(a.Married);
    EXPECT_EQ(a.Childs, (std::vector<bool>{true, false}));
    EXPECT_EQ(CardNames(a.Cards), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(CardNames(a.ActiveCards), (std::vector<std::string>{"CardRoulette4", "A"}));
    // Not among the members in the text. It has to be worked out from the cards, here from
    // CardRoulette4 in play; Bia, who has no cards, must come out false.
    EXPECT_TRUE(a.hadPayOnRouletteValueCard);
    EXPECT_FALSE(a.DebtAcquired);
    EXPECT_FALSE(a.EndedGame);
    EXPECT_FLOAT_EQ(a.MonetaryValue, -22500);
    EXPECT_EQ(a.PositionInCurrentGame, 2);

    const BryPlayer& b = *loaded.game->Players[1];
    EXPECT_EQ(b.Name, "Bia");
    EXPECT_EQ(b.ID, 1);
    EXPECT_TRUE(b.EndedGame);
    EXPECT_FALSE(b.Profession);
    EXPECT_FALSE(b.House);
    EXPECT_EQ(b.CurrentBox, nullptr);
    EXPECT_FLOAT_EQ(b.SharesValue, 10000);
    EXPECT_TRUE(b.Cards.empty());
    EXPECT_FALSE(b.hadPayOnRouletteValueCard);
}

// ------------------------------------------------------------------------------------------
// A record that is empty, or lacks items, leaves the player as the "Game" text has it.

TEST_F(SavedGameTest, AnEmptyRecordLeavesThePlayerAsTheGameTextHasIt) {
    BryGame game;
    auto ana = ExamplePlayer(game);
    ana->Married = true;
    // Both values are moved away from what the catalogue's cards have, so a hand rebuilt from
    // names would show. Only the cards written in the game text can bring back 30000 and 3 uses.
    ana->Cards[0]->FinalVal = 30000;
    ana->Cards[1]->UsesAvailable = 3;
    ana->ActiveCards = {content->Cards[3]->GetDuplicate(ana.get(), false)};
    ana->ColorapplicationIdentifier = Color{0.1f, 0.2f, 0.3f, 1.0f};
    auto bia = AddPlayer(game, "Bia", 1);
    bia->House = content->GetHouse("Cottage");
    bia->Cards = {content->Cards[11]->GetDuplicate(bia.get(), false)};
    game.PlayerPlayingIndex = 1;
    ASSERT_TRUE(PersistenceSystem::Save(game, *content, RoadByName));
    std::vector<int> savedIds;
    for (const auto& p : game.Players) {
        for (const auto& card : p->Cards)
            savedIds.push_back(card->ID);
        for (const auto& card : p->ActiveCards)
            savedIds.push_back(card->ID);
    }
    // Two forms of an empty record: no characters at all, and nothing but blanks. Both must leave
    // the player to the game text.
    PlayerPrefs::SetString("Player0", "");
    PlayerPrefs::SetString("Player1", " \n ");

    platform::LogCapture log;
    const auto loaded = PersistenceSystem::Load(*content);
    ASSERT_TRUE(loaded) << loaded.error;
    EXPECT_TRUE(log.ContainsWarning("Ana has no record"));
    const BryPlayer& a = *loaded.game->Players[0];
    EXPECT_EQ(CardNames(a.Cards), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(a.Cards[0]->FinalVal, 30000) << "the text's own card, value and all";
    EXPECT_EQ(a.Cards[1]->UsesAvailable, 3);
    EXPECT_EQ(CardNames(a.ActiveCards), std::vector<std::string>{"CardRoulette4"});
    EXPECT_EQ(a.Successes, (std::vector<int>{30000, 50000}));
    EXPECT_EQ(a.Childs, (std::vector<bool>{true, false}));
    EXPECT_EQ(a.sprite, "Face2");
    // The road is kept nowhere but in the record, so with both records empty the players fall back
    // on Path1 although Path2 was saved for each.
    EXPECT_EQ(loaded.pathsPlayers, (std::vector<std::string>{"Path1", "Path1"}));
    // Each card has an identifier of its own in the resumed game (its game counts them afresh).
    std::vector<int> loadedIds;
    for (const auto& p : loaded.game->Players) {
        // The hand has to be asked for its list through Cards(), while ActiveCards is a plain
        // list. `as_const` gives both pointers the same type, which the braced list needs.
        for (const auto* list : {&p->Cards.Cards(), &std::as_const(p->ActiveCards)}) {
            for (const auto& card : *list) {
                EXPECT_EQ(card->ownerPlayer, p.get());
                loadedIds.push_back(card->ID);
            }
        }
    }
    // Compared by number, not by value, as identifiers are counted afresh. A lost card would
    // otherwise go unseen by the check for duplicates.
    EXPECT_EQ(loadedIds.size(), savedIds.size());
    std::sort(loadedIds.begin(), loadedIds.end());
    EXPECT_EQ(std::adjacent_find(loadedIds.begin(), loadedIds.end()), loadedIds.end());

    // Everything the text holds of the players is what was saved, but for the history it keeps
    // for its readers and the cards' identifiers.
    auto comparable = [](const BryGame& g) {
        // Parses the text and takes out what may differ after a resume: the turns, and the
        // identifiers of the cards in both lists. Everything left must be equal.
        Json j;
        std::string error;
        EXPECT_TRUE(platform::ParseJson(PersistenceSystem::GameJson(g), j, error)) << error;
        for (auto& p : j["Players"]) {
            p.erase("Turns");
            p.erase("CurrentTurn");
            for (const char* list : {"Cards", "ActiveCards"}) {
                for (auto& card : p[list])
                    card.erase("ID");
            }
        }
        return j;
    };
    EXPECT_EQ(comparable(*loaded.game), comparable(game));
}

TEST_F(SavedGameTest, AResumedPlayerHoldingARouletteCardNeverDrawsASecond) {
    // Runs the same check with the card in hand and with the card already in play, as either must
    // stop the player from drawing another.
    for (const bool played : {false, true}) {
        BryGame game;
        auto ana = AddPlayer(game, "Ana", 0);
        auto roulette = content->Cards[6]->GetDuplicate(ana.get(), false);
        if (played)
            ana->ActiveCards.push_back(roulette);
        else
            ana->Cards.push_back(roulette);
        AddPlayer(game, "Bia", 1);
        ASSERT_TRUE(PersistenceSystem::Save(game, *content, RoadByName));

        const auto loaded = PersistenceSystem::Load(*content);
        ASSERT_TRUE(loaded) << loaded.error;
        BryPlayer& a = *loaded.game->Players[0];
        EXPECT_TRUE(a.hadPayOnRouletteValueCard) << (played ? "in play" : "in hand");
        EXPECT_FALSE(loaded.game->Players[1]->hadPayOnRouletteValueCard);
        // Ten of the catalogue's twelve cards are roulette cards, so without the rule one of these
        // 200 draws would be all but certain to give a second.
        for (int draw = 0; draw < 200; ++draw)
            a.AddRandomCard(true);
        auto isRoulette = [](const auto& c) {
            return c->CardAction == BryCard::CardActions::PayOnRouletteValue;
        };
        // Counts the hand and the cards in play together. Exactly one means that the saved card is
        // still there and that no other came beside it.
        EXPECT_EQ(std::count_if(a.Cards.begin(), a.Cards.end(), isRoulette) +
                      std::count_if(a.ActiveCards.begin(), a.ActiveCards.end(), isRoulette),
                  1)
            << (played ? "in play" : "in hand");
    }
}

// The house and the profession a resumed player owns are never offered to it again, as in the game
// it was saved from; a saved one that the catalogue no longer has the same keeps its saved values.
TEST_F(SavedGameTest, AResumedPlayersOwnHouseAndProfessionAreNotOfferedToItAgain) {
    BryGame game;
    auto ana = AddPlayer(game, "Ana", 0);
    ana->House = content->GetHouse("Cottage");
    ana->Profession = content->GetProfession("Doctor");
    ASSERT_TRUE(PersistenceSystem::Save(game, *content, RoadByName));

    auto loaded = PersistenceSystem::Load(*content);
    ASSERT_TRUE(loaded) << loaded.error;
    const BryPlayer& a = *loaded.game->Players[0];
    ASSERT_TRUE(a.House && a.Profession);
    // The loaded house is found in the catalogue, which is what lets it be recognised and left out
    // when it is passed as already owned below.
    EXPECT_GE(content->GetIndexOfHouse(a.House.get()), 0);
    {
        platform::LogCapture log;
        EXPECT_EQ(content->GetRandomHouse({a.House}), nullptr) << "the only house is hers";
    }
    // Doctor excluded, Employee is the one answer left. Repeated because a single draw could give
    // Employee by luck.
    for (int draw = 0; draw < 50; ++draw)
        EXPECT_EQ(content->GetRandomProfession({a.Profession})->ID, "Employee");

    // The catalogue's cottage now sells for more: the saved house keeps the price it was bought at.
    content->Houses[0]->CostMax = 175000;
    // `a` still refers to a player of the game loaded first, so the checks below go through
    // `loaded.game` again.
    loaded = PersistenceSystem::Load(*content);
    ASSERT_TRUE(loaded) << loaded.error;
    ASSERT_TRUE(loaded.game->Players[0]->House);
    EXPECT_FLOAT_EQ(loaded.game->Players[0]->House->CostMax, 150000);
    // The load must not write the saved price into the shared catalogue: 150000 belongs to this
    // player's house, 175000 to houses sold from now on.
    EXPECT_FLOAT_EQ(content->Houses[0]->CostMax, 175000);
}

// ------------------------------------------------------------------------------------------
// A saved game that is there but cannot be one is reported as unreadable, never as no saved game.

TEST_F(SavedGameTest, ASaveOfTheWrongShapeOrTypesIsUnreadableNotMissing) {
    BryGame game;
    ExamplePlayer(game);
    ASSERT_TRUE(PersistenceSystem::Save(game, *content, RoadByName));
    // The parsed form of a real save. Each case changes one thing in a copy of it, so the reason
    // given can only come from that change.
    Json good;
    std::string parseError;
    ASSERT_TRUE(platform::ParseJson(PlayerPrefs::GetString("Game"), good, parseError));
    // Works on a copy, so the cases don't add up, and hands back the text ready to be stored.
    auto changed = [&](const std::function<void(Json&)>& change) {
        Json j = good;
        change(j);
        return platform::WriteJson(j);
    };
    // GameJson writes as many players as the game has, so a list that is too long is easy to make;
    // the limit of 4 is enforced when reading.
    BryGame five;
    for (int i = 0; i < 5; ++i)
        AddPlayer(five, "P" + std::to_string(i), i);

    // Unlike a damaged record, where bad items are skipped, one value of the wrong type in the
    // game text refuses the whole save. The reason must name the member, and for nested ones also
    // the way to it, such as "Players" entry 0, then "CurrentBox", then "ID".
    const struct {
        std::string game;
        const char* reason;
    } cases[] = {
        {"   \n\t ", "only spaces"},
        {"null", "is null"},
        {"\"Ana\"", "is a text"},
        {"42", "is a number"},
        {"{\"PlayerPlayingIndex\": 0, \"Players\": {}}", "\"Players\" is an object, not a list"},
        {"{\"Players\": null}", "\"Players\" is null"},
        {PersistenceSystem::GameJson(five), "lists 5 players; a game has at most 4"},
        {changed([](Json& j) { j["PlayerPlayingIndex"] = "first"; }),
         "\"PlayerPlayingIndex\" must be a whole number"},
        {changed([](Json& j) { j["Players"][0]["Money"] = "lots"; }), "\"Money\" must be a number"},
        {changed([](Json& j) { j["Players"][0]["Married"] = 1; }), "\"Married\" must be true or false"},
        {changed([](Json& j) { j["Players"][0]["Name"] = nullptr; }), "\"Name\" must be a text"},
        {changed([](Json& j) {
             // The same kind of damage as "lots" in a seat's record, with the opposite outcome:
             // there the entry is passed over, here the save is refused.
             j["Players"][0]["Successes"] = {30000, "x"};
         }),
         "\"Successes\""},
        {changed([](Json& j) {
             // The seat's record writes children as 1 and 0, but the game text takes only true and
             // false, so these numbers are refused.
             j["Players"][0]["Childs"] = {1, 0};
         }),
         "\"Childs\" must be a list of true or false"},
        {changed([](Json& j) { j["Players"][0]["CurrentBox"]["ID"] = "ten"; }),
         "game: \"Players\" entry 0: \"CurrentBox\": \"ID\" must be a whole number"},
        {changed([](Json& j) { j["Players"][0]["CurrentBox"] = 10; }),
         "\"CurrentBox\" must be an object or null"},
        {changed([](Json& j) { j["Players"][0]["ColorapplicationIdentifier"] = "red"; }),
         "\"ColorapplicationIdentifier\" must be an object"},
        {changed([](Json& j) { j["Players"][0]["Profession"]["Salary"] = "high"; }),
         "\"Salary\" must be a number"},
        {changed([](Json& j) { j["Players"][0]["Cards"] = 2; }), "\"Cards\" must be a list of objects"},
        {changed([](Json& j) { j["Players"][0]["Cards"][1]["CardAction"] = 99; }), "\"CardAction\" must be"},
        {changed([](Json& j) { j["Players"][0]["Cards"][0]["FinalVal"] = "big"; }),
         "\"FinalVal\" must be a whole number"},
    };
    for (const auto& c : cases) {
        PlayerPrefs::SetString("Game", c.game);
        EXPECT_TRUE(PersistenceSystem::IsGameInProgress()) << c.game;
        platform::LogCapture log;
        const auto loaded = PersistenceSystem::Load(*content);
        EXPECT_FALSE(loaded) << c.game;
        EXPECT_NE(loaded.error.find(c.reason), std::string::npos) << loaded.error;
        EXPECT_NE(loaded.error, "no saved game");
        EXPECT_TRUE(log.ContainsError(c.reason)) << c.game;
        // Showing the save must give the same reason as loading it, and must not tell the player
        // that there is nothing saved.
        std::ostringstream shown;
        EXPECT_EQ(ShowSavedGame(*content, shown), 1) << c.game;
        EXPECT_NE(shown.str().find(c.reason), std::string::npos) << shown.str();
        EXPECT_EQ(shown.str().find("no saved game"), std::string::npos) << shown.str();
        EXPECT_EQ(PlayerPrefs::GetString("Game"), c.game) << "a failed read changes nothing";
    }
}

// Covers values that can be replaced without refusing the save. The game still loads, and for each
// replacement the log names the player or member, the bad value and what was used in its place.
TEST_F(SavedGameTest, AValueReplacedWhileReadingSaysSo) {
    BryGame game;
    ExamplePlayer(game);
    AddPlayer(game, "Bia", 1);
    // Two players make 0 and 1 the valid indices. The save writes 9 as it stands, and the load
    // puts the first player in its place.
    game.PlayerPlayingIndex = 9;
    ASSERT_TRUE(PersistenceSystem::Save(game, *content, RoadByName));
    // Holds a face outside the five and no road, so one record causes two separate warnings.
    PlayerPrefs::SetString("Player0",
                           "Profession: Employee |\n House: -1 |\n Successes: | \nChilds: | \nSprite: 7 |\n "
                           "Cards: | \nActiveCards: | \nPath: |\n ");
    // Emptied so that Bia's face is taken from the game text, where the unknown name is put next.
    // Her saved record holds a valid face, which would have been used instead.
    PlayerPrefs::SetString("Player1", "");
    Json text;
    std::string error;
    ASSERT_TRUE(platform::ParseJson(PlayerPrefs::GetString("Game"), text, error));
    text["Players"][1]["sprite"] = "NoSuchFace";
    PlayerPrefs::SetString("Game", platform::WriteJson(text));

    platform::LogCapture log;
    const auto loaded = PersistenceSystem::Load(*content);
    ASSERT_TRUE(loaded) << loaded.error;
    EXPECT_EQ(loaded.game->PlayerPlayingIndex, 0);
    EXPECT_TRUE(log.ContainsError("\"PlayerPlayingIndex\" 9 is outside the players; the first player plays"));
    // Read from the result because the replacement depends on where the catalogue's rotation
    // stands; the message must name the very face the player ended up with.
    const std::string anaFace = loaded.game->Players[0]->sprite;
    EXPECT_TRUE(
        log.ContainsWarning("Ana's face 7 is not in the catalogue; the face \"" + anaFace + "\" is used"));
    EXPECT_TRUE(log.ContainsWarning("Ana's road is not given; the piece goes on Path1"));
    const std::string biaFace = loaded.game->Players[1]->sprite;
    EXPECT_NE(biaFace, "NoSuchFace");
    EXPECT_TRUE(log.ContainsWarning("Bia's face \"NoSuchFace\" is not in the catalogue; the face \"" +
                                    biaFace + "\" is used"));
}

}  // namespace
