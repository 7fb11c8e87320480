/*
 * Runs a panel's showing and hiding as a handshake with its animator. Showing sets the animator's
 * Show flag; hiding clears it and raises hide, and Update switches the panel off once an Outing
 * state is current, the animation event has arrived and hide is still set. The Show overloads keep
 * the callback, box and player for the derived panels, which do the answering themselves. Without
 * an animator a panel goes on and off at once.
 */
#include "panels/ingame_panel_base.h"

#include "front_end/sound/sound_system.h"
#include "platform/engine/log.h"
#include "platform/engine/scene_object.h"
#include "platform/ui/canvas.h"

void IngamePanelBase::CreationStep() {
    animator = GetGameObject()->GetComponent<platform::Animator>();
    AlreadyAwaked = true;
}

void IngamePanelBase::Awake() {
    CreationStep();
}

// The object with this name stays on itself and only its first child is switched, so showing,
// hiding and IsShown have to ask here first.
bool IngamePanelBase::IsPlayerDataButton() const {
    return GetGameObject()->GetName() == "Panel Button Player Data" && GetGameObject()->GetChildCount() > 0;
}

void IngamePanelBase::InAnim() {
    // A panel that starts switched off can be shown before its Awake has run, and the animator
    // would still be null here.
    if (!AlreadyAwaked)
        CreationStep();
    if (IsPlayerDataButton())
        GetGameObject()->GetChild(0)->SetActive(true);
    else
        GetGameObject()->SetActive(true);
    SetTakesClicks(true);
    if (animator)
        animator->SetBool("Show", true);
    else
        platform::Log::Warning("NO ANIMATOR " + GetGameObject()->GetName());
    GetGameObject()->SetAsLastSibling();
}

void IngamePanelBase::ShowBase() {
    InAnim();
}

void IngamePanelBase::Show(std::shared_ptr<BryBoardBox> box, AnswerCallback onClose, BryPlayer* player) {
    ShowBase();
    CurrentBox = std::move(box);
    OnClose = std::move(onClose);
    // A null player keeps the one from the last showing; the other overload stores the null.
    if (player)
        CurrentPlayer = player;
}

void IngamePanelBase::Show(BryPlayer* player, AnswerCallback onClose) {
    ShowBase();
    OnClose = std::move(onClose);
    CurrentPlayer = player;
}

void IngamePanelBase::SetTakesClicks(bool takes) {
    if (auto* group = GetGameObject()->GetComponent<platform::CanvasGroup>())
        group->SetInteractable(takes);
}

void IngamePanelBase::Hide() {
    // A panel on its way out has answered: a second tap must not answer again.
    SetTakesClicks(false);
    if (animator) {
        animator->SetBool("Show", false);
        hide = true;
        // Switched on and hidden again before its in-animation began (in one frame): there is no
        // out-animation to wait for, and an invisible panel must not stay over the others.
        if (animator->IsInState("Hidden")) {
            hide = false;
            DisableAfterOutAnim();
        }
    } else {
        DisableAfterOutAnim();
    }
}

void IngamePanelBase::DisableAfterOutAnim() {
    if (!animator || !animator->GetBool("Show"))
        GetGameObject()->SetAsFirstSibling();
    if (animator && animator->GetBool("Show"))
        return;  // shown again while it went out
    if (IsPlayerDataButton())
        GetGameObject()->GetChild(0)->SetActive(false);
    else
        GetGameObject()->SetActive(false);
}

void IngamePanelBase::Update() {
    if (!animator)
        return;
    const std::string state = animator->GetCurrentStateName(0);
    if ((state == "Outing" || state == "Outing with Cancel") && animationFinished && hide) {
        // Both flags are cleared before the switch-off, so one event ends one hide.
        animationFinished = false;
        hide = false;
        DisableAfterOutAnim();
    }
}

void IngamePanelBase::DelayedInvokeAnim() {
    if (animator)
        animator->SetBool("Show", true);
}

void IngamePanelBase::PlaySound(const std::string& soundName) {
    if (SoundSystem* sounds = SoundSystem::Get())
        sounds->PlaySound(soundName);
}

bool IngamePanelBase::IsShown() const {
    const bool on = IsPlayerDataButton() ? GetGameObject()->GetChild(0)->IsActiveInHierarchy()
                                         : GetGameObject()->IsActiveInHierarchy();
    // While the out-animation plays the object is still on but Show is already false, so the panel
    // counts as not shown.
    return on && (!animator || animator->GetBool("Show"));
}

bool IngamePanelBase::OnAnimationEvent(const platform::AnimationEvent& event) {
    if (event.function != "AnimationFinished")
        return false;
    animationFinished = true;
    return true;
}
