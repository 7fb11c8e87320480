/*
 * Pointer events set two flags, hovered_ and pressed_, and the state is worked out from them and
 * from interactability on each request, so no stored state can go stale. RefreshTint turns it into
 * a tint right after an event and again in LateUpdate, which picks up outside changes such as a
 * canvas group switched off above. Button raises its click event behind the same test.
 */
#include "platform/ui/button.h"

#include "platform/engine/scene_object.h"
#include "platform/ui/canvas.h"

namespace platform {

void Selectable::SetInteractable(bool interactable) {
    interactable_ = interactable;
    if (!interactable) {
        pressed_ = false;
    }
    RefreshTint();
}

bool Selectable::IsInteractable() const {
    return interactable_ && IsActiveAndEnabled() && CanvasGroup::AllowsInteraction(GetGameObject());
}

Graphic* Selectable::TargetGraphic() const {
    if (Graphic* graphic = target_.Get())
        return graphic;
    return GetGameObject()->GetComponent<Graphic>();
}

Selectable::State Selectable::CurrentState() const {
    if (!IsInteractable())
        return State::Disabled;
    // Leaving keeps pressed_, so dragging off while held shows Normal and coming back shows
    // Pressed again.
    if (pressed_ && hovered_)
        return State::Pressed;
    if (hovered_)
        return State::Highlighted;
    return State::Normal;
}

void Selectable::RefreshTint() {
    Graphic* graphic = TargetGraphic();
    if (!graphic)
        return;
    switch (CurrentState()) {
        case State::Normal:
            graphic->SetTint(colors_.normal);
            break;
        case State::Highlighted:
            graphic->SetTint(colors_.highlighted);
            break;
        case State::Pressed:
            graphic->SetTint(colors_.pressed);
            break;
        case State::Disabled:
            graphic->SetTint(colors_.disabled);
            break;
    }
}

void Selectable::OnPointerEnter(PointerEventData&) {
    hovered_ = true;
    RefreshTint();
}

void Selectable::OnPointerExit(PointerEventData&) {
    hovered_ = false;
    RefreshTint();
}

void Selectable::OnPointerDown(PointerEventData&) {
    if (IsInteractable())
        pressed_ = true;
    RefreshTint();
}

void Selectable::OnPointerUp(PointerEventData&) {
    pressed_ = false;
    RefreshTint();
}

// Both flags are cleared so that the object does not come back highlighted or pressed when enabled
// again.
void Selectable::OnDisable() {
    hovered_ = false;
    pressed_ = false;
}

void Button::Click() {
    if (IsInteractable())
        onClick_.Raise();
}

void Button::OnPointerClick(PointerEventData&) {
    Click();
}

}  // namespace platform
