/*
 * Makes the pictures, meshes and materials of the 3D board in code. Flat pictures are painted on
 * pixel canvases, and the floor icons share one atlas that is cut into sprites found by name.
 * Solid shapes are gathered as coloured triangles in a MeshBuilder, where the caller passes a
 * point inside the shape so that faces turn outwards, and Build makes the mesh. Textures,
 * materials and the repeated models are kept in function statics and handed out shared, so a
 * change to one shows wherever it is used; cars and the board's slab and top are built anew on
 * each call.
 */
#include "board_world/board_art.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "board_world/road_side_colors.h"
#include "front_end/common/style.h"
#include "model/bry_board.h"
#include "platform/engine/log.h"
#include "platform/render/procedural.h"

namespace board_art {
namespace {

using platform::Color;

constexpr float kPi = 3.14159265358979f;

// Fills a polygon given in pixels, each pixel covered by the share of its 4 x 4 samples inside.
void FillPolygon(platform::PixelCanvas& canvas, const std::vector<glm::vec2>& points, const Color& color) {
    // Fewer than three points enclose no area; the test also keeps an empty list away from
    // points[0] and size() - 1 below.
    if (points.size() < 3)
        return;
    // The bounding box limits the sampling to pixels the polygon can touch.
    glm::vec2 low = points[0], high = points[0];
    for (const glm::vec2& p : points) {
        low = glm::min(low, p);
        high = glm::max(high, p);
    }
    // Even-odd test: counts the edges that cross a ray going right from q, and an odd count means
    // inside. Comparing both ends with the same strict > counts a shared corner once and skips
    // level edges, so b.y - a.y is not zero in the division. The direction in which the points run
    // makes no difference.
    auto inside = [&](glm::vec2 q) {
        bool in = false;
        // j trails i by one, so the first edge tested is the closing one, from the last point to
        // the first.
        for (std::size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
            const glm::vec2 a = points[i], b = points[j];
            if ((a.y > q.y) != (b.y > q.y) && q.x < (b.x - a.x) * (q.y - a.y) / (b.y - a.y) + a.x)
                in = !in;
        }
        return in;
    };
    // Clamping to the canvas lets a polygon hang over its border without reaching pixels that
    // don't exist.
    for (int y = std::max(0, static_cast<int>(low.y));
         y <= std::min(canvas.Height() - 1, static_cast<int>(high.y)); ++y) {
        for (int x = std::max(0, static_cast<int>(low.x));
             x <= std::min(canvas.Width() - 1, static_cast<int>(high.x)); ++x) {
            // Samples sit at 0.125, 0.375, 0.625 and 0.875 of the pixel in both directions. An
            // edge that covers 8 of the 16 blends the colour at 0.5, which gives smooth outlines.
            int hits = 0;
            for (int sy = 0; sy < 4; ++sy)
                for (int sx = 0; sx < 4; ++sx)
                    hits += inside({x + (sx + 0.5f) / 4.0f, y + (sy + 0.5f) / 4.0f}) ? 1 : 0;
            if (hits)
                canvas.Blend(x, y, color, hits / 16.0f);
        }
    }
}

// Ten points, 36 degrees apart, that alternate between the outer and inner radius. `turn` is the
// angle of the first outer point; the default points up on a canvas, where y grows downwards.
std::vector<glm::vec2> Star(glm::vec2 center, float outer, float inner, float turn = -kPi / 2.0f) {
    std::vector<glm::vec2> points;
    for (int i = 0; i < 10; ++i) {
        const float r = i % 2 ? inner : outer;
        const float a = turn + i * kPi / 5.0f;
        points.push_back(center + r * glm::vec2(std::cos(a), std::sin(a)));
    }
    return points;
}

// Samples a heart curve at 48 points. Its x runs from -16 to 16, so size / 32 makes `size` the
// full width, and y is negated because the canvas counts downwards. At size 40 the lower tip lies
// 17 * 40 / 32 = 21.25 below the centre.
std::vector<glm::vec2> Heart(glm::vec2 center, float size) {
    std::vector<glm::vec2> points;
    for (int i = 0; i < 48; ++i) {
        const float t = 2.0f * kPi * i / 48.0f;
        const float x = 16.0f * std::pow(std::sin(t), 3.0f);
        const float y =
            13.0f * std::cos(t) - 5.0f * std::cos(2 * t) - 2.0f * std::cos(3 * t) - std::cos(4 * t);
        points.push_back(center + glm::vec2(x, -y) * (size / 32.0f));
    }
    return points;
}

// The side of one atlas cell in pixels. The symbols in PaintIcon use fixed pixel offsets, so they
// don't follow a change of this value.
constexpr int kCell = 128;
constexpr int kAtlasColumns = 4;

// Draws one icon into its cell: a white tile with a ring of the icon's colour and its symbol.
void PaintIcon(platform::PixelCanvas& canvas, int cell, const std::string& name) {
    // Cells fill row by row: cell 6 is column 2, row 1, so its origin is (256, 128).
    const glm::vec2 origin(static_cast<float>((cell % kAtlasColumns) * kCell),
                           static_cast<float>((cell / kAtlasColumns) * kCell));
    const glm::vec2 c = origin + glm::vec2(kCell / 2.0f);
    const Color ink = style::kInk;
    const Color paper = style::kPaper;
    // Each symbol calls this first, because the paper disc would cover what had been drawn before
    // it. Radius 62 fits the 64 pixels from the centre to the cell's edge.
    auto ring = [&](const Color& color) {
        canvas.FillCircle(c, 62.0f, paper);
        canvas.StrokeCircle(c, 62.0f, 7.0f, color);
    };
    // Offsets are in pixels from the cell's centre, with negative y towards the top.
    auto at = [&](float x, float y) { return c + glm::vec2(x, y); };
    // No branch catches an unknown name: its cell would stay blank, without even a ring. A name
    // added to FloorIconNames therefore needs a branch here.
    if (name == "coin") {
        ring(Color::FromHex(0x1A8F85));
        canvas.FillCircle(c, 38.0f, Color::FromHex(0xFFC107));
        canvas.StrokeCircle(c, 38.0f, 5.0f, Color::FromHex(0xE0A000));
        canvas.DrawLine(at(0, -22), at(0, 22), 7.0f, Color::FromHex(0x8D6E00));
        canvas.DrawLine(at(-12, -10), at(12, -10), 6.0f, Color::FromHex(0x8D6E00));
        canvas.DrawLine(at(-12, 10), at(12, 10), 6.0f, Color::FromHex(0x8D6E00));
    } else if (name == "arrow_up" || name == "arrow_down") {
        const bool up = name == "arrow_up";
        const Color color = up ? Color::FromHex(0x2E9E4F) : Color::FromHex(0xD93A32);
        ring(color);
        // The factor mirrors one outline top to bottom: the tip is at y = -38 for the up arrow and
        // at 38 for the down arrow.
        const float s = up ? 1.0f : -1.0f;
        FillPolygon(canvas,
                    {at(0, -38 * s), at(32, -4 * s), at(12, -4 * s), at(12, 36 * s), at(-12, 36 * s),
                     at(-12, -4 * s), at(-32, -4 * s)},
                    color);
    } else if (name == "star") {
        ring(Color::FromHex(0xB3547F));
        FillPolygon(canvas, Star(c, 44.0f, 19.0f), Color::FromHex(0xFFB300));
    } else if (name == "rings") {
        ring(Color::FromHex(0xE91E63));
        canvas.StrokeCircle(at(-13, 4), 24.0f, 7.0f, Color::FromHex(0xFFB300));
        canvas.StrokeCircle(at(13, 4), 24.0f, 7.0f, Color::FromHex(0xFFB300));
        FillPolygon(canvas, Star(at(0, -30), 9.0f, 4.0f), Color::FromHex(0x81D4FA));
    } else if (name == "family") {
        ring(Color::FromHex(0xEC407A));
        canvas.FillCircle(at(-18, -20), 12.0f, Color::FromHex(0x1E88E5));
        canvas.FillRoundedRect(at(-32, -6), at(-4, 34), 10.0f, Color::FromHex(0x1E88E5));
        canvas.FillCircle(at(18, -20), 12.0f, Color::FromHex(0xE53935));
        canvas.FillRoundedRect(at(4, -6), at(32, 34), 10.0f, Color::FromHex(0xE53935));
        canvas.FillCircle(at(0, 6), 8.0f, Color::FromHex(0xFDD835));
        canvas.FillRoundedRect(at(-8, 14), at(8, 34), 6.0f, Color::FromHex(0xFDD835));
    } else if (name == "house") {
        ring(Color::FromHex(0x8D6E63));
        FillPolygon(canvas, {at(0, -40), at(40, -4), at(-40, -4)}, Color::FromHex(0xD84315));
        canvas.FillRect(at(-28, -6), at(28, 36), Color::FromHex(0xFFE0B2));
        canvas.FillRect(at(-8, 12), at(8, 36), Color::FromHex(0x6D4C41));
        canvas.FillRect(at(14, 2), at(24, 12), Color::FromHex(0x4FC3F7));
    } else if (name == "warning") {
        ring(Color::FromHex(0xD93A32));
        FillPolygon(canvas, {at(0, -40), at(42, 34), at(-42, 34)}, Color::FromHex(0xD93A32));
        // A smaller triangle in the paper colour leaves only a red border of the one beneath.
        FillPolygon(canvas, {at(0, -24), at(28, 24), at(-28, 24)}, paper);
        canvas.DrawLine(at(0, -10), at(0, 8), 8.0f, ink);
        canvas.FillCircle(at(0, 17), 4.5f, ink);
    } else if (name == "taxes") {
        ring(Color::FromHex(0x546E7A));
        canvas.FillRoundedRect(at(-26, -38), at(26, 38), 6.0f, Color::White());
        // Five lines of writing at y = -24 to 24, 12 apart. The last stops at x = 2 because the
        // red dot, centred at x = 14 with radius 10, begins at x = 4.
        for (int line = 0; line < 5; ++line)
            canvas.DrawLine(at(-16, -24 + line * 12.0f), at(line == 4 ? 2.0f : 16.0f, -24 + line * 12.0f),
                            4.0f, Color::FromHex(0x90A4AE));
        canvas.FillCircle(at(14, 26), 10.0f, Color::FromHex(0xD93A32));
    } else if (name == "lightning") {
        ring(Color::FromHex(0x6A1B9A));
        FillPolygon(canvas, {at(8, -42), at(-24, 6), at(-2, 6), at(-10, 42), at(24, -8), at(2, -8)},
                    Color::FromHex(0x7B1FA2));
    } else if (name == "briefcase") {
        ring(Color::FromHex(0x1E6FD9));
        canvas.FillRoundedRect(at(-14, -32), at(14, -18), 5.0f, Color::FromHex(0x4E342E));
        canvas.FillRoundedRect(at(-8, -28), at(8, -20), 2.0f, paper);
        canvas.FillRoundedRect(at(-38, -22), at(38, 30), 8.0f, Color::FromHex(0x6D4C41));
        canvas.FillRect(at(-38, -2), at(38, 3), Color::FromHex(0x4E342E));
        canvas.FillRect(at(-5, -6), at(5, 8), Color::FromHex(0xFFB300));
    } else if (name == "signpost") {
        ring(Color::FromHex(0xFFB300));
        canvas.FillRect(at(-4, -34), at(4, 40), Color::FromHex(0x6D4C41));
        FillPolygon(canvas, {at(-30, -30), at(24, -30), at(36, -20), at(24, -10), at(-30, -10)},
                    Color::FromHex(0x2E9E4F));
        FillPolygon(canvas, {at(30, 0), at(-24, 0), at(-36, 10), at(-24, 20), at(30, 20)},
                    Color::FromHex(0x1E6FD9));
    } else if (name == "dice") {
        ring(Color::FromHex(0x26A69A));
        canvas.FillRoundedRect(at(-32, -32), at(32, 32), 12.0f, Color::White());
        for (glm::vec2 d : {glm::vec2(-16, -16), glm::vec2(16, 16), glm::vec2(0, 0), glm::vec2(16, -16),
                            glm::vec2(-16, 16)})
            canvas.FillCircle(c + d, 6.0f, ink);
        canvas.StrokeCircle(c, 45.0f, 2.0f, Color::FromHex(0x26A69A));
    } else if (name == "flag" || name == "finish") {
        ring(name == "flag" ? Color::FromHex(0x2E9E4F) : ink);
        canvas.FillRect(at(-26, -38), at(-20, 40), Color::FromHex(0x6D4C41));
        if (name == "flag") {
            FillPolygon(canvas, {at(-20, -38), at(34, -22), at(-20, -6)}, Color::FromHex(0x2E9E4F));
        } else {
            // A chequered cloth of 6 x 4 squares, 9 pixels each, that starts at the pole's right
            // edge. Squares whose row and column add up to an even number are dark, the top left
            // one included.
            for (int row = 0; row < 4; ++row)
                for (int col = 0; col < 6; ++col)
                    canvas.FillRect(at(-20 + col * 9.0f, -38 + row * 9.0f),
                                    at(-11 + col * 9.0f, -29 + row * 9.0f),
                                    (row + col) % 2 ? Color::White() : ink);
        }
    } else if (name == "heart" || name == "broken_heart") {
        ring(Color::FromHex(0xE91E63));
        FillPolygon(canvas, Heart(at(0, 2), 40.0f), Color::FromHex(0xE53935));
        if (name == "broken_heart") {
            // Three strokes in the paper colour make the crack; each begins where the one before
            // it ends.
            canvas.DrawLine(at(2, -24), at(-8, -4), 5.0f, paper);
            canvas.DrawLine(at(-8, -4), at(8, 10), 5.0f, paper);
            canvas.DrawLine(at(8, 10), at(-2, 32), 5.0f, paper);
        }
    }
}

// The shared picture and, for each icon name, the sprite that shows its cell.
struct Atlas {
    platform::TexturePtr texture;
    std::map<std::string, platform::SpritePtr> sprites;
};

const Atlas& IconAtlas() {
    static const Atlas atlas = [] {
        Atlas made;
        const std::vector<std::string>& names = FloorIconNames();
        // Rounds up to whole rows: 17 names in 4 columns give (17 + 3) / 4 = 5 rows, a texture of
        // 512 x 640 pixels.
        const int rows = static_cast<int>((names.size() + kAtlasColumns - 1) / kAtlasColumns);
        // Painted when first drawn, and let go once the graphics card has it.
        made.texture = platform::Texture::Painted(kAtlasColumns * kCell, rows * kCell, "FloorIcons", [rows] {
            // This runs after the surrounding function may have returned, so `rows` is captured by
            // value.
            platform::PixelCanvas canvas(kAtlasColumns * kCell, rows * kCell);
            // Same list, same order as the sprites below: the position of a name is what ties its
            // painted cell to its sprite.
            const std::vector<std::string>& all = FloorIconNames();
            for (std::size_t i = 0; i < all.size(); ++i)
                PaintIcon(canvas, static_cast<int>(i), all[i]);
            return canvas.Pixels();
        });
        for (std::size_t i = 0; i < names.size(); ++i) {
            // The same column and row sums as in PaintIcon. The sprite leaves out one pixel on
            // each side so that filtering doesn't pull in a neighbour's colour; the remaining 126
            // pixels at 128 / 6 per unit are about 5.9 units.
            const float x = static_cast<float>((i % kAtlasColumns) * kCell);
            const float y = static_cast<float>((i / kAtlasColumns) * kCell);
            // About six units across: most of the road's eight.
            made.sprites[names[i]] =
                platform::Sprite::Create(made.texture, {x + 1, y + 1, kCell - 2.0f, kCell - 2.0f},
                                         {0.5f, 0.5f}, glm::vec4(0.0f), kCell / 6.0f);
        }
        return made;
    }();
    return atlas;
}

// Alpha is kept. Nothing is clamped, and a factor above 1 brightens, as the tree crown does with
// 1.1.
Color Shade(const Color& color, float factor) {
    return {color.r * factor, color.g * factor, color.b * factor, color.a};
}

}  // namespace

// Orders the corners so that the cross product of the edges points away from `inside`, which frees
// callers from minding the winding. For (0,0,0), (1,0,0), (0,1,0) it points to +z: with `inside`
// at z = -1 the order stays, at z = 1 b and c are swapped. `inside` must lie off the triangle's
// plane, or the test says nothing.
void MeshBuilder::Triangle(glm::vec3 a, glm::vec3 b, glm::vec3 c, const Color& color,
                           const glm::vec3& inside) {
    if (glm::dot(glm::cross(b - a, c - a), (a + b + c) / 3.0f - inside) < 0.0f)
        std::swap(b, c);
    // Taken before the insertion, so it is the index of this triangle's first vertex. Vertices are
    // not shared between triangles, so each one keeps its own flat colour.
    const int base = static_cast<int>(vertices_.size());
    vertices_.insert(vertices_.end(), {a, b, c});
    colors_.insert(colors_.end(), {color, color, color});
    triangles_.insert(triangles_.end(), {base, base + 1, base + 2});
}

// The corners must follow one another around the edge, because the cut runs from a to c. Both
// halves get the same `inside` and so face the same way.
void MeshBuilder::Quad(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, const Color& color,
                       const glm::vec3& inside) {
    Triangle(a, b, c, color, inside);
    Triangle(a, c, d, color, inside);
}

// A box around `center` with full edge lengths in `size`. Faces whose bit is set in `leaveOut` are
// not added, which saves triangles that nobody can see.
void MeshBuilder::Box(const glm::vec3& center, const glm::vec3& size, const Color& color, unsigned leaveOut) {
    const glm::vec3 h = size * 0.5f;
    // The corner's index holds its signs: bit 1 is +x, bit 2 is +y, bit 4 is +z. Corner 5 is
    // therefore at +x, -y, +z.
    glm::vec3 corner[8];
    for (int i = 0; i < 8; ++i)
        corner[i] = center + glm::vec3(i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z);
    // Rows are the faces at -z, +z, -y, +y, -x and +x. Bit f of `leaveOut` drops row f and row 2
    // is the darkened bottom, so the order can't change alone.
    const int faces[6][4] = {{0, 1, 3, 2}, {4, 5, 7, 6}, {0, 1, 5, 4},
                             {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 3, 7, 5}};
    // Tops catch more light than sides on a software renderer's per-vertex light; a slight
    // darkening of the bottom keeps the shapes readable.
    for (int f = 0; f < 6; ++f) {
        if (!(leaveOut & (1u << f)))
            Quad(corner[faces[f][0]], corner[faces[f][1]], corner[faces[f][2]], corner[faces[f][3]],
                 f == 2 ? Shade(color, 0.8f) : color, center);
    }
}

// `base` is the centre of the first cap and the body runs `height` along `axis`, whose length
// doesn't matter as long as it isn't zero. Each side costs four triangles, two for the wall and
// one for each cap, so 10 sides make 40.
void MeshBuilder::Cylinder(const glm::vec3& base, const glm::vec3& axis, float radius, float height,
                           int sides, const Color& color) {
    const glm::vec3 up = glm::normalize(axis);
    // The helper must not be parallel to the axis, or the cross product below would be zero and
    // couldn't be normalized; a nearly vertical axis takes x instead of y.
    const glm::vec3 helper = std::abs(up.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
    const glm::vec3 u = glm::normalize(glm::cross(up, helper));
    // u and v are unit vectors at right angles to the axis and to each other, so cosine and sine
    // along them trace the circle.
    const glm::vec3 v = glm::cross(up, u);
    const glm::vec3 top = base + up * height;
    const glm::vec3 center = base + up * (height * 0.5f);
    for (int i = 0; i < sides; ++i) {
        const float a0 = 2.0f * kPi * i / sides, a1 = 2.0f * kPi * (i + 1) / sides;
        const glm::vec3 r0 = radius * (std::cos(a0) * u + std::sin(a0) * v);
        const glm::vec3 r1 = radius * (std::cos(a1) * u + std::sin(a1) * v);
        Quad(base + r0, base + r1, top + r1, top + r0, color, center);
        Triangle(top, top + r0, top + r1, color, center);
        Triangle(base, base + r0, base + r1, Shade(color, 0.8f), center);
    }
}

// Gives a flat outline a thickness. With `alongZ` the outline stands in x and y and the depth runs
// along z; otherwise it lies in x and z and the depth runs along y. The caps are fans from the
// average of the points, so every edge must be visible from there, as in the star and the heart.
void MeshBuilder::Extrude(const std::vector<glm::vec2>& outline, float depth, const glm::vec3& center,
                          const Color& color, bool alongZ) {
    glm::vec2 middle(0.0f);
    for (const glm::vec2& p : outline)
        middle += p;
    middle /= static_cast<float>(outline.size());
    auto at = [&](glm::vec2 p, float side) {
        return alongZ ? center + glm::vec3(p.x, p.y, side) : center + glm::vec3(p.x, side, p.y);
    };
    // Half the depth goes to each side, so `center` is the middle of the solid.
    const float h = depth * 0.5f;
    for (std::size_t i = 0; i < outline.size(); ++i) {
        // The remainder joins the last point back to the first.
        const glm::vec2 a = outline[i], b = outline[(i + 1) % outline.size()];
        Quad(at(a, -h), at(b, -h), at(b, h), at(a, h), Shade(color, 0.85f), at(middle, 0));
        Triangle(at(middle, h), at(a, h), at(b, h), color, at(middle, 0));
        Triangle(at(middle, -h), at(a, -h), at(b, -h), color, at(middle, 0));
    }
}

// Copies the gathered data, so the builder stays as it was. Normals come last because they are
// worked out from the vertices and triangles.
platform::MeshPtr MeshBuilder::Build(std::string name) const {
    auto mesh = std::make_shared<platform::Mesh>(std::move(name));
    mesh->vertices = vertices_;
    mesh->colors = colors_;
    mesh->triangles = triangles_;
    mesh->RecalculateNormals();
    return mesh;
}

// The picture's width runs across the road and its height along it. Each sidewalk takes a fifth of
// the width, 12.8 of 64 pixels.
platform::TexturePtr RoadTexture() {
    static const platform::TexturePtr texture = [] {
        const int width = 64, height = 256;
        platform::PixelCanvas canvas(width, height, Color::FromHex(0x59636B));
        // Sidewalks: pale paving with a kerb line next to the road.
        for (int side = 0; side < 2; ++side) {
            const float x0 = side ? width * 0.8f : 0.0f;
            canvas.FillRect({x0, 0}, {x0 + width * 0.2f, static_cast<float>(height)},
                            Color::FromHex(0xF4F1EA));
            // Joints every 32 pixels divide the height of 256 evenly, so the paving goes on
            // without a break where the picture repeats.
            for (int row = 0; row < height; row += 32)
                canvas.FillRect({x0, static_cast<float>(row)}, {x0 + width * 0.2f, row + 2.0f},
                                Color::FromHex(0xD8D2C4));
            // The kerb lies on the road side of its sidewalk: from 10.8 to 12.8 on the left, from
            // 51.2 on the right.
            const float kerb = side ? width * 0.8f : width * 0.2f - 2.0f;
            canvas.FillRect({kerb, 0}, {kerb + 2.0f, static_cast<float>(height)}, Color::FromHex(0xB0A898));
        }
        // Asphalt grain, edge lines and the dashed middle line.
        for (int y = 0; y < height; y += 3)
            for (int x = 14 + (y * 7) % 5; x < 50; x += 6)
                canvas.Blend(x, y, Color::FromHex(0x6B757D), 0.6f);
        canvas.FillRect({15, 0}, {17, static_cast<float>(height)}, Color::FromHex(0xECEFF1));
        canvas.FillRect({47, 0}, {49, static_cast<float>(height)}, Color::FromHex(0xECEFF1));
        // Only half of the height is painted; repeated along the road, this gives dashes with gaps
        // of the same length.
        canvas.FillRect({31, 0}, {33, height * 0.5f}, Color::FromHex(0xFFD54F));
        platform::TexturePtr made = canvas.ToTexture("Road");
        made->SetWrap(platform::TextureWrap::Repeat);
        return made;
    }();
    return texture;
}

platform::TexturePtr WaterTexture() {
    static const platform::TexturePtr texture = [] {
        const int size = 128;
        platform::PixelCanvas canvas(size, size, Color::FromHex(0x4FB3D9, 0.85f));
        // Scatters 40 ripples without random numbers, so the picture is the same in each run. For
        // i = 4 the start is (148 % 128, 212 % 128) = (20, 84).
        for (int i = 0; i < 40; ++i) {
            const float x = static_cast<float>((i * 37) % size);
            const float y = static_cast<float>((i * 53) % size);
            canvas.DrawLine({x, y}, {x + 10.0f, y + 1.0f}, 2.0f, Color::FromHex(0xB3E5FC, 0.8f));
        }
        platform::TexturePtr made = canvas.ToTexture("Water");
        made->SetWrap(platform::TextureWrap::Repeat);
        return made;
    }();
    return texture;
}

// The order fixes each icon's cell in the atlas, both for painting and for cutting out the
// sprites.
const std::vector<std::string>& FloorIconNames() {
    static const std::vector<std::string> names = {
        "coin",      "arrow_up",  "arrow_down", "star", "rings", "family", "house", "warning",     "taxes",
        "lightning", "briefcase", "signpost",   "dice", "flag",  "finish", "heart", "broken_heart"};
    return names;
}

// The first call sets up the whole atlas. A name that isn't in it gives null.
platform::SpritePtr FloorIconSprite(const std::string& name) {
    const Atlas& atlas = IconAtlas();
    const auto it = atlas.sprites.find(name);
    return it == atlas.sprites.end() ? nullptr : it->second;
}

// These are the names Icon3DMesh has a branch for; the two have to be kept in step.
const std::vector<std::string>& Icon3DNames() {
    static const std::vector<std::string> names = {"coins", "star", "house", "heart", "signpost"};
    return names;
}

// Each mesh is built at its first request and then shared. An unknown name gives null and leaves
// no entry in the map.
platform::MeshPtr Icon3DMesh(const std::string& name) {
    static std::map<std::string, platform::MeshPtr> made;
    if (const auto it = made.find(name); it != made.end())
        return it->second;
    MeshBuilder b;
    const Color gold = Color::FromHex(0xFFC107);
    if (name == "coins") {
        // Coins 0.28 thick at steps of 0.32 leave thin gaps between them, and each second one is
        // shifted by 0.15 to make the pile uneven.
        for (int i = 0; i < 4; ++i)
            b.Cylinder({0.15f * (i % 2), 0.32f * i, 0.0f}, {0, 1, 0}, 1.1f, 0.28f, 10,
                       i % 2 ? gold : Color::FromHex(0xFFB300));
    } else if (name == "star") {
        std::vector<glm::vec2> outline;
        // In a mesh y grows upwards, so the star needs a turn of +kPi / 2 to stand on two points,
        // not the canvas default.
        for (const glm::vec2& p : Star({0, 0}, 1.6f, 0.7f, kPi / 2.0f))
            outline.push_back(p);
        b.Extrude(outline, 0.5f, {0, 1.2f, 0}, Color::FromHex(0xFFB300), true);
    } else if (name == "house") {
        b.Box({0, 0.7f, 0}, {2.0f, 1.4f, 1.8f}, Color::FromHex(0xFFE0B2));
        // A point below the ridge at 2.4 and above the eaves at 1.4, so both slopes and both
        // gables turn outwards from it.
        const glm::vec3 inside(0, 1.8f, 0);
        const Color roof = Color::FromHex(0xD84315);
        b.Quad({-1.2f, 1.4f, -1.05f}, {1.2f, 1.4f, -1.05f}, {1.2f, 2.4f, 0}, {-1.2f, 2.4f, 0}, roof, inside);
        b.Quad({-1.2f, 1.4f, 1.05f}, {1.2f, 1.4f, 1.05f}, {1.2f, 2.4f, 0}, {-1.2f, 2.4f, 0}, roof, inside);
        b.Triangle({-1.0f, 1.4f, -0.9f}, {-1.0f, 1.4f, 0.9f}, {-1.0f, 2.3f, 0}, Color::FromHex(0xFFE0B2),
                   inside);
        b.Triangle({1.0f, 1.4f, -0.9f}, {1.0f, 1.4f, 0.9f}, {1.0f, 2.3f, 0}, Color::FromHex(0xFFE0B2),
                   inside);
        // The wall ends at z = -0.9 and the door reaches -0.935, so it stands out a little instead
        // of sharing the wall's plane.
        b.Box({0, 0.45f, -0.91f}, {0.5f, 0.9f, 0.05f}, Color::FromHex(0x6D4C41));
    } else if (name == "heart") {
        std::vector<glm::vec2> outline;
        // Heart gives canvas points with y downwards; y is negated again so that the tip points
        // down in the mesh.
        for (const glm::vec2& p : Heart({0, 0}, 3.0f))
            outline.push_back({p.x, -p.y});
        b.Extrude(outline, 0.5f, {0, 1.4f, 0}, Color::FromHex(0xE53935), true);
    } else if (name == "signpost") {
        b.Box({0, 1.2f, 0}, {0.25f, 2.4f, 0.25f}, Color::FromHex(0x6D4C41));
        b.Box({0.5f, 2.0f, 0}, {1.6f, 0.45f, 0.12f}, Color::FromHex(0x2E9E4F));
        b.Box({-0.5f, 1.4f, 0}, {1.6f, 0.45f, 0.12f}, Color::FromHex(0x1E6FD9));
    } else {
        return nullptr;
    }
    return made[name] = b.Build("Icon_" + name);
}

// Built afresh for each call, since the body colour is part of the mesh. The lamps and the nose
// are at +z, and the wheels touch y = 0.
platform::MeshPtr CarMesh(const Color& body) {
    MeshBuilder b;
    const Color dark = Color::FromHex(0x263238);
    const Color glass = Color::FromHex(0xB3E5FC);
    b.Box({0, 0.75f, 0}, {2.0f, 0.8f, 4.0f}, body);
    b.Box({0, 1.45f, -0.3f}, {1.7f, 0.65f, 2.0f}, Shade(body, 0.95f));
    // The panes reach slightly beyond the cabin, whose front is at z = 0.7 and whose sides are at
    // x = 0.85, so that the body doesn't hide them.
    b.Box({0, 1.45f, 0.72f}, {1.5f, 0.5f, 0.05f}, glass);
    b.Box({0, 1.45f, -1.32f}, {1.5f, 0.5f, 0.05f}, glass);
    b.Box({0.86f, 1.45f, -0.3f}, {0.02f, 0.45f, 1.6f}, glass);
    b.Box({-0.86f, 1.45f, -0.3f}, {0.02f, 0.45f, 1.6f}, glass);
    // A cylinder starts at its base, so it is moved back by half its 0.3 width to centre the wheel
    // on x. Radius and height above the ground are both 0.45.
    for (float x : {-1.0f, 1.0f})
        for (float z : {-1.3f, 1.3f})
            b.Cylinder({x - 0.15f, 0.45f, z}, {1, 0, 0}, 0.45f, 0.3f, 8, dark);
    b.Box({0.6f, 0.85f, 2.0f}, {0.4f, 0.2f, 0.05f}, Color::FromHex(0xFFF59D));
    b.Box({-0.6f, 0.85f, 2.0f}, {0.4f, 0.2f, 0.05f}, Color::FromHex(0xFFF59D));
    b.Box({0, 0.45f, 2.02f}, {1.9f, 0.2f, 0.1f}, Color::FromHex(0x90A4AE));
    b.Box({0, 0.45f, -2.02f}, {1.9f, 0.2f, 0.1f}, Color::FromHex(0x90A4AE));
    return b.Build("Car");
}

// The origin is the middle of the fuselage, not the ground, and the nose points to +z.
platform::MeshPtr PlaneMesh() {
    static const platform::MeshPtr mesh = [] {
        MeshBuilder b;
        const Color white = Color::FromHex(0xFAFAFA);
        const Color red = style::kDanger;
        b.Box({0, 0, 0}, {1.4f, 1.4f, 7.0f}, white);
        b.Box({0, 0.1f, 3.6f}, {1.0f, 1.0f, 0.4f}, red);
        b.Box({0, 0, 0.6f}, {9.0f, 0.2f, 1.6f}, red);
        b.Box({0, 0.2f, -3.0f}, {3.4f, 0.15f, 0.9f}, red);
        b.Box({0, 1.0f, -3.1f}, {0.15f, 1.6f, 0.9f}, white);
        // The propeller blade starts at z = 3.8, just where the red nose ends.
        b.Box({0, 0.1f, 3.85f}, {0.2f, 3.0f, 0.1f}, Color::FromHex(0x37474F));
        b.Box({0, 0.45f, 1.6f}, {0.9f, 0.5f, 1.2f}, Color::FromHex(0x81D4FA));
        return b.Build("Plane");
    }();
    return mesh;
}

// Six separate bars in the x-y plane, so whoever places the mesh has to turn it to lie on a road.
// The bars are 0.75 wide at steps of 1.3, from x = -3.6 to 3.65.
platform::MeshPtr ZebraMesh() {
    static const platform::MeshPtr mesh = [] {
        auto made = std::make_shared<platform::Mesh>("Zebra");
        for (int bar = 0; bar < 6; ++bar) {
            const float x0 = -3.6f + bar * 1.3f, x1 = x0 + 0.75f;
            const int base = static_cast<int>(made->vertices.size());
            made->vertices.insert(made->vertices.end(),
                                  {{x0, -1.2f, 0}, {x1, -1.2f, 0}, {x1, 1.2f, 0}, {x0, 1.2f, 0}});
            // Wound by hand, as no MeshBuilder is used: the edges' cross product points to -z, so
            // that is the side the bars face.
            made->triangles.insert(made->triangles.end(),
                                   {base, base + 2, base + 1, base, base + 3, base + 2});
        }
        // One colour for each vertex, so this waits until all the bars are in.
        made->colors.assign(made->vertices.size(), Color::FromHex(0xFAFAFA));
        made->RecalculateNormals();
        return made;
    }();
    return mesh;
}

platform::MeshPtr TreeMesh(int variant) {
    static std::map<int, platform::MeshPtr> made;
    // In C++ the remainder of a negative number is negative, so 3 is added and the remainder taken
    // again: -1 becomes 2, and 7 becomes 1. Any integer thus picks one of three cached trees.
    variant = ((variant % 3) + 3) % 3;
    if (const auto it = made.find(variant); it != made.end())
        return it->second;
    MeshBuilder b;
    const Color greens[3] = {Color::FromHex(0x43A047), Color::FromHex(0x2E7D32), Color::FromHex(0x7CB342)};
    b.Cylinder({0, 0, 0}, {0, 1, 0}, 0.35f, 1.6f, 6, Color::FromHex(0x6D4C41));
    if (variant == 1) {
        // A pine: two stacked cones made of narrow cylinders' tops.
        for (int level = 0; level < 3; ++level) {
            // The three tiers start at y = 1.2, 2.5 and 3.8 with radii 1.9, 1.4 and 0.9. Each tip
            // is 2 above its base, so it ends inside the next tier and no gap shows.
            const float y = 1.2f + level * 1.3f;
            const float r = 1.9f - level * 0.5f;
            for (int i = 0; i < 7; ++i) {
                const float a0 = 2.0f * kPi * i / 7, a1 = 2.0f * kPi * (i + 1) / 7;
                const glm::vec3 p0(r * std::cos(a0), y, r * std::sin(a0)),
                    p1(r * std::cos(a1), y, r * std::sin(a1));
                b.Triangle(p0, p1, {0, y + 2.0f, 0}, greens[1], {0, y + 0.5f, 0});
                // The underside closes the cone, darker than the slopes.
                b.Triangle(p0, p1, {0, y, 0}, Shade(greens[1], 0.7f), {0, y + 0.5f, 0});
            }
        }
    } else {
        // Only variants 0 and 2 get here. The crown starts at 1.5, just below the trunk's top at
        // 1.6, and a narrower, lighter box sticks out 0.4 above it.
        b.Box({0, 2.6f, 0}, {2.6f, 2.2f, 2.6f}, greens[variant]);
        b.Box({0, 3.5f, 0}, {1.8f, 1.2f, 1.8f}, Shade(greens[variant], 1.1f));
    }
    return made[variant] = b.Build("Tree");
}

namespace {
// Shared by the slab and its separate top, so that the two match.
const Color kGrass = Color::FromHex(0x8BC34A);
}  // namespace

// The y of both corners is the world's z. The ground is at height 0 and the slab goes down to -2;
// its top is left out here and comes from BoardTopMesh.
platform::MeshPtr BoardSlabMesh(glm::vec2 min, glm::vec2 max) {
    MeshBuilder b;
    const glm::vec2 size = max - min;
    const glm::vec2 mid = (min + max) * 0.5f;
    b.Box({mid.x, -1.0f, mid.y}, {size.x, 2.0f, size.y}, kGrass, MeshBuilder::kTop);
    // The rim stands 0.8 over the grass and reaches 2 below it. Above the grass each side is a
    // whole box; below it, the side turned to the grass is left out (it lies against the slab, under
    // the top).
    const float rim = 4.0f;
    const Color wood = Color::FromHex(0xA1887F);
    // This table and the two below go by the same side order: lowest z, highest z, lowest x,
    // highest x.
    const unsigned inner[4] = {MeshBuilder::kFront, MeshBuilder::kBack, MeshBuilder::kRight,
                               MeshBuilder::kLeft};
    const glm::vec2 middles[4] = {{mid.x, min.y - rim * 0.5f},
                                  {mid.x, max.y + rim * 0.5f},
                                  {min.x - rim * 0.5f, mid.y},
                                  {max.x + rim * 0.5f, mid.y}};
    // The first two sides are longer by the rim at both ends and fill the corners, so the others
    // need only the slab's own length. A slab of 100 x 60 gets two sides of 108 x 4 and two of 4 x
    // 60.
    const glm::vec2 sizes[4] = {
        {size.x + 2 * rim, rim}, {size.x + 2 * rim, rim}, {rim, size.y}, {rim, size.y}};
    for (int side = 0; side < 4; ++side) {
        // The upper and lower boxes meet at height 0, where neither face could be seen, so the
        // bottom of one and the top of the other are left out.
        b.Box({middles[side].x, 0.4f, middles[side].y}, {sizes[side].x, 0.8f, sizes[side].y}, wood,
              MeshBuilder::kBottom);
        b.Box({middles[side].x, -1.0f, middles[side].y}, {sizes[side].x, 2.0f, sizes[side].y}, wood,
              MeshBuilder::kTop | inner[side]);
    }
    return b.Build("BoardSlab");
}

platform::MeshPtr BoardTopMesh(glm::vec2 min, glm::vec2 max) {
    MeshBuilder b;
    const glm::vec2 mid = (min + max) * 0.5f;
    // The inside point one unit below the plane is what makes the grass face upwards.
    b.Quad({min.x, 0.0f, min.y}, {max.x, 0.0f, min.y}, {max.x, 0.0f, max.y}, {min.x, 0.0f, max.y}, kGrass,
           {mid.x, -1.0f, mid.y});
    return b.Build("BoardTop");
}

platform::MeshRenderer::Cover BoardSlabTop(glm::vec2 min, glm::vec2 max, const platform::MeshRenderer* slab) {
    return {0.0f, min, max, true, slab};
}

// Has no texture: the models bring their colours in their vertices.
platform::MaterialPtr ModelMaterial() {
    static const platform::MaterialPtr material = platform::Material::Create("BoardModels");
    return material;
}

platform::MaterialPtr RoadMaterial() {
    static const platform::MaterialPtr material = [] {
        auto made = platform::Material::Create("Road");
        made->mainTexture = RoadTexture();
        return made;
    }();
    return material;
}

platform::MaterialPtr WaterMaterial() {
    static const platform::MaterialPtr material = [] {
        auto made = platform::Material::Create("Water");
        made->mainTexture = WaterTexture();
        // Eight repeats each way, which relies on the water texture's Repeat wrap.
        made->mainTextureScale = {8.0f, 8.0f};
        // The water's colour has an alpha of 0.85, which shows only in a mode that blends.
        made->renderMode = platform::RenderMode::Transparent;
        return made;
    }();
    return material;
}

// Goes from the catalogue's name to a floor icon's name and from there to the atlas. The result is
// null when either step finds nothing.
platform::SpritePtr BoxIconSprite(const std::string& catalogueName) {
    static const std::map<std::string, std::string> floorIcons = [] {
        // These two entries go in first, and emplace keeps an existing key, so the road look can't
        // replace them.
        std::map<std::string, std::string> table = {{"Icons/shares", "arrow_up"},
                                                    {"Icons/insurance", "warning"}};
        std::vector<RoadSideLook> looks;
        std::vector<std::string> problems;
        // The table is built once, so the warning comes at most once. After a failure the two
        // fixed entries still work.
        if (!road_side_colors::Load(looks, problems))
            platform::Log::Warning("The box icons have no pictures: the board's road look can't be read");
        for (const RoadSideLook& look : looks) {
            std::string type = BryBoardBox::BoxTypeName(look.BoxType);
            // The key has a small first letter: a type named "Normal" becomes "Icons/normal". The
            // sum is right only for a capital from A to Z.
            if (!type.empty())
                type[0] = static_cast<char>(type[0] - 'A' + 'a');
            if (!look.FloorIcon.empty())
                table.emplace("Icons/" + type, look.FloorIcon);
        }
        return table;
    }();
    const auto it = floorIcons.find(catalogueName);
    return it == floorIcons.end() ? nullptr : FloorIconSprite(it->second);
}

}  // namespace board_art
