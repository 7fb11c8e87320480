#pragma once
// The "account" scene (caminhos --scene account): the main menu's account corner and the sign-in
// panel with each of its sub-panels in turn, for looking at. Each stays kFramesPerStep frames
// (step k is on screen from frame k x kFramesPerStep + 30); the keys 1 to 5 jump to one. Without
// a services configuration the sign-in sub-panel says the account is not available.

namespace account_scene {

constexpr const char* kSceneName = "account";
constexpr int kSceneIndex = 43;
constexpr int kFramesPerStep = 120;
constexpr int kSteps = 5;

void RegisterScene();
void BuildScene();

}  // namespace account_scene
