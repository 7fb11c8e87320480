/*
 * Moves the game's main camera by one of three means: the intro's animators, a timed glide between
 * two poses, or copying a player's camera. Intro and glide share one callback slot, which is
 * emptied before the callback runs. Each late update goes through Advance, where a clamped camera
 * takes precedence over a glide. The orbiter separately places a camera around a target from its
 * yaw, pitch and distance.
 */
#include "board_world/camera_controller.h"

#include <algorithm>
#include <cmath>

#include "front_end/common/game_settings.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/time.h"
#include "platform/physics/physics.h"

void BryCameraController::Awake() {
    if (!Animatore)
        Animatore = GetGameObject()->GetComponent<platform::Animator>();
}

// Takes over the callback slot, so a callback still waiting there is dropped. At the fast pace
// both animators run at 2.5 times the speed by default, which turns a 5 second intro into 2
// seconds and keeps camera and plane in step.
void BryCameraController::LaunchIntro(std::function<void()> callback) {
    CallOnEndCallback = std::move(callback);
    introPlaying_ = true;
    const float speed = GameSettings::FastPace() ? FastIntroSpeed : 1.0f;
    if (Animatore) {
        Animatore->SetSpeed(speed);
        Animatore->SetTrigger("StartGameAnim");
    }
    if (PlaneAnimator) {
        PlaneAnimator->SetSpeed(speed);
        PlaneAnimator->SetTrigger("StartLandingAnim");
    }
}

void BryCameraController::IntroAnimationEnded() {
    introPlaying_ = false;
    // The callback is moved out and the slot emptied before the call, so the callback can start a
    // glide with its own callback without having that one wiped afterwards.
    std::function<void()> callback = std::move(CallOnEndCallback);
    CallOnEndCallback = nullptr;
    if (callback)
        callback();
}

void BryCameraController::TweenToTransform(const platform::Transform& t, std::function<void()> callback,
                                           bool instant, float duration) {
    // Both poses are copied now: the glide starts from wherever the camera is, and its goal stays
    // put even if t moves later.
    LastPos = GetTransform().Position();
    LastRot = GetTransform().Rotation();
    NewPos = t.Position();
    NewRot = t.Rotation();
    TweenTime = 0.0f;
    const float length = duration >= 0.0f           ? duration
                         : GameSettings::FastPace() ? FastTweenDuration
                                                    : DefaultTweenDuration;
    // A length of zero means a jump: the next Advance sets the pose and runs the callback, so the
    // callback does not run inside this call. A goal 160 units away jumps even when a duration was
    // given.
    TweenDuration = instant || glm::distance(LastPos, NewPos) > kJumpDistance ? 0.0f : length;
    Tweening = true;
    CallOnEndCallback = std::move(callback);
}

// Releasing with null leaves the camera where it last was and does not touch a glide asked for
// while it was clamped; that glide then starts to run.
void BryCameraController::ClampCameraTo(platform::Camera* c) {
    if (c) {
        Tweening = false;
        CallOnEndCallback = nullptr;
    }
    ClampedCam = c;
}

void BryCameraController::CurrentTweenEnded() {
    Tweening = false;
    GetTransform().SetPosition(NewPos);
    GetTransform().SetRotation(NewRot);
    std::function<void()> callback = std::move(CallOnEndCallback);
    CallOnEndCallback = nullptr;
    if (callback)
        callback();
}

bool BryCameraController::SkipUnderway() {
    if (introPlaying_) {
        // The intro's clips run to their ends in one go, their end events included; the camera's
        // fires IntroAnimationEnded. A few steps: a state entered in a step plays from the next.
        constexpr float kWholeClip = 3600.0f;
        for (int i = 0; i < 4 && introPlaying_; ++i) {
            // The plane goes first, so it has been moved on before the camera's end event runs the
            // callback.
            if (PlaneAnimator)
                PlaneAnimator->Advance(kWholeClip);
            if (Animatore)
                Animatore->Advance(kWholeClip);
            else
                IntroAnimationEnded();
        }
        // If the end event did not come within those steps, the intro is ended here, so whoever
        // waits for the callback is not left hanging.
        if (introPlaying_)
            IntroAnimationEnded();
        return true;
    }
    if (Tweening && !ClampedCam) {
        CurrentTweenEnded();
        return true;
    }
    return false;
}

void BryCameraController::LateUpdate() {
    Advance(platform::Time::DeltaTime());
}

void BryCameraController::Advance(float dt) {
    if (ClampedCam) {
        GetTransform().SetPosition(ClampedCam->GetTransform().Position());
        GetTransform().SetRotation(ClampedCam->GetTransform().Rotation());
        return;
    }
    if (!Tweening)
        return;
    // The clock is moved on after the pose is set, so a glide's first step shows its starting
    // pose. With a length of 1 second and steps of 0.25, k runs 0, 0.25, 0.5, 0.75, 1, and the
    // sixth step ends it. The zero check also keeps the division from a zero length.
    if (TweenTime <= TweenDuration && TweenDuration != 0.0f) {
        const float k = TweenTime / TweenDuration;
        GetTransform().SetPosition(glm::mix(LastPos, NewPos, k));
        GetTransform().SetRotation(glm::slerp(LastRot, NewRot, k));
    } else {
        CurrentTweenEnded();
    }
    TweenTime += dt;
}

void Orbiter::Awake() {
    const glm::vec3 angles = GetTransform().EulerAngles();
    x = angles.y;
    y = angles.x;
    if (auto* body = GetGameObject()->GetComponent<platform::Rigidbody>())
        body->SetAngularVelocity(glm::vec3(0.0f));
    if (!target)
        target = &GetTransform();
}

void Orbiter::Place() {
    if (!target)
        return;
    if (followHeadingSpeed > 0.0f && target != &GetTransform()) {
        const glm::vec3 heading = target->Forward();
        // A target pointing almost straight up or down has no usable heading, so the yaw is kept.
        if (heading.x * heading.x + heading.z * heading.z > 1e-6f) {
            const float wanted = glm::degrees(std::atan2(heading.x, heading.z));
            // The remainder gives the shorter way round, from -180 to 180. From yaw 170 to a
            // wanted -170 the difference is -340, which becomes a turn of 20. At 90 degrees a
            // second and a 0.1 second frame, 9 of these are made now.
            const float turn = std::remainder(wanted - x, 360.0f);
            const float step = followHeadingSpeed * platform::Time::DeltaTime();
            x += std::clamp(turn, -step, step);
        }
    }
    const glm::quat rotation = platform::Transform::FromEuler({y, x, 0.0f});
    distance = glm::clamp(distance, distanceMin, distanceMax);
    const glm::vec3 focus = target->Position();
    // Something solid between the car and the camera pulls the camera in front of it; trigger
    // volumes (icons, other cars) are not in the way.
    platform::RaycastHit hit;
    if (target != &GetTransform() &&
        platform::Physics::Linecast(focus, GetTransform().Position(), &hit, false))
        distance -= hit.distance;
    // Backing off along the view direction keeps the focus in the middle of the picture at
    // whatever distance.
    GetTransform().SetPosition(focus + rotation * glm::vec3(0.0f, 0.0f, -distance));
    GetTransform().SetRotation(rotation);
}
