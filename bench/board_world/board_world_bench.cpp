// The 3D board: building the whole game scene from the board file (generation, handles,
// sampling, road meshes, icons, decorations), a car's physics step and a mover's frame.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "board_world/board_authoring.h"
#include "board_world/board_scene.h"
#include "board_world/level_creator.h"
#include "board_world/movement.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/resources.h"

namespace {

using platform::SceneObject;

void BM_BuildBoardScene(benchmark::State& state) {
    platform::Log::SetLevel(platform::LogLevel::Error);
    platform::Resources::SetAssetsRoot(CAMINHOS_SOURCE_ASSETS_DIR);
    for (auto _ : state) {
        platform::Engine engine;
        const bool built = board_scene::BuildScene();
        benchmark::DoNotOptimize(built);
        state.PauseTiming();
        // Tearing the scene down is not part of building it.
        for (SceneObject* root : engine.Roots())
            SceneObject::Destroy(root);
        engine.StepFrames(1);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BuildBoardScene)->Unit(benchmark::kMillisecond);

// A car on the shipped board's main road.
struct Road {
    Road() {
        auto board = BryBoard::LoadFromFile(std::string(CAMINHOS_SOURCE_ASSETS_DIR) + "/board/board.json");
        SceneObject* object = SceneObject::Create("LevelCreator");
        auto* creator = object->AddComponent<LevelCreator>();
        creator->UsePlainTemplates();
        creator->PathCompoundsParent = object;
        creator->Board = board;
        PathCompound* compound = board_authoring::BuildRoads(*creator, "Board");
        path = compound->MainPath();
        SceneObject* car = SceneObject::Create("Car");
        follower = car->AddComponent<PathFollower>();
        mover = car->AddComponent<AvatarMover>();
        follower->PlaceOn(path, 0);
        last = static_cast<int>(path->PointCount()) - 100;
    }
    Path* path = nullptr;
    PathFollower* follower = nullptr;
    AvatarMover* mover = nullptr;
    int last = 0;
};

void BM_FollowerStep(benchmark::State& state) {
    platform::Engine engine;
    Road road;
    road.follower->Vel = 40.0f;
    for (auto _ : state) {
        road.follower->Step(0.02f);
        if (road.follower->transformIndex > road.last)
            road.follower->PlaceOn(road.path, 0);
    }
}
BENCHMARK(BM_FollowerStep);

void BM_MoverFrame(benchmark::State& state) {
    platform::Engine engine;
    Road road;
    road.mover->MoveToBezierIndex(road.last, nullptr);
    road.follower->Vel = 30.0f;
    int frame = 0;
    for (auto _ : state) {
        road.mover->Tick(1.0f / 60.0f);
        // Along the road, so the curve ahead changes.
        road.follower->transformIndex = (++frame * 7) % road.last;
        road.follower->Vel = 30.0f;
    }
}
BENCHMARK(BM_MoverFrame);

}  // namespace

BENCHMARK_MAIN();
