/*
 * Plays whole games between computer players without a scene and collects their results. A seed
 * derived from the run and the game's index feeds the rules' random stream, which the table's
 * names and the drawn spins come from, so the order of draws matters. The driver then loops over
 * turn_flow steps: each step names what is due, the driver answers it for the current seat, and
 * the call it makes gives the next step. The loop stops at game over or at a turn limit.
 */
#include "model/whole_game.h"

#include <algorithm>

#include "model/turn_flow.h"
#include "platform/engine/log.h"

// The index is raised by one so that run seed 0 with index 0 does not start from zero, which the
// mixing below would leave at zero. Unsigned overflow wraps and is intended.
std::uint64_t MatchSeed(std::uint64_t runSeed, int index) {
    // splitmix64 of the pair: neighbouring games get unrelated streams.
    std::uint64_t z = runSeed + 0x9e3779b97f4a7c15ull * (static_cast<std::uint64_t>(index) + 1);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

// Names are drawn from the game's own rules stream, so SeedRules has to come first, and a changed
// number of draws here shifts every later draw of that game.
std::vector<TableSeat> ComputerTable(const BryGame& game, const GameScriptedContent& content, int players,
                                     const std::vector<AiDecisions::AiLevel>& levels, int index) {
    std::vector<TableSeat> seats;
    for (int i = 0; i < players; ++i) {
        TableSeat seat;
        seat.name = "CPU " + std::to_string(i + 1);
        // A name of the catalogue that nobody else at the table has.
        const bool male = i % 2 == 0;
        if (!(male ? content.MaleNames : content.FemaleNames).empty()) {
            // The draws are bounded because the list may hold fewer names than the table needs;
            // after 20 taken names the seat keeps its "CPU n" name.
            for (int draw = 0; draw < 20; ++draw) {
                const std::string name = content.GetRandomName(male, game.RulesRandom());
                if (std::none_of(seats.begin(), seats.end(),
                                 [&name](const TableSeat& s) { return s.name == name; })) {
                    seat.name = name;
                    break;
                }
            }
        }
        // The levels rotate with the game's index so that no level keeps the same seat: with three
        // levels and index 1, seats 0, 1, 2 get levels 1, 2, 0. Without levels the seat keeps its
        // default.
        if (!levels.empty())
            seat.level = levels[static_cast<std::size_t>(i + index) % levels.size()];
        seats.push_back(seat);
    }
    return seats;
}

// Without a catalogue the player keeps the sprite passed in, even an empty one, and its default
// colour, as it does for an idColor out of range. The returned pointer does not own the player.
BryPlayer* SeatPlayer(BryGame& game, GameScriptedContent* content, const std::string& name, int id,
                      const std::string& sprite, int idColor, bool isHuman) {
    auto player = std::make_shared<BryPlayer>();
    player->Name = name;
    player->ID = id;
    player->sprite = sprite.empty() && content ? content->GetNextAvatarSprite() : sprite;
    player->Money = BryPlayer::StartingMoney;
    if (content && idColor >= 0 && idColor < static_cast<int>(content->AvatarColors.size()))
        player->ColorapplicationIdentifier = content->AvatarColors[static_cast<std::size_t>(idColor)];
    player->SetHumanity(isHuman);
    // Taken before the shared pointer is moved into the game, as it cannot be relied on
    // afterwards.
    BryPlayer* added = player.get();
    // At the table first: the card comes from the game's pool.
    game.AddPlayer(std::move(player));
    added->AddRandomCard(true);
    return added;
}

// A game that has not ended names "none" as winner, but its fortunes are still listed in the order
// of Players.
std::string MatchSummary(int number, int turns, BryGame& game, bool ended) {
    BryPlayer* winner = ended ? game.GetWinner() : nullptr;
    std::string line = "match " + std::to_string(number) + ": " + std::to_string(turns) + " turns, winner " +
                       (winner ? winner->Name : std::string("none")) + "; fortunes";
    for (std::size_t i = 0; i < game.Players.size(); ++i) {
        const BryPlayer& p = *game.Players[i];
        line += (i ? ", " : " ") + p.Name + " " + FormatAmount(p.GetFinalMoneyResult());
    }
    return line;
}

namespace {

using turn_flow::Step;
using turn_flow::StepKind;

// Good for one game: Play moves the game and the fork choices out into the result. The catalogue
// is held by reference and must outlive the driver.
class Driver {
  public:
    Driver(GameScriptedContent& content, const std::shared_ptr<BryBoard>& board,
           const PlayThroughOptions& options)
        : content_(content), board_(board), options_(options), game_(std::make_unique<BryGame>()) {}

    // boardChecked skips only CheckPlayable; a missing board is refused either way, and the result
    // then comes back with its defaults.
    PlayThroughResult Play() {
        PlayThroughResult result;
        // A game never starts on a board it cannot be played on.
        if (const auto problems = !board_                 ? std::vector<std::string>{"no board"}
                                  : options_.boardChecked ? std::vector<std::string>{}
                                                          : board_->CheckPlayable();
            !problems.empty()) {
            platform::Log::Error("PlayRandomGame: a game cannot be played on the board: " + problems.front());
            return result;
        }
        SetUp();
        // The limit is for the whole table: 100 turns per player with 4 players stops the game
        // after 400 turns.
        const int limit = options_.maxTurnsPerPlayer * options_.players;
        Step step = turn_flow::StartMatch(*game_, false);
        while (step.kind != StepKind::GameOver && result.turns < limit)
            step = Next(step, result.turns);
        result.finished = step.kind == StepKind::GameOver;
        for (const auto& p : game_->Players) {
            result.turnsPerPlayer.push_back(p->GetTurnsCount());
            result.finalFortunes.push_back(p->GetFinalMoneyResult());
        }
        result.forkChoices = std::move(forkChoices_);
        result.levels = levels_;
        // Asked even when the limit stopped the game, and before the game is moved into the
        // result.
        result.winnerIndex = game_->GetPlayerIndex(game_->GetWinner());
        result.game = std::move(game_);
        return result;
    }

  private:
    // The table of the run's game options_.index, as the game scene seats it, every piece on the
    // first box.
    void SetUp() {
        game_->SeedRules(MatchSeed(options_.seed, options_.index));
        // The pool is filled before anyone is seated, because SeatPlayer gives each player a card
        // from it.
        game_->FillCardsPool(content_);
        const std::vector<TableSeat> seats =
            ComputerTable(*game_, content_, options_.players, options_.levels, options_.index);
        for (std::size_t i = 0; i < seats.size(); ++i) {
            const int id = static_cast<int>(i);
            // The seat's position serves as both player ID and colour index.
            SeatPlayer(*game_, &content_, seats[i].name, id, std::string(), id, false);
            levels_.push_back(seats[i].level);
        }
        game_->SetBoard(board_);
        game_->SetAllPlayersToFirstBox();
        forkChoices_.assign(seats.size(), {});
    }

    AiDecisions::AiLevel Level() const {
        return levels_[static_cast<std::size_t>(game_->PlayerPlayingIndex)];
    }
    BryPlayer& Current() const { return *game_->CurrentPlayer; }

    // What the seat does at each step, and the step that follows.
    Step Next(const Step& step, int& turns) {
        // Only afterJump, the question and its box matter here; the flags for the car and the
        // camera are ignored.
        switch (step.kind) {
            case StepKind::TurnStart:
                // After a jump card's box only the spin is left; going through StartTurn again
                // would allow a second round of purchases and another card.
                return step.afterJump ? Spin() : StartTurn();
            // ApplySpin tells a family spin from a move by the game's Flow, so both use the same
            // call.
            case StepKind::Spin:
                return Spin();
            case StepKind::Move:
                return turn_flow::Landed(*game_);
            case StepKind::Question: {
                const int answer = AiDecisions::AnswerQuestion(Level(), *game_, Current(), step, content_);
                // Recorded before Answer, which may already move the piece on and change the
                // current box.
                if (step.question == turn_flow::QuestionKind::Box && step.box &&
                    BryBoardBox::IsDirectionType(step.box->BoxType))
                    forkChoices_[static_cast<std::size_t>(game_->PlayerPlayingIndex)].push_back(
                        {step.box->ID, answer});
                return turn_flow::Answer(*game_, content_, answer);
            }
            case StepKind::Feedback:
                return turn_flow::AfterFeedback(*game_);
            case StepKind::EndOfTurn: {
                Step next = turn_flow::EndTurn(*game_);
                // A TurnStart here is the same player going on after a jump, so a turn with a jump
                // card counts once.
                if (next.kind != StepKind::TurnStart)
                    ++turns;
                return next;
            }
            case StepKind::NextPlayer: {
                Step start;
                start.kind = StepKind::TurnStart;
                return start;
            }
            case StepKind::GameOver:
                break;
        }
        return step;
    }

    Step Spin() { return turn_flow::ApplySpin(*game_, content_, turn_flow::DrawSpin(*game_)); }

    // The offers the computer player wants and at most one card, then the spin (a jump card's
    // box first).
    Step StartTurn() {
        const AiDecisions::AiLevel level = Level();
        if (options_.playOffers && level == AiDecisions::AiLevel::Random) {
            if (const Step jump = PlayOffers(); jump.kind == StepKind::Move)
                return jump;
        }
        // Decided after the random offers, so it sees what they changed.
        const AiDecisions::TurnStartChoice choice =
            AiDecisions::DecideTurnStart(level, *game_, Current(), content_);
        if (choice.buyInsurance)
            turn_flow::BuyInsurance(*game_);
        if (choice.tradeShares)
            turn_flow::SharesBuyOrSell(*game_);
        if (choice.card.WantsCard()) {
            const turn_flow::CardPlay play =
                turn_flow::UseCard(*game_, choice.card.cardID, choice.card.targetIndex);
            // Only a jump card that took effect gives Move; after any other card, or a countered
            // one, the turn goes on to the spin.
            if (play.next.kind == StepKind::Move)
                return play.next;
        }
        return Spin();
    }

    // What a person might do before the spin and the computer player never does: buy insurance,
    // trade shares, take a shortcut with a jump card.
    Step PlayOffers() {
        BryPlayer& p = Current();
        platform::RandomStream& random = game_->RulesRandom();
        // One chance in eight, drawn only for a player without insurance.
        if (!p.HasInsurance && random.Range(0, 8) == 0)
            turn_flow::BuyInsurance(*game_);
        if (random.Range(0, 10) == 0)
            turn_flow::SharesBuyOrSell(*game_);
        for (const auto& card : p.Cards) {
            if (card->CardAction == BryCard::CardActions::JumpToNextWantedBoardBox) {
                // Only the first jump card in hand is considered, with one chance in three.
                // Returning at once also keeps the loop from walking a hand that UseCard may have
                // changed.
                if (random.Range(0, 3) == 0)
                    return turn_flow::UseCard(*game_, card->ID, -1).next;
                break;
            }
        }
        // The default step's kind is EndOfTurn, but StartTurn looks only for Move, so this means
        // that no jump was made.
        return {};
    }

    GameScriptedContent& content_;
    std::shared_ptr<BryBoard> board_;
    PlayThroughOptions options_;
    std::unique_ptr<BryGame> game_;
    std::vector<std::vector<ForkChoice>> forkChoices_;
    std::vector<AiDecisions::AiLevel> levels_;
};

}  // namespace

PlayThroughResult PlayRandomGame(GameScriptedContent& content, const std::shared_ptr<BryBoard>& board,
                                 const PlayThroughOptions& options) {
    return Driver(content, board, options).Play();
}
