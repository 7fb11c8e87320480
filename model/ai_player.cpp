#include "model/ai_player.h"

#include <optional>

#include "platform/engine/random.h"

namespace AiDecisions {

using BoxTypes = BryBoardBox::BoxTypes;

namespace {

// What a target draw needs of the table (who is still playing, self's place), looked at once for
// a whole walk of the hand: the table does not change while the computer player picks its card.
class TargetDraw {
  public:
    TargetDraw(const BryGame& game, const BryPlayer& self)
        : random_(game.RulesRandom()), count_(static_cast<int>(game.Players.size())) {
        int available = 0;
        for (int i = 0; i < count_; ++i) {
            const BryPlayer* p = game.Players[static_cast<std::size_t>(i)].get();
            available += p && !p->EndedGame ? 1 : 0;
            if (p == &self && own_ < 0)
                own_ = i;
        }
        nobody_ = available < 2;
    }

    int Draw() const {
        if (nobody_)
            return -1;
        int index = own_;
        for (int draw = 0; draw < 100 && index == own_; ++draw)
            index = random_.Range(0, count_);
        return index;
    }

  private:
    platform::RandomStream& random_;
    int count_ = 0;
    int own_ = -1;
    bool nobody_ = true;
};

}  // namespace

CardChoice CheckIfWantToUseCards(const BryGame& game, const BryPlayer& self) {
    // One draw for the whole walk: a turn either considers every ordinary card or none of them.
    const int draw = game.RulesRandom().Range(0, 3);
    std::optional<TargetDraw> targets;
    for (const auto& card : self.Cards) {
        if (!card || card->CardAction == BryCard::CardActions::JumpToNextWantedBoardBox)
            continue;
        int target = -1;
        if (card->DoesItNeedsTarget()) {
            if (!targets)
                targets.emplace(game, self);
            target = targets->Draw();
        }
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
    return TargetDraw(game, self).Draw();
}

}  // namespace AiDecisions
