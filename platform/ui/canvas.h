#pragma once
// The root of a UI: a screen-space canvas laid out at a reference size and scaled to the window.
//
// With the default scaling the canvas is laid out as if the window were 1920 x 1080 canvas units
// and then scaled by
//     scale = 2 ^ lerp(log2(window width / 1920), log2(window height / 1080), match)
// so a window of another shape keeps the layout's proportions in between the width and the
// height (match 0: follow the width, 1: follow the height). With FitReference the scale is the
// smaller of the two ratios, so the whole reference rectangle fits in any window (a narrower or a
// portrait window gets more room above and below, a wider one more room at the sides). The
// canvas's rectangle is the window divided by that scale; children anchored to its edges follow
// the window when it is resized.
//
// Draw order: canvases by sorting order (then creation order); inside a canvas, parents before
// their children and earlier siblings before later ones, so later siblings are drawn over
// earlier ones and moving an object to the last sibling brings it to the front. Pointer events go
// to the topmost raycast target under the pointer.
//
//   auto* canvas = platform::ui::CreateCanvas("Canvas");       // see ui.h
//   canvas->SetReferenceResolution({1920, 1080});

#include <glm/glm.hpp>

#include "platform/engine/component.h"

namespace platform {

class RectTransform;

class Canvas : public Component {
  public:
    enum class ScaleMode { ScaleWithScreenSize, ConstantPixelSize, FitReference };

    const glm::vec2& ReferenceResolution() const { return reference_; }
    void SetReferenceResolution(const glm::vec2& reference);
    float MatchWidthOrHeight() const { return match_; }
    void SetMatchWidthOrHeight(float match);  // 0..1
    ScaleMode GetScaleMode() const { return scaleMode_; }
    void SetScaleMode(ScaleMode mode) { scaleMode_ = mode; }
    // With ConstantPixelSize: window pixels per canvas unit (kept above 0).
    void SetConstantScale(float scale);

    int SortingOrder() const { return sortingOrder_; }
    void SetSortingOrder(int order) { sortingOrder_ = order; }

    // Window pixels per canvas unit, for the current window size.
    float ScaleFactor() const;
    // The canvas's size in canvas units (the window divided by the scale).
    glm::vec2 Size() const;

    // The canvas a UI object is on (its topmost ancestor with a Canvas, itself included).
    static Canvas* Of(const SceneObject* object);

  protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    glm::vec2 reference_{1920.0f, 1080.0f};
    float match_ = 0.5f;
    ScaleMode scaleMode_ = ScaleMode::ScaleWithScreenSize;
    float constantScale_ = 1.0f;
    int sortingOrder_ = 0;
};

// Fades, and switches off interaction for, everything below it. The alphas of nested groups
// multiply. A group that does not block raycasts makes its graphics transparent to the pointer;
// a group that is not interactable makes its buttons, fields and scroll views ignore it.
class CanvasGroup : public Component {
  public:
    float Alpha() const { return alpha_; }
    void SetAlpha(float alpha);  // clamped to 0..1
    bool Interactable() const { return interactable_; }
    void SetInteractable(bool interactable) { interactable_ = interactable; }
    bool BlocksRaycasts() const { return blocksRaycasts_; }
    void SetBlocksRaycasts(bool blocks) { blocksRaycasts_ = blocks; }

    // The product of the alphas of the enabled groups on the object and its ancestors.
    static float EffectiveAlpha(const SceneObject* object);
    // False when an enabled group on the object or an ancestor is not interactable.
    static bool AllowsInteraction(const SceneObject* object);
    // False when an enabled group on the object or an ancestor does not block raycasts.
    static bool AllowsRaycasts(const SceneObject* object);

  private:
    float alpha_ = 1.0f;
    bool interactable_ = true;
    bool blocksRaycasts_ = true;
};

}  // namespace platform
