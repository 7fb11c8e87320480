#include "model/turn_flow.h"

#include <algorithm>
#include <string>

#include "model/turn_actions.h"
#include "platform/engine/fail_if.h"
#include "platform/engine/log.h"

namespace turn_flow {
namespace {

using BoxTypes = BryBoardBox::BoxTypes;

template <class Action, class... Args>
void Make(BryGame& game, Args&&... args) {
    game.PlayerMadeAction(std::make_unique<Action>(&game, std::forward<Args>(args)...));
}

Step Of(StepKind kind) {
    Step step;
    step.kind = kind;
    return step;
}

Step Ask(BryGame& game, QuestionKind kind, std::shared_ptr<BryBoardBox> box, int suggested = CANCEL) {
    game.Flow.pendingQuestion = static_cast<int>(kind);
    game.Flow.boxInHand = box;
    Step step = Of(StepKind::Question);
    step.question = kind;
    step.box = std::move(box);
    step.suggested = suggested;
    return step;
}

bool OnBranch(const BryPlayer& p) {
    return p.CurrentBox && p.CurrentBox->isPartOfABranch;
}

// The model has moved the piece: the car follows, switching road where it entered a side road.
Step Moved(const BryPlayer& p, bool wasOnBranch) {
    Step step = Of(StepKind::Move);
    step.enteredBranch = !wasOnBranch && OnBranch(p);
    return step;
}

// The box's own actions, then the end of the turn.
Step ProcessAndEnd(BryGame& game) {
    game.ProcessBoardBoxOnCurrentPlayer();
    return Of(StepKind::EndOfTurn);
}

// What was bought is shown to a person before the box's actions; nothing bought, nothing shown.
Step FeedbackOrEnd(BryGame& game, bool somethingToShow) {
    if (!somethingToShow)
        return ProcessAndEnd(game);
    Step step = Of(StepKind::Feedback);
    step.box = game.Flow.boxInHand;
    return step;
}

std::shared_ptr<BryBoardBox> FirstHomeBox(const BryGame& game) {
    if (!game.GetBoard())
        return nullptr;
    for (const auto& box : game.GetBoard()->Boxes) {
        if (box && box->BoxType == BoxTypes::Home)
            return box;
    }
    return nullptr;
}

bool AllPlayersEnded(const BryGame& game) {
    return !game.Players.empty() &&
           std::all_of(game.Players.begin(), game.Players.end(), [](const auto& p) { return p->EndedGame; });
}

Step ChooseHouse(BryGame& game, const GameScriptedContent& content, int selection) {
    Make<TurnActionHome>(game, content, selection);
    return FeedbackOrEnd(game, selection >= 0);
}

Step AtFork(BryGame& game, const GameScriptedContent& content, BryPlayer& p, int way) {
    const std::shared_ptr<BryBoardBox> fork = p.CurrentBox;
    const bool wasOnBranch = fork->isPartOfABranch;
    game.PlayerMadeAction(ActionKinds::SelectSomething, way);
    if (fork->BoxType == BoxTypes::EmployeeOrAcademic) {
        if (way == OK)
            Make<TurnActionSelectProfession>(game, content.GetProfession(std::string("Employee")));
        else
            p.MoneyChange(-static_cast<float>(BryGame::ACADEMIC_COST), true);
    }
    if (p.RemainingBoxesToMove <= 0) {
        // No step left to take the way with: the next move starts on it.
        game.Flow.wayKeptAtFork = way;
        return Of(StepKind::EndOfTurn);
    }
    game.ContinueMovingCurrentPlayer();
    return Moved(p, wasOnBranch);
}

Step Vengeance(BryGame& game, BryPlayer& p, int selection) {
    if (selection >= 0 && selection < static_cast<int>(game.Players.size())) {
        BryPlayer* target = game.Players[static_cast<std::size_t>(selection)].get();
        // Revenge is always on somebody else.
        if (target != &p)
            Make<TurnActionVengeance>(game, target);
        else
            platform::Log::Info(p.Name + " cannot take revenge on itself; no revenge");
    }
    return ProcessAndEnd(game);
}

Step AtBox(BryGame& game, const GameScriptedContent& content, BryPlayer& p, Rule rule, int answer) {
    switch (rule) {
        case Rule::Fork:
            return AtFork(game, content, p, answer);
        case Rule::House:
            return ChooseHouse(game, content, answer);
        case Rule::Rebuy: {
            if (answer != OK)
                return FeedbackOrEnd(game, true);
            // The house held is sold at its resale price; the houses of the board's first house
            // box are offered as if the piece stood there.
            if (p.House)
                Make<TurnActionHome>(game, nullptr);
            std::shared_ptr<BryBoardBox> home = FirstHomeBox(game);
            if (!home) {
                platform::Log::Error("The board has no house box to choose a house at after a re-buy");
                return ProcessAndEnd(game);
            }
            return Ask(game, QuestionKind::RebuyHouse, std::move(home));
        }
        case Rule::Profession: {
            auto profession = content.GetProfession(answer);
            if (profession)
                Make<TurnActionSelectProfession>(game, profession);
            else
                platform::Log::Info("No profession was chosen (" + std::to_string(answer) + ")");
            return FeedbackOrEnd(game, profession != nullptr);
        }
        case Rule::Vengeance:
            return Ask(game, QuestionKind::VengeanceTarget, game.Flow.boxInHand, answer);
        case Rule::VengeanceTarget:
            return Vengeance(game, p, answer);
        case Rule::Family: {
            // The family spin decides the amount; the box's own actions are not applied.
            game.Flow.RouletteNotUsedForMoving = true;
            Step step = Of(StepKind::Spin);
            step.family = true;
            step.box = game.Flow.boxInHand;
            return step;
        }
        case Rule::RoadEnd:
            p.EndedGame = true;
            return Of(StepKind::EndOfTurn);
        case Rule::Dialog:
            break;
    }
    // A CANCEL answer records no decision.
    if (answer != CANCEL)
        game.PlayerMadeAction(ActionKinds::SelectSomething, answer);
    return ProcessAndEnd(game);
}

}  // namespace

Step StartMatch(BryGame& game, bool resumed) {
    if (!resumed) {
        game.InitGame();
        game.SetTurnToNextPlayer();
    } else if (!game.CurrentPlayer || game.CurrentPlayer->EndedGame) {
        // A saved index that names nobody, or a player whose road has ended: the next one plays.
        game.SetTurnToNextPlayer();
    }
    game.Flow = {};
    return Of(StepKind::TurnStart);
}

Step ApplySpin(BryGame& game, const GameScriptedContent&, int number) {
    BryPlayer* p = game.CurrentPlayer;
    FAIL_IF_V(!p, Of(StepKind::EndOfTurn), "a spin with no current player");
    game.PlayerMadeAction(ActionKinds::DiceRoulette, number);
    if (game.Flow.RouletteNotUsedForMoving) {
        game.Flow.RouletteNotUsedForMoving = false;
        game.PlayerMadeAction(ActionKinds::FamilyGrow);
        Step step = Of(StepKind::EndOfTurn);
        step.afterFamily = true;
        return step;
    }
    // The other players' cards react to the number before the piece moves by it.
    game.CheckOtherPlayerCardsAfterCurrentPlayerDicedRoulette();
    const bool wasOnBranch = OnBranch(*p);
    game.PlayerMadeAction(ActionKinds::MoveLastDiceResult);
    return Moved(*p, wasOnBranch);
}

Step Landed(BryGame& game) {
    BryPlayer* p = game.CurrentPlayer;
    FAIL_IF_V(!p || !p->CurrentBox, Of(StepKind::EndOfTurn), "the current player stands on no box");
    MoveSharesValue(*p, p->CurrentBox->BoxType);
    return Ask(game, QuestionKind::Box, p->CurrentBox);
}

Rule RuleOf(BoxTypes type) {
    if (BryBoardBox::IsDirectionType(type))
        return Rule::Fork;
    switch (type) {
        case BoxTypes::Home:
            return Rule::House;
        case BoxTypes::HomeRebuy:
            return Rule::Rebuy;
        case BoxTypes::Profession:
            return Rule::Profession;
        case BoxTypes::Vengeance:
            return Rule::Vengeance;
        case BoxTypes::Wedding:
        case BoxTypes::FamilyGrow:
            return Rule::Family;
        case BoxTypes::GameOver:
        case BoxTypes::GameOverExtended:
            return Rule::RoadEnd;
        default:
            return Rule::Dialog;
    }
}

Step Answer(BryGame& game, const GameScriptedContent& content, int answer) {
    FAIL_IF_V(!game.Flow.boxInHand, Of(StepKind::EndOfTurn), "an answer with no question asked");
    switch (static_cast<QuestionKind>(game.Flow.pendingQuestion)) {
        case QuestionKind::RebuyHouse:
            return Settle(game, content, Rule::House, answer);
        case QuestionKind::VengeanceTarget:
            return Settle(game, content, Rule::VengeanceTarget, answer);
        case QuestionKind::Box:
            break;
    }
    return Settle(game, content, RuleOf(game.Flow.boxInHand->BoxType), answer);
}

Step Settle(BryGame& game, const GameScriptedContent& content, Rule rule, int answer) {
    BryPlayer* p = game.CurrentPlayer;
    FAIL_IF_V(!p || !p->CurrentBox, Of(StepKind::EndOfTurn), "an answer with no current player on a box");
    if (!game.Flow.boxInHand)
        game.Flow.boxInHand = p->CurrentBox;
    return AtBox(game, content, *p, rule, answer);
}

Step AfterFeedback(BryGame& game) {
    return ProcessAndEnd(game);
}

Step EndTurn(BryGame& game) {
    BryPlayer* p = game.CurrentPlayer;
    const int keptWay = game.Flow.wayKeptAtFork;
    game.Flow.wayKeptAtFork = -1;
    game.Flow.boxInHand.reset();
    if (game.Flow.dontEndTurnOnRouletteDice) {
        game.Flow.dontEndTurnOnRouletteDice = false;
        const bool throwAgain = game.Flow.PlayerCanThrowAgain;
        game.Flow.PlayerCanThrowAgain = false;
        // The box a jump card reached is settled; the player still has its spin, unless the jump
        // took it to the end of its road.
        if (p && !p->EndedGame) {
            Step step = Of(StepKind::TurnStart);
            step.afterJump = true;
            step.jump = throwAgain;
            return step;
        }
    }
    game.PlayerEndedTurn();
    // The way chosen at the fork the piece waits on stays its decision past the end of the turn.
    if (p && keptWay >= 0)
        p->Decision = keptWay;
    game.Flow = {};
    return Of(AllPlayersEnded(game) ? StepKind::GameOver : StepKind::NextPlayer);
}

CardPlay UseCard(BryGame& game, int cardID, int targetIndex) {
    CardPlay play;
    play.next = Of(StepKind::TurnStart);
    BryPlayer* p = game.CurrentPlayer;
    FAIL_IF_V(!p, play, "a card played with no current player");
    // The card is found once: played from the hand, it is the card now in play.
    const std::shared_ptr<BryCard> card = p->UseHeldCard(cardID);
    if (!card) {
        platform::Log::Error(p->Name + " holds no card " + std::to_string(cardID));
        return play;
    }
    play.card = card;
    // A position outside the table names nobody: the card is played without a target.
    if (targetIndex >= 0 && targetIndex < static_cast<int>(game.Players.size()))
        card->SetTarget(game.Players[static_cast<std::size_t>(targetIndex)].get());
    const bool wasOnBranch = OnBranch(*p);
    card->Process(&game, p, BryCard::ProcessMoments::InstantUse);
    play.countered = card->CanceledWith != nullptr;
    if (!play.countered) {
        game.PlayerMadeAction(ActionKinds::UseCard, cardID);
        if (card->CardAction == BryCard::CardActions::JumpToNextWantedBoardBox) {
            // The card has moved the piece: its box is settled, then the spin comes.
            game.Flow.dontEndTurnOnRouletteDice = true;
            game.Flow.PlayerCanThrowAgain = true;
            play.next = Moved(*p, wasOnBranch);
            play.next.jump = true;
        }
    }
    if (!card->DoesntWearOut)
        p->RemoveActiveCard(card.get());
    return play;
}

void BuyInsurance(BryGame& game) {
    game.PlayerMadeAction(ActionKinds::InsuranceBuy);
}

void SharesBuyOrSell(BryGame& game) {
    game.PlayerMadeAction(ActionKinds::SharesBuyOrSell);
}

void AskForCredit(BryGame& game, float amount) {
    FAIL_IF(amount > 0.0f,
            "credit is asked for a payment, not for a gain (" + FormatAmount(amount) + "); nothing changes");
    Make<TurnActionAskForCredit>(game, amount);
}

void MoveSharesValue(BryPlayer& player, BoxTypes type) {
    if (type == BoxTypes::RandomGood)
        player.ChangeSharesValue(true);
    else if (type == BoxTypes::RandomBad)
        player.ChangeSharesValue(false);
}

int DrawSpin(const BryGame& game) {
    return game.RulesRandom().Range(1, 11);
}

}  // namespace turn_flow
