/*
 * Assembles the 3D board from a loaded description: lights, camera, roads, land, water, trees, car
 * templates and the intro's animators. BuildScene runs in a fixed order, because the roads must be
 * laid out before their sampled points can be measured. Those bounds then size the land, place the
 * water, limit where trees may stand and set how high the intro camera starts. The animators built
 * here only wait; the camera controller sets their triggers later. Steps that can fail return
 * early, and the caller's pointers are filled in only at the very end.
 */
#include "board_world/board_scene.h"

#include <algorithm>
#include <cmath>

#include "board_world/board_art.h"
#include "board_world/board_authoring.h"
#include "board_world/board_prefabs.h"
#include "board_world/level_creator.h"
#include "board_world/path_mesh_creator.h"
#include "board_world/road_side_colors.h"
#include "front_end/common/style.h"
#include "front_end/common/utils.h"
#include "platform/engine/log.h"
#include "platform/engine/resources.h"
#include "platform/render/camera.h"
#include "platform/render/renderer.h"
#include "platform/ui/animator.h"

using platform::SceneObject;

namespace board_scene {
namespace {

// A small hash for decorations, so that where the trees stand does not use up the game's draws.
float Noise(int a, int b) {
    // The arithmetic is unsigned, so the large products wrap around in a defined way, and negative
    // arguments are fine too. The same pair gives the same value on each run. The low 16 bits
    // divided by 65535 give a value from 0 to 1, both ends included.
    unsigned h = static_cast<unsigned>(a) * 73856093u ^ static_cast<unsigned>(b) * 19349663u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<float>(h & 0xFFFF) / 65535.0f;
}

// A rectangle on the ground: the vectors' y holds the world's z. It starts inside out (min 1e9,
// max -1e9), so the first Add sets both corners to that point. With no point added it stays inside
// out, so it must not be used for sizes before then.
struct Bounds2 {
    glm::vec2 min{1e9f};
    glm::vec2 max{-1e9f};
    void Add(const glm::vec3& p) {
        min = glm::min(min, glm::vec2(p.x, p.z));
        max = glm::max(max, glm::vec2(p.x, p.z));
    }
};

// Makes an object that draws one mesh. The material is set as the shared one, so a change to it
// shows on other objects given the same material.
SceneObject* Model(const std::string& name, const platform::MeshPtr& mesh,
                   const platform::MaterialPtr& material, SceneObject* parent = nullptr) {
    SceneObject* object = SceneObject::Create(name, parent);
    auto* renderer = object->AddComponent<platform::MeshRenderer>();
    renderer->SetMesh(mesh);
    renderer->SetSharedMaterial(material);
    return object;
}

// The camera pose behind a car standing at `target` (what its orbiter gives).
void OrbitPose(const glm::vec3& target, glm::vec3& position, glm::vec3& angles) {
    // Pitch 28 looks down and yaw 90 looks along +x, the way the main road runs. Backing off 22
    // units along that view puts the camera about 19.4 behind the target (22 * cos 28) and 10.3
    // above it (22 * sin 28).
    angles = {28.0f, 90.0f, 0.0f};
    position = target + platform::Transform::FromEuler(angles) * glm::vec3(0.0f, 0.0f, -22.0f);
}

// The intro: the camera comes down from high over the board to the first car, while the plane
// flies in and lands beside the start.
void AddIntro(SceneObject* eye, BryCameraController* controller, SceneObject* plane, const Bounds2& board,
              const glm::vec3& start) {
    // The floor of 200 keeps the opening view high over a short board: the camera then starts at
    // 200 * 0.42 = 84 units. A board 1000 long starts it at 420.
    const float length = std::max(board.max.x - board.min.x, 200.0f);
    const glm::vec2 middle = (board.min + board.max) * 0.5f;
    glm::vec3 endPosition, endAngles;
    OrbitPose(start, endPosition, endAngles);
    constexpr float kDuration = 5.0f;
    auto clip = std::make_shared<platform::AnimationClip>("Intro", kDuration);
    using P = platform::AnimatedProperty;
    // The position curves share keys at 0, 2.5 and 5 seconds, so the camera passes one definite
    // halfway point, 120 ahead of the start and 110 to its side, before it swings in behind the
    // car. The last keys come from OrbitPose, so that the later change to the car's own camera is
    // not a visible cut.
    clip->AddCurve("", P::PositionX,
                   {{0.0f, middle.x}, {2.5f, start.x + 120.0f}, {kDuration, endPosition.x}});
    clip->AddCurve("", P::PositionY, {{0.0f, length * 0.42f}, {2.5f, 120.0f}, {kDuration, endPosition.y}});
    clip->AddCurve("", P::PositionZ,
                   {{0.0f, middle.y - length * 0.1f}, {2.5f, start.z - 110.0f}, {kDuration, endPosition.z}});
    clip->AddCurve("", P::RotationX, {{0.0f, 80.0f}, {2.5f, 40.0f}, {kDuration, endAngles.x}});
    clip->AddCurve("", P::RotationY, {{0.0f, 0.0f}, {2.5f, 45.0f}, {kDuration, endAngles.y}});
    // This event is what ends the intro in normal play: it reaches the controller's
    // IntroAnimationEnded, which runs the callback given to LaunchIntro. Its name must match the
    // handler added below.
    clip->AddEvent(kDuration, "IntroAnimationEnded");
    // Waiting has no clip, so the camera stays at its opening pose until LaunchIntro sets the
    // trigger. Exit time 1.0 leaves Intro once its clip has played through. The trigger's name
    // must be the one LaunchIntro uses.
    auto cameraController = platform::AnimatorControllerBuilder()
                                .Trigger("StartGameAnim")
                                .State("Waiting")
                                .State("Intro", clip)
                                .State("Done")
                                .Transition("Waiting", "Intro")
                                .IfTrue("StartGameAnim")
                                .Transition("Intro", "Done")
                                .ExitTime(1.0f)
                                .Build();
    auto* animator = eye->AddComponent<platform::Animator>();
    animator->SetController(cameraController);
    // The handler keeps a bare pointer to the controller. Both components sit on the same camera
    // object, so they belong together for its lifetime.
    animator->AddEventHandler("IntroAnimationEnded", [controller](const platform::AnimationEvent&) {
        controller->IntroAnimationEnded();
    });
    // The controller was added to the camera before this animator existed, so it is handed over
    // here instead of being left to the lookup in Awake.
    controller->Animatore = animator;

    // The plane comes in along the first row and lands on the grass beside the road ahead of the
    // cars, where the camera ends up looking.
    const glm::vec3 runway = start + glm::vec3(75.0f, -1.0f, -42.0f);
    auto landing = std::make_shared<platform::AnimationClip>("Landing", kDuration);
    // Two stretches give a fast approach and a slow roll-out: 475 units in the first 3.6 seconds
    // (about 132 a second), then the last 45 in 1.4 seconds (about 32 a second). The height and
    // pitch curves also have a key at 3.6, so the plane is down and nearly level when it slows.
    landing->AddCurve("", P::PositionX,
                      {{0.0f, runway.x - 520.0f}, {3.6f, runway.x - 45.0f}, {kDuration, runway.x}});
    landing->AddCurve("", P::PositionY,
                      {{0.0f, 95.0f}, {3.6f, runway.y + 2.2f}, {kDuration, runway.y + 1.4f}});
    landing->AddCurve("", P::PositionZ, {{0.0f, runway.z - 30.0f}, {kDuration, runway.z}});
    landing->AddCurve("", P::RotationX, {{0.0f, 10.0f}, {3.6f, 2.0f}, {kDuration, 0.0f}});
    landing->AddCurve("", P::RotationY, {{0.0f, 86.0f}, {kDuration, 90.0f}});
    landing->AddCurve("", P::RotationZ, {{0.0f, -10.0f}, {2.2f, 6.0f}, {3.6f, 0.0f}});
    auto planeController = platform::AnimatorControllerBuilder()
                               .Trigger("StartLandingAnim")
                               .State("Waiting")
                               .State("Landing", landing)
                               .State("Parked")
                               .Transition("Waiting", "Landing")
                               .IfTrue("StartLandingAnim")
                               .Transition("Landing", "Parked")
                               .ExitTime(1.0f)
                               .Build();
    // Until the landing is triggered no clip moves the plane, so it is parked at the pose of the
    // clip's first keys. These numbers must change together with the keys at time 0, or the plane
    // jumps when the landing starts.
    plane->GetTransform().SetPosition({runway.x - 520.0f, 95.0f, runway.z - 30.0f});
    plane->GetTransform().SetEulerAngles({10.0f, 86.0f, -10.0f});
    auto* planeAnimator = plane->AddComponent<platform::Animator>();
    planeAnimator->SetController(planeController);
    controller->PlaneAnimator = planeAnimator;
    // The same holds for the camera: this is the pose of the intro's keys at time 0.
    eye->GetTransform().SetPosition({middle.x, length * 0.42f, middle.y - length * 0.1f});
    eye->GetTransform().SetEulerAngles({80.0f, 0.0f, 0.0f});
}

// Trees on the grass, away from every road and from the water.
void AddTrees(const PathCompound& compound, const Bounds2& land, const Bounds2& water) {
    SceneObject* trees = SceneObject::Create("Trees");
    const float clearance = compound.RoadSize + 5.0f;
    int planted = 0;
    // Each try that lands on a road or near the water is dropped, not moved. The cap of 1200 tries
    // ends the loop on a crowded board, which then simply gets fewer than 260 trees.
    for (int i = 0; i < 1200 && planted < 260; ++i) {
        // The second argument tells the draws of one try apart: 1 and 2 for the place, 3 for the
        // shape, 4 for the turn and 5 for the size. Reusing a number would tie two of them
        // together.
        const glm::vec3 at(land.min.x + Noise(i, 1) * (land.max.x - land.min.x), 0.0f,
                           land.min.y + Noise(i, 2) * (land.max.y - land.min.y));
        if (at.x > water.min.x - 6.0f && at.x < water.max.x + 6.0f && at.z > water.min.y - 6.0f &&
            at.z < water.max.y + 6.0f)
            continue;
        bool clear = true;
        for (const Path* path : compound.paths) {
            for (const glm::vec3& p : path->PathResult->bezierPoints) {
                // The two comparisons per axis throw out far points cheaply before the distance is
                // worked out, which matters with up to 1200 tries against every sampled point of
                // every path. The distance is to the sampled points, not to the line between them.
                if (std::abs(p.x - at.x) < clearance && std::abs(p.z - at.z) < clearance &&
                    glm::distance(glm::vec2(p.x, p.z), glm::vec2(at.x, at.z)) < clearance) {
                    clear = false;
                    break;
                }
            }
            if (!clear)
                break;
        }
        if (!clear)
            continue;
        const int variant = static_cast<int>(Noise(i, 3) * 3.0f);
        SceneObject* tree = Model("Tree", board_art::TreeMesh(variant), board_art::ModelMaterial(), trees);
        tree->GetTransform().SetPosition(at);
        tree->GetTransform().SetEulerAngles({0.0f, Noise(i, 4) * 360.0f, 0.0f});
        // Sizes run from 2.0 to 3.4; a draw of 0.5 gives 2.7. The scale is uniform, so the tree
        // keeps its proportions.
        const float scale = 2.0f + Noise(i, 5) * 1.4f;
        tree->GetTransform().SetLocalScale(glm::vec3(scale));
        ++planted;
    }
}

}  // namespace

// Builds straight into the scene and undoes nothing: after a false return, the objects made so far
// stay and `parts` is left as it was. The sun and camera come before the first step that can fail,
// so there is still a view.
bool BuildScene(BoardSceneParts* parts) {
    // Sky and light.
    platform::Light::ambientColor = platform::Color(0.42f, 0.44f, 0.48f, 1.0f);
    SceneObject* sun = SceneObject::Create("Sun");
    sun->GetTransform().SetEulerAngles({55.0f, 60.0f, 0.0f});
    auto* light = sun->AddComponent<platform::Light>();
    light->color = platform::Color::FromHex(0xFFF3E0);
    light->intensity = 0.75f;

    SceneObject* eye = SceneObject::Create("Main Camera");
    eye->SetTag("MainCamera");
    auto* camera = eye->AddComponent<platform::Camera>();
    camera->backgroundColor = style::kSky;
    camera->nearClipPlane = 1.0f;
    camera->farClipPlane = 4000.0f;
    camera->fieldOfView = 50.0f;
    auto* cameraController = eye->AddComponent<BryCameraController>();
    cameraController->DefaultTweenDuration = 2.5f;

    // The board description.
    const std::string boardFile = platform::Resources::PathOf("board/board.json");
    BoardLoadReport report;
    // With no file found, the loader is not called and the report stays empty, which is how the
    // message below tells a missing file from a refused one.
    std::shared_ptr<BryBoard> board =
        boardFile.empty() ? nullptr : BryBoard::LoadFromFile(boardFile, &report);
    if (!board) {
        platform::Log::Error(
            "The game scene has no board: " +
            (report.refusals.empty() ? std::string("board/board.json is missing") : report.refusals.front()));
        return false;
    }
    std::vector<std::string> problems;
    std::vector<RoadSideLook> looks;
    // On failure the log line takes the first problem, so Load has to leave at least one in the
    // list whenever it returns false.
    if (!road_side_colors::Load(looks, problems)) {
        platform::Log::Error("The game scene has no road side colours: " + problems.front());
        return false;
    }

    // The roads.
    SceneObject* levelObject = SceneObject::Create("LevelCreator");
    auto* creator = levelObject->AddComponent<LevelCreator>();
    // The creator needs its board, templates and parent objects before BuildRoads is called.
    // Start, end and middle boxes use the same template here.
    creator->Board = board;
    creator->PathResultPrefab = board_prefabs::PathResult();
    creator->StartNodePrefab = board_prefabs::BoxNode();
    creator->NodePrefab = board_prefabs::BoxNode();
    creator->EndNodePrefab = board_prefabs::BoxNode();
    creator->NodeConnectorStartPrefab = board_prefabs::Connector();
    creator->NodeConnectorEndPrefab = board_prefabs::Connector();
    creator->SwitcherPrefab = board_prefabs::Switcher();
    creator->ZebraPrefab = board_prefabs::Zebra();
    creator->PathCompoundsParent = SceneObject::Create("PathCompounds", levelObject);
    creator->ZebrasParent = SceneObject::Create("Zebras", levelObject);
    PathCompound* compound = board_authoring::BuildRoads(*creator, "Board");
    if (!compound)
        return false;
    compound->RoadSideColors = road_side_colors::ToColorsPerBox(looks, board_prefabs::Burst());
    compound->FloorIconPrefab = board_prefabs::FloorIcon();
    for (Path* path : compound->paths) {
        if (path->MeshCreator) {
            // The mesh creator is given its compound, with the side colours already set, before it
            // generates. The batching below comes after this loop, when each path with a mesh
            // creator has its slices.
            path->MeshCreator->pathCompound = compound;
            if (!path->MeshCreator->GenerateMeshRoadSliced())
                return false;
        }
    }
    BatchRoadSlices(*compound);

    // The land, with the water by the end of the road.
    Bounds2 roads;
    for (const Path* path : compound->paths) {
        for (const glm::vec3& p : path->PathResult->bezierPoints)
            roads.Add(p);
    }
    glm::vec3 end = compound->MainPath()->PathResult->bezierPoints.back();
    Bounds2 water;
    // The water starts 30 units past the roads' largest z, so it cannot cover a road. With the
    // main road ending at x 1000 and the roads reaching z 170, it spans x 680 to 1070 and z 200 to
    // 320.
    water.min = {end.x - 320.0f, roads.max.y + 30.0f};
    water.max = {end.x + 70.0f, roads.max.y + 150.0f};
    Bounds2 land;
    land.min = roads.min - glm::vec2(80.0f, 80.0f);
    // The far corner takes whichever reaches further, the road margin or the water's. With the
    // same numbers and roads reaching x 1000, that is x 1090 (not 1080) and z 340 (not 250), so
    // the slab runs on 20 units past the water.
    land.max = glm::max(roads.max + glm::vec2(80.0f, 80.0f), water.max + glm::vec2(20.0f, 20.0f));
    SceneObject* slab =
        Model("Board", board_art::BoardSlabMesh(land.min, land.max), board_art::ModelMaterial());
    Model("BoardTop", board_art::BoardTopMesh(land.min, land.max), board_art::ModelMaterial(), slab)
        ->GetComponent<platform::MeshRenderer>()
        ->cover = board_art::BoardSlabTop(land.min, land.max, slab->GetComponent<platform::MeshRenderer>());
    // The beach lies on the grass, 0.1 high.
    board_art::MeshBuilder sand;
    // The extra 24 leaves a rim of sand 12 units wide on each side of the water. The water is
    // placed at height 0.25, above the sand's top at 0.1, so it hides the sand beneath it.
    sand.Box({(water.min.x + water.max.x) * 0.5f, 0.05f, (water.min.y + water.max.y) * 0.5f},
             {water.max.x - water.min.x + 24.0f, 0.1f, water.max.y - water.min.y + 24.0f},
             platform::Color::FromHex(0xF3D9A4));
    Model("Beach", sand.Build("Beach"), board_art::ModelMaterial());
    auto waterMesh = platform::Mesh::Plane(1.0f);
    SceneObject* waterObject = Model("Water", waterMesh, board_art::WaterMaterial());
    waterObject->GetTransform().SetPosition(
        {(water.min.x + water.max.x) * 0.5f, 0.25f, (water.min.y + water.max.y) * 0.5f});
    waterObject->GetTransform().SetLocalScale({water.max.x - water.min.x, 1.0f, water.max.y - water.min.y});
    auto* lastWeek = SceneObject::Create("LastWeekFX")->AddComponent<LastWeekFX>();
    lastWeek->WaterGO = waterObject;
    AddTrees(*compound, land, water);

    // The cars, one template per player ID in the seat colours.
    auto* store = SceneObject::Create("PrefabsProvider")->AddComponent<PrefabsProvider>();
    // The templates go in the order of the seat colours, so a colour's index is also its car's
    // index in CarPrefabs.
    for (const platform::Color& color : style::kSeatColors)
        store->CarPrefabs.push_back(board_prefabs::Car(color));

    auto* icons = SceneObject::Create("FloorIconsManager")->AddComponent<FloorIconsManager>();
    SceneObject* plane = Model("Plane", board_art::PlaneMesh(), board_art::ModelMaterial());
    const glm::vec3 start = compound->MainPath()->PathResult->bezierPoints.front();
    // The intro is framed by the roads' bounds, not the larger land, and its start lies one unit
    // below the main road's first point.
    AddIntro(eye, cameraController, plane, roads, start + glm::vec3(0.0f, -1.0f, 0.0f));

    auto* world = SceneObject::Create("WorldBuilder")->AddComponent<WorldBuilder>();
    world->PlayerPrefab = board_prefabs::Player();
    world->BoardPath = compound->MainPath();
    world->PlayersParent = SceneObject::Create("Players");
    // The pointers handed out are borrowed: the components belong to their scene objects.
    if (parts) {
        parts->world = world;
        parts->creator = creator;
        parts->camera = cameraController;
        parts->icons = icons;
        parts->cars = store;
    }
    return true;
}

}  // namespace board_scene
