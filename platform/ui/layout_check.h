#pragma once
// Reads the UI of the current engine as it is laid out now, at the window's size, the way a player
// would: each text that does not fit its rectangle (measured with the text service, at the size it
// is drawn), each text whose contrast with what is drawn behind it is below the WCAG AA figure of
// 4.5:1, and each control (a button, an input field, a scrollbar) or text that the window cuts.
//
// What lies behind a text is worked out as the renderer would draw it: at points spread over the
// text's lines, every image drawn before the text (its colour, its button tint, its canvas groups'
// alpha and the texel of its sprite) is blended over the backdrop. A text mostly covered by what is
// drawn after it (a panel's shade) is not being read and is left out, as are texts that are not
// drawn (alpha 0) and the labels of disabled buttons (inactive controls need no contrast).
//
//   platform::layout_check::Options options;
//   options.backdrop = camera->backgroundColor;
//   for (const auto& fault : platform::layout_check::CheckUi(options))
//       std::cout << platform::layout_check::Describe(fault) << "\n";

#include <string>
#include <vector>

#include "platform/render/color.h"

namespace platform {
class SceneObject;
}

namespace platform::layout_check {

enum class FaultKind { Overflow, LowContrast, Outside };

struct Fault {
    FaultKind kind = FaultKind::Overflow;
    std::string where;   // the object's path from its canvas, "Canvas/Panel/Title"
    std::string text;    // the text, or a control's label
    std::string detail;  // the figures: sizes, the contrast and its colours, the part cut
};

// WCAG relative luminance of a colour's sRGB channels (alpha ignored), 0 for black to 1 for white.
float RelativeLuminance(const Color& color);
// (lighter + 0.05) / (darker + 0.05): 1 for two equal colours, 21 for black on white.
float ContrastRatio(const Color& a, const Color& b);
constexpr float kMinContrast = 4.5f;

// Blends `top` (its alpha times `alpha`) over an opaque `bottom`; the result is opaque.
Color BlendOver(const Color& bottom, const Color& top, float alpha = 1.0f);

struct Options {
    Color backdrop = Color::Black();  // what lies behind every canvas (the camera's clear colour)
    float minContrast = kMinContrast;
    // The room a control's label keeps from each side of the control it fills (canvas units): a
    // label that runs into a button's rounded ends does not fit it.
    float controlPadding = 16.0f;
};

// The faults of the UI of the current engine, in draw order.
std::vector<Fault> CheckUi(const Options& options = {});

// An object's path from its canvas, "Canvas/Panel/Title".
std::string PathOf(const SceneObject* object);
// The text of the object, or of its first active child that has one (a button's label); empty for none.
std::string LabelOf(const SceneObject* object);

const char* KindName(FaultKind kind);  // "overflow", "contrast", "outside"
// One line: "overflow: Canvas/Panel/Title \"Escolha sua profissão\": needs 612 x 52 px, has 496 x 52".
std::string Describe(const Fault& fault);

}  // namespace platform::layout_check
