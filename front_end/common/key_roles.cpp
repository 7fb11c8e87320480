#include "front_end/common/key_roles.h"

#include <set>

#include "platform/engine/scene_object.h"
#include "platform/ui/button.h"
#include "platform/ui/focus.h"

namespace key_roles {
namespace {

platform::FocusHint* HintOn(platform::Selectable* control) {
    if (!control)
        return nullptr;
    platform::SceneObject* object = control->GetGameObject();
    auto* hint = object->GetComponent<platform::FocusHint>();
    return hint ? hint : object->AddComponent<platform::FocusHint>();
}

}  // namespace

bool StartsHere(const std::string& name) {
    // The accepts and choices of the panels, the strip's and the roulettes' spins, the menus' plays,
    // the options' way back to the game, and the answer of a question that stays where it is (the
    // sure-you-want-to-leave question's "No": Return right after it opens must not leave).
    static const std::set<std::string> names = {"Accept", "Choose",     "OK",   "Ok",       "Roulette",
                                                "Spin",   "SpinButton", "Play", "Continue", "No"};
    return names.count(name) > 0;
}

bool Backs(const std::string& name) {
    // "No" is the answer of the sure-you-want-to-leave question that stays; "Continue" goes back
    // to the game from its options.
    static const std::set<std::string> names = {"Back", "Cancel", "Close", "No", "Continue"};
    return names.count(name) > 0;
}

void Apply(platform::Selectable* control) {
    if (!control)
        return;
    const std::string& name = control->GetGameObject()->GetName();
    const bool starts = StartsHere(name);
    const bool backs = Backs(name);
    if (!starts && !backs)
        return;
    platform::FocusHint* hint = HintOn(control);
    hint->startsHere = starts;
    hint->backs = backs;
}

void SetAside(platform::Selectable* control) {
    if (platform::FocusHint* hint = HintOn(control))
        hint->aside = true;
}

void SetStartsHere(platform::Selectable* control) {
    if (platform::FocusHint* hint = HintOn(control))
        hint->startsHere = true;
}

void SetBacks(platform::Selectable* control) {
    if (platform::FocusHint* hint = HintOn(control))
        hint->backs = true;
}

}  // namespace key_roles
