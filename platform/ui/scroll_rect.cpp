/*
 * Scrolls a content rectangle behind a viewport and keeps up to two scrollbars in step with it.
 * Drags, the wheel, the glide after a drag and the bars all end in MoveContent, which limits the
 * step through ClampOffset and raises the change event if the normalized position changed.
 * Positions are not stored: they are measured from the two rectangles through Bounds, with 0 at
 * the left or bottom and 1 at the right or top. A bar's SetValue raises an event that moves the
 * content, while the content updates the bars through SetValueSilently, which breaks the loop.
 */
#include "platform/ui/scroll_rect.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/scene_object.h"
#include "platform/engine/time.h"
#include "platform/ui/canvas.h"

namespace platform {
namespace {

// The object's rectangle in `space`'s local coordinates (axis-aligned bounds).
void BoundsIn(const SceneObject* object, const SceneObject* space, glm::vec2& min, glm::vec2& max) {
    // Goes from the object's local space up to the canvas and down into the target space, so the
    // two need not be parent and child. Rotated content yields the box around its corners.
    const glm::mat4 toSpace =
        glm::inverse(ui_geometry::CanvasMatrix(space)) * ui_geometry::CanvasMatrix(object);
    const glm::vec2 low = ui_geometry::RectMin(object);
    const glm::vec2 high = low + ui_geometry::Size(object);
    const glm::vec2 corners[4] = {low, {low.x, high.y}, high, {high.x, low.y}};
    min = glm::vec2(std::numeric_limits<float>::max());
    max = glm::vec2(std::numeric_limits<float>::lowest());
    for (const glm::vec2& corner : corners) {
        const glm::vec2 p(toSpace * glm::vec4(corner, 0.0f, 1.0f));
        min = glm::min(min, p);
        max = glm::max(max, p);
    }
}

float ScaleOf(const SceneObject* object) {
    const Canvas* canvas = Canvas::Of(object);
    return canvas ? canvas->ScaleFactor() : 1.0f;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Scrollbar

void Scrollbar::SetValue(float value) {
    value = std::clamp(value, 0.0f, 1.0f);
    // An unchanged value raises no event, so dragging on past the end of the track stays quiet
    // once the value is clamped.
    if (value == value_)
        return;
    value_ = value;
    PlaceHandle();
    onValueChanged_.Raise(value_);
}

void Scrollbar::SetValueSilently(float value) {
    value_ = std::clamp(value, 0.0f, 1.0f);
    PlaceHandle();
}

void Scrollbar::SetHandleSize(float size) {
    size_ = std::clamp(size, 0.0f, 1.0f);
    PlaceHandle();
}

void Scrollbar::PlaceHandle() {
    RectTransform* handle = handle_.Get();
    if (!handle)
        return;
    // The handle's free travel is the track less the handle itself. A value of 0.5 with size 0.2
    // starts at 0.4 and spans the anchors 0.4 to 0.6; a value of 1 ends exactly at 1.
    const float start = value_ * (1.0f - size_);
    if (direction_ == Direction::BottomToTop)
        handle->SetAnchors({0.0f, start}, {1.0f, start + size_});
    else
        handle->SetAnchors({start, 0.0f}, {start + size_, 1.0f});
    // With no size delta or offset, the handle fills precisely the stretch between its anchors.
    handle->SetSizeDelta({0.0f, 0.0f});
    handle->SetAnchoredPosition({0.0f, 0.0f});
}

float Scrollbar::ValueAt(const glm::vec2& pixel) const {
    const auto* rect = GetGameObject()->GetComponent<RectTransform>();
    glm::vec2 local;
    if (!rect || !rect->ScreenToLocal(pixel, local))
        return value_;
    const glm::vec2 min = rect->RectMin();
    const glm::vec2 size = rect->Size();
    const int axis = direction_ == Direction::BottomToTop ? 1 : 0;
    // A handle as long as the track has no travel, and the division below would be by zero.
    if (size[axis] <= 0.0f || size_ >= 1.0f)
        return value_;
    const float fraction = (local[axis] - min[axis]) / size[axis];
    // Reverses PlaceHandle for a handle centred on the pixel: at fraction 0.5 with size 0.2, (0.5
    // - 0.1) / 0.8 gives 0.5. Near the ends the result leaves 0 to 1, and SetValue clamps it.
    return (fraction - size_ / 2.0f) / (1.0f - size_);
}

void Scrollbar::OnPointerDown(PointerEventData& event) {
    if (!CanvasGroup::AllowsInteraction(GetGameObject()))
        return;
    // A press on the track jumps the handle there; a press on the handle keeps it.
    RectTransform* handle = handle_.Get();
    if (handle && handle->ContainsScreenPoint(event.position))
        return;
    SetValue(ValueAt(event.position));
}

void Scrollbar::OnBeginDrag(PointerEventData& event) {
    // Remembers how far from the handle's centre it was grabbed, in value units, so OnDrag can
    // subtract it and the handle does not jump to the pointer.
    grabOffset_ = ValueAt(event.pressPosition) - value_;
}

void Scrollbar::OnDrag(PointerEventData& event) {
    if (!CanvasGroup::AllowsInteraction(GetGameObject()))
        return;
    SetValue(ValueAt(event.position) - grabOffset_);
}

void Scrollbar::LateUpdate() {
    PlaceHandle();
}

// ---------------------------------------------------------------------------------------------
// ScrollRect

RectTransform* ScrollRect::Viewport() const {
    if (RectTransform* viewport = viewport_.Get())
        return viewport;
    return GetGameObject()->GetComponent<RectTransform>();
}

void ScrollRect::SetHorizontalScrollbar(Scrollbar* bar) {
    horizontalBar_ = bar;
    if (bar) {
        bar->SetDirection(Scrollbar::Direction::LeftToRight);
        // The handler holds the scroll rect weakly, so a bar that outlives it does nothing instead
        // of calling into a destroyed object.
        Weak<ScrollRect> self(this);
        bar->OnValueChanged().Subscribe([self](float value) {
            if (ScrollRect* scroll = self.Get())
                scroll->SetHorizontalNormalizedPosition(value);
        });
    }
}

void ScrollRect::SetVerticalScrollbar(Scrollbar* bar) {
    verticalBar_ = bar;
    if (bar) {
        bar->SetDirection(Scrollbar::Direction::BottomToTop);
        Weak<ScrollRect> self(this);
        bar->OnValueChanged().Subscribe([self](float value) {
            if (ScrollRect* scroll = self.Get())
                scroll->SetVerticalNormalizedPosition(value);
        });
    }
}

bool ScrollRect::IsActive() const {
    // Includes the check for content, which is why OnBeginDrag can use content_ without testing it
    // again.
    return IsActiveAndEnabled() && content_.Get() && CanvasGroup::AllowsInteraction(GetGameObject());
}

bool ScrollRect::Bounds(glm::vec2& contentMin, glm::vec2& contentMax, glm::vec2& viewMin,
                        glm::vec2& viewMax) const {
    RectTransform* content = content_.Get();
    RectTransform* viewport = Viewport();
    if (!content || !viewport)
        return false;
    // Both rectangles are expressed in the viewport's local space, so they can be compared
    // directly even when the content is scaled.
    viewMin = viewport->RectMin();
    viewMax = viewMin + viewport->Size();
    BoundsIn(content->GetGameObject(), viewport->GetGameObject(), contentMin, contentMax);
    return true;
}

// Turns a wanted move into the one allowed. With a view of 0 to 100 and content from -50 to 250, a
// move of +80 would leave a gap at the low end, so it is cut to +50. Content already out of bounds
// gets a correcting move even for a zero delta, which LateUpdate relies on.
glm::vec2 ScrollRect::ClampOffset(glm::vec2 delta) const {
    glm::vec2 contentMin, contentMax, viewMin, viewMax;
    if (!Bounds(contentMin, contentMax, viewMin, viewMax))
        return delta;
    if (!horizontal_)
        delta.x = 0.0f;
    if (!vertical_)
        delta.y = 0.0f;
    if (movement_ == MovementType::Unrestricted)
        return delta;
    const glm::vec2 contentSize = contentMax - contentMin;
    const glm::vec2 viewSize = viewMax - viewMin;
    glm::vec2 out = delta;
    for (int axis = 0; axis < 2; ++axis) {
        const float low = contentMin[axis] + delta[axis];
        const float high = contentMax[axis] + delta[axis];
        if (contentSize[axis] <= viewSize[axis]) {
            // Smaller than the view: left edge to the left, top edge to the top.
            out[axis] = axis == 0 ? viewMin.x - contentMin.x : viewMax.y - contentMax.y;
        } else if (low > viewMin[axis]) {
            out[axis] = viewMin[axis] - contentMin[axis];
        } else if (high < viewMax[axis]) {
            out[axis] = viewMax[axis] - contentMax[axis];
        }
    }
    return out;
}

void ScrollRect::MoveContent(glm::vec2 delta) {
    RectTransform* content = content_.Get();
    if (!content)
        return;
    // Measured before the move so the event fires only for a real change. Content that fits the
    // view reads as (0, 1) before and after, so aligning it raises nothing.
    const glm::vec2 before = NormalizedPosition();
    const glm::vec2 applied = ClampOffset(delta);
    if (applied == glm::vec2(0.0f))
        return;
    // The content's parent is taken to share the viewport's units (the usual layout: content
    // directly under the viewport).
    content->SetAnchoredPosition(content->AnchoredPosition() + applied);
    const glm::vec2 after = NormalizedPosition();
    if (after != before)
        onValueChanged_.Raise(after);
}

glm::vec2 ScrollRect::NormalizedPosition() const {
    glm::vec2 contentMin, contentMax, viewMin, viewMax;
    if (!Bounds(contentMin, contentMax, viewMin, viewMax))
        return {0.0f, 1.0f};
    glm::vec2 out(0.0f, 1.0f);
    for (int axis = 0; axis < 2; ++axis) {
        // Room is how much longer the content is than the view. With a view of 0 to 100 and
        // content from -50 to 250 it is 200, and the position is 50 / 200 = 0.25. Without room the
        // axis keeps its default, left or top.
        const float room = (contentMax[axis] - contentMin[axis]) - (viewMax[axis] - viewMin[axis]);
        if (room > 1e-4f)
            out[axis] = std::clamp((viewMin[axis] - contentMin[axis]) / room, 0.0f, 1.0f);
    }
    return out;
}

void ScrollRect::SetNormalizedPosition(const glm::vec2& position) {
    glm::vec2 contentMin, contentMax, viewMin, viewMax;
    if (!Bounds(contentMin, contentMax, viewMin, viewMax))
        return;
    glm::vec2 delta(0.0f);
    for (int axis = 0; axis < 2; ++axis) {
        const float room = (contentMax[axis] - contentMin[axis]) - (viewMax[axis] - viewMin[axis]);
        if (room > 0.0f) {
            // Inverts NormalizedPosition: position 0 puts the content's low edge on the view's,
            // and position 1 puts it a full room lower, so the high edges meet.
            const float wanted = viewMin[axis] - std::clamp(position[axis], 0.0f, 1.0f) * room;
            delta[axis] = wanted - contentMin[axis];
        }
    }
    MoveContent(delta);
    UpdateScrollbars();
}

void ScrollRect::SetVerticalNormalizedPosition(float position) {
    // Passes the current x back in, so only the vertical axis gets a new target.
    SetNormalizedPosition({NormalizedPosition().x, position});
}

void ScrollRect::SetHorizontalNormalizedPosition(float position) {
    SetNormalizedPosition({position, NormalizedPosition().y});
}

void ScrollRect::OnBeginDrag(PointerEventData&) {
    if (!IsActive())
        return;
    dragging_ = true;
    velocity_ = glm::vec2(0.0f);
    // Starting point for the speed measured in LateUpdate; a stale value would show up as a burst
    // of speed in the first frame.
    lastPosition_ = content_.Get()->AnchoredPosition();
}

void ScrollRect::OnDrag(PointerEventData& event) {
    // Requires dragging_ because OnBeginDrag may have refused the drag. At a canvas scale of 0.5,
    // 30 pixels of pointer travel move the content 60 units.
    if (!dragging_ || !IsActive())
        return;
    // Window pixels (+Y down) to canvas units (+Y up).
    const float scale = ScaleOf(GetGameObject());
    MoveContent(glm::vec2(event.delta.x, -event.delta.y) / scale);
}

void ScrollRect::OnEndDrag(PointerEventData&) {
    dragging_ = false;
}

void ScrollRect::OnScroll(PointerEventData& event) {
    if (!IsActive())
        return;
    glm::vec2 delta = event.scrollDelta;
    // Turning the wheel away from the user shows what is above: the content moves down.
    delta.y = -delta.y;
    // A rect that scrolls along one axis also responds to a wheel movement that is mainly along
    // the other.
    if (vertical_ && !horizontal_ && std::abs(delta.x) > std::abs(delta.y))
        delta = {0.0f, -delta.x};
    if (horizontal_ && !vertical_ && std::abs(delta.y) > std::abs(delta.x))
        delta = {delta.y, 0.0f};
    StopMovement();
    MoveContent(delta * scrollSensitivity_);
}

void ScrollRect::UpdateScrollbars() {
    glm::vec2 contentMin, contentMax, viewMin, viewMax;
    if (!Bounds(contentMin, contentMax, viewMin, viewMax))
        return;
    const glm::vec2 position = NormalizedPosition();
    const glm::vec2 contentSize = contentMax - contentMin;
    const glm::vec2 viewSize = viewMax - viewMin;
    if (Scrollbar* bar = horizontalBar_.Get()) {
        // The handle shows the visible share of the content: a view of 500 over content of 2000
        // gives 0.25. Content that fits, or has no size, gives a full-length handle.
        bar->SetHandleSize(contentSize.x > 0.0f ? std::min(1.0f, viewSize.x / contentSize.x) : 1.0f);
        bar->SetValueSilently(position.x);
    }
    if (Scrollbar* bar = verticalBar_.Get()) {
        bar->SetHandleSize(contentSize.y > 0.0f ? std::min(1.0f, viewSize.y / contentSize.y) : 1.0f);
        bar->SetValueSilently(position.y);
    }
}

void ScrollRect::LateUpdate() {
    RectTransform* content = content_.Get();
    if (!content)
        return;
    const float dt = Time::UnscaledDeltaTime();
    if (dragging_) {
        // The speed of the drag, smoothed, for the glide after it.
        if (dt > 0.0f) {
            const glm::vec2 now = content->AnchoredPosition();
            const glm::vec2 speed = (now - lastPosition_) / dt;
            // Blends in the new speed by a weight that grows with frame time, about 0.17 at 60
            // frames per second and a full replacement from 0.1 seconds up. Holding still before
            // release therefore lets the speed fade.
            velocity_ = velocity_ + (speed - velocity_) * std::min(1.0f, dt * 10.0f);
            lastPosition_ = now;
        }
    } else if (inertia_ && velocity_ != glm::vec2(0.0f) && dt > 0.0f) {
        // Raising the rate to the frame time makes the slowdown independent of frame rate: a rate
        // of 0.25 leaves half the speed after 0.5 seconds and a quarter after one.
        velocity_ *= std::pow(decelerationRate_, dt);
        if (glm::length(velocity_) < 1.0f)
            velocity_ = glm::vec2(0.0f);
        const glm::vec2 wanted = velocity_ * dt;
        // Worked out before MoveContent, which changes the bounds that ClampOffset measures. A
        // difference from the wanted step means an edge was reached, and only that axis loses its
        // speed.
        const glm::vec2 applied = ClampOffset(wanted);
        MoveContent(wanted);
        // Stopped by an edge.
        for (int axis = 0; axis < 2; ++axis) {
            if (std::abs(applied[axis] - wanted[axis]) > 1e-4f)
                velocity_[axis] = 0.0f;
        }
    } else if (!inertia_) {
        velocity_ = glm::vec2(0.0f);
    }
    // Keeps the content in bounds when it or the view changes size.
    MoveContent(glm::vec2(0.0f));
    // Comes last so the bars show the position after this frame's glide and bounds correction.
    UpdateScrollbars();
}

}  // namespace platform
