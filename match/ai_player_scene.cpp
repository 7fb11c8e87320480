/*
 * Carries a computer player's choices into the running match. For offers, cards, boxes and targets
 * it passes the game model and the level or player to `AiDecisions`, then calls the director with
 * the result or hands it to the caller; spins go to the roulette. Missing scene objects lead to a
 * default answer or to nothing being done.
 */
#include "match/ai_player_scene.h"

#include "board_world/movement.h"
#include "match/main_director.h"
#include "match/roulette.h"
#include "platform/engine/log.h"
#include "platform/engine/random.h"

void AiPlayer::CheckIfWantToUseCards() {
    if (!main || !main->GetGame() || !main->content || !thisPlayer || !thisPlayer->PlayerModel)
        return;
    const BryPlayer& self = *thisPlayer->PlayerModel;
    // All the choices are made here in one go, from the state before any of them is carried out;
    // the card is played last.
    const AiDecisions::TurnStartChoice choice =
        AiDecisions::DecideTurnStart(level, *main->GetGame(), self, *main->content);
    if (choice.buyInsurance)
        main->BuyInsurance(Main::OK);
    if (choice.tradeShares)
        main->SharesBuyOrSell(Main::OK);
    if (choice.card.WantsCard())
        main->UseCard(choice.card.cardID, choice.card.targetIndex);
}

void AiPlayer::DiceRoulette(std::function<void(int)> Call, bool silent) {
    Roulette* spinner = main ? main->roulette : nullptr;
    if (!spinner) {
        // No wheel in the scene: the computer player's number is drawn as the wheel would.
        if (Call)
            Call(platform::Random::Range(1, 11));
        return;
    }
    // A silent spin gets no callback, because the number is read from LastNumber below; passing it
    // as well could answer twice.
    spinner->DiceRouletteForAi(silent, silent ? nullptr : Call);
    if (silent && Call)
        Call(spinner->LastNumber);
}

void AiPlayer::HandleBoardBox(std::function<void(int)> Call, const BryBoardBox& box) {
    if (!Call)
        return;
    if (!main || !main->GetGame() || !main->content || !thisPlayer || !thisPlayer->PlayerModel) {
        platform::Log::Error("AiPlayer: no game to answer in; no choice");
        Call(AiDecisions::CANCEL);
        return;
    }
    Call(AiDecisions::HandleBoardBox(level, *main->GetGame(), *thisPlayer->PlayerModel, box, *main->content));
}

int AiPlayer::GetRandomTargetIndex() const {
    if (!main || !main->GetGame() || !thisPlayer || !thisPlayer->PlayerModel)
        return -1;
    const BryGame& game = *main->GetGame();
    const int index = AiDecisions::GetRandomTargetIndex(game, *thisPlayer->PlayerModel);
    return index == game.GetPlayerIndex(thisPlayer->PlayerModel) ? -1 : index;
}
