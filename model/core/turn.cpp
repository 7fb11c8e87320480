/*
 * Wraps actions made as objects into a turn's entries and builds its debug text, creating no
 * object for actions kept as values.
 */
#include "model/core/turn.h"

namespace BoardGameModel {

std::string TurnAction::DebugToString() const {
    return "TurnAction";
}

void Turn::AddTurnAction(std::unique_ptr<TurnAction> action) {
    if (action)
        TurnActions.emplace_back(std::move(action));
}

std::string Turn::DebugToString() const {
    std::string text;
    for (const auto& action : TurnActions)
        text += action.DebugToString() + ",";
    return text;
}

}  // namespace BoardGameModel
