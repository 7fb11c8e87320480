/*
 * Keeps the registered canvases, turns the pointer's state into handler calls, and draws the
 * graphics. One recursive walk supplies order, alpha, raycast blocking and clipping to the
 * listing, raycast and draw methods, so hits follow what is drawn. The pointer pass raycasts once
 * per frame, then handles hover, press, drag, release and wheel in that order, climbing from the
 * hit object to find who listens. Hover, press, drag and selection live between frames as weak
 * references, since handlers can change the scene.
 */
#include "platform/ui/ui_system.h"

#include <algorithm>
#include <functional>

#include "platform/engine/scene_object.h"
#include "platform/input/input.h"
#include "platform/render/canvas_draw.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"

namespace platform {
namespace {

// The nearest object from `from` up through its parents with an active component of type H.
template <class H>
SceneObject* FindHandler(SceneObject* from) {
    for (SceneObject* at = from; at; at = at->GetParent()) {
        for (const auto& component : at->AllComponents()) {
            // Handler interfaces are separate bases beside Component, as in Scrollbar, so only a
            // dynamic_cast can get from one to the other.
            if (component->IsActiveAndEnabled() && dynamic_cast<H*>(component.get()))
                return at;
        }
    }
    return nullptr;
}

// Calls `call` on every active component of type H on the object.
template <class H, class Call>
void Execute(SceneObject* object, Call&& call) {
    // Null is accepted, so callers can pass the result of a failed search or an expired reference
    // directly.
    if (!object || object->IsDestroyQueued())
        return;
    // The pointers are copied first because a handler may add components to the object while the
    // loop runs.
    std::vector<Component*> components;
    for (const auto& component : object->AllComponents())
        components.push_back(component.get());
    for (Component* component : components) {
        // Checked just before the call, so a component disabled by an earlier handler in this loop
        // is skipped.
        if (!component->IsActiveAndEnabled())
            continue;
        if (auto* handler = dynamic_cast<H*>(component))
            call(*handler);
    }
}

// What an object inherits from those above it. It is passed by value, so a group or mask affects
// its own subtree and not its siblings; an empty clip means unclipped.
struct WalkState {
    float alpha = 1.0f;
    bool raycasts = true;
    std::optional<ClipRect> clip;
};

// Visits the graphics under `object` in draw order with their drawing state.
void Walk(SceneObject* object, WalkState state,
          const std::function<void(Graphic*, const WalkState&)>& visit) {
    if (!object->IsActiveInHierarchy() || object->IsDestroyQueued())
        return;
    for (auto* group : object->GetComponents<CanvasGroup>()) {
        if (!group->IsEnabled())
            continue;
        state.alpha *= group->Alpha();
        // Groups are read before the object's graphics, so they apply to those too. Alphas
        // multiply (0.5 inside 0.5 gives 0.25), and once an outer group stops raycasts an inner
        // one can't turn them back on.
        state.raycasts = state.raycasts && group->BlocksRaycasts();
    }
    if (auto* mask = object->GetComponent<RectMask2D>(); mask && mask->IsEnabled()) {
        ClipRect rect;
        ui_geometry::ScreenBounds(object, rect.min, rect.max);
        // Nested masks can only narrow the clip; the first one met is taken as it is.
        state.clip = state.clip ? state.clip->Intersect(rect) : rect;
    }
    for (const auto& component : object->AllComponents()) {
        if (!component->IsActiveAndEnabled())
            continue;
        if (auto* graphic = dynamic_cast<Graphic*>(component.get()))
            visit(graphic, state);
    }
    // Children come after the object's own graphics and so lie on top of them, later siblings
    // above earlier ones.
    for (SceneObject* child : object->Children())
        Walk(child, state, visit);
}

}  // namespace

std::unique_ptr<UiSystem> UiSystem::Create(Engine& engine) {
    engine.Subsystem<InputSystem>();
    return std::make_unique<UiSystem>();
}

void UiSystem::Add(Canvas* canvas) {
    if (std::find(canvases_.begin(), canvases_.end(), canvas) == canvases_.end())
        canvases_.push_back(canvas);
}

void UiSystem::Remove(Canvas* canvas) {
    // The list holds plain pointers, so a canvas has to be removed before it is destroyed.
    canvases_.erase(std::remove(canvases_.begin(), canvases_.end(), canvas), canvases_.end());
}

std::vector<Canvas*> UiSystem::Canvases() const {
    std::vector<Canvas*> out;
    for (Canvas* canvas : canvases_) {
        // A canvas inside another is drawn as part of the outer one.
        if (canvas->IsActiveAndEnabled() && Canvas::Of(canvas->GetGameObject()) == canvas)
            out.push_back(canvas);
    }
    // The stable sort keeps registration order among equals: A, B, C with orders 1, 0, 0 come out
    // as B, C, A.
    std::stable_sort(out.begin(), out.end(),
                     [](const Canvas* a, const Canvas* b) { return a->SortingOrder() < b->SortingOrder(); });
    return out;
}

std::vector<Graphic*> UiSystem::Graphics() const {
    std::vector<Graphic*> out;
    for (Canvas* canvas : Canvases())
        Walk(canvas->GetGameObject(), {},
             [&](Graphic* graphic, const WalkState&) { out.push_back(graphic); });
    return out;
}

std::vector<UiSystem::DrawnGraphic> UiSystem::DrawnGraphics() const {
    std::vector<DrawnGraphic> out;
    for (Canvas* canvas : Canvases())
        Walk(canvas->GetGameObject(), {}, [&](Graphic* graphic, const WalkState& state) {
            out.push_back({graphic, state.alpha, state.clip});
        });
    return out;
}

std::vector<Graphic*> UiSystem::RaycastAll(const glm::vec2& pixel) const {
    std::vector<Graphic*> hits;
    for (Canvas* canvas : Canvases()) {
        Walk(canvas->GetGameObject(), {}, [&](Graphic* graphic, const WalkState& state) {
            if (!graphic->RaycastTarget() || !state.raycasts)
                return;
            if (state.clip && !state.clip->Contains(pixel))
                return;
            const auto* rect = graphic->GetRectTransform();
            if (rect && rect->ContainsScreenPoint(pixel))
                hits.push_back(graphic);
        });
    }
    // The walk collects from bottom to top, so panel, button, label becomes label, button, panel.
    std::reverse(hits.begin(), hits.end());
    return hits;
}

Graphic* UiSystem::Raycast(const glm::vec2& pixel) const {
    const std::vector<Graphic*> hits = RaycastAll(pixel);
    return hits.empty() ? nullptr : hits.front();
}

void UiSystem::SetSelected(SceneObject* object) {
    SceneObject* old = selected_.Get();
    if (old == object)
        return;
    // Stored before the handlers run, so Selected() already returns the new object inside
    // OnDeselect.
    selected_ = object;
    Execute<SelectHandler>(old, [](SelectHandler& handler) { handler.OnDeselect(); });
    // OnDeselect may itself have selected something else; the object then no longer holds the
    // selection and must not hear OnSelect.
    if (selected_.Get() == object)
        Execute<SelectHandler>(object, [](SelectHandler& handler) { handler.OnSelect(); });
}

void UiSystem::OnBeginFrame() {
    ProcessPointer();
}

void UiSystem::OnLateFrame() {
    Draw();
}

void UiSystem::ProcessPointer() {
    InputSystem& input = Input::System();
    if (!input.PointerKnown())
        return;  // no pointer over the window yet: nothing is under it
    PointerEventData event;
    event.position = input.PointerPosition();
    event.delta = input.PointerDelta();
    Graphic* hit = Raycast(event.position);
    SceneObject* over = hit ? hit->GetGameObject() : nullptr;
    event.target = over;
    event.pressPosition = pressPosition_;
    event.dragging = dragging_;

    // Hover.
    SceneObject* hover = FindHandler<PointerEnterHandler>(over);
    // Handlers are compared, not hit graphics, so moving between two children of one hover handler
    // sends no exit or enter.
    if (hover != hover_.Get()) {
        SceneObject* old = hover_.Get();
        hover_ = hover;
        Execute<PointerExitHandler>(old, [&](PointerExitHandler& handler) { handler.OnPointerExit(event); });
        Execute<PointerEnterHandler>(hover,
                                     [&](PointerEnterHandler& handler) { handler.OnPointerEnter(event); });
    }

    // Press.
    if (input.PointerPressedThisFrame()) {
        pressPosition_ = event.position;
        event.pressPosition = event.position;
        // A press on empty space or on something that can't be selected finds no handler and
        // clears the selection. This comes before OnPointerDown.
        SetSelected(FindHandler<SelectHandler>(over));
        SceneObject* press = FindHandler<PointerDownHandler>(over);
        if (press)
            Execute<PointerDownHandler>(press,
                                        [&](PointerDownHandler& handler) { handler.OnPointerDown(event); });
        else
            press = FindHandler<PointerClickHandler>(over);
        // Set after OnPointerDown has run, so Pressed() does not yet name this object inside that
        // call.
        press_ = press;
        // Searched separately from the press, so a button inside a scroll view can take the press
        // while the view stands ready for the drag.
        drag_ = FindHandler<DragHandler>(over);
        dragging_ = false;
        eligibleForClick_ = press != nullptr;
    }

    // Drag.
    if (input.PointerHeld() && drag_ && !dragging_ &&
        glm::distance(event.position, pressPosition_) >= kDragThreshold) {
        // The distance is measured from the press point, not per frame: from (100, 100), reaching
        // (106, 108) is exactly 10 and starts a drag, while (105, 105) is about 7 and does not.
        dragging_ = true;
        event.dragging = true;
        Execute<BeginDragHandler>(drag_.Get(),
                                  [&](BeginDragHandler& handler) { handler.OnBeginDrag(event); });
        if (press_.Get() != drag_.Get()) {
            // The drag takes the pointer over: the pressed object is let go without a click.
            Execute<PointerUpHandler>(press_.Get(),
                                      [&](PointerUpHandler& handler) { handler.OnPointerUp(event); });
            // Clearing the press keeps the release from sending a second OnPointerUp. An object
            // that took both press and drag skips this and hears it at release.
            press_ = nullptr;
            eligibleForClick_ = false;
        }
    }
    // This can follow OnBeginDrag in the same frame. It goes to the object that began the drag,
    // wherever the pointer is now.
    if (dragging_ && drag_ && event.delta != glm::vec2(0.0f))
        Execute<DragHandler>(drag_.Get(), [&](DragHandler& handler) { handler.OnDrag(event); });

    // Release.
    if (input.PointerReleasedThisFrame()) {
        SceneObject* press = press_.Get();
        Execute<PointerUpHandler>(press, [&](PointerUpHandler& handler) { handler.OnPointerUp(event); });
        // A click needs the release to lead back to the pressed object; released elsewhere, it
        // gets only OnPointerUp. A press and release within one frame pass through both blocks and
        // can still click.
        if (press && eligibleForClick_ && FindHandler<PointerClickHandler>(over) == press) {
            Execute<PointerClickHandler>(
                press, [&](PointerClickHandler& handler) { handler.OnPointerClick(event); });
        }
        if (dragging_)
            Execute<EndDragHandler>(drag_.Get(), [&](EndDragHandler& handler) { handler.OnEndDrag(event); });
        // Cleared last, so Pressed() still works inside the up, click and end-drag handlers.
        press_ = nullptr;
        drag_ = nullptr;
        dragging_ = false;
        eligibleForClick_ = false;
    }

    // Wheel.
    const glm::vec2 wheel = input.WheelThisFrame();
    if (wheel != glm::vec2(0.0f)) {
        event.scrollDelta = wheel;
        // The wheel needs no press: it goes to the nearest scroll handler at or above the object
        // under the pointer.
        Execute<ScrollHandler>(FindHandler<ScrollHandler>(over),
                               [&](ScrollHandler& handler) { handler.OnScroll(event); });
    }
}

void UiSystem::Draw() {
    CanvasDrawList& list = Engine::Current().Subsystem<CanvasDrawList>();
    if (!list.Recording())
        return;
    const std::vector<Canvas*> canvases = Canvases();
    if (canvases.empty())
        return;
    for (Canvas* canvas : canvases) {
        DrawContext context;
        context.list = &list;
        context.canvasScale = canvas->ScaleFactor();
        Walk(canvas->GetGameObject(), {}, [&](Graphic* graphic, const WalkState& state) {
            // Both values are overwritten for each graphic, so one graphic's clip does not carry
            // over to the next in the shared context.
            context.alpha = state.alpha;
            context.clip = state.clip;
            graphic->Draw(context);
        });
    }
}

}  // namespace platform
