#include "model/bry_card.h"

#include <algorithm>
#include <iterator>

#include "model/bry_game.h"
#include "model/bry_player.h"
#include "model/core/small_block_pool.h"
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
static_assert(std::size(kCardActionNames) == BryCard::kCardActionCount, "every card action needs its name");

// Indexed by ProcessMoments.
constexpr const char* kProcessMomentNames[] = {
    "InstantUse",        "NeedsRouletteThrow", "AfterRoulette",     "NeedsRouletteThrowAndAfterRoulette",
    "AfterRoundIsEnded", "OnPayment",          "OnNegativePayment",
};
static_assert(std::size(kProcessMomentNames) == BryCard::kProcessMomentCount, "every moment needs its name");

}  // namespace

const std::vector<BryCard::CardActions> BryCard::ActionsThatNeedTargetPlayer = {
    CardActions::SustractRouletteToTargetPlayer,   CardActions::MoveTargetPlayerXBoxes,
    CardActions::StoleSuccessFromTargetPlayer,     CardActions::StoleFromTargetPlayer,
    CardActions::MakeTargetPlayerPayPercentForYou, CardActions::TakeFromPlayerTargetLastIncomePercent,
};

std::shared_ptr<BryCard> BryCard::GetDuplicate(BryPlayer* owner, bool exactVal) const {
    // Copies are made at every draw; they and their shared count come from the small-block pool.
    auto copy = std::allocate_shared<BryCard>(BoardGameModel::PoolAllocator<BryCard>());
    copy->ID = CardUniqueID++;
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
    if (exactVal) {
        copy->FinalVal = FinalVal;
    } else if (!ValueVariations.empty()) {
        copy->FinalVal =
            ValueVariations[platform::Random::Range(0, static_cast<int>(ValueVariations.size()))];
    }
    return copy;
}

bool BryCard::DoesItNeedsTarget() const {
    switch (CardAction) {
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

bool BryCard::Process(BryGame* game, BryPlayer* player, ProcessMoments moment) {
    if (moment != ProcessMoment)
        return false;

    // A counter card held active by the target cancels this card and is used up doing so.
    if (Cancelable && targetPlayer) {
        if (auto counter = targetPlayer->HasCardActiveWith(CardActions::CancelCardFromPlayer)) {
            targetPlayer->RemoveActiveCard(counter.get());
            CanceledWith = counter;
            CardCountered.Raise(player, this, counter.get());
            return false;
        }
    }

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
            if (player && ownerPlayer && player->LastRouletteVal == ActivateOnRouletteResult) {
                ownerPlayer->MoneyChange(static_cast<float>(FinalVal), true);
                player->MoneyChange(-static_cast<float>(FinalVal), true);
            }
            break;
        case CardActions::JumpToNextWantedBoardBox:
            if (!needGame())
                break;
            // A fixed spin of 5 and the move it gives.
            game->PlayerMadeAction(std::make_unique<TurnActionDiceRoulette>(game, 5));
            game->PlayerMadeAction(std::make_unique<TurnActionMoveLastDiceResult>(game));
            break;
        case CardActions::StoleFromTargetPlayer:
            if (!needGame())
                break;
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
            if (!targetPlayer) {
                platform::Log::Error(
                    "BryCard.Process: TakeFromPlayerTargetLastIncomePercent needs a target player");
                break;
            }
            if (!needGame())
                break;
            game->PlayerMadeAction(std::make_unique<TurnActionStoleMoneyFromPlayer>(
                game, targetPlayer, targetPlayer->LastMoneyAdded / 2.0f));
            break;
        case CardActions::WinSuccessBasedOnFamily: {
            if (!needGame())
                break;
            int tokens = 0;
            if (FinalVal == 1)
                tokens = 1;
            else if (FinalVal == 2)
                tokens = (ownerPlayer && ownerPlayer->Married) ? 2 : 0;
            else
                tokens = ownerPlayer ? ownerPlayer->GetChildCount() : 0;
            if (tokens > 0)
                game->PlayerMadeAction(std::make_unique<TurnActionWinSucess>(game, tokens));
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
    return value >= 0 && value < kCardActionCount ? kCardActionNames[value] : "?";
}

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

bool BryCard::ProcessMomentFromName(std::string_view name, ProcessMoments& out) {
    for (int value = 0; value < kProcessMomentCount; ++value) {
        if (name == kProcessMomentNames[value]) {
            out = static_cast<ProcessMoments>(value);
            return true;
        }
    }
    return false;
}

void to_json(Json& j, const BryCard& card) {
    j = Json{{"ID", card.ID},
             {"Name", card.Name.str()},
             {"IsProgrammedByTheProgrammer", card.IsProgrammedByTheProgrammer},
             {"Description", card.Description.str()},
             {"setFichaOnRoulette", card.setFichaOnRoulette},
             {"CardAction", static_cast<int>(card.CardAction)},
             {"ValueVariations", card.ValueVariations},
             {"ActivateOnRouletteResult", card.ActivateOnRouletteResult},
             {"UsesAvailable", card.UsesAvailable},
             {"DoesntWearOut", card.DoesntWearOut},
             {"Cancelable", card.Cancelable},
             {"PlayerCanOnlyHaveOne", card.PlayerCanOnlyHaveOne},
             {"BackImage", card.BackImage.str()},
             {"RouletteResult", card.RouletteResult},
             {"FinalVal", card.FinalVal},
             {"CanceledWith", nullptr},
             {"ProcessMoment", static_cast<int>(card.ProcessMoment)}};
    // A counter card is never itself cancelled, so this goes one level deep.
    if (card.CanceledWith && card.CanceledWith.get() != &card) {
        Json counter = *card.CanceledWith;
        counter["CanceledWith"] = nullptr;
        j["CanceledWith"] = std::move(counter);
    }
}

namespace {

template <class Enum>
void ReadEnum(JsonReader& reader, const char* key, Enum& out, int count,
              bool (*fromName)(std::string_view, Enum&)) {
    const Json* member = reader.Member(key);
    if (!member)
        return;
    int value = 0;
    if (member->is_string()) {
        if (!fromName(member->get_ref<const std::string&>(), out))
            reader.Problem(std::string("\"") + key + "\" \"" + member->get<std::string>() +
                           "\" is not a known name");
    } else if (JsonReader::ToInt(*member, value) && value >= 0 && value < count) {
        out = static_cast<Enum>(value);
    } else {
        reader.Problem(std::string("\"") + key + "\" must be a name or a number from 0 to " +
                       std::to_string(count - 1));
    }
}

// A text member read into a shared card text; left as it was when missing or not a string.
void ReadText(JsonReader& reader, std::string_view key, BoardGameModel::InternedText& out) {
    std::string text = out;
    if (reader.String(key, text))
        out = text;
}

}  // namespace

void ReadCard(JsonReader& reader, BryCard& card) {
    reader.Int("ID", card.ID);
    ReadText(reader, "Name", card.Name);
    reader.Bool("IsProgrammedByTheProgrammer", card.IsProgrammedByTheProgrammer);
    ReadText(reader, "Description", card.Description);
    reader.Bool("setFichaOnRoulette", card.setFichaOnRoulette);
    ReadEnum(reader, "CardAction", card.CardAction, BryCard::kCardActionCount, &BryCard::CardActionFromName);
    reader.IntList("ValueVariations", card.ValueVariations);
    reader.Int("ActivateOnRouletteResult", card.ActivateOnRouletteResult);
    reader.Int("UsesAvailable", card.UsesAvailable);
    reader.Bool("DoesntWearOut", card.DoesntWearOut);
    reader.Bool("Cancelable", card.Cancelable);
    reader.Bool("PlayerCanOnlyHaveOne", card.PlayerCanOnlyHaveOne);
    ReadText(reader, "BackImage", card.BackImage);
    reader.Int("RouletteResult", card.RouletteResult);
    reader.Int("FinalVal", card.FinalVal);
    if (const Json* counter = reader.Member("CanceledWith"); counter && counter->is_object()) {
        auto with = std::make_shared<BryCard>();
        JsonReader counterReader(*counter, reader.Context() + " \"CanceledWith\"", nullptr);
        // One level only: the counter card's own "CanceledWith" is not followed.
        counterReader.Int("ID", with->ID);
        ReadText(counterReader, "Name", with->Name);
        ReadText(counterReader, "Description", with->Description);
        ReadEnum(counterReader, "CardAction", with->CardAction, BryCard::kCardActionCount,
                 &BryCard::CardActionFromName);
        counterReader.Int("FinalVal", with->FinalVal);
        ReadText(counterReader, "BackImage", with->BackImage);
        card.CanceledWith = std::move(with);
    }
    ReadEnum(reader, "ProcessMoment", card.ProcessMoment, BryCard::kProcessMomentCount,
             &BryCard::ProcessMomentFromName);
}

void from_json(const Json& j, BryCard& card) {
    JsonReader reader(j, "card", nullptr);
    ReadCard(reader, card);
}
