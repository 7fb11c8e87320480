#include "model/ai_player.h"

#include "platform/engine/random.h"

namespace AiDecisions {

using BoxTypes = BryBoardBox::BoxTypes;

CardChoice CheckIfWantToUseCards(const BryGame& game, const BryPlayer& self) {
    // One draw for the whole walk: a turn either considers every ordinary card or none of them.
    const int draw = game.RulesRandom().Range(0, 3);
    for (const auto& card : self.Cards) {
        if (!card || card->CardAction == BryCard::CardActions::JumpToNextWantedBoardBox)
            continue;
        const int target = card->DoesItNeedsTarget() ? GetRandomTargetIndex(game, self) : -1;
        if (card->CardAction == BryCard::CardActions::PayOnRouletteValue || draw == 0)
            return {card->ID, target};
    }
    return {};
}

int HandleBoardBox(const BryGame& game, const BryPlayer& self, const BryBoardBox& box,
                   const GameScriptedContent& content) {
    switch (box.BoxType) {
        case BoxTypes::Profession:
            // The first profession (the employee's, given at the career fork) is never picked.
            return game.RulesRandom().Range(1, static_cast<int>(content.Professions.size()));
        case BoxTypes::Wedding:
        case BoxTypes::FamilyGrow:
        case BoxTypes::GameOver:
            return 0;
        case BoxTypes::Home:
        case BoxTypes::HomeRebuy:
            return game.RulesRandom().Range(0, 2);
        case BoxTypes::Vengeance:
            return GetRandomTargetIndex(game, self);
        default:
            break;
    }
    if (BryBoardBox::IsDirectionType(box.BoxType))
        return game.RulesRandom().Range(0, 2);
    return CANCEL;
}

int GetRandomTargetIndex(const BryGame& game, const BryPlayer& self) {
    int available = 0;
    for (const auto& p : game.Players)
        available += p && !p->EndedGame ? 1 : 0;
    if (available < 2)
        return -1;
    const int own = game.GetPlayerIndex(&self);
    const int count = static_cast<int>(game.Players.size());
    int index = own;
    for (int draw = 0; draw < 100 && index == own; ++draw)
        index = game.RulesRandom().Range(0, count);
    return index;
}

}  // namespace AiDecisions
