#pragma once
// The roulette, the game's die: a wheel of ten 36-degree sectors numbered 1 to 10 that turns
// about its local vertical axis on a rigid body, with a flexible pin that the sector pegs bend.
// A person drags around the wheel and lets go; a computer player spins it with a fixed push, or
// draws its number without the wheel at all. The number is read five seconds after the spin
// starts and reported one and a half seconds later, through a callback that takes one integer.
//
//   roulette->GetReadyToRunRoulette([](int number) { ... });  // armed: a drag can spin it now
//   roulette->DiceRouletteForAi(true, nullptr);                // LastNumber drawn at once
//   roulette->TrySpin(callback);                              // the spin button
//
// PanelRoulette is the panel over the roulette view (the number, the wedding and family
// explanations); RouletteSpinning shows every player's face and colour beside the wheel.

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "model/bry_board.h"
#include "model/bry_game.h"
#include "panels/ingame_panel_base.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/component.h"
#include "platform/engine/time.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "platform/render/particle_system.h"
#include "platform/ui/ui.h"

class BryPlayer;

// The panel shown over the roulette view, an in-game panel like the others: it is shown and
// hidden with the "Show" bool of its animator (an in-clip, and an "Outing" clip after which the
// panel switches itself off).
class PanelRoulette : public IngamePanelBase {
  public:
    using IngamePanelBase::Show;
    platform::SceneObject* PanelMarry = nullptr;
    platform::SceneObject* PanelChilds = nullptr;
    platform::SceneObject* rouletteResult = nullptr;
    platform::SceneObject* number10Object = nullptr;
    platform::Text* numberText = nullptr;
    platform::SceneObject* number1to9Object = nullptr;
    std::string AudioNameResult1to9;
    std::string AudioNameResult10;
    // The panel's animator (the base's): "Show" for the panel, "result10" and "normalNum" for the number.

    // Shows the panel, with the wedding or family explanation for such a box (none for a move).
    void ShowDiff(const BryBoardBox* box);
    // The panel base's show: in-animation, brought to the front; the player stays when none is given.
    void Show(const BryBoardBox* box, std::function<void(int)> onClose, BryPlayer* player);
    void Hide() override;
    // The panel's own button: nothing to do (the spin is the roulette's).
    void Pressed() {}
    void ShowNumberAnimation(int num);
    void HideAnimations();
    const BryBoardBox* ShownBox() const { return shownBox_; }
    BryPlayer* ShownPlayer() const { return CurrentPlayer; }
    bool IsShown() const;

  protected:
    void Awake() override;
    void Update() override;

  private:
    const BryBoardBox* shownBox_ = nullptr;
};

class Roulette : public platform::Component {
  public:
    platform::SceneObject* roulette = nullptr;
    platform::SceneObject* pin = nullptr;
    platform::SceneObject* rouletteParticles = nullptr;
    platform::SceneObject* canvas = nullptr;
    platform::Camera* cam = nullptr;
    float rotationOffset = 2.0f;
    int LastNumber = 0;
    float minAngleForce = 15.0f;
    float waitTime = 5.0f;
    // At the fast pace: the wait of a spin whose number is known (a computer's, a forced one),
    // and how long the number is shown before it is reported.
    float fastAimedWaitTime = 1.6f;
    float resultTime = 1.5f;
    float fastResultTime = 0.6f;
    // At the fast pace, a computer player's visible spin (a wedding's, a birth's): shorter still,
    // so that its whole turn fits in a few seconds.
    float fastComputerWaitTime = 0.7f;
    float fastComputerResultTime = 0.4f;
    PanelRoulette* panelRoulette = nullptr;
    bool active = false;
    std::function<void(int)> OnDicedCallback;
    platform::Rigidbody* rouletteRigidBody = nullptr;
    glm::vec3 startPosition{0.0f};
    glm::vec3 lastMousePosition{0.0f};
    glm::vec3 initialPinRotation{0.0f};
    platform::AudioClipPtr clip;
    platform::AudioSource* audio = nullptr;
    float angularVelocity = 50.0f;
    float angularDrag = 1.0f;
    float rotateFactor = 10.0f;
    float lerpTime = 0.2f;
    float angle = 0.0f;
    float angleForceFactor = 0.5f;
    float rotationScaleModifier = -2.0f;
    float rotateDirection = 1.0f;
    bool isMoving = false;
    float pinYRotation = 0.0f;
    glm::vec3 pinRotation{0.0f};
    float force = 0.0f;
    glm::vec3 rouletteInScreenPosition{0.0f};
    float addedForce = 5000.0f;
    bool s = false;

    // A number the next reading gives instead of the wheel's or the computer's draw (the debug
    // tools' forced spin); taken by that reading, 0 when none is set.
    static inline int ForcedNextNumber = 0;
    // The forced number, once, or `read` when none is set.
    static int TakeForcedNumber(int read);

    // Whether the player whose turn it is is a person: the match director answers. Without an
    // answer (a scene with no match) the touches of whoever sits at the screen count.
    std::function<bool()> CurrentPlayerIsHuman;

    // Arms the wheel for a spin reported to `action`.
    void GetReadyToRunRoulette(std::function<void(int)> action);
    // The computer player's spin: silent, LastNumber is drawn at once and nothing else happens
    // (the callback is not called); otherwise the automatic spin.
    void DiceRouletteForAi(bool silent, std::function<void(int)> callback);
    // The automatic spin: a fixed push in the last drag's direction, timed like a dragged spin.
    void DiceRouletteDebug(std::function<void(int)> callback);
    // The speed (radians a second) an automatic spin starts with so that the wheel comes to rest
    // with the middle of `number`'s sector under the pin: the full speed, less by under a turn's
    // worth, as the wheel's drags and the reading's time give it.
    float AimedSpeed(int number) const { return AimedSpeed(number, waitTime); }
    float AimedSpeed(int number, float wait) const;
    // A spin of `wait` seconds slows down harder for its last second (the whole of a spin shorter
    // than that), by the same share whatever its length: how long, and the drag it slows with.
    static float SlowingSeconds(float wait) { return std::clamp(wait, 0.05f, 1.0f); }
    float SlowingDrag(float wait) const { return 3.0f * angularDrag / SlowingSeconds(wait); }
    static int FreeSteps(float wait) {
        return static_cast<int>(
            std::lround(std::max(0.0f, wait - SlowingSeconds(wait)) / platform::Time::kFixedDeltaTime));
    }
    // Once its number is read the wheel is braked to rest with this drag, within its sector, so
    // the pin goes on showing the number read (a short spin still turns when it is read).
    float restingDrag = 40.0f;
    // The spin button: the automatic spin, only while the wheel is armed and not already
    // spinning (a second press, or a press after the result, does nothing). True when it spun.
    bool TrySpin(std::function<void(int)> callback);
    bool CanSpin() const { return active && !isMoving; }
    // Reads the number under the pin and disarms the wheel.
    int End();
    static float CalculateRouletteAngle(float rAngle);

    // The number under the pin for a wheel angle (degrees, as the wheel's local Euler Y) and the
    // pin's bend.
    static int NumberFor(float wheelAngle, float pinBend);
    // The pin's bend at a wheel angle while the wheel turns in `direction`.
    static float PinBendFor(float wheelAngle, float direction, float rotationOffset);

  protected:
    void Awake() override;
    void Update() override;
    // The spin's drags, step by step: its free part, its slowing part, then braked to rest.
    void FixedUpdate() override;

  private:
    // The automatic spin; a computer's is the shorter one at the fast pace.
    void AutomaticSpin(std::function<void(int)> callback, bool computers);
    // The drags of a spin of `wait` seconds from the next physics step on, counted in steps, so
    // that the wheel turns as far at any frame rate.
    void ScheduleDrags(float wait);
    int spinStep_ = -1;
    int freeSteps_ = 0;
    int slowSteps_ = 0;
    float slowDrag_ = 0.0f;
    platform::Routine WaitForRouletteToEnd(float wait, float result);
    bool DragPoint(glm::vec3& point) const;
    void ProjectWheel();
    void TouchBegin();
    void TouchRelease();
    void TouchHold();
    void StepParticles();
    void StepPin();
    float WheelAngle() const;

    platform::ParticleSystem* particles_ = nullptr;
};

// Every player's face and colour in two rows of images beside the wheel (a person's face a
// little larger), filled when it starts from the game's players.
class RouletteSpinning : public platform::Component {
  public:
    std::vector<platform::Image*> playersImage;
    std::vector<platform::Image*> playersColor;
    // The game being played (the match director's); set before the component starts.
    const BryGame* game = nullptr;

  protected:
    void Start() override;
};
