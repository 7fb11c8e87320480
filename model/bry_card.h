#pragma once
// A card a player draws, holds and plays. Players only ever hold copies of the catalogue's
// cards (GetDuplicate), each with its own identifier, owner and drawn value. A played card is
// active and takes effect at one moment of a turn: when played, after another player's spin,
// or on its holder's next money box. A counter card held active cancels a card played against
// its holder.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "model/core/interned_text.h"
#include "platform/engine/event.h"
#include "platform/json/json.h"

class BryGame;
class BryPlayer;

class BryCard {
  public:
    enum class CardActions {
        PayOnRouletteValue = 0,
        AddToRoulette = 1,
        LastMakesMoreMoney = 2,
        SustractRouletteToTargetPlayer = 3,
        MoveTargetPlayerXBoxes = 4,
        StoleSuccessFromTargetPlayer = 5,
        DontPay = 6,
        JumpToNextWantedBoardBox = 7,
        StoleFromTargetPlayer = 8,
        Bet = 9,
        CancelCardFromPlayer = 10,
        MakeTargetPlayerPayPercentForYou = 11,
        TakeFromPlayerTargetLastIncomePercent = 12,
        SharesAtLowCost = 13,
        SharesSellPercentBenefit = 14,
        WinSuccessBasedOnFamily = 15,
    };
    // One more than the last action; every action has a name (checked where the names are listed).
    static constexpr int kCardActionCount = static_cast<int>(CardActions::WinSuccessBasedOnFamily) + 1;

    // Cards are processed only at InstantUse, AfterRoulette and OnPayment; a card with any other
    // moment never takes effect.
    enum class ProcessMoments {
        InstantUse = 0,
        NeedsRouletteThrow = 1,
        AfterRoulette = 2,
        NeedsRouletteThrowAndAfterRoulette = 3,
        AfterRoundIsEnded = 4,
        OnPayment = 5,
        OnNegativePayment = 6,
    };
    static constexpr int kProcessMomentCount = static_cast<int>(ProcessMoments::OnNegativePayment) + 1;

    // FinalVal codes of a StoleFromTargetPlayer card: steal a success token, steal a card.
    static constexpr int SUCCESS_TOKEN = -2;
    static constexpr int CARD = -3;

    // The actions that ask for a target player.
    static const std::vector<CardActions> ActionsThatNeedTargetPlayer;
    // Identifier of the next copy made for no game (a catalogue check, a test); a copy for a
    // player at a game takes its game's CardUniqueID.
    static inline int DetachedCardUniqueID = 0;
    // (player the card was processed for, card used, counter card) when a card is cancelled.
    static inline platform::Event<BryPlayer*, BryCard*, BryCard*> CardCountered;

    BryCard() = default;

    // Unique identifier of a copy; authored cards leave it 0.
    int ID = 0;
    // Language key; also the card's identity for the one-per-player rule and the saved game.
    // The texts are shared by every copy of a card (see InternedText).
    BoardGameModel::InternedText Name;
    // Only these enter the draw pool.
    bool IsProgrammedByTheProgrammer = true;
    BoardGameModel::InternedText Description;
    // Set the first time a PayOnRouletteValue card is processed; the spinner shows its chip.
    bool setFichaOnRoulette = false;
    CardActions CardAction = CardActions::PayOnRouletteValue;
    // The values a copy can take, one drawn per copy.
    std::vector<int> ValueVariations;
    // For PayOnRouletteValue: the spinner number that triggers it.
    int ActivateOnRouletteResult = 0;
    int UsesAvailable = 1;
    // Stays active after being played.
    bool DoesntWearOut = false;
    // A counter card held active by the target can cancel it.
    bool Cancelable = false;
    bool PlayerCanOnlyHaveOne = false;
    // Sprite name of the card's picture.
    BoardGameModel::InternedText BackImage;
    // Not stored: the player it is played against, and the player the copy was made for.
    BryPlayer* targetPlayer = nullptr;
    BryPlayer* ownerPlayer = nullptr;
    // -1 in a copy; set by SetRouletteVal, read by no rule.
    int RouletteResult = 0;
    // The value drawn for this copy (or a StoleFromTargetPlayer code).
    int FinalVal = 0;
    // The counter card that cancelled this card.
    std::shared_ptr<BryCard> CanceledWith;
    ProcessMoments ProcessMoment = ProcessMoments::InstantUse;

    // A fresh copy with the next unique identifier, owned by owner, with the source's value
    // (exactVal) or one drawn from its variations.
    std::shared_ptr<BryCard> GetDuplicate(BryPlayer* owner, bool exactVal) const;
    bool DoesItNeedsTarget() const { return ActionNeedsTarget(CardAction); }
    // The actions played against another player.
    static constexpr bool ActionNeedsTarget(CardActions action) {
        switch (action) {
            case CardActions::SustractRouletteToTargetPlayer:
            case CardActions::MoveTargetPlayerXBoxes:
            case CardActions::StoleSuccessFromTargetPlayer:
            case CardActions::StoleFromTargetPlayer:
            case CardActions::MakeTargetPlayerPayPercentForYou:
            case CardActions::TakeFromPlayerTargetLastIncomePercent:
                return true;
            default:
                return false;
        }
    }
    void SetTarget(BryPlayer* tar) { targetPlayer = tar; }
    void SetRouletteVal(int result) { RouletteResult = result; }
    bool IsCounterCard() const { return CardAction == CardActions::CancelCardFromPlayer; }
    void Launch() {}
    // Applies the card for player at moment. True when it took effect (also for the actions that
    // have no effect); false when the moment is not the card's or the card was cancelled.
    bool Process(BryGame* game, BryPlayer* player, ProcessMoments moment);
    // Its target holds an active counter card that will cancel it when it is processed.
    bool WillBeCountered() const;

    static const char* CardActionName(CardActions a);
    static bool CardActionFromName(std::string_view name, CardActions& out);
    static const char* ProcessMomentName(ProcessMoments m);
    static bool ProcessMomentFromName(std::string_view name, ProcessMoments& out);
};

// Card records by field name, enumerations as numbers. Reading also accepts the names of the
// enumerations, as the authored catalogue writes them.
void to_json(platform::Json& j, const BryCard& card);
void ReadCard(platform::JsonReader& reader, BryCard& card);
void from_json(const platform::Json& j, BryCard& card);
