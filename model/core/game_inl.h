#pragma once
// Template bodies for game.h.

#include <string>

#include "platform/engine/log.h"

namespace BoardGameModel {

template <class PlayerList, class P>
bool SwapPlayerIntoPosition(PlayerList& players, const P* p, int newIndexPos, const char* who) {
    const int count = static_cast<int>(players.size());
    if (newIndexPos >= count)
        return true;
    if (newIndexPos < 0) {
        platform::Log::Error(std::string(who) + ".SetPlayerOrder: position " + std::to_string(newIndexPos) +
                             " is not a place in the turn order");
        return false;
    }
    for (int i = 0; i < count; ++i) {
        if (players[i].get() == p) {
            std::swap(players[i], players[newIndexPos]);
            return true;
        }
    }
    platform::Log::Error(std::string(who) + ".SetPlayerOrder: the player is not in this game");
    return false;
}

}  // namespace BoardGameModel
