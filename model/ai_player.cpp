#include "model/ai_player.h"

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

    int Draw() const { return DrawMany(1); }

    // `count` target draws one after the other, as `count` calls of Draw make them; gives the
    // last. Each draw takes the stream's numbers until one is not self's position (or a hundred
    // were), and the walk of a long hand makes dozens: no branch here depends on a number drawn
    // but the loop's own end, so the processor does not guess wrong at every one.
    int DrawMany(int count) const {
        if (nobody_ || count <= 0)
            return -1;
        // A copy of the stream, kept in registers for the loop and written back after it.
        platform::RandomStream stream = random_;
        int index = own_;
        int made = 0, tries = 0;
        while (made < count) {
            index = stream.Range(0, count_);
            ++tries;
            const int done = static_cast<int>(index != own_) | static_cast<int>(tries == 100);
            made += done;
            tries *= 1 - done;
        }
        random_ = stream;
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
    // The walk draws a target for every card that needs one up to the card it stops at, that
    // card's own included; only that last target is kept. So the hand's list of kinds says where
    // the walk stops and how many targets it draws on the way, and the draws are made after.
    // Passing over the whole hand (no roulette card, no card wanted) draws one for every card
    // that needs one: the hand's own count.
    const CardHand& hand = self.Cards;
    int stop = -1;
    int targets = 0;
    if (draw != 0 && hand.RouletteCards() == 0) {
        targets = hand.TargetCards();
    } else {
        const std::vector<std::uint8_t>& kinds = hand.Kinds();
        for (std::size_t i = 0; i < kinds.size(); ++i) {
            const std::uint8_t kind = kinds[i];
            if (kind & CardHand::kPassedOver)
                continue;
            targets += (kind & CardHand::kNeedsTarget) ? 1 : 0;
            if ((kind & CardHand::kRoulette) || draw == 0) {
                stop = static_cast<int>(i);
                break;
            }
        }
    }
    const int target = targets > 0 ? TargetDraw(game, self).DrawMany(targets) : -1;
    if (stop < 0)
        return {};
    const BryCard& chosen = *hand[static_cast<std::size_t>(stop)];
    return {chosen.ID, chosen.DoesItNeedsTarget() ? target : -1};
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
