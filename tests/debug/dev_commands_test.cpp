// The debug console's commands on a small game: what each does with good arguments, and the
// answer, with the game untouched, for each kind of bad one.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "debug/dev_tools/dev_commands.h"
#include "platform/engine/log.h"
#include "tests/model/model_fixtures.h"

namespace {

// Three players on a straight board of twelve boxes and a catalogue of three cards.
struct ConsoleTable {
    // Each player starts on box 1 with 150000 and no cards, the values the tests count from. The
    // order of content.Cards matters too, as a test reads the steal card as Cards[1].
    ConsoleTable() : table({"Ana", "Bia", "Caio Lima"}, 12) {
        auto steal = MakeCard("CARD_STEAL_SMALL_NAME", BryCard::CardActions::StoleFromTargetPlayer, {20000});
        auto shield = MakeCard("CARD_SHIELD_NAME", BryCard::CardActions::CancelCardFromPlayer, {0});
        shield->PlayerCanOnlyHaveOne = true;
        auto roulette = MakeCard("CARD_ROULETTE_3_NAME", BryCard::CardActions::PayOnRouletteValue, {20000},
                                 BryCard::ProcessMoments::AfterRoulette);
        roulette->ActivateOnRouletteResult = 3;
        content.Cards = {roulette, steal, shield};
        // The pool gets its own list of the three cards, so a card leaving the pool during a test
        // stays in the catalogue.
        table.game.CardsPool = content.Cards;
        table.game.lengthStartPoolCards = 3;
        debug::DevToolsHooks hooks;
        // The hooks capture this, so a ConsoleTable must stay where it was built: a copied or
        // moved one would have commands still acting on the first.
        hooks.game = [this] { return &table.game; };
        hooks.content = [this] { return &content; };
        hooks.forceSpin = [this](int n) { forced = n; };
        // A test makes saving fail by filling saveError. The counter goes up either way, so it
        // tells whether the hook was reached, not whether the save worked.
        hooks.save = [this](std::string& error) {
            ++saves;
            error = saveError;
            return saveError.empty();
        };
        hooks.endGame = [this] {
            ++ended;
            return std::string("the end follows");
        };
        // The text returned here becomes an extra line of the move's answer, and an empty one adds
        // nothing.
        hooks.playerMoved = [this](BryPlayer* p) {
            moved.push_back(p->Name);
            return carNote;
        };
        commands.emplace(hooks);
    }
    // Gives only the first line of the answer, so tests that care about a second line call Execute
    // themselves. "(nothing)" stands for an answer without lines, which keeps it apart from a
    // blank line.
    std::string One(const std::string& line) {
        const auto answer = commands->Execute(line);
        return answer.empty() ? std::string("(nothing)") : answer.front();
    }

    Table table;
    GameScriptedContent content;
    // Optional because the hooks are put together in the constructor's body, after the members
    // already exist.
    std::optional<debug::DevCommands> commands;
    std::optional<int> forced;
    int saves = 0;
    std::string saveError;
    int ended = 0;
    std::vector<std::string> moved;
    std::string carNote;
    platform::LogCapture quiet;
};

}  // namespace

// Spaces and tabs both separate words, and runs of them count once. Quotes can make an empty word,
// so money "" 5 has three words and the empty name reaches the command as an argument.
TEST(DevConsoleParser, SplitsWordsAndKeepsQuotedNamesWhole) {
    const struct {
        const char* line;
        std::vector<std::string> words;
    } cases[] = {
        {"", {}},
        {"   \t ", {}},
        {"money Ana 500", {"money", "Ana", "500"}},
        {"  move\t2   17  ", {"move", "2", "17"}},
        {"money \"Caio Lima\" -20", {"money", "Caio Lima", "-20"}},
        {"card \"Ana", {"card", "Ana"}},  // an unclosed quote runs to the end
        {"money \"\" 5", {"money", "", "5"}},
        {"card João cartão", {"card", "João", "cartão"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(debug::SplitCommandLine(c.line), c.words) << c.line;
}

// The limit is inclusive on both sides: 1000 and -1000 pass, 1001 and -1001 don't. An empty
// optional means refused, which differs from a valid 0. One sign is allowed, and digits too many
// for a long long are refused rather than wrapped.
TEST(DevConsoleParser, ReadsOnlyWholeNumbersWithinTheLimit) {
    const struct {
        const char* text;
        std::optional<long long> value;
    } cases[] = {
        {"0", 0},       {"999", 999},  {"+25", 25},   {"-1000", -1000},
        {"1000", 1000}, {"1001", {}},  {"-1001", {}}, {"", {}},
        {"+", {}},      {"12abc", {}}, {"1.5", {}},   {"1e3", {}},
        {" 5", {}},     {"--5", {}},   {"+-5", {}},   {"99999999999999999999999", {}},
        {"cinco", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(debug::ParseWholeNumber(c.text, 1000), c.value) << c.text;
}

TEST(DevConsoleCommands, MoneyGivesAndTakesThroughTheGamesOwnMoneyRule) {
    ConsoleTable t;
    EXPECT_EQ(t.One("money Ana 50000"), "Ana: money +50000 -> 200000, debt 0");
    EXPECT_EQ(t.table.P(0).Money, 200000.0f);
    // Seat numbers, any case, and a name with a space.
    EXPECT_EQ(t.One("MONEY 2 -50000"), "Bia: money -50000 -> 100000, debt 0");
    EXPECT_EQ(t.One("money \"caio lima\" +1"), "Caio Lima: money +1 -> 150001, debt 0");
    // Below zero, the balance takes a loan, as any payment does.
    t.One("money bia -150000");
    // Bia had 100000 left, so paying 150000 would leave -50000. One loan is enough to bring her
    // back to zero or more, hence a debt of exactly one DebtPerLoan.
    EXPECT_GE(t.table.P(1).Money, 0.0f);
    EXPECT_EQ(t.table.P(1).Debt, BryPlayer::DebtPerLoan);
}

TEST(DevConsoleCommands, BadArgumentsAreNamedAndChangeNothing) {
    ConsoleTable t;
    // Seats are counted from 1, so with three players both 0 and 4 are unknown. A number that can
    // be read but names no box gets a different answer from a word that is no number at all.
    const struct {
        const char* line;
        const char* answer;
    } cases[] = {
        {"money Zé 100", "unknown player 'Zé'"},
        {"money 4 100", "unknown player '4'"},
        {"money 0 100", "unknown player '0'"},
        {"money Ana cem", "'cem' is not a whole number from -1000000000 to 1000000000"},
        {"money Ana 2000000000", "'2000000000' is not a whole number from -1000000000 to 1000000000"},
        {"money Ana", "usage: money PLAYER AMOUNT"},
        {"move Ana 99", "unknown box 99 (the board has no box with that identifier)"},
        {"move Ana box", "'box' is not a box number"},
        {"move Ninguém 3", "unknown player 'Ninguém'"},
        {"move Ana 3 4", "usage: move PLAYER BOX"},
        {"card Ana CARD_JACKPOT_NAME", "unknown card 'CARD_JACKPOT_NAME'"},
        {"card Ana", "usage: card PLAYER CARD"},
        {"spin 0", "'0' is not a number of the roulette (1 to 10)"},
        {"spin 11", "'11' is not a number of the roulette (1 to 10)"},
        {"spin sete", "'sete' is not a number of the roulette (1 to 10)"},
        {"spin", "usage: spin N"},
        {"end now", "usage: end"},
        {"teleport Ana 3", "unknown command 'teleport' (help lists the commands)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(t.One(c.line), c.answer) << c.line;
    // All the cases ran on the same table, so a single look at the end catches a change made by
    // any of them.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(t.table.P(i).Money, 150000.0f);
        EXPECT_EQ(t.table.P(i).CurrentBox->ID, 1);
        EXPECT_TRUE(t.table.P(i).Cards.empty());
        EXPECT_FALSE(t.table.P(i).EndedGame);
    }
    // Still empty, so the spins of 0 and 11 were turned down before reaching the hook.
    EXPECT_FALSE(t.forced);
    EXPECT_TRUE(t.moved.empty());
    EXPECT_EQ(t.ended, 0);
    EXPECT_EQ(t.One(""), "(nothing)");
}

TEST(DevConsoleCommands, MovePutsThePieceOnTheBoxAndTheCarFollows) {
    ConsoleTable t;
    BryPlayer& bia = t.table.P(1);
    // A piece halfway through a move, with steps left and a direction chosen. The command must
    // drop both, or the old move would carry on from the new box.
    bia.RemainingBoxesToMove = 3;
    bia.Decision = 1;
    EXPECT_EQ(t.One("move bia 7"), "Bia is on box 7 (Normal)");
    EXPECT_EQ(bia.CurrentBox, t.table.board->GetBox(7));
    // NextBox has to follow the new box as well, since the next ordinary move starts from it.
    EXPECT_EQ(bia.NextBox, t.table.board->GetBox(8));
    EXPECT_EQ(bia.RemainingBoxesToMove, 0);
    EXPECT_FALSE(bia.HasDecision());
    EXPECT_EQ(t.moved, std::vector<std::string>{"Bia"});
    // The piece moves in the game even when the car cannot follow, and the answer says why.
    t.carNote = "the car of Bia is driving and stays on its way";
    EXPECT_EQ(t.commands->Execute("move 2 5"),
              (std::vector<std::string>{"Bia is on box 5 (Normal)",
                                        "the car of Bia is driving and stays on its way"}));
    t.carNote.clear();
    // The last box leads nowhere; the next move from it is the end of the road.
    EXPECT_EQ(t.One("move bia 12"), "Bia is on box 12 (GameOver)");
    // The hook was called for all three moves, to boxes 7, 5 and 12, including the one where the
    // car stayed behind.
    EXPECT_EQ(t.moved.size(), 3u);
    EXPECT_EQ(bia.NextBox, nullptr);
    // With no NextBox, a move of three steps has nowhere to go and must leave the piece on 12.
    t.table.game.MovePlayer(&bia, 3);
    EXPECT_EQ(bia.CurrentBox->ID, 12);
}

TEST(DevConsoleCommands, CardAddsACopyOfTheCatalogueCardKeepingTheOneCardRules) {
    ConsoleTable t;
    std::vector<std::string> acquired;
    // Declared after the list its callback fills, so the subscription ends before the list is
    // destroyed.
    platform::ScopedSubscription<BryPlayer*, BryCard*> listen(
        BryPlayer::CardAcquiredEvent,
        [&](BryPlayer* p, BryCard* c) { acquired.push_back(p->Name + " " + c->Name); });
    // The full name or the short one, in any case.
    EXPECT_EQ(t.One("card Ana steal_small").rfind("Ana holds CARD_STEAL_SMALL_NAME (card ", 0), 0u);
    // The short name is the full one without CARD_ and _NAME, so steal_small and
    // CARD_STEAL_SMALL_NAME give the same card. The steal card has no one-per-player rule, so the
    // second is added too, under an ID of its own.
    t.One("card ana CARD_STEAL_SMALL_NAME");
    ASSERT_EQ(t.table.P(0).Cards.size(), 2u);
    EXPECT_NE(t.table.P(0).Cards[0]->ID, t.table.P(0).Cards[1]->ID);
    EXPECT_EQ(t.table.P(0).Cards[0]->FinalVal, 20000);
    EXPECT_NE(t.table.P(0).Cards[0].get(), t.content.Cards[1].get());  // a copy, not the catalogue's
    EXPECT_EQ(acquired, (std::vector<std::string>{"Ana CARD_STEAL_SMALL_NAME", "Ana CARD_STEAL_SMALL_NAME"}));

    // A card a player may hold only once.
    t.One("card 2 shield");
    EXPECT_EQ(t.One("card 2 shield"), "Bia holds CARD_SHIELD_NAME already, and a player may hold only one");
    EXPECT_EQ(t.table.P(1).Cards.size(), 1u);
    // Held in play counts too.
    t.table.P(1).ActiveCards.push_back(t.table.P(1).Cards.front());
    // With the hand empty, only the card in ActiveCards can be the reason for the refusal that
    // follows.
    t.table.P(1).Cards.clear();
    EXPECT_EQ(t.One("card 2 shield"), "Bia holds CARD_SHIELD_NAME already, and a player may hold only one");

    // There is one of each roulette card: it leaves the pool and nobody else gets it.
    t.One("card Caio roulette_3");
    EXPECT_EQ(t.One("card Caio roulette_3"), "unknown player 'Caio'");
    // A player's name must be given whole, so "Caio" didn't find Caio Lima and the card is still
    // in the pool. Seat 3 reaches him without quotes.
    t.One("card 3 roulette_3");
    EXPECT_TRUE(t.table.P(2).hadPayOnRouletteValueCard);
    // Three cards less the roulette one. The steal and shield cards given out above were copies
    // and took nothing from the pool.
    EXPECT_EQ(t.table.game.CardsPool.size(), 2u);
    EXPECT_EQ(t.One("card Ana roulette_3"),
              "Caio Lima holds CARD_ROULETTE_3_NAME already, and there is only one");
    // The two steal cards from before: the refused roulette card added nothing.
    EXPECT_EQ(t.table.P(0).Cards.size(), 2u);
}

TEST(DevConsoleCommands, EndEndsEveryPlayerNamesTheLeaderAndHandsOverToTheMatch) {
    ConsoleTable t;
    // The others still have 150000, so Caio Lima leads clearly.
    t.table.P(2).Money = 900000;
    EXPECT_EQ(t.commands->Execute("end"),
              (std::vector<std::string>{"every player has ended the road; Caio Lima leads with 900000",
                                        "the end follows"}));
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(t.table.P(i).EndedGame);
    EXPECT_TRUE(t.table.game.GetAvailablePlayers().empty());
    EXPECT_EQ(t.ended, 1);
    // The winner is counted when the end comes, not kept from now: the last turn may still pay.
    EXPECT_EQ(t.table.game.PlayerWinner, nullptr);
    // Ana now passes Caio Lima's 900000 after the end was called, and GetWinner, which counts
    // afresh, must name her although the command's answer named him.
    t.table.P(0).Money = 2000000;
    EXPECT_EQ(t.table.game.GetWinner(), &t.table.P(0));
}

TEST(DevConsoleCommands, SpinAndSaveGoThroughTheirHooksAndSayHowItWent) {
    ConsoleTable t;
    EXPECT_EQ(t.One("spin 10"), "the next spin gives 10");
    // 10 is the highest number the roulette takes, and it reaches the hook unchanged.
    EXPECT_EQ(t.forced, 10);
    EXPECT_EQ(t.One("save"), "the game is saved");
    t.saveError = "the preference store is read-only";
    EXPECT_EQ(t.One("save"), "the game could not be saved: the preference store is read-only");
    EXPECT_EQ(t.saves, 2);
    EXPECT_EQ(t.One("save now"), "usage: save");
    // The failed save counted as the second call. "save now" is refused for its extra word before
    // the hook is called, so the count stays at 2.
    EXPECT_EQ(t.saves, 2);
}

// The hooks are all left unset, so each command has to check for what it needs before using it.
// The missing game is reported ahead of bad arguments: "card Ana x" doesn't get as far as an
// unknown card.
TEST(DevConsoleCommands, WithoutAGameOrItsHooksEachCommandSaysWhatIsMissing) {
    platform::LogCapture quiet;
    debug::DevCommands commands{debug::DevToolsHooks{}};
    const struct {
        const char* line;
        const char* answer;
    } cases[] = {
        {"money Ana 5", "there is no game being played"}, {"move Ana 5", "there is no game being played"},
        {"card Ana x", "there is no game being played"},  {"end", "there is no game being played"},
        {"spin 4", "there is no roulette to force"},      {"save", "there is no game to save"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(commands.Execute(c.line), std::vector<std::string>{c.answer}) << c.line;
    // Help needs neither a game nor a hook, so it still answers in full.
    EXPECT_EQ(commands.Execute("help"), debug::DevCommands::Help());
}
