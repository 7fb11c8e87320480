#include "debug/dev_tools/match_hooks.h"

#include <algorithm>

#include "board_world/board_authoring.h"
#include "board_world/movement.h"
#include "board_world/world_builder.h"
#include "match/roulette.h"
#include "platform/engine/scene_object.h"

namespace debug {

std::string PlaceCarOnItsBox(const BryPlayer& player) {
    using platform::SceneObject;
    auto* world = SceneObject::FindObjectOfType<WorldBuilder>();
    PlayerController* controller = world ? world->GetPlayerController(&player) : nullptr;
    auto* compound = SceneObject::FindObjectOfType<PathCompound>();
    if (!controller || !controller->Follower || !compound || !player.CurrentBox)
        return "there is no car of " + player.Name + " on the board";
    if (controller->avatarMover && controller->avatarMover->moving)
        return "the car of " + player.Name + " is driving and stays on its way";
    Path* road = board_authoring::PathOfBox(*compound, player.CurrentBox->ID);
    if (!road)
        return "no road holds box " + std::to_string(player.CurrentBox->ID) + "; the car stays where it is";
    PathFollower& follower = *controller->Follower;
    follower.transformIndex = std::max(0, player.CurrentBox->BezierPointIndex);
    controller->SetPathFollowing(road);
    follower.ForcePosition();
    follower.SetRotation();
    return {};
}

DevToolsHooks MatchHooks() {
    DevToolsHooks hooks;
    // The game whose world the scene shows.
    hooks.game = [] {
        auto* world = platform::SceneObject::FindObjectOfType<WorldBuilder>();
        return world ? world->game : nullptr;
    };
    hooks.forceSpin = [](int number) { Roulette::ForcedNextNumber = number; };
    hooks.playerMoved = [](BryPlayer* player) { return player ? PlaceCarOnItsBox(*player) : std::string(); };
    return hooks;
}

}  // namespace debug
