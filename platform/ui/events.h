#pragma once
// Pointer events of the UI. A component receives an event by deriving from its handler
// interface. The UI system finds the topmost raycast target under the pointer and hands each
// event to the nearest object, from the target up through its parents, that has a component with
// the matching interface (every such component of that object gets it). So a text inside a
// button delivers the button's click, and a button inside a scroll view lets the drag reach the
// scroll view.
//
// Order within a frame: enter/exit (the pointer moved over another handler), down, drag start
// (the pointer moved more than the drag threshold while held; a press on an object other than the
// drag handler is then let go without a click), drag, up, click (when released over the object
// that took the press and no drag took it over), end of drag, scroll.

#include <glm/glm.hpp>

namespace platform {

class SceneObject;

struct PointerEventData {
    glm::vec2 position{0.0f};       // window pixels, origin top-left
    glm::vec2 delta{0.0f};          // pointer movement since the previous frame, window pixels
    glm::vec2 pressPosition{0.0f};  // where the press began
    glm::vec2 scrollDelta{0.0f};    // the wheel (+Y: towards the top of a list)
    SceneObject* target = nullptr;  // the raycast target under the pointer
    bool dragging = false;
};

class PointerEnterHandler {
  public:
    virtual ~PointerEnterHandler() = default;
    virtual void OnPointerEnter(PointerEventData& event) = 0;
};
class PointerExitHandler {
  public:
    virtual ~PointerExitHandler() = default;
    virtual void OnPointerExit(PointerEventData& event) = 0;
};
class PointerDownHandler {
  public:
    virtual ~PointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& event) = 0;
};
class PointerUpHandler {
  public:
    virtual ~PointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& event) = 0;
};
class PointerClickHandler {
  public:
    virtual ~PointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& event) = 0;
};
class BeginDragHandler {
  public:
    virtual ~BeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& event) = 0;
};
class DragHandler {
  public:
    virtual ~DragHandler() = default;
    virtual void OnDrag(PointerEventData& event) = 0;
};
class EndDragHandler {
  public:
    virtual ~EndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& event) = 0;
};
class ScrollHandler {
  public:
    virtual ~ScrollHandler() = default;
    virtual void OnScroll(PointerEventData& event) = 0;
};
// Selection: a press selects the nearest object with a SelectHandler (or nothing), and the
// previously selected object hears OnDeselect. Input fields edit while selected.
class SelectHandler {
  public:
    virtual ~SelectHandler() = default;
    virtual void OnSelect() = 0;
    virtual void OnDeselect() = 0;
};

}  // namespace platform
