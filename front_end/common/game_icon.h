#pragma once
// The game's icon, drawn by the program in the game's palette: a red car on a winding road over a
// green hill under the sky, inside a rounded square. The desktop entry's icons are made from it at
// build time (packaging/make_icons.cpp), so no picture is kept in the repository.

#include "platform/render/procedural.h"

namespace style {

// The icon at `size` x `size` pixels (clamped to 16..1024). Outside the rounded square it is
// transparent. Small sizes leave out the road's centre line.
platform::PixelCanvas DrawGameIcon(int size);

}  // namespace style
