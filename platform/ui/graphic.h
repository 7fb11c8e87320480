#pragma once
// Things drawn on a canvas: Graphic (the base: a colour and a raycast flag), Image (a sprite or a
// plain colour, simple or nine-slice) and Text (UTF-8, through the render text service).
//
// A graphic's drawn colour is its colour x the tint of a button that uses it x the alpha of its
// canvas groups. It is drawn only while its object is active and the graphic enabled, and it
// clips to every RectMask2D above it.
//
//   auto* image = object->AddComponent<platform::Image>();   // adds a RectTransform if missing
//   image->SetSprite(sprite);
//   image->SetType(platform::Image::Type::Sliced);
//
//   auto* text = object->AddComponent<platform::Text>();
//   text->SetText("Olá, família");
//   text->SetFontSize(40);
//   text->SetAlignment(platform::TextAnchor::MiddleCenter);

#include <algorithm>
#include <string>
#include <string_view>

#include <glm/glm.hpp>

#include "platform/engine/component.h"
#include "platform/render/canvas_draw.h"
#include "platform/render/color.h"
#include "platform/render/text_service.h"
#include "platform/render/texture.h"

namespace platform {

class RectTransform;

// What a graphic needs to draw itself.
struct DrawContext {
    CanvasDrawList* list = nullptr;
    float alpha = 1.0f;            // product of the canvas groups' alphas
    std::optional<ClipRect> clip;  // window pixels
    float canvasScale = 1.0f;      // window pixels per canvas unit
};

class Graphic : public Component {
  public:
    const Color& GetColor() const { return color_; }
    void SetColor(const Color& color) { color_ = color; }
    float Alpha() const { return color_.a; }
    void SetAlpha(float alpha) { color_.a = alpha; }
    bool RaycastTarget() const { return raycastTarget_; }
    void SetRaycastTarget(bool target) { raycastTarget_ = target; }
    // Set by a button's colour transition; multiplies the colour when drawing.
    const Color& Tint() const { return tint_; }
    void SetTint(const Color& tint) { tint_ = tint; }

    RectTransform* GetRectTransform() const;
    // Draws into `context.list`.
    virtual void Draw(const DrawContext& context) = 0;

  protected:
    void Awake() override;
    // Colour after tint and canvas-group alpha.
    Color DrawColor(const DrawContext& context) const;
    // Adds the local rectangle [min, max] (canvas units relative to the pivot) as a quad.
    void AddLocalQuad(const DrawContext& context, glm::vec2 min, glm::vec2 max, const Color& color,
                      const TexturePtr& texture, glm::vec2 uvMin, glm::vec2 uvMax) const;

  private:
    Color color_ = Color::White();
    Color tint_ = Color::White();
    bool raycastTarget_ = true;
};

class Image : public Graphic {
  public:
    enum class Type { Simple, Sliced };

    const SpritePtr& GetSprite() const { return sprite_; }
    void SetSprite(SpritePtr sprite) { sprite_ = std::move(sprite); }
    Type GetType() const { return type_; }
    void SetType(Type type) { type_ = type; }
    // Simple images: keep the sprite's proportions inside the rectangle.
    bool PreserveAspect() const { return preserveAspect_; }
    void SetPreserveAspect(bool preserve) { preserveAspect_ = preserve; }
    // Makes the rectangle the sprite's size in pixels (at 100 pixels per unit).
    void SetNativeSize();

    void Draw(const DrawContext& context) override;

  private:
    SpritePtr sprite_;
    Type type_ = Type::Simple;
    bool preserveAspect_ = false;
};

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

class Text : public Graphic {
  public:
    const std::string& GetText() const { return text_; }
    void SetText(std::string text) { text_ = std::move(text); }
    // Canvas units (pixels at the reference size); kept within 1..512.
    int FontSize() const { return fontSize_; }
    void SetFontSize(int size);
    bool Bold() const { return bold_; }
    void SetBold(bool bold) { bold_ = bold; }
    TextAnchor Alignment() const { return alignment_; }
    void SetAlignment(TextAnchor alignment) { alignment_ = alignment; }
    // Wrap lines at the rectangle's width (default), or let them run past it.
    bool Wrap() const { return wrap_; }
    void SetWrap(bool wrap) { wrap_ = wrap; }
    float LineSpacing() const { return lineSpacing_; }
    void SetLineSpacing(float spacing) { lineSpacing_ = spacing; }
    // Best fit: a text that does not fit its rectangle at its font size is drawn at the largest
    // size down to `minSize` at which it does (its lines, wrapped or not, within the rectangle's
    // width and height); below that it is drawn at `minSize`. Off (0) by default.
    int BestFitMinSize() const { return bestFitMin_; }
    void SetBestFit(int minSize) { bestFitMin_ = std::max(minSize, 0); }
    // The font size the text is drawn at in a window of `scale` pixels per canvas unit: its own,
    // or the best fit's.
    int DrawnFontSize(float scale) const;

    // The style used to lay the text out at the reference size (canvas units).
    TextStyle LayoutStyle() const;
    // Size of the text in canvas units, wrapped at the rectangle's width when wrapping.
    glm::vec2 PreferredSize() const;
    // The text block's lower-left corner relative to the pivot, for `size` (canvas units).
    glm::vec2 BlockOrigin(glm::vec2 blockSize) const;

    void Draw(const DrawContext& context) override;

  private:
    std::string text_;
    int fontSize_ = 24;
    bool bold_ = false;
    TextAnchor alignment_ = TextAnchor::UpperLeft;
    bool wrap_ = true;
    float lineSpacing_ = 1.0f;
    int bestFitMin_ = 0;
    // The last best fit worked out, reused while its inputs stay the same.
    mutable std::string fitText_;
    mutable glm::vec3 fitBox_{-1.0f};  // the rectangle's size and the scale
    mutable int fitFor_ = -1;          // the font size and weight it was worked out for
    mutable int fitSize_ = 0;
    // The last rasterized text, reused while nothing changes.
    std::string cachedText_;
    TextStyle cachedStyle_;
    RasterizedText cached_;
    bool hasCache_ = false;
};

// Clips the graphics of its object and of everything below it to its rectangle (drawing and
// pointer hits).
class RectMask2D : public Component {};

}  // namespace platform
