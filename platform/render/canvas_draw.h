#pragma once
// The screen-space draw list: what the UI draws this frame, in draw order (first drawn first,
// later quads over earlier ones). The renderer draws it after the 3D scene, with alpha blending
// and no depth test.
//
// Coordinates are window pixels (the drawable's pixels, the same the input module reports) with
// the origin at the top-left corner and +Y down. Each quad has four corners with a uv and a
// colour each (so rotated and skewed quads work), a texture (null: plain colour) and an optional
// clip rectangle (scroll views); the texture's colour is multiplied by the vertex colour.
// Nine-slice images are expanded into nine quads by whoever fills the list.
//
// The list is a service of the engine (one per engine, made on first use). It is emptied at the
// start of every frame (its OnBeginFrame), filled during the frame (the UI does so in its
// OnLateFrame), drawn by the backend's Render, and stays readable after the frame so tests can
// inspect it. A run without a window turns recording off (nothing would show the quads), and the
// UI then leaves the list empty.
//
//   auto& list = platform::Engine::Current().Subsystem<platform::CanvasDrawList>();
//   list.AddRect({10, 10}, {110, 60}, platform::Color::White(), sprite->texture, sprite->UvMin(),
//                sprite->UvMax());

#include <array>
#include <cstddef>
#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "platform/engine/engine.h"
#include "platform/render/color.h"
#include "platform/render/texture.h"

namespace platform {

// An axis-aligned rectangle in window pixels: everything outside it is not drawn.
struct ClipRect {
    glm::vec2 min{0.0f};
    glm::vec2 max{0.0f};
    bool Contains(glm::vec2 p) const { return p.x >= min.x && p.y >= min.y && p.x < max.x && p.y < max.y; }
    // The overlap of two clip rectangles (empty when they do not meet).
    ClipRect Intersect(const ClipRect& other) const;
    bool IsEmpty() const { return max.x <= min.x || max.y <= min.y; }
};

struct CanvasVertex {
    glm::vec2 position{0.0f};  // window pixels
    glm::vec2 uv{0.0f};        // texture coordinates (origin top-left)
    Color color;
};

struct CanvasQuad {
    // Corners in order: top-left, top-right, bottom-right, bottom-left.
    std::array<CanvasVertex, 4> corners;
    TexturePtr texture;  // null: untextured
    std::optional<ClipRect> clip;
};

class CanvasDrawList : public Subsystem {
  public:
    void OnBeginFrame() override { Clear(); }

    void Clear() { quads_.clear(); }
    bool Recording() const { return recording_; }
    void SetRecording(bool recording) { recording_ = recording; }
    void AddQuad(CanvasQuad quad) { quads_.push_back(std::move(quad)); }
    // An axis-aligned rectangle from `min` (top-left) to `max` (bottom-right).
    void AddRect(glm::vec2 min, glm::vec2 max, const Color& color, TexturePtr texture = nullptr,
                 glm::vec2 uvMin = {0.0f, 0.0f}, glm::vec2 uvMax = {1.0f, 1.0f},
                 std::optional<ClipRect> clip = std::nullopt);

    const std::vector<CanvasQuad>& Quads() const { return quads_; }
    std::size_t Size() const { return quads_.size(); }
    bool Empty() const { return quads_.empty(); }

  private:
    std::vector<CanvasQuad> quads_;
    bool recording_ = true;
};

}  // namespace platform
