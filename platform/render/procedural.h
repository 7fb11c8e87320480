#pragma once
// Pictures drawn by the program: rounded panels, circles and checker boards, painted into a pixel
// buffer with soft (anti-aliased) edges and turned into textures and sprites.
//
//   platform::PixelCanvas canvas(128, 128);
//   canvas.FillCircle({64, 64}, 60, platform::Color::FromHex(0xFFCC80));
//   canvas.FillRoundedRect({30, 80}, {98, 90}, 5, platform::Color::Black());
//   auto face = canvas.ToTexture("face");

#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/render/color.h"
#include "platform/render/texture.h"

namespace platform {

// RGBA pixels with the origin at the top-left; shapes are blended over what is there
// ("source over"), their edges covered by the fraction of each pixel inside them.
class PixelCanvas {
  public:
    PixelCanvas(int width, int height, const Color& background = Color::Clear());

    int Width() const { return width_; }
    int Height() const { return height_; }
    Color GetPixel(int x, int y) const;
    void Blend(int x, int y, const Color& color, float coverage = 1.0f);

    void Fill(const Color& color);
    // Pixel coordinates; `min` is the top-left corner, `max` the bottom-right.
    void FillRect(glm::vec2 min, glm::vec2 max, const Color& color);
    void FillRoundedRect(glm::vec2 min, glm::vec2 max, float radius, const Color& color);
    void FillCircle(glm::vec2 center, float radius, const Color& color);
    void FillEllipse(glm::vec2 center, glm::vec2 radii, const Color& color);
    // A ring of `thickness` pixels inside the radius.
    void StrokeCircle(glm::vec2 center, float radius, float thickness, const Color& color);
    // A line with round ends.
    void DrawLine(glm::vec2 from, glm::vec2 to, float thickness, const Color& color);

    TexturePtr ToTexture(std::string name) const;
    const std::vector<std::uint8_t>& Pixels() const { return pixels_; }

  private:
    // Fills every pixel by the signed distance `sdf` (negative inside) with one pixel of soft edge.
    template <class Sdf>
    void FillShape(glm::vec2 min, glm::vec2 max, const Color& color, Sdf&& sdf);

    int width_;
    int height_;
    std::vector<std::uint8_t> pixels_;
};

// A white rounded rectangle with a nine-slice border of `radius` (tint it with an image colour);
// `size` is the texture's side. With `borderWidth` above 0 a `borderColor` frame goes round it.
SpritePtr MakeRoundedPanelSprite(int radius = 24, int size = 64, float borderWidth = 0.0f,
                                 const Color& borderColor = Color::Black());
// A white circle of the given diameter.
SpritePtr MakeCircleSprite(int diameter = 64);
// A checker board of two colours, `cells` squares each way, repeating.
TexturePtr MakeCheckerTexture(int size, int cells, const Color& a, const Color& b);

}  // namespace platform
