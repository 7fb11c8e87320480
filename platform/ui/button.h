#pragma once
// Buttons. A Selectable reacts to the pointer (hover and press tint its target graphic) while it
// is interactable; a Button calls its click handlers when a press is released over it.
//
//   auto* button = object->AddComponent<platform::Button>();  // tints the object's Image
//   button->OnClick().Subscribe([] { Log::Info("pressed"); });
//   button->SetInteractable(false);                          // greyed, takes no clicks

#include "platform/engine/event.h"
#include "platform/render/color.h"
#include "platform/ui/events.h"
#include "platform/ui/graphic.h"

namespace platform {

// Tints for each state, multiplied into the target graphic's colour.
struct ColorBlock {
    Color normal = Color::White();
    Color highlighted = Color::FromBytes(245, 245, 245);
    Color pressed = Color::FromBytes(200, 200, 200);
    Color disabled = Color::FromBytes(200, 200, 200, 128);
};

class Selectable : public Component,
                   public PointerEnterHandler,
                   public PointerExitHandler,
                   public PointerDownHandler,
                   public PointerUpHandler {
  public:
    enum class State { Normal, Highlighted, Pressed, Disabled };

    bool Interactable() const { return interactable_; }
    void SetInteractable(bool interactable);
    // Interactable, active and enabled, and not under a non-interactable canvas group.
    bool IsInteractable() const;

    // The graphic that shows the state; the object's own graphic unless set.
    Graphic* TargetGraphic() const;
    void SetTargetGraphic(Graphic* graphic) { target_ = graphic; }
    const ColorBlock& Colors() const { return colors_; }
    void SetColors(const ColorBlock& colors) { colors_ = colors; }

    State CurrentState() const;
    // Applies the current state's tint to the target graphic (done every frame).
    void RefreshTint();

    void OnPointerEnter(PointerEventData& event) override;
    void OnPointerExit(PointerEventData& event) override;
    void OnPointerDown(PointerEventData& event) override;
    void OnPointerUp(PointerEventData& event) override;

  protected:
    void LateUpdate() override { RefreshTint(); }
    void OnDisable() override;

  private:
    bool interactable_ = true;
    Weak<Graphic> target_;
    ColorBlock colors_;
    bool hovered_ = false;
    bool pressed_ = false;
};

class Button : public Selectable, public PointerClickHandler {
  public:
    Event<>& OnClick() { return onClick_; }
    // Clicks it from code (nothing happens when it is not interactable).
    void Click();

    void OnPointerClick(PointerEventData& event) override;

  private:
    Event<> onClick_;
};

}  // namespace platform
