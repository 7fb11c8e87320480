/*
 * Builds the roulette view of a match from code and runs a small demonstration of it with four
 * players. The helpers make meshes, interface elements and animator controllers; the two Build
 * functions assemble them into a wheel, a camera, a panel and sliding cards, and return pointers
 * that RouletteDemo drives. A turn is a loop of callbacks: the wheel reports a number to Diced,
 * the box card is launched, its callback moves to the next seat, and StartTurn launches the next
 * card and readies the wheel. Sector angles run clockwise from the pin in the picture, the pegs
 * and the reading alike, so all three must change together.
 */
#include "match/roulette_scene.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "board_world/board_art.h"
#include "front_end/common/game_sprites.h"
#include "front_end/common/key_roles.h"
#include "front_end/common/style.h"
#include "front_end/localization/language.h"
#include "front_end/localization/language_setters.h"
#include "front_end/sound/game_sounds.h"
#include "platform/engine/log.h"
#include "platform/engine/resources.h"
#include "platform/engine/scene.h"
#include "platform/engine/scene_object.h"
#include "platform/input/input.h"
#include "platform/render/procedural.h"
#include "platform/render/renderer.h"

using platform::SceneObject;

namespace roulette_scene {
namespace {

using Color = platform::Color;

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kFaceTop = 0.62f;  // the numbered face, above the wheel's body
// Sizes the corner list, the demonstration's players and its step counters. BuildScene also reads
// one seat colour for each of them, so the palette needs at least this many entries.
constexpr int kSeats = 4;

using P = platform::AnimatedProperty;

// The palette wraps round, so any sector count can be coloured. The number painter compares this
// result with the fourth seat colour, so a sector past the end of the palette gets the ink that
// suits its repeated colour.
Color SectorColor(int k) {
    return style::kSeatColors[static_cast<std::size_t>(k) % style::kSeatColors.size()];
}

// Paints a white glyph texture's coverage onto the canvas in `color`, its middle at `center`,
// turned by `radians` (clockwise on screen) and scaled to `height` pixels.
void PaintTurnedText(platform::PixelCanvas& canvas, const platform::TexturePtr& glyphs, glm::vec2 center,
                     float radians, float height, const Color& color) {
    // A missing texture draws nothing, and the return also keeps the divisions by the texture's
    // height below from being reached.
    if (!glyphs)
        return;
    const float scale = height / static_cast<float>(glyphs->Height());
    const glm::vec2 half = glm::vec2(glyphs->Size()) * 0.5f;
    // Half the glyphs' diagonal covers them at any turn, and two more pixels leave room for the
    // blended edges.
    const float reach = glm::length(half) * scale + 2.0f;
    const float c = std::cos(radians), s = std::sin(radians);
    // Walks the canvas pixels and looks each one up in the glyphs, rather than moving glyph pixels
    // onto the canvas, which would leave holes after a turn or an enlargement.
    for (int y = static_cast<int>(center.y - reach); y <= static_cast<int>(center.y + reach); ++y) {
        for (int x = static_cast<int>(center.x - reach); x <= static_cast<int>(center.x + reach); ++x) {
            const glm::vec2 d = glm::vec2(x + 0.5f, y + 0.5f) - center;
            // Into the glyphs' pixels: undo the turn, then the scale.
            const glm::vec2 g = glm::vec2(c * d.x + s * d.y, -s * d.x + c * d.y) / scale + half - 0.5f;
            // floor, not a plain cast, because positions left of or above the glyphs are negative
            // and a cast would round them towards zero.
            const int gx = static_cast<int>(std::floor(g.x)), gy = static_cast<int>(std::floor(g.y));
            const float fx = g.x - gx, fy = g.y - gy;
            // Blends the four neighbouring pixels by how near they are. The square being scanned
            // is larger than the turned glyphs, so indices outside the texture occur here and
            // GetPixel has to accept them.
            const float a = glyphs->GetPixel(gx, gy).a * (1 - fx) * (1 - fy) +
                            glyphs->GetPixel(gx + 1, gy).a * fx * (1 - fy) +
                            glyphs->GetPixel(gx, gy + 1).a * (1 - fx) * fy +
                            glyphs->GetPixel(gx + 1, gy + 1).a * fx * fy;
            if (a > 0.0f)
                canvas.Blend(x, y, color, a);
        }
    }
}

// The wheel's face on the XZ plane facing up: a fan of triangles whose texture coordinates map
// the face picture with +Z at its top.
platform::MeshPtr WheelFaceMesh(float radius) {
    auto mesh = std::make_shared<platform::Mesh>("WheelFace");
    constexpr int kSegments = 120;
    mesh->vertices.push_back({0.0f, kFaceTop, 0.0f});
    mesh->uv.push_back({0.5f, 0.5f});
    // One vertex more than there are segments: the last rim point repeats the first, so that the
    // final triangle can use i + 1 = 121 without wrapping its index.
    for (int i = 0; i <= kSegments; ++i) {
        const float a = 2.0f * kPi * static_cast<float>(i) / kSegments;
        const float x = std::sin(a), z = std::cos(a);
        mesh->vertices.push_back({x * radius, kFaceTop, z * radius});
        // The angle starts at +Z and grows towards +X. At angle 0 the coordinates are (0.5, 1),
        // the top of the picture, and at 90 degrees they are (1, 0.5), its right side, which
        // matches the clockwise sectors of WheelFaceTexture.
        mesh->uv.push_back({0.5f + 0.5f * x, 0.5f + 0.5f * z});
    }
    for (int i = 1; i <= kSegments; ++i) {
        // Centre, then rim point, then the next one towards +X: this order makes the triangles
        // face up, and swapping the last two would turn the face over.
        mesh->triangles.insert(mesh->triangles.end(), {0, i, i + 1});
    }
    mesh->RecalculateNormals();
    return mesh;
}

// The body under the face, the pegs on the sector edges and the hub.
platform::MeshPtr WheelBodyMesh(float radius) {
    board_art::MeshBuilder builder;
    // Stops 0.01 below the numbered face, since two surfaces at the same height would flicker
    // through each other.
    builder.Cylinder({0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, radius, kFaceTop - 0.01f, 72, style::kInk);
    for (int k = 0; k < 10; ++k) {
        // Peg k stands at 36 * k degrees, where sector k begins in the picture. Moving either one
        // alone would separate the pegs from the white lines.
        const float a = glm::radians(36.0f * static_cast<float>(k));
        const glm::vec3 at(std::sin(a) * (radius - 0.45f), kFaceTop, std::cos(a) * (radius - 0.45f));
        builder.Cylinder(at, {0.0f, 1.0f, 0.0f}, 0.22f, 0.7f, 10, Color::FromHex(0xF5F5F5));
    }
    builder.Cylinder({0.0f, kFaceTop, 0.0f}, {0.0f, 1.0f, 0.0f}, 1.5f, 0.45f, 36, Color::White());
    builder.Cylinder({0.0f, kFaceTop + 0.45f, 0.0f}, {0.0f, 1.0f, 0.0f}, 0.7f, 0.2f, 24, style::kAccent);
    return builder.Build("WheelBody");
}

// The stand: a dark ring under the wheel and the bracket that holds the pin.
platform::MeshPtr StandMesh(float radius) {
    board_art::MeshBuilder builder;
    builder.Cylinder({0.0f, -0.5f, 0.0f}, {0.0f, 1.0f, 0.0f}, radius + 1.0f, 0.5f, 72, style::kInkSoft);
    // The bracket spans 0.7 to 2.5 units beyond the wheel's rim and reaches a height of 1.3, so it
    // clears the wheel and ends just under the pin's bolt, which BuildRouletteView places at 1.37.
    builder.Box({0.0f, 0.4f, radius + 1.6f}, {1.6f, 1.8f, 1.8f}, style::kInkSoft);
    return builder.Build("RouletteStand");
}

// The pin: a red tongue pointing at the wheel's middle (-Z) from its bolt at the origin.
platform::MeshPtr PinMesh() {
    board_art::MeshBuilder builder;
    builder.Box({0.0f, 0.0f, -1.2f}, {0.55f, 0.3f, 2.4f}, style::kDanger);
    // A point within the pointed end, handed to each of its faces to tell inside from outside. The
    // top and bottom triangles list their corners in the same sense, so the corner order alone
    // can't give the outward side.
    const glm::vec3 inside(0.0f, 0.0f, -2.7f);
    // The wedge starts at z = -2.4, where the box ends, and runs to -3.1. Its open back is closed
    // by the box, so no face is built there.
    const glm::vec3 l(-0.28f, -0.15f, -2.4f), r(0.28f, -0.15f, -2.4f), lt(-0.28f, 0.15f, -2.4f),
        rt(0.28f, 0.15f, -2.4f), tip(0.0f, -0.15f, -3.1f), tipTop(0.0f, 0.15f, -3.1f);
    builder.Triangle(lt, rt, tipTop, style::kDanger, inside);
    builder.Triangle(l, r, tip, style::kDanger, inside);
    builder.Quad(l, lt, tipTop, tip, style::kDanger, inside);
    builder.Quad(r, rt, tipTop, tip, style::kDanger, inside);
    builder.Cylinder({0.0f, -0.2f, 0.0f}, {0.0f, 1.0f, 0.0f}, 0.6f, 0.45f, 20, Color::White());
    return builder.Build("Pin");
}

SceneObject* Model(const std::string& name, const platform::MeshPtr& mesh,
                   const platform::MaterialPtr& material, SceneObject* parent) {
    SceneObject* object = SceneObject::Create(name, parent);
    auto* renderer = object->AddComponent<platform::MeshRenderer>();
    renderer->SetMesh(mesh);
    renderer->SetSharedMaterial(material);
    return object;
}

// Labels are no raycast targets, so one lying over a button, such as the spin button, doesn't take
// its presses. The same holds for Panel and Circle.
platform::Text* Label(const std::string& name, SceneObject* parent, const std::string& text, int size,
                      bool bold, const Color& color, glm::vec2 box) {
    platform::Text* label = platform::ui::CreateText(name, parent, text, size);
    label->SetBold(bold);
    label->SetColor(color);
    label->SetAlignment(platform::TextAnchor::MiddleCenter);
    label->SetRaycastTarget(false);
    label->GetRectTransform()->SetSize(box);
    return label;
}

// A label whose text is the language text of its key.
platform::Text* LangLabel(const std::string& name, SceneObject* parent, const std::string& key, int size,
                          bool bold, const Color& color, glm::vec2 box) {
    // The key doubles as the first text, and the setter added next is what ties the label to the
    // language.
    platform::Text* label = Label(name, parent, key, size, bold, color, box);
    label->GetGameObject()->AddComponent<DynamicLanguageSetter>()->SetKey(key);
    return label;
}

platform::Image* Panel(const std::string& name, SceneObject* parent, glm::vec2 size, const Color& color) {
    // Sliced drawing keeps the sprite's corners at their own size, so panels of different
    // proportions share one sprite without distorted corners.
    platform::Image* panel = platform::ui::CreateImage(name, parent, color, style::PanelSprite());
    panel->SetType(platform::Image::Type::Sliced);
    panel->SetRaycastTarget(false);
    panel->GetRectTransform()->SetSize(size);
    return panel;
}

platform::Image* Circle(const std::string& name, SceneObject* parent, float diameter, const Color& color) {
    platform::Image* circle = platform::ui::CreateImage(name, parent, color, style::CircleSprite());
    circle->SetRaycastTarget(false);
    circle->GetRectTransform()->SetSize({diameter, diameter});
    return circle;
}

// "Show" brings the panel in (a fade and a short rise) and takes it out again ("Outing");
// "normalNum" and "result10" pop the number in on a layer of their own.
platform::AnimatorControllerPtr PanelRouletteController() {
    auto in = std::make_shared<platform::AnimationClip>("Show", 0.4f);
    in->AddCurve("", P::Alpha, {{0.0f, 0.0f}, {0.4f, 1.0f}});
    auto out = std::make_shared<platform::AnimationClip>("Outing", 0.4f);
    out->AddCurve("", P::Alpha, {{0.0f, 1.0f}, {0.4f, 0.0f}});
    // The number grows from 0.2 to 1.15 in 0.22 seconds and settles at 1. The path is looked up
    // from the animator's own object, so it must match the names of the elements that
    // BuildRouletteView puts under the panel.
    auto pop = [](const char* name, const char* path) {
        auto clip = std::make_shared<platform::AnimationClip>(name, 0.35f);
        clip->AddCurve(path, P::ScaleX, {{0.0f, 0.2f}, {0.22f, 1.15f}, {0.35f, 1.0f}});
        clip->AddCurve(path, P::ScaleY, {{0.0f, 0.2f}, {0.22f, 1.15f}, {0.35f, 1.0f}});
        return clip;
    };
    // The two layers run side by side, so a number can pop while the panel is fading. Normal and
    // Ten have no transition between them: one flag has to drop and lead back to Idle before the
    // other number can pop. Hidden is only the starting state; later showings begin from Outing.
    return platform::AnimatorControllerBuilder()
        .Bool("Show")
        .Bool("result10")
        .Bool("normalNum")
        .State("Hidden")
        .State("Showing", in)
        .State("Outing", out)
        .Transition("Hidden", "Showing")
        .IfTrue("Show")
        .Transition("Showing", "Outing")
        .IfFalse("Show")
        .Transition("Outing", "Showing")
        .IfTrue("Show")
        .Layer("Number")
        .State("Idle")
        .State("Normal", pop("Normal", "RouletteResult/Number1to9"))
        .State("Ten", pop("Ten", "RouletteResult/Number10"))
        .Transition("Idle", "Normal")
        .IfTrue("normalNum")
        .Transition("Idle", "Ten")
        .IfTrue("result10")
        .Transition("Normal", "Idle")
        .IfFalse("normalNum")
        .Transition("Ten", "Idle")
        .IfFalse("result10")
        .Build();
}

// A card slides in from the right, stays, and leaves to the left; its last event ends it.
platform::AnimatorControllerPtr CardController(const char* sound) {
    constexpr float kLength = 1.8f;
    auto clip = std::make_shared<platform::AnimationClip>("Card", kLength);
    // With a length of 1.8 seconds the shade is full from 0.2 to 1.55, while the band below rests
    // in the middle from 0.3 to 1.5. The band therefore starts to leave shortly before the shade
    // fades.
    clip->AddCurve("", P::Alpha, {{0.0f, 0.0f}, {0.2f, 1.0f}, {kLength - 0.25f, 1.0f}, {kLength, 0.0f}});
    // "Band" is the name Card gives to the sliding element, so renaming it there would break this
    // curve.
    clip->AddCurve("Band", P::PositionX,
                   {{0.0f, 1900.0f}, {0.3f, 0.0f}, {kLength - 0.3f, 0.0f}, {kLength, -1900.0f}});
    platform::AnimationEvent playSound;
    playSound.time = 0.05f;
    playSound.function = "PlaySound";
    playSound.stringParameter = sound;
    clip->AddEvent(playSound);
    // The end event sits on the clip's last moment, the same point at which the exit time of 1.0
    // returns the state to Off. Both event functions are named by plain strings, so the compiler
    // can't check them against the cards' components.
    clip->AddEvent(kLength, "TransitionEnded");
    return platform::AnimatorControllerBuilder()
        .Trigger("Show")
        .State("Off")
        .State("Playing", clip)
        .Transition("Off", "Playing")
        .IfTrue("Show")
        .Transition("Playing", "Off")
        .ExitTime(1.0f)
        .Build();
}

// The common part of a card: a full-screen shade with a group to fade it, and the band that slides.
SceneObject* Card(const std::string& name, SceneObject* parent, SceneObject*& band) {
    platform::Image* shade = platform::ui::CreateImage(name, parent, style::kShade);
    platform::ui::Stretch(shade->GetRectTransform());
    // Runs 40 units past the window on each side, so that no uncovered edge shows around the
    // shade.
    shade->GetRectTransform()->SetOffsets({-40.0f, -40.0f}, {40.0f, 40.0f});
    shade->GetGameObject()->AddComponent<platform::CanvasGroup>();
    platform::RectTransform* bandRect =
        platform::ui::CreateElement("Band", shade->GetGameObject(), {0.0f, 460.0f});
    // Anchored to both sides with a width offset of 0, the band is as wide as the window and 460
    // units high. The band is handed back through the reference parameter for the caller to fill.
    bandRect->SetAnchors({0.0f, 0.5f}, {1.0f, 0.5f});
    band = bandRect->GetGameObject();
    return shade->GetGameObject();
}

}  // namespace

// The number the wheel reads when the middle of sector k lies under the pin, so the picture and
// the reading agree by construction.
int WheelNumberOfSector(int k) {
    // Sector k's middle starts 36 * k + 18 degrees clockwise of the pin, so the wheel needs the
    // rest of a full turn to bring it there. For k = 2 the middle is at 90 and the wheel's angle
    // is 270. The angles asked for lie half a sector from an edge, so rounding can't tip them into
    // a neighbour.
    const float middle = 36.0f * static_cast<float>(k) + 18.0f;
    return Roulette::NumberFor(360.0f - middle, 0.0f);
}

platform::TexturePtr WheelFaceTexture() {
    // Painted when first drawn (the first spin), not while the match's scene is built.
    static const platform::TexturePtr texture = platform::Texture::Painted(768, 768, "RouletteFace", [] {
        constexpr int kSize = 768;
        const float centre = kSize / 2.0f;
        const float rim = centre - 2.0f;
        const float inner = rim - 22.0f;
        platform::PixelCanvas canvas(kSize, kSize);
        // The dark rim with a thin gold line inside it.
        canvas.FillCircle({centre, centre}, rim, style::kInk);
        canvas.StrokeCircle({centre, centre}, inner + 8.0f, 4.0f, style::kAccent);
        // Ten sectors clockwise from the top, parted by white lines, a little lighter inwards.
        for (int y = 0; y < kSize; ++y) {
            for (int x = 0; x < kSize; ++x) {
                const float dx = x + 0.5f - centre, dy = y + 0.5f - centre;
                const float r = std::sqrt(dx * dx + dy * dy);
                // The one-pixel margin lets the pixels on the circle's edge through to be softened
                // below; those farther out keep the rim painted before.
                if (r > inner + 1.0f)
                    continue;
                // The canvas's y grows downwards, hence the minus. A pixel straight to the right
                // of the centre gives 90 degrees and falls in sector 2, which covers 72 to 108.
                float a = std::atan2(dx, -dy);  // clockwise from the top
                if (a < 0.0f)
                    a += 2.0f * kPi;
                const float sectorAngle = 2.0f * kPi / 10.0f;
                // The remainder keeps an angle that rounds up to a full turn in sector 0 instead
                // of an eleventh one.
                const int k = static_cast<int>(a / sectorAngle) % 10;
                const float into = a - static_cast<float>(k) * sectorAngle;
                // Angle times radius gives the distance to the nearer sector edge in pixels, so
                // the white lines keep one width from the centre to the rim.
                const float toLine = std::min(into, sectorAngle - into) * r;
                const Color fill = Color::Lerp(SectorColor(k), Color::White(), 0.18f * (1.0f - r / inner));
                const float edge = std::clamp(inner - r + 0.5f, 0.0f, 1.0f);
                // White goes down first and the sector's colour over it, fading in between 2.5 and
                // 3.5 pixels from the edge. At radius 200, 0.01 radians is 2 pixels and stays
                // white, while 0.02 is 4 pixels and takes the full colour.
                canvas.Blend(x, y, Color::White(), edge);
                canvas.Blend(x, y, fill, edge * std::clamp(toLine - 2.5f, 0.0f, 1.0f));
            }
        }
        // The numbers, upright towards the rim.
        platform::TextStyle textStyle;
        textStyle.pixelSize = 120;
        textStyle.weight = platform::FontWeight::Bold;
        auto& text = platform::Engine::Current().Subsystem<platform::TextService>();
        for (int k = 0; k < 10; ++k) {
            const int number = WheelNumberOfSector(k);
            const float middle = glm::radians(36.0f * static_cast<float>(k) + 18.0f);
            // The number sits in the middle of its sector at 74 percent of the inner radius, about
            // 266 pixels out. For sector 2 that is (650, 384), and the 90 degree turn points the
            // top of its digits at the rim.
            const glm::vec2 at(centre + std::sin(middle) * inner * 0.74f,
                               centre - std::cos(middle) * inner * 0.74f);
            const platform::RasterizedText drawn = text.Rasterize(std::to_string(number), textStyle);
            // White digits on all sectors except those with the fourth seat colour, which get dark
            // ones.
            const Color ink = SectorColor(k) == style::kSeatColors[3] ? style::kInk : Color::White();
            // The shadow has to come before the digits, or it would darken them.
            PaintTurnedText(canvas, drawn.texture, at + glm::vec2(3.0f, 3.0f), middle, 96.0f,
                            Color(0.0f, 0.0f, 0.0f, 0.25f));
            PaintTurnedText(canvas, drawn.texture, at, middle, 96.0f, ink);
        }
        canvas.FillCircle({centre, centre}, inner * 0.2f, Color::White());
        return canvas.Pixels();
    });
    return texture;
}

namespace {

// Keeps the wheel's width in view in a window narrower than 4:3 (a phone held upright): the
// vertical field of view widens so that the horizontal one stays what it is at 4:3.
class KeepWheelInView : public platform::Component {
  public:
    platform::Camera* camera = nullptr;
    float verticalFieldOfView = 60.0f;
    float narrowestAspect = 4.0f / 3.0f;

    void Apply() {
        if (!camera)
            return;
        const glm::vec2 screen(platform::Input::ScreenSize());
        // A window without height, as when minimised, counts as 4:3, which avoids a division by
        // zero and leaves the field of view unchanged.
        const float aspect = screen.y > 0.0f ? screen.x / screen.y : narrowestAspect;
        float fov = verticalFieldOfView;
        if (aspect < narrowestAspect) {
            const float half = glm::radians(verticalFieldOfView) * 0.5f;
            // The horizontal half-angle's tangent is the vertical one's times the aspect, so the
            // vertical tangent grows as the window narrows. With 60 degrees and a square window it
            // is 0.577 * 1.333 = 0.77, which gives about 75 degrees. The sum starts from the
            // stored angle, not the camera's current one, so repeated updates don't add up.
            fov = glm::degrees(2.0f * std::atan(std::tan(half) * narrowestAspect / aspect));
        }
        camera->fieldOfView = fov;
    }

  protected:
    // Runs in each update, so the view follows a window that is resized or turned.
    void Update() override { Apply(); }
};

}  // namespace

// Builds the objects of the view in the current scene and returns pointers to those its caller
// needs. The game may be null: the seats are then built but switched off. The pointer is kept by
// the spinning component, so the game must outlive the view.
RouletteView BuildRouletteView(const BryGame* game) {
    using namespace platform;
    RouletteView view;
    // The ambient colour is a static member, so this setting isn't tied to the view and stays
    // after it until something else sets it.
    Light::ambientColor = Color(0.5f, 0.52f, 0.56f, 1.0f);
    SceneObject* sun = SceneObject::Create("Sun");
    sun->GetTransform().SetLocalEulerAngles({55.0f, -35.0f, 0.0f});
    sun->AddComponent<Light>()->intensity = 0.85f;

    // The roulette camera looks down at the wheel, tilted a little so its thickness shows.
    SceneObject* eye = SceneObject::Create("RouletteCamera");
    eye->SetTag("MainCamera");
    const glm::vec3 angles(80.0f, 0.0f, 0.0f);
    eye->GetTransform().SetLocalEulerAngles(angles);
    // Backs the camera 27 units away along its own line of sight, so the wheel at the origin stays
    // in the middle of the picture whatever the tilt is.
    eye->GetTransform().SetPosition(Transform::FromEuler(angles) * glm::vec3(0.0f, 0.0f, -27.0f));
    auto* camera = eye->AddComponent<Camera>();
    camera->backgroundColor = style::kSky;
    camera->nearClipPlane = 1.0f;
    camera->farClipPlane = 400.0f;
    auto* keep = eye->AddComponent<KeepWheelInView>();
    keep->camera = camera;
    // Applied once here as well, so the field of view is right before the component's first
    // update.
    keep->Apply();
    view.camera = camera;

    // Deep enough to fill a window held upright too.
    const glm::vec2 tableMin(-70.0f, -130.0f), tableMax(70.0f, 130.0f);
    SceneObject* table =
        Model("Table", board_art::BoardSlabMesh(tableMin, tableMax), board_art::ModelMaterial(), nullptr);
    table->GetTransform().SetLocalPosition({0.0f, -0.5f, 0.0f});
    Model("TableTop", board_art::BoardTopMesh(tableMin, tableMax), board_art::ModelMaterial(), table)
        ->GetComponent<platform::MeshRenderer>()
        ->cover = board_art::BoardSlabTop(tableMin, tableMax, table->GetComponent<platform::MeshRenderer>());
    Model("RouletteStand", StandMesh(kWheelRadius), board_art::ModelMaterial(), nullptr);

    SceneObject* wheel = SceneObject::Create("RouletteWheel");
    auto* body = wheel->AddComponent<Rigidbody>();
    body->SetAngularDrag(1.0f);
    // A disc of the wheel's size: an automatic spin's push reaches the speed limit at once.
    body->SetInertiaTensor({8.0f, 16.0f, 8.0f});
    Model("Body", WheelBodyMesh(kWheelRadius), board_art::ModelMaterial(), wheel);
    auto face = Material::Create("RouletteFace");
    face->mainTexture = WheelFaceTexture();
    // The face mesh carries no vertex colours; its colour comes from the texture alone.
    face->vertexColors = false;
    Model("Face", WheelFaceMesh(kWheelRadius), face, wheel);

    // The pin's bolt stands on the bracket at the far edge (the top of the screen).
    SceneObject* pinBolt = SceneObject::Create("PinBolt");
    // At this height the tongue's underside is at 1.22 while the pegs reach 1.32, so it overlaps
    // them by 0.1. Its tip lies 1.7 units inside the rim, past the circle of pegs. The pin is a
    // child of the bolt, so its own rotation turns it about the bolt.
    pinBolt->GetTransform().SetLocalPosition({0.0f, kFaceTop + 0.75f, kWheelRadius + 1.4f});
    SceneObject* pin = Model("Pin", PinMesh(), board_art::ModelMaterial(), pinBolt);

    SceneObject* sparkles = SceneObject::Create("RouletteParticles");
    sparkles->GetTransform().SetLocalPosition({0.0f, kFaceTop + 1.0f, 0.0f});
    sparkles->GetTransform().SetLocalEulerAngles({-90.0f, 0.0f, 0.0f});  // spraying up and outwards
    auto* fx = sparkles->AddComponent<ParticleSystem>();
    fx->playOnAwake = false;
    fx->shape = ParticleSystem::Shape::Cone;
    fx->coneAngle = 80.0f;
    fx->startLifetime = 0.45f;
    fx->emissionRate = 160.0f;
    fx->startColor = Color::Lerp(style::kAccent, Color::White(), 0.3f).WithAlpha(0.75f);
    fx->endColor = Color::White().WithAlpha(0.0f);
    fx->endSizeFactor = 0.25f;
    fx->blend = ParticleSystem::Blend::Alpha;
    fx->sortingOrder = 10;
    // Switched off and not set to play by itself, so building the view emits no particles.
    sparkles->SetActive(false);

    // The canvas of the view.
    Canvas* canvas = ui::CreateCanvas("RouletteCanvas");
    canvas->SetScaleMode(Canvas::ScaleMode::FitReference);
    view.canvas = canvas;

    // The players' faces in the four corners, a person's larger than a computer's.
    auto* spinning = canvas->GetGameObject()->AddComponent<RouletteSpinning>();
    spinning->game = game;
    // Each face hangs from its corner of the window (at 16:9 that is 730 and 300 units from the
    // middle), so a taller window puts them above and below the wheel rather than over it.
    const glm::vec2 corners[kSeats] = {{0.0f, 1.0f}, {1.0f, 1.0f}, {0.0f, 0.0f}, {1.0f, 0.0f}};
    for (int i = 0; i < kSeats; ++i) {
        const std::string n = std::to_string(i + 1);
        RectTransform* seat = ui::CreateElement("Seat" + n, canvas->GetGameObject(), {320.0f, 380.0f});
        seat->SetAnchors(corners[i], corners[i]);
        seat->SetAnchoredPosition(
            {corners[i].x > 0.5f ? -230.0f : 230.0f, corners[i].y > 0.5f ? -240.0f : 240.0f});
        Image* ring = Circle("PlayerColor" + n, seat->GetGameObject(), 310.0f, style::kPaperDim);
        ring->GetRectTransform()->SetAnchoredPosition({0.0f, 30.0f});
        Image* faceImage = Circle("PlayerImage" + n, ring->GetGameObject(), 240.0f, Color::White());
        faceImage->SetSprite(nullptr);
        // Both lists are filled in seat order, also for seats without a player, so an index means
        // the same seat in both and matches the player's place in the game.
        spinning->playersColor.push_back(ring);
        spinning->playersImage.push_back(faceImage);
        Image* pill = Panel("NamePlate" + n, seat->GetGameObject(), {300.0f, 64.0f}, style::kPaper);
        pill->GetRectTransform()->SetAnchoredPosition({0.0f, -160.0f});
        const std::string name = game && static_cast<std::size_t>(i) < game->GetPlayers().size()
                                     ? game->GetPlayers()[static_cast<std::size_t>(i)]->Name
                                     : std::string();
        Label("Name", pill->GetGameObject(), name, style::kSmallSize, true, style::kInk, {280.0f, 60.0f});
        // A seat without a player is hidden only after it has been built, which keeps the lists
        // above at four entries. Players beyond the fourth get no seat.
        if (!game || static_cast<std::size_t>(i) >= game->GetPlayers().size())
            seat->GetGameObject()->SetActive(false);
    }

    // The spin button and the last number under the wheel.
    Button* spin =
        ui::CreateButton("SpinButton", canvas->GetGameObject(), "Spin", {360.0f, style::kButtonHeight});
    auto* spinRect = spin->GetGameObject()->GetComponent<RectTransform>();
    spinRect->SetAnchors({0.5f, 0.0f}, {0.5f, 0.0f});
    // With pivot and anchors both at the bottom middle, the offset of 36 is the gap between the
    // button's lower edge and the window's.
    spinRect->SetPivot({0.5f, 0.0f});
    spinRect->SetAnchoredPosition({0.0f, 36.0f});
    style::StyleButton(spin, style::kPrimary);
    if (SceneObject* labelObject = spin->GetGameObject()->FindChild("Text"))
        labelObject->AddComponent<DynamicLanguageSetter>()->SetKey("Spin");
    spin->GetGameObject()->AddComponent<ButtonPlaySound>()->AudioName = SoundNames::ButtonClick;
    key_roles::Apply(spin);
    view.spinButton = spin;
    Image* badge = Circle("LastNumber", canvas->GetGameObject(), 120.0f, style::kPaper);
    badge->GetRectTransform()->SetAnchors({0.5f, 0.0f}, {0.5f, 0.0f});
    badge->GetRectTransform()->SetAnchoredPosition({300.0f, 84.0f});
    view.lastNumber =
        Label("Number", badge->GetGameObject(), "", style::kHeadingSize, true, style::kInk, {120.0f, 120.0f});

    // The roulette panel: the heading, the explanations and the number over the hub.
    RectTransform* panelRect = ui::CreateElement("PanelRoulette", canvas->GetGameObject());
    ui::Stretch(panelRect);
    // Made switched off, so that its creation step runs once its references are set.
    panelRect->GetGameObject()->SetActive(false);
    panelRect->GetGameObject()->AddComponent<CanvasGroup>();
    auto* panelAnimator = panelRect->GetGameObject()->AddComponent<Animator>();
    panelAnimator->SetController(PanelRouletteController());
    Image* heading = Panel("Heading", panelRect->GetGameObject(), {640.0f, 104.0f}, style::kPaper);
    heading->GetRectTransform()->SetAnchors({0.5f, 1.0f}, {0.5f, 1.0f});
    heading->GetRectTransform()->SetPivot({0.5f, 1.0f});
    heading->GetRectTransform()->SetAnchoredPosition({0.0f, -28.0f});
    LangLabel("Title", heading->GetGameObject(), "Spin the Roulette", style::kHeadingSize, true, style::kInk,
              {600.0f, 100.0f});
    // Both explanations are placed at the same spot above the spin button, so they would cover
    // each other if shown together.
    auto explanation = [&](const char* name, const char* key) {
        Image* card = Panel(name, panelRect->GetGameObject(), {980.0f, 150.0f}, style::kPaper);
        card->GetRectTransform()->SetAnchors({0.5f, 0.0f}, {0.5f, 0.0f});
        card->GetRectTransform()->SetPivot({0.5f, 0.0f});
        card->GetRectTransform()->SetAnchoredPosition({0.0f, 150.0f});
        Text* text = LangLabel("Text", card->GetGameObject(), key, style::kBodySize, false, style::kInk,
                               {980.0f - 2 * style::kPadding, 140.0f});
        text->SetWrap(true);
        return card->GetGameObject();
    };
    SceneObject* marry = explanation("PanelMarry", "WeddingBox1Desc");
    SceneObject* childs = explanation("PanelChilds", "FamilyGrowBox1Desc");
    // The animator reaches this element and the two number discs below by name, through the paths
    // in PanelRouletteController, so the names must stay equal in both places.
    RectTransform* result = ui::CreateElement("RouletteResult", panelRect->GetGameObject(), {300.0f, 300.0f});
    result->SetAnchoredPosition({0.0f, 20.0f});
    Image* normal = Circle("Number1to9", result->GetGameObject(), 250.0f, style::kPaper);
    // One disc serves the single digits and has its text filled in later, while the ten has a disc
    // of its own with a fixed text.
    Text* numberText = Label("Text", normal->GetGameObject(), "", 150, true, style::kInk, {250.0f, 250.0f});
    Image* ten = Circle("Number10", result->GetGameObject(), 290.0f, style::kAccent);
    Circle("Ring", ten->GetGameObject(), 250.0f, style::kDanger);
    Label("Text", ten->GetGameObject(), "10", 150, true, Color::White(), {290.0f, 290.0f});
    auto* panel = panelRect->GetGameObject()->AddComponent<PanelRoulette>();
    panel->PanelMarry = marry;
    panel->PanelChilds = childs;
    panel->rouletteResult = result->GetGameObject();
    panel->number10Object = ten->GetGameObject();
    panel->numberText = numberText;
    panel->number1to9Object = normal->GetGameObject();
    panel->AudioNameResult1to9 = SoundNames::RouletteNumber;
    panel->AudioNameResult10 = SoundNames::RouletteTen;
    panel->animator = panelAnimator;
    panel->HideAnimations();
    // The first switching on runs the panel's creation step now that its references are set;
    // switching it off again leaves it hidden. Doing this before the references are assigned would
    // run that step on null pointers.
    panelRect->GetGameObject()->SetActive(true);
    panelRect->GetGameObject()->SetActive(false);
    view.panel = panel;

    // The wheel's behaviour, with the pin's click on its own source.
    SceneObject* rouletteObject = SceneObject::Create("Roulette");
    rouletteObject->SetActive(false);  // its creation step runs once its references are set
    auto* roulette = rouletteObject->AddComponent<Roulette>();
    roulette->roulette = wheel;
    roulette->pin = pin;
    roulette->rouletteParticles = sparkles;
    roulette->canvas = canvas->GetGameObject();
    roulette->cam = camera;
    roulette->panelRoulette = panel;
    roulette->clip = GameSounds::Clip(SoundNames::RouletteClick);
    roulette->audio = rouletteObject->AddComponent<AudioSource>();
    // Must come after the assignments above, because it starts the creation step; unlike the
    // panel, this object stays on.
    rouletteObject->SetActive(true);
    view.roulette = roulette;
    return view;
}

// Builds the overlay canvas with its two cards and returns their manager. The content is kept as a
// plain pointer by the box card and must outlive it.
TransitionsManager* BuildTransitions(const GameScriptedContent* content) {
    using namespace platform;
    Canvas* canvas = ui::CreateCanvas("TransitionsCanvas");
    canvas->SetScaleMode(Canvas::ScaleMode::FitReference);
    // A high sorting order puts the cards over the roulette canvas, which keeps its default.
    canvas->SetSortingOrder(500);
    SceneObject* root = SceneObject::Create("Transitions", canvas->GetGameObject());

    // Your turn: the player's face on its colour, "Your turn" and the name, on a paper band.
    SceneObject* band = nullptr;
    SceneObject* yourTurn = Card("TransitionYourTurn", root, band);
    Panel("Paper", band, {1960.0f, 420.0f}, style::kPaper);
    Image* back = Circle("AvatarBackColor", band, 330.0f, style::kSeatColors[0]);
    back->GetRectTransform()->SetAnchoredPosition({-420.0f, 0.0f});
    Image* avatar = Circle("Avatar", back->GetGameObject(), 270.0f, Color::White());
    LangLabel("YourTurn", band, "Your Turn", style::kHeadingSize, false, style::kInkSoft, {900.0f, 70.0f})
        ->GetRectTransform()
        ->SetAnchoredPosition({260.0f, 70.0f});
    Text* name = Label("PlayerName", band, "", 96, true, style::kInk, {900.0f, 130.0f});
    name->GetRectTransform()->SetAnchoredPosition({260.0f, -40.0f});
    auto* yourTurnAnimator = yourTurn->AddComponent<Animator>();
    yourTurnAnimator->SetController(CardController(SoundNames::YourTurn));
    auto* yourTurnCard = yourTurn->AddComponent<TransitionYourTurn>();
    yourTurnCard->type = PanelTransitionBase::TransitionType::YourTurn;
    yourTurnCard->animator = yourTurnAnimator;
    yourTurnCard->PlayerName = name;
    yourTurnCard->playerAvatar = avatar;
    yourTurnCard->AvatarBackColor = back;

    // Box result: four bands of the box's colour, its icon on a white disc and its title.
    SceneObject* boxResult = Card("TransitionBoxResult", root, band);
    auto stripe = [&](const char* stripeName, float height, float y) {
        Image* image = ui::CreateImage(stripeName, band, Color::White());
        image->SetRaycastTarget(false);
        // Across the whole window, however wide it is.
        image->GetRectTransform()->SetAnchors({0.0f, 0.5f}, {1.0f, 0.5f});
        image->GetRectTransform()->SetSizeDelta({0.0f, height});
        image->GetRectTransform()->SetAnchoredPosition({0.0f, y});
        return image;
    };
    // The stripes meet without gaps: the middle one spans -150 to 150, the top one 150 to 220, the
    // bottom one -150 to -220, and the last -220 to -260. A change to one height calls for new
    // positions in its neighbours.
    Image* top = stripe("Top", 70.0f, 185.0f);
    Image* middle = stripe("Middle", 300.0f, 0.0f);
    Image* bottom = stripe("Bottom", 70.0f, -185.0f);
    Image* bottomBottom = stripe("BottomBottom", 40.0f, -240.0f);
    Image* disc = Circle("IconBack", band, 250.0f, Color::White());
    disc->GetRectTransform()->SetAnchoredPosition({-520.0f, 0.0f});
    Image* icon = ui::CreateImage("Icon", disc->GetGameObject(), Color::White());
    icon->SetRaycastTarget(false);
    icon->SetPreserveAspect(true);
    icon->GetRectTransform()->SetSize({190.0f, 190.0f});
    Text* title = Label("Title", band, "", 80, true, Color::White(), {1100.0f, 200.0f});
    title->GetRectTransform()->SetAnchoredPosition({200.0f, 0.0f});
    title->SetWrap(true);
    auto* boxAnimator = boxResult->AddComponent<Animator>();
    boxAnimator->SetController(CardController(SoundNames::BoxResult));
    auto* boxCard = boxResult->AddComponent<TransitionBoxResult>();
    boxCard->type = PanelTransitionBase::TransitionType::BoxResult;
    boxCard->animator = boxAnimator;
    boxCard->Top = top;
    boxCard->Middle = middle;
    boxCard->Bottom = bottom;
    boxCard->BottomBottom = bottomBottom;
    boxCard->Title = title;
    boxCard->Icon = icon;
    boxCard->content = content;

    // Added once both cards are complete. Nothing here hands them to the manager, so it has only
    // their place under the root and their type to go by.
    return root->AddComponent<TransitionsManager>();
}

void RegisterScenes() {
    platform::SceneManager::Register(kSceneName, kSceneIndex, [] { BuildScene(); });
}

// Assembles the demonstration. The players must be added before the view is built, because their
// names are copied onto the plates then, and the content must be loaded before the cards. The demo
// object holds the game and the content that the view and the cards point to.
void BuildScene() {
    GameSounds::CreateSceneSoundSystem();
    SceneObject* driver = SceneObject::Create("RouletteDemo");
    auto* demo = driver->AddComponent<RouletteDemo>();
    demo->content = GameScriptedContent::LoadFromFile(platform::Resources::PathOf("catalogue.json"));
    demo->board = BryBoard::LoadFromFile(platform::Resources::PathOf("board/board.json"));
    demo->game = std::make_unique<BryGame>();
    // Four seats in turn order: a computer player first, so the demonstration opens on a spin.
    struct Seat {
        const char* name;
        bool human;
    };
    const Seat seats[kSeats] = {{"Caio", false}, {"Ana", true}, {"Duda", false}, {"Bia", true}};
    for (int i = 0; i < kSeats; ++i) {
        auto player = std::make_shared<BryPlayer>();
        player->Name = seats[i].name;
        player->SetHumanity(seats[i].human);
        // Gives "Faces/face01" for the first seat.
        player->sprite = "Faces/face0" + std::to_string(i + 1);
        const Color seat = style::kSeatColors[static_cast<std::size_t>(i)];
        // The global Color is the game's own type, not the platform's one that this file uses
        // under the same short name, so the channels are carried over one by one.
        player->ColorapplicationIdentifier = ::Color{seat.r, seat.g, seat.b, seat.a};
        demo->game->AddPlayer(player);
    }
    // One position for each seat, indexed by the current player, so the list must be as long as
    // the player list.
    demo->steps.assign(kSeats, 0);
    demo->view = BuildRouletteView(demo->game.get());
    demo->transitions = BuildTransitions(demo->content.get());
}

}  // namespace roulette_scene

// ---------------------------------------------------------------------------------------------
// RouletteDemo

BryPlayer* RouletteDemo::Current() const {
    // Null only when there is no game. Otherwise the list must hold the current index, so a game
    // without players can't be used here.
    return game ? game->GetPlayers()[static_cast<std::size_t>(current_)].get() : nullptr;
}

void RouletteDemo::Start() {
    // Asks for the current player at each call instead of storing one, so the answer follows the
    // turn.
    view.roulette->CurrentPlayerIsHuman = [this] { return Current() && Current()->IsHumanPlayer(); };
    if (view.spinButton) {
        view.spinButton->OnClick().Subscribe([this] {
            view.panel->Pressed();
            view.roulette->TrySpin([this](int number) { Diced(number); });
        });
    }
    // The first seat is already at the wheel.
    view.panel->ShowDiff(nullptr);
    view.roulette->GetReadyToRunRoulette([this](int number) { Diced(number); });
    if (!Current()->IsHumanPlayer())
        view.roulette->DiceRouletteForAi(false, [this](int number) { Diced(number); });
}

void RouletteDemo::Update() {
    // The button takes a press only while a person may spin.
    if (view.spinButton)
        view.spinButton->SetInteractable(view.roulette->CanSpin() && Current() && Current()->IsHumanPlayer());
}

// Launches the card for the current player and leaves the rest of the turn to its callback, which
// readies the wheel and lets a computer spin after a pause. For a person it stops there, and the
// press on the spin button carries on. The captured player stays the current one, since the index
// changes only after a spin.
void RouletteDemo::StartTurn() {
    BryPlayer* player = Current();
    transitions->Launch(
        PanelTransitionBase::TransitionType::YourTurn,
        [this, player] {
            view.panel->ShowDiff(nullptr);
            view.roulette->GetReadyToRunRoulette([this](int number) { Diced(number); });
            if (!player->IsHumanPlayer()) {
                Invoke(
                    [this] {
                        view.roulette->DiceRouletteForAi(false, [this](int number) { Diced(number); });
                    },
                    computerDelay);
            }
        },
        player);
}

// The common end of a spin, whether by a person or a computer: it shows the number, moves the
// seat's position and launches the box card, whose callback starts the next turn.
void RouletteDemo::Diced(int number) {
    ++spinsDone;
    if (view.lastNumber)
        view.lastNumber->SetText(std::to_string(number));
    view.panel->Hide();
    // The box that many steps along the board, for its result card.
    int& at = steps[static_cast<std::size_t>(current_)];
    // Stays null without a board or on an empty one, and the card is still launched, so that the
    // turns go on.
    const BryBoardBox* box = nullptr;
    if (board && !board->Boxes.empty()) {
        // Positions wrap round the board: with 40 boxes, a seat on 37 that spins 5 lands on 2. The
        // seat's own entry is updated through the reference.
        at = (at + number) % static_cast<int>(board->Boxes.size());
        box = board->Boxes[static_cast<std::size_t>(at)].get();
    }
    transitions->Launch(
        PanelTransitionBase::TransitionType::BoxResult,
        [this] {
            // The index moves on only in the callback, so the seat that spun stays the current one
            // until then. After the last seat it returns to the first.
            current_ = (current_ + 1) % static_cast<int>(game->GetPlayers().size());
            StartTurn();
        },
        box);
}
