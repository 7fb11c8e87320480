#pragma once
// The board world of the game scene: the 3D board built from the board description (roads,
// sidewalks coloured by box type, zebras, floor and 3D icons, the board's slab, water near the
// end, trees, sky and light), the intro with its plane, the car templates and the world builder
// that puts one car per player on the road. The match director plays the turns on it.

#include "board_world/camera_controller.h"
#include "board_world/floor_icons.h"
#include "board_world/level_creator.h"
#include "board_world/world_builder.h"

namespace board_scene {

// What the game scene's director and router need of the board world.
struct BoardSceneParts {
    WorldBuilder* world = nullptr;
    LevelCreator* creator = nullptr;
    BryCameraController* camera = nullptr;
    FloorIconsManager* icons = nullptr;
    PrefabsProvider* cars = nullptr;
};

// Builds the board world in the current engine. False, with a logged line, when the board cannot
// be read or laid out; the scene then shows the sky.
bool BuildScene(BoardSceneParts* parts = nullptr);

}  // namespace board_scene
