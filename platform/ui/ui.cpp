/*
 * Builds common UI elements out of scene objects, components and layout values, and works out
 * which buttons a pointer press would reach. The builders stack: a bare element holds a
 * RectTransform, images and texts add a graphic to one, and buttons, input fields and scroll views
 * start from an image and gain a behaviour component and children. Creation order matters, since
 * later children are drawn over earlier ones. The button query repeats the raycast and parent
 * climb that pointer events go through.
 */
#include "platform/ui/ui.h"

#include <algorithm>

#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/input/input.h"

namespace platform::ui {

Canvas* CreateCanvas(std::string name, SceneObject* parent) {
    SceneObject* object = SceneObject::Create(std::move(name), parent);
    return object->AddComponent<Canvas>();
}

RectTransform* CreateElement(std::string name, SceneObject* parent, glm::vec2 size) {
    SceneObject* object = SceneObject::Create(std::move(name), parent);
    auto* rect = object->AddComponent<RectTransform>();
    // A new rect's anchors meet in a point, a region of no size, so the delta is the whole size:
    // {400, 60} gives 400 x 60 units.
    rect->SetSizeDelta(size);
    return rect;
}

void Stretch(RectTransform* rect, float margin) {
    if (!rect)
        return;
    rect->SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    // +X is right and +Y is up, so the upper-right offset is negative to move inwards: a margin of
    // 12 in a 600 x 80 parent leaves 576 x 56.
    rect->SetOffsets({margin, margin}, {-margin, -margin});
}

Image* CreateImage(std::string name, SceneObject* parent, const Color& color, SpritePtr sprite) {
    RectTransform* rect = CreateElement(std::move(name), parent);
    auto* image = rect->GetGameObject()->AddComponent<Image>();
    image->SetColor(color);
    image->SetSprite(std::move(sprite));
    return image;
}

Text* CreateText(std::string name, SceneObject* parent, std::string text, int fontSize) {
    RectTransform* rect = CreateElement(std::move(name), parent, {400.0f, 60.0f});
    auto* label = rect->GetGameObject()->AddComponent<Text>();
    label->SetText(std::move(text));
    label->SetFontSize(fontSize);
    label->SetColor(Color::Black());
    return label;
}

Button* CreateButton(std::string name, SceneObject* parent, std::string label, glm::vec2 size) {
    Image* background = CreateImage(std::move(name), parent);
    background->GetRectTransform()->SetSizeDelta(size);
    SceneObject* object = background->GetGameObject();
    auto* button = object->AddComponent<Button>();
    // If the pointer hits the label, the press still reaches the button, because handlers are
    // looked up through the parents.
    Text* text = CreateText("Text", object, std::move(label), 32);
    text->SetAlignment(TextAnchor::MiddleCenter);
    Stretch(text->GetRectTransform());
    return button;
}

InputField* CreateInputField(std::string name, SceneObject* parent, std::string placeholder, glm::vec2 size) {
    Image* background = CreateImage(std::move(name), parent);
    background->GetRectTransform()->SetSizeDelta(size);
    SceneObject* object = background->GetGameObject();
    auto* field = object->AddComponent<InputField>();
    Text* hint = CreateText("Placeholder", object, std::move(placeholder), 30);
    hint->SetAlignment(TextAnchor::MiddleLeft);
    hint->SetColor(Color(0.5f, 0.5f, 0.5f, 1.0f));
    // Neither text is a raycast target, so the pointer hits the background that carries the field.
    hint->SetRaycastTarget(false);
    Stretch(hint->GetRectTransform(), 12.0f);
    Text* text = CreateText("Text", object, {}, 30);
    text->SetAlignment(TextAnchor::MiddleLeft);
    text->SetWrap(false);
    text->SetRaycastTarget(false);
    Stretch(text->GetRectTransform(), 12.0f);
    field->SetPlaceholder(hint);
    field->SetTextComponent(text);
    return field;
}

ScrollView CreateScrollView(std::string name, SceneObject* parent, glm::vec2 size) {
    constexpr float kBarWidth = 24.0f;
    ScrollView view;
    Image* background = CreateImage(std::move(name), parent, Color(1, 1, 1, 0.2f));
    background->GetRectTransform()->SetSizeDelta(size);
    SceneObject* object = background->GetGameObject();
    view.scroll = object->AddComponent<ScrollRect>();
    view.scroll->SetHorizontal(false);

    // The viewport catches drags on empty space (an invisible image) and clips the content.
    Image* viewport = CreateImage("Viewport", object, Color(1, 1, 1, 0));
    view.viewport = viewport->GetRectTransform();
    view.viewport->SetAnchors({0, 0}, {1, 1});
    // The right edge gives up exactly the track's width, so the two meet without overlapping: an
    // 800-unit view has a 776-unit viewport and a 24-unit track.
    view.viewport->SetOffsets({0, 0}, {-kBarWidth, 0});
    viewport->GetGameObject()->AddComponent<RectMask2D>();

    view.content = CreateElement("Content", viewport->GetGameObject());
    view.content->SetAnchors({0, 1}, {1, 1});
    view.content->SetPivot({0.5f, 1.0f});
    // The x anchors span the viewport, so a zero delta means full width; the y anchors coincide,
    // so the delta is the height itself. With the pivot on the top edge, a taller content grows
    // downwards.
    view.content->SetSizeDelta({0.0f, size.y});
    view.content->SetAnchoredPosition({0, 0});

    Image* track = CreateImage("Scrollbar Vertical", object, Color(0, 0, 0, 0.25f));
    RectTransform* trackRect = track->GetRectTransform();
    trackRect->SetAnchors({1, 0}, {1, 1});
    // A pivot on the right edge makes the track extend inwards from the view's side.
    trackRect->SetPivot({1, 0.5f});
    trackRect->SetSizeDelta({kBarWidth, 0});
    trackRect->SetAnchoredPosition({0, 0});
    view.verticalBar = track->GetGameObject()->AddComponent<Scrollbar>();
    Image* handle = CreateImage("Handle", track->GetGameObject(), Color(1, 1, 1, 0.8f));
    view.verticalBar->SetHandleRect(handle->GetRectTransform());
    view.scroll->SetContent(view.content);
    view.scroll->SetViewport(view.viewport);
    view.scroll->SetVerticalScrollbar(view.verticalBar);
    return view;
}

glm::vec2 MiddleOf(const SceneObject* object) {
    glm::vec2 min{0.0f}, max{0.0f};
    ui_geometry::ScreenBounds(object, min, max);
    return (min + max) * 0.5f;
}

std::vector<Button*> PressableButtons() {
    std::vector<Button*> pressable;
    // The lookups below need a current engine; without one the list is empty.
    if (!Engine::HasCurrent())
        return pressable;
    const UiSystem& ui = Engine::Current().Subsystem<UiSystem>();
    const glm::vec2 window = glm::vec2(Input::ScreenSize());
    for (Graphic* graphic : ui.Graphics()) {
        auto* button = graphic->GetGameObject()->GetComponent<Button>();
        // The loop runs over graphics to get draw order, so a button whose object holds two
        // graphics comes up twice and is kept once.
        if (!button || !button->IsInteractable() ||
            std::find(pressable.begin(), pressable.end(), button) != pressable.end())
            continue;
        const glm::vec2 middle = MiddleOf(button->GetGameObject());
        // The window is half-open: at a width of 1920, x may be 0 but not 1920.
        if (middle.x < 0.0f || middle.y < 0.0f || middle.x >= window.x || middle.y >= window.y)
            continue;
        const Graphic* hit = ui.Raycast(middle);
        // Climbing from the hit lets a button's own label count as the button, while a hit on an
        // unrelated panel never meets it.
        for (const SceneObject* o = hit ? hit->GetGameObject() : nullptr; o; o = o->GetParent()) {
            if (o == button->GetGameObject()) {
                pressable.push_back(button);
                break;
            }
        }
    }
    return pressable;
}

}  // namespace platform::ui
