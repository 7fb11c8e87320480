#include "platform/ui/focus.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>

#include "platform/engine/scene_object.h"
#include "platform/input/input.h"
#include "platform/render/canvas_draw.h"
#include "platform/ui/button.h"
#include "platform/ui/graphic.h"
#include "platform/ui/input_field.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"

namespace platform {
namespace {

struct Box {
    glm::vec2 min{0.0f};
    glm::vec2 max{0.0f};
    glm::vec2 Centre() const { return (min + max) * 0.5f; }
};

Box BoundsOf(const Selectable* control) {
    Box box;
    ui_geometry::ScreenBounds(control->GetGameObject(), box.min, box.max);
    return box;
}

// The field being edited, or null.
InputField* EditedField() {
    const UiSystem* ui = Engine::Current().GetSubsystem<UiSystem>();
    SceneObject* selected = ui ? ui->Selected() : nullptr;
    InputField* field = selected ? selected->GetComponent<InputField>() : nullptr;
    return field && field->IsFocused() ? field : nullptr;
}

// The nearest object from `from` up through its parents with an active control on it.
SceneObject* ControlAbove(SceneObject* from) {
    for (SceneObject* at = from; at; at = at->GetParent()) {
        for (auto* control : at->GetComponents<Selectable>())
            if (control->IsActiveAndEnabled())
                return at;
    }
    return nullptr;
}

// Each control's place in draw order (later: in front).
std::unordered_map<const SceneObject*, std::size_t> DrawOrder() {
    std::unordered_map<const SceneObject*, std::size_t> order;
    const UiSystem& ui = Engine::Current().Subsystem<UiSystem>();
    std::size_t index = 0;
    for (Graphic* graphic : ui.Graphics())
        order[graphic->GetGameObject()] = index++;
    return order;
}

// The frontmost of the controls.
Selectable* Frontmost(const std::vector<Selectable*>& controls) {
    if (controls.size() <= 1)
        return controls.empty() ? nullptr : controls.front();
    const auto order = DrawOrder();
    auto place = [&](const Selectable* control) {
        const auto it = order.find(control->GetGameObject());
        return it == order.end() ? std::size_t{0} : it->second;
    };
    return *std::max_element(controls.begin(), controls.end(),
                             [&](const Selectable* a, const Selectable* b) { return place(a) < place(b); });
}

const FocusHint kPlain;

const FocusHint& HintOf(const Selectable* control) {
    const FocusHint* hint = control ? control->GetGameObject()->GetComponent<FocusHint>() : nullptr;
    return hint ? *hint : kPlain;
}

}  // namespace

std::unique_ptr<FocusSystem> FocusSystem::Create(Engine& engine) {
    engine.Subsystem<UiSystem>();
    return std::make_unique<FocusSystem>();
}

void FocusSystem::SetRingColors(const Color& outer, const Color& inner) {
    outer_ = outer;
    inner_ = inner;
}

bool FocusSystem::InReach(const Selectable* control) const {
    if (!control || !control->IsInteractable() || control->GetGameObject()->IsDestroyQueued() ||
        !control->GetGameObject()->GetComponent<RectTransform>())
        return false;
    const Box box = BoundsOf(control);
    const glm::vec2 centre = box.Centre();
    const glm::vec2 screen = glm::vec2(Input::ScreenSize());
    if (centre.x < 0.0f || centre.y < 0.0f || centre.x >= screen.x || centre.y >= screen.y)
        return false;
    const UiSystem& ui = Engine::Current().Subsystem<UiSystem>();
    const Graphic* hit = ui.Raycast(centre);
    return hit && ControlAbove(hit->GetGameObject()) == control->GetGameObject();
}

std::vector<Selectable*> FocusSystem::Candidates() const {
    struct Placed {
        Selectable* control;
        Box box;
    };
    std::vector<Placed> placed;
    for (Selectable* control : SceneObject::FindObjectsOfType<Selectable>())
        if (InReach(control))
            placed.push_back({control, BoundsOf(control)});
    // Rows from the top: a control whose centre is within half the height of a row's first
    // control from that one's centre joins its row; each row reads left to right.
    std::stable_sort(placed.begin(), placed.end(),
                     [](const Placed& a, const Placed& b) { return a.box.Centre().y < b.box.Centre().y; });
    std::vector<Selectable*> out;
    std::size_t rowStart = 0;
    while (rowStart < placed.size()) {
        const Box& first = placed[rowStart].box;
        const float reach = (first.max.y - first.min.y) * 0.5f;
        std::size_t rowEnd = rowStart + 1;
        while (rowEnd < placed.size() && placed[rowEnd].box.Centre().y - first.Centre().y <= reach)
            ++rowEnd;
        std::stable_sort(
            placed.begin() + static_cast<std::ptrdiff_t>(rowStart),
            placed.begin() + static_cast<std::ptrdiff_t>(rowEnd),
            [](const Placed& a, const Placed& b) { return a.box.Centre().x < b.box.Centre().x; });
        for (std::size_t i = rowStart; i < rowEnd; ++i)
            out.push_back(placed[i].control);
        rowStart = rowEnd;
    }
    return out;
}

Selectable* FocusSystem::DefaultFocus(const std::vector<Selectable*>& candidates) const {
    std::vector<Selectable*> starts;
    for (Selectable* control : candidates)
        if (HintOf(control).startsHere)
            starts.push_back(control);
    if (!starts.empty())
        return Frontmost(starts);
    for (Selectable* control : candidates)
        if (!HintOf(control).backs && !HintOf(control).aside)
            return control;
    for (Selectable* control : candidates)
        if (!HintOf(control).aside)
            return control;
    // Only what stays on screen over every panel (the options button while a car drives): nothing
    // is chosen, so that Return or Space then presses nothing; an arrow or Tab still reaches it.
    return nullptr;
}

Selectable* FocusSystem::Nearest(const std::vector<Selectable*>& candidates, glm::vec2 direction) const {
    const Selectable* from = focused_.Get();
    if (!from) {
        Selectable* start = DefaultFocus(candidates);
        return start || candidates.empty() ? start : candidates.front();
    }
    const glm::vec2 origin = BoundsOf(from).Centre();
    Selectable* best = nullptr;
    float bestScore = std::numeric_limits<float>::max();
    for (Selectable* control : candidates) {
        if (control == from)
            continue;
        const glm::vec2 offset = BoundsOf(control).Centre() - origin;
        const float along = glm::dot(offset, direction);
        if (along < 1.0f)
            continue;  // not that way
        // Straight ahead beats off to the side.
        const float across = glm::length(offset - along * direction);
        const float score = along + 2.0f * across;
        if (score < bestScore) {
            bestScore = score;
            best = control;
        }
    }
    return best;
}

Selectable* FocusSystem::Next(const std::vector<Selectable*>& candidates, int step, bool fieldsOnly) const {
    std::vector<Selectable*> ring;
    for (Selectable* control : candidates)
        if (!fieldsOnly || dynamic_cast<InputField*>(control))
            ring.push_back(control);
    if (ring.empty())
        return nullptr;
    const Selectable* from = fieldsOnly ? EditedField() : focused_.Get();
    const auto at = std::find(ring.begin(), ring.end(), from);
    if (at == ring.end())
        return step > 0 ? ring.front() : ring.back();
    const int count = static_cast<int>(ring.size());
    const int index = static_cast<int>(at - ring.begin());
    return ring[static_cast<std::size_t>(((index + step) % count + count) % count)];
}

void FocusSystem::SetFocused(Selectable* control) {
    Move(control, true);
}

void FocusSystem::Move(Selectable* to, bool edit) {
    if (!to)
        return;
    focused_ = to;
    ringShown_ = true;
    auto* field = dynamic_cast<InputField*>(to);
    if (field && edit) {
        if (!field->IsFocused())
            field->ActivateInputField();
    } else if (InputField* edited = EditedField(); edited && edited != field) {
        edited->DeactivateInputField();
    }
}

void FocusSystem::Activate(Selectable* control) {
    if (auto* button = dynamic_cast<Button*>(control))
        button->Click();
    else if (auto* field = dynamic_cast<InputField*>(control))
        fieldToEdit_ = field;  // after the frame's Update, or the field would end the edit at this Return
}

bool FocusSystem::EscapeUsed(const std::vector<Selectable*>& candidates) {
    std::vector<Selectable*> cancels;
    for (Selectable* control : candidates)
        if (HintOf(control).backs)
            cancels.push_back(control);
    if (Selectable* cancel = Frontmost(cancels)) {
        Activate(cancel);
        return true;
    }
    for (BackKeyHandler* handler : SceneObject::FindObjectsOfType<BackKeyHandler>())
        if (handler->OnBackKey())
            return true;
    return false;
}

std::vector<Selectable*> FocusSystem::Refresh() {
    const std::vector<Selectable*> candidates = Candidates();
    auto inReach = [&](const Selectable* c) {
        return c && std::find(candidates.begin(), candidates.end(), c) != candidates.end();
    };
    auto listed = [](const std::vector<Weak<Selectable>>& list, const Selectable* c) {
        return std::any_of(list.begin(), list.end(), [c](const Weak<Selectable>& w) { return w.Get() == c; });
    };
    // What leaves reach while it stays on lies under something that came over it (a dialog, the
    // options): when that goes, it comes back rather than in, and the focus it had comes back to it.
    for (const Weak<Selectable>& was : lastCandidates_) {
        Selectable* c = was.Get();
        if (c && !inReach(c) && c->IsInteractable() && !listed(covered_, c))
            covered_.push_back(c);
    }
    Selectable* focused = focused_.Get();
    if (focused && !inReach(focused) && focused->IsInteractable() && !listed(coveredFocus_, focused))
        coveredFocus_.push_back(focused);
    auto appeared = [&](const Selectable* c) { return !listed(lastCandidates_, c) && !listed(covered_, c); };
    // A panel's start that comes into reach takes the focus (a new panel, a button that wakes), and
    // so do a new panel's controls from one that stays on screen over every panel.
    const bool newStart = std::any_of(candidates.begin(), candidates.end(), [&](const Selectable* c) {
        return HintOf(c).startsHere && appeared(c);
    });
    const bool newOnes = std::any_of(candidates.begin(), candidates.end(),
                                     [&](const Selectable* c) { return !HintOf(c).aside && appeared(c); });
    if (!inReach(focused) || newStart || (HintOf(focused).aside && newOnes)) {
        Selectable* pick = nullptr;
        if (newStart || newOnes) {
            // The new panel's own controls come first.
            std::vector<Selectable*> arrived;
            for (Selectable* c : candidates)
                if (appeared(c) && !HintOf(c).aside)
                    arrived.push_back(c);
            pick = DefaultFocus(arrived);
        }
        // The control a dialog covered, back in reach once the dialog went.
        for (auto it = coveredFocus_.rbegin(); !pick && it != coveredFocus_.rend(); ++it)
            if (inReach(it->Get()))
                pick = it->Get();
        focused_ = pick ? pick : DefaultFocus(candidates);
    }
    // Forget what came back, went off, or has the focus again.
    auto settled = [&](const Weak<Selectable>& w) {
        Selectable* c = w.Get();
        return !c || inReach(c) || !c->IsInteractable();
    };
    covered_.erase(std::remove_if(covered_.begin(), covered_.end(), settled), covered_.end());
    coveredFocus_.erase(std::remove_if(coveredFocus_.begin(), coveredFocus_.end(), settled),
                        coveredFocus_.end());
    lastCandidates_.assign(candidates.begin(), candidates.end());
    return candidates;
}

void FocusSystem::OnBeginFrame() {
    InputSystem& input = Input::System();
    // The pointer in use hides the ring; the next key shows it again.
    if (input.PointerPressedThisFrame() || glm::length(input.PointerDelta()) > 2.0f)
        ringShown_ = false;

    const bool shift = input.KeyHeld(Key::LeftShift) || input.KeyHeld(Key::RightShift);
    const bool tab = input.KeyPressedOrRepeatedThisFrame(Key::Tab);
    if (EditedField()) {
        // The field keeps its keys; Tab goes to the next field of the form.
        if (tab)
            Move(Next(Candidates(), shift ? -1 : 1, true), true);
        return;
    }
    const bool space = input.KeyPressedThisFrame(Key::Space);
    const bool accept =
        space || input.KeyPressedThisFrame(Key::Return) || input.KeyPressedThisFrame(Key::KeypadEnter);
    const bool escape = input.KeyPressedThisFrame(Key::Escape) || input.KeyPressedThisFrame(Key::Back);
    glm::vec2 direction{0.0f};
    if (input.KeyPressedOrRepeatedThisFrame(Key::Left))
        direction = {-1.0f, 0.0f};
    else if (input.KeyPressedOrRepeatedThisFrame(Key::Right))
        direction = {1.0f, 0.0f};
    else if (input.KeyPressedOrRepeatedThisFrame(Key::Up))
        direction = {0.0f, -1.0f};
    else if (input.KeyPressedOrRepeatedThisFrame(Key::Down))
        direction = {0.0f, 1.0f};
    const bool moves = tab || direction != glm::vec2(0.0f);

    if (!accept && !escape && !moves) {
        if (ringShown_)
            Refresh();
        return;
    }
    if (space && skipCallOut_ && skipCallOut_())
        return;  // Space skipped the animation under way

    const bool fresh = !ringShown_;
    if (fresh) {
        // The first key after the pointer: the focus starts afresh where it starts on the screen
        // shown, and a move only shows it there.
        focused_ = nullptr;
        ringShown_ = true;
    }
    const std::vector<Selectable*> candidates = Refresh();
    if (escape) {
        EscapeUsed(candidates);
        return;
    }
    if (moves) {
        if (!fresh)
            Move(tab ? Next(candidates, shift ? -1 : 1, false) : Nearest(candidates, direction), tab);
        return;
    }
    if (Selectable* focused = focused_.Get())
        Activate(focused);
}

bool FocusSystem::RingBounds(glm::vec2& min, glm::vec2& max) const {
    const Selectable* focused = focused_.Get();
    if (!ringShown_ || !InReach(focused))
        return false;
    const Box box = BoundsOf(focused);
    const float gap = std::max(4.0f, static_cast<float>(Input::ScreenSize().y) / 180.0f);
    min = box.min - glm::vec2(gap);
    max = box.max + glm::vec2(gap);
    return true;
}

void FocusSystem::OnLateFrame() {
    if (InputField* field = fieldToEdit_.Get()) {
        fieldToEdit_ = nullptr;
        field->ActivateInputField();
    }
    CanvasDrawList& list = Engine::Current().Subsystem<CanvasDrawList>();
    glm::vec2 min, max;
    if (!list.Recording() || !RingBounds(min, max))
        return;
    // Two bands, the dark one outside: each side is a bar.
    const float band = std::max(4.0f, std::round(static_cast<float>(Input::ScreenSize().y) / 180.0f));
    auto frame = [&](glm::vec2 a, glm::vec2 b, float t, const Color& color) {
        list.AddRect(a, {b.x, a.y + t}, color);
        list.AddRect({a.x, b.y - t}, b, color);
        list.AddRect({a.x, a.y + t}, {a.x + t, b.y - t}, color);
        list.AddRect({b.x - t, a.y + t}, {b.x, b.y - t}, color);
    };
    frame(min - glm::vec2(band), max + glm::vec2(band), band, outer_);
    frame(min, max, band, inner_);
}

}  // namespace platform
