/*
 * Works out how many window pixels one canvas unit takes and, from that, the canvas's size in
 * units. Neither result is cached, so a window resize shows in the next call. A canvas is
 * registered with the UI system from enable to disable. The static queries climb from the given
 * object through its parents each time, so reparenting or toggling a group also takes effect at
 * the next call.
 */
#include "platform/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/scene_object.h"
#include "platform/input/input.h"
#include "platform/ui/focus.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"

namespace platform {

void Canvas::SetReferenceResolution(const glm::vec2& reference) {
    // Kept at 1 or more on both axes because ScaleFactor divides by them.
    reference_ = glm::max(reference, glm::vec2(1.0f));
}

void Canvas::SetMatchWidthOrHeight(float match) {
    match_ = std::clamp(match, 0.0f, 1.0f);
}

void Canvas::SetConstantScale(float scale) {
    // Zero or less falls back to 1, since Size divides by the scale.
    constantScale_ = scale > 0.0f ? scale : 1.0f;
}

float Canvas::ScaleFactor() const {
    if (scaleMode_ == ScaleMode::ConstantPixelSize)
        return constantScale_;
    const glm::vec2 screen(Input::ScreenSize());
    if (scaleMode_ == ScaleMode::FitReference)
        return std::min(screen.x / reference_.x, screen.y / reference_.y);
    // Blending logarithms makes doubling and halving cancel out: ratios of 2 and 0.5 at match 0.5
    // give 1 and -1, so the scale is 2^0 = 1, where a plain average would give 1.25.
    const float logWidth = std::log2(screen.x / reference_.x);
    const float logHeight = std::log2(screen.y / reference_.y);
    return std::exp2(logWidth + (logHeight - logWidth) * match_);
}

glm::vec2 Canvas::Size() const {
    return glm::vec2(Input::ScreenSize()) / ScaleFactor();
}

Canvas* Canvas::Of(const SceneObject* object) {
    Canvas* found = nullptr;
    // No early exit: later finds overwrite nearer ones, leaving the topmost; null if there is
    // none.
    for (const SceneObject* at = object; at; at = at->GetParent()) {
        if (auto* canvas = at->GetComponent<Canvas>())
            found = canvas;
    }
    return found;
}

void Canvas::Awake() {
    if (!GetGameObject()->GetComponent<RectTransform>())
        GetGameObject()->AddComponent<RectTransform>();
}

void Canvas::OnEnable() {
    // The keys reach every canvas's controls as the pointer does (the focus follows the UI).
    Engine::Current().Subsystem<FocusSystem>();
    Engine::Current().Subsystem<UiSystem>().Add(this);
}

void Canvas::OnDisable() {
    if (auto* system = Engine::Current().GetSubsystem<UiSystem>())
        system->Remove(this);
}

void CanvasGroup::SetAlpha(float alpha) {
    alpha_ = std::clamp(alpha, 0.0f, 1.0f);
}

float CanvasGroup::EffectiveAlpha(const SceneObject* object) {
    float alpha = 1.0f;
    for (const SceneObject* at = object; at; at = at->GetParent()) {
        for (auto* group : at->GetComponents<CanvasGroup>()) {
            if (group->IsEnabled())
                alpha *= group->Alpha();
        }
    }
    return alpha;
}

bool CanvasGroup::AllowsInteraction(const SceneObject* object) {
    for (const SceneObject* at = object; at; at = at->GetParent()) {
        for (auto* group : at->GetComponents<CanvasGroup>()) {
            // One such group is enough; a group nearer the object cannot switch interaction back
            // on.
            if (group->IsEnabled() && !group->Interactable())
                return false;
        }
    }
    return true;
}

bool CanvasGroup::AllowsRaycasts(const SceneObject* object) {
    for (const SceneObject* at = object; at; at = at->GetParent()) {
        for (auto* group : at->GetComponents<CanvasGroup>()) {
            if (group->IsEnabled() && !group->BlocksRaycasts())
                return false;
        }
    }
    return true;
}

}  // namespace platform
