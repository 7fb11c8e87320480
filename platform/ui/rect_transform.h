#pragma once
// The rectangle of a UI element, laid out inside its parent's rectangle.
//
// Canvas units: the canvas is laid out as if the screen were its reference size (1920 x 1080 by
// default) and scaled to the window (see Canvas). Inside the canvas +X is right and +Y is up;
// anchors and pivots are fractions with (0, 0) at the bottom-left and (1, 1) at the top-right.
//
// The element's anchors mark a region of the parent's rectangle (a point when min == max). The
// element's size is that region's size plus `SizeDelta()`; its pivot sits at the point of the
// region given by the pivot fraction, moved by `AnchoredPosition()`. Offsets are the distances
// of the element's lower-left and upper-right corners from the matching anchor corners:
//
//   rect->SetAnchors({0, 0}, {1, 1});      // stretch over the parent
//   rect->SetOffsets({10, 10}, {-10, -10}); // ... with a 10-unit margin
//
//   rect->SetAnchors({0.5f, 1}, {0.5f, 1}); // hang from the top centre
//   rect->SetPivot({0.5f, 1});
//   rect->SetSize({400, 80});
//   rect->SetAnchoredPosition({0, -20});    // 20 units below the top edge
//
// The object's Transform carries the rest: its local rotation and scale turn and scale the
// element about its pivot, and its local position is kept equal to the pivot's position relative
// to the parent's pivot (so code that moves the Transform moves the element: the move is added to
// the anchored position at the next layout).

#include <array>

#include <glm/glm.hpp>

#include "platform/engine/component.h"

namespace platform {

class RectTransform : public Component {
  public:
    const glm::vec2& AnchorMin() const { return anchorMin_; }
    const glm::vec2& AnchorMax() const { return anchorMax_; }
    void SetAnchorMin(const glm::vec2& anchor) { anchorMin_ = anchor; }
    void SetAnchorMax(const glm::vec2& anchor) { anchorMax_ = anchor; }
    void SetAnchors(const glm::vec2& min, const glm::vec2& max) {
        anchorMin_ = min;
        anchorMax_ = max;
    }
    const glm::vec2& Pivot() const { return pivot_; }
    void SetPivot(const glm::vec2& pivot) { pivot_ = pivot; }
    glm::vec2 AnchoredPosition() const;
    void SetAnchoredPosition(const glm::vec2& position);
    const glm::vec2& SizeDelta() const { return sizeDelta_; }
    void SetSizeDelta(const glm::vec2& delta) { sizeDelta_ = delta; }

    glm::vec2 OffsetMin() const;  // lower-left corner from the lower-left anchor
    glm::vec2 OffsetMax() const;  // upper-right corner from the upper-right anchor
    void SetOffsetMin(const glm::vec2& offset);
    void SetOffsetMax(const glm::vec2& offset);
    void SetOffsets(const glm::vec2& min, const glm::vec2& max) {
        SetOffsetMin(min);
        SetOffsetMax(max);
    }
    // Sets the size delta so the element is `size` large with its current anchors and the
    // parent's current size.
    void SetSize(const glm::vec2& size);

    // --- Geometry, worked out from the current values up the parent chain ------------------
    // The element's size in canvas units.
    glm::vec2 Size() const;
    // The rectangle relative to the pivot: lower-left corner and size.
    glm::vec2 RectMin() const { return -pivot_ * Size(); }
    // Corners in canvas units (bottom-left, top-left, top-right, bottom-right), rotation and
    // scale included.
    std::array<glm::vec2, 4> CanvasCorners() const;
    // The same corners in window pixels (origin top-left, +Y down).
    std::array<glm::vec2, 4> ScreenCorners() const;
    // Whether a point in window pixels falls inside the element's rectangle.
    bool ContainsScreenPoint(const glm::vec2& pixel) const;
    // A window pixel in the element's local space (relative to its pivot, canvas units); false
    // when the element is scaled to nothing.
    bool ScreenToLocal(const glm::vec2& pixel, glm::vec2& local) const;

    // Local-to-canvas matrix (canvas units, origin at the canvas's bottom-left corner).
    glm::mat4 CanvasMatrix() const;

    // Keeps the Transform's local position on the pivot (absorbing moves made through the
    // Transform). Called by the geometry functions; code rarely needs it.
    void SyncTransform() const;

  private:
    glm::vec2 anchorMin_{0.5f};
    glm::vec2 anchorMax_{0.5f};
    glm::vec2 pivot_{0.5f};
    mutable glm::vec2 anchoredPosition_{0.0f};
    glm::vec2 sizeDelta_{100.0f};

    // What the last sync wrote to the Transform; a different local position there is a move.
    mutable glm::vec3 writtenLocalPosition_{0.0f};
    mutable bool wrote_ = true;
    void AbsorbTransformMove() const;
};

// Geometry of any object on a canvas. Objects without a RectTransform take their parent's
// rectangle and apply their Transform.
namespace ui_geometry {
// Size in canvas units.
glm::vec2 Size(const SceneObject* object);
// The rectangle's lower-left corner relative to the object's origin (its pivot).
glm::vec2 RectMin(const SceneObject* object);
// Local (canvas units) to canvas matrix.
glm::mat4 CanvasMatrix(const SceneObject* object);
// Canvas units to window pixels (and back) for the canvas the object is on.
glm::vec2 CanvasToScreen(const SceneObject* object, const glm::vec2& canvasPoint);
glm::vec2 ScreenToCanvas(const SceneObject* object, const glm::vec2& pixel);
// The rectangle's axis-aligned bounds in window pixels (min = top-left).
void ScreenBounds(const SceneObject* object, glm::vec2& min, glm::vec2& max);
}  // namespace ui_geometry

}  // namespace platform
