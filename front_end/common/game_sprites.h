#pragma once
// The players' pictures the catalogue names ("Faces/face03"), drawn by the program and made once,
// and the catalogue's colours as the renderer's. The icons of the box types are the board's floor
// icons (board_world/board_art.h, BoxIconSprite).

#include <string>

#include "model/color.h"
#include "platform/render/color.h"
#include "platform/render/texture.h"

namespace game_sprites {

// The face of a catalogue face name; an unknown name gets the first face.
platform::SpritePtr FaceSprite(const std::string& name);
// The catalogue's colour as the renderer's.
platform::Color ToColor(const Color& c);

}  // namespace game_sprites
