/*
 * Compiles the generic game once, matching the extern declaration in game.h.
 */
#include "model/core/game.h"

namespace BoardGameModel {

template class BasicGame<Player, Board>;

}  // namespace BoardGameModel
