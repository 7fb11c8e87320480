/*
 * Supplies the pieces front-end screens are assembled from. A scene builder calls MakeScreen, then
 * hangs texts, buttons, cards and hidden dialogs on the canvas object it returns. Elements that
 * sit differently in an upright window are registered through LayoutOf and Add, and are then moved
 * again whenever the orientation flips. The table being set up lives in a function-local static,
 * so it outlasts the scenes, while the catalogue is looked up through Main on each call.
 */
#include "menus/menu_kit.h"

#include "front_end/common/key_roles.h"
#include "front_end/common/style.h"
#include "front_end/scene_loading/loading_screen.h"
#include "front_end/scene_loading/scene_art.h"
#include "match/main_director.h"
#include "model/game_scripted_content.h"
#include "platform/engine/log.h"
#include "platform/engine/scene_object.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"

namespace menus {
namespace {

// Lays the front-end band out for the scene it starts in: the band's own layout follows scene
// loads, and a screen opened first (a plain start, --scene) is loaded before the band exists.
class FrontEndLayout : public platform::Component {
  protected:
    void Start() override {
        if (BackgroundSingleton* band = BackgroundSingleton::Get())
            band->ApplyLayout(platform::SceneManager::GetActiveScene().buildIndex);
    }
};

}  // namespace

// Main keeps ownership of the catalogue; the result is also null when there is no Main, so check
// it before use.
GameScriptedContent* Content() {
    Main* main = Main::Get();
    return main ? main->content.get() : nullptr;
}

// Returned by reference to one object for the whole run: what one screen writes, the next reads,
// until something overwrites it.
TableSetup& PendingTable() {
    static TableSetup table;
    return table;
}

platform::SceneObject* MakeScreen(const std::string& canvasName) {
    platform::SceneObject* eye = platform::SceneObject::Create("Main Camera");
    eye->SetTag("MainCamera");
    eye->AddComponent<platform::Camera>()->backgroundColor = style::kSky;
    CreateLoadingScreen();
    CreateFrontEndBackground();
    platform::SceneObject::Create("Front-end layout")->AddComponent<FrontEndLayout>();
    platform::Canvas* canvas = platform::ui::CreateCanvas(canvasName);
    // Landscape is only the starting reference; a layout added through LayoutOf swaps it in an
    // upright window.
    canvas->SetReferenceResolution({1920.0f, 1080.0f});
    canvas->SetScaleMode(platform::Canvas::ScaleMode::FitReference);
    return canvas->GetGameObject();
}

void OrientationLayout::Add(platform::RectTransform* rect, glm::vec2 landscape, glm::vec2 portrait) {
    entries_.push_back({rect, landscape, portrait});
    // Without this reset Apply would return early when the orientation is unchanged, leaving the
    // new element unplaced.
    applied_ = false;
    Apply();
}

void OrientationLayout::Apply() {
    const glm::ivec2 screen = platform::Input::ScreenSize();
    // A square window counts as landscape: 1080 x 1080 gives false, 1080 x 1920 gives true.
    const bool portrait = screen.y > screen.x;
    // applied_ lets the first pass through even when the window matches the initial portrait_
    // value.
    if (applied_ && portrait == portrait_)
        return;
    portrait_ = portrait;
    applied_ = true;
    if (auto* canvas = GetGameObject()->GetComponent<platform::Canvas>())
        canvas->SetReferenceResolution(portrait ? glm::vec2(1080.0f, 1920.0f) : glm::vec2(1920.0f, 1080.0f));
    for (const Entry& entry : entries_)
        if (platform::RectTransform* rect = entry.rect.Get())
            rect->SetAnchoredPosition(portrait ? entry.portrait : entry.landscape);
}

OrientationLayout* LayoutOf(platform::SceneObject* canvas) {
    if (auto* layout = canvas->GetComponent<OrientationLayout>())
        return layout;
    return canvas->AddComponent<OrientationLayout>();
}

// With both anchors on one point, the size delta is the full size rather than a margin added to
// the parent's.
void Place(platform::RectTransform* rect, glm::vec2 centre, glm::vec2 size) {
    rect->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rect->SetPivot({0.5f, 0.5f});
    rect->SetSizeDelta(size);
    rect->SetAnchoredPosition(centre);
}

platform::RectTransform* RectOf(const platform::Component* component) {
    return component->GetGameObject()->GetComponent<platform::RectTransform>();
}

platform::Text* MakeText(const std::string& name, platform::SceneObject* parent, const std::string& text,
                         int size, bool bold, const platform::Color& color, platform::TextAnchor alignment) {
    platform::Text* label = platform::ui::CreateText(name, parent, text, size);
    label->SetBold(bold);
    label->SetColor(color);
    label->SetAlignment(alignment);
    // The label must not catch the pointer, or it would block clicks meant for a control beneath
    // it.
    label->SetRaycastTarget(false);
    label->SetBestFit(style::BestFitMinimum(size));
    return label;
}

platform::Button* MakeButton(const std::string& name, platform::SceneObject* parent, const std::string& label,
                             const platform::Color& color, glm::vec2 size, std::function<void()> onClick) {
    platform::Button* button = platform::ui::CreateButton(name, parent, label, size);
    style::StyleButton(button, color);
    // An empty function would throw when called, so it is never subscribed.
    if (onClick)
        button->OnClick().Subscribe(std::move(onClick));
    key_roles::Apply(button);
    return button;
}

platform::Text* ButtonLabel(platform::Button* button) {
    platform::SceneObject* child = button->GetGameObject()->FindChild("Text");
    return child ? child->GetComponent<platform::Text>() : nullptr;
}

platform::Image* MakeCard(const std::string& name, platform::SceneObject* parent,
                          const platform::Color& color, glm::vec2 size) {
    platform::Image* card = platform::ui::CreateImage(name, parent, color, style::PanelSprite());
    // Slicing keeps the rounded corners undistorted at any card size.
    card->SetType(platform::Image::Type::Sliced);
    Place(card->GetRectTransform(), {0.0f, 0.0f}, size);
    return card;
}

platform::SceneObject* MakeModal(const std::string& name, platform::SceneObject* canvas, glm::vec2 cardSize) {
    platform::Image* shade = platform::ui::CreateImage(name, canvas, style::kShade);
    platform::ui::Stretch(shade->GetRectTransform());
    MakeCard("Card", shade->GetGameObject(), style::kPaper, cardSize);
    // The card is a child of the shade, so switching the shade alone shows or hides the whole
    // dialog.
    shade->GetGameObject()->SetActive(false);
    return shade->GetGameObject();
}

}  // namespace menus
