/*
 * Makes the pieces that panels are put together from: colours and icons looked up by name or box
 * type, placed rectangles, text, buttons, cards, and a modal root with its show and hide
 * animation. The makers create an object under the given parent, style it and hand back a
 * component for the caller to place or fill. Child names tie the parts together: the clips of
 * PanelController move a child called "Panel", which MakeModalPanel creates, and ButtonLabel looks
 * for one called "Text".
 */
#include "panels/panel_kit.h"

#include <cctype>
#include <map>

#include "board_world/board_art.h"
#include "front_end/common/key_roles.h"
#include "front_end/common/style.h"
#include "front_end/localization/language.h"
#include "front_end/sound/game_sounds.h"
#include "model/game_scripted_content.h"

namespace panel_kit {

using platform::SceneObject;

platform::Color ToColor(const Color& c) {
    return {c.r, c.g, c.b, c.a};
}

// Falls back to the accent colour when there is no catalogue or it lacks the name, so a caller
// gets a usable colour either way.
platform::Color CatalogueColor(const GameScriptedContent* content, const std::string& name) {
    if (!content || !content->HasColor(name))
        return style::kAccent;
    return ToColor(content->GetColor(name));
}

// The type's name is the catalogue key, so a type without an entry of that name gets the accent
// colour too.
platform::Color CatalogueColor(const GameScriptedContent* content, BryBoardBox::BoxTypes type) {
    return CatalogueColor(content, BryBoardBox::BoxTypeName(type));
}

// Several types share a picture, and a type left out of the table gets the coin.
platform::SpritePtr BoxTypeIcon(BryBoardBox::BoxTypes type) {
    using T = BryBoardBox::BoxTypes;
    static const std::map<T, const char*> icons = {
        {T::Normal, "coin"},
        {T::Profession, "briefcase"},
        {T::Payment, "coin"},
        {T::Wedding, "rings"},
        {T::FamilyGrow, "family"},
        {T::DirectionChoose, "signpost"},
        {T::RandomGood, "arrow_up"},
        {T::RandomBad, "arrow_down"},
        {T::RandomSuccess, "star"},
        {T::Home, "house"},
        {T::Accident, "warning"},
        {T::Taxes, "taxes"},
        {T::Vengeance, "lightning"},
        {T::TotalRandom, "dice"},
        {T::GameStart, "flag"},
        {T::GameOver, "finish"},
        {T::EmployeeOrAcademic, "signpost"},
        {T::FamilyOrNot, "signpost"},
        {T::OtherBifurcation, "signpost"},
        {T::YetAnotherBifurcation, "signpost"},
        {T::HomeRebuy, "house"},
        {T::FinalBifurcation, "signpost"},
        {T::GameOverExtended, "finish"},
        {T::RelativeToChildrenGood, "heart"},
        {T::RelativeToChildrenBad, "broken_heart"},
    };
    const auto it = icons.find(type);
    return board_art::FloorIconSprite(it == icons.end() ? "coin" : it->second);
}

platform::SpritePtr IconForSpriteName(const std::string& spriteName) {
    // "Icons/payment" names a box type's icon; the other folders have one picture each.
    const std::string prefix = "Icons/";
    // Searching backwards from position 0 can match only at the start, so this is a "starts with"
    // test.
    if (spriteName.rfind(prefix, 0) == 0) {
        // Only the first letter is raised, to match the type names: "Icons/payment" becomes
        // "payment", then "Payment". The cast to unsigned char is needed because toupper is
        // undefined for negative values other than EOF.
        std::string typeName = spriteName.substr(prefix.size());
        if (!typeName.empty())
            typeName[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(typeName[0])));
        BryBoardBox::BoxTypes type;
        if (BryBoardBox::BoxTypeFromName(typeName, type))
            return BoxTypeIcon(type);
        // These two names are tried only after the box types, so a box type of the same name would
        // win.
        if (typeName == "Insurance")
            return board_art::FloorIconSprite("heart");
        if (typeName == "Shares")
            return board_art::FloorIconSprite("arrow_up");
    }
    // An "Icons/" name that matched nothing above also comes through here, fits none of these
    // folders and ends as the coin.
    static const std::map<std::string, const char*> folders = {
        {"Houses/", "house"}, {"Professions/", "briefcase"}, {"Forks/", "signpost"}, {"Cards/", "star"}};
    for (const auto& [folder, icon] : folders)
        if (spriteName.rfind(folder, 0) == 0)
            return board_art::FloorIconSprite(icon);
    return board_art::FloorIconSprite("coin");
}

void PlaceCentred(platform::RectTransform* rect, glm::vec2 position, glm::vec2 size) {
    // With both anchors on one point the size delta is the rectangle's full size, not a difference
    // from the parent's size. The position is then an offset from the parent's centre.
    rect->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rect->SetPivot({0.5f, 0.5f});
    rect->SetSizeDelta(size);
    rect->SetAnchoredPosition(position);
}

// Pins the middle of the rectangle's top edge to that of its parent. A positive distance moves it
// down, hence the minus sign below; a negative one lifts it over the edge, as MakeBadge does.
void PlaceFromTop(platform::RectTransform* rect, float fromTop, glm::vec2 size) {
    rect->SetAnchors({0.5f, 1.0f}, {0.5f, 1.0f});
    rect->SetPivot({0.5f, 1.0f});
    rect->SetSizeDelta(size);
    rect->SetAnchoredPosition({0.0f, -fromTop});
}

platform::Text* MakeText(const std::string& name, SceneObject* parent, const std::string& text, int size,
                         bool bold, const platform::Color& color, platform::TextAnchor alignment) {
    platform::Text* label = platform::ui::CreateText(name, parent, text, size);
    label->SetBold(bold);
    label->SetColor(color);
    label->SetAlignment(alignment);
    // Text takes no pointer hits, so a label lying on a button does not catch the click meant for
    // the button.
    label->SetRaycastTarget(false);
    label->SetBestFit(style::BestFitMinimum(size));
    return label;
}

// Swaps each space for a no-break space, so a line is not wrapped between the words. Going byte by
// byte is fine for UTF-8, where no byte of a longer character equals a space. The new character
// takes two bytes there: "10 000" grows from 6 to 7, and the reserve covers four spaces before the
// string must grow again.
std::string Unbroken(std::string text) {
    std::string out;
    out.reserve(text.size() + 4);
    for (const char c : text) {
        if (c == ' ')
            out += "\u00A0";
        else
            out += c;
    }
    return out;
}

// Null when the button has no child named "Text", so callers test the result; the button itself
// must not be null.
platform::Text* ButtonLabel(platform::Button* button) {
    SceneObject* child = button->GetGameObject()->FindChild("Text");
    return child ? child->GetComponent<platform::Text>() : nullptr;
}

platform::RectTransform* RectOf(const platform::Component* component) {
    return component->GetGameObject()->GetComponent<platform::RectTransform>();
}

platform::Button* MakeButton(const std::string& name, SceneObject* parent, const std::string& label,
                             const platform::Color& color, glm::vec2 size) {
    platform::Button* button = platform::ui::CreateButton(name, parent, label, size);
    style::StyleButton(button, color);
    if (platform::Text* text = ButtonLabel(button))
        text->SetWrap(false);
    // Subscribed before the button is returned, so it comes ahead of the caller's own handlers.
    // The sound system is looked up at each click, so a button also works when there is none.
    button->OnClick().Subscribe([] {
        if (SoundSystem* sounds = SoundSystem::Get())
            sounds->PlaySound(SoundNames::ButtonClick);
    });
    key_roles::Apply(button);
    return button;
}

platform::Image* MakeCard(const std::string& name, SceneObject* parent, const platform::Color& color,
                          glm::vec2 size) {
    platform::Image* card = platform::ui::CreateImage(name, parent, color, style::PanelSprite());
    // Slicing stretches the middle of the sprite and keeps its corners, so one sprite serves cards
    // of any size.
    card->SetType(platform::Image::Type::Sliced);
    card->GetRectTransform()->SetSizeDelta(size);
    return card;
}

platform::Image* MakeBadge(SceneObject* card, platform::Image*& icon) {
    platform::Image* badge = platform::ui::CreateImage("Back", card, style::kAccent, style::CircleSprite());
    // A distance of -64 with a height of 128 puts the badge half above the card's top edge and
    // half below it.
    PlaceFromTop(badge->GetRectTransform(), -64.0f, {128.0f, 128.0f});
    badge->SetRaycastTarget(false);
    // Created without a sprite and returned through the reference for the caller to fill; the
    // white tint leaves a picture's own colours unchanged.
    icon = platform::ui::CreateImage("Icon", badge->GetGameObject(), platform::Color::White());
    PlaceCentred(icon->GetRectTransform(), {0.0f, 0.0f}, {96.0f, 96.0f});
    icon->SetRaycastTarget(false);
    return badge;
}

// The empty path in the curves is the root, whose alpha fades shade and card together, and "Panel"
// is the card that slides. The bools "Show" and "HasCancel" drive the states.
platform::AnimatorControllerPtr PanelController() {
    using platform::AnimatedProperty;
    const float slide = -700.0f;
    // A clip of no length with single keys: it just holds the panel transparent with its card 700
    // below the resting place.
    auto hidden = std::make_shared<platform::AnimationClip>("Hidden", 0.0f);
    hidden->AddCurve("", AnimatedProperty::Alpha, {{0.0f, 0.0f}});
    hidden->AddCurve("Panel", AnimatedProperty::PositionY, {{0.0f, slide}});
    auto in = std::make_shared<platform::AnimationClip>("Show", 0.4f);
    in->AddCurve("", AnimatedProperty::Alpha, {{0.0f, 0.0f}, {0.25f, 1.0f}});
    // The card rises 12 past its resting place at 0.3 s and settles back to 0 at 0.4 s.
    in->AddCurve("Panel", AnimatedProperty::PositionY, {{0.0f, slide}, {0.3f, 12.0f}, {0.4f, 0.0f}});
    // Both ways out play the same curves and differ only in name. The event on the last key, at
    // 0.4 s, marks the end of the fade.
    auto makeOut = [&](const char* name) {
        auto out = std::make_shared<platform::AnimationClip>(name, 0.4f);
        out->AddCurve("", AnimatedProperty::Alpha, {{0.0f, 1.0f}, {0.15f, 1.0f}, {0.4f, 0.0f}});
        out->AddCurve("Panel", AnimatedProperty::PositionY, {{0.0f, 0.0f}, {0.4f, slide}});
        out->AddEvent(0.4f, "AnimationFinished");
        return out;
    };
    // With HasCancel set, a false Show fits both ways out, so the stricter transition is listed
    // before the plain one. No transition leads back to Hidden: a panel shown again goes from its
    // out state straight to Show.
    return platform::AnimatorControllerBuilder()
        .Bool("Show")
        .Bool("HasCancel")
        .State("Hidden", hidden)
        .State("Show", in)
        .State("Outing", makeOut("Outing"))
        .State("Outing with Cancel", makeOut("Outing with Cancel"))
        .Transition("Hidden", "Show")
        .IfTrue("Show")
        .Transition("Show", "Outing with Cancel")
        .IfFalse("Show")
        .IfTrue("HasCancel")
        .Transition("Show", "Outing")
        .IfFalse("Show")
        .Transition("Outing", "Show")
        .IfTrue("Show")
        .Transition("Outing with Cancel", "Show")
        .IfTrue("Show")
        .Build();
}

SceneObject* MakeModalPanel(const std::string& name, SceneObject* canvas, glm::vec2 cardSize) {
    platform::Image* shade = platform::ui::CreateImage(name, canvas, style::kShade);
    platform::ui::Stretch(shade->GetRectTransform());
    SceneObject* root = shade->GetGameObject();
    // Carries the alpha that the controller's curves animate.
    root->AddComponent<platform::CanvasGroup>();
    root->AddComponent<platform::Animator>()->SetController(PanelController());
    // The name must stay "Panel": the position curves and the builders that look up the card find
    // it by that name.
    platform::Image* card = MakeCard("Panel", root, style::kPaper, cardSize);
    // Centred at y 0, which is where the Show clip ends and the out clips begin.
    PlaceCentred(card->GetRectTransform(), {0.0f, 0.0f}, cardSize);
    return root;
}

}  // namespace panel_kit
