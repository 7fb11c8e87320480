#pragma once
// What the game's controls are for the keys, from the names the screens give them: the accepts,
// the choices and the spins are where the focus starts on their panel; the backs, the closes and
// the cancels are what Escape presses. The kits that make the game's buttons call Apply on each.
//
//   key_roles::Apply(button);               // "Accept": the focus starts here
//   key_roles::SetAside(optionsButton);     // on screen over every panel, never the start

#include <string>

namespace platform {
class Selectable;
}

namespace key_roles {

// Whether a control of that name is where the focus starts, or what Escape presses.
bool StartsHere(const std::string& name);
bool Backs(const std::string& name);

// Marks the control by its object's name (nothing for a plain one).
void Apply(platform::Selectable* control);
// Marks a control the focus may reach but never starts on.
void SetAside(platform::Selectable* control);
// Marks a control as where the focus starts, or as what Escape presses, whatever its name.
void SetStartsHere(platform::Selectable* control);
void SetBacks(platform::Selectable* control);

}  // namespace key_roles
