#pragma once
// The "showcase" scene (caminhos --scene showcase): everything the engine draws and plays, at
// once and in quantity, for looking at, for the screenshot test and for the frame benchmark.
//
// On screen: 300 lit meshes with vertex colours turning over a textured floor, a textured sprite
// (a face drawn by the program), 500 particles, and on the canvas a panel that slides in and out
// ("Show"), buttons, the accented line "Ação, família, São João", a text field and a scroll
// view; 200 UI elements and 50 texts in all.

#include "front_end/common/style.h"
#include "platform/render/color.h"

namespace debug {

// Registers the scene under the name "showcase".
void RegisterShowcaseScene();

// Fixed places of the picture that the screenshot test reads (canvas units at the 1920 x 1080
// reference, origin top-left, +Y down; the canvas scales them with the window).
namespace showcase_layout {
// A row of palette swatches along the bottom-left corner.
constexpr float kSwatchLeft = 40.0f;
constexpr float kSwatchTop = 980.0f;
constexpr float kSwatchSize = 60.0f;
constexpr float kSwatchGap = 10.0f;
constexpr platform::Color kSwatches[4] = {style::kPrimary, style::kAccent, style::kSuccess, style::kDanger};
// The panel with the accented text: its line of text sits in this box.
constexpr float kTitleLeft = 80.0f;
constexpr float kTitleTop = 60.0f;
constexpr float kTitleWidth = 760.0f;
constexpr float kTitleHeight = 90.0f;
constexpr platform::Color kTitleBack = style::kPaper;
constexpr platform::Color kTitleInk = style::kInk;
constexpr const char* kTitleText = "Ação, família, São João";
// The sky: nothing is drawn over the top-right corner but the camera's background.
constexpr platform::Color kSky = style::kSky;
}  // namespace showcase_layout

}  // namespace debug
