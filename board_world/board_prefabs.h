#pragma once
// The game scene's templates: each builds a fresh object tree under a parent and gives its root.

#include <string>

#include "board_world/bezier_path.h"
#include "platform/render/color.h"

namespace board_prefabs {

// The sampled-points holder of a path, with its mesh creator and the road material.
SceneTemplate PathResult();
// Box nodes and connectors (nothing to draw while a game runs).
SceneTemplate BoxNode();
SceneTemplate Connector();
SceneTemplate Switcher();
// The zebra crossing at a box node.
SceneTemplate Zebra();
// The floor icon: a sprite renderer lying on the road.
SceneTemplate FloorIcon();
// The burst of a touched 3D icon.
SceneTemplate Burst();
// A 3D icon of that model name, turning slowly over its box, bursting into `particles`.
SceneTemplate Icon3D(const std::string& model, const SceneTemplate& particles);
// A car in that colour: its body, a trigger volume tagged "Car" and its fading.
SceneTemplate Car(const platform::Color& body);
// A player's controller object: follower, mover, controller, its trigger volume, four start
// slots for the car and a camera behind it with an orbiter.
SceneTemplate Player();

}  // namespace board_prefabs
