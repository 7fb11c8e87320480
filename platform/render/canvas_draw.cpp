/*
 * Builds the quads of the screen-space draw list and overlaps clip rectangles, appending in call
 * order, which is the order of drawing.
 */
#include "platform/render/canvas_draw.h"

#include <algorithm>

namespace platform {

ClipRect ClipRect::Intersect(const ClipRect& other) const {
    ClipRect out;
    out.min = glm::max(min, other.min);
    // Raising max to at least min keeps rectangles that miss each other empty: x spans 0..10 and
    // 20..30 give 20..20.
    out.max = glm::max(out.min, glm::min(max, other.max));
    return out;
}

void CanvasDrawList::AddRect(glm::vec2 min, glm::vec2 max, const Color& color, TexturePtr texture,
                             glm::vec2 uvMin, glm::vec2 uvMax, std::optional<ClipRect> clip) {
    CanvasQuad quad;
    quad.corners[0] = {{min.x, min.y}, {uvMin.x, uvMin.y}, color};
    quad.corners[1] = {{max.x, min.y}, {uvMax.x, uvMin.y}, color};
    quad.corners[2] = {{max.x, max.y}, {uvMax.x, uvMax.y}, color};
    quad.corners[3] = {{min.x, max.y}, {uvMin.x, uvMax.y}, color};
    quad.texture = std::move(texture);
    quad.clip = clip;
    quads_.push_back(std::move(quad));
}

}  // namespace platform
