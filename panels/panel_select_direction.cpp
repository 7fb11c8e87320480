/*
 * Lets a player at a fork pick one of two roads in two steps. Show finds the fork's entry in the
 * catalogue and fills both roads from it; pressing a road stores the choice in type02 and opens a
 * help page over the panel; the help page's Choose button then sends the answer to the close
 * callback, while Back returns to the roads. bifurData is shared by these steps, so Show must run
 * before a road is pressed. The builder makes the whole panel once, hidden, and later calls just
 * change its texts, pictures and visibility.
 */
#include "panels/panel_select_direction.h"

#include "front_end/common/style.h"
#include "front_end/localization/language.h"
#include "model/bry_game.h"
#include "platform/culture/culture.h"
#include "platform/engine/log.h"
#include "platform/engine/scene_object.h"

using BoxTypes = BryBoardBox::BoxTypes;
using namespace panel_kit;
using platform::SceneObject;

namespace {

// The text of a key of the catalogue; nothing for a fork the catalogue does not describe.
std::string TextOf(const std::string& key) {
    // An empty key skips the lookup, so a road without an entry gets a blank text.
    return key.empty() ? std::string() : Language::ExpandEscapes(Language::GetLang(key));
}

}  // namespace

// Compares the catalogue's key, not the translated title, so the language does not matter. The box
// type is a second route to the same answer, which still works when the fork has no entry in the
// catalogue.
bool PanelSelectDirection::RightIsAcademic() const {
    return bifurData.RightTitle == "Academic" ||
           (CurrentBox && CurrentBox->BoxType == BoxTypes::EmployeeOrAcademic);
}

void PanelSelectDirection::Show(std::shared_ptr<BryBoardBox> box, AnswerCallback onClose, BryPlayer* player) {
    IngamePanelBase::Show(box, std::move(onClose), player);
    // Help left open from an earlier fork would otherwise cover the new roads.
    HelpPanel->SetActive(false);
    // Cleared first, so that a failed lookup shows blank roads and not the previous fork's.
    bifurData = BifurcationData{};
    if (CurrentBox && Content) {
        // For a fork, the box's MoneyMin is not money but the position of its entry in
        // Bifurcations. With 4 entries, 0 to 3 are valid; any other value is logged and leaves the
        // entry empty.
        const int index = CurrentBox->MoneyMin;
        if (index >= 0 && index < static_cast<int>(Content->Bifurcations.size()))
            bifurData = Content->Bifurcations[static_cast<std::size_t>(index)];
        else
            platform::Log::Error("The fork's box " + std::to_string(CurrentBox->ID) +
                                 " names no bifurcation of the catalogue: " + std::to_string(index));
    }
    Title->SetText(Language::GetLang("Choose your Way"));
    Left.Title->SetText(TextOf(bifurData.LeftTitle));
    Left.MainImage->SetSprite(IconForSpriteName(bifurData.LeftImage));
    Right.Title->SetText(TextOf(bifurData.RightTitle));
    Right.MainImage->SetSprite(IconForSpriteName(bifurData.RightImage));
    const bool academic = RightIsAcademic();
    discount->SetActive(academic);
    // The cost is negated to read as money the player pays. Both money texts are written on every
    // Show, so an amount from an earlier fork does not remain.
    Right.MoneyText->SetText(
        academic ? platform::culture::FormatCurrency(-static_cast<float>(BryGame::ACADEMIC_COST)) : "");
    Left.MoneyText->SetText("");
}

void PanelSelectDirection::ChooseDirectionOnClick(const std::string& type) {
    // Remembered for ChooseFinal, because the help page's Choose button does not carry a direction
    // itself.
    type02 = type;
    if (type.empty())
        ShowHelpOnClick(Selected == Left ? "left" : "right");
    else
        ShowHelpOnClick(type);
}

// Anything other than "left" is treated as the right road. This changes the display alone; the
// choice is stored by ChooseDirectionOnClick.
void PanelSelectDirection::ShowHelpOnClick(const std::string& type) {
    if (type == "left") {
        HelpTitle->SetText(TextOf(bifurData.LeftTitle));
        HelpDescription->SetText(TextOf(bifurData.LeftDescription));
        // Takes the colour from the road's own button, so the help page matches whatever fill that
        // road was given.
        HelpBack->SetColor(Left.Back->GetColor());
        HelpIcon->SetSprite(IconForSpriteName(bifurData.LeftImageIcon));
        helpDiscount->SetActive(false);
    } else {
        HelpTitle->SetText(TextOf(bifurData.RightTitle));
        HelpDescription->SetText(TextOf(bifurData.RightDescription));
        HelpBack->SetColor(Right.Back->GetColor());
        HelpIcon->SetSprite(IconForSpriteName(bifurData.RightImageIcon));
        helpDiscount->SetActive(RightIsAcademic());
    }
    HelpPanel->SetActive(true);
    // Brought to the front so that siblings inside the card, such as the discount badge, do not
    // draw over it.
    HelpPanel->SetAsLastSibling();
}

// Answers 1 for left and 0 for right: pressing the left road and then Choose gives 1. The help is
// hidden after the callback, so the callback must leave this panel alive.
void PanelSelectDirection::ChooseFinal() {
    const int answer = type02 == "left" ? 1 : 0;
    if (OnClose)
        OnClose(answer);
    HelpPanel->SetActive(false);
}

// type02 keeps its value, but the Choose button lies on the hidden page, and reopening that page
// by pressing a road overwrites it.
void PanelSelectDirection::BackFromHelpOnClick() {
    HelpPanel->SetActive(false);
}

namespace {

// Builds one road as a large button with an empty label; its title and money text are separate, so
// that Show can set them independently.
PanelSelectDirection::DirectionView MakeRoad(SceneObject* parent, const char* name, float x,
                                             const platform::Color& tint, std::function<void()> onPress) {
    PanelSelectDirection::DirectionView view;
    platform::Button* button = MakeButton(name, parent, "", tint, {520.0f, 520.0f});
    PlaceCentred(RectOf(button), {x, -40.0f}, {520.0f, 520.0f});
    button->OnClick().Subscribe(std::move(onPress));
    SceneObject* object = button->GetGameObject();
    // The button's own image, kept because the help page copies its colour.
    view.Back = object->GetComponent<platform::Image>();
    platform::Image* disc = platform::ui::CreateImage(
        "Disc", object, platform::Color::White().WithAlpha(0.9f), style::CircleSprite());
    // The disc and the picture ignore touches, so a press on them still reaches the road's button.
    disc->SetRaycastTarget(false);
    PlaceCentred(disc->GetRectTransform(), {0.0f, 70.0f}, {260.0f, 260.0f});
    view.MainImage = platform::ui::CreateImage("MainImage", disc->GetGameObject(), platform::Color::White());
    view.MainImage->SetRaycastTarget(false);
    PlaceCentred(view.MainImage->GetRectTransform(), {0.0f, 0.0f}, {220.0f, 220.0f});
    // The texts in the colour that reads on the road's button (the button's fill is the one StyleButton
    // chose).
    const platform::Color onRoad = style::TextOn(view.Back->GetColor());
    view.Title = MakeText("Title", object, "", style::kHeadingSize, true, onRoad);
    view.Title->SetWrap(false);
    // Measured from the button's centre, the disc reaches down to -60, the title takes -90 to -150
    // and the money -166 to -214, all within the button's half height of 260.
    PlaceCentred(view.Title->GetRectTransform(), {0.0f, -120.0f}, {480.0f, 60.0f});
    view.MoneyText = MakeText("MoneyText", object, "", style::kBodySize, true, onRoad);
    PlaceCentred(view.MoneyText->GetRectTransform(), {0.0f, -190.0f}, {480.0f, 48.0f});
    return view;
}

// Used twice, on the roads and on the help page; callers keep the returned object to switch the
// badge on and off.
SceneObject* MakeDiscountBadge(SceneObject* parent, glm::vec2 position) {
    platform::Image* badge =
        platform::ui::CreateImage("Discount", parent, style::kAccent, style::ButtonSprite());
    badge->SetType(platform::Image::Type::Sliced);
    badge->SetRaycastTarget(false);
    PlaceCentred(badge->GetRectTransform(), position, {220.0f, 56.0f});
    platform::Text* text = MakeText("Text", badge->GetGameObject(), Language::GetLang("Discount"),
                                    style::kSmallSize + 4, true, style::kInk);
    platform::ui::Stretch(text->GetRectTransform());
    return badge->GetGameObject();
}

}  // namespace

PanelSelectDirection* BuildPanelSelectDirection(SceneObject* canvas, const GameScriptedContent* content) {
    SceneObject* root = MakeModalPanel("Panel Select Direction", canvas, {1240.0f, 760.0f});
    SceneObject* card = root->FindChild("Panel");
    auto* panel = root->AddComponent<PanelSelectDirection>();
    panel->Content = content;
    panel->Title = MakeText("Title", card, "", style::kTitleSize, true, style::kInk);
    panel->Title->SetWrap(false);
    PlaceFromTop(panel->Title->GetRectTransform(), style::kPadding, {1100.0f, 80.0f});
    const platform::Color tint = CatalogueColor(content, BoxTypes::DirectionChoose);
    // At -290 and 290 with a width of 520, the roads span -550 to -30 and 30 to 550, leaving a gap
    // of 60 in a panel 1240 wide.
    panel->Left = MakeRoad(card, "Left", -290.0f, tint, [panel] { panel->ChooseDirectionOnClick("left"); });
    panel->Right =
        MakeRoad(card, "Right", 290.0f, style::kPrimary, [panel] { panel->ChooseDirectionOnClick("right"); });
    panel->Selected = panel->Left;
    // Lies over the upper right corner of the right road, the only one that can be academic, and
    // is made after it so that it draws on top.
    panel->discount = MakeDiscountBadge(card, {450.0f, 210.0f});

    // The help: the road's picture, title and description over the panel.
    platform::Image* help = MakeCard("HelpPanel", card, style::kPaper, {1240.0f, 760.0f});
    PlaceCentred(help->GetRectTransform(), {0.0f, 0.0f}, {1240.0f, 760.0f});
    panel->HelpPanel = help->GetGameObject();
    // The tint is a starting value; ShowHelpOnClick replaces it with the pressed road's colour.
    panel->HelpBack = platform::ui::CreateImage("HelpBack", panel->HelpPanel, tint, style::ButtonSprite());
    panel->HelpBack->SetType(platform::Image::Type::Sliced);
    panel->HelpBack->SetRaycastTarget(false);
    PlaceCentred(panel->HelpBack->GetRectTransform(), {-370.0f, 20.0f}, {420.0f, 560.0f});
    panel->HelpIcon =
        platform::ui::CreateImage("HelpIcon", panel->HelpBack->GetGameObject(), platform::Color::White());
    panel->HelpIcon->SetRaycastTarget(false);
    PlaceCentred(panel->HelpIcon->GetRectTransform(), {0.0f, 0.0f}, {300.0f, 300.0f});
    panel->HelpTitle = MakeText("HelpTitle", panel->HelpPanel, "", style::kTitleSize, true, style::kInk,
                                platform::TextAnchor::MiddleLeft);
    panel->HelpTitle->SetWrap(false);
    PlaceCentred(panel->HelpTitle->GetRectTransform(), {200.0f, 240.0f}, {680.0f, 80.0f});
    panel->HelpDescription = MakeText("HelpDescription", panel->HelpPanel, "", style::kBodySize, false,
                                      style::kInk, platform::TextAnchor::UpperLeft);
    PlaceCentred(panel->HelpDescription->GetRectTransform(), {200.0f, 40.0f}, {680.0f, 280.0f});
    // A second badge is needed because the open help covers the first one.
    panel->helpDiscount = MakeDiscountBadge(panel->HelpPanel, {-370.0f, 250.0f});
    platform::Button* back =
        MakeButton("Back", panel->HelpPanel, Language::GetLang("Back"), style::kDanger, {300.0f, 96.0f});
    PlaceCentred(RectOf(back), {20.0f, -250.0f}, {300.0f, 96.0f});
    back->OnClick().Subscribe([panel] { panel->BackFromHelpOnClick(); });
    platform::Button* choose =
        MakeButton("Choose", panel->HelpPanel, Language::GetLang("Choose"), style::kSuccess, {300.0f, 96.0f});
    PlaceCentred(RectOf(choose), {380.0f, -250.0f}, {300.0f, 96.0f});
    choose->OnClick().Subscribe([panel] { panel->ChooseFinal(); });
    // Both the help and the panel start hidden; Show hides the help again on each use.
    panel->HelpPanel->SetActive(false);
    root->SetActive(false);
    return panel;
}
