#pragma once
// For tests that drive the game from outside with real pointer events (the browser tests), off
// unless the program was started with --ui-probe. The console then gets one line each time the
// controls in reach settle on a new set (the same for a few frames, so a panel growing in is told
// once, where it stops): each control's object path, its label, its rectangle in window pixels and
// what it is for the keys (where the focus starts, a back, a control that stands aside).
//
//   caminhos-ui {"screen":[1280,720],"controls":[{"path":"Canvas/Menu/NewGame","label":"New game",
//                "rect":[453,235,374,64],"start":false,"backs":false,"aside":false,"field":false}]}
//
// and once, at start, the money texts of a table of amounts in the culture chosen for the run:
//
//   caminhos-money {"culture":"pt-BR","amounts":[0,150000,...],"texts":["R$ 0","R$ 150.000",...]}
//
// The controls in reach are the focus system's: interactable, inside the window and on top at their
// centre, so a click at a rectangle's centre reaches its control. Without --ui-probe nothing of this is
// made.

#include <ostream>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace debug {

struct ProbedControl {
    std::string path;   // "Canvas/Panel/Accept"
    std::string label;  // the button's text; empty for a picture
    glm::ivec2 min{0};  // top-left, window pixels
    glm::ivec2 size{0};
    bool start = false;  // where the focus starts (an accept, a spin)
    bool backs = false;  // what Escape presses (a back, a close, a cancel)
    bool aside = false;  // on screen over every panel (the options button)
    bool field = false;  // a text field
};

// The controls in reach in the current engine, in reading order.
std::vector<ProbedControl> ControlsInReach();
// The "caminhos-ui ..." line of a set of controls in a window of `screen` pixels.
std::string DescribeControls(const std::vector<ProbedControl>& controls, glm::ivec2 screen);

// The amounts the money line formats (those of the desktop's table of money cases).
const std::vector<float>& ProbeAmounts();
// The "caminhos-money ..." line in the current culture.
std::string MoneyLine();

// Prints the money line now and, from the next frame on, a controls line each time they settle on
// a new set, to `out` (flushed at each line). Called once, with the engine that runs the game.
void EnableUiProbe(std::ostream& out);

}  // namespace debug
