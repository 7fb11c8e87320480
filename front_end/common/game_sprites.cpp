/*
 * Turns the face names used by the game's content into sprites drawn by the program. A name is
 * reduced to an index into a fixed table of looks, and the sprite for that index is drawn on first
 * request and kept for later ones.
 */
#include "front_end/common/game_sprites.h"

#include <array>
#include <map>

#include "front_end/common/style.h"

namespace game_sprites {
namespace {

constexpr int kFaceSize = 256;

// Skin and hair of the catalogue's faces, in face order.
struct FaceLook {
    std::uint32_t skin;
    std::uint32_t hair;
};
// The position is the face number less one, so reordering the rows changes who looks like what.
constexpr std::array<FaceLook, 8> kFaces = {{{0xF1C27D, 0x4E342E},
                                             {0xE0AC69, 0x212121},
                                             {0x8D5524, 0x1B1B1B},
                                             {0xFFDBAC, 0xF9A825},
                                             {0xC68642, 0x6D4C41},
                                             {0xFFE0BD, 0xB71C1C},
                                             {0xA0522D, 0x3E2723},
                                             {0xF5CBA7, 0x9E9E9E}}};

// "Faces/face03" is face 3 (counted from 1); anything else is face 1.
std::size_t FaceIndex(const std::string& name) {
    // rfind with position 0 tests only the start of the name.
    const std::string prefix = "Faces/face";
    if (name.rfind(prefix, 0) != 0 || name.size() == prefix.size())
        return 0;
    int number = 0;
    for (std::size_t i = prefix.size(); i < name.size(); ++i) {
        // The limit is tested before each digit is added, so the number never passes 10009 and
        // can't overflow.
        if (name[i] < '0' || name[i] > '9' || number > 1000)
            return 0;
        number = number * 10 + (name[i] - '0');
    }
    // Numbers past the table wrap round: face 9 gives 8 % 8 = 0, the first face again.
    return number >= 1 ? static_cast<std::size_t>(number - 1) % kFaces.size() : 0;
}

}  // namespace

platform::SpritePtr FaceSprite(const std::string& name) {
    // Keyed by index, not name, so names that lead to the same face share one sprite.
    static std::map<std::size_t, platform::SpritePtr> made;
    const std::size_t index = FaceIndex(name);
    // A reference to the map's slot, so the assignment below fills the cache itself.
    platform::SpritePtr& sprite = made[index];
    if (!sprite) {
        const FaceLook& look = kFaces[index];
        sprite = platform::Sprite::Create(style::MakeFaceTexture(kFaceSize, style::kPaperDim,
                                                                 platform::Color::FromHex(look.skin),
                                                                 platform::Color::FromHex(look.hair)));
    }
    return sprite;
}

platform::Color ToColor(const Color& c) {
    return {c.r, c.g, c.b, c.a};
}

}  // namespace game_sprites
