/*
 * Builds the sprites that screens share and applies the palette to buttons and drawn faces. The
 * sprites are made once and handed out by reference, and StyleButton colours them through the
 * image, so one sprite serves every button colour. MakeFaceTexture instead paints a new texture on
 * each call, layer over layer.
 */
#include "front_end/common/style.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/scene_object.h"
#include "platform/ui/button.h"
#include "platform/ui/graphic.h"

namespace style {

const SpritePtr& PanelSprite() {
    // A function-local static is built on the first call, not at program start, and the returned
    // reference stays valid until the program exits.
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

void StyleButton(platform::Button* button, const Color& color) {
    platform::SceneObject* object = button->GetGameObject();
    // The image and the child named "Text" are both optional: a button lacking either still gets
    // its state tints.
    if (auto* image = object->GetComponent<platform::Image>()) {
        image->SetSprite(ButtonSprite());
        image->SetType(platform::Image::Type::Sliced);
        image->SetColor(color);
    }
    platform::ColorBlock tints;
    tints.normal = kNormalTint;
    tints.highlighted = kHoverTint;
    tints.pressed = kPressedTint;
    tints.disabled = kDisabledTint;
    button->SetColors(tints);
    if (platform::SceneObject* labelObject = object->FindChild("Text")) {
        if (auto* label = labelObject->GetComponent<platform::Text>()) {
            label->SetColor(kOnPrimary);
            label->SetBold(true);
            label->SetFontSize(36);
        }
    }
}

TexturePtr MakeFaceTexture(int size, const Color& background, const Color& skin, const Color& hair) {
    size = std::clamp(size, 16, 1024);
    const float s = static_cast<float>(size);
    platform::PixelCanvas canvas(size, size);
    canvas.FillCircle({s * 0.5f, s * 0.5f}, s * 0.5f, background);
    // Order matters, as later shapes cover earlier ones: the hair's top is at 0.18 of the size and
    // the head's at 0.22, so only a rim of hair stays visible.
    canvas.FillEllipse({s * 0.5f, s * 0.40f}, {s * 0.30f, s * 0.22f}, hair);  // hair behind the head
    canvas.FillEllipse({s * 0.5f, s * 0.52f}, {s * 0.26f, s * 0.30f}, skin);
    canvas.FillEllipse({s * 0.5f, s * 0.30f}, {s * 0.27f, s * 0.10f}, hair);  // fringe
    canvas.FillCircle({s * 0.40f, s * 0.52f}, s * 0.035f, kInk);
    canvas.FillCircle({s * 0.60f, s * 0.52f}, s * 0.035f, kInk);
    // A smile: a short arc of dots.
    for (int i = 0; i <= 8; ++i) {
        // Nine dots from 45 to 135 degrees in steps of 22.5. y grows downwards, so the middle dot
        // (i = 4, 90 degrees) is the lowest, at 0.69 of the size, and the ends rise to about 0.66.
        const float a = 0.25f * 3.14159f + i * (0.5f * 3.14159f / 8.0f);
        canvas.FillCircle({s * 0.5f + std::cos(a) * s * 0.11f, s * 0.60f + std::sin(a) * s * 0.09f},
                          s * 0.018f, kInk);
    }
    return canvas.ToTexture("face");
}

}  // namespace style
