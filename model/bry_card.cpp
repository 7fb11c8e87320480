/*
 * Copies catalogue cards for players, applies a card's effect at its moment of the turn, and
 * converts cards to and from JSON. A copy gets its owner and value in GetDuplicate, waits until
 * Process is called with its own moment, and then either falls to a counter card or runs one
 * branch of a switch. Most branches with an effect hand the game an action instead of changing
 * players themselves. The name tables serve both error messages and reading, and one member table
 * drives writing and reading, so a member added there takes part in both.
 */
#include "model/bry_card.h"

#include <algorithm>
#include <iterator>

#include "model/bry_game.h"
#include "model/bry_player.h"
#include "model/core/small_block_pool.h"
#include "model/stored_members.h"
#include "model/turn_actions.h"
#include "platform/engine/log.h"
#include "platform/engine/random.h"

using platform::Json;
using platform::JsonReader;

namespace {

// Indexed by CardActions; a name left out does not compile.
constexpr const char* kCardActionNames[] = {
    "PayOnRouletteValue",
    "AddToRoulette",
    "LastMakesMoreMoney",
    "SustractRouletteToTargetPlayer",
    "MoveTargetPlayerXBoxes",
    "StoleSuccessFromTargetPlayer",
    "DontPay",
    "JumpToNextWantedBoardBox",
    "StoleFromTargetPlayer",
    "Bet",
    "CancelCardFromPlayer",
    "MakeTargetPlayerPayPercentForYou",
    "TakeFromPlayerTargetLastIncomePercent",
    "SharesAtLowCost",
    "SharesSellPercentBenefit",
    "WinSuccessBasedOnFamily",
};
// Only the number of names is checked. Two names in swapped order still compile, and would then be
// read as each other's action.
static_assert(std::size(kCardActionNames) == BryCard::kCardActionCount, "every card action needs its name");

// Indexed by ProcessMoments.
constexpr const char* kProcessMomentNames[] = {
    "InstantUse",        "NeedsRouletteThrow", "AfterRoulette",     "NeedsRouletteThrowAndAfterRoulette",
    "AfterRoundIsEnded", "OnPayment",          "OnNegativePayment",
};
static_assert(std::size(kProcessMomentNames) == BryCard::kProcessMomentCount, "every moment needs its name");

}  // namespace

// The same six actions as the switch in ActionNeedsTarget; nothing ties the two together, so a
// change to one has to be made in the other.
const std::vector<BryCard::CardActions> BryCard::ActionsThatNeedTargetPlayer = {
    CardActions::SustractRouletteToTargetPlayer,   CardActions::MoveTargetPlayerXBoxes,
    CardActions::StoleSuccessFromTargetPlayer,     CardActions::StoleFromTargetPlayer,
    CardActions::MakeTargetPlayerPayPercentForYou, CardActions::TakeFromPlayerTargetLastIncomePercent,
};

std::shared_ptr<BryCard> BryCard::GetDuplicate(BryPlayer* owner, bool exactVal) const {
    // Copies are made at every draw; they and their shared count come from the small-block pool.
    auto copy = std::allocate_shared<BryCard>(BoardGameModel::PoolAllocator<BryCard>());
    BryGame* game = owner ? owner->game : nullptr;
    // With a game whose CardUniqueID is 7, the copy gets 7 and the game is left at 8. An owner who
    // sits at no game draws from the detached counter, just as no owner does.
    copy->ID = game ? game->CardUniqueID++ : DetachedCardUniqueID++;
    copy->ownerPlayer = owner;
    copy->targetPlayer = nullptr;
    copy->RouletteResult = -1;
    copy->Name = Name;
    copy->Description = Description;
    copy->CardAction = CardAction;
    copy->ActivateOnRouletteResult = ActivateOnRouletteResult;
    copy->UsesAvailable = UsesAvailable;
    copy->BackImage = BackImage;
    copy->ProcessMoment = ProcessMoment;
    copy->Cancelable = Cancelable;
    copy->DoesntWearOut = DoesntWearOut;
    // ValueVariations itself is not copied, so a copy of a copy keeps its value only with exactVal
    // true; otherwise its FinalVal stays 0, as it does for a source with an empty list.
    if (exactVal) {
        copy->FinalVal = FinalVal;
    } else if (!ValueVariations.empty()) {
        copy->FinalVal = ValueVariations[(owner ? owner->RulesRandom() : platform::Random::Stream())
                                             .Range(0, static_cast<int>(ValueVariations.size()))];
    }
    return copy;
}

// Only asks and uses nothing up, so it can be called before the card is processed. A card with no
// target is never countered.
bool BryCard::WillBeCountered() const {
    return Cancelable && targetPlayer && targetPlayer->HasCardActiveWith(CardActions::CancelCardFromPlayer);
}

// The moment is compared before anything else, so a call at another moment neither spends the
// target's counter card nor changes this one.
bool BryCard::Process(BryGame* game, BryPlayer* player, ProcessMoments moment) {
    if (moment != ProcessMoment)
        return false;

    // A counter card held active by the target cancels this card and is used up doing so.
    if (WillBeCountered()) {
        // This pointer shares ownership of the counter, which keeps it alive once the target's
        // active list has let go of it. CanceledWith then holds on to it after the call.
        auto counter = targetPlayer->HasCardActiveWith(CardActions::CancelCardFromPlayer);
        targetPlayer->RemoveActiveCard(counter.get());
        CanceledWith = counter;
        // Raised after the removal and after CanceledWith is set, so listeners see the finished
        // state.
        CardCountered.Raise(player, this, counter.get());
        return false;
    }

    // Asked by each action that needs it and not once at the top, because PayOnRouletteValue can
    // pay between two players without a game.
    auto needGame = [&]() {
        if (game)
            return true;
        platform::Log::Error(std::string("BryCard.Process: the card ") + CardActionName(CardAction) +
                             " needs a game to act in");
        return false;
    };

    switch (CardAction) {
        case CardActions::PayOnRouletteValue:
            setFichaOnRoulette = true;
            // The number is that of the player passed in, who pays the card's owner. With
            // ActivateOnRouletteResult 4 and FinalVal 500, a last spin of 4 gives the owner 500
            // and takes 500 from that player; on another number only the chip flag above is set.
            if (player && ownerPlayer && player->LastRouletteVal == ActivateOnRouletteResult) {
                ownerPlayer->MoneyChange(static_cast<float>(FinalVal), true);
                player->MoneyChange(-static_cast<float>(FinalVal), true);
            }
            break;
        case CardActions::JumpToNextWantedBoardBox:
            if (!needGame())
                break;
            // A fixed spin of 5 and the move it gives.
            game->PlayerMadeAction(ActionKinds::DiceRoulette, 5);
            game->PlayerMadeAction(ActionKinds::MoveLastDiceResult);
            break;
        // PlayerMadeAction gives the action to the game's CurrentPlayer, not to the player
        // argument or the card's owner, so the card has to be processed during the turn of the
        // player who is to gain.
        case CardActions::StoleFromTargetPlayer:
            if (!needGame())
                break;
            // The two codes are negative to stay apart from amounts: -2 takes a success token, -3
            // takes a card, and 300 takes 300 in money.
            if (FinalVal == SUCCESS_TOKEN)
                game->PlayerMadeAction(
                    std::make_unique<TurnActionStoleSuccessFromPlayer>(game, targetPlayer));
            else if (FinalVal == CARD)
                game->PlayerMadeAction(std::make_unique<TurnActionStoleCardFromPlayer>(game, targetPlayer));
            else
                game->PlayerMadeAction(std::make_unique<TurnActionStoleMoneyFromPlayer>(
                    game, targetPlayer, static_cast<float>(FinalVal)));
            break;
        case CardActions::TakeFromPlayerTargetLastIncomePercent:
            // Has to come before the action is built, which reads LastMoneyAdded through this
            // pointer.
            if (!targetPlayer) {
                // Played with nobody left to aim at: nothing to take, a move of the game.
                platform::Log::Warning(
                    "BryCard.Process: TakeFromPlayerTargetLastIncomePercent needs a target player");
                break;
            }
            if (!needGame())
                break;
            // Half of the target's last income: 300 gives 150. FinalVal plays no part here.
            game->PlayerMadeAction(std::make_unique<TurnActionStoleMoneyFromPlayer>(
                game, targetPlayer, targetPlayer->LastMoneyAdded / 2.0f));
            break;
        case CardActions::WinSuccessBasedOnFamily: {
            if (!needGame())
                break;
            // FinalVal picks the rule, not the amount: 1 gives one token to anybody, 2 gives two
            // to a married owner and none otherwise, and any other value gives one per child, so
            // three children give 3.
            int tokens = 0;
            if (FinalVal == 1)
                tokens = 1;
            else if (FinalVal == 2)
                tokens = (ownerPlayer && ownerPlayer->Married) ? 2 : 0;
            else
                tokens = ownerPlayer ? ownerPlayer->GetChildCount() : 0;
            // With no tokens won, no action is made and the turn records nothing for this card.
            if (tokens > 0)
                game->PlayerMadeAction(ActionKinds::WinSucess, tokens);
            break;
        }
        case CardActions::MakeTargetPlayerPayPercentForYou:
            // Acts through the holder's next money box; processing only reports that it took effect.
        default:
            break;
    }
    return true;
}

const char* BryCard::CardActionName(CardActions a) {
    const int value = static_cast<int>(a);
    // A value outside the table gives "?", which CardActionFromName does not accept back.
    return value >= 0 && value < kCardActionCount ? kCardActionNames[value] : "?";
}

// Matches the whole name exactly, case included. On a miss, out keeps the value it had.
bool BryCard::CardActionFromName(std::string_view name, CardActions& out) {
    for (int value = 0; value < kCardActionCount; ++value) {
        if (name == kCardActionNames[value]) {
            out = static_cast<CardActions>(value);
            return true;
        }
    }
    return false;
}

const char* BryCard::ProcessMomentName(ProcessMoments m) {
    const int value = static_cast<int>(m);
    return value >= 0 && value < kProcessMomentCount ? kProcessMomentNames[value] : "?";
}

// Follows the same contract as CardActionFromName: exact match, out untouched on a miss.
bool BryCard::ProcessMomentFromName(std::string_view name, ProcessMoments& out) {
    for (int value = 0; value < kProcessMomentCount; ++value) {
        if (name == kProcessMomentNames[value]) {
            out = static_cast<ProcessMoments>(value);
            return true;
        }
    }
    return false;
}

namespace {

// Declared ahead because the member table takes the addresses of these two functions, while their
// bodies loop over that table.
void WriteCanceledWith(Json& object, const char* name, const BryCard& card);
void ReadCanceledWith(JsonReader& reader, const char* name, BryCard& card);

using CardMember = StoredMember<BryCard>;

// The stored members of a card, written and read from this one list. Enumerations are written as
// numbers; reading also takes their names, as the authored catalogue writes them.
constexpr CardMember kCardMembers[] = {
    CardMember::Value<&BryCard::ID>("ID"),
    CardMember::Value<&BryCard::Name>("Name"),
    CardMember::Value<&BryCard::IsProgrammedByTheProgrammer>("IsProgrammedByTheProgrammer"),
    CardMember::Value<&BryCard::Description>("Description"),
    CardMember::Value<&BryCard::setFichaOnRoulette>("setFichaOnRoulette"),
    CardMember::Enum<&BryCard::CardAction, &BryCard::CardActionFromName, BryCard::kCardActionCount>(
        "CardAction"),
    CardMember::Value<&BryCard::ValueVariations>("ValueVariations"),
    CardMember::Value<&BryCard::ActivateOnRouletteResult>("ActivateOnRouletteResult"),
    CardMember::Value<&BryCard::UsesAvailable>("UsesAvailable"),
    CardMember::Value<&BryCard::DoesntWearOut>("DoesntWearOut"),
    CardMember::Value<&BryCard::Cancelable>("Cancelable"),
    CardMember::Value<&BryCard::PlayerCanOnlyHaveOne>("PlayerCanOnlyHaveOne"),
    CardMember::Value<&BryCard::BackImage>("BackImage"),
    CardMember::Value<&BryCard::RouletteResult>("RouletteResult"),
    CardMember::Value<&BryCard::FinalVal>("FinalVal"),
    {"CanceledWith", &WriteCanceledWith, &ReadCanceledWith},
    CardMember::Enum<&BryCard::ProcessMoment, &BryCard::ProcessMomentFromName, BryCard::kProcessMomentCount>(
        "ProcessMoment"),
};

// A counter card is never itself cancelled, so the counter goes one level deep: it is written
// and read with every member but its own "CanceledWith", which is written as null.
void WriteCanceledWith(Json& object, const char* name, const BryCard& card) {
    // Null is written first, so the member is present even when the function returns early for a
    // card with no counter or one that points at itself.
    object[name] = nullptr;
    if (!card.CanceledWith || card.CanceledWith.get() == &card)
        return;
    Json counter = Json::object();
    for (const auto& member : kCardMembers) {
        // The table's own entry for this function is recognised by its address and skipped;
        // calling it would recurse, without end if two cards named each other as counter.
        if (member.write != &WriteCanceledWith)
            member.write(counter, member.name, *card.CanceledWith);
    }
    counter[name] = nullptr;
    object[name] = std::move(counter);
}

// A missing or null member leaves card.CanceledWith as it was; it is not cleared.
void ReadCanceledWith(JsonReader& reader, const char* name, BryCard& card) {
    const Json* member = reader.Member(name);
    if (!member || member->is_null())
        return;
    if (!member->is_object()) {
        reader.Problem(std::string("\"") + name + "\" must be a card object or null");
        return;
    }
    auto counter = std::make_shared<BryCard>();
    // The counter's problems are gathered apart under a reader labelled with the member's name,
    // then passed on one by one, so the outer reader decides how they are handled.
    std::vector<std::string> problems;
    JsonReader counterReader(*member, std::string("\"") + name + "\"", &problems);
    for (const auto& counterMember : kCardMembers) {
        if (counterMember.read != &ReadCanceledWith)
            counterMember.read(counterReader, counterMember.name, *counter);
    }
    for (const auto& problem : problems)
        reader.Problem(problem);
    card.CanceledWith = std::move(counter);
}

}  // namespace

void to_json(Json& j, const BryCard& card) {
    j = WriteMembers(kCardMembers, card);
}

// Reads through the caller's reader, so problems end up wherever that reader sends them.
void ReadCard(JsonReader& reader, BryCard& card) {
    ReadMembers(kCardMembers, reader, card);
}

// For direct JSON conversion: it makes its own reader, labelled "card", with no list to collect
// problems in.
void from_json(const Json& j, BryCard& card) {
    JsonReader reader(j, "card", nullptr);
    ReadCard(reader, card);
}
