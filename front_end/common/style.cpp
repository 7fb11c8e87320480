/*
 * Builds the shared white shapes, works out colours that text can be read on, and applies both to
 * buttons. StyleButton sets what stays fixed (sprite, state tints, label layout) and ends in
 * PaintButton, which can be called again later to change the colour alone. Both colour searches
 * darken in steps until the contrast reaches kAim. The face drawing stands apart and shares only
 * the ink colour.
 */
#include "front_end/common/style.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/scene_object.h"
#include "platform/ui/button.h"
#include "platform/ui/graphic.h"
#include "platform/ui/layout_check.h"
#include "platform/ui/rect_transform.h"

namespace style {

// Made on the first call and kept for the rest of the run, so callers share one sprite and the
// reference stays valid.
const SpritePtr& PanelSprite() {
    static const SpritePtr sprite = platform::MakeRoundedPanelSprite(kCornerRadius, 64);
    return sprite;
}

const SpritePtr& ButtonSprite() {
    static const SpritePtr sprite = platform::MakeRoundedPanelSprite(kSmallRadius, 48);
    return sprite;
}

const SpritePtr& CircleSprite() {
    static const SpritePtr sprite = platform::MakeCircleSprite(64);
    return sprite;
}

namespace {

// A little above the figure, so that the 8-bit colours drawn still reach it.
constexpr float kAim = kMinTextContrast + 0.1f;

// The colour scaled towards black by `k` (hue and saturation kept), its alpha unchanged.
Color Darker(const Color& color, float k) {
    return {color.r * k, color.g * k, color.b * k, color.a};
}

}  // namespace

float Contrast(const Color& a, const Color& b) {
    return platform::layout_check::ContrastRatio(a, b);
}

Color TextOn(const Color& fill) {
    return Contrast(Color::White(), fill) >= Contrast(kInk, fill) ? Color::White() : kInk;
}

// The seat blue 0x1E88E5 gives about 3.7 with white and 3.6 with the ink, so it fails both and is
// darkened.
Color ReadableFill(const Color& fill) {
    if (Contrast(TextOn(fill), fill) >= kAim)
        return fill;
    // Only white is tried here, because darkening raises white's contrast and lowers the ink's.
    for (float k = 0.98f; k > 0.0f; k -= 0.02f) {
        // Scaled from the original fill each time, so the steps do not compound.
        const Color darker = Darker(fill, k);
        if (Contrast(Color::White(), darker) >= kAim)
            return darker;
    }
    return Darker(fill, 0.0f);
}

// Darkening helps only where the background is the lighter of the two: kAccent on kPaper starts
// near 1.7 and climbs.
Color TextShade(const Color& color, const Color& background) {
    if (Contrast(color, background) >= kAim)
        return color;
    for (float k = 0.98f; k > 0.0f; k -= 0.02f) {
        const Color darker = Darker(color, k);
        if (Contrast(darker, background) >= kAim)
            return darker;
    }
    return kInk;
}

void PaintButton(platform::Button* button, const Color& color) {
    platform::SceneObject* object = button->GetGameObject();
    // The label colour must come from this adjusted fill, since the raw colour could call for the
    // ink where the darkened one needs white.
    const Color fill = ReadableFill(color);
    if (auto* image = object->GetComponent<platform::Image>())
        image->SetColor(fill);
    if (platform::SceneObject* labelObject = object->FindChild("Text")) {
        if (auto* label = labelObject->GetComponent<platform::Text>())
            label->SetColor(TextOn(fill));
    }
}

void StyleButton(platform::Button* button, const Color& color) {
    platform::SceneObject* object = button->GetGameObject();
    if (auto* image = object->GetComponent<platform::Image>()) {
        image->SetSprite(ButtonSprite());
        image->SetType(platform::Image::Type::Sliced);
    }
    platform::ColorBlock tints;
    tints.normal = kNormalTint;
    tints.highlighted = kHoverTint;
    tints.pressed = kPressedTint;
    tints.disabled = kDisabledTint;
    button->SetColors(tints);
    if (platform::SceneObject* labelObject = object->FindChild("Text")) {
        if (auto* label = labelObject->GetComponent<platform::Text>()) {
            label->SetBold(true);
            label->SetFontSize(36);
            // For 36 the minimum is 36 * 3 / 5 = 21 in whole numbers, above the floor of 14.
            label->SetBestFit(BestFitMinimum(36));
            if (auto* rect = labelObject->GetComponent<platform::RectTransform>()) {
                rect->SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
                // With the anchors stretched over the whole button, a 200 wide one leaves 168 for
                // the label.
                rect->SetOffsets({kSmallRadius, 0.0f}, {-kSmallRadius, 0.0f});
            }
        }
    }
    PaintButton(button, color);
}

TexturePtr MakeFaceTexture(int size, const Color& background, const Color& skin, const Color& hair) {
    size = std::clamp(size, 16, 1024);
    const float s = static_cast<float>(size);
    platform::PixelCanvas canvas(size, size);
    // Painted back to front in fractions of the size, so reordering these calls would hide
    // features.
    canvas.FillCircle({s * 0.5f, s * 0.5f}, s * 0.5f, background);
    canvas.FillEllipse({s * 0.5f, s * 0.40f}, {s * 0.30f, s * 0.22f}, hair);  // hair behind the head
    canvas.FillEllipse({s * 0.5f, s * 0.52f}, {s * 0.26f, s * 0.30f}, skin);
    canvas.FillEllipse({s * 0.5f, s * 0.30f}, {s * 0.27f, s * 0.10f}, hair);  // fringe
    canvas.FillCircle({s * 0.40f, s * 0.52f}, s * 0.035f, kInk);
    canvas.FillCircle({s * 0.60f, s * 0.52f}, s * 0.035f, kInk);
    // A smile: a short arc of dots.
    for (int i = 0; i <= 8; ++i) {
        // Runs from 45 to 135 degrees; y grows downwards, so the middle dot (i = 4) is the lowest,
        // at 0.69 of the size.
        const float a = 0.25f * 3.14159f + i * (0.5f * 3.14159f / 8.0f);
        canvas.FillCircle({s * 0.5f + std::cos(a) * s * 0.11f, s * 0.60f + std::sin(a) * s * 0.09f},
                          s * 0.018f, kInk);
    }
    return canvas.ToTexture("face");
}

}  // namespace style
