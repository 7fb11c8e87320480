/*
 * Paints the loading wheel, the backdrop and the front-end ribbon pixel by pixel, and builds the
 * objects that show them. The wheel and the ribbon stack shapes with Over and soften their edges
 * with Coverage, while the backdrop is a plain gradient; all three go through FromColors to become
 * textures. Each texture is a function-local static, so the first call paints it and later calls
 * return the same one. The two Create functions hand the images to LoadingScreen and
 * BackgroundSingleton, whose layout code depends on the anchors and pivots set here.
 */
#include "front_end/scene_loading/scene_art.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "front_end/common/style.h"
#include "front_end/localization/language_setters.h"
#include "front_end/scene_loading/loading_screen.h"
#include "platform/engine/scene_object.h"
#include "platform/ui/ui.h"

namespace {

using platform::Color;

constexpr float kPi = std::numbers::pi_v<float>;

// How much of a pixel lies inside an edge at signed distance `d` (pixels, inside > 0).
float Coverage(float d) {
    // The ramp is one pixel wide and centred on the edge: d = -0.5 gives 0, d = 0 gives 0.5 and d
    // = 0.5 gives 1, so that edges come out smooth and not stepped.
    return std::clamp(d + 0.5f, 0.0f, 1.0f);
}

// `over` painted on `under` with coverage `a`.
Color Over(const Color& under, const Color& over, float a) {
    // The colours are not premultiplied by alpha, which is why mix divides by outA. Opaque paint
    // at half coverage on a clear pixel gives outA = 0.5 and keeps its full colour; without the
    // division it would darken at the edges.
    a *= over.a;
    const float outA = a + under.a * (1.0f - a);
    // Nothing painted on nothing would make mix divide by zero.
    if (outA <= 0.0f)
        return Color::Clear();
    const auto mix = [&](float o, float u) { return (o * a + u * under.a * (1.0f - a)) / outA; };
    return {mix(over.r, under.r), mix(over.g, under.g), mix(over.b, under.b), outA};
}

platform::TexturePtr FromColors(int width, int height, const std::vector<Color>& pixels, const char* name) {
    // Four bytes a pixel in the order red, green, blue, alpha, row after row, so pixels must hold
    // width * height colours.
    std::vector<std::uint8_t> rgba;
    rgba.reserve(pixels.size() * 4);
    for (const Color& c : pixels) {
        rgba.push_back(Color::ToByte(c.r));
        rgba.push_back(Color::ToByte(c.g));
        rgba.push_back(Color::ToByte(c.b));
        rgba.push_back(Color::ToByte(c.a));
    }
    return platform::Texture::FromPixels(width, height, std::move(rgba), name);
}

Color Darker(const Color& c, float by) {
    return {c.r * (1.0f - by), c.g * (1.0f - by), c.b * (1.0f - by), c.a};
}

platform::SpritePtr SpriteOf(const platform::TexturePtr& texture) {
    return platform::Sprite::Create(texture);
}

}  // namespace

platform::TexturePtr LoadingWheelTexture() {
    static const platform::TexturePtr texture = [] {
        constexpr int kSize = 256;
        const float centre = kSize / 2.0f;
        // With a 256-pixel picture, centre is 128, outer 125 and rim 116: a clear margin of 3
        // pixels, then a dark ring 9 pixels wide.
        const float outer = centre - 3.0f;
        const float rim = outer - 9.0f;
        const float hub = 30.0f;
        const Color white = Color::White();
        std::vector<Color> pixels(kSize * kSize, Color::Clear());
        for (int y = 0; y < kSize; ++y) {
            for (int x = 0; x < kSize; ++x) {
                // The half moves the sample to the middle of the pixel, which keeps the wheel
                // symmetrical about its centre.
                const float dx = x + 0.5f - centre;
                const float dy = y + 0.5f - centre;
                const float r = std::sqrt(dx * dx + dy * dy);
                Color c = Color::Clear();
                // A dark rim, then ten sectors of the seat colours on white (so thin white lines
                // part them), and a white hub with an amber centre, like the game's roulette.
                c = Over(c, style::kInkSoft, Coverage(outer - r));
                c = Over(c, white, Coverage(rim - r));
                float angle = std::atan2(dy, dx);
                // atan2 answers in -pi..pi; the sectors are counted from 0 to 2 pi, so the lower
                // half is moved up by a full turn.
                if (angle < 0)
                    angle += 2 * kPi;
                const float sectorAngle = 2 * kPi / 10;
                // The remainder catches an angle that rounds up to a full turn, which would
                // otherwise give sector 10.
                const int sector = static_cast<int>(angle / sectorAngle) % 10;
                const float intoSector = angle - sector * sectorAngle;
                // Angle times radius is a length along the arc, so the white lines keep the same
                // width from hub to rim. Taking off 1.5 below clears that much on each side, about
                // 3 pixels between two sectors.
                const float toLine = std::min(intoSector, sectorAngle - intoSector) * r;  // pixels
                // Ten sectors over four colours run 0 1 2 3 0 1 2 3 0 1, so even where the circle
                // closes, sector 9 (colour 1) meets sector 0 (colour 0) and no neighbours share an
                // index.
                const Color fill = style::kSeatColors[sector % 4];
                // Multiplying the two coverages paints just where both hold: inside the lines and
                // 3 pixels short of the rim, which leaves a thin white ring.
                c = Over(c, fill, Coverage(rim - 3.0f - r) * Coverage(toLine - 1.5f));
                c = Over(c, white, Coverage(hub - r));
                c = Over(c, style::kAccent, Coverage(hub * 0.45f - r));
                pixels[static_cast<std::size_t>(y * kSize + x)] = c;
            }
        }
        return FromColors(kSize, kSize, pixels, "LoadingWheel");
    }();
    return texture;
}

platform::TexturePtr LoadingBackdropTexture() {
    static const platform::TexturePtr texture = [] {
        constexpr int kWidth = 64;
        constexpr int kHeight = 256;
        // The sky of the board, lighter towards the top.
        const Color top = Color::Lerp(style::kSky, Color::White(), 0.45f);
        const Color bottom = Darker(style::kSky, 0.08f);
        std::vector<Color> pixels(kWidth * kHeight);
        for (int y = 0; y < kHeight; ++y) {
            const float t = static_cast<float>(y) / (kHeight - 1);
            // t * t * (3 - 2 * t) starts and ends flat, so the gradient has no visible kink: a
            // quarter of the way down mixes in about 0.16 of the bottom colour and halfway exactly
            // 0.5. Row 0 gets the top colour.
            const Color row = Color::Lerp(top, bottom, t * t * (3 - 2 * t));
            for (int x = 0; x < kWidth; ++x)
                pixels[static_cast<std::size_t>(y * kWidth + x)] = row;
        }
        return FromColors(kWidth, kHeight, pixels, "LoadingBackdrop");
    }();
    return texture;
}

platform::TexturePtr FrontEndBandTexture() {
    static const platform::TexturePtr texture = [] {
        // Four stripes of the seat colours, each edge a gentle wave, on a clear ground; the
        // ribbon reads the same at the top or the bottom of the screen.
        constexpr int kWidth = 1024;
        constexpr int kHeight = 192;
        std::vector<Color> pixels(kWidth * kHeight, Color::Clear());
        const float stripe = kHeight / 6.0f;
        for (int x = 0; x < kWidth; ++x) {
            const float u = static_cast<float>(x) / kWidth;
            for (int y = 0; y < kHeight; ++y) {
                Color c = Color::Clear();
                for (int band = 0; band < 4; ++band) {
                    const float phase = band * 0.9f;
                    // The stripes are about 35 pixels high with centres about 20 apart, so they
                    // overlap and the later one covers the edge of the one before, with no gap
                    // even where their waves differ. The factor 2 * u fits two whole waves into
                    // the width, so the left and right ends meet at the same height.
                    const float centre = kHeight / 2.0f + (band - 1.5f) * stripe * 0.62f +
                                         8.0f * std::sin(2 * kPi * (2 * u) + phase);
                    const float half = stripe * 0.55f;
                    const float d = half - std::abs(y + 0.5f - centre);
                    c = Over(c, style::kSeatColors[band], Coverage(d));
                }
                pixels[static_cast<std::size_t>(y * kWidth + x)] = c;
            }
        }
        return FromColors(kWidth, kHeight, pixels, "FrontEndBand");
    }();
    return texture;
}

LoadingScreen* CreateLoadingScreen() {
    using namespace platform;
    SceneObject* root = SceneObject::Create("LoadingScreen");
    auto* screen = root->AddComponent<LoadingScreen>();

    Canvas* canvas = ui::CreateCanvas("Screen", root);
    canvas->SetSortingOrder(1000);
    screen->Screen = canvas->GetGameObject();

    Image* backdrop = ui::CreateImage("Background", canvas->GetGameObject(), Color::White(),
                                      SpriteOf(LoadingBackdropTexture()));
    RectTransform* rect = backdrop->GetRectTransform();
    // Full-width anchors with a width delta of 0 follow the parent's width. The vertical place is
    // left to LoadingScreen::Start, whose lift by half the height counts on the centred pivot.
    rect->SetAnchors({0.0f, 0.0f}, {1.0f, 0.0f});
    rect->SetPivot({0.5f, 0.5f});
    // Taller than the reference height, so that a window of another shape is covered too.
    rect->SetSizeDelta({0.0f, 1600.0f});
    backdrop->SetRaycastTarget(true);  // the screen takes the pointer while it is up
    screen->Background = backdrop;

    // A paper card in the middle holds the wheel and the word.
    Image* card = ui::CreateImage("Card", canvas->GetGameObject(), style::kPaper, style::PanelSprite());
    card->SetType(Image::Type::Sliced);
    card->SetRaycastTarget(false);
    card->GetRectTransform()->SetSize({620.0f, 560.0f});

    Image* wheel = ui::CreateImage("LoadingWheel", card->GetGameObject(), Color::White(),
                                   SpriteOf(LoadingWheelTexture()));
    wheel->GetRectTransform()->SetSize({280.0f, 280.0f});
    wheel->GetRectTransform()->SetAnchoredPosition({0.0f, 60.0f});
    wheel->SetRaycastTarget(false);
    // BackgroundLoad turns this object alone, so the card and the label stay still.
    screen->LoadingWheel = wheel->GetGameObject();

    Text* label = ui::CreateText("LoadingText", card->GetGameObject(), "Loading", style::kHeadingSize);
    label->SetAlignment(TextAnchor::MiddleCenter);
    label->SetBold(true);
    label->SetColor(style::kInk);
    label->SetRaycastTarget(false);
    label->GetRectTransform()->SetSize({560.0f, 80.0f});
    label->GetRectTransform()->SetAnchoredPosition({0.0f, -170.0f});
    label->GetGameObject()->AddComponent<StaticLanguageSetter>();
    return screen;
}

BackgroundSingleton* CreateFrontEndBackground() {
    using namespace platform;
    Canvas* canvas = ui::CreateCanvas("FrontEndBackground");
    canvas->SetSortingOrder(-100);  // under the screens' own canvases
    // The component sits on the canvas and ApplyLayout switches off the band, its child, so hiding
    // the band leaves the component itself active for the next scene event.
    auto* background = canvas->GetGameObject()->AddComponent<BackgroundSingleton>();
    Image* band =
        ui::CreateImage("Band", canvas->GetGameObject(), Color::White(), SpriteOf(FrontEndBandTexture()));
    band->SetRaycastTarget(false);
    RectTransform* rect = band->GetRectTransform();
    rect->SetAnchors({0.0f, 0.0f}, {1.0f, 0.0f});
    rect->SetPivot({0.5f, 1.0f});  // laid out by its top edge: flush with the bottom or the top
    rect->SetSizeDelta({0.0f, 190.0f});
    // BottomLayout and ApplyLayout return at once while this is null, so it has to be set before
    // the component's Start lays the band out.
    background->Background = band;
    return background;
}
