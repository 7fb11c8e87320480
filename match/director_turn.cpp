// The director's turn: each step of the model's turn flow shown on screen, and the commands the
// seats act through.
#include <string>

#include "board_world/camera_controller.h"
#include "board_world/floor_icons.h"
#include "board_world/movement.h"
#include "board_world/world_builder.h"
#include "front_end/common/game_settings.h"
#include "front_end/sound/game_sounds.h"
#include "front_end/sound/sound_system.h"
#include "match/ai_player_scene.h"
#include "match/canvas_ingame_manager.h"
#include "match/main_director.h"
#include "match/roulette.h"
#include "match/transitions.h"
#include "model/turn_flow.h"
#include "panels/panel_end_game.h"
#include "platform/engine/fail_if.h"
#include "platform/engine/log.h"
#include "platform/engine/time.h"

using BoxTypes = BryBoardBox::BoxTypes;
using turn_flow::Step;
using turn_flow::StepKind;

// ---- Start of play ----

void Main::StartGame() {
    currentStep = "StartGame";
    // A router that is already set is kept. It may still be null after this, so later uses of
    // MainUI test it first.
    if (!MainUI)
        MainUI = CanvasIngameManager::Get();
    FAIL_IF(!game || !world || world->Players.empty(), "there is no game or no world to play it on");
    if (SoundSystem* sound = SoundSystem::Get())
        sound->PlayMusic(GameSounds::Clip(SoundNames::MatchMusic));
    if (isContinuationFromPreviousGame) {
        // Each piece straight to its box on its road.
        for (std::size_t i = 0; i < world->Players.size() && i < game->Players.size(); ++i) {
            // Piece i belongs to model player i, and the loop stops at the shorter of the two
            // lists.
            PathFollower* follower = world->Players[i]->Follower;
            const BryPlayer& player = *game->Players[i];
            if (!follower || !player.CurrentBox)
                continue;
            // A negative point index is raised to 0, and the look-ahead index is derived from the
            // result. With a seeDistance of 5, point 12 gives 12 and 17, while point -1 gives 0
            // and 5.
            follower->transformIndex = std::max(0, player.CurrentBox->BezierPointIndex);
            follower->rotationIndex = follower->transformIndex + follower->seeDistance;
            follower->ForcePosition();
            follower->SetRotation();
        }
        StartAnimEnded();
    } else if (cam) {
        // Only the intro delays the turns: they start from its end callback. The other two
        // branches go on at once.
        cam->LaunchIntro([this] { StartAnimEnded(); });
    } else {
        StartAnimEnded();
    }
    // Runs right after the intro is launched, not after it ends, so the splash does not wait for
    // the first turn.
    if (MainUI)
        MainUI->HideSplash();
}

// Lets the turn flow set up the match, picks the piece to follow and schedules the first glide.
// The step it stores is not followed here: the turn proper opens later, when
// ShowYourTurnTransitionEnd follows a TurnStart step.
void Main::StartAnimEnded() {
    currentStep = "StartAnimEnded";
    FAIL_IF(!game || !world || world->Players.empty(), "there is no game or no world to start the turns on");
    step_ = turn_flow::StartMatch(*game, isContinuationFromPreviousGame);
    if (cam && cam->Animatore)
        cam->Animatore->SetEnabled(false);
    // Falls back to the first piece when the model has no current player or that player has no
    // piece. The check above has made sure the list is not empty, so front() is valid.
    CurrentPlayerController = game->CurrentPlayer ? world->GetPlayerController(game->CurrentPlayer) : nullptr;
    if (!CurrentPlayerController)
        CurrentPlayerController = world->Players.front();
    CurrentPlayerController->SetAsActive(true);
    Invoke([this] { GlideToPlayerThenStartTurn(); }, kCameraToPlayerDelay);
}

// Starts the turn through Invoke even with no delay or no camera. DelayedEndTurn hides the panels,
// saves and raises OnEndTurn after calling this, so a direct call would open the next turn before
// that work and its panels could be hidden again.
void Main::GlideToPlayerThenStartTurn() {
    if (!cam || !CurrentPlayerController || !CurrentPlayerController->cam) {
        Invoke([this] { PlayerStartTurn(); }, 0.0f);
        return;
    }
    const platform::Transform& eye = CurrentPlayerController->cam->GetTransform();
    if (GameSettings::FastPace()) {
        // The glide plays under the your-turn card, which covers most of the screen anyway; a
        // computer's card plays faster, and its glide is as much shorter.
        const float glide = QuickComputerTurn() ? cam->FastTweenDuration * PanelTransitionBase::kFastSpeed /
                                                      PanelTransitionBase::kFastComputerSpeed
                                                : -1.0f;
        // No callback is passed: at the fast pace the turn does not wait for the camera. A
        // computer's glide is scaled by the ratio of the two card speeds: a duration of 0.6 with
        // speeds 2 and 3 gives 0.4. A person's turn passes -1 instead of a duration.
        cam->TweenToTransform(eye, nullptr, false, glide);
        Invoke([this] { PlayerStartTurn(); }, 0.0f);
    } else {
        // At the normal pace the turn starts only when the glide reports its end.
        cam->TweenToTransform(eye, [this] { PlayerStartTurn(); });
    }
}

// Offers the press to one thing at a time, in a fixed order: the end-of-game count, a transition
// card, the moving car, the camera. The first that takes it ends the search. While the car moves
// the camera is not tried, even if SkipMove returns false.
bool Main::SkipUnderway() {
    const long frame = platform::Time::FrameCount();
    // One press skips one thing; whoever asks again in the same frame hears that it was used.
    if (frame == lastSkipFrame_)
        return true;
    // The options pause the match: nothing plays to skip.
    if (platform::Time::TimeScale() <= 0.0f)
        return false;
    bool skipped = false;
    if (MainUI && MainUI->PanelEndGame && MainUI->PanelEndGame->SkipCount())
        skipped = true;
    else if (TransitionsManager* transitions = TransitionsManager::Get();
             transitions && transitions->SkipUnderway())
        skipped = true;
    else if (CurrentPlayerController && CurrentPlayerController->IsMoving()) {
        // A frame that reports no elapsed time counts as 1/60 of a second, about 0.017, so
        // SkipMove is always given a positive frame length.
        const float frameSeconds =
            platform::Time::DeltaTime() > 0.0f ? platform::Time::DeltaTime() : 1.0f / 60.0f;
        skipped = CurrentPlayerController->SkipMove(frameSeconds);
    } else if (cam && cam->SkipUnderway())
        skipped = true;
    // Only a successful skip marks the frame. After a failed one, another caller in the same frame
    // may still try.
    if (skipped)
        lastSkipFrame_ = frame;
    return skipped;
}

// ---- The turn ----

void Main::PlayerStartTurn() {
    currentStep = "PlayerStartTurn";
    BryPlayer* p = CurrentPlayer();
    platform::Log::Info("Main: the turn of " + (p ? p->Name : std::string("nobody")) + " begins");
    turnNotes_.clear();
    if (TransitionsManager* transitions = TransitionsManager::Get())
        transitions->Launch(
            PanelTransitionBase::TransitionType::YourTurn, [this] { ShowYourTurnTransitionEnd(); }, p,
            QuickComputerTurn());
    else
        ShowYourTurnTransitionEnd();
}

// Opens the turn for the seat with a fresh TurnStart step. BackFromRoulette comes through here
// too, so a seat's StartTurn can run more than once in one turn.
void Main::ShowYourTurnTransitionEnd() {
    currentStep = "ShowYourTurnTransitionEnd";
    Step start;
    start.kind = StepKind::TurnStart;
    Follow(start);
}

// The one place where a step of the model becomes something on screen or a request to a seat. The
// step is stored before anything else runs, because MayAct, the late-answer checks and
// DelayedEndTurn all read step_. Seats may answer at once, so this can be entered again from
// within itself through SettleBy.
void Main::Follow(Step step) {
    step_ = step;
    BryPlayer* p = CurrentPlayer();
    Seat* seat = CurrentSeat();
    switch (step.kind) {
        case StepKind::TurnStart:
            FAIL_IF(!p || !seat, "the seat of " + (p ? p->Name : std::string("nobody")) +
                                     " has nobody to play it (no computer player on its car)");
            seat->StartTurn(*p, step.afterJump);
            return;
        case StepKind::Spin:
            // A wedding's or a birth's spin: at the roulette, the panel showing the box.
            NoteTurn("spin");
            GoToRoulette();
            return;
        case StepKind::Move:
            // The path is switched before the animation starts, so that the car drives along the
            // branch it has just entered.
            if (CurrentPlayerController && step.enteredBranch)
                CurrentPlayerController->ForceChangePathToSwitchers();
            HideAllPanels();
            NoteTurn(carryOn_ ? "drive on" : "drive");
            AnimatePieceTo([this] { ArribedAtWantedBoxCallback(); });
            return;
        case StepKind::Question: {
            FAIL_IF(!p || !seat || !step.box, "a question with nobody to answer it");
            // The serial is copied into the callback and compared when the answer comes. A
            // question asked in turn 7 and answered after DelayedEndTurn has moved the count to 8
            // is dropped.
            const int serial = turnSerial_;
            // The box's own rule by its name; a re-buy's houses are a house box's question.
            const BoxTypes type =
                step.question == turn_flow::QuestionKind::RebuyHouse ? BoxTypes::Home : step.box->BoxType;
            // The rule is chosen in this order: a vengeance target goes to ChooseVengeance
            // whatever the box type, then the table decides by type, and a type without an entry
            // falls back to OnDialogClosed. A re-buy asked on another box is looked up as Home.
            const auto found = BoardBoxCallbacks.find(type);
            std::function<void(int)> rule =
                step.question == turn_flow::QuestionKind::VengeanceTarget
                    ? std::function<void(int)>([this](int s) { ChooseVengeance(s); })
                : found != BoardBoxCallbacks.end()
                    ? found->second
                    : std::function<void(int)>([this](int r) { OnDialogClosed(r); });
            NoteTurn(std::string("asks ") + BryBoardBox::BoxTypeName(type));
            seat->AnswerQuestion(*p, step, [this, serial, rule](int answer) {
                // An answer is taken once, for the question of this turn.
                if (serial != turnSerial_ || step_.kind != StepKind::Question) {
                    platform::Log::Warning("An answer came for a question no longer asked; it is dropped");
                    return;
                }
                // The rule settles the answer in the model and follows the next step, so step_ has
                // usually changed by the time this returns.
                rule(answer);
            });
            return;
        }
        case StepKind::Feedback:
            FAIL_IF(!p || !seat, "feedback with nobody to see it");
            // Guarded like a question: a close that comes after the turn has ended, or when the
            // step is no longer Feedback, does nothing.
            seat->ShowFeedback(*p, step.box, [this, serial = turnSerial_] {
                if (serial == turnSerial_ && step_.kind == StepKind::Feedback)
                    OnFeedBackEnd(0);
            });
            return;
        case StepKind::EndOfTurn:
            // A family spin leaves the camera at the roulette, since RouletteDiced glides back
            // only for a move. The way back to the car is made here.
            if (step.afterFamily && cam && CurrentPlayerController && CurrentPlayerController->cam)
                cam->TweenToTransform(CurrentPlayerController->cam->GetTransform(), nullptr, true);
            if (p && seat)
                seat->Wait(*p);
            EndTurn(true);
            return;
        // Neither needs anything here: DelayedEndTurn stores these steps itself and carries out
        // the change of player or the end of the game.
        case StepKind::NextPlayer:
        case StepKind::GameOver:
            return;
    }
}

// The shared path of the box outcomes below: the turn flow applies the answer to the game and
// returns the next step, which is followed at once.
void Main::SettleBy(turn_flow::Rule rule, int answer) {
    FAIL_IF(!game || !content, "an answer with no game or no catalogue to settle it in");
    Follow(turn_flow::Settle(*game, *content, rule, answer));
}

// The flag is raised before the camera leaves, so a second call during the glide is ignored.
// RouletteDiced, BackFromRoulette and the end of the turn lower it.
void Main::GoToRoulette() {
    if (atRoulette_)
        return;
    atRoulette_ = true;
    currentStep = "GoToRoulette";
    if (cam && roulette && roulette->cam)
        cam->TweenToTransform(
            roulette->cam->GetTransform(), [this] { TweenToRouletteEnded(); }, true);
    else
        TweenToRouletteEnded();
}

void Main::TweenToRouletteEnded() {
    currentStep = "TweenToRouletteEnded";
    if (roulette && roulette->canvas)
        roulette->canvas->SetActive(true);
    const bool family = game && game->Flow.RouletteNotUsedForMoving;
    if (MainUI) {
        // Set before the roulette panels are shown, so that they find the box this spin is for.
        MainUI->currentBox = BoxInHand();
        MainUI->ShowRouletteUI(family);
    }
    if (!roulette) {
        // The turn goes on without a wheel: the drawn number takes the same path as a spun one.
        platform::Log::Error("Main: there is no roulette to spin; a number is drawn");
        RouletteDiced(game ? turn_flow::DrawSpin(*game) : 1);
        return;
    }
    // Armed before the seat is told, so a seat that spins at once finds the roulette ready.
    ArmRoulette();
    if (BryPlayer* p = CurrentPlayer(); p && CurrentSeat())
        CurrentSeat()->AtRoulette(*p, family);
}

void Main::ArmRoulette() {
    FAIL_IF(!roulette, "there is no roulette to arm");
    const int serial = turnSerial_;
    roulette->GetReadyToRunRoulette([this, serial](int n) {
        // A spin of a turn that has ended (or of a roulette left) moves nobody.
        if (serial != turnSerial_ || !atRoulette_) {
            platform::Log::Warning("A spin came after its turn had moved on; it is dropped");
            return;
        }
        RouletteDiced(n);
    });
}

// Takes the result of a spin, from the wheel or drawn, and leaves the roulette. Lowering
// atRoulette_ first means a second report of the same spin is dropped by the checks in the spin
// callbacks.
void Main::RouletteDiced(int diceResult) {
    currentStep = "RouletteDiced";
    atRoulette_ = false;
    HideAllPanels();
    if (roulette && roulette->canvas)
        roulette->canvas->SetActive(false);
    FAIL_IF(!game || !content || !CurrentPlayer(), "a spin with no game or no player to move");
    // The roulette's own last number wins when it is at least 1; otherwise the argument counts.
    // With LastNumber 7 and an argument of 4 the spin is 7; with LastNumber 0 it is 4.
    const int number = roulette && roulette->LastNumber >= 1 ? roulette->LastNumber : diceResult;
    const Step next = turn_flow::ApplySpin(*game, *content, number);
    // Anything but a move is followed right away, with the camera still at the roulette.
    if (next.kind != StepKind::Move) {
        Follow(next);
        return;
    }
    // The move is stored now but followed only when the camera is back at the car. Meanwhile step_
    // is already Move, so cards, offers and another trip to the roulette are refused.
    step_ = next;
    if (cam && CurrentPlayerController && CurrentPlayerController->cam)
        cam->TweenToTransform(
            CurrentPlayerController->cam->GetTransform(), [this] { TweenToPlayerAfterRouletteEnded(); },
            true);
    else
        TweenToPlayerAfterRouletteEnded();
}

void Main::TweenToPlayerAfterRouletteEnded() {
    currentStep = "TweenToPlayerAfterRouletteEnded";
    Follow(step_);
}

void Main::ArribedAtWantedBoxCallback() {
    currentStep = "ArribedAtWantedBoxCallback";
    if (cam)
        cam->ClampCameraTo(nullptr);
    BryPlayer* p = CurrentPlayer();
    const BoxTypes type = p && p->CurrentBox ? p->CurrentBox->BoxType : BoxTypes::Normal;
    if (p && p->CurrentBox)
        NoteTurn(std::string("box ") + BryBoardBox::BoxTypeName(type));
    // At the fast pace a computer's fork is shown by the road its car takes, without a card, and
    // the car drives on at once; a wedding's or a birth's box by the roulette's panel, its spin next.
    if (p && p->CurrentBox && QuickComputerTurn()) {
        const bool fork = BryBoardBox::IsDirectionType(type);
        if (fork || type == BoxTypes::Wedding || type == BoxTypes::FamilyGrow) {
            // The flag holds only during this call. It turns the note into "drive on" when the
            // seat answers the fork at once and the move is followed inside the call; an answer
            // given later is noted as "drive".
            carryOn_ = fork;
            BoardBoxResultTransitionEnd();
            carryOn_ = false;
            return;
        }
    }
    if (TransitionsManager* transitions = TransitionsManager::Get(); transitions && p && p->CurrentBox)
        transitions->Launch(
            PanelTransitionBase::TransitionType::BoxResult, [this] { BoardBoxResultTransitionEnd(); },
            p->CurrentBox.get(), QuickComputerTurn());
    else
        BoardBoxResultTransitionEnd();
}

void Main::BoardBoxResultTransitionEnd() {
    currentStep = "BoardBoxResultTransitionEnd";
    FAIL_IF(!game, "a box reached with no game");
    Follow(turn_flow::Landed(*game));
}

// Marks the step as EndOfTurn, which DelayedEndTurn insists on, then closes the turn now or after
// a pause. The pause is worked out in both cases but used only when `delayed` is set.
void Main::EndTurn(bool delayed) {
    currentStep = "EndTurn";
    step_.kind = StepKind::EndOfTurn;
    float pause = GameSettings::FastPace() ? kFastEndTurnDelay : kEndTurnDelay;
    // A computer's turn at the fast pace pauses less, and only at its end (not after a jump
    // card's box, when the turn goes on).
    if (QuickComputerTurn())
        pause = game && game->Flow.dontEndTurnOnRouletteDice ? 0.0f : kFastComputerEndTurnDelay;
    if (delayed)
        Invoke([this] { DelayedEndTurn(); }, pause);
    else
        DelayedEndTurn();
}

// Closes the turn in the model and starts what comes next: the same player's further spin, the
// next player or the end of the game. The step check makes a second scheduled ending harmless,
// because the first one has already moved step_ on.
void Main::DelayedEndTurn() {
    currentStep = "DelayedEndTurn";
    if (!game || step_.kind != StepKind::EndOfTurn)
        return;
    // Read before the model ends the turn, since that can change the current player and the log
    // line is about the one who has just played.
    const std::string ending = CurrentPlayer() ? CurrentPlayer()->Name : std::string("nobody");
    const Step next = turn_flow::EndTurn(*game);
    // The turn is not over, so the notes and the serial stay as they are and callbacks made
    // earlier in it remain valid.
    if (next.kind == StepKind::TurnStart) {
        // A jump card's box is settled: the same player goes on to its spin.
        if (next.jump && cam && CurrentPlayerController && CurrentPlayerController->cam)
            cam->TweenToTransform(CurrentPlayerController->cam->GetTransform(), nullptr);
        Follow(next);
        return;
    }
    step_ = next;
    std::string notes;
    // Joins the notes with commas and none in front: "spin" and "drive" become "spin, drive".
    for (const std::string& note : turnNotes_)
        notes += (notes.empty() ? "" : ", ") + note;
    platform::Log::Info("Main: the turn of " + ending + " ends (" + notes + ")");
    turnNotes_.clear();
    ++turnsEnded;
    // From here on, answers, feedback closes and spins that carry the old serial are dropped.
    ++turnSerial_;
    atRoulette_ = false;
    if (next.kind == StepKind::GameOver) {
        currentStep = "GameEnded";
        // The end panel and OnGameEnded come once per director state, however often this point is
        // reached.
        if (gameOverShown_)
            return;
        gameOverShown_ = true;
        HideAllPanels();
        if (MainUI)
            MainUI->ShowEndGame(*game);
        OnGameEnded.Raise();
        return;
    }
    CurrentPlayerController = world ? world->GetPlayerController(game->CurrentPlayer) : nullptr;
    if (CurrentPlayerController) {
        CurrentPlayerController->SetAsActive(true);
        GlideToPlayerThenStartTurn();
    } else {
        platform::Log::Error("Main: there is no piece for the player whose turn it is");
    }
    HideAllPanels();
    // Saved only when the turn passes to another player, after the model has moved on. A jump that
    // continues the turn and the end of the game both return earlier.
    SaveGame();
    OnEndTurn.Raise();
}

// ---- Box outcomes: each box type's rule hands the answer to the turn flow ----

void Main::OnDialogClosed(int result) {
    // The rule for box types that have no entry in the callback table.
    currentStep = "OnDialogClosed";
    SettleBy(turn_flow::Rule::Dialog, result);
}

void Main::HandlePathSelection(int result) {
    currentStep = "HandlePathSelection";
    SettleBy(turn_flow::Rule::Fork, result);
}

void Main::FamilyProcessStart(int selection) {
    currentStep = "FamilyProcessStart";
    SettleBy(turn_flow::Rule::Family, selection);
}

void Main::ChooseHouse(int selection) {
    currentStep = "ChooseHouse";
    SettleBy(turn_flow::Rule::House, selection);
}

void Main::HouseRebuy(int selection) {
    currentStep = "HouseRebuy";
    SettleBy(turn_flow::Rule::Rebuy, selection);
}

void Main::ChooseProfession(int selection) {
    currentStep = "ChooseProfession";
    SettleBy(turn_flow::Rule::Profession, selection);
}

// The argument is ignored: there is nothing to choose in feedback, and the turn flow alone decides
// what follows it.
void Main::OnFeedBackEnd(int) {
    currentStep = "OnFeedBackEnd";
    if (game)
        Follow(turn_flow::AfterFeedback(*game));
}

void Main::ProcessVengeancePre(int ble) {
    currentStep = "ProcessVengeancePre";
    SettleBy(turn_flow::Rule::Vengeance, ble);
}

// Follow selects this by the kind of question rather than by box type, so the table can keep a
// different rule for the same box.
void Main::ChooseVengeance(int selection) {
    currentStep = "ChooseVengeance";
    SettleBy(turn_flow::Rule::VengeanceTarget, selection);
}

void Main::PlayerEndedGame(int bleh) {
    currentStep = "PlayerEndedGame";
    SettleBy(turn_flow::Rule::RoadEnd, bleh);
}

// ---- What seats may do ----

bool Main::MayAct(const BryPlayer* player) const {
    // True only for the current player between its actions: the step is TurnStart and the roulette
    // has not been approached. During a move, a question, feedback or the pause at the end of the
    // turn it is false.
    return player && game && player == game->CurrentPlayer && step_.kind == StepKind::TurnStart &&
           !atRoulette_;
}

// With `atRoulette` set, the player must be at the roulette in a turn that is still at TurnStart;
// a wedding's or a birth's spin has the step Spin and does not pass. Without it, MayAct decides. A
// refusal is logged with `what` as its subject.
bool Main::Accepts(const BryPlayer* player, const char* what, bool atRoulette) const {
    const bool now = player && game && player == game->CurrentPlayer &&
                     (atRoulette ? atRoulette_ && step_.kind == StepKind::TurnStart : MayAct(player));
    if (!now)
        platform::Log::Warning(std::string(what) + " for " + (player ? player->Name : std::string("nobody")) +
                               " is refused: it is not that player's moment to act");
    return now;
}

void Main::UseCard(const BryPlayer* player, int cardID, int playerIndex) {
    if (!Accepts(player, "A card", false))
        return;
    // Accepts has established that the game exists and that `player` is its current player, so
    // both can be used without further checks.
    const turn_flow::CardPlay play = turn_flow::UseCard(*game, cardID, playerIndex);
    if (play.card)
        NoteTurn("card");
    if (play.card && ShowsChip(*play.card))
        ShowChip(*play.card, *CurrentPlayer());
    // Only a card that moves the car changes the step. After other cards the step stays TurnStart
    // and the player may act again.
    if (play.next.kind == StepKind::Move)
        Follow(play.next);
}

void Main::SharesBuyOrSell(const BryPlayer* player, int select) {
    // The answer is tested first, so a declined offer ends quietly, without the refusal warning.
    if (select == OK && Accepts(player, "Shares", false))
        turn_flow::SharesBuyOrSell(*game);
}

void Main::BuyInsurance(const BryPlayer* player, int select) {
    if (select == OK && Accepts(player, "Insurance", false))
        turn_flow::BuyInsurance(*game);
}

void Main::AsdkForCredit(const BryPlayer* player, float amount) {
    // Payments are negative here: -500 is passed on, while 500 is logged and changes nothing.
    if (amount > 0.0f) {
        platform::Log::Error("Main.AsdkForCredit: credit is asked for a payment, not for a gain (" +
                             FormatAmount(amount) + "); nothing changes");
        return;
    }
    // Credit is asked for a payment shown to the current player, at any step of its turn.
    if (game && player && player == game->CurrentPlayer)
        turn_flow::AskForCredit(*game, amount);
}

void Main::GoToRoulette(const BryPlayer* player) {
    if (Accepts(player, "Going to the roulette", false))
        GoToRoulette();
}

// The conditions that simply ignore the press come before Accepts, so pressing back while the
// wheel turns logs no warning. Once the roulette is left, the turn opens again when the camera is
// back at the car.
void Main::BackFromRoulette(const BryPlayer* player) {
    // A spin runs (its number decides), or the spin is a wedding's or a birth's, which is not put off.
    if ((roulette && roulette->isMoving) || (game && game->Flow.RouletteNotUsedForMoving))
        return;
    if (!Accepts(player, "Leaving the roulette", true))
        return;
    atRoulette_ = false;
    if (roulette) {
        roulette->active = false;
        if (roulette->canvas)
            roulette->canvas->SetActive(false);
    }
    HideAllPanels();
    if (cam && CurrentPlayerController && CurrentPlayerController->cam)
        cam->TweenToTransform(
            CurrentPlayerController->cam->GetTransform(), [this] { ShowYourTurnTransitionEnd(); }, true);
    else
        ShowYourTurnTransitionEnd();
}

void Main::Spin(const BryPlayer* player) {
    // Checked here and not through Accepts, which asks for the step TurnStart at the roulette:
    // this spin may also be a wedding's or a birth's, whose step is Spin.
    if (!roulette || !player || player != CurrentPlayer() || !atRoulette_) {
        platform::Log::Warning("A spin for " + (player ? player->Name : std::string("nobody")) +
                               " is refused: the roulette is not that player's to spin now");
        return;
    }
    const int serial = turnSerial_;
    // Carries the same guard as the callback in ArmRoulette. Whichever reports first lowers
    // atRoulette_ in RouletteDiced, so one spin cannot move the car twice.
    roulette->TrySpin([this, serial](int n) {
        if (serial != turnSerial_ || !atRoulette_) {
            platform::Log::Warning("A spin came after its turn had moved on; it is dropped");
            return;
        }
        RouletteDiced(n);
    });
}

bool Main::QuickComputerTurn() const {
    // The player is tested as well, so that having no current player does not count as a
    // computer's turn.
    return GameSettings::FastPace() && CurrentPlayer() && !CurrentIsHuman();
}

void Main::NoteTurn(std::string what) {
    turnNotes_.push_back(std::move(what));
}

void Main::OnCloseHarmlessDialog() {
    // The strip of buttons comes back only if the player may act now; a dialog closed during a
    // question, for instance, passes false.
    ShowPlayerUI(MayAct(CurrentPlayer()));
}

void Main::HelperSharesHack(BoxTypes t) {
    BryPlayer* p = CurrentPlayer();
    FAIL_IF(!p, "the shares of nobody cannot move");
    turn_flow::MoveSharesValue(*p, t);
}
