/*
 * Shows and hides the 3D icons on the board and lets the water drift. FloorIconsManager gathers
 * the icons below the PathCompound, hides them all, then switches on those that matter to a
 * player. It keeps handles that are checked at every use, so an icon that is gone is skipped.
 */
#include "board_world/floor_icons.h"

#include "platform/engine/time.h"
#include "platform/render/renderer.h"

using platform::SceneObject;

void FloorIcon3D::Awake() {
    GetGameObject()->SetTag("3dIcon");
    col = GetGameObject()->GetComponent<platform::BoxCollider>();
}

void FloorIcon3D::SetActivated(bool b) {
    if (col)
        col->SetEnabled(b);
    GetGameObject()->SetActive(b);
}

void FloorIcon3D::LaunchParticles() {
    if (ParticlesToLaunch) {
        // Built without a parent, so hiding the icon just below does not hide its burst. The 10
        // seconds easily outlast the particles of board_prefabs::Burst().
        SceneObject* burst = ParticlesToLaunch(nullptr);
        burst->GetTransform().SetPosition(GetTransform().Position());
        burst->GetTransform().SetRotation(GetTransform().Rotation());
        SceneObject::Destroy(burst, 10.0f);
    }
    SetActivated(false);
}

void FloorIconsManager::Refresh() {
    auto* compound = SceneObject::FindObjectOfType<PathCompound>();
    // Leaves the list as it is, so an empty one makes ShowAndHideOthers try again next time.
    if (!compound)
        return;
    floorIcons3D.clear();
    for (FloorIcon3D* icon : compound->GetGameObject()->GetComponentsInChildren<FloorIcon3D>(true))
        floorIcons3D.emplace_back(icon);
    HideAll();
}

void FloorIconsManager::HideAll() {
    for (const auto& icon : floorIcons3D) {
        if (FloorIcon3D* live = icon.Get())
            live->SetActivated(false);
    }
}

void FloorIconsManager::Show(const BryPlayer* player) {
    if (!player)
        return;
    FloorIcon3D* own = nullptr;
    if (player->CurrentBox) {
        for (const auto& icon : floorIcons3D) {
            if (FloorIcon3D* live = icon.Get(); live && live->BoardBoxID == player->CurrentBox->ID)
                own = live;
        }
    }
    // The icon of the player's own box shows whatever the box type; others show only on Payment
    // boxes. Without a running game the own icon is all that appears.
    if (own)
        own->SetActivated(true);
    const BryBoard* board = RunningGame ? RunningGame->CurrentBoard.get() : nullptr;
    if (!board)
        return;
    for (const auto& icon : floorIcons3D) {
        FloorIcon3D* live = icon.Get();
        if (!live || live == own)
            continue;
        const auto& box = board->BoxRef(live->BoardBoxID);
        if (box && box->BoxType == BryBoardBox::BoxTypes::Payment)
            live->SetActivated(true);
    }
}

void FloorIconsManager::ShowAndHideOthers(const BryPlayer* player) {
    // Icons are gathered only while the list is empty; those added later need a call of Refresh.
    if (floorIcons3D.empty())
        Refresh();
    HideAll();
    Show(player);
}

void LastWeekFX::Start() {
    if (WaterGO && !waterMat) {
        if (auto* renderer = WaterGO->GetComponent<platform::MeshRenderer>())
            waterMat = renderer->SharedMaterial();
    }
}

void LastWeekFX::Update() {
    // Shifts the shared material, so everything drawn with it drifts along.
    if (waterMat)
        waterMat->mainTextureOffset += WaterSpeed * platform::Time::DeltaTime();
}
