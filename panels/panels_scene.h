#pragma once
// The "panels" scene (caminhos --scene panels): every in-game panel in turn, filled with sample
// players and boxes of the shipped catalogue and board, for looking at. Each panel stays for
// kFramesPerStep frames, so `--frames` picks which one a screenshot shows (step k is on screen
// from frame k x kFramesPerStep + 30); the right arrow or the keys 1 to 9 and 0 jump to a step.

namespace panels_scene {

constexpr const char* kSceneName = "panels";
constexpr int kSceneIndex = 42;
constexpr int kFramesPerStep = 180;

// Registers the scene with the current engine.
void RegisterScene();
// Builds the scene's objects in the current engine; false, with a logged line, when the catalogue
// or the board cannot be read.
bool BuildScene();
// How many steps the scene shows.
int StepCount();

}  // namespace panels_scene
