#include "match/roulette.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "front_end/common/game_settings.h"
#include "front_end/common/game_sprites.h"
#include "front_end/sound/sound_system.h"
#include "platform/engine/log.h"
#include "platform/engine/random.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/time.h"
#include "platform/input/input.h"

using platform::SceneObject;

// ---------------------------------------------------------------------------------------------
// PanelRoulette

void PanelRoulette::Awake() {
    IngamePanelBase::Awake();
    if (PanelMarry)
        PanelMarry->SetActive(false);
    if (PanelChilds)
        PanelChilds->SetActive(false);
}

void PanelRoulette::ShowDiff(const BryBoardBox* box) {
    if (PanelMarry)
        PanelMarry->SetActive(false);
    if (PanelChilds)
        PanelChilds->SetActive(false);
    if (box) {
        if (box->BoxType == BryBoardBox::BoxTypes::FamilyGrow && PanelChilds)
            PanelChilds->SetActive(true);
        if (box->BoxType == BryBoardBox::BoxTypes::Wedding && PanelMarry)
            PanelMarry->SetActive(true);
    }
    Show(box, nullptr, nullptr);
}

void PanelRoulette::Show(const BryBoardBox* box, std::function<void(int)> onClose, BryPlayer* player) {
    ShowBase();
    // Drops a switch-off still pending from an earlier hide, so that Update does not turn off the
    // panel just shown.
    hide = false;
    shownBox_ = box;
    OnClose = std::move(onClose);
    if (player)
        CurrentPlayer = player;
}

void PanelRoulette::Hide() {
    IngamePanelBase::Hide();
    if (PanelMarry)
        PanelMarry->SetActive(false);
    if (PanelChilds)
        PanelChilds->SetActive(false);
}

bool PanelRoulette::IsShown() const {
    // During the out-animation the object is still active but the "Show" bool is already false, so
    // the panel counts as hidden.
    return GetGameObject()->IsActiveSelf() && (!animator || animator->GetBool("Show"));
}

void PanelRoulette::Update() {
    // The out-animation has played: the panel goes behind the others and switches off.
    if (hide && animator && animator->IsInState("Outing") && animator->GetNormalizedTime() >= 1.0f) {
        hide = false;
        GetGameObject()->SetAsFirstSibling();
        GetGameObject()->SetActive(false);
    }
}

void PanelRoulette::ShowNumberAnimation(int num) {
    if (rouletteResult)
        rouletteResult->SetActive(true);
    if (num == 10) {
        if (number10Object)
            number10Object->SetActive(true);
        if (animator)
            animator->SetBool("result10", true);
        if (SoundSystem* sound = SoundSystem::Get())
            sound->PlaySound(AudioNameResult10);
    } else {
        if (numberText)
            numberText->SetText(std::to_string(num));
        if (number1to9Object)
            number1to9Object->SetActive(true);
        if (animator)
            animator->SetBool("normalNum", true);
        if (SoundSystem* sound = SoundSystem::Get())
            sound->PlaySound(AudioNameResult1to9);
    }
}

void PanelRoulette::HideAnimations() {
    // Clearing both bools sends the animator's number layer back to Idle, from where the next
    // result can pop in.
    if (animator) {
        animator->SetBool("result10", false);
        animator->SetBool("normalNum", false);
    }
    for (SceneObject* object : {rouletteResult, number10Object, number1to9Object}) {
        if (object)
            object->SetActive(false);
    }
}

// ---------------------------------------------------------------------------------------------
// Roulette

void Roulette::Awake() {
    if (roulette) {
        rouletteRigidBody = roulette->GetComponent<platform::Rigidbody>();
        if (rouletteRigidBody)
            rouletteRigidBody->SetMaxAngularVelocity(angularVelocity);
        else
            platform::Log::Error("The roulette wheel '" + roulette->GetName() + "' has no rigid body");
    }
    if (pin)
        initialPinRotation = pin->GetTransform().LocalEulerAngles();
    ProjectWheel();
    if (rouletteParticles)
        particles_ = rouletteParticles->GetComponent<platform::ParticleSystem>();
}

void Roulette::ProjectWheel() {
    if (cam && roulette)
        rouletteInScreenPosition = cam->WorldToScreenPoint(roulette->GetTransform().Position());
}

float Roulette::CalculateRouletteAngle(float rAngle) {
    // A wheel at exactly 0 counts as 360, so 360 - a in NumberFor comes out as 0, the start of the
    // first sector.
    return rAngle > 0.0f ? rAngle : 360.0f - rAngle;
}

int Roulette::NumberFor(float wheelAngle, float pinBend) {
    const float a = CalculateRouletteAngle(wheelAngle);
    const float t = std::fmod(pinBend + (360.0f - a), 360.0f);
    // n runs from 2 to 11 over the ten sectors, and the remainder turns 11 into 1. A wheel at 342
    // with no bend gives t = 18 and the number 2; at 18 it gives t = 342 and the number 1. A
    // backward bend can take t below zero: at 359 with a bend of -3, t is -2 and n is 1, the
    // number held just before the peg.
    const int n = static_cast<int>(std::floor(t / 36.0f + 2.0f));
    const int r = n % 11;
    return r == 0 ? 1 : r;
}

float Roulette::PinBendFor(float wheelAngle, float direction, float offset) {
    const float a = CalculateRouletteAngle(wheelAngle);
    const float b = std::fmod(a, 36.0f);
    // Turning forward, a peg carries the pin for 12 degrees and then lets it spring back: at 40, b
    // is 4 and the bend 6 with an offset of 2. The bend grows as fast as the wheel turns, so
    // NumberFor keeps the old number until the pin is free.
    if (direction >= 0.0f)
        return b <= 12.0f ? std::fmod(a + offset, 36.0f) : 0.0f;
    // The mirror case: turning backward, the pin is carried from b = 36 down to 24. At b = 30 with
    // an offset of 2 the bend is -8.
    return b >= 24.0f ? direction * (offset + 36.0f - b) : 0.0f;
}

float Roulette::WheelAngle() const {
    return roulette ? roulette->GetTransform().LocalEulerAngles().y : 0.0f;
}

void Roulette::GetReadyToRunRoulette(std::function<void(int)> action) {
    // A spin leaves isMoving true; clearing it here lets touches and the button through again.
    isMoving = false;
    active = true;
    OnDicedCallback = std::move(action);
}

void Roulette::DiceRouletteForAi(bool silent, std::function<void(int)> callback) {
    if (silent) {
        LastNumber = TakeForcedNumber(platform::Random::Range(1, 11));
        return;
    }
    AutomaticSpin(std::move(callback), true);
}

void Roulette::DiceRouletteDebug(std::function<void(int)> callback) {
    AutomaticSpin(std::move(callback), false);
}

void Roulette::AutomaticSpin(std::function<void(int)> callback, bool computers) {
    OnDicedCallback = std::move(callback);
    active = true;
    isMoving = true;
    const bool aimed = ForcedNextNumber >= 1 && ForcedNextNumber <= 10;
    const bool fast = GameSettings::FastPace();
    // A number already known needs no long spin at the fast pace; a pushed wheel reads where it stops.
    const float wait = !aimed || !fast ? waitTime : computers ? fastComputerWaitTime : fastAimedWaitTime;
    const float result = !fast ? resultTime : computers && aimed ? fastComputerResultTime : fastResultTime;
    // The last spin's braking is over: this one turns freely until its own slowing part.
    ScheduleDrags(wait);
    if (rouletteRigidBody) {
        // A number already known (a computer's draw, a forced spin) is where the wheel stops, so the
        // pin shows the number the game reads.
        if (aimed) {
            const glm::vec3 axis =
                roulette->GetTransform().Rotation() * glm::vec3(0.0f, rotateDirection, 0.0f);
            rouletteRigidBody->SetAngularVelocity(glm::normalize(axis) * AimedSpeed(ForcedNextNumber, wait));
        } else {
            rouletteRigidBody->AddRelativeTorque({0.0f, rotateDirection * 40.0f * 1000.0f, 0.0f});
        }
    }
    StartRoutine(WaitForRouletteToEnd(wait, result));
}

float Roulette::AimedSpeed(int number, float wait) const {
    if (!roulette || !rouletteRigidBody)
        return angularVelocity;
    // Each fixed step slows the wheel by 1 / (1 + dt x drag) and then turns it, so a start speed w
    // turns it by w x reach before the reading: the free part of the spin, then its slowing part.
    const float dt = platform::Time::kFixedDeltaTime;
    const float slowing = SlowingSeconds(wait);
    const int freeSteps = FreeSteps(wait);
    const int slowSteps = static_cast<int>(std::lround(slowing / dt));
    const double freeKeep = 1.0 / (1.0 + dt * angularDrag);
    const double slowKeep = 1.0 / (1.0 + dt * SlowingDrag(wait));
    double reach = 0.0, keep = 1.0;
    for (int i = 0; i < freeSteps; ++i)
        reach += (keep *= freeKeep) * dt;
    for (int i = 0; i < slowSteps; ++i)
        reach += (keep *= slowKeep) * dt;
    // The rest it turns while braked after the reading: the sum of keep x k^i x dt over the steps,
    // with k = 1 / (1 + dt x drag), is keep / drag. It comes to rest in the middle of the sector.
    if (restingDrag > 0.0f)
        reach += keep / restingDrag;
    const float fullSpeed = std::min(angularVelocity, rouletteRigidBody->MaxAngularVelocity());
    if (reach <= 0.0 || fullSpeed <= 0.0f)
        return fullSpeed;
    const double fullTurn = fullSpeed * reach;
    const glm::quat now = roulette->GetTransform().LocalRotation();
    const glm::vec3 axis(0.0f, rotateDirection, 0.0f);
    // The number read after turning by `radians` from where the wheel stands.
    auto readAfter = [&](double radians) {
        const glm::quat at = now * glm::angleAxis(static_cast<float>(radians), axis);
        return NumberFor(platform::Transform::ToEuler(at).y, 0.0f);
    };
    // Less than the full push by up to a turn, a degree at a time: the middle of the first whole
    // stretch of the number (a sector is 36 degrees), away from both of its edges.
    constexpr double kDegree = 3.14159265358979323846 / 180.0;
    int start = -1;
    bool before = readAfter(fullTurn) == number;
    for (int less = 1; less < 2 * 360; ++less) {
        const bool here = readAfter(fullTurn - less * kDegree) == number;
        if (here && !before)
            start = less;
        if (!here && before && start > 0)
            return static_cast<float>((fullTurn - 0.5 * (start + less - 1) * kDegree) / reach);
        before = here;
    }
    return fullSpeed;
}

bool Roulette::TrySpin(std::function<void(int)> callback) {
    if (!CanSpin())
        return false;
    DiceRouletteDebug(std::move(callback));
    return true;
}

int Roulette::TakeForcedNumber(int read) {
    // Taking the number clears it even when it is out of range: a 12 is dropped and read is
    // returned.
    const int forced = std::exchange(ForcedNextNumber, 0);
    return forced >= 1 && forced <= 10 ? forced : read;
}

int Roulette::End() {
    // Uses the bend StepPin stored on the last active frame. Clearing active afterwards stops
    // Update, so the pin stays as it was read.
    const int number = TakeForcedNumber(NumberFor(WheelAngle(), pinYRotation));
    active = false;
    return number;
}

void Roulette::ScheduleDrags(float wait) {
    spinStep_ = 0;
    freeSteps_ = FreeSteps(wait);
    slowSteps_ = static_cast<int>(std::lround(SlowingSeconds(wait) / platform::Time::kFixedDeltaTime));
    slowDrag_ = SlowingDrag(wait);
    if (rouletteRigidBody)
        rouletteRigidBody->SetAngularDrag(freeSteps_ > 0 ? angularDrag : slowDrag_);
}

void Roulette::FixedUpdate() {
    // Called before the physics step: the drag set here is the one this step slows the wheel by.
    if (spinStep_ < 0 || !rouletteRigidBody)
        return;
    if (spinStep_ < freeSteps_) {
        rouletteRigidBody->SetAngularDrag(angularDrag);
    } else if (spinStep_ < freeSteps_ + slowSteps_) {
        rouletteRigidBody->SetAngularDrag(slowDrag_);
    } else {
        if (restingDrag > 0.0f)
            rouletteRigidBody->SetAngularDrag(restingDrag);
        spinStep_ = -1;
        return;
    }
    ++spinStep_;
}

platform::Routine Roulette::WaitForRouletteToEnd(float wait, float result) {
    co_await platform::WaitForSeconds{std::max(0.0f, wait - SlowingSeconds(wait))};
    if (rouletteParticles)
        rouletteParticles->SetActive(false);
    co_await platform::WaitForSeconds{SlowingSeconds(wait)};
    LastNumber = End();
    if (panelRoulette)
        panelRoulette->ShowNumberAnimation(LastNumber);
    co_await platform::WaitForSeconds{result};
    if (panelRoulette)
        panelRoulette->HideAnimations();
    if (OnDicedCallback) {
        // The callback may arm the wheel again with a new one.
        const std::function<void(int)> report = OnDicedCallback;
        report(LastNumber);
    }
}

void Roulette::Update() {
    if (!active)
        return;
    if (!isMoving && (!CurrentPlayerIsHuman || CurrentPlayerIsHuman())) {
        if (platform::Input::GetPointerDown())
            TouchBegin();
        // Release is handled before hold, so letting go uses the angle measured on an earlier
        // frame.
        if (platform::Input::GetPointerUp())
            TouchRelease();
        if (platform::Input::GetPointer())
            TouchHold();
    }
    StepParticles();
    StepPin();
}

bool Roulette::DragPoint(glm::vec3& point) const {
    if (!canvas)
        return false;
    auto* rect = canvas->GetComponent<platform::RectTransform>();
    auto* root = platform::Canvas::Of(canvas);
    glm::vec2 local;
    if (!rect || !root || !rect->ScreenToLocal(platform::Input::PointerPosition(), local))
        return false;
    // The canvas's units are scaled to the window; the wheel's projection is in pixels, so the
    // drag is measured in pixels at every window size.
    local *= root->ScaleFactor();
    const int halfWidth = static_cast<int>(platform::Camera::ScreenSize().x) / 2;
    const glm::vec3& wheel = rouletteInScreenPosition;
    // The projection counts x from the screen's left edge and the drag from its middle, so half
    // the width is taken off. With y at 0, the cross product in TouchHold shows the turning
    // direction in its y.
    point = {local.x - (wheel.x - static_cast<float>(halfWidth)), 0.0f, local.y + wheel.z};
    return true;
}

void Roulette::TouchBegin() {
    // A new touch has not turned the wheel yet: a tap that is let go in the frame it began must
    // not spin with the last drag's angle.
    angle = 0.0f;
    spinStep_ = -1;
    if (rouletteRigidBody)
        rouletteRigidBody->SetAngularDrag(angularDrag);
    // Where the wheel is on the screen now (the window may have changed since it was made).
    ProjectWheel();
    glm::vec3 point;
    if (DragPoint(point)) {
        startPosition = point;
        if (rouletteRigidBody)
            rouletteRigidBody->SetAngularVelocity(glm::vec3(0.0f));
    }
}

void Roulette::TouchHold() {
    glm::vec3 point;
    if (!DragPoint(point))
        return;
    lastMousePosition = point;
    // The start point trails the pointer, closing a fifth of the gap each frame with lerpTime 0.2.
    // The angle between the two thus measures how fast the drag goes round, and shrinks away while
    // the pointer rests.
    startPosition = glm::mix(startPosition, lastMousePosition, lerpTime);
    const glm::vec2 from(startPosition.x, startPosition.z);
    const glm::vec2 to(lastMousePosition.x, lastMousePosition.z);
    const float lengths = glm::length(from) * glm::length(to);
    // The length test avoids a division by zero at the wheel's middle; the clamp keeps a value
    // rounded just past 1 from making acos return NaN.
    angle = lengths > 1e-6f ? glm::degrees(std::acos(std::clamp(glm::dot(from, to) / lengths, -1.0f, 1.0f)))
                            : 0.0f;
    // Clockwise is positive: from the top (0, 0, 1) to the right (1, 0, 0) the cross product's y
    // is 1.
    rotateDirection = glm::cross(startPosition, lastMousePosition).y < 0.0f ? -1.0f : 1.0f;
    if (roulette)
        roulette->GetTransform().Rotate(
            {0.0f, rotateDirection * angle * platform::Time::DeltaTime() * rotateFactor, 0.0f});
}

void Roulette::TouchRelease() {
    force = angle / angleForceFactor;
    if (rouletteRigidBody)
        rouletteRigidBody->AddRelativeTorque({0.0f, force * rotateDirection * addedForce, 0.0f});
    if (force > minAngleForce) {
        isMoving = true;
        if (rouletteParticles) {
            rouletteParticles->SetActive(true);
            if (particles_)
                particles_->Play();
        }
        ScheduleDrags(waitTime);
        StartRoutine(WaitForRouletteToEnd(waitTime, GameSettings::FastPace() ? fastResultTime : resultTime));
    }
}

void Roulette::StepParticles() {
    force = std::max(force, 0.0f);
    // The force fades by 80% of itself per second. A frame longer than 1.25 seconds takes it below
    // zero, which the line above corrects on the next frame.
    force = force + platform::Time::DeltaTime() * force * -0.8f;
    if (particles_) {
        particles_->startSpeed = std::clamp(force, 10.0f, 35.0f);
        particles_->startSize = 0.4f * force > 5.0f ? 5.0f : 0.5f * force;
        particles_->maxParticles = static_cast<int>(force) * 5 + 30;
    }
    if (rouletteParticles)
        rouletteParticles->GetTransform().Rotate({0.0f, 0.0f, force / 10.0f * rotateDirection});
}

void Roulette::StepPin() {
    const float bend = PinBendFor(WheelAngle(), rotateDirection, rotationOffset);
    pinYRotation = bend;
    pinRotation = {initialPinRotation.x, initialPinRotation.y + bend, initialPinRotation.z};
    // s is the click's latch: cleared while the pin is bent and set by the click when it springs
    // free, so a peg clicks once and not on each frame.
    if (bend != 0.0f) {
        s = false;
    } else if (!s) {
        SoundSystem* sound = SoundSystem::Get();
        if (!sound || sound->SoundOn) {
            s = true;
            if (audio && clip)
                audio->PlayOneShot(clip, platform::Random::Range(0.4f, 0.7f));
        }
    }
    // Only the drawn pose is scaled: for a pin built unturned, a bend of 6 shows as -12 with the
    // modifier -2, while pinYRotation keeps the 6 for the reading.
    if (pin)
        pin->GetTransform().SetLocalEulerAngles(pinRotation * rotationScaleModifier);
}

// ---------------------------------------------------------------------------------------------
// RouletteSpinning

void RouletteSpinning::Start() {
    if (!game)
        return;
    const auto& players = game->GetPlayers();
    for (std::size_t i = 0; i < players.size(); ++i) {
        const BryPlayer* player = players[i].get();
        if (!player)
            continue;
        // Images are matched to players by index; a player beyond the image lists is skipped.
        if (i < playersImage.size() && playersImage[i]) {
            if (player->IsHumanPlayer())
                playersImage[i]->GetRectTransform()->SetSize({285.0f, 285.0f});
            playersImage[i]->SetSprite(game_sprites::FaceSprite(player->sprite));
        }
        if (i < playersColor.size() && playersColor[i])
            playersColor[i]->SetColor(game_sprites::ToColor(player->ColorapplicationIdentifier));
    }
}
