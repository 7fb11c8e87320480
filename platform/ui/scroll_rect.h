#pragma once
// Scroll views. A ScrollRect moves its content rectangle inside its viewport (its own rectangle
// unless set) when dragged or scrolled with the wheel, keeps the content from leaving the
// viewport, glides on after a drag and slows down, and drives optional scrollbars.
//
// Normalized position: 0 shows the content's left / bottom edge, 1 its right / top edge; a
// content no larger than the viewport stays at its top-left.
//
//   auto view = platform::ui::CreateScrollView("List", panel);   // see ui.h
//   view.scroll->SetHorizontal(false);
//   ... add rows under view.content and size it: view.content->SetSizeDelta({0, rows * 90});

#include <glm/glm.hpp>

#include "platform/engine/event.h"
#include "platform/ui/events.h"
#include "platform/ui/rect_transform.h"

namespace platform {

class ScrollRect;

// A bar with a handle whose length shows how much of the content is in view. Dragging or
// pressing it scrolls its view.
class Scrollbar : public Component, public PointerDownHandler, public BeginDragHandler, public DragHandler {
  public:
    enum class Direction { BottomToTop, LeftToRight };

    float Value() const { return value_; }
    void SetValue(float value);  // 0..1, calls the value handlers when it changes
    float HandleSize() const { return size_; }
    void SetHandleSize(float size);  // 0..1
    Direction GetDirection() const { return direction_; }
    void SetDirection(Direction direction) { direction_ = direction; }
    RectTransform* HandleRect() const { return handle_.Get(); }
    void SetHandleRect(RectTransform* handle) { handle_ = handle; }
    Event<float>& OnValueChanged() { return onValueChanged_; }

    void OnPointerDown(PointerEventData& event) override;
    void OnBeginDrag(PointerEventData& event) override;
    void OnDrag(PointerEventData& event) override;

  protected:
    void LateUpdate() override;

  private:
    friend class ScrollRect;
    void SetValueSilently(float value);
    float ValueAt(const glm::vec2& pixel) const;
    void PlaceHandle();

    float value_ = 0.0f;
    float size_ = 0.2f;
    Direction direction_ = Direction::BottomToTop;
    Weak<RectTransform> handle_;
    float grabOffset_ = 0.0f;
    Event<float> onValueChanged_;
};

class ScrollRect : public Component,
                   public BeginDragHandler,
                   public DragHandler,
                   public EndDragHandler,
                   public ScrollHandler {
  public:
    enum class MovementType { Clamped, Unrestricted };

    RectTransform* Content() const { return content_.Get(); }
    void SetContent(RectTransform* content) { content_ = content; }
    // The visible window; the scroll view's own rectangle unless set.
    RectTransform* Viewport() const;
    void SetViewport(RectTransform* viewport) { viewport_ = viewport; }
    bool Horizontal() const { return horizontal_; }
    void SetHorizontal(bool horizontal) { horizontal_ = horizontal; }
    bool Vertical() const { return vertical_; }
    void SetVertical(bool vertical) { vertical_ = vertical; }
    MovementType GetMovementType() const { return movement_; }
    void SetMovementType(MovementType type) { movement_ = type; }
    bool Inertia() const { return inertia_; }
    void SetInertia(bool inertia) { inertia_ = inertia; }
    // Fraction of the speed kept after one second of gliding.
    float DecelerationRate() const { return decelerationRate_; }
    void SetDecelerationRate(float rate) { decelerationRate_ = rate; }
    // Canvas units moved per wheel step.
    float ScrollSensitivity() const { return scrollSensitivity_; }
    void SetScrollSensitivity(float sensitivity) { scrollSensitivity_ = sensitivity; }
    void SetHorizontalScrollbar(Scrollbar* bar);
    void SetVerticalScrollbar(Scrollbar* bar);

    glm::vec2 NormalizedPosition() const;
    void SetNormalizedPosition(const glm::vec2& position);
    float VerticalNormalizedPosition() const { return NormalizedPosition().y; }
    void SetVerticalNormalizedPosition(float position);
    float HorizontalNormalizedPosition() const { return NormalizedPosition().x; }
    void SetHorizontalNormalizedPosition(float position);
    // Canvas units per second.
    const glm::vec2& Velocity() const { return velocity_; }
    void StopMovement() { velocity_ = glm::vec2(0.0f); }

    Event<const glm::vec2&>& OnValueChanged() { return onValueChanged_; }

    void OnBeginDrag(PointerEventData& event) override;
    void OnDrag(PointerEventData& event) override;
    void OnEndDrag(PointerEventData& event) override;
    void OnScroll(PointerEventData& event) override;

  protected:
    void LateUpdate() override;

  private:
    // The content's bounds and the viewport's, in the viewport's local space.
    bool Bounds(glm::vec2& contentMin, glm::vec2& contentMax, glm::vec2& viewMin, glm::vec2& viewMax) const;
    // Moves the content by `delta` (canvas units), kept inside the limits when clamped.
    void MoveContent(glm::vec2 delta);
    glm::vec2 ClampOffset(glm::vec2 delta) const;
    void UpdateScrollbars();
    bool IsActive() const;

    Weak<RectTransform> content_;
    Weak<RectTransform> viewport_;
    Weak<Scrollbar> horizontalBar_;
    Weak<Scrollbar> verticalBar_;
    bool horizontal_ = true;
    bool vertical_ = true;
    MovementType movement_ = MovementType::Clamped;
    bool inertia_ = true;
    float decelerationRate_ = 0.135f;
    float scrollSensitivity_ = 40.0f;
    bool dragging_ = false;
    glm::vec2 velocity_{0.0f};
    glm::vec2 lastPosition_{0.0f};
    Event<const glm::vec2&> onValueChanged_;
};

}  // namespace platform
