#include "match/ai_player_scene.h"

#include "board_world/movement.h"
#include "match/roulette.h"
#include "model/turn_flow.h"
#include "platform/engine/log.h"

void AiPlayer::StartTurn(BryPlayer& player, bool afterJump) {
    // After a jump card's box the turn goes on to the spin: nothing is decided again.
    if (!afterJump) {
        CheckIfWantToUseCards(player);
        // A jump card is moving the piece: the spin comes after its box.
        if (!commands || !commands->MayAct(&player))
            return;
    }
    DiceRoulette(true);
}

void AiPlayer::CheckIfWantToUseCards(BryPlayer& player) {
    if (!commands || !commands->GetGame() || !commands->Content())
        return;
    const AiDecisions::TurnStartChoice choice =
        AiDecisions::DecideTurnStart(level, *commands->GetGame(), player, *commands->Content());
    if (choice.buyInsurance)
        commands->BuyInsurance(&player, turn_flow::OK);
    if (choice.tradeShares)
        commands->SharesBuyOrSell(&player, turn_flow::OK);
    if (choice.card.WantsCard())
        commands->UseCard(&player, choice.card.cardID, choice.card.targetIndex);
}

void AiPlayer::AtRoulette(BryPlayer&, bool) {
    DiceRoulette(false);
}

void AiPlayer::DiceRoulette(bool silent) {
    const BryGame* game = commands ? commands->GetGame() : nullptr;
    if (!game) {
        platform::Log::Error("AiPlayer: no game to spin in");
        return;
    }
    const int drawn = turn_flow::DrawSpin(*game);
    Roulette* spinner = wheel ? wheel() : nullptr;
    if (!spinner) {
        // No wheel in the scene: the number is given as the wheel would give it.
        if (onSpun)
            onSpun(drawn);
        return;
    }
    if (silent) {
        spinner->LastNumber = spinner->TakeForcedNumber(drawn);
        if (onSpun)
            onSpun(spinner->LastNumber);
        return;
    }
    // The wheel turns for the table to see; the number is the game's draw (or a forced one).
    if (spinner->ForcedNextNumber < 1 || spinner->ForcedNextNumber > 10)
        spinner->ForcedNextNumber = drawn;
    spinner->DiceRouletteForAi(false, onSpun);
}

void AiPlayer::AnswerQuestion(BryPlayer& player, const turn_flow::Step& question, Answer answer) {
    if (!answer)
        return;
    if (!commands || !commands->GetGame() || !commands->Content()) {
        platform::Log::Error("AiPlayer: no game to answer in; no choice");
        answer(AiDecisions::CANCEL);
        return;
    }
    answer(AiDecisions::AnswerQuestion(level, *commands->GetGame(), player, question, *commands->Content()));
}

void AiPlayer::ShowFeedback(BryPlayer&, std::shared_ptr<BryBoardBox>, std::function<void()> done) {
    // What the box gave is the computer player's own business: the turn goes on.
    if (done)
        done();
}

int AiPlayer::GetRandomTargetIndex() const {
    if (!commands || !commands->GetGame() || !thisPlayer || !thisPlayer->PlayerModel)
        return -1;
    const BryGame& game = *commands->GetGame();
    const int index = AiDecisions::GetRandomTargetIndex(game, *thisPlayer->PlayerModel);
    return index == game.GetPlayerIndex(thisPlayer->PlayerModel) ? -1 : index;
}
