/*
 * Turns each step of a person's turn into a call on the in-game UI router, fetched afresh each
 * time because it may be null; answers and feedback come back through the callbacks handed over.
 */
#include "match/person_seat.h"

#include "match/canvas_ingame_manager.h"
#include "platform/engine/log.h"

void PersonSeat::StartTurn(BryPlayer&, bool) {
    if (CanvasIngameManager* router = router_())
        router->ShowPlayerUI(piece_(), true);
}

void PersonSeat::AtRoulette(BryPlayer&, bool) {
    // The person drags the wheel, or presses the spin button.
}

void PersonSeat::AnswerQuestion(BryPlayer& player, const turn_flow::Step& question, Answer answer) {
    CanvasIngameManager* router = router_();
    if (!router) {
        platform::Log::Error("There is no in-game UI to ask " + player.Name +
                             "; the question is settled without an answer");
        // Still answers, so the caller isn't left waiting on a panel that can't open.
        answer(turn_flow::CANCEL);
        return;
    }
    if (question.question == turn_flow::QuestionKind::VengeanceTarget)
        router->ShowChoosePlayer(std::move(answer));
    else
        router->HandleBoardBox(std::move(answer), question.box);
}

void PersonSeat::ShowFeedback(BryPlayer&, std::shared_ptr<BryBoardBox> box, std::function<void()> done) {
    CanvasIngameManager* router = router_();
    if (!router) {
        // Runs before ShowFeedback returns, so the caller must be ready for that.
        done();
        return;
    }
    // The lambda owns done, which outlives this call, and drops the panel's integer.
    router->ShowFeedback(std::move(box), [done = std::move(done)](int) { done(); });
}

void PersonSeat::Wait(BryPlayer&) {
    if (CanvasIngameManager* router = router_())
        router->ShowPlayerUI(piece_(), false);
}
