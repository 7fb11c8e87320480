#pragma once
// Board decorations: the 3D icons over some boxes (only those that matter for the current move
// are shown, and a moving car that touches one makes it burst), and the water near the end of the
// road, whose texture runs.

#include <vector>

#include <glm/glm.hpp>

#include "board_world/bezier_path.h"
#include "model/bry_game.h"
#include "platform/engine/component.h"
#include "platform/physics/physics.h"
#include "platform/render/material.h"

// A 3D icon over a box; its object carries the tag "3dIcon" and a box collider.
class FloorIcon3D : public platform::Component {
  public:
    SceneTemplate ParticlesToLaunch;
    int BoardBoxID = 0;
    platform::BoxCollider* col = nullptr;

    // Shows or hides the icon and its collider.
    void SetActivated(bool b);
    // Bursts: a copy of the particle template at the icon (gone 10 seconds later); the icon hides.
    void LaunchParticles();

  protected:
    void Awake() override;
};

class FloorIconsManager : public platform::Component {
  public:
    std::vector<platform::Weak<FloorIcon3D>> floorIcons3D;
    // The running game, whose board says which boxes are paydays.
    BryGame* RunningGame = nullptr;

    // Collects every 3D icon of the scene's path set (hidden ones too), then hides them all.
    void Refresh();
    void HideAll();
    // The icon of the player's box, then every payday's icon.
    void Show(const BryPlayer* player);
    void ShowAndHideOthers(const BryPlayer* player);

  protected:
    void Start() override { Refresh(); }
};

class LastWeekFX : public platform::Component {
  public:
    platform::SceneObject* WaterGO = nullptr;
    glm::vec2 WaterSpeed{0.02f, 0.05f};
    platform::MaterialPtr waterMat;

  protected:
    void Start() override;
    void Update() override;
};
