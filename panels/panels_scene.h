#pragma once
// The "panels" scene (caminhos --scene panels): every in-game panel in turn, filled with sample
// players and boxes of the shipped catalogue and board, for looking at. Each panel stays for
// kFramesPerStep frames, so `--frames` picks which one a screenshot shows (step k is on screen
// from frame k x kFramesPerStep + 30); the right arrow or the keys 1 to 9 and 0 jump to a step.

#include <functional>
#include <memory>

#include "model/bry_board.h"
#include "model/bry_game.h"
#include "model/game_scripted_content.h"

namespace panels_scene {

constexpr const char* kSceneName = "panels";
constexpr int kSceneIndex = 42;
constexpr int kFramesPerStep = 180;

// Plays a game of computer players on the board, at most `turnsPerPlayer` turns each (0: to its
// end), for the panels that show a game under way or finished: the data sheet, the map, the end.
using GamePlayer = std::function<std::unique_ptr<BryGame>(
    GameScriptedContent& content, const std::shared_ptr<BryBoard>& board, int turnsPerPlayer)>;

// Registers the scene with the current engine. Without a game player those panels show the
// sample players.
void RegisterScene(GamePlayer play = nullptr);
// Builds the scene's objects in the current engine; false, with a logged line, when the catalogue
// or the board cannot be read.
bool BuildScene(const GamePlayer& play = nullptr);
// How many steps the scene shows.
int StepCount();

}  // namespace panels_scene
