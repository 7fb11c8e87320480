// Cars on the roads: the target of a move, the mover's speed, the follower's road changes, and a
// car driven headless from the first box to the end along every road of the shipped board.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "board_world/board_authoring.h"
#include "board_world/board_prefabs.h"
#include "board_world/camera_controller.h"
#include "board_world/level_creator.h"
#include "board_world/movement.h"
#include "front_end/common/game_settings.h"
#include "model/turn_actions.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"

namespace {

using platform::SceneObject;

// A path named `name` of `count` points along +x, a unit apart, with a node at each end.
Path* StraightPath(const std::string& name, int count, float z = 0.0f) {
    // The count must be at least 1, because both end nodes take their position from the points
    // just made. Points lie one unit apart, so an index doubles as the x coordinate and the
    // expected values in the tests can be read as either.
    SceneObject* object = SceneObject::Create(name);
    Path* path = object->AddComponent<Path>();
    path->PathResult = SceneObject::Create("PathResult", object)->AddComponent<LinePathData>();
    path->PathSource = SceneObject::Create("PathSource", object)->AddComponent<PathSource>();
    for (int i = 0; i < count; ++i)
        path->PathResult->bezierPoints.push_back({static_cast<float>(i), 1.2f, z});
    for (int end : {0, count - 1}) {
        SceneObject* node = SceneObject::Create("Node", path->PathSource->GetGameObject());
        node->GetTransform().SetPosition(path->PathResult->bezierPoints[static_cast<std::size_t>(end)]);
        // The node keeps the index of its point, and rotationPoints receives the same index in the
        // same order. A path of 2000 points gets nodes at 0 and 1999, with rotationPoints {0,
        // 1999}.
        node->AddComponent<BoardBezierNode>()->BezierIndexOnGeneratedBezierPath = end;
        path->PathResult->rotationPoints.push_back(end);
    }
    // Loading comes after both nodes are children of the source; a node added later is not in the
    // list loaded here.
    path->PathSource->LoadPathNodes();
    return path;
}

std::shared_ptr<BryBoardBox> BoxAt(int index, BryBoardBox::BoxTypes type = BryBoardBox::BoxTypes::Normal) {
    auto box = std::make_shared<BryBoardBox>();
    // Only the place on the road and the type are set. The box has no link to a board, so the
    // tests that use it must hand the player both the current and the next box themselves.
    box->BezierPointIndex = index;
    box->BoxType = type;
    return box;
}

// gtest constructs a new fixture for each test, so no scene object or player state carries over
// from one test to the next. Within a test the same player serves every controller made by
// MakeController.
class Movement : public ::testing::Test {
  protected:
    PlayerController* MakeController(Path* path) {
        // Player() yields a factory, and the second call, with a null parent, makes the object.
        // The controller is given a pointer to the fixture's player, so boxes assigned after this
        // call still count. A test that calls this in a loop leaves the earlier cars in the scene.
        SceneObject* object = board_prefabs::Player()(nullptr);
        auto* controller = object->GetComponent<PlayerController>();
        controller->SetPlayerModel(&player);
        controller->SetPathFollowing(path);
        return controller;
    }
    platform::Engine engine;
    BryPlayer player;
};

TEST_F(Movement, TheTargetOfAMoveByWhereThePlayerIsAndGoes) {
    struct Case {
        const char* what;
        const char* pathName;
        int points;
        int current;
        int next;  // -1: no next box
        bool fork;
        int target;
    };
    // The ordinary target is the midpoint in whole numbers: (100 + 140) / 2 = 120, and (100 + 101)
    // / 2 rounds down to 100, the player's own point. For the branch that ends first, (250 + 299)
    // / 2 gives 274. The road's end expects 1995, which is (1990 + 2000) / 2, so halfway to the
    // point count; halfway to the last index 1999 would round down to 1994.
    const Case cases[] = {
        {"main road, halfway to the next box", "Path1", 2000, 100, 140, false, 120},
        {"main road, next box on the next point", "Path1", 2000, 100, 101, false, 100},
        {"main road, next box not before the last point", "Path1", 2000, 100, 1999, false, 100},
        {"branch, next box on the road it rejoins", "Path13", 300, 250, 1500, false, 274},
        {"branch, next box on the branch", "Path13", 300, 100, 140, false, 120},
        {"the end of the road", "Path1", 2000, 1990, -1, false, 1995},
        {"a fork stops on its node", "Path1", 2000, 430, 470, true, 430},
        {"a fork on a branch too", "Path13", 300, 250, 1500, true, 250},
    };
    // Rows three and four both have a next box at or past the last point, yet one car stays at 100
    // and the other drives on to 274. Such an index means another road only on a branch, so the
    // name and length of the path matter as much as the two box indices.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Path* path = StraightPath(c.pathName, c.points);
        PlayerController* controller = MakeController(path);
        // The fork rows repeat the indices of the branch row and change only the box type, so the
        // difference between 274 and 250 comes from the type alone.
        player.CurrentBox =
            BoxAt(c.current, c.fork ? BryBoardBox::BoxTypes::FamilyOrNot : BryBoardBox::BoxTypes::Normal);
        player.NextBox = c.next >= 0 ? BoxAt(c.next) : nullptr;
        EXPECT_EQ(controller->TargetIndex(), c.target);
    }
}

TEST_F(Movement, TheMoverSpeedsUpSlowsBeforeCurvesAndKeepsToItsLimit) {
    Path* path = StraightPath("Path1", 200);
    // A sharp turn 12 points ahead of point 50.
    for (int i = 62; i < 200; ++i)
        path->PathResult->bezierPoints[static_cast<std::size_t>(i)] = {62.0f, 1.2f,
                                                                       static_cast<float>(i - 62)};
    PlayerController* controller = MakeController(path);
    AvatarMover* mover = controller->avatarMover;
    PathFollower* follower = controller->Follower;
    // A constant curve makes the speed change of a tick predictable: 0.5 * 0.8 = 0.4 when gaining
    // and 0.7 * 0.8 = 0.56 when slowing. The frame time does not appear in these expected values.
    mover->AccelCurve = [](float) { return 0.8f; };
    // Point 190 is far beyond each place the test puts the car, so the move stays under way and no
    // tick ends it. No callback is needed.
    mover->MoveToBezierIndex(190, nullptr);

    follower->Vel = 10.0f;
    mover->Tick(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(follower->Vel, 10.0f + 0.5f * 0.8f);
    // At speed on a straight stretch it keeps gaining.
    follower->transformIndex = 5;
    // The index and the position are set together so that both name the same point. Point 5 is 57
    // points short of the turn at 62, which leaves a straight stretch ahead.
    follower->GetTransform().SetPosition({5.0f, 1.2f, 0.0f});
    follower->Vel = 30.0f;
    mover->Tick(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(follower->Vel, 30.0f + 0.5f * 0.8f);
    // Before the turn it loses speed.
    follower->transformIndex = 50;
    follower->GetTransform().SetPosition({50.0f, 1.2f, 0.0f});
    follower->Vel = 30.0f;
    mover->Tick(1.0f / 60.0f);
    // With the turn 12 points ahead the speed drops from 30 to 29.44.
    EXPECT_FLOAT_EQ(follower->Vel, 30.0f - 0.7f * 0.8f);
    // The look-ahead has to reach beyond 10 points here, or the turn at 12 would go unnoticed at
    // this speed.
    EXPECT_GT(follower->ViewRangeToCurve, 10);
    // Never above the limit.
    follower->transformIndex = 5;
    follower->GetTransform().SetPosition({5.0f, 1.2f, 0.0f});
    // A gain of 0.4 would give 50.3, so this start shows the speed being cut to exactly 50 and not
    // merely being refused a gain.
    follower->Vel = 49.9f;
    mover->Tick(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(follower->Vel, 50.0f);
}

TEST_F(Movement, AMoveStopsOnceAtItsTargetAndHoldsTheCarStill) {
    Path* path = StraightPath("Path1", 300);
    PlayerController* controller = MakeController(path);
    player.CurrentBox = BoxAt(0);
    player.NextBox = BoxAt(200);
    int ended = 0;
    // The target is halfway between the boxes, (0 + 200) / 2 = 100. The callback counts instead of
    // setting a flag, so a move that reported its end again in a later frame would show up as 2.
    controller->MoveAvatar([&] { ++ended; });
    EXPECT_TRUE(controller->IsMoving());
    engine.StepSeconds(10.0f);
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(controller->IsMoving());
    EXPECT_EQ(controller->Follower->transformIndex, 100);
    EXPECT_LE(controller->Follower->Vel, 0.0f);
    const glm::vec3 stopped = controller->GetTransform().Position();
    // The car may stop a little way along the segment after its target point, hence the wide
    // tolerance on x. The position one second later is compared exactly, because a stopped car
    // must not creep at all.
    EXPECT_NEAR(stopped.x, 100.0f, 1.5f);
    engine.StepSeconds(1.0f);
    EXPECT_EQ(controller->GetTransform().Position(), stopped);
}

// How a drive starts, by pace and seat: from rest, except a computer's car at the fast pace, which
// starts rolling and covers more ground at each speed; a drive that carries on (a computer's fork
// whose way is chosen as the car gets there) starts at the speed the last one stopped with.
TEST_F(Movement, ADriveStartsFromRestOrRollingAndACarryOnKeepsTheSpeedItStoppedWith) {
    struct Case {
        const char* what;
        bool fast;
        bool person;
        float factor;
        bool rolling;
    };
    const Case cases[] = {
        {"normal pace, a person", false, true, 1.0f, false},
        {"normal pace, a computer", false, false, 1.0f, false},
        {"fast pace, a person", true, true, PlayerController::kFastDriveSpeed, false},
        {"fast pace, a computer", true, false, PlayerController::kFastComputerDriveSpeed, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The pace is chosen before the drive begins, and so is the player's humanity below,
        // because MoveAvatar decides the starting speed and the factor when it is called.
        GameSettings::SetRunPace(c.fast);
        Path* path = StraightPath("Path1", 400);
        PlayerController* controller = MakeController(path);
        player.SetHumanity(c.person);
        player.CurrentBox = BoxAt(0);
        player.NextBox = BoxAt(200);
        float carriedOnWith = -1.0f;
        int ended = 0;
        // The next drive is started from inside the arrival callback, in the same frame as the
        // stop. Passing true asks it to carry on, and the speed is read straight after the call,
        // before another frame can change it. The first leg ends at (0 + 200) / 2 = 100 and the
        // second at (200 + 300) / 2 = 250.
        controller->MoveAvatar([&] {
            ++ended;
            // The next box, driven to from where the car stopped.
            player.CurrentBox = BoxAt(200);
            player.NextBox = BoxAt(300);
            controller->MoveAvatar([&] { ++ended; }, true);
            carriedOnWith = controller->Follower->Vel;
        });
        // No frame has run yet, so these are the values MoveAvatar itself sets: zero from rest,
        // SpeedMin when rolling.
        EXPECT_FLOAT_EQ(controller->Follower->Vel, c.rolling ? controller->avatarMover->SpeedMin : 0.0f);
        EXPECT_FLOAT_EQ(controller->Follower->SpeedFactor, c.factor);
        // The speed just before the stop at point 100.
        float lastSpeed = 0.0f;
        // The speed is noted before each frame, so after the loop it holds what the car was doing
        // on entering the frame that stopped it. The limit of 2000 frames, about 33 seconds, keeps
        // a car that does not arrive from hanging the test.
        for (int frame = 0; frame < 2000 && ended == 0; ++frame) {
            lastSpeed = controller->Follower->Vel;
            engine.Frame(1.0f / 60.0f);
        }
        ASSERT_EQ(ended, 1);
        // Without this the next check would prove little: a drive that restarted at SpeedMin could
        // pass if the car had been going that slowly anyway.
        EXPECT_GT(lastSpeed, controller->avatarMover->SpeedMin);
        // It carries on at the speed it was doing when it stopped, not from rest.
        EXPECT_NEAR(carriedOnWith, lastSpeed, 1e-3f);
        engine.StepSeconds(10.0f);
        EXPECT_EQ(ended, 2);
        EXPECT_EQ(controller->Follower->transformIndex, 250);
    }
    // The pace is a static setting that outlives the fixture, so it is cleared for the tests that
    // run afterwards in the same process.
    GameSettings::SetRunPace(std::nullopt);
}

// A main road of 500 points and a branch of 100 that leaves it at 430 and rejoins it at 480.
class Junction : public Movement {
  protected:
    void SetUp() override {
        main = StraightPath("Path1", 500);
        branch = StraightPath("Path20", 100, 30.0f);
        // Both connectors sit under the branch's source and name the main road with the point
        // where the two meet. Connector and switcher point at each other. What tells the fork from
        // the rejoining is who holds the switcher: the main road's list for 430, the branch's
        // EndSwitch for 480.
        auto connect = [](Path* owner, Path* other, int index) {
            SceneObject* object = SceneObject::Create("Connector", owner->PathSource->GetGameObject());
            auto* connector = object->AddComponent<BezierNodeConnector>();
            connector->pathRelated = other;
            connector->indexInPath = index;
            auto* switcher = SceneObject::Create("Switcher")->AddComponent<PathSwitcher>();
            switcher->node = connector;
            connector->switcher = switcher;
            return switcher;
        };
        main->switchers.emplace_back(connect(branch, main, 430));
        branch->EndSwitch = connect(branch, main, 480);
    }
    Path* main = nullptr;
    Path* branch = nullptr;
};

TEST_F(Junction, ChoosingTheBranchOnTheForkPointMovesOntoIt) {
    PlayerController* controller = MakeController(main);
    // The car is put on 430 exactly, the indexInPath of the fork's connector; one point earlier no
    // switcher is found.
    controller->Follower->transformIndex = 430;
    controller->ForceChangePathToSwitchers();
    EXPECT_EQ(controller->Follower->transformPath, branch);
    EXPECT_EQ(controller->Follower->transformIndex, 0);
    EXPECT_EQ(controller->Follower->rotationPath, branch);
}

// The road a save names is the one the car is on: onto the branch at the fork, and back onto the
// road it rejoins at its end, whether the director turns the car or the follower does.
TEST_F(Junction, TheCarsRoadFollowsItOntoTheBranchAndBack) {
    PlayerController* controller = MakeController(main);
    PathFollower* follower = controller->Follower;
    controller->Follower->transformIndex = 430;
    controller->ForceChangePathToSwitchers();
    EXPECT_EQ(controller->PathFollowing, branch) << "turned at the fork";
    follower->transformIndex = 98;
    follower->timeInNode = 0.9f;
    follower->Vel = 10.0f;
    // The car is at 98.9 and moves 10 * 0.02 = 0.2 units, which takes it to 99.1, past the
    // branch's last point 99. The speed is then zeroed so that the following whole frame cannot
    // drive it further before PathFollowing is read.
    follower->Step(0.02f);
    follower->Vel = 0.0f;
    engine.Frame();
    EXPECT_EQ(controller->PathFollowing, main) << "at the end of the branch";
    // This time the follower turns by itself: from 429.99 a step of 5 * 0.02 = 0.1 crosses point
    // 430, where the switcher stands.
    follower->SwitchInNextIntersection = true;
    follower->transformIndex = 429;
    follower->timeInNode = 0.99f;
    follower->Vel = 5.0f;
    follower->Step(0.02f);
    follower->Vel = 0.0f;
    engine.Frame();
    EXPECT_EQ(controller->PathFollowing, branch) << "switching on its own";
}

TEST_F(Junction, WithoutASwitcherThereTheCarStaysAndTheErrorIsLogged) {
    PlayerController* controller = MakeController(main);
    controller->Follower->transformIndex = 429;
    // The capture has to exist before the call whose error it should catch.
    platform::LogCapture log;
    controller->ForceChangePathToSwitchers();
    EXPECT_EQ(controller->Follower->transformPath, main);
    EXPECT_EQ(controller->Follower->transformIndex, 429);
    EXPECT_TRUE(log.ContainsError("no road branches off Path1 at point 429"));
}

TEST_F(Junction, TheEndOfTheBranchCarriesOnToTheRoadItRejoinsInTheSameStep) {
    PlayerController* controller = MakeController(branch);
    PathFollower* follower = controller->Follower;
    follower->transformIndex = 98;
    follower->timeInNode = 0.9f;
    follower->Vel = 10.0f;
    follower->Step(0.02f);
    // The step crosses the branch's end as above and lands on point 480 of the main road within
    // the same call, so the end of the branch is not reported as the end of the way.
    EXPECT_EQ(follower->transformPath, main);
    EXPECT_EQ(follower->transformIndex, 480);
    EXPECT_FALSE(follower->EndedPath);
    // A road without an end switch simply ends.
    follower->transformPath = main;
    // The speed is still 10, so the step goes from 498.9 to 499.1, past the main road's last point
    // 499. This road has no EndSwitch, which makes that a real end.
    follower->transformIndex = 498;
    follower->timeInNode = 0.9f;
    follower->Step(0.02f);
    EXPECT_TRUE(follower->EndedPath);
}

TEST_F(Junction, AFollowerSetToSwitchTakesTheBranchOnItsOwn) {
    PlayerController* controller = MakeController(main);
    PathFollower* follower = controller->Follower;
    int found = 0;
    follower->OnIntersectionFound.Subscribe([&] { ++found; });
    follower->SwitchInNextIntersection = true;
    follower->transformIndex = 424;
    follower->timeInNode = 0.99f;
    follower->Vel = 5.0f;
    follower->Step(0.02f);  // 425 + 5 looks at the connector's point: the look-ahead moves first
    // The car moves from 424.99 to just past 425 and its look-ahead lies on 430. The two paths
    // differ between the fork being seen and the car reaching it, so code that reads either must
    // not assume they are equal.
    EXPECT_EQ(follower->rotationPath, branch);
    EXPECT_EQ(follower->transformPath, main);
    follower->transformIndex = 429;
    follower->timeInNode = 0.99f;
    follower->Step(0.02f);
    EXPECT_EQ(follower->transformPath, branch);
    EXPECT_EQ(follower->transformIndex, 0);
    // One intersection is announced once over both steps, though the look-ahead and the car each
    // pass it. The request to switch is used up as well, so the next fork would need a new one.
    EXPECT_EQ(found, 1);
    EXPECT_FALSE(follower->SwitchInNextIntersection);
}

TEST_F(Movement, APlacedPieceStandsHalfwayAlongItsSegment) {
    Path* path = StraightPath("Path1", 10);
    PlayerController* controller = MakeController(path);
    controller->avatarMover->ForceIndexInBezier(4);
    // The look-ahead is placed one point further on, and the piece then stands between points 4
    // and 5, at 4.5.
    EXPECT_EQ(controller->Follower->rotationIndex, 5);
    controller->Follower->ForcePosition();
    EXPECT_NEAR(controller->GetTransform().Position().x, 4.5f, 1e-5f);
    // Point 9 is the last of ten, so there is no segment to stand halfway along and the piece is
    // placed on the point itself.
    controller->Follower->transformIndex = 9;
    controller->Follower->ForcePosition();
    EXPECT_NEAR(controller->GetTransform().Position().x, 9.0f, 1e-5f);
    EXPECT_NEAR(controller->GetTransform().EulerAngles().y, 0.5f, 1e-3f);
}

TEST_F(Movement, AMovingCarFadesTheCarItPassesThrough) {
    Path* path = StraightPath("Path1", 300);
    SceneObject* mine = board_prefabs::Car(platform::Color::Red())(nullptr);
    SceneObject* other = board_prefabs::Car(platform::Color::Blue())(nullptr);
    other->GetTransform().SetPosition({60.0f, 0.0f, 0.0f});
    mine->GetComponent<CarController>()->isMoving = true;
    (void)path;
    // The material is fetched anew at each call, so the check also sees a material that was
    // swapped in for the fade.
    auto alpha = [&] {
        return other->GetComponent<platform::MeshRenderer>()->SharedMaterial()->GetColor("_Color").a;
    };
    engine.StepFrames(2);
    EXPECT_FLOAT_EQ(alpha(), 1.0f);
    // The cars are now one unit apart instead of 60. The last move puts them 30 apart, which has
    // to bring the full alpha back.
    mine->GetTransform().SetPosition({60.0f, 0.0f, 1.0f});
    engine.StepFrames(2);
    EXPECT_FLOAT_EQ(alpha(), 0.25f);
    mine->GetTransform().SetPosition({90.0f, 0.0f, 0.0f});
    engine.StepFrames(2);
    EXPECT_FLOAT_EQ(alpha(), 1.0f);
}

// The shipped board, driven one box a turn by the model from the first box to the end, once
// taking the main road at every fork and once every branch.
class Drive : public Movement {
  protected:
    // The asset folder comes from the environment, or else is looked for under the working
    // directory. The creator needs its templates, parent and board before the roads are built. A
    // failed assertion in SetUp makes gtest skip the test body, so the drive does not run on a
    // null board.
    void SetUp() override {
        const char* dir = std::getenv("CAMINHOS_ASSETS");
        board = BryBoard::LoadFromFile(std::string(dir ? dir : "assets") + "/board/board.json");
        ASSERT_TRUE(board);
        SceneObject* object = SceneObject::Create("LevelCreator");
        creator = object->AddComponent<LevelCreator>();
        creator->UsePlainTemplates();
        creator->PathCompoundsParent = object;
        creator->Board = board;
        compound = board_authoring::BuildRoads(*creator, "Board");
        ASSERT_TRUE(compound);
    }
    // The path with a node of this box.
    Path* PathOf(int boxId) const {
        for (Path* path : compound->paths) {
            // The cast and IsBoxNode pass over nodes that stand for no box, such as plain
            // connectors. A box without a node gives null, which then fails the comparison with
            // the follower's path.
            for (BezierNode* node : path->PathSource->nodes) {
                auto* boardNode = dynamic_cast<BoardBezierNode*>(node);
                if (boardNode && boardNode->IsBoxNode() && boardNode->BoardBox->ID == boxId)
                    return path;
            }
        }
        return nullptr;
    }
    // The model moves first and the car is then driven to where the model already is, with the two
    // compared after each leg. The way is the answer given at each fork, 0 for the main road and 1
    // for the branch.
    void DriveToTheEnd(int way) {
        BryGame game;
        auto driver = std::make_shared<BryPlayer>();
        driver->Name = "Driver";
        game.SetBoard(board);
        game.AddPlayer(driver);
        game.SetAllPlayersToFirstBox();
        game.SetTurnToNextPlayer();
        PlayerController* controller = MakeController(compound->MainPath());
        controller->SetPlayerModel(driver.get());
        PathFollower* follower = controller->Follower;
        // The car starts on the point of the driver's first box, so that model and car agree
        // before the first roll.
        follower->transformIndex = driver->CurrentBox->BezierPointIndex;
        int turns = 0;
        int forks = 0;
        // The limit of 400 turns ends the loop if the model circles or gets stuck; the check on
        // the box type after the loop then fails.
        while (!BryBoardBox::IsGameOverType(driver->CurrentBox->BoxType) && turns < 400) {
            ++turns;
            game.PlayerMadeAction(std::make_unique<TurnActionDiceRoulette>(&game, 1));
            game.PlayerMadeAction(std::make_unique<TurnActionMoveLastDiceResult>(&game));
            // A turn has a second leg only if the first stopped at a fork with boxes still to
            // move.
            for (int leg = 0; leg < 2; ++leg) {
                bool arrived = false;
                controller->MoveAvatar([&] { arrived = true; });
                for (int frame = 0; frame < 3000 && !arrived; ++frame)
                    engine.Frame();
                ASSERT_TRUE(arrived) << "the car never reached box " << driver->CurrentBox->ID;
                // This refers to the box the car has just reached. It keeps naming the fork after
                // ContinueMovingCurrentPlayer has moved the driver on, which the comparison of old
                // and new box below relies on.
                const BryBoardBox& box = *driver->CurrentBox;
                const int c = box.BezierPointIndex;
                ASSERT_EQ(follower->transformPath, PathOf(box.ID)) << "box " << box.ID;
                if (BryBoardBox::IsDirectionType(box.BoxType)) {
                    // On the fork's node exactly, where the branch's switcher is.
                    ASSERT_EQ(follower->transformIndex, c) << "fork " << box.ID;
                    if (driver->RemainingBoxesToMove <= 0)
                        break;
                    ++forks;
                    game.PlayerMadeAction(std::make_unique<TurnActionSelectSomething>(&game, way));
                    driver->RemainingBoxesToMove = game.ContinueMovingCurrentPlayer();
                    // The car is turned only when the model went from the main road onto a branch.
                    // It must happen before the next MoveAvatar, while the car still stands on the
                    // fork's point, since the switcher is looked up by that exact index.
                    if (driver->CurrentBox->isPartOfABranch && !box.isPartOfABranch)
                        controller->ForceChangePathToSwitchers();
                    continue;
                }
                // Past its own node, short of the next box's.
                ASSERT_GE(follower->transformIndex, c) << "box " << box.ID;
                // Indices can be compared only on one road. When the next box lies on another
                // path, its index says nothing about how far this car may go.
                if (driver->NextBox && PathOf(driver->NextBox->ID) == follower->transformPath) {
                    ASSERT_LT(follower->transformIndex, driver->NextBox->BezierPointIndex)
                        << "box " << box.ID;
                }
                break;
            }
            game.PlayerEndedTurn();
        }
        EXPECT_TRUE(BryBoardBox::IsGameOverType(driver->CurrentBox->BoxType));
        // More than three forks must have been decided, so a board or model that passes forks by
        // cannot let the test succeed.
        EXPECT_GT(forks, 3);
        EXPECT_EQ(follower->transformPath, PathOf(driver->CurrentBox->ID));
        lastBox = driver->CurrentBox->ID;
    }
    std::shared_ptr<BryBoard> board;
    LevelCreator* creator = nullptr;
    PathCompound* compound = nullptr;
    int lastBox = 0;
};

TEST_F(Drive, AlongTheMainRoadAtEveryFork) {
    DriveToTheEnd(0);
    // Taking the main road throughout must also finish on it, which the shared drive does not
    // check.
    EXPECT_EQ(board->GetBox(lastBox)->isPartOfABranch, false);
}

TEST_F(Drive, AlongEveryBranch) {
    DriveToTheEnd(1);
}

}  // namespace
