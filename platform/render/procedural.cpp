/*
 * Paints soft-edged shapes on the CPU into an RGBA byte buffer and turns the result into textures
 * and sprites. A shape is expressed as a signed distance function and handed to FillShape, which
 * converts distance to coverage for each pixel and passes it to Blend. Since Blend mixes with what
 * is already in the buffer, the order of the drawing calls decides what ends up on top. The free
 * functions at the end clamp their sizes, paint a temporary canvas and convert it.
 */
#include "platform/render/procedural.h"

#include <algorithm>
#include <cmath>

namespace platform {

// Sides below 1 become 1, so the buffer always holds at least one pixel. The buffer size is
// computed from width_ and height_, which works because the class declares them before pixels_.
PixelCanvas::PixelCanvas(int width, int height, const Color& background)
    : width_(std::max(1, width)),
      height_(std::max(1, height)),
      pixels_(static_cast<std::size_t>(width_) * height_ * 4, 0) {
    Fill(background);
}

Color PixelCanvas::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        return Color::Clear();
    const std::size_t i = (static_cast<std::size_t>(y) * width_ + x) * 4;
    return Color::FromBytes(pixels_[i], pixels_[i + 1], pixels_[i + 2], pixels_[i + 3]);
}

void PixelCanvas::Blend(int x, int y, const Color& color, float coverage) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_ || coverage <= 0.0f)
        return;
    const Color dst = GetPixel(x, y);
    const float sa = std::clamp(color.a * coverage, 0.0f, 1.0f);
    // Colours are stored unpremultiplied, hence the division by outA. Opaque white at coverage 0.5
    // over a clear pixel gives alpha 0.5 and red 0.5 / 0.5 = 1, so the edge stays white instead of
    // darkening; over opaque black it gives alpha 1 and red 0.5.
    const float outA = sa + dst.a * (1.0f - sa);
    Color out = Color::Clear();
    if (outA > 0.0f) {
        out.r = (color.r * sa + dst.r * dst.a * (1.0f - sa)) / outA;
        out.g = (color.g * sa + dst.g * dst.a * (1.0f - sa)) / outA;
        out.b = (color.b * sa + dst.b * dst.a * (1.0f - sa)) / outA;
        out.a = outA;
    }
    const std::size_t i = (static_cast<std::size_t>(y) * width_ + x) * 4;
    pixels_[i] = Color::ToByte(out.r);
    pixels_[i + 1] = Color::ToByte(out.g);
    pixels_[i + 2] = Color::ToByte(out.b);
    pixels_[i + 3] = Color::ToByte(out.a);
}

// Overwrites the pixels, alpha included, without blending, so a transparent colour erases the
// canvas.
void PixelCanvas::Fill(const Color& color) {
    for (std::size_t i = 0; i < pixels_.size(); i += 4) {
        pixels_[i] = Color::ToByte(color.r);
        pixels_[i + 1] = Color::ToByte(color.g);
        pixels_[i + 2] = Color::ToByte(color.b);
        pixels_[i + 3] = Color::ToByte(color.a);
    }
}

template <class Sdf>
void PixelCanvas::FillShape(glm::vec2 min, glm::vec2 max, const Color& color, Sdf&& sdf) {
    // The box is widened by a pixel for the soft edge and cut to the canvas, so shapes may lie
    // partly or wholly outside it.
    const int x0 = std::max(0, static_cast<int>(std::floor(min.x)) - 1);
    const int y0 = std::max(0, static_cast<int>(std::floor(min.y)) - 1);
    const int x1 = std::min(width_ - 1, static_cast<int>(std::ceil(max.x)) + 1);
    const int y1 = std::min(height_ - 1, static_cast<int>(std::ceil(max.y)) + 1);
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            const float d = sdf(glm::vec2(x + 0.5f, y + 0.5f));
            // The distance is taken at the pixel's centre: 0 (on the edge) covers half, -0.5 or
            // less covers fully, 0.5 or more leaves the pixel alone.
            const float coverage = std::clamp(0.5f - d, 0.0f, 1.0f);
            Blend(x, y, color, coverage);
        }
    }
}

void PixelCanvas::FillRect(glm::vec2 min, glm::vec2 max, const Color& color) {
    FillRoundedRect(min, max, 0.0f, color);
}

void PixelCanvas::FillRoundedRect(glm::vec2 min, glm::vec2 max, float radius, const Color& color) {
    const glm::vec2 center = (min + max) * 0.5f;
    const glm::vec2 half = (max - min) * 0.5f;
    radius = std::clamp(radius, 0.0f, std::min(half.x, half.y));
    FillShape(min, max, color, [&](glm::vec2 p) {
        // Distance to a box shrunk by the radius, then grown back by it, which rounds the corners.
        // For a 10 by 10 square at the origin with radius 2, the point (5, 10) gives q = (-3, 2)
        // and 2 + 0 - 2 = 0, exactly on the edge.
        const glm::vec2 q = glm::abs(p - center) - (half - glm::vec2(radius));
        return glm::length(glm::max(q, glm::vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - radius;
    });
}

void PixelCanvas::FillCircle(glm::vec2 center, float radius, const Color& color) {
    FillShape(center - glm::vec2(radius), center + glm::vec2(radius), color,
              [&](glm::vec2 p) { return glm::length(p - center) - radius; });
}

void PixelCanvas::FillEllipse(glm::vec2 center, glm::vec2 radii, const Color& color) {
    // The lower limit keeps the division by the radii below from dividing by zero.
    radii = glm::max(radii, glm::vec2(0.5f));
    // Scaling by the shorter radius makes the distance exact along that axis only; along the
    // longer one it is underestimated, so the edge is softer there.
    const float scale = std::min(radii.x, radii.y);
    FillShape(center - radii, center + radii, color,
              [&](glm::vec2 p) { return (glm::length((p - center) / radii) - 1.0f) * scale; });
}

void PixelCanvas::StrokeCircle(glm::vec2 center, float radius, float thickness, const Color& color) {
    FillShape(center - glm::vec2(radius), center + glm::vec2(radius), color, [&](glm::vec2 p) {
        const float d = glm::length(p - center);
        // Distance from the ring's middle line less half the thickness. With radius 10 and
        // thickness 2 the middle is at 9, and both 8 and 10 give 0.
        return std::abs(d - (radius - thickness * 0.5f)) - thickness * 0.5f;
    });
}

void PixelCanvas::DrawLine(glm::vec2 from, glm::vec2 to, float thickness, const Color& color) {
    const float r = thickness * 0.5f;
    FillShape(glm::min(from, to) - glm::vec2(r), glm::max(from, to) + glm::vec2(r), color, [&](glm::vec2 p) {
        const glm::vec2 ab = to - from;
        const float len2 = glm::dot(ab, ab);
        // Nearest point of the segment as a fraction of its length; when both ends coincide it
        // stays at the start and a dot is drawn.
        const float t = len2 > 0 ? std::clamp(glm::dot(p - from, ab) / len2, 0.0f, 1.0f) : 0.0f;
        return glm::length(p - (from + ab * t)) - r;
    });
}

TexturePtr PixelCanvas::ToTexture(std::string name) const {
    return Texture::FromPixels(width_, height_, pixels_, std::move(name));
}

SpritePtr MakeRoundedPanelSprite(int radius, int size, float borderWidth, const Color& borderColor) {
    radius = std::clamp(radius, 1, 256);
    // Leaves at least two pixels between the corners for the nine-slice middle to stretch: radius
    // 24 needs a side of 50 or more.
    size = std::max(size, radius * 2 + 2);
    PixelCanvas canvas(size, size);
    const glm::vec2 max(static_cast<float>(size));
    if (borderWidth > 0.0f) {
        canvas.FillRoundedRect({0, 0}, max, static_cast<float>(radius), borderColor);
        // The white panel is painted over the frame colour, and its radius shrinks by the border
        // so both curves share a centre and the frame keeps an even width.
        canvas.FillRoundedRect(glm::vec2(borderWidth), max - glm::vec2(borderWidth),
                               std::max(0.0f, radius - borderWidth), Color::White());
    } else {
        canvas.FillRoundedRect({0, 0}, max, static_cast<float>(radius), Color::White());
    }
    const float b = static_cast<float>(radius);
    return Sprite::Create(canvas.ToTexture("rounded panel " + std::to_string(radius)), {}, {0.5f, 0.5f},
                          glm::vec4(b, b, b, b));
}

SpritePtr MakeCircleSprite(int diameter) {
    diameter = std::clamp(diameter, 2, 1024);
    PixelCanvas canvas(diameter, diameter);
    canvas.FillCircle(glm::vec2(diameter * 0.5f), diameter * 0.5f, Color::White());
    return Sprite::Create(canvas.ToTexture("circle"));
}

TexturePtr MakeCheckerTexture(int size, int cells, const Color& a, const Color& b) {
    size = std::clamp(size, 2, 4096);
    cells = std::clamp(cells, 1, size);
    PixelCanvas canvas(size, size);
    // When size is a multiple of cells the edges fall between pixels and stay sharp: 64 over 8
    // gives squares of exactly 8 pixels.
    const float cell = static_cast<float>(size) / cells;
    for (int y = 0; y < cells; ++y) {
        for (int x = 0; x < cells; ++x) {
            canvas.FillRect({x * cell, y * cell}, {(x + 1) * cell, (y + 1) * cell}, (x + y) % 2 ? b : a);
        }
    }
    auto texture = canvas.ToTexture("checker");
    // An even number of cells keeps the colours alternating across the seam when the texture
    // repeats; with an odd number, equal colours meet there.
    texture->SetWrap(TextureWrap::Repeat);
    return texture;
}

}  // namespace platform
