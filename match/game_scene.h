#pragma once
// The game scene ("5_Game new", also "4_Game"): the 3D board with its cars, camera and floor
// icons, the roulette view beside it, the transition cards, and the in-game canvas with the
// router and its panels. The match director plays the game it holds on them; without a game set
// up (the board scene, `--scene board`) four computer seats play.
//
//   game_scene::StartNewGame(seats);   // a new match of these seats, in this turn order
//   SceneManager::LoadScene(game_scene::kGameNewSceneName);

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/ai_player.h"
#include "platform/engine/component.h"
#include "platform/engine/event.h"

class Main;
class Roulette;
class WorldBuilder;
class LevelCreator;
class FloorIconsManager;
class WarningsManager;
namespace platform {
class Button;
class SceneObject;
}  // namespace platform

namespace game_scene {

constexpr const char* kGameSceneName = "4_Game";
constexpr int kGameSceneIndex = 4;
constexpr const char* kGameNewSceneName = "5_Game new";
constexpr int kGameNewSceneIndex = 5;
// The game scene with four computer seats when no match is set up.
constexpr const char* kBoardSceneName = "board";
constexpr int kBoardSceneIndex = 40;

// One seat of a match started from the command line.
struct Seat {
    std::string name;
    bool human = true;
    AiDecisions::AiLevel level = AiDecisions::AiLevel::Random;
};

// "Ana:human,Bia:cpu,Caio:cpu-strong": two to four seats, each a name (UTF-8, not empty, at most
// 24 characters, no control characters) and a kind (human, cpu or random, cpu-strong or strong).
// False, with the reason in error (one line), for anything else.
bool ParseSeats(std::string_view text, std::vector<Seat>& seats, std::string& error);
// A new match of the seats through the director, in the given turn order.
void StartNewGame(const std::vector<Seat>& seats);
// A match of `players` computer seats at the given levels (cycling), named from the catalogue: the
// table of a run's match `index` whose rules stream is seeded with `seed` (the table the
// whole-game driver seats for the same seed and index).
void StartComputerGame(int players, const std::vector<AiDecisions::AiLevel>& levels, std::uint64_t seed = 0,
                       int index = 0);

// Registers the game scenes with the current engine.
void RegisterScenes();
// Builds the scene in the current engine for the director's game. False when the board cannot be
// built.
bool BuildScene();

}  // namespace game_scene

// Starts the match once the scene's objects exist: the world's pieces for the director's game, a
// computer player on every computer seat, the cars' start sound, the world registered with the
// director; while the scene lives, the warning signs go at the end of each turn and the spin
// button takes presses only while a person may spin.
class GameSceneStarter : public platform::Component {
  public:
    WorldBuilder* world = nullptr;
    LevelCreator* creator = nullptr;
    FloorIconsManager* icons = nullptr;
    WarningsManager* warnings = nullptr;
    Roulette* roulette = nullptr;
    platform::Button* spinButton = nullptr;

  protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;

  private:
    platform::Subscription endTurn_;
};
