/*
 * Connects the debug commands to the live match through small callbacks. They look up the director
 * or the board's world at each call instead of keeping pointers, so they answer sensibly when no
 * match runs. Moving a player in the model is followed by PlaceCarOnItsBox, which brings the
 * visible car to the new box.
 */
#include "debug/dev_tools/match_hooks.h"

#include <algorithm>

#include "board_world/board_authoring.h"
#include "board_world/movement.h"
#include "board_world/world_builder.h"
#include "match/main_director.h"
#include "match/roulette.h"
#include "platform/engine/scene_object.h"

namespace debug {

// Everything is checked before anything is changed, so a returned reason means the car was not
// touched.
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
    // A negative point index falls back to point 0. The point and the road are both set before
    // ForcePosition and SetRotation, which take no arguments and work from what the follower
    // holds.
    follower.transformIndex = std::max(0, player.CurrentBox->BezierPointIndex);
    controller->SetPathFollowing(road);
    follower.ForcePosition();
    follower.SetRotation();
    return {};
}

DevToolsHooks MatchHooks() {
    DevToolsHooks hooks;
    // The director's game, or the one the scene's world shows when no director runs.
    hooks.game = []() -> BryGame* {
        if (Main* main = Main::Existing(); main && main->GetGame())
            return main->GetGame();
        auto* world = platform::SceneObject::FindObjectOfType<WorldBuilder>();
        return world ? world->game : nullptr;
    };
    hooks.content = []() -> const GameScriptedContent* {
        Main* main = Main::Existing();
        return main ? main->content.get() : nullptr;
    };
    // The number goes into a static of the roulette, so this needs no director.
    hooks.forceSpin = [](int number) { Roulette::ForcedNextNumber = number; };
    // The error text is written only on failure; on success the caller's string stays as it was.
    hooks.save = [](std::string& error) {
        Main* main = Main::Existing();
        if (!main || !main->GetGame()) {
            error = "no match is being played";
            return false;
        }
        if (!main->SaveGame()) {
            error = "the preference store did not take it (the log says why)";
            return false;
        }
        return true;
    };
    hooks.endGame = []() -> std::string {
        // The turn under way plays to its end (its car, panels and delayed steps are all in
        // flight), and there the director finds every player ended and shows the end of the game.
        Main* main = Main::Existing();
        // Both conditions are needed: all players may have ended while the director is still
        // finishing the turn.
        if (main && main->AllPlayersEnded() && main->currentStep == "GameEnded")
            return "the end of the game is on the screen";
        return "the end of the game follows when this turn ends";
    };
    // A null player gives an empty string, the same answer as a car that was placed.
    hooks.playerMoved = [](BryPlayer* player) { return player ? PlaceCarOnItsBox(*player) : std::string(); };
    hooks.currentStep = [] {
        Main* main = Main::Existing();
        BryGame* game = main ? main->GetGame() : nullptr;
        if (!game)
            return std::string("(no match)");
        // The count holds finished turns, so the one under way is one more: with 0 ended it reads
        // "turn 1".
        return main->currentStep + ", turn " + std::to_string(main->turnsEnded + 1);
    };
    return hooks;
}

}  // namespace debug
