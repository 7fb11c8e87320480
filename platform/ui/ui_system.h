#pragma once
// The UI of one engine: it routes the pointer to the canvases' elements at the start of each
// frame (before Update) and fills the canvas draw list after LateUpdate. A service of the engine,
// made on first use (by the first Canvas): Engine::Current().Subsystem<UiSystem>().
//
// Raycasts: the candidates are the graphics with RaycastTarget() that are active and enabled, not
// under a canvas group that blocks no raycasts, and inside every RectMask2D above them; the last
// one in draw order whose rectangle contains the point is the target. A non-interactable button
// still blocks what lies below it; it just ignores the events.

#include <memory>
#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "platform/engine/component.h"
#include "platform/engine/engine.h"
#include "platform/render/canvas_draw.h"
#include "platform/ui/events.h"

namespace platform {

class Canvas;
class Graphic;

class UiSystem : public Subsystem {
  public:
    // Pointer movement (window pixels) that starts a drag while held.
    static constexpr float kDragThreshold = 10.0f;

    // The input service comes first, so that it latches a frame's input before the UI reads it.
    static std::unique_ptr<UiSystem> Create(Engine& engine);

    // The topmost raycast target at a window pixel, or null.
    Graphic* Raycast(const glm::vec2& pixel) const;
    // Every raycast target at a window pixel, topmost first.
    std::vector<Graphic*> RaycastAll(const glm::vec2& pixel) const;

    // The selected object (an input field being edited), or null.
    SceneObject* Selected() const { return selected_.Get(); }
    // Selects an object (null: nothing); the old one hears OnDeselect, the new one OnSelect.
    void SetSelected(SceneObject* object);
    // The object that took the current press (null when the pointer is up).
    SceneObject* Pressed() const { return press_.Get(); }
    SceneObject* Hovered() const { return hover_.Get(); }

    // Canvases in draw order.
    std::vector<Canvas*> Canvases() const;
    // Graphics in draw order.
    std::vector<Graphic*> Graphics() const;
    // A graphic as it is drawn: the product of its canvas groups' alphas and the clip of the masks
    // above it (window pixels).
    struct DrawnGraphic {
        Graphic* graphic = nullptr;
        float alpha = 1.0f;
        std::optional<ClipRect> clip;
    };
    // Graphics in draw order, with how each is drawn.
    std::vector<DrawnGraphic> DrawnGraphics() const;

    void OnBeginFrame() override;
    void OnLateFrame() override;

  private:
    friend class Canvas;
    void Add(Canvas* canvas);
    void Remove(Canvas* canvas);
    void ProcessPointer();
    void Draw();

    std::vector<Canvas*> canvases_;
    Weak<SceneObject> hover_;
    Weak<SceneObject> press_;
    Weak<SceneObject> drag_;
    Weak<SceneObject> selected_;
    glm::vec2 pressPosition_{0.0f};
    bool dragging_ = false;
    bool eligibleForClick_ = false;
};

}  // namespace platform
