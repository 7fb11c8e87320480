/*
 * Shows the box that ends a player's road as a modal card with a single button. BuildPanelRoadEnd
 * creates the widgets once and leaves the panel hidden; Show fills them from the current box, and
 * OnAcceptButton sends the answer and hides the panel. The heading's wording is set when the panel
 * is built, while its colour, the badge and the texts are set again at each Show.
 */
#include "panels/panel_road_end.h"

#include "front_end/common/style.h"
#include "front_end/localization/language.h"
#include "platform/engine/scene_object.h"

using namespace panel_kit;

void PanelRoadEnd::Show(std::shared_ptr<BryBoardBox> box, AnswerCallback onClose, BryPlayer* player) {
    IngamePanelBase::Show(std::move(box), std::move(onClose), player);
    // `box` was moved into the base call and is empty by now, so CurrentBox is read instead. With
    // no box the panel takes the GameOver icon and colour, and blank texts.
    const BryBoardBox::BoxTypes type = CurrentBox ? CurrentBox->BoxType : BryBoardBox::BoxTypes::GameOver;
    const platform::Color color = CatalogueColor(Content, type);
    IconImage->SetSprite(BoxTypeIcon(type));
    Back->SetColor(color);
    Heading->SetColor(color);
    Title->SetText(CurrentBox ? Language::GetLang(CurrentBox->Title) : std::string());
    Description->SetText(CurrentBox ? Language::ExpandEscapes(Language::GetLang(CurrentBox->Text))
                                    : std::string());
}

void PanelRoadEnd::OnAcceptButton() {
    // The answer goes out first, so the handler runs while the panel is still up. Without a
    // handler the button just hides it.
    if (OnClose)
        OnClose(kOK);
    Hide();
}

PanelRoadEnd* BuildPanelRoadEnd(platform::SceneObject* canvas, const GameScriptedContent* content) {
    const glm::vec2 cardSize{640.0f, 420.0f};
    platform::SceneObject* root = MakeModalPanel("Panel Road End", canvas, cardSize);
    platform::SceneObject* card = root->FindChild("Panel");
    auto* panel = root->AddComponent<PanelRoadEnd>();
    panel->Content = content;

    // The finish flag in a round badge across the top edge.
    panel->Back = MakeBadge(card, panel->IconImage);

    const float width = cardSize.x - 2 * style::kPadding;
    panel->Heading = MakeText("Heading", card, Language::GetLang("End of the Road"), style::kSmallSize, true,
                              style::kAccent);
    PlaceFromTop(panel->Heading->GetRectTransform(), 76.0f, {width, 36.0f});
    panel->Title = MakeText("Title", card, "", style::kHeadingSize, true, style::kInk);
    panel->Title->SetWrap(false);
    PlaceFromTop(panel->Title->GetRectTransform(), 114.0f, {width, 60.0f});
    panel->Description = MakeText("Description", card, "", style::kBodySize - 4, false, style::kInk);
    PlaceFromTop(panel->Description->GetRectTransform(), 186.0f, {width, 150.0f});

    panel->Accept = MakeButton("Accept", card, Language::GetLang("OK"), style::kSuccess, {240.0f, 80.0f});
    // Centred on the card's bottom edge: at -210 on a card 420 high, half of the button's 80 hangs
    // below it.
    RectOf(panel->Accept)->SetAnchoredPosition({0.0f, -cardSize.y / 2.0f});
    panel->Accept->OnClick().Subscribe([panel] { panel->OnAcceptButton(); });

    root->SetActive(false);
    return panel;
}
