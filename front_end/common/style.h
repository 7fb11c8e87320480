#pragma once
// The game's look in code: the palette, the seat colours, the two font weights and their sizes,
// rounded panels, the button states and the faces drawn for players who have not picked one.
// docs/style.md describes it; every screen uses these values instead of its own. Sizes are
// canvas units at the 1920 x 1080 reference. The engine layer draws what it is given and knows
// none of these.

#include <array>

#include "platform/render/color.h"
#include "platform/render/procedural.h"
#include "platform/render/text_service.h"

namespace platform {
class Button;
}

namespace style {

using platform::Color;
using platform::FontWeight;
using platform::SpritePtr;
using platform::TexturePtr;

// Palette.
constexpr Color kInk = Color::FromHex(0x263238);          // text on light surfaces
constexpr Color kInkSoft = Color::FromHex(0x4E6570);      // secondary text, hints, placeholders
constexpr Color kPaper = Color::FromHex(0xFFF8E7);        // panels
constexpr Color kPaperDim = Color::FromHex(0xF1E6CC);     // panel insets, list rows, fields
constexpr Color kPrimary = Color::FromHex(0x1E6FD9);      // main buttons, selection, caret
constexpr Color kAccent = Color::FromHex(0xFFB300);       // highlights, money, the current player
constexpr Color kSuccess = Color::FromHex(0x1B7331);      // gains, confirmations
constexpr Color kDanger = Color::FromHex(0xC62828);       // losses, warnings, cancel
constexpr Color kSky = Color::FromHex(0x7EC8E3);          // the 3D scene's background
constexpr Color kOnPrimary = Color::White();              // text on coloured buttons
constexpr Color kShade = Color(0.0f, 0.0f, 0.0f, 0.45f);  // dims what lies behind a panel

// The four seat colours, in seat order: the only table of them.
constexpr std::array<Color, 4> kSeatColors = {Color::FromHex(0xE53935), Color::FromHex(0x1E88E5),
                                              Color::FromHex(0x43A047), Color::FromHex(0xFDD835)};

// Reading: every text has a contrast of at least kMinTextContrast (the WCAG AA figure) with what
// lies behind it. The colours that carry a meaning (a box type's, a seat's) stay what they are on
// the board; where a text sits on one, or is written in one, these give the shade that reads.
constexpr float kMinTextContrast = 4.5f;
// The WCAG contrast ratio of two colours, 1 to 21.
float Contrast(const Color& a, const Color& b);
// The colour to write in on a fill: white or the ink, whichever reads better there.
Color TextOn(const Color& fill);
// The fill darkened in its own hue just enough for TextOn to read on it (itself when it reads).
Color ReadableFill(const Color& fill);
// A colour to write in on `background`: `color` darkened in its own hue until it reads there.
Color TextShade(const Color& color, const Color& background = kPaper);

// Text: DejaVu Sans, regular for reading, bold for titles, numbers and buttons. A label too long
// for its box (a longer translation, a long name) is drawn smaller, down to BestFitMinimum of its
// size, rather than run out of it.
constexpr FontWeight kBodyWeight = FontWeight::Regular;
constexpr FontWeight kTitleWeight = FontWeight::Bold;
constexpr int kTitleSize = 64;
constexpr int kHeadingSize = 44;
constexpr int kBodySize = 32;
constexpr int kSmallSize = 24;
constexpr int BestFitMinimum(int size) {
    return size * 3 / 5 > 14 ? size * 3 / 5 : 14;
}

// Shapes and spacing.
constexpr int kCornerRadius = 24;  // panels; buttons and fields use kSmallRadius
constexpr int kSmallRadius = 16;
constexpr float kPadding = 32.0f;
constexpr float kGap = 16.0f;
constexpr float kButtonHeight = 96.0f;
constexpr float kFieldHeight = 80.0f;

// Button states: multipliers of the button's own colour.
constexpr Color kNormalTint = Color::White();
constexpr Color kHoverTint = Color(1.08f, 1.08f, 1.08f, 1.0f);
constexpr Color kPressedTint = Color(0.78f, 0.78f, 0.78f, 1.0f);
constexpr Color kDisabledTint = Color(0.75f, 0.75f, 0.75f, 0.5f);

// The shared white rounded sprites (tint them with an image's colour).
const SpritePtr& PanelSprite();
const SpritePtr& ButtonSprite();
const SpritePtr& CircleSprite();

// Styles a button the game's way: the rounded button sprite in `color` (ReadableFill of it), the
// state tints above, and a bold label of 36 units in TextOn of the fill, kept kSmallRadius from
// the rounded ends and drawn smaller when it is too long.
void StyleButton(platform::Button* button, const Color& color);
// Gives a styled button another colour: the fill and its label's colour, as StyleButton does.
void PaintButton(platform::Button* button, const Color& color);

// A simple cartoon face on a coloured round background (players' faces before they pick one).
TexturePtr MakeFaceTexture(int size, const Color& background, const Color& skin, const Color& hair);

}  // namespace style
