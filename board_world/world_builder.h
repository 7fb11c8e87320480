#pragma once
// When the game scene starts: the board goes to the running game, every player gets a
// controller object with its car on the main road, and the cars come from one store of
// templates, one per player ID.

#include <memory>
#include <string>
#include <vector>

#include "board_world/bezier_path.h"
#include "board_world/movement.h"
#include "model/bry_game.h"
#include "platform/engine/component.h"

class PrefabsProvider : public platform::Component {
  public:
    // The first store made stays the store.
    static inline PrefabsProvider* instance = nullptr;
    std::vector<SceneTemplate> CarPrefabs;

    static PrefabsProvider* Get() { return instance; }
    // CarPrefabs[id]; none, with a logged error, outside the list.
    SceneTemplate GetCarPrefab(int id) const;
    SceneTemplate GetRandomCarPrefab(bool removeFromList);
    static SceneTemplate GetRandomPrefab(std::vector<SceneTemplate>& list, bool removeFromList);

  protected:
    void Awake() override;
    void OnDestroy() override;
};

class WorldBuilder : public platform::Component {
  public:
    SceneTemplate PlayerPrefab;
    Path* BoardPath = nullptr;
    platform::SceneObject* PlayersParent = nullptr;
    std::vector<PlayerController*> Players;
    BryGame* game = nullptr;
    // Set for a resumed game: the game keeps its players' boxes, and each player's path by name.
    bool ContinuesSavedGame = false;
    std::vector<std::string> pathsPlayers;

    // Builds the players' world (debugmode: no cars).
    void StartWorld(bool debugmode);
    PlayerController* GetPlayerController(const BryPlayer* player) const;

  protected:
    void Start() override;
};
