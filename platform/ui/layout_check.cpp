/*
 * Measures the UI as it stands at the moment of the call and returns what is wrong with it as a
 * list of faults. CheckUi turns each drawn graphic into a Placed, in draw order, so that an
 * entry's index is also its depth: lower entries lie behind it, higher ones over it. A first pass
 * takes the texts (fit, contrast, window edge), a second the controls (window edge only). Points
 * go from window pixels to local space through Placed, and rectangles go back through Bounds.
 * Nothing is kept between calls.
 */
#include "platform/ui/layout_check.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/input/input.h"
#include "platform/render/text_service.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/ui_system.h"

namespace platform::layout_check {
namespace {

// Half a pixel of slack: sizes are worked out in floats and drawn on whole pixels.
constexpr float kSlack = 0.5f;
// A text at least this much covered by what is drawn over it is not being read.
constexpr float kCoveredAbove = 0.3f;
// Texts and controls fainter than this are not drawn, to the eye.
constexpr float kInvisible = 0.05f;

// Undoes the sRGB curve for one channel, so 0.5 becomes about 0.214. The clamp keeps luminance
// within 0..1.
float Channel(float c) {
    c = std::clamp(c, 0.0f, 1.0f);
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

std::string Hex(const Color& c) {
    // Room for exactly '#', six digits and the terminator, so each channel has to print as two
    // digits.
    char text[8];
    std::snprintf(text, sizeof(text), "#%02X%02X%02X", Color::ToByte(c.r), Color::ToByte(c.g),
                  Color::ToByte(c.b));
    return text;
}

// Rounds to whole pixels, so a reported pair can look equal: 100.4 against 99.6 is beyond the
// slack, yet both print as 100.
std::string Figure(float value) {
    char text[32];
    std::snprintf(text, sizeof(text), "%.0f", value);
    return text;
}

// A graphic as drawn, with what the point tests need worked out once.
struct Placed {
    // Borrowed from the UI system's list; a Placed lives only as long as one CheckUi call.
    Graphic* graphic = nullptr;
    // Null when the graphic is not an Image; Composite skips those.
    const Image* image = nullptr;
    float alpha = 1.0f;
    std::optional<ClipRect> clip;
    glm::mat3 toLocal{1.0f};  // window pixel (x, y, 1) to the element's local space
    bool flat = false;        // scaled to nothing
    glm::vec2 min{0.0f};      // the local rectangle
    glm::vec2 size{0.0f};

    // The clip is in window pixels, so it is tested before the mapping. Points on the rectangle's
    // edges count as inside. `local` is left unset when the graphic is flat or the clip rejects
    // the pixel.
    bool Local(glm::vec2 pixel, glm::vec2& local) const {
        if (flat || (clip && !clip->Contains(pixel)))
            return false;
        local = glm::vec2(toLocal * glm::vec3(pixel, 1.0f));
        return local.x >= min.x && local.y >= min.y && local.x <= min.x + size.x && local.y <= min.y + size.y;
    }
};

Placed Place(const UiSystem::DrawnGraphic& drawn) {
    Placed placed;
    placed.graphic = drawn.graphic;
    placed.image = dynamic_cast<const Image*>(drawn.graphic);
    placed.alpha = drawn.alpha;
    placed.clip = drawn.clip;
    const SceneObject* object = drawn.graphic->GetGameObject();
    const glm::mat4 matrix = ui_geometry::CanvasMatrix(object);
    const Canvas* canvas = Canvas::Of(object);
    const float scale = canvas ? canvas->ScaleFactor() : 1.0f;
    const float height = static_cast<float>(Input::ScreenSize().y);
    // Local to window pixels: canvas units times the scale, with +Y turned downwards.
    const glm::mat3 toCanvas(glm::vec3(matrix[0].x, matrix[0].y, 0.0f),
                             glm::vec3(matrix[1].x, matrix[1].y, 0.0f),
                             glm::vec3(matrix[3].x, matrix[3].y, 1.0f));
    // Both matrices are given column by column. With a scale of 2 and a window 600 pixels high,
    // canvas point (10, 20) lands on pixel (20, 560).
    const glm::mat3 toPixels(glm::vec3(scale, 0.0f, 0.0f), glm::vec3(0.0f, -scale, 0.0f),
                             glm::vec3(0.0f, height, 1.0f));
    const glm::mat3 forward = toPixels * toCanvas;
    // A determinant near zero means the element covers no area and its matrix has no usable
    // inverse. toLocal then stays the identity, so `flat` must be checked before relying on it.
    placed.flat = std::abs(glm::determinant(forward)) < 1e-8f;
    if (!placed.flat)
        placed.toLocal = glm::inverse(forward);
    placed.min = ui_geometry::RectMin(object);
    placed.size = ui_geometry::Size(object);
    return placed;
}

// Where a local x (or y) falls in a nine-sliced sprite, as a texture coordinate between `low` and
// `high` with borders `lowBorder` and `highBorder` (in the same units as the coordinates).
float SliceAxis(float t, float start, float length, float lowEdge, float highEdge, float low, float high,
                float lowBorder, float highBorder) {
    // Edges that do not fit shrink together: 20 and 40 in a length of 30 become 10 and 20, leaving
    // no middle.
    if (lowEdge + highEdge > length && lowEdge + highEdge > 0.0f) {
        const float k = length / (lowEdge + highEdge);
        lowEdge *= k;
        highEdge *= k;
    }
    const float at = t - start;
    if (at < lowEdge && lowEdge > 0.0f)
        return low + at / lowEdge * lowBorder;
    if (at > length - highEdge && highEdge > 0.0f)
        return high - (length - at) / highEdge * highBorder;
    const float middle = length - lowEdge - highEdge;
    // Without a middle there is nothing to divide by, so the centre is taken. Otherwise, with
    // length 100, edges of 10, coordinates 0..1 and borders of 0.25, a point at 30 gives f = 0.25
    // and samples 0.375.
    const float f = middle > 0.0f ? (at - lowEdge) / middle : 0.5f;
    return (low + lowBorder) + f * ((high - highBorder) - (low + lowBorder));
}

// The colour an image draws at a local point, before its canvas groups' alpha.
Color ImageColorAt(const Image& image, glm::vec2 local, glm::vec2 min, glm::vec2 size) {
    const Color tinted = image.GetColor() * image.Tint();
    const SpritePtr& sprite = image.GetSprite();
    // Without a texture the image is a plain colour. Leaving here on an empty size also keeps the
    // divisions by `size` below from dividing by zero.
    if (!sprite || !sprite->texture || size.x <= 0.0f || size.y <= 0.0f)
        return tinted;
    const Texture& texture = *sprite->texture;
    const glm::vec2 uvMin = sprite->UvMin();
    const glm::vec2 uvMax = sprite->UvMax();
    const glm::vec2 texSize(static_cast<float>(texture.Width()), static_cast<float>(texture.Height()));
    glm::vec2 uv;
    if (image.GetType() == Image::Type::Sliced && sprite->HasBorder()) {
        // Canvas units per sprite pixel: 1 at 100 pixels per unit, 2 at 50, where a 12 pixel
        // border is drawn 24 units wide.
        const float units = 100.0f / std::max(sprite->pixelsPerUnit, 1e-3f);
        const glm::vec4 border = sprite->border;
        uv.x = SliceAxis(local.x, min.x, size.x, border.x * units, border.z * units, uvMin.x, uvMax.x,
                         border.x / texSize.x, border.z / texSize.x);
        // v grows downwards: the rectangle's bottom samples the sprite's bottom (uvMax.y).
        const float fromTop =
            SliceAxis(min.y + size.y - (local.y - min.y), min.y, size.y, border.w * units, border.y * units,
                      uvMin.y, uvMax.y, border.w / texSize.y, border.y / texSize.y);
        uv.y = fromTop;
    } else {
        if (image.PreserveAspect() && sprite->Width() > 0 && sprite->Height() > 0) {
            // A 2:1 sprite in a 100 x 100 rectangle is fitted to 100 x 50. The spare 50 units are
            // shared out by the pivot, so a centred pivot moves the lower edge up by 25.
            const float spriteAspect = sprite->Width() / sprite->Height();
            glm::vec2 fitted = size;
            if (spriteAspect > size.x / size.y)
                fitted.y = size.x / spriteAspect;
            else
                fitted.x = size.y * spriteAspect;
            min += (size - fitted) * image.GetRectTransform()->Pivot();
            size = fitted;
            // The point is in the rectangle but beside the fitted sprite, where the image draws
            // nothing.
            if (local.x < min.x || local.y < min.y || local.x > min.x + size.x || local.y > min.y + size.y)
                return Color::Clear();
        }
        const glm::vec2 f = (local - min) / size;
        uv = {uvMin.x + f.x * (uvMax.x - uvMin.x), uvMin.y + (1.0f - f.y) * (uvMax.y - uvMin.y)};
    }
    // Takes the nearest texel, without filtering. A coordinate of exactly 1 would index one past
    // the last texel, hence the clamp.
    const int x = std::clamp(static_cast<int>(uv.x * texSize.x), 0, texture.Width() - 1);
    const int y = std::clamp(static_cast<int>(uv.y * texSize.y), 0, texture.Height() - 1);
    return tinted * texture.GetPixel(x, y);
}

// What the images of `placed` in [begin, end) add over `under` at a pixel.
Color Composite(Color under, const std::vector<Placed>& placed, std::size_t begin, std::size_t end,
                glm::vec2 pixel, float* coverage = nullptr) {
    // Share of what lies below that still shows through: two layers of alpha 0.5 leave 0.25, a
    // coverage of 0.75.
    float uncovered = 1.0f;
    // Has to run from back to front, since each image is blended over the result so far.
    for (std::size_t i = begin; i < end; ++i) {
        const Placed& p = placed[i];
        glm::vec2 local;
        if (!p.image || !p.Local(pixel, local))
            continue;
        const Color c = ImageColorAt(*p.image, local, p.min, p.size);
        const float a = std::clamp(c.a * p.alpha, 0.0f, 1.0f);
        // BlendOver applies p.alpha itself, so the colour is passed without it; `a` serves the
        // coverage only.
        under = BlendOver(under, c, p.alpha);
        uncovered *= 1.0f - a;
    }
    if (coverage)
        *coverage = 1.0f - uncovered;
    return under;
}

// A label stretched over the control it belongs to (a button's text, a field's text).
bool FillsAControl(const SceneObject* object) {
    const SceneObject* parent = object->GetParent();
    if (!parent || !parent->GetComponent<Selectable>())
        return false;
    // Only widths are compared, to within one canvas unit. A label narrower than its control
    // already has its own margins and gets no padding taken off.
    return std::abs(ui_geometry::Size(object).x - ui_geometry::Size(parent).x) <= 1.0f;
}

// Climbs from the object itself, and the nearest button decides: an enabled one ends the search
// even if a button further up is disabled.
bool UnderDisabledButton(const SceneObject* object) {
    for (const SceneObject* at = object; at; at = at->GetParent()) {
        if (const auto* button = at->GetComponent<Button>())
            return !button->IsInteractable();
    }
    return false;
}

// The window-pixel bounds of a local rectangle of `placed`'s object.
void Bounds(const Placed& placed, glm::vec2 low, glm::vec2 high, glm::vec2& min, glm::vec2& max) {
    // Placed keeps only the inverse, so it is inverted back here. Flat graphics have none, and the
    // callers skip them beforehand.
    const glm::mat3 forward = placed.flat ? glm::mat3(1.0f) : glm::inverse(placed.toLocal);
    // All four corners are needed, because under a rotation any of them can be the outermost.
    const glm::vec2 corners[4] = {low, {low.x, high.y}, high, {high.x, low.y}};
    min = glm::vec2(1e30f);
    max = glm::vec2(-1e30f);
    for (const glm::vec2& corner : corners) {
        const glm::vec2 pixel(forward * glm::vec3(corner, 1.0f));
        min = glm::min(min, pixel);
        max = glm::max(max, pixel);
    }
}

// "x -12..230 of 800" for the sides the window cuts; empty when it cuts none.
std::string CutSides(glm::vec2 min, glm::vec2 max, glm::vec2 window) {
    // Both ends of an axis are printed even when the window cuts only one of them.
    std::string cut;
    if (min.x < -kSlack || max.x > window.x + kSlack)
        cut += "x " + Figure(min.x) + ".." + Figure(max.x) + " of " + Figure(window.x);
    if (min.y < -kSlack || max.y > window.y + kSlack)
        cut += std::string(cut.empty() ? "" : ", ") + "y " + Figure(min.y) + ".." + Figure(max.y) + " of " +
               Figure(window.y);
    return cut;
}

// Leaves max below min when the box and the clip do not meet; callers read that as nothing
// visible.
void ClipBounds(const std::optional<ClipRect>& clip, glm::vec2& min, glm::vec2& max) {
    if (!clip)
        return;
    min = glm::max(min, clip->min);
    max = glm::min(max, clip->max);
}

std::string Shortened(const std::string& text) {
    std::string line = text.substr(0, text.find('\n'));
    // Lengths are in bytes: a line over 48 is cut to at most 45 plus three dots.
    if (line.size() > 48) {
        std::size_t cut = 45;
        // Steps back over UTF-8 continuation bytes (10xxxxxx), so the cut never splits a
        // character.
        while (cut > 0 && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80)
            --cut;
        line = line.substr(0, cut) + "...";
    } else if (line.size() < text.size()) {
        line += "...";
    }
    return line;
}

}  // namespace

std::string PathOf(const SceneObject* object) {
    std::string path = object->GetName();
    for (const SceneObject* at = object->GetParent(); at; at = at->GetParent())
        path = at->GetName() + "/" + path;
    return path;
}

// Searches depth first. A Text on the object itself settles the answer even if empty, while an
// empty result from a child moves the search on to its next sibling.
std::string LabelOf(const SceneObject* object) {
    if (const auto* text = object->GetComponent<Text>())
        return text->GetText();
    for (const SceneObject* child : object->Children()) {
        if (!child->IsActiveSelf())
            continue;
        const std::string label = LabelOf(child);
        if (!label.empty())
            return label;
    }
    return {};
}

float RelativeLuminance(const Color& color) {
    return 0.2126f * Channel(color.r) + 0.7152f * Channel(color.g) + 0.0722f * Channel(color.b);
}

// The order of the arguments does not matter. Pure red on white gives 1.05 / 0.2626, about 4.0,
// which is under kMinContrast.
float ContrastRatio(const Color& a, const Color& b) {
    const float la = RelativeLuminance(a);
    const float lb = RelativeLuminance(b);
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

Color BlendOver(const Color& bottom, const Color& top, float alpha) {
    const float a = std::clamp(top.a * alpha, 0.0f, 1.0f);
    return {bottom.r + (top.r - bottom.r) * a, bottom.g + (top.g - bottom.g) * a,
            bottom.b + (top.b - bottom.b) * a, 1.0f};
}

const char* KindName(FaultKind kind) {
    switch (kind) {
        case FaultKind::Overflow:
            return "overflow";
        case FaultKind::LowContrast:
            return "contrast";
        // Covers Outside, and would also name any kind added later without a case of its own.
        default:
            return "outside";
    }
}

std::string Describe(const Fault& fault) {
    std::string line = std::string(KindName(fault.kind)) + ": " + fault.where;
    if (!fault.text.empty())
        line += " \"" + Shortened(fault.text) + "\"";
    return line + ": " + fault.detail;
}

// An empty list also comes back when there is no current engine.
std::vector<Fault> CheckUi(const Options& options) {
    std::vector<Fault> faults;
    if (!Engine::HasCurrent())
        return faults;
    const UiSystem& ui = Engine::Current().Subsystem<UiSystem>();
    TextService& textService = Engine::Current().Subsystem<TextService>();
    const glm::vec2 window = glm::vec2(Input::ScreenSize());
    // BlendOver takes its bottom colour as opaque, so the backdrop is made so.
    const Color backdrop = options.backdrop.WithAlpha(1.0f);

    std::vector<Placed> placed;
    // Keeps the order of DrawnGraphics, on which the index ranges given to Composite depend.
    for (const UiSystem::DrawnGraphic& drawn : ui.DrawnGraphics())
        placed.push_back(Place(drawn));

    for (std::size_t index = 0; index < placed.size(); ++index) {
        const Placed& p = placed[index];
        const auto* text = dynamic_cast<const Text*>(p.graphic);
        if (!text || text->GetText().empty() || p.flat)
            continue;
        const Color ink = text->GetColor() * text->Tint();
        if (ink.a * p.alpha < kInvisible)
            continue;
        const SceneObject* object = text->GetGameObject();
        const Canvas* canvas = Canvas::Of(object);
        const float scale = std::max(canvas ? canvas->ScaleFactor() : 1.0f, 1e-3f);

        // Measured as it is drawn: at the window's pixel size of the font.
        TextStyle style = text->LayoutStyle();
        // A 24 unit font at a scale of 1.5 is measured at 36 pixels.
        style.pixelSize = std::clamp(
            static_cast<int>(std::lround(static_cast<float>(text->DrawnFontSize(scale)) * scale)), 1, 512);
        style.wrapWidth = text->Wrap() ? style.wrapWidth * scale : 0.0f;
        const TextMetrics metrics = textService.Measure(text->GetText(), style);
        const glm::vec2 needs(metrics.width, metrics.height);
        // In window pixels, like `needs`. A 200 unit label filling its control at scale 2, with
        // the default padding of 16, has 400 - 64 = 336 pixels of width.
        glm::vec2 has = p.size * scale;
        if (FillsAControl(object))
            has.x -= 2.0f * options.controlPadding * scale;
        // Back to canvas units, which BlockOrigin and Bounds work in.
        const glm::vec2 block = needs / scale;
        const glm::vec2 origin = text->BlockOrigin(block);

        glm::vec2 min, max;
        // Uses the text block rather than the rectangle, since a text that overflows is drawn
        // beyond it.
        Bounds(p, origin, origin + block, min, max);
        ClipBounds(p.clip, min, max);
        if (max.x <= min.x || max.y <= min.y)
            continue;  // scrolled out of its view

        // Is it being read? Sample its lines, and what is drawn over them.
        std::vector<glm::vec2> samples;
        // Fifteen points: columns at 10, 30, 50, 70 and 90% of the visible width, rows at 20, 50
        // and 80% of its height.
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 5; ++column)
                samples.push_back({min.x + (max.x - min.x) * (0.1f + 0.2f * static_cast<float>(column)),
                                   min.y + (max.y - min.y) * (0.2f + 0.3f * static_cast<float>(row))});
        float worst = 1e9f;
        Color worstInk, worstBack;
        int read = 0;
        for (const glm::vec2 pixel : samples) {
            float coverage = 0.0f;
            // Only the coverage is wanted here, so the starting colour does not matter.
            Composite(Color::Black(), placed, index + 1, placed.size(), pixel, &coverage);
            if (coverage >= kCoveredAbove)
                continue;
            ++read;
            const Color back = Composite(backdrop, placed, 0, index, pixel);
            // The ink is blended at its drawn alpha, so a faded text is judged by the colour that
            // reaches the screen.
            const Color front = BlendOver(back, ink, p.alpha);
            const float ratio = ContrastRatio(front, back);
            // The poorest readable point decides, so a text that runs partly onto a bright image
            // is judged there.
            if (ratio < worst) {
                worst = ratio;
                worstInk = front;
                worstBack = back;
            }
        }
        if (read == 0)
            continue;  // under a shade or another panel

        const std::string where = PathOf(object);
        // The three tests are independent: one text can yield up to three faults.
        if (needs.x > has.x + kSlack || needs.y > has.y + kSlack) {
            faults.push_back({FaultKind::Overflow, where, text->GetText(),
                              "needs " + Figure(needs.x) + " x " + Figure(needs.y) + " px, has " +
                                  Figure(has.x) + " x " + Figure(has.y)});
        }
        if (worst < options.minContrast && !UnderDisabledButton(object)) {
            char ratio[16];
            std::snprintf(ratio, sizeof(ratio), "%.2f", worst);
            faults.push_back(
                {FaultKind::LowContrast, where, text->GetText(),
                 std::string("contrast ") + ratio + ":1, " + Hex(worstInk) + " on " + Hex(worstBack)});
        }
        // The bounds are already clipped, so a part hidden by a mask does not count as cut by the
        // window.
        if (const std::string cut = CutSides(min, max, window); !cut.empty())
            faults.push_back({FaultKind::Outside, where, text->GetText(), "the window cuts it: " + cut});
    }

    // Controls: their whole rectangle, as far as their masks show it, is in the window.
    for (std::size_t index = 0; index < placed.size(); ++index) {
        // Controls are found through their own graphics, so one whose object draws nothing itself
        // is not looked at.
        const SceneObject* object = placed[index].graphic->GetGameObject();
        const bool control = object->GetComponent<Selectable>() || object->GetComponent<Scrollbar>();
        if (!control || placed[index].flat)
            continue;
        // A control with several graphics is looked at once, with its first.
        bool seen = false;
        for (std::size_t before = 0; before < index && !seen; ++before)
            seen = placed[before].graphic->GetGameObject() == object;
        // Looks at the canvas groups' alpha only: a control whose own image is transparent is
        // still checked.
        if (seen || CanvasGroup::EffectiveAlpha(object) < kInvisible)
            continue;
        glm::vec2 min, max;
        Bounds(placed[index], placed[index].min, placed[index].min + placed[index].size, min, max);
        ClipBounds(placed[index].clip, min, max);
        if (max.x <= min.x || max.y <= min.y)
            continue;
        if (const std::string cut = CutSides(min, max, window); !cut.empty())
            faults.push_back(
                {FaultKind::Outside, PathOf(object), LabelOf(object), "the window cuts it: " + cut});
    }
    // Faults of texts come first, then those of controls, each group in draw order.
    return faults;
}

}  // namespace platform::layout_check
