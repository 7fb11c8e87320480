// The 3D board: building the whole game scene from the board file (generation, handles,
// sampling, road meshes, icons, decorations), a car's physics step and a mover's frame.
#include <benchmark/benchmark.h>

#include <cmath>

#include "board_world/board_scene.h"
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
        const bool built = board_scene::BuildScene(false);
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

// A follower on a long, gently curving road.
struct Road {
    Road() {
        SceneObject* object = SceneObject::Create("Path1");
        path = object->AddComponent<Path>();
        path->PathResult = SceneObject::Create("PathResult", object)->AddComponent<LinePathData>();
        path->PathSource = SceneObject::Create("PathSource", object)->AddComponent<PathSource>();
        for (int i = 0; i < 5000; ++i)
            path->PathResult->bezierPoints.push_back(
                {static_cast<float>(i), 1.2f, 8.0f * std::sin(i * 0.02f)});
        for (int end : {0, 4999}) {
            SceneObject* node = SceneObject::Create("Node", path->PathSource->GetGameObject());
            node->GetTransform().SetPosition(path->PathResult->bezierPoints[static_cast<std::size_t>(end)]);
            node->AddComponent<BoardBezierNode>()->BezierIndexOnGeneratedBezierPath = end;
            path->PathResult->rotationPoints.push_back(end);
        }
        path->PathSource->LoadPathNodes();
        SceneObject* car = SceneObject::Create("Car");
        follower = car->AddComponent<PathFollower>();
        mover = car->AddComponent<AvatarMover>();
        follower->PlaceOn(path, 0);
    }
    Path* path = nullptr;
    PathFollower* follower = nullptr;
    AvatarMover* mover = nullptr;
};

void BM_FollowerStep(benchmark::State& state) {
    platform::Engine engine;
    Road road;
    road.follower->Vel = 40.0f;
    for (auto _ : state) {
        road.follower->Step(0.02f);
        if (road.follower->transformIndex > 4900)
            road.follower->PlaceOn(road.path, 0);
    }
}
BENCHMARK(BM_FollowerStep);

void BM_MoverFrame(benchmark::State& state) {
    platform::Engine engine;
    Road road;
    road.mover->MoveToBezierIndex(4900, nullptr);
    road.follower->Vel = 30.0f;
    int frame = 0;
    for (auto _ : state) {
        road.mover->Tick(1.0f / 60.0f);
        // Along the road, so the curve ahead changes.
        road.follower->transformIndex = (++frame * 7) % 4800;
        road.follower->Vel = 30.0f;
    }
}
BENCHMARK(BM_MoverFrame);

}  // namespace

BENCHMARK_MAIN();
