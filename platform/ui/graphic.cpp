/*
 * Turns UI pictures and text into textured quads on the canvas draw list. Image and Text work out
 * their geometry in the rectangle's local units, with +Y up, and hand it to AddLocalQuad, which
 * maps the corners to the screen and attaches the clip. An Image emits one quad or a nine-slice
 * grid. A Text picks a font size, has TextService rasterize the string at the window's scale, then
 * divides the result by that scale to place it in local units. Text keeps both the fitted size and
 * the rasterized texture between frames, so their keys must match what the drawing uses.
 */
#include "platform/ui/graphic.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/scene_object.h"
#include "platform/ui/rect_transform.h"

namespace platform {

// ---------------------------------------------------------------------------------------------
// Graphic

void Graphic::Awake() {
    if (!GetGameObject()->GetComponent<RectTransform>())
        GetGameObject()->AddComponent<RectTransform>();
}

RectTransform* Graphic::GetRectTransform() const {
    return GetGameObject()->GetComponent<RectTransform>();
}

Color Graphic::DrawColor(const DrawContext& context) const {
    // The context's alpha multiplies only the alpha channel, so fading a group leaves the hue as
    // it is.
    Color color = color_ * tint_;
    color.a *= context.alpha;
    return color;
}

void Graphic::AddLocalQuad(const DrawContext& context, glm::vec2 min, glm::vec2 max, const Color& color,
                           const TexturePtr& texture, glm::vec2 uvMin, glm::vec2 uvMax) const {
    // Empty or inverted quads are dropped here, so callers may pass zero-width slices without
    // checking.
    if (!context.list || max.x <= min.x || max.y <= min.y)
        return;
    const SceneObject* object = GetGameObject();
    const glm::mat4 matrix = ui_geometry::CanvasMatrix(object);
    // Each corner goes through the full matrix by itself, so a rotated or scaled rectangle keeps
    // its shape instead of becoming an axis-aligned box.
    auto toScreen = [&](glm::vec2 local) {
        const glm::vec4 canvasPoint = matrix * glm::vec4(local, 0.0f, 1.0f);
        return ui_geometry::CanvasToScreen(object, glm::vec2(canvasPoint));
    };
    CanvasQuad quad;
    // Top-left, top-right, bottom-right, bottom-left on screen: local +Y is up.
    quad.corners[0] = {toScreen({min.x, max.y}), {uvMin.x, uvMin.y}, color};
    quad.corners[1] = {toScreen({max.x, max.y}), {uvMax.x, uvMin.y}, color};
    quad.corners[2] = {toScreen({max.x, min.y}), {uvMax.x, uvMax.y}, color};
    quad.corners[3] = {toScreen({min.x, min.y}), {uvMin.x, uvMax.y}, color};
    quad.texture = texture;
    quad.clip = context.clip;
    context.list->AddQuad(std::move(quad));
}

// ---------------------------------------------------------------------------------------------
// Image

void Image::SetNativeSize() {
    if (!sprite_)
        return;
    if (auto* rect = GetRectTransform()) {
        // At 50 pixels per unit each sprite pixel takes 100 / 50 = 2 local units, so a 64x32
        // sprite gets a 128x64 rectangle. The lower bound prevents a division by zero.
        const float units = 100.0f / std::max(sprite_->pixelsPerUnit, 1e-3f);
        rect->SetSize(glm::vec2(sprite_->Width(), sprite_->Height()) * units);
    }
}

void Image::Draw(const DrawContext& context) {
    const SceneObject* object = GetGameObject();
    glm::vec2 min = ui_geometry::RectMin(object);
    glm::vec2 size = ui_geometry::Size(object);
    const Color color = DrawColor(context);
    if (color.a <= 0.0f)
        return;
    if (!sprite_ || !sprite_->texture) {
        AddLocalQuad(context, min, min + size, color, nullptr, {0, 0}, {1, 1});
        return;
    }
    const glm::vec2 uvMin = sprite_->UvMin();
    const glm::vec2 uvMax = sprite_->UvMax();
    if (type_ == Type::Simple || !sprite_->HasBorder()) {
        if (preserveAspect_ && sprite_->Width() > 0 && sprite_->Height() > 0 && size.x > 0 && size.y > 0) {
            // Shrinks one side so that the sprite fits inside the rectangle. A 2:1 sprite in a
            // 100x100 rectangle becomes 100x50, and a pivot of 0.5 moves its lower edge up by (100
            // - 50) * 0.5 = 25, which centres it.
            const float spriteAspect = sprite_->Width() / sprite_->Height();
            const float rectAspect = size.x / size.y;
            glm::vec2 fitted = size;
            if (spriteAspect > rectAspect)
                fitted.y = size.x / spriteAspect;
            else
                fitted.x = size.y * spriteAspect;
            min += (size - fitted) * GetRectTransform()->Pivot();
            size = fitted;
        }
        AddLocalQuad(context, min, min + size, color, sprite_->texture, uvMin, uvMax);
        return;
    }

    // Nine-slice: the border keeps its size (shrunk evenly when the rectangle is smaller).
    const float units = 100.0f / std::max(sprite_->pixelsPerUnit, 1e-3f);
    float left = sprite_->border.x * units;
    float bottom = sprite_->border.y * units;
    float right = sprite_->border.z * units;
    float top = sprite_->border.w * units;
    // Borders of 30 and 10 in a width of 20 give k = 0.5, so they become 15 and 5. The middle
    // column then has no width and AddLocalQuad skips it. The second test keeps the divisor above
    // zero.
    if (left + right > size.x && left + right > 0.0f) {
        const float k = size.x / (left + right);
        left *= k;
        right *= k;
    }
    if (bottom + top > size.y && bottom + top > 0.0f) {
        const float k = size.y / (bottom + top);
        bottom *= k;
        top *= k;
    }
    const glm::vec2 max = min + size;
    const float xs[4] = {min.x, min.x + left, max.x - right, max.x};
    const float ys[4] = {min.y, min.y + bottom, max.y - top, max.y};  // bottom to top
    const glm::vec2 texSize(sprite_->texture->Width(), sprite_->texture->Height());
    // Texture coordinates use the unscaled border in sprite pixels, so a border shrunk on screen
    // still shows its whole artwork, only smaller.
    const float us[4] = {uvMin.x, uvMin.x + sprite_->border.x / texSize.x,
                         uvMax.x - sprite_->border.z / texSize.x, uvMax.x};
    // v grows downwards: the bottom row of the rectangle samples the bottom of the sprite.
    const float vs[4] = {uvMax.y, uvMax.y - sprite_->border.y / texSize.y,
                         uvMin.y + sprite_->border.w / texSize.y, uvMin.y};
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            // Rows run from bottom to top, so vs[row + 1] belongs to the upper edge of the cell.
            // It goes in as uvMin because AddLocalQuad puts uvMin.y on the top corners.
            AddLocalQuad(context, {xs[column], ys[row]}, {xs[column + 1], ys[row + 1]}, color,
                         sprite_->texture, {us[column], vs[row + 1]}, {us[column + 1], vs[row]});
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Text

namespace {

TextAlignment Horizontal(TextAnchor anchor) {
    switch (anchor) {
        case TextAnchor::UpperLeft:
        case TextAnchor::MiddleLeft:
        case TextAnchor::LowerLeft:
            return TextAlignment::Left;
        case TextAnchor::UpperCenter:
        case TextAnchor::MiddleCenter:
        case TextAnchor::LowerCenter:
            return TextAlignment::Center;
        default:
            return TextAlignment::Right;
    }
}

// 0 for the top, 0.5 for the middle, 1 for the bottom.
float VerticalFraction(TextAnchor anchor) {
    switch (anchor) {
        case TextAnchor::UpperLeft:
        case TextAnchor::UpperCenter:
        case TextAnchor::UpperRight:
            return 0.0f;
        case TextAnchor::MiddleLeft:
        case TextAnchor::MiddleCenter:
        case TextAnchor::MiddleRight:
            return 0.5f;
        default:
            return 1.0f;
    }
}

float HorizontalFraction(TextAnchor anchor) {
    // Derived from Horizontal, so the block's place in the rectangle and the alignment of its
    // lines cannot disagree.
    switch (Horizontal(anchor)) {
        case TextAlignment::Left:
            return 0.0f;
        case TextAlignment::Center:
            return 0.5f;
        default:
            return 1.0f;
    }
}

}  // namespace

void Text::SetFontSize(int size) {
    fontSize_ = std::clamp(size, 1, 512);
}

TextStyle Text::LayoutStyle() const {
    TextStyle style;
    style.weight = bold_ ? FontWeight::Bold : FontWeight::Regular;
    style.pixelSize = fontSize_;
    // The width is in local units here; DrawnFontSize and Draw scale it to pixels before they use
    // the style. Zero stands for no wrapping.
    style.wrapWidth = wrap_ ? ui_geometry::Size(GetGameObject()).x : 0.0f;
    style.alignment = Horizontal(alignment_);
    style.lineSpacing = lineSpacing_;
    return style;
}

int Text::DrawnFontSize(float scale) const {
    // Best fit applies only when the minimum is positive and below the font size; otherwise the
    // set size is used unchanged.
    if (bestFitMin_ <= 0 || bestFitMin_ >= fontSize_ || text_.empty())
        return fontSize_;
    scale = std::max(scale, 1e-3f);
    const glm::vec2 size = ui_geometry::Size(GetGameObject());
    const glm::vec3 box(size, scale);
    // Packs both sizes and the two flags into one number: size 20, minimum 10, bold, unwrapped
    // gives (20490 * 2 + 1) * 2 = 81962. The minimum is below the font size here, and SetFontSize
    // caps that at 512, so it cannot spill into the factor of 1024.
    const int key = ((fontSize_ * 1024 + bestFitMin_) * 2 + (bold_ ? 1 : 0)) * 2 + (wrap_ ? 1 : 0);
    if (fitFor_ == key && fitBox_ == box && fitText_ == text_)
        return fitSize_;
    TextService& service = Engine::Current().Subsystem<TextService>();
    TextStyle style = LayoutStyle();
    // The search runs from the largest size down and stops at the first that fits. The minimum
    // itself is never measured: it is the fallback, and text may still overflow at it.
    int fitted = bestFitMin_;
    for (int candidate = fontSize_; candidate > bestFitMin_; --candidate) {
        // Measures at the same rounded pixel size that Draw rasterizes, since rounding can change
        // the fit: 15 at scale 1.5 is 22.5, which becomes 23.
        style.pixelSize =
            std::clamp(static_cast<int>(std::lround(static_cast<float>(candidate) * scale)), 1, 512);
        style.wrapWidth = wrap_ ? size.x * scale : 0.0f;
        const TextMetrics metrics = service.Measure(text_, style);
        if (metrics.width <= size.x * scale + 0.5f && metrics.height <= size.y * scale + 0.5f) {
            fitted = candidate;
            break;
        }
    }
    fitText_ = text_;
    fitBox_ = box;
    fitFor_ = key;
    fitSize_ = fitted;
    return fitted;
}

glm::vec2 Text::PreferredSize() const {
    if (text_.empty())
        return glm::vec2(0.0f);
    // Measured at the set font size in local units, without best fit or window scale.
    const TextMetrics metrics = Engine::Current().Subsystem<TextService>().Measure(text_, LayoutStyle());
    return {metrics.width, metrics.height};
}

glm::vec2 Text::BlockOrigin(glm::vec2 blockSize) const {
    const glm::vec2 min = ui_geometry::RectMin(GetGameObject());
    const glm::vec2 size = ui_geometry::Size(GetGameObject());
    const float x = min.x + (size.x - blockSize.x) * HorizontalFraction(alignment_);
    // Local y grows upwards, so the fraction is inverted: a block 20 high in a box 100 high starts
    // 80 above the bottom when anchored at the top. A block taller than the box makes the
    // difference negative, and top-anchored text then overflows downwards.
    const float y = min.y + (size.y - blockSize.y) * (1.0f - VerticalFraction(alignment_));
    return {x, y};
}

void Text::Draw(const DrawContext& context) {
    if (text_.empty())
        return;
    const Color color = DrawColor(context);
    if (color.a <= 0.0f)
        return;
    // Rasterized at the window's scale so it stays sharp.
    const float scale = std::max(context.canvasScale, 1e-3f);
    TextStyle style = LayoutStyle();
    style.pixelSize =
        std::clamp(static_cast<int>(std::lround(static_cast<float>(DrawnFontSize(scale)) * scale)), 1, 512);
    style.wrapWidth = wrap_ ? style.wrapWidth * scale : 0.0f;
    // Colour is not part of the key because it is applied to the quad's corners, so tinting or
    // fading does not rasterize again. A change of window scale does so when it alters the pixel
    // size or wrap width.
    if (!hasCache_ || cachedText_ != text_ || !(cachedStyle_ == style)) {
        cached_ = Engine::Current().Subsystem<TextService>().Rasterize(text_, style);
        cachedText_ = text_;
        cachedStyle_ = style;
        hasCache_ = true;
    }
    if (!cached_.texture)
        return;
    const glm::vec2 textureSize = glm::vec2(cached_.texture->Size()) / scale;
    // Wrapped text takes the full box width as its block, so BlockOrigin adds no horizontal shift
    // and the alignment in the style places the lines.
    const glm::vec2 block(wrap_ ? ui_geometry::Size(GetGameObject()).x : cached_.metrics.width / scale,
                          cached_.metrics.height / scale);
    const glm::vec2 origin = BlockOrigin(block);
    // The texture's top-left corner sits at the block's top-left corner.
    const glm::vec2 top(origin.x, origin.y + block.y);
    // The quad takes the texture's size, not the block's, so that texels keep their scale; any
    // excess extends to the right and downwards.
    AddLocalQuad(context, {top.x, top.y - textureSize.y}, {top.x + textureSize.x, top.y}, color,
                 cached_.texture, {0, 0}, {1, 1});
}

}  // namespace platform
