/*
 * Drives a player's car from point to point and tells the caller when it has arrived.
 * PlayerController picks the target and tunes the AvatarMover, then hands it the end callback. Two
 * clocks work on the follower: the mover writes Vel once a frame, and Step turns it into distance
 * on the physics clock and advances transformIndex, which the mover compares with the target. On
 * arrival the mover's Stop calls back into the controller, which brings its own state up to date
 * before it runs the caller's callback, because that callback may begin the next move at once.
 */
#include "board_world/movement.h"

#include <algorithm>
#include <cmath>

#include "board_world/camera_controller.h"
#include "board_world/floor_icons.h"
#include "front_end/common/game_settings.h"
#include "platform/engine/log.h"
#include "platform/engine/time.h"
#include "platform/render/renderer.h"

using platform::SceneObject;

// ---------------------------------------------------------------------------------------------
// PathFollower

void PathFollower::Awake() {
    transformIndex = 0;
    timeInNode = 0.0f;
    rotationPath = transformPath;
    rotationIndex = seeDistance;
}

const std::vector<glm::vec3>& PathFollower::Points(const Path* path) const {
    static const std::vector<glm::vec3> none;
    return path ? path->SampledPoints() : none;
}

// Putting the look-ahead on the same road drops a branch it may already have turned onto.
// timeInNode and EndedPath keep their values, so Restart clears those itself.
void PathFollower::PlaceOn(Path* path, int index) {
    transformPath = path;
    rotationPath = path;
    transformIndex = index;
    rotationIndex = index + seeDistance;
}

// Both vectors run from a road point to the car, which leaves the angle between them the same.
// With the car at point 30 and a distance of 14, points 31 and 44 are compared: near 0 on a
// straight, larger as the road bends.
float PathFollower::GetAngleToNextRotation(int viewNodeCountDistance) {
    const std::vector<glm::vec3>& points = Points(transformPath);
    const int i = transformIndex;
    if (i < 0 || i + viewNodeCountDistance >= static_cast<int>(points.size()) ||
        i + 1 >= static_cast<int>(points.size()))
        return 0.0f;
    ViewRangeToCurve = viewNodeCountDistance;
    const glm::vec3 position = GetTransform().Position();
    const glm::vec3 a = position - points[static_cast<std::size_t>(i) + 1];
    const glm::vec3 b = position - points[static_cast<std::size_t>(i + viewNodeCountDistance)];
    const float lengths = glm::length(a) * glm::length(b);
    // The car can stand exactly on one of the two points, and a zero length would divide by zero.
    // The clamp below keeps rounding from pushing the cosine out of acos's range.
    if (lengths <= 1e-9f)
        return 0.0f;
    return glm::degrees(std::acos(std::clamp(glm::dot(a, b) / lengths, -1.0f, 1.0f)));
}

void PathFollower::FixedUpdate() {
    Step(platform::Time::FixedDeltaTime());
}

// Places the car from the index and share the previous call left, and only then advances them, so
// what is worked out here shows on the next step.
void PathFollower::Step(float dt) {
    if (Vel <= 0.0f || EndedPath)
        return;
    if (!rotationPath)
        rotationPath = transformPath;
    if (!transformPath)
        return;
    const std::vector<glm::vec3>& points = Points(transformPath);
    const int count = static_cast<int>(points.size());
    if (transformIndex < 0 || transformIndex + 1 >= count) {
        // A piece put on the last point (or past it) has nowhere to go on this path.
        if (!transformPath->EndSwitch)
            EndedPath = true;
        return;
    }
    const glm::vec3 a = points[static_cast<std::size_t>(transformIndex)];
    const glm::vec3 b = points[static_cast<std::size_t>(transformIndex) + 1];
    GetTransform().SetPosition(glm::mix(a, b, timeInNode));
    SetRotation();

    const float span = glm::distance(a, b);
    // timeInNode is the share of the current segment already covered. With Vel 50, SpeedFactor 1
    // and dt 0.02 the car covers 1 unit, half of a segment 2 units long. Two equal points count as
    // a segment covered in one step, which avoids a division by zero.
    timeInNode += span > 0.0f ? dt * Vel * SpeedFactor / span : 1.0f;
    if (timeInNode <= 1.0f)
        return;
    // A fast step can pass several points: a share of 2.3 moves both indices on by 2 and leaves
    // 0.3, which is then taken as a share of the new segment, whatever its length.
    while (timeInNode > 1.0f) {
        timeInNode -= 1.0f;
        ++transformIndex;
        ++rotationIndex;
    }
    // The look-ahead turns off first and the car follows. With a connector at point 40 and
    // seeDistance 5, the look-ahead enters the branch when the car is at 35, so the car already
    // steers into the bend. At 40 the car moves to the branch's point 0, with the look-ahead 5
    // points in, and the flag clears as both are on one road.
    if (SwitchInNextIntersection) {
        for (PathSwitcher* switcher : transformPath->LiveSwitchers()) {
            BezierNodeConnector* connector = switcher->node;
            if (!connector)
                continue;
            if (transformIndex + seeDistance == connector->indexInPath) {
                rotationPath = connector->OwnPath();
                rotationIndex = 0;
            } else if (transformIndex == connector->indexInPath) {
                transformPath = connector->OwnPath();
                transformIndex = 0;
                OnIntersectionFound.Raise();
            } else {
                continue;
            }
            if (transformPath == rotationPath)
                SwitchInNextIntersection = false;
            // The car may just have left the road whose switchers are being walked, with its index
            // set back to 0, so no further one is compared.
            break;
        }
    }
    // The look-ahead reaches the end of a road before the car does. It goes on along the road that
    // the end connector joins, from that connector's point, and the car makes the same change
    // below when it gets there.
    if (rotationPath && rotationIndex >= static_cast<int>(Points(rotationPath).size()) - 1 &&
        rotationPath->EndSwitch && rotationPath->EndSwitch->node) {
        const BezierNodeConnector* end = rotationPath->EndSwitch->node;
        rotationPath = end->pathRelated;
        rotationIndex = end->indexInPath;
    }
    if (transformIndex >= static_cast<int>(Points(transformPath).size()) - 1) {
        if (transformPath->EndSwitch && transformPath->EndSwitch->node &&
            transformPath->EndSwitch->node->pathRelated) {
            const BezierNodeConnector* end = transformPath->EndSwitch->node;
            transformPath = end->pathRelated;
            transformIndex = end->indexInPath;
        } else {
            EndedPath = true;
        }
    }
}

// Aims at a point that slides along the look-ahead segment by the same share the car has covered
// of its own, so the heading turns smoothly instead of jumping at each point. With no segment left
// ahead, the last heading stays.
void PathFollower::SetRotation() {
    if (!rotationPath)
        rotationPath = transformPath;
    if (!rotationPath)
        return;
    const std::vector<glm::vec3>& points = Points(rotationPath);
    const int j = rotationIndex;
    if (j < 0 || j + 1 >= static_cast<int>(points.size()))
        return;
    const glm::vec3 target =
        glm::mix(points[static_cast<std::size_t>(j)], points[static_cast<std::size_t>(j) + 1], timeInNode);
    GetTransform().LookAt(target, rotationPath->GetRotationVector(GetTransform().Position(), transformIndex));
}

// Only the object moves. The indices and timeInNode stay, so the next Step that runs places it
// from those again.
void PathFollower::ForcePosition() {
    const std::vector<glm::vec3>& points = Points(transformPath);
    if (points.empty())
        return;
    if (transformIndex >= 0 && transformIndex + 1 < static_cast<int>(points.size())) {
        GetTransform().SetPosition(glm::mix(points[static_cast<std::size_t>(transformIndex)],
                                            points[static_cast<std::size_t>(transformIndex) + 1], 0.5f));
    } else {
        GetTransform().SetPosition(points.back());
        GetTransform().SetEulerAngles({0.0f, 0.5f, 0.0f});
    }
}

// The connector must stand exactly at transformIndex. AvatarMover::Stop writes the exact target
// there, and TargetIndex gives a direction box its own point, so a car that stopped at such a box
// can be matched. Car and look-ahead change road together here, unlike in Step.
void PathFollower::ClampToNewPathOnSwitcher() {
    if (transformPath) {
        for (PathSwitcher* switcher : transformPath->LiveSwitchers()) {
            BezierNodeConnector* connector = switcher->node;
            if (connector && connector->indexInPath == transformIndex) {
                Path* branch = connector->OwnPath();
                transformPath = branch;
                transformIndex = 0;
                rotationPath = branch;
                rotationIndex = seeDistance;
                return;
            }
        }
    }
    platform::Log::Error("PathFollower: no road branches off " +
                         (transformPath ? transformPath->Name() : std::string("no path")) + " at point " +
                         std::to_string(transformIndex));
}

// ---------------------------------------------------------------------------------------------
// AvatarMover

void AvatarMover::Awake() {
    follower = GetGameObject()->GetComponent<PathFollower>();
    psystem = GetGameObject()->GetComponentInChildren<platform::ParticleSystem>(true);
    if (psystem)
        psystem->Stop();
    // WaitingToChangePaths holds back the stop in Tick until the car is on the branch. With the
    // car at point 40 of the old road and a target of 12 on the branch, the index test alone would
    // end the move at once.
    if (follower)
        follower->OnIntersectionFound.Subscribe([this] { WaitingToChangePaths = false; });
    moving = false;
}

void AvatarMover::Update() {
    Tick(platform::Time::DeltaTime());
}

void AvatarMover::Tick(float dt) {
    if (!follower)
        return;
    if (moving) {
        TimeMoving += dt;
        if ((follower->transformIndex >= stopAtBezierPointIndex || follower->EndedPath) &&
            !WaitingToChangePaths)
            Stop();
    }
    // A second test rather than an else: Stop may have run a callback that started the next move,
    // which then gets its first speed change in this same frame.
    if (!moving) {
        follower->Vel = 0.0f - 42.0f * dt;
        return;
    }
    // With ChangesPerSecond a frame of 1/30 s counts as 2 changes. Half a second into a move, with
    // AccelFactor 3, the default curve gives 0.675 * 3 * 2 = 4.05, and an Accel of 0.5 adds 2.025
    // to the speed.
    const float perFrame = ChangesPerSecond ? dt * 60.0f : 1.0f;
    const float curve = (AccelCurve ? AccelCurve(TimeMoving) : 1.0f) * AccelFactor * perFrame;
    float& speed = follower->Vel;
    if (speed < SpeedMin) {
        speed += curve * Accel;
    } else {
        // The faster the car, the farther ahead it looks: 14 points at speed 20 of 50, and 20
        // points at 50. When that range runs past the road's end the angle is 0 and the car speeds
        // up.
        const int n = static_cast<int>((speed / SpeedMax) *
                                           static_cast<float>(NextCurveViewRangeMax - NextCurveViewRangeMin) +
                                       static_cast<float>(NextCurveViewRangeMin));
        if (follower->GetAngleToNextRotation(n) > static_cast<float>(CurveAngleToDeaccelerate))
            speed -= curve * DeAccel;
        else
            speed += curve * Accel;
    }
    speed = std::min(speed, SpeedMax);
}

bool AvatarMover::RunToStop(float frameSeconds) {
    if (!moving || !follower)
        return false;
    const float frame = std::clamp(frameSeconds, 0.001f, 0.25f);
    constexpr float kStep = platform::Time::kFixedDeltaTime;
    constexpr int kMaxStepsPerFrame = 8;
    // A drive is seconds long; this bound only keeps a road that never ends the move from hanging.
    constexpr int kMaxFrames = 200000;
    double accumulator = 0.0;
    // Tick may run a callback that starts another move. moving is then true again, and the loop
    // plays that move through as well.
    for (int f = 0; f < kMaxFrames && moving; ++f) {
        accumulator += frame;
        int steps = 0;
        for (; steps < kMaxStepsPerFrame && accumulator + 1e-7 >= kStep; ++steps) {
            accumulator -= kStep;
            follower->Step(kStep);
        }
        // A frame worth ten steps runs eight and drops the other two, so long frames don't build
        // up a debt.
        if (steps == kMaxStepsPerFrame && accumulator >= kStep)
            accumulator = 0.0;
        Tick(frame);
    }
    if (moving)
        platform::Log::Error("AvatarMover: the move to point " + std::to_string(stopAtBezierPointIndex) +
                             " does not end; it plays on");
    return !moving;
}

void AvatarMover::MoveToBezierIndex(int to, std::function<void()> onEnded, bool carryOn) {
    TimeMoving = carryOn ? endTime_ : 0.0f;
    moving = true;
    if (follower) {
        follower->Vel = carryOn ? std::max(endSpeed_, StartSpeed) : StartSpeed;
        follower->timeInNode = 0.0f;
    }
    if (psystem)
        psystem->Play();
    OnEnded = std::move(onEnded);
    stopAtBezierPointIndex = to;
}

void AvatarMover::Stop() {
    endSpeed_ = follower ? std::max(0.0f, follower->Vel) : 0.0f;
    endTime_ = TimeMoving;
    if (follower)
        follower->Vel = 0.0f;
    // Cleared before the callbacks run: a move started from one of them sets it again, and
    // clearing it later would cancel that move.
    moving = false;
    WaitingToChangePaths = false;
    if (psystem)
        psystem->Stop();
    playerStopped.Raise();
    // The callback may start the next move at once; it must not lose it.
    std::function<void()> ended = std::move(OnEnded);
    OnEnded = nullptr;
    const int target = stopAtBezierPointIndex;
    // A fast step may have run past the target: a move to 40 that got to 42 is set back to 40. The
    // callback may look for a branch or start a move from this index, so it has to be right by
    // then.
    if (follower)
        follower->transformIndex = target;
    if (ended)
        ended();
}

void AvatarMover::Restart() {
    if (!follower)
        return;
    follower->EndedPath = false;
    follower->timeInNode = 0.0f;
    follower->PlaceOn(follower->transformPath, 0);
}

void AvatarMover::ForceIndexInBezier(int index) {
    if (!follower)
        return;
    follower->transformIndex = index;
    follower->rotationIndex = index + 1;
}

// ---------------------------------------------------------------------------------------------
// PlayerController

void PlayerController::Awake() {
    FindParts();
    if (PathFollowing && Follower)
        Follower->PlaceOn(PathFollowing, Follower->transformIndex);
}

// Fills only what is still null, so parts set from outside are kept and the call can be repeated
// before each use. The orbiter is searched for under the camera, so the camera comes first.
void PlayerController::FindParts() {
    SceneObject* object = GetGameObject();
    if (!cam)
        cam = object->GetComponentInChildren<platform::Camera>(true);
    if (!Follower)
        Follower = object->GetComponent<PathFollower>();
    if (!avatarMover)
        avatarMover = object->GetComponent<AvatarMover>();
    if (!camOrbiter && cam)
        camOrbiter = cam->GetGameObject()->GetComponentInChildren<Orbiter>(true);
    if (!animator)
        animator = object->GetComponentInChildren<platform::Animator>(true);
    if (!CurrentCollider)
        CurrentCollider = object->GetComponent<platform::BoxCollider>();
}

// Setting PathFollowing alone would not last, because KeepRoad copies the follower's road back
// over it.
void PlayerController::SetPathFollowing(Path* path) {
    PathFollowing = path;
    if (Follower)
        Follower->PlaceOn(path, Follower->transformIndex);
}

void PlayerController::InstantiateAvatar() {
    FindParts();
    if (!CarPrefab) {
        platform::Log::Error("PlayerController: there is no car for " +
                             (PlayerModel ? PlayerModel->Name : std::string("a player")));
        return;
    }
    Avatar = CarPrefab(GetGameObject());
    Avatar->GetTransform().SetLocalPosition({0, 0, 0});
    Avatar->GetTransform().SetLocalRotation(glm::quat(1, 0, 0, 0));
    if (startPosIndex >= 0 && startPosIndex < static_cast<int>(StartPositions.size())) {
        const platform::Transform& slot =
            StartPositions[static_cast<std::size_t>(startPosIndex)]->GetTransform();
        Avatar->GetTransform().SetLocalPosition(slot.LocalPosition());
        Avatar->GetTransform().SetLocalRotation(slot.LocalRotation());
    }
    if (camOrbiter)
        camOrbiter->target = &Avatar->GetTransform();
}

// Aims for the middle of a box, halfway to the next one: from point 20 with the next box at 30,
// the target is 25. Direction boxes are the exception, as the branch is looked up at their exact
// point.
int PlayerController::TargetIndex() const {
    if (!PlayerModel || !PlayerModel->CurrentBox)
        return 0;
    const BryBoardBox& current = *PlayerModel->CurrentBox;
    const int c = current.BezierPointIndex;
    if (BryBoardBox::IsDirectionType(current.BoxType))
        return c;
    const int K =
        Follower && Follower->transformPath ? static_cast<int>(Follower->transformPath->PointCount()) : 0;
    if (!PlayerModel->NextBox)
        return c + (K - c) / 2;
    const int n = PlayerModel->NextBox->BezierPointIndex;
    if (Follower && Follower->transformPath && Follower->transformPath->Name() == "Path1")
        return c < n && n < K - 1 ? c + (n - c) / 2 : c;
    // The next box can have an index beyond this road's last point. On a road of 61 points, with c
    // 50 and n 80, the car then goes halfway to the last point: 50 + (60 - 50) / 2 = 55.
    if (n > K - 1 && c < K - 1)
        return c + ((K - 1) - c) / 2;
    return c + (n - c) / 2;
}

void PlayerController::MoveAvatar(std::function<void()> EndMoveCallback, bool carryOn) {
    FindParts();
    if (!avatarMover) {
        platform::Log::Error("PlayerController: no mover to drive the car");
        return;
    }
    const int target = TargetIndex();
    moving_ = true;
    if (Avatar) {
        if (auto* car = Avatar->GetComponent<CarController>())
            car->isMoving = true;
    }
    AvatarMovementEndedCallback = std::move(EndMoveCallback);
    const bool fast = GameSettings::FastPace();
    const bool computer = PlayerModel && !PlayerModel->IsHumanPlayer();
    // Written on every move, since the last one may have left the factors of another pace.
    // StartSpeed has to be set before MoveToBezierIndex, which reads it at once.
    if (Follower)
        Follower->SpeedFactor = !fast ? 1.0f : computer ? kFastComputerDriveSpeed : kFastDriveSpeed;
    avatarMover->AccelFactor = !fast ? 1.0f : computer ? kFastComputerDriveAccel : kFastDriveAccel;
    avatarMover->ChangesPerSecond = fast;
    avatarMover->StartSpeed = fast && computer ? avatarMover->SpeedMin : 0.0f;
    avatarMover->MoveToBezierIndex(
        target, [this] { AvatarMovementEnded(); }, carryOn);
    if (animator)
        animator->SetTrigger("Start");
    if (PlaySound && !carryOn)
        PlaySound("Car Start");
}

// The callback goes last and from a local variable: it may call MoveAvatar, which sets moving_ and
// stores a new callback that clearing afterwards would lose. KeepRoad comes before it so that it
// finds PathFollowing up to date.
void PlayerController::AvatarMovementEnded() {
    moving_ = false;
    if (Avatar) {
        if (auto* car = Avatar->GetComponent<CarController>())
            car->isMoving = false;
    }
    if (animator)
        animator->SetTrigger("Stop");
    KeepRoad();
    std::function<void()> callback = std::move(AvatarMovementEndedCallback);
    AvatarMovementEndedCallback = nullptr;
    if (callback)
        callback();
}

void PlayerController::KeepRoad() {
    if (Follower && Follower->transformPath)
        PathFollowing = Follower->transformPath;
}

bool PlayerController::SkipMove(float frameSeconds) {
    if (!moving_ || !avatarMover)
        return false;
    avatarMover->RunToStop(frameSeconds);
    return true;
}

bool PlayerController::IsMoving() const {
    return moving_;
}

void PlayerController::ForceChangePathToSwitchers() {
    FindParts();
    if (Follower)
        Follower->ClampToNewPathOnSwitcher();
    KeepRoad();
}

void PlayerController::SetAsActive(bool active) {
    FindParts();
    if (CurrentCollider)
        CurrentCollider->SetEnabled(active);
}

void PlayerController::OnTriggerEnter(platform::Collider* other) {
    if (!moving_ || !other || !other->CompareTag("3dIcon"))
        return;
    if (auto* icon = other->GetGameObject()->GetComponent<FloorIcon3D>())
        icon->LaunchParticles();
}

void PlayerController::LateUpdate() {
    KeepRoad();
    if (!cam)
        return;
    // The camera can tilt with the car, which turns with the road's up vector. Only the roll is
    // taken out, and a camera that is already level is left alone.
    glm::vec3 angles = cam->GetTransform().EulerAngles();
    if (std::abs(angles.z) > 1e-4f) {
        angles.z = 0.0f;
        cam->GetTransform().SetEulerAngles(angles);
    }
}

// ---------------------------------------------------------------------------------------------
// CarController

void CarController::Fade(platform::Collider* other, float alpha) {
    // The alpha shows only in the transparent mode, so the two change together. The colour becomes
    // plain white with that alpha, whatever tint was set before.
    auto* renderer = other->GetGameObject()->GetComponentInChildren<platform::Renderer>(true);
    if (!renderer)
        return;
    platform::Material* material = renderer->GetMaterial();
    material->SetColor("_Color", platform::Color(1, 1, 1, alpha));
    material->renderMode = alpha < 1.0f ? platform::RenderMode::Transparent : platform::RenderMode::Opaque;
}

void CarController::OnTriggerEnter(platform::Collider* other) {
    if (isMoving && other && other->CompareTag("Car"))
        Fade(other, 0.25f);
}

void CarController::OnTriggerExit(platform::Collider* other) {
    // A car that was faded comes back when they part, whoever moves then.
    if (other && other->CompareTag("Car"))
        Fade(other, 1.0f);
}
