/*
 * Builds the canvas half of the demo scene and logs how many elements and texts it holds.
 * BuildShowcaseUi creates the canvas and hands its root object to one builder for each block:
 * title, chips, player cards, sliding panel and swatches. The builders share no state and mostly
 * place things through PlaceTopLeft, in units of a 1920 x 1080 reference. The panel then keeps
 * moving by itself: ShowCycler flips a boolean animator parameter on a timer, and the state
 * machine from ShowController turns each flip into a slide and a fade.
 */
#include "debug/showcase/showcase_ui.h"

#include <string>

#include "debug/showcase/showcase.h"
#include "front_end/common/style.h"
#include "platform/audio/audio_source.h"
#include "platform/culture/culture.h"
#include "platform/engine/component.h"
#include "platform/engine/log.h"
#include "platform/engine/scene_object.h"
#include "platform/render/camera.h"
#include "platform/render/procedural.h"
#include "platform/ui/ui.h"

namespace debug {
namespace {

using platform::Color;
using platform::SceneObject;
namespace ui = platform::ui;
namespace layout = showcase_layout;

// Places an element by its top-left corner in canvas units measured from the canvas's top-left
// (the layout constants' convention).
void PlaceTopLeft(platform::RectTransform* rect, float left, float top, float width, float height) {
    // Both anchors and the pivot sit at the top-left corner, where y is 1, so the anchored
    // position is the offset from the parent's corner to the element's own. It works inside any
    // parent: cards, rows and the sliding panel place their children with it too.
    rect->SetAnchors({0, 1}, {0, 1});
    rect->SetPivot({0, 1});
    rect->SetSizeDelta({width, height});
    // Anchored y grows upwards while top counts downwards, hence the minus: a top of 60 becomes y
    // = -60.
    rect->SetAnchoredPosition({left, -top});
}

// Switches the panel's "Show" parameter on and off, so it slides in and out.
class ShowCycler : public platform::Component {
  public:
    // Set by whoever adds the component. While it is null the timer keeps running and nothing is
    // switched.
    platform::Animator* animator = nullptr;
    // Both times count from one flip to the next, so they include the 0.4 second slide: with 1
    // second hidden, the panel is fully away for about 0.6.
    float shownSeconds = 3.0f;
    float hiddenSeconds = 1.0f;

  protected:
    void Start() override {
        // The short delay lets the panel begin in its hidden place, and leaves time for animator
        // to be assigned after the component is added.
        Invoke([this] { Flip(true); }, 0.1f);
    }

  private:
    void Flip(bool show) {
        if (animator)
            animator->SetBool("Show", show);
        // Each flip books the opposite one, so one call is pending at a time. With the default
        // times the parameter goes on at about 0.1 seconds, off at 3.1 and on again at 4.1, a
        // cycle of 4 seconds.
        Invoke([this, show] { Flip(!show); }, show ? shownSeconds : hiddenSeconds);
    }
};

// Makes a machine of three states driven by the one parameter "Show". Turning it on leads from
// Hidden to Show, and turning it off leads to Outing. From Outing the panel returns to Show if the
// parameter comes on again in the meantime, or settles in Hidden once the clip has played to its
// end. Both x values must match the panel's own placing, or it would jump when a clip starts.
platform::AnimatorControllerPtr ShowController(float hiddenX, float shownX) {
    auto in = std::make_shared<platform::AnimationClip>("Show", 0.4f);
    in->AddCurve("", platform::AnimatedProperty::PositionX, {{0.0f, hiddenX}, {0.4f, shownX}});
    // Fully opaque at 0.25 seconds, before the slide ends at 0.4, so the last part of the move is
    // seen clearly.
    in->AddCurve("", platform::AnimatedProperty::Alpha, {{0.0f, 0.0f}, {0.25f, 1.0f}});
    auto out = std::make_shared<platform::AnimationClip>("Outing", 0.4f);
    out->AddCurve("", platform::AnimatedProperty::PositionX, {{0.0f, shownX}, {0.4f, hiddenX}});
    // Mirrors the way in: the panel stays opaque for the first 0.15 seconds and fades over the
    // remaining 0.25.
    out->AddCurve("", platform::AnimatedProperty::Alpha, {{0.15f, 1.0f}, {0.4f, 0.0f}});
    // A clip of no length with one key per curve is a fixed pose: off to the side and transparent.
    auto hidden = std::make_shared<platform::AnimationClip>("Hidden", 0.0f);
    hidden->AddCurve("", platform::AnimatedProperty::PositionX, {{0.0f, hiddenX}});
    hidden->AddCurve("", platform::AnimatedProperty::Alpha, {{0.0f, 0.0f}});
    return platform::AnimatorControllerBuilder()
        .Bool("Show")
        .State("Hidden", hidden)
        .State("Show", in)
        .State("Outing", out)
        .Transition("Hidden", "Show")
        .IfTrue("Show")
        .Transition("Show", "Outing")
        .IfFalse("Show")
        .Transition("Outing", "Show")
        .IfTrue("Show")
        .Transition("Outing", "Hidden")
        .ExitTime(1.0f)
        .Build();
}

void BuildTitle(SceneObject* canvas) {
    // A rounded paper panel around the accented line.
    platform::Image* panel = ui::CreateImage("Title Panel", canvas, layout::kTitleBack, style::PanelSprite());
    // Slicing keeps the sprite's rounded corners at their own size while the middle stretches to
    // fit.
    panel->SetType(platform::Image::Type::Sliced);
    // The panel reaches 24 units past the text box on the left and right and 20 above and below,
    // so its size grows by twice that: it covers x 56 to 864 and y 40 to 170. The text is a
    // sibling and not a child, so the layout constants apply to it directly as canvas positions.
    PlaceTopLeft(panel->GetRectTransform(), layout::kTitleLeft - 24, layout::kTitleTop - 20,
                 layout::kTitleWidth + 48, layout::kTitleHeight + 40);
    platform::Text* title = ui::CreateText("Title", canvas, layout::kTitleText, 54);
    title->SetBold(true);
    title->SetColor(layout::kTitleInk);
    title->SetAlignment(platform::TextAnchor::MiddleLeft);
    // Without wrapping, the text stays on one line even if a font makes it wider than its box.
    title->SetWrap(false);
    title->SetRaycastTarget(false);
    PlaceTopLeft(title->GetRectTransform(), layout::kTitleLeft, layout::kTitleTop, layout::kTitleWidth,
                 layout::kTitleHeight);
}

void BuildSwatches(SceneObject* canvas) {
    for (int i = 0; i < 4; ++i) {
        platform::Image* swatch =
            ui::CreateImage("Swatch " + std::to_string(i), canvas, layout::kSwatches[i]);
        // Swatches start every 70 units, at x = 40, 110, 180 and 250. The last ends at 310, short
        // of the first player card at 360.
        PlaceTopLeft(swatch->GetRectTransform(),
                     layout::kSwatchLeft + i * (layout::kSwatchSize + layout::kSwatchGap), layout::kSwatchTop,
                     layout::kSwatchSize, layout::kSwatchSize);
    }
}

// A strip of the roulette's numbers, 36 round chips with a number each.
void BuildChips(SceneObject* canvas) {
    // Two rows of 18 chips, one every 52 units. The last column starts at 920 + 17 * 52 = 1804 and
    // ends at 1848, inside the 1920 wide canvas. A larger size or gap moves that edge quickly,
    // towards the corner kept free for the sky.
    const float size = 44.0f, gap = 8.0f, left = 920.0f, top = 44.0f;
    for (int i = 0; i < 36; ++i) {
        const int row = i / 18, column = i % 18;
        const Color colour = style::kSeatColors[i % 4];
        platform::Image* chip =
            ui::CreateImage("Chip " + std::to_string(i + 1), canvas, colour, style::CircleSprite());
        PlaceTopLeft(chip->GetRectTransform(), left + column * (size + gap), top + row * (size + gap), size,
                     size);
        // The text counts from 1 to 10 and starts again, while the object's name counts to 36:
        // "Chip 11" shows 1.
        platform::Text* number =
            ui::CreateText("Number", chip->GetGameObject(), std::to_string(i % 10 + 1), 22);
        number->SetBold(true);
        // Chips in the fourth seat colour get dark ink, the others white.
        number->SetColor(i % 4 == 3 ? style::kInk : Color::White());
        number->SetAlignment(platform::TextAnchor::MiddleCenter);
        number->SetRaycastTarget(false);
        // The text fills its chip, so centred alignment puts the number in the middle of the
        // circle.
        ui::Stretch(number->GetRectTransform());
    }
}

// Four players' cards along the bottom: colour, face, name and money.
void BuildPlayerCards(SceneObject* canvas) {
    const char* names[4] = {"Inês", "João", "Conceição", "Zé"};
    // Goes with names by index. The one negative amount makes the debt colour appear.
    const float money[4] = {150000.0f, 87500.0f, -12000.0f, 1250000.0f};
    for (int i = 0; i < 4; ++i) {
        platform::Image* card =
            ui::CreateImage("Player " + std::to_string(i), canvas, style::kPaper, style::PanelSprite());
        card->SetType(platform::Image::Type::Sliced);
        // Cards are 310 wide and start every 330, leaving 20 between them. The last one runs from
        // x = 1350 to 1660.
        PlaceTopLeft(card->GetRectTransform(), 360.0f + i * 330.0f, 930.0f, 310.0f, 120.0f);
        SceneObject* object = card->GetGameObject();
        platform::Image* face = ui::CreateImage("Face", object, Color::White(),
                                                platform::Sprite::Create(style::MakeFaceTexture(
                                                    128, style::kSeatColors[i], Color::FromHex(0xFFCC80),
                                                    Color::FromHex(i % 2 ? 0x212121 : 0x8D6E63))));
        // A 96 unit square with 12 around it fills the card's height of 120. The name and amount
        // start at 120, which is 12 + 96 + 12.
        PlaceTopLeft(face->GetRectTransform(), 12.0f, 12.0f, 96.0f, 96.0f);
        platform::Text* name = ui::CreateText("Name", object, names[i], style::kSmallSize + 4);
        name->SetBold(true);
        name->SetColor(style::kInk);
        PlaceTopLeft(name->GetRectTransform(), 120.0f, 14.0f, 180.0f, 44.0f);
        platform::Text* amount =
            ui::CreateText("Money", object, platform::culture::FormatCurrency(money[i]), style::kSmallSize);
        // Exactly zero counts as no debt and takes the success colour.
        amount->SetColor(money[i] < 0.0f ? style::kDanger : style::kSuccess);
        PlaceTopLeft(amount->GetRectTransform(), 120.0f, 62.0f, 180.0f, 44.0f);
    }
}

void BuildShowPanel(SceneObject* canvas) {
    // The x values place the panel's right edge relative to the canvas's right edge. At -40 the
    // panel stands 40 inside; at 600 its left edge is still 80 outside, so nothing of it can be
    // seen.
    const float width = 520.0f, height = 730.0f, shownX = -40.0f, hiddenX = width + 80.0f;
    platform::Image* panel = ui::CreateImage("Show Panel", canvas, style::kPaper, style::PanelSprite());
    panel->SetType(platform::Image::Type::Sliced);
    platform::RectTransform* rect = panel->GetRectTransform();
    rect->SetAnchors({1, 0.5f}, {1, 0.5f});
    rect->SetPivot({1, 0.5f});
    rect->SetSizeDelta({width, height});
    // Starts at the same x as the Hidden pose. The clips animate x and alpha but not y, so the y
    // given here stays in force.
    rect->SetAnchoredPosition({hiddenX, -40.0f});
    SceneObject* object = panel->GetGameObject();
    object->AddComponent<platform::CanvasGroup>();
    auto* animator = object->AddComponent<platform::Animator>();
    animator->SetController(ShowController(hiddenX, shownX));
    // The animator is handed over right away, before the first flip falls due.
    object->AddComponent<ShowCycler>()->animator = animator;

    platform::Text* heading = ui::CreateText("Heading", object, "Opções do jogo", style::kHeadingSize);
    heading->SetBold(true);
    heading->SetColor(style::kInk);
    PlaceTopLeft(heading->GetRectTransform(), style::kPadding, 28.0f, width - 2 * style::kPadding, 60.0f);

    // Buttons: two that work and one switched off, with a click sound.
    auto click = platform::AudioClip::Tone("Click", 1200.0f, 0.04f, 0.3f);
    const char* labels[3] = {"Jogar", "Continuar", "Sair"};
    const Color colours[3] = {style::kPrimary, style::kSuccess, style::kDanger};
    for (int i = 0; i < 3; ++i) {
        platform::Button* button = ui::CreateButton(labels[i], object, labels[i]);
        style::StyleButton(button, colours[i]);
        // Buttons are 0.8 of kButtonHeight tall but start every 0.85 of height plus gap, which
        // leaves 0.05 of the height and 0.85 of kGap between them.
        PlaceTopLeft(button->GetGameObject()->GetComponent<platform::RectTransform>(), style::kPadding,
                     110.0f + i * (style::kButtonHeight + style::kGap) * 0.85f, width - 2 * style::kPadding,
                     style::kButtonHeight * 0.8f);
        // The handler runs long after this loop is over, so it takes its own copy of the label and
        // refers to no local variable.
        const std::string name = labels[i];
        button->OnClick().Subscribe([click, name] {
            // The click is played at the camera's position. Without a main camera the sound is
            // left out, but the press is still logged.
            if (platform::Camera* camera = platform::Camera::Main())
                platform::AudioSource::PlayClipAtPoint(click, camera->GetTransform().Position());
            platform::Log::Info("Showcase: '" + name + "' pressed");
        });
        if (i == 1)
            button->SetInteractable(false);
    }

    // A text field with a name typed in.
    platform::InputField* field = ui::CreateInputField("Name Field", object, "O teu nome");
    auto* fieldImage = field->GetGameObject()->GetComponent<platform::Image>();
    fieldImage->SetSprite(style::ButtonSprite());
    fieldImage->SetType(platform::Image::Type::Sliced);
    fieldImage->SetColor(style::kPaperDim);
    field->SetText("Maria da Conceição");
    field->TextComponent()->SetColor(style::kInk);
    field->Placeholder()->SetColor(style::kInkSoft);
    PlaceTopLeft(field->GetGameObject()->GetComponent<platform::RectTransform>(), style::kPadding, 400.0f,
                 width - 2 * style::kPadding, style::kFieldHeight);

    // A scroll view of thirty rows, each a coloured bar, a dot and a line of text.
    ui::ScrollView view = ui::CreateScrollView("List", object, {width - 2 * style::kPadding, 230.0f});
    view.scroll->GetGameObject()->GetComponent<platform::Image>()->SetColor(style::kPaperDim);
    // This sets the list's final height of 200, in place of the one given when it was created. It
    // ends at 700, 30 above the bottom of the 730 high panel.
    PlaceTopLeft(view.scroll->GetGameObject()->GetComponent<platform::RectTransform>(), style::kPadding,
                 500.0f, width - 2 * style::kPadding, 200.0f);
    const char* boxes[6] = {"Dia de pagamento", "Casamento", "Filho", "Comprar casa", "Impostos", "Sorte"};
    const float rowHeight = 52.0f;
    for (int i = 0; i < 30; ++i) {
        platform::Image* row = ui::CreateImage("Row " + std::to_string(i), view.content->GetGameObject(),
                                               i % 2 ? style::kPaper : style::kPaperDim);
        platform::RectTransform* rowRect = row->GetRectTransform();
        // Anchored to the full width of the content's top edge. With a width delta of 0 the row is
        // as wide as the content, whatever that is.
        rowRect->SetAnchors({0, 1}, {1, 1});
        rowRect->SetPivot({0.5f, 1});
        rowRect->SetSizeDelta({0, rowHeight});
        // Rows hang from the top by their upper edge: row 2 starts at y = -104.
        rowRect->SetAnchoredPosition({0, -i * rowHeight});
        platform::Image* dot =
            ui::CreateImage("Dot", row->GetGameObject(), style::kSeatColors[i % 4], style::CircleSprite());
        PlaceTopLeft(dot->GetRectTransform(), 12.0f, 10.0f, 32.0f, 32.0f);
        // Six labels repeat over thirty rows while the number goes on counting, so the seventh row
        // reads "7. Dia de pagamento".
        platform::Text* text = ui::CreateText("Label", row->GetGameObject(),
                                              std::to_string(i + 1) + ". " + boxes[i % 6], style::kSmallSize);
        text->SetColor(style::kInk);
        text->SetAlignment(platform::TextAnchor::MiddleLeft);
        text->SetRaycastTarget(false);
        PlaceTopLeft(text->GetRectTransform(), 56.0f, 4.0f, 380.0f, 44.0f);
    }
    // The rows are placed by hand, so the content gets its height by hand as well: 30 * 52 = 1560,
    // of which the list shows 200 at a time. Changing the number of rows means changing it here
    // too.
    view.content->SetSizeDelta({0, 30 * rowHeight});
    view.verticalBar->GetGameObject()->GetComponent<platform::Image>()->SetColor(
        style::kInkSoft.WithAlpha(0.3f));
}

}  // namespace

void BuildShowcaseUi() {
    platform::Canvas* canvas = ui::CreateCanvas("Canvas");
    canvas->SetReferenceResolution({1920.0f, 1080.0f});
    SceneObject* root = canvas->GetGameObject();
    BuildTitle(root);
    BuildChips(root);
    BuildPlayerCards(root);
    BuildShowPanel(root);
    BuildSwatches(root);
    // Counted after the last builder, since elements added later would be missing from the logged
    // figures.
    const auto elements = root->GetComponentsInChildren<platform::RectTransform>(true).size();
    const auto texts = root->GetComponentsInChildren<platform::Text>(true).size();
    platform::Log::Info("Showcase: " + std::to_string(elements) + " UI elements, " + std::to_string(texts) +
                        " texts");
}

}  // namespace debug
