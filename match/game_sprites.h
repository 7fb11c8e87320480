#pragma once
// The pictures the catalogue names ("Faces/face03", "Icons/payment"), drawn by the program: the
// faces of the players and the icons of the box types (the board's floor icons). Made once and
// shared.

#include <string>

#include "model/color.h"
#include "platform/render/color.h"
#include "platform/render/texture.h"

namespace game_sprites {

// The face of a catalogue face name; an unknown name gets the first face.
platform::SpritePtr FaceSprite(const std::string& name);
// The icon of a catalogue icon name ("Icons/" and a box type, "Icons/insurance", "Icons/shares");
// null for a name the board has no picture for.
platform::SpritePtr BoxIconSprite(const std::string& name);
// The catalogue's colour as the renderer's.
platform::Color ToColor(const Color& c);

}  // namespace game_sprites
