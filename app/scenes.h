#pragma once
// The scenes of the game, registered by name and build index.

namespace app {

// Registers every scene the game has so far with the current engine.
void RegisterScenes();
// Loads the scene with build index 0, the main menu.
void StartFirstScene();

}  // namespace app
