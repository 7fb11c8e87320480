#pragma once
// Playing with the keyboard: the focus moves among the controls a press could reach, and keys act
// on them through the same calls a press makes.
//
// The controls the keys reach are the buttons and text fields that are interactable, inside the
// window, and on top at their centre (what lies under a modal shade is out of reach, as it is for
// the pointer). One of them has the focus; a ring drawn round it shows it while the keyboard is in
// use (the first key shows it, the pointer hides it).
//
//   Left, Right, Up, Down   the focus moves to the nearest control that way
//   Tab, Shift+Tab          the next or the previous control in reading order, round the end; while
//                           a text field is edited, the next or previous text field of the form
//   Return, Space           a button is clicked (Button::Click, as a press does); a text field
//                           starts its edit. Space first goes to the skip call-out.
//   Escape                  the frontmost control that backs (FocusHint::backs) is clicked; when
//                           there is none, the first BackKeyHandler that takes it (the match
//                           opens its options).
//
// While a text field is edited, the field keeps its keys (Return and Escape end the edit, Left and
// Right move the caret); only Tab moves on. A text field the arrows reach waits for Return to start
// its edit; one Tab reaches starts it at once, as forms do.
//
// Where the focus starts, and where it goes when its control goes out of reach: the frontmost
// control that starts it (FocusHint::startsHere), else the first in reading order that neither
// backs nor stands aside; none when only controls that stand aside are in reach. A start that comes into
// reach takes the focus (a new panel's accept, the spin button once the wheel is armed), and a control that
// stands aside (the options button, always on screen) gives it up to a new panel's controls as soon as they
// appear. A dialog that closes gives the focus back to the control it had covered (which comes back rather
// than in).
//
//   button->GetGameObject()->AddComponent<platform::FocusHint>()->backs = true;   // Escape presses it
//   auto& focus = platform::Engine::Current().Subsystem<platform::FocusSystem>();
//   focus.SetSkipCallOut([] { return SkipUnderway(); });

#include <functional>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "platform/engine/component.h"
#include "platform/engine/engine.h"
#include "platform/render/color.h"

namespace platform {

class InputField;
class Selectable;

// What a control is for the keys, on the control's object (a control without one is plain).
class FocusHint : public Component {
  public:
    // Where the focus starts on its panel (the accept, the spin).
    bool startsHere = false;
    // What Escape clicks (a back, a close, a cancel).
    bool backs = false;
    // In reach but never where the focus starts (a control that stays on screen over every panel).
    bool aside = false;
};

// A component that takes Escape when no cancel control is in reach; true when it used it.
class BackKeyHandler {
  public:
    virtual ~BackKeyHandler() = default;
    virtual bool OnBackKey() = 0;
};

class FocusSystem : public Subsystem {
  public:
    // The UI comes first, so that the pointer has been routed before the keys are.
    static std::unique_ptr<FocusSystem> Create(Engine& engine);

    // Called first when Space is pressed: true when it used the key (it skipped an animation under
    // way), and the key then does nothing else.
    void SetSkipCallOut(std::function<bool()> callOut) { skipCallOut_ = std::move(callOut); }

    // The controls in reach, in reading order (rows from the top, left to right in a row).
    std::vector<Selectable*> Candidates() const;
    // The control with the focus (null: none in reach, or none chosen yet).
    Selectable* Focused() const { return focused_.Get(); }
    // Gives the control the focus and shows the ring (a text field starts its edit).
    void SetFocused(Selectable* control);
    // Whether the ring is shown: the keyboard was the last input.
    bool RingShown() const { return ringShown_; }
    // The ring's two bands: a dark outer one and a light inner one, so that one of them stands
    // out against any colour.
    void SetRingColors(const Color& outer, const Color& inner);
    // The ring's rectangle round the focused control, in window pixels (min = top-left); false
    // when no ring is drawn.
    bool RingBounds(glm::vec2& min, glm::vec2& max) const;

    void OnBeginFrame() override;
    void OnLateFrame() override;

  private:
    bool InReach(const Selectable* control) const;
    // Where the focus goes when it has none in reach.
    Selectable* DefaultFocus(const std::vector<Selectable*>& candidates) const;
    Selectable* Nearest(const std::vector<Selectable*>& candidates, glm::vec2 direction) const;
    Selectable* Next(const std::vector<Selectable*>& candidates, int step, bool fieldsOnly) const;
    // Gives `to` the focus; a text field starts its edit when `edit` is set (Tab), not on an arrow.
    void Move(Selectable* to, bool edit);
    bool EscapeUsed(const std::vector<Selectable*>& candidates);
    void Activate(Selectable* control);
    // Keeps the focus on a control in reach and gives the controls in reach; called before keys act
    // and every frame the ring shows.
    std::vector<Selectable*> Refresh();

    std::function<bool()> skipCallOut_;
    Weak<Selectable> focused_;
    Weak<InputField> fieldToEdit_;
    bool ringShown_ = false;
    // The controls in reach last frame, to see a new panel's appear.
    std::vector<Weak<Selectable>> lastCandidates_;
    // Controls out of reach under something that came over them, and the focus they had.
    std::vector<Weak<Selectable>> covered_;
    std::vector<Weak<Selectable>> coveredFocus_;
    Color outer_ = Color::FromBytes(33, 33, 33);
    Color inner_ = Color::White();
};

}  // namespace platform
