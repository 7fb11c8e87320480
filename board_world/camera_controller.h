#pragma once
// The main camera of the game scene: the intro, glides from one view to another (a glide to a
// place more than 150 units away is a jump), and sticking to a player's camera while its car
// drives. Each player's camera is placed behind and above its car by an Orbiter.

#include <functional>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/engine/component.h"
#include "platform/engine/transform.h"
#include "platform/render/camera.h"
#include "platform/ui/animator.h"

class BryCameraController : public platform::Component {
  public:
    // A glide to a place farther than this is a jump.
    static constexpr float kJumpDistance = 150.0f;

    platform::Animator* Animatore = nullptr;
    platform::Animator* PlaneAnimator = nullptr;
    float DefaultTweenDuration = 5.0f;
    // The glide of the fast pace when the caller gives no duration, and how much faster the intro
    // plays then.
    float FastTweenDuration = 0.7f;
    float FastIntroSpeed = 2.5f;
    glm::vec3 LastPos{0.0f};
    glm::quat LastRot{1, 0, 0, 0};
    glm::vec3 NewPos{0.0f};
    glm::quat NewRot{1, 0, 0, 0};
    float TweenTime = 0.0f;
    float TweenDuration = 0.0f;
    bool Tweening = false;
    platform::Camera* ClampedCam = nullptr;
    std::function<void()> CallOnEndCallback;

    // Plays the intro (the camera's "StartGameAnim" and the plane's "StartLandingAnim").
    void LaunchIntro(std::function<void()> callback);
    // Called by the intro animation when it ends.
    void IntroAnimationEnded();
    // Glides to t's pose in `duration` seconds (negative: DefaultTweenDuration).
    void TweenToTransform(const platform::Transform& t, std::function<void()> callback, bool instant = false,
                          float duration = -1.0f);
    // Follows c from now on (a glide running is dropped without its callback); null releases.
    void ClampCameraTo(platform::Camera* c);
    void CurrentTweenEnded();
    // Skips what the camera is playing to its end, as if it had played out: the intro, or a glide
    // (not the follow of a clamped camera). True when there was one.
    bool SkipUnderway();
    bool IntroPlaying() const { return introPlaying_; }
    // What LateUpdate does each frame, with the frame's seconds.
    void Advance(float dt);

  protected:
    void Awake() override;
    void LateUpdate() override;

  private:
    bool introPlaying_ = false;
};

class Orbiter : public platform::Component {
  public:
    const platform::Transform* target = nullptr;
    float distance = 5.0f;
    float distanceMin = 0.5f;
    float distanceMax = 15.0f;
    // Yaw and pitch in degrees.
    float x = 0.0f;
    float y = 0.0f;
    float xSpeed = 120.0f;
    float ySpeed = 120.0f;
    float yMinLimit = -20.0f;
    float yMaxLimit = 80.0f;
    // When set, the yaw turns (at most this many degrees a second) to stay behind the target's
    // heading, for a board whose roads run every way; 0 keeps the angles of the start.
    float followHeadingSpeed = 0.0f;

    // Places the camera (LateUpdate does it every frame).
    void Place();

  protected:
    // The angles are read when the orbiter is made: its camera is a child of the car's moving
    // object, which may already have turned by the time the first frame starts it.
    void Awake() override;
    void LateUpdate() override { Place(); }
};
