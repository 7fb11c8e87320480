/*
 * Works out where UI elements lie by walking from an object up its parents to the canvas, deriving
 * a rectangle from the one above it. The ui_geometry functions do the walking and accept objects
 * without a RectTransform; the RectTransform methods build on them. Sizes and matrices are not
 * cached, so a query reflects the anchors and sizes of that moment. An element's position lives
 * both in anchoredPosition_ and in its Transform, and CanvasMatrix reconciles the two through
 * SyncTransform on the way up, so even const queries can write to Transforms.
 */
#include "platform/ui/rect_transform.h"

#include <cmath>
#include <limits>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/engine/scene_object.h"
#include "platform/input/input.h"
#include "platform/ui/canvas.h"

namespace platform {
namespace {

// The object that carries the canvas the object is on, when it is that object itself.
bool IsCanvasRoot(const SceneObject* object) {
    const Canvas* own = object->GetComponent<Canvas>();
    // An object whose Canvas is not the one Canvas::Of returns for it is laid out like an ordinary
    // element.
    return own && Canvas::Of(object) == own;
}

glm::vec2 PivotOf(const SceneObject* object) {
    const auto* rect = object->GetComponent<RectTransform>();
    return rect ? rect->Pivot() : glm::vec2(0.5f);
}

// Where the element's pivot sits in its parent's local space.
glm::vec2 PivotInParent(const RectTransform& rect, glm::vec2 anchoredPosition) {
    const SceneObject* parent = rect.GetGameObject()->GetParent();
    // Everything here is relative to the parent's pivot. With a 400 x 200 parent and a centred
    // pivot, parentMin is (-200, -100); anchors at (0.5, 1) give low = high = (0, 100), and an
    // anchored position of (0, -20) puts the pivot at (0, 80).
    const glm::vec2 parentSize = parent ? ui_geometry::Size(parent) : glm::vec2(0.0f);
    const glm::vec2 parentMin = parent ? ui_geometry::RectMin(parent) : glm::vec2(0.0f);
    const glm::vec2 low = parentMin + rect.AnchorMin() * parentSize;
    const glm::vec2 high = parentMin + rect.AnchorMax() * parentSize;
    return low + (high - low) * rect.Pivot() + anchoredPosition;
}

}  // namespace

namespace ui_geometry {

glm::vec2 Size(const SceneObject* object) {
    if (!object)
        return glm::vec2(0.0f);
    if (IsCanvasRoot(object))
        return object->GetComponent<Canvas>()->Size();
    const auto* rect = object->GetComponent<RectTransform>();
    const SceneObject* parent = object->GetParent();
    if (!rect)
        return parent ? Size(parent) : glm::vec2(0.0f);
    const glm::vec2 parentSize = parent ? Size(parent) : glm::vec2(0.0f);
    // With anchors 0 to 1 across a parent 400 wide, a size delta of -20 gives 380. With equal
    // anchors the parent's size drops out and the size delta is the whole size.
    return (rect->AnchorMax() - rect->AnchorMin()) * parentSize + rect->SizeDelta();
}

glm::vec2 RectMin(const SceneObject* object) {
    if (!object)
        return glm::vec2(0.0f);
    // A canvas root without a RectTransform still gets a rectangle here, with PivotOf's centre as
    // its pivot: 1920 x 1080 gives (-960, -540).
    if (IsCanvasRoot(object) || object->GetComponent<RectTransform>())
        return -PivotOf(object) * Size(object);
    return object->GetParent() ? RectMin(object->GetParent()) : glm::vec2(0.0f);
}

glm::mat4 CanvasMatrix(const SceneObject* object) {
    if (!object)
        return glm::mat4(1.0f);
    if (IsCanvasRoot(object)) {
        // The canvas's own origin (its pivot) in canvas space, whose origin is its bottom-left.
        const glm::vec2 offset = PivotOf(object) * Size(object);
        return glm::translate(glm::mat4(1.0f), glm::vec3(offset, 0.0f));
    }
    // Has to come before LocalMatrix, which would otherwise be built from a position that predates
    // the latest anchor, pivot or parent size change. The parent may sync later in the recursion,
    // since this step uses the parent's size and pivot but not its Transform.
    if (const auto* rect = object->GetComponent<RectTransform>())
        rect->SyncTransform();
    const glm::mat4 local = object->GetTransform().LocalMatrix();
    return object->GetParent() ? CanvasMatrix(object->GetParent()) * local : local;
}

glm::vec2 CanvasToScreen(const SceneObject* object, const glm::vec2& canvasPoint) {
    const Canvas* canvas = object ? Canvas::Of(object) : nullptr;
    const float scale = canvas ? canvas->ScaleFactor() : 1.0f;
    const float height = static_cast<float>(Input::ScreenSize().y);
    // At scale 0.5 in a window 540 high, canvas point (100, 1080) becomes pixel (50, 0), the top
    // edge.
    return {canvasPoint.x * scale, height - canvasPoint.y * scale};
}

glm::vec2 ScreenToCanvas(const SceneObject* object, const glm::vec2& pixel) {
    const Canvas* canvas = object ? Canvas::Of(object) : nullptr;
    const float scale = canvas ? canvas->ScaleFactor() : 1.0f;
    const float height = static_cast<float>(Input::ScreenSize().y);
    return {pixel.x / scale, (height - pixel.y) / scale};
}

void ScreenBounds(const SceneObject* object, glm::vec2& min, glm::vec2& max) {
    const glm::mat4 matrix = CanvasMatrix(object);
    const glm::vec2 low = RectMin(object);
    const glm::vec2 high = low + Size(object);
    // All four corners are needed because rotation can make any of them the extreme one, and the Y
    // flip turns the highest canvas point into the smallest pixel Y.
    const glm::vec2 corners[4] = {low, {low.x, high.y}, high, {high.x, low.y}};
    min = glm::vec2(std::numeric_limits<float>::max());
    max = glm::vec2(std::numeric_limits<float>::lowest());
    for (const glm::vec2& corner : corners) {
        const glm::vec4 canvasPoint = matrix * glm::vec4(corner, 0.0f, 1.0f);
        const glm::vec2 pixel = CanvasToScreen(object, glm::vec2(canvasPoint));
        min = glm::min(min, pixel);
        max = glm::max(max, pixel);
    }
}

}  // namespace ui_geometry

void RectTransform::AbsorbTransformMove() const {
    if (!wrote_)
        return;
    const glm::vec3 now = GetGameObject()->GetTransform().LocalPosition();
    const glm::vec2 moved = glm::vec2(now) - glm::vec2(writtenLocalPosition_);
    if (moved != glm::vec2(0.0f)) {
        // The local position is the anchor point plus the anchored position, in the same units, so
        // a shift of one carries over to the other unchanged. Recording the new position keeps the
        // same move from being counted twice.
        anchoredPosition_ += moved;
        writtenLocalPosition_ = now;
    }
}

void RectTransform::SyncTransform() const {
    if (IsCanvasRoot(GetGameObject()))
        return;
    // Must run before the position is written below, or a move made through the Transform would be
    // overwritten and lost. Z is left as the Transform has it.
    AbsorbTransformMove();
    Transform& transform = GetGameObject()->GetTransform();
    const glm::vec3 position(PivotInParent(*this, anchoredPosition_), transform.LocalPosition().z);
    if (position != transform.LocalPosition())
        transform.SetLocalPosition(position);
    // Recorded so that a shift caused by layout, such as a resized parent, is not taken for an
    // outside move next time.
    writtenLocalPosition_ = position;
    wrote_ = true;
}

glm::vec2 RectTransform::AnchoredPosition() const {
    AbsorbTransformMove();
    return anchoredPosition_;
}

void RectTransform::SetAnchoredPosition(const glm::vec2& position) {
    // Settles a pending Transform move first; otherwise it would be added on top of the new
    // position at the next sync.
    AbsorbTransformMove();
    anchoredPosition_ = position;
}

glm::vec2 RectTransform::OffsetMin() const {
    return AnchoredPosition() - sizeDelta_ * pivot_;
}

glm::vec2 RectTransform::OffsetMax() const {
    return AnchoredPosition() + sizeDelta_ * (glm::vec2(1.0f) - pivot_);
}

void RectTransform::SetOffsetMin(const glm::vec2& offset) {
    // Moves the lower-left corner and leaves the upper-right one in place. With pivot 0.5, a
    // change of 10 shrinks the size by 10 and shifts the pivot by 5, so the right edge stays put.
    const glm::vec2 change = offset - OffsetMin();
    sizeDelta_ -= change;
    SetAnchoredPosition(AnchoredPosition() + change * (glm::vec2(1.0f) - pivot_));
}

void RectTransform::SetOffsetMax(const glm::vec2& offset) {
    const glm::vec2 change = offset - OffsetMax();
    sizeDelta_ += change;
    SetAnchoredPosition(AnchoredPosition() + change * pivot_);
}

void RectTransform::SetSize(const glm::vec2& size) {
    const SceneObject* parent = GetGameObject()->GetParent();
    const glm::vec2 parentSize = parent ? ui_geometry::Size(parent) : glm::vec2(0.0f);
    // Solves the formula in ui_geometry::Size for the size delta. The result fits the parent's
    // current size only: a stretched element changes size again when its parent does.
    sizeDelta_ = size - (anchorMax_ - anchorMin_) * parentSize;
}

glm::vec2 RectTransform::Size() const {
    return ui_geometry::Size(GetGameObject());
}

glm::mat4 RectTransform::CanvasMatrix() const {
    return ui_geometry::CanvasMatrix(GetGameObject());
}

std::array<glm::vec2, 4> RectTransform::CanvasCorners() const {
    const glm::mat4 matrix = CanvasMatrix();
    const glm::vec2 low = ui_geometry::RectMin(GetGameObject());
    const glm::vec2 high = low + Size();
    const glm::vec2 local[4] = {low, {low.x, high.y}, high, {high.x, low.y}};
    std::array<glm::vec2, 4> out;
    for (int i = 0; i < 4; ++i)
        out[static_cast<std::size_t>(i)] = glm::vec2(matrix * glm::vec4(local[i], 0.0f, 1.0f));
    return out;
}

std::array<glm::vec2, 4> RectTransform::ScreenCorners() const {
    std::array<glm::vec2, 4> out = CanvasCorners();
    for (glm::vec2& corner : out)
        corner = ui_geometry::CanvasToScreen(GetGameObject(), corner);
    return out;
}

bool RectTransform::ScreenToLocal(const glm::vec2& pixel, glm::vec2& local) const {
    const glm::mat4 matrix = CanvasMatrix();
    // The 2D part of the matrix (the element lies in its z = 0 plane, seen straight on).
    const glm::mat3 flat(glm::vec3(matrix[0].x, matrix[0].y, 0.0f), glm::vec3(matrix[1].x, matrix[1].y, 0.0f),
                         glm::vec3(matrix[3].x, matrix[3].y, 1.0f));
    // The determinant is the area scale of the matrix; close to zero there is no inverse, and
    // local is left unset.
    if (std::abs(glm::determinant(flat)) < 1e-8f)
        return false;
    const glm::vec2 canvasPoint = ui_geometry::ScreenToCanvas(GetGameObject(), pixel);
    local = glm::vec2(glm::inverse(flat) * glm::vec3(canvasPoint, 1.0f));
    return true;
}

bool RectTransform::ContainsScreenPoint(const glm::vec2& pixel) const {
    glm::vec2 local;
    if (!ScreenToLocal(pixel, local))
        return false;
    // Tested in the element's own space, so a rotated element is hit by its true shape and not by
    // its screen bounds. Points on the edges count as inside.
    const glm::vec2 low = RectMin();
    const glm::vec2 high = low + Size();
    return local.x >= low.x && local.y >= low.y && local.x <= high.x && local.y <= high.y;
}

}  // namespace platform
