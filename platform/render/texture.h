#pragma once
// Textures and sprites.
//
// A Texture is a block of RGBA pixels (8 bits a channel, straight alpha, rows from the top down)
// kept in memory; the renderer uploads it to the graphics card when it is first drawn and again
// after MarkChanged(). Textures are shared: code holds a TexturePtr, and a texture lives as long
// as someone holds it.
//
// Texture coordinates (uv) have their origin at the top-left pixel: u grows to the right, v grows
// downwards, both 0..1 over the whole texture.
//
// A Sprite is a region of a texture with a pivot and an optional nine-slice border.
//
//   auto texture = platform::Texture::FromFile("assets/Sprites/car.png");   // null when unreadable
//   auto panel = platform::Texture::FromPixels(64, 64, pixels, "panel");
//   auto sprite = platform::Sprite::Create(panel, {0, 0, 64, 64}, {0.5f, 0.5f}, {16, 16, 16, 16});

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/render/color.h"

namespace platform {

class Texture;
using TexturePtr = std::shared_ptr<Texture>;

enum class TextureFilter { Linear, Nearest };
enum class TextureWrap { Clamp, Repeat };

class Texture {
  public:
    // A texture from RGBA pixels (width * height * 4 bytes, rows from the top). Null, with a
    // logged error, when the sizes do not match or are not above 0.
    static TexturePtr FromPixels(int width, int height, std::vector<std::uint8_t> rgba,
                                 std::string name = {});
    // A texture of one colour.
    static TexturePtr Solid(int width, int height, const Color& color, std::string name = {});
    // A texture from an image file (PNG). Null, with a logged error naming the file and the
    // problem, when it cannot be read or decoded.
    static TexturePtr FromFile(const std::string& path);
    // A texture from an encoded image in memory (a downloaded picture). `name` names it in logs.
    static TexturePtr FromBytes(const std::uint8_t* data, std::size_t size, std::string name);
    static TexturePtr FromBytes(const std::vector<std::uint8_t>& bytes, std::string name) {
        return FromBytes(bytes.data(), bytes.size(), std::move(name));
    }
    // A texture whose pixels `paint` makes (width * height * 4 bytes, rows from the top) the first
    // time anything needs them (the renderer's first draw of it, Pixels(), GetPixel): a picture
    // seen only later costs nothing when its scene is built. Once the graphics card has them the
    // pixels are let go (LetPaintedPixelsGo) and painted again if they are needed, unless they were
    // edited (MutablePixels). Null, with a logged error, when the size is not usable; a painter
    // that gives the wrong number of bytes leaves the texture transparent, with a logged error.
    static TexturePtr Painted(int width, int height, std::string name,
                              std::function<std::vector<std::uint8_t>()> paint);
    // The shared 1x1 white texture (what untextured quads and materials sample).
    static const TexturePtr& White();

    Texture(int width, int height, std::vector<std::uint8_t> rgba, std::string name);
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    int Width() const { return width_; }
    int Height() const { return height_; }
    glm::ivec2 Size() const { return {width_, height_}; }
    const std::string& Name() const { return name_; }
    // Unique for the run, never reused.
    std::uint64_t Id() const { return id_; }

    const std::vector<std::uint8_t>& Pixels() const {
        PaintIfWaiting();
        return pixels_;
    }
    // Edit the pixels in place, then call MarkChanged() so the renderer uploads them again.
    std::vector<std::uint8_t>& MutablePixels() {
        PaintIfWaiting();
        painter_ = nullptr;  // edited pixels are the texture's own from now on
        return pixels_;
    }
    // False while a Painted texture's pixels are to be made (before their first use, and after
    // they were let go).
    bool HasPixels() const { return !waiting_; }
    // For the renderer, once it has uploaded the pixels: a Painted texture lets them go.
    void LetPaintedPixelsGo();
    void MarkChanged() { ++version_; }
    std::uint64_t Version() const { return version_; }
    // Transparent black outside the texture.
    Color GetPixel(int x, int y) const;
    // Ignored outside the texture; call MarkChanged() when done.
    void SetPixel(int x, int y, const Color& color);

    TextureFilter Filter() const { return filter_; }
    void SetFilter(TextureFilter filter) {
        filter_ = filter;
        MarkChanged();
    }
    TextureWrap Wrap() const { return wrap_; }
    void SetWrap(TextureWrap wrap) {
        wrap_ = wrap;
        MarkChanged();
    }

    // --- For the renderer only -------------------------------------------------------------
    // The graphics card's copy: its handle (0: none yet) and the Version() it was made from.
    std::uint32_t gpuHandle = 0;
    std::uint64_t gpuVersion = 0;
    // The renderer's context the handle belongs to: a handle of an ended one is not used again.
    std::uint32_t gpuContext = 0;
    // Called with the context and handle of every destroyed texture that had one, so the renderer
    // can free it.
    static void SetGpuReleaseHook(std::function<void(std::uint32_t, std::uint32_t)> hook);

  private:
    void PaintIfWaiting() const {
        if (waiting_)
            Paint();
    }
    void Paint() const;

    int width_ = 0;
    int height_ = 0;
    // Made on need for a Painted texture.
    mutable std::vector<std::uint8_t> pixels_;
    std::function<std::vector<std::uint8_t>()> painter_;
    mutable bool waiting_ = false;
    std::string name_;
    std::uint64_t id_ = 0;
    std::uint64_t version_ = 1;
    TextureFilter filter_ = TextureFilter::Linear;
    TextureWrap wrap_ = TextureWrap::Clamp;
};

// A rectangle: position of its top-left corner and size (texture pixels or screen pixels).
struct RectF {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    constexpr bool operator==(const RectF&) const = default;
};

// A region of a texture. `rect` is in texture pixels (origin at the top-left); `pivot` is a
// fraction of the rect with (0, 0) at its bottom-left and (1, 1) at its top-right; `border` is the
// nine-slice border in pixels: x = left, y = bottom, z = right, w = top (all 0: no slicing).
// `pixelsPerUnit` gives the sprite's size in the 3D world (100 pixels = 1 unit by default).
class Sprite;
using SpritePtr = std::shared_ptr<Sprite>;

class Sprite {
  public:
    // The whole texture when `rect` has no size. Null when the texture is null.
    static SpritePtr Create(TexturePtr texture, RectF rect = {}, glm::vec2 pivot = {0.5f, 0.5f},
                            glm::vec4 border = glm::vec4(0.0f), float pixelsPerUnit = 100.0f);

    TexturePtr texture;
    RectF rect;
    glm::vec2 pivot{0.5f, 0.5f};
    glm::vec4 border{0.0f};
    float pixelsPerUnit = 100.0f;
    std::string name;

    float Width() const { return rect.width; }
    float Height() const { return rect.height; }
    bool HasBorder() const { return border.x > 0 || border.y > 0 || border.z > 0 || border.w > 0; }
    // The rect in uv: top-left and bottom-right corners.
    glm::vec2 UvMin() const;
    glm::vec2 UvMax() const;
};

}  // namespace platform
