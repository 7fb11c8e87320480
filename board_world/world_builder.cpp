/*
 * Turns the board of the level creator and the players of the running game into scene objects with
 * cars. StartWorld gives the game its board, settles the players' boxes, then makes one controller
 * per player and puts its car at the point of that player's box. A resumed game keeps its boxes,
 * may use a saved road per player and does not go through InitGame. Cars come from the store that
 * Awake registers in a static pointer and OnDestroy takes out again.
 */
#include "board_world/world_builder.h"

#include "board_world/level_creator.h"
#include "platform/engine/log.h"
#include "platform/engine/random.h"

using platform::SceneObject;

void PrefabsProvider::Awake() {
    if (!instance)
        instance = this;
}

void PrefabsProvider::OnDestroy() {
    // Only the registered store clears the pointer, so destroying a surplus one leaves the first
    // in use.
    if (instance == this)
        instance = nullptr;
}

SceneTemplate PrefabsProvider::GetCarPrefab(int id) const {
    if (id < 0 || id >= static_cast<int>(CarPrefabs.size())) {
        platform::Log::Error("PrefabsProvider: there is no car for player " + std::to_string(id));
        return nullptr;
    }
    return CarPrefabs[static_cast<std::size_t>(id)];
}

SceneTemplate PrefabsProvider::GetRandomCarPrefab(bool removeFromList) {
    // Removal shortens CarPrefabs itself and moves later entries down, so GetCarPrefab can give
    // another car for the same ID afterwards.
    return GetRandomPrefab(CarPrefabs, removeFromList);
}

SceneTemplate PrefabsProvider::GetRandomPrefab(std::vector<SceneTemplate>& list, bool removeFromList) {
    if (list.empty())
        return nullptr;
    // Using the size as the upper end relies on Range leaving that end out: three cars give index
    // 0, 1 or 2.
    const int index = platform::Random::Range(0, static_cast<int>(list.size()));
    SceneTemplate chosen = list[static_cast<std::size_t>(index)];
    if (removeFromList)
        list.erase(list.begin() + index);
    return chosen;
}

void WorldBuilder::Start() {
    if (game)
        StartWorld(false);
}

void WorldBuilder::StartWorld(bool debugmode) {
    Players.clear();
    // The last path set with a main path wins; if none has one, BoardPath keeps the value it had.
    for (PathCompound* compound : SceneObject::FindObjectsOfType<PathCompound>()) {
        if (compound->MainPath())
            BoardPath = compound->MainPath();
    }
    auto* creator = SceneObject::FindObjectOfType<LevelCreator>();
    if (!creator) {
        platform::Log::Error("LevelCreator not found");
        return;
    }
    if (!game) {
        platform::Log::Error("WorldBuilder: there is no game to build the world of");
        return;
    }
    game->SetBoard(creator->Board);
    // The boxes must be settled before the loop below, which reads CurrentBox to place each car.
    if (ContinuesSavedGame)
        game->ValidateAllPlayers();
    else
        game->SetAllPlayersToFirstBox();
    // A resumed game's car goes on its saved road before it is placed, so that it stands on its
    // box's point of that road from the first frame.
    const std::vector<PathCompound*> compounds = SceneObject::FindObjectsOfType<PathCompound>();
    // Names are matched by the player's place in the list, not by ID. No name or no match gives
    // null, and the player then gets BoardPath.
    const auto savedRoad = [&](std::size_t k) -> Path* {
        if (k >= pathsPlayers.size())
            return nullptr;
        for (PathCompound* compound : compounds) {
            if (Path* path = compound->FindPath(pathsPlayers[k]))
                return path;
        }
        return nullptr;
    };
    int k = 0;
    for (const auto& player : game->Players) {
        SceneObject* object =
            PlayerPrefab ? PlayerPrefab(PlayersParent) : SceneObject::Create("Player", PlayersParent);
        auto* controller = object->GetComponent<PlayerController>();
        if (!controller)
            controller = object->AddComponent<PlayerController>();
        controller->SetPlayerModel(player.get());
        Path* road = savedRoad(static_cast<std::size_t>(k));
        controller->SetPathFollowing(road ? road : BoardPath);
        controller->SetPosition(k);
        object->SetName("Player " + std::to_string(player->ID) + " " + player->Name);
        if (!debugmode) {
            if (PrefabsProvider* store = PrefabsProvider::Get())
                controller->CarPrefab = store->GetCarPrefab(player->ID);
            controller->InstantiateAvatar();
            if (controller->Follower) {
                // The car stands on its box's point from the start, turned along the road.
                controller->Follower->transformIndex =
                    std::max(0, player->CurrentBox ? player->CurrentBox->BezierPointIndex : 0);
                // The car faces a point further along: box point 40 with a seeDistance of 5 gives
                // 45.
                controller->Follower->rotationIndex =
                    controller->Follower->transformIndex + controller->Follower->seeDistance;
                controller->Follower->ForcePosition();
                controller->Follower->SetRotation();
            }
        }
        Players.push_back(controller);
        ++k;
    }
    // Comes last, when every controller is already in Players and can be found.
    if (!ContinuesSavedGame)
        game->InitGame();
}

PlayerController* WorldBuilder::GetPlayerController(const BryPlayer* player) const {
    for (PlayerController* controller : Players) {
        if (controller->PlayerModel == player)
            return controller;
    }
    return nullptr;
}
