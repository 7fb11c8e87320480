#pragma once
// Moving a player's car along the roads: the follower advances the player's object along the
// sampled points on every physics step, the mover sets its speed every frame (it speeds up from
// rest, slows before curves and stops at a target point), and the controller turns the box where
// the model has put the player into that target, changes road at forks and reports the end of a
// move. The car fades the other cars it drives through.

#include <functional>
#include <vector>

#include "board_world/bezier_path.h"
#include "model/bry_player.h"
#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "platform/render/particle_system.h"
#include "platform/ui/animator.h"

class Orbiter;

class PathFollower : public platform::Component {
  public:
    Path* transformPath = nullptr;
    int transformIndex = 0;
    // World units per second; the follower moves only while it is above 0.
    float Vel = 1.0f;
    float timeInNode = 0.0f;
    int seeDistance = 5;
    // How many times its speed the object covers (the fast pace drives faster); 1 otherwise.
    float SpeedFactor = 1.0f;
    Path* rotationPath = nullptr;
    int rotationIndex = 0;
    int ViewRangeToCurve = 0;
    bool SwitchInNextIntersection = false;
    bool EndedPath = false;
    platform::Event<> OnIntersectionFound;

    // The angle in degrees between the directions to the next point and to the point n ahead; 0
    // when that point is past the end.
    float GetAngleToNextRotation(int viewNodeCountDistance);
    // One physics step of `dt` seconds (FixedUpdate calls it).
    void Step(float dt);
    // Turns the object towards the look-ahead point.
    void SetRotation();
    // Puts the object halfway along its current segment (a resumed game's piece).
    void ForcePosition();
    // Moves onto the branch whose start connector stands at the current point; logs an error and
    // stays when there is none.
    void ClampToNewPathOnSwitcher();
    // Starts over at `index` of `path`, the look-ahead seeDistance points on.
    void PlaceOn(Path* path, int index);

  protected:
    void Awake() override;
    void FixedUpdate() override;

  private:
    const std::vector<glm::vec3>& Points(const Path* path) const;
};

class AvatarMover : public platform::Component {
  public:
    float Accel = 0.5f;
    float DeAccel = 0.7f;
    float SpeedMin = 20.0f;
    float SpeedMax = 50.0f;
    int NextCurveViewRangeMin = 10;
    int NextCurveViewRangeMax = 20;
    int CurveAngleToDeaccelerate = 15;
    // How many times Accel and DeAccel a frame changes the speed by (the fast pace: 1 otherwise).
    float AccelFactor = 1.0f;
    // The changes come 60 times a second, however many frames that is, rather than once a frame
    // (the fast pace: its drive lasts as long at any frame rate).
    bool ChangesPerSecond = false;
    // The speed a move starts at (0: from rest; a computer's car at the fast pace starts rolling).
    float StartSpeed = 0.0f;
    PathFollower* follower = nullptr;
    // The share of Accel or DeAccel applied, by the seconds since the move started: a gentle
    // start that reaches full strength after a second.
    std::function<float(float)> AccelCurve = [](float seconds) {
        return 0.35f + 0.65f * std::min(seconds, 1.0f);
    };
    bool moving = false;
    float TimeMoving = 0.0f;
    platform::ParticleSystem* psystem = nullptr;
    int stopAtBezierPointIndex = 0;
    platform::Event<> playerStopped;
    bool WaitingToChangePaths = false;
    std::function<void()> OnEnded;

    // Drives to point `to`. From rest; or, carrying on, at the speed the last move ended with and
    // with its speed changes at full strength (a car that drives on through a fork).
    void MoveToBezierIndex(int to, std::function<void()> onEnded, bool carryOn = false);
    void Stop();
    // Back to point 0 of the follower's path.
    void Restart();
    void ForceIndexInBezier(int index);
    // One frame of `dt` seconds (Update calls it).
    void Tick(float dt);
    // Plays the rest of the move at once, in frames of `frameSeconds` with their physics steps, as
    // the engine would: the move ends where it ends when it plays out, and calls back. False when
    // it was not moving (or, for a road that never lets it stop, still is).
    bool RunToStop(float frameSeconds);

  protected:
    void Awake() override;
    void Update() override;

  private:
    // The speed and time of the last move when it stopped, for a move that carries on.
    float endSpeed_ = 0.0f;
    float endTime_ = 0.0f;
};

class PlayerController : public platform::Component {
  public:
    BryPlayer* PlayerModel = nullptr;
    PathFollower* Follower = nullptr;
    // The road the car is on (the one a save names): kept as the car turns onto a branch and
    // back onto the road the branch rejoins.
    Path* PathFollowing = nullptr;
    platform::Camera* cam = nullptr;
    std::vector<platform::SceneObject*> StartPositions;
    platform::SceneObject* Avatar = nullptr;
    AvatarMover* avatarMover = nullptr;
    int startPosIndex = -1;
    Orbiter* camOrbiter = nullptr;
    platform::Animator* animator = nullptr;
    platform::BoxCollider* CurrentCollider = nullptr;
    std::function<void()> AvatarMovementEndedCallback;
    // The car template of the player's ID (set by the world builder from the prefabs store).
    SceneTemplate CarPrefab;
    // Plays a named sound ("Car Start"); the scene wires it to its sound system.
    std::function<void(const char*)> PlaySound;

    void SetPlayerModel(BryPlayer* player) { PlayerModel = player; }
    void SetPathFollowing(Path* path);
    void SetPosition(int slot) { startPosIndex = slot; }
    void InstantiateAvatar();
    // Drives the car to the box where the model has put the player; calls back when it stopped.
    // Carrying on, the car drives on at the speed its last move ended with (no stop and start
    // again at a fork whose way is chosen at once).
    void MoveAvatar(std::function<void()> EndMoveCallback, bool carryOn = false);
    // The point index MoveAvatar drives to.
    int TargetIndex() const;
    // The drive under way ends at once where it would have stopped (its callback is called); the
    // frames it skips are as long as `frameSeconds`. True when the car was driving.
    bool SkipMove(float frameSeconds);
    // At the fast pace the car covers this many times the ground at each speed, and changes speed
    // this many times faster.
    static constexpr float kFastDriveSpeed = 4.0f;
    static constexpr float kFastDriveAccel = 3.0f;
    // The same for a computer player's car at the fast pace: its whole turn fits in a few seconds.
    static constexpr float kFastComputerDriveSpeed = 9.0f;
    static constexpr float kFastComputerDriveAccel = 8.0f;
    void ForceChangePathToSwitchers();
    void SetAsActive(bool active);
    bool IsMoving() const;

    void OnTriggerEnter(platform::Collider* other) override;

  protected:
    void Awake() override;
    void LateUpdate() override;

  private:
    // PathFollowing follows the follower onto the road it drives on.
    void KeepRoad();
    void FindParts();
    void AvatarMovementEnded();
    bool moving_ = false;
};

class CarController : public platform::Component {
  public:
    bool isMoving = false;

    void OnTriggerEnter(platform::Collider* other) override;
    void OnTriggerExit(platform::Collider* other) override;

  private:
    static void Fade(platform::Collider* other, float alpha);
};
