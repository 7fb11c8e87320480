#pragma once
// The game scene, "5_Game new": the 3D board built from the board description when the scene
// loads (roads, sidewalks coloured by box type, zebras, floor and 3D icons, the board's slab,
// water near the end, trees, sky and light), the intro with its plane, and one car per player.
//
// Until the match director runs the game, the scene plays a demonstration: after the intro, four
// computer cars take turns; each spin is a roulette draw made through the model, forks are
// decided at random, and the main camera glides to each car and rides behind it while it drives.

#include <memory>
#include <string>

#include "board_world/camera_controller.h"
#include "board_world/floor_icons.h"
#include "board_world/world_builder.h"
#include "model/bry_game.h"
#include "model/game_scripted_content.h"
#include "platform/engine/component.h"

namespace board_scene {

constexpr const char* kGameSceneName = "5_Game new";
constexpr int kGameSceneIndex = 4;
// The same scene under the name the command line uses for the demonstration.
constexpr const char* kDemoSceneName = "board";
constexpr int kDemoSceneIndex = 40;

// Registers both names with the current engine.
void RegisterScenes();
// Builds the scene's objects in the current engine (what the registered builders run). False,
// with a logged line, when the board cannot be read or laid out; the scene then shows the sky.
bool BuildScene(bool demonstration);

}  // namespace board_scene

// Four computer players taking turns, moved through the model and driven along the road.
class BoardDemo : public platform::Component {
  public:
    std::unique_ptr<BryGame> game;
    std::shared_ptr<GameScriptedContent> content;
    WorldBuilder* world = nullptr;
    BryCameraController* cameraController = nullptr;
    FloorIconsManager* icons = nullptr;
    // Seconds between the end of one turn and the next.
    float pauseBetweenTurns = 0.8f;
    // Turns played so far (a turn's move ends with its car stopped).
    int turnsPlayed = 0;

    // The next player's turn: the camera glides to its car.
    void NextTurn();

  protected:
    void Start() override;

  private:
    void Spin(PlayerController* controller);
    void Arrived(PlayerController* controller);
};
