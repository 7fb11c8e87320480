/*
 * Shows a player's cards as a horizontal strip and passes taps on to callbacks. The builder at the
 * end makes the hidden panel once and stores templates in it; each Show destroys the previous
 * views and makes new ones from those templates, so a view pointer is good until the next Show.
 * LastGOs holds the views of the current strip and is what selection and the overflow line work
 * on. Between two Shows, Refresh can update the shares and insurance figures, while a changed hand
 * needs another Show. Update keeps the side arrows in step with the strip's position.
 */
#include "panels/panel_select_a_card.h"

#include <algorithm>
#include <string>

#include "board_world/board_art.h"
#include "front_end/common/style.h"
#include "front_end/localization/language.h"
#include "platform/culture/culture.h"
#include "platform/engine/scene_object.h"
#include "platform/ui/scroll_rect.h"

using namespace panel_kit;
using platform::SceneObject;

// ---- Card views ----

void ChooseSelectionCard::SetActivated() {
    // The mark is built hidden and nothing here hides it again; the next Show simply starts from
    // fresh views.
    Activate->SetActive(true);
}

// Border and use button switch together, so a selected card is one that can be used. The border
// doubles as the stored selection state.
void ChooseSelectionCard::SetSelected(bool b) {
    SelectionBorder->GetGameObject()->SetActive(b);
    SelectButton->GetGameObject()->SetActive(b);
}

bool ChooseSelectionCard::IsSelected() const {
    // Reads the border's own flag, since there is no separate field; code that hides the border
    // for another reason would also deselect the card.
    return SelectionBorder->GetGameObject()->IsActiveSelf();
}

void ChooseSelectionCard::ToggleSelection() {
    SetSelected(!IsSelected());
}

// An insured player sees "Owned" in place of both the price and the button label, and the button
// is hidden; otherwise the price is the player's own InsuranceValue as currency.
void ChooseSelectionCardInsurance::SetMainData(const BryPlayer& player) {
    if (player.HasInsurance) {
        ButtonText->SetText(Language::GetLang("Owned"));
        InsuranceCostText->SetText(Language::GetLang("Owned"));
        SelectButton->GetGameObject()->SetActive(false);
    } else {
        ButtonText->SetText(Language::GetLang("Buy"));
        SelectButton->GetGameObject()->SetActive(true);
        InsuranceCostText->SetText(platform::culture::FormatCurrency(player.InsuranceValue));
    }
}

// Can be called repeatedly on a live view: each text is overwritten and both arrows are set from
// the same flag with opposite signs, so exactly one of the two is on.
void ChooseSelectionCardShares::SetMainData(const BryPlayer& player) {
    SharesVal->SetText(platform::culture::FormatCurrency(player.SharesValue));
    GoodCountText->SetText(std::to_string(player.SharesGoodChangesCount));
    BadCountText->SetText(std::to_string(player.SharesBadChangesCount));
    ButtonText->SetText(Language::GetLang(player.HasShares ? "Sell" : "Buy"));
    ArrowImageGood->GetGameObject()->SetActive(player.LastSharesChangeIsPositive);
    ArrowImageBad->GetGameObject()->SetActive(!player.LastSharesChangeIsPositive);
}

// ---- The panel ----

void PanelSelectACard::Show(BryPlayer* player, AnswerCallback onClose) {
    IngamePanelBase::Show(player, std::move(onClose));
    for (ChooseSelectionCard* view : LastGOs)
        SceneObject::Destroy(view->GetGameObject());
    // The views are gone after the loop above, so the list and the two instance pointers are reset
    // before the early return; otherwise PreSelectCard or Refresh could reach destroyed views.
    LastGOs.clear();
    SharesCardInstance = nullptr;
    InsuranceCardInstance = nullptr;
    if (!player || !CardPrefab)
        return;
    const float w = CardWidth;
    // A copy, so that appending the active cards leaves the player's own hand unchanged.
    std::vector<std::shared_ptr<BryCard>> cards = player->Cards;
    cards.insert(cards.end(), player->ActiveCards.begin(), player->ActiveCards.end());
    const float n = static_cast<float>(cards.size());
    // Each card takes a slot of its width plus a separation on both sides, and two slots are added
    // for shares and insurance, whether or not their templates exist. With 3 cards, a width of 300
    // and a separation of 20, that is 5 * 300 + 40 * 5 = 1700.
    PanelCardContent->SetSizeDelta(
        {w * (n + 2.0f) + 2.0f * separation * (n + 2.0f), PanelCardContent->SizeDelta().y});
    // x is the left edge of the next card. It starts one separation in and moves on by a full
    // slot, giving 20, 360, 700 and so on with the default sizes.
    float x = separation;
    for (const auto& card : cards) {
        SceneObject* object = CardPrefab(PanelCardContent->GetGameObject());
        auto* view = object->GetComponent<ChooseSelectionCard>();
        LastGOs.push_back(view);
        SetCardPosition(view, x, w);
        view->Title->SetText(Language::GetLang(card->Name.str()));
        view->Description->SetText(Language::ExpandEscapes(Language::GetLang(card->Description.str())));
        view->MainImage->SetSprite(IconForSpriteName(card->BackImage.str()));
        view->CardID = card->ID;
        // The id is captured by value, so the handler does not depend on the card object that the
        // loop is looking at.
        const int id = card->ID;
        view->SelectButton->OnClick().Subscribe([this, id] { SelectedCardOnClick(id); });
        // Compares the shared pointers, not the ids: a second card with the same id in the hand is
        // not marked active because of its twin.
        const bool active = std::find(player->ActiveCards.begin(), player->ActiveCards.end(), card) !=
                            player->ActiveCards.end();
        // An active card gets the mark but no tap handler, so it cannot be selected and its use
        // button stays hidden.
        if (active)
            SetActivate(view);
        else
            view->ViewButton->OnClick().Subscribe([this, view] { PreSelectCard(view); });
        view->SetSelected(false);
        x += w + 2.0f * separation;
    }
    // Kept for Refresh, which reads the player again later; the panel does not own it, so it must
    // outlive that use.
    Player = player;
    if (SharesCard) {
        SceneObject* object = SharesCard(PanelCardContent->GetGameObject());
        SharesCardInstance = object->GetComponent<ChooseSelectionCardShares>();
        LastGOs.push_back(SharesCardInstance);
        SetCardPosition(SharesCardInstance, x, w);
        SharesCardInstance->SetMainData(*player);
        // The hook is looked up when the button is pressed, not when the card is made, so the
        // router may set or replace it after Show.
        SharesCardInstance->SelectButton->OnClick().Subscribe([this] {
            if (MainUI.SharesButtonOnClick)
                MainUI.SharesButtonOnClick();
        });
        ChooseSelectionCard* view = SharesCardInstance;
        view->ViewButton->OnClick().Subscribe([this, view] { PreSelectCard(view); });
        x += w + 2.0f * separation;
    }
    if (InsuranceCard) {
        SceneObject* object = InsuranceCard(PanelCardContent->GetGameObject());
        InsuranceCardInstance = object->GetComponent<ChooseSelectionCardInsurance>();
        LastGOs.push_back(InsuranceCardInstance);
        InsuranceCardInstance->SelectButton->OnClick().Subscribe([this] {
            if (MainUI.InsuranceButtonOnClick)
                MainUI.InsuranceButtonOnClick();
        });
        // A base-class pointer for the handler, because PreSelectCard compares it with the entries
        // of LastGOs, which have that type.
        ChooseSelectionCard* view = InsuranceCardInstance;
        view->ViewButton->OnClick().Subscribe([this, view] { PreSelectCard(view); });
        InsuranceCardInstance->SetMainData(*player);
        SetCardPosition(InsuranceCardInstance, x, w);
    }
    // A new hand is seen from its first card.
    if (Strip)
        Strip->SetHorizontalNormalizedPosition(0.0f);
    // Counts every view in the strip, the shares and insurance cards included: 4 cards of the
    // player plus those two give 6.
    if (MoreText)
        MoreText->SetText(std::to_string(LastGOs.size()) + " " + Language::GetLang("Hand Overflow"));
    RefreshOverflow();
}

// The extra unit absorbs rounding, so content that just fits does not count as overflowing. In a
// window 1700 wide, five slots of 340 make 1700 and fit, while six make 2040 and overflow. A
// missing strip, window or content gives false, which lets callers use Strip freely after a true
// result.
bool PanelSelectACard::Overflows() const {
    const platform::RectTransform* window = Strip ? Strip->Viewport() : nullptr;
    return window && PanelCardContent && PanelCardContent->Size().x > window->Size().x + 1.0f;
}

void PanelSelectACard::ScrollByCard(int direction) {
    if (!Overflows())
        return;
    // The scroll position runs from 0 to 1 over the hidden part alone, so one slot is divided by
    // that part. Seven slots of 340 in a window of 1700 hide 680, and a step is 0.5. The overflow
    // test above guarantees a divisor greater than 1.
    const float hidden = PanelCardContent->Size().x - Strip->Viewport()->Size().x;
    const float step = (CardWidth + 2.0f * separation) / hidden;
    // Ends any motion still running, which would otherwise carry the strip away from the position
    // set next.
    Strip->StopMovement();
    // Clamped because the last step may be longer than what remains, as from 0.8 with a step of
    // 0.5.
    Strip->SetHorizontalNormalizedPosition(
        std::clamp(Strip->HorizontalNormalizedPosition() + static_cast<float>(direction) * step, 0.0f, 1.0f));
    RefreshOverflow();
}

void PanelSelectACard::RefreshOverflow() {
    const bool more = Overflows();
    // The strip is read only when it overflows, since Strip may be null otherwise.
    const float at = more ? Strip->HorizontalNormalizedPosition() : 0.0f;
    // The margins of 0.01 at both ends keep an arrow from lingering when the position stops a hair
    // short of the edge.
    if (MoreLeft)
        MoreLeft->GetGameObject()->SetActive(more && at > 0.01f);
    if (MoreRight)
        MoreRight->GetGameObject()->SetActive(more && at < 0.99f);
    if (MoreText)
        MoreText->GetGameObject()->SetActive(more);
}

// Dragging moves the strip without calling this class, so the arrows are checked every frame
// rather than just after ScrollByCard.
void PanelSelectACard::Update() {
    IngamePanelBase::Update();
    if (IsShown())
        RefreshOverflow();
}

// Only reports the id; closing the panel or playing the card is up to the callback, which may be
// unset.
void PanelSelectACard::SelectedCardOnClick(int cardID) {
    if (OnSelectCard)
        OnSelectCard(cardID);
}

void PanelSelectACard::CloseOnClick() {
    if (OnClose)
        OnClose(kCancel);
}

// Keeps at most one card selected. Tapping the selected card again deselects it, and every other
// view is switched off, which also hides a use button that shares or insurance had showing from
// the start.
void PanelSelectACard::PreSelectCard(ChooseSelectionCard* sc) {
    for (ChooseSelectionCard* view : LastGOs) {
        if (view == sc)
            view->ToggleSelection();
        else
            view->SetSelected(false);
    }
}

void PanelSelectACard::SetActivate(ChooseSelectionCard* sc) {
    sc->SetActivated();
}

// x is the card's left edge, measured from the left end of the content. Half a width turns it into
// the centre: a card at 20 with a width of 300 is placed at 170, halfway up the strip.
void PanelSelectACard::SetCardPosition(ChooseSelectionCard* sc, float x, float cardWidth) {
    auto* rect = sc->GetGameObject()->GetComponent<platform::RectTransform>();
    sc->GetGameObject()->SetParent(PanelCardContent->GetGameObject());
    rect->SetAnchors({0.0f, 0.5f}, {0.0f, 0.5f});
    rect->SetAnchoredPosition({x + cardWidth * 0.5f, 0.0f});
    // Set after the reparenting, so the card is drawn at the width that the spacing was computed
    // from.
    sc->GetGameObject()->GetTransform().SetLocalScale({1.0f, 1.0f, 1.0f});
}

// Does nothing until a Show with a player has succeeded. The held and active cards are left as
// they are.
void PanelSelectACard::Refresh() {
    if (!Player)
        return;
    if (SharesCardInstance)
        SharesCardInstance->SetMainData(*Player);
    if (InsuranceCardInstance)
        InsuranceCardInstance->SetMainData(*Player);
}

// ---- Builders ----

namespace {

// The builder copies this width into CardWidth, from which Show spaces the strip, so the drawn
// cards and their slots change together.
constexpr glm::vec2 kCardSize{300.0f, 460.0f};

// The parts every card view has; T is the view's component.
template <class T>
T* MakeCardView(SceneObject* parent, const platform::Color& tint, const std::string& buttonLabel) {
    platform::RectTransform* rootRect = platform::ui::CreateElement("Card", parent, kCardSize);
    SceneObject* object = rootRect->GetGameObject();
    auto* view = object->AddComponent<T>();
    // Made before the body and 20 larger each way, so it lies behind and shows as a rim 10 wide.
    // It ignores touches, leaving them to the card.
    view->SelectionBorder =
        MakeCard("SelectionBorder", object, style::kPrimary, kCardSize + glm::vec2(20.0f, 20.0f));
    view->SelectionBorder->SetRaycastTarget(false);
    platform::Image* body = MakeCard("Body", object, style::kPaper, kCardSize);
    // The button sits on the view's root but uses the body as its graphic, so the whole card face
    // reacts to a tap.
    view->ViewButton = object->AddComponent<platform::Button>();
    view->ViewButton->SetTargetGraphic(body);
    platform::Image* art =
        platform::ui::CreateImage("Art", body->GetGameObject(), tint, style::ButtonSprite());
    art->SetType(platform::Image::Type::Sliced);
    art->SetRaycastTarget(false);
    PlaceFromTop(art->GetRectTransform(), 14.0f, {kCardSize.x - 28.0f, 150.0f});
    view->MainImage = platform::ui::CreateImage("MainImage", art->GetGameObject(), platform::Color::White());
    view->MainImage->SetRaycastTarget(false);
    PlaceCentred(view->MainImage->GetRectTransform(), {0.0f, 0.0f}, {120.0f, 120.0f});
    view->Title = MakeText("Title", body->GetGameObject(), "", style::kSmallSize + 4, true, style::kInk);
    PlaceFromTop(view->Title->GetRectTransform(), 172.0f, {kCardSize.x - 28.0f, 64.0f});
    view->Description = MakeText("Description", body->GetGameObject(), "", style::kSmallSize - 4, false,
                                 style::kInkSoft, platform::TextAnchor::UpperCenter);
    PlaceFromTop(view->Description->GetRectTransform(), 240.0f, {kCardSize.x - 32.0f, 130.0f});
    // A child of the root rather than of the body, centred on the card's lower edge at -230, so
    // half of its 72 hangs below the card.
    view->SelectButton = MakeButton("SelectButton", object, buttonLabel, style::kPrimary, {220.0f, 72.0f});
    PlaceCentred(RectOf(view->SelectButton), {0.0f, -kCardSize.y / 2.0f}, {220.0f, 72.0f});
    // Kept so that SetMainData can change the label later, for example from "Buy" to "Sell".
    view->ButtonText = ButtonLabel(view->SelectButton);
    platform::Image* mark =
        platform::ui::CreateImage("Activate", object, style::kSuccess, style::ButtonSprite());
    mark->SetType(platform::Image::Type::Sliced);
    mark->SetRaycastTarget(false);
    PlaceCentred(mark->GetRectTransform(), {0.0f, kCardSize.y / 2.0f - 4.0f}, {160.0f, 48.0f});
    platform::Text* markText = MakeText("Text", mark->GetGameObject(), Language::GetLang("Active"),
                                        style::kSmallSize, true, platform::Color::White());
    platform::ui::Stretch(markText->GetRectTransform());
    view->Activate = mark->GetGameObject();
    // A new view starts unmarked and unselected; callers turn on what they need.
    view->Activate->SetActive(false);
    view->SelectionBorder->GetGameObject()->SetActive(false);
    view->SelectButton->GetGameObject()->SetActive(false);
    return view;
}

// A one-line text that starts empty and is filled by SetMainData. Its width of 130 suits the
// counts; the money lines are widened to 260 by their templates.
platform::Text* Line(SceneObject* parent, const char* name, glm::vec2 at, int size,
                     const platform::Color& c) {
    platform::Text* text = MakeText(name, parent, "", size, true, c);
    text->SetWrap(false);
    PlaceCentred(text->GetRectTransform(), at, {130.0f, size + 16.0f});
    return text;
}

}  // namespace

PanelSelectACard* BuildPanelSelectACard(SceneObject* canvas, const GameScriptedContent* content) {
    SceneObject* root = MakeModalPanel("Panel Select A Card", canvas, {1760.0f, 760.0f});
    SceneObject* card = root->FindChild("Panel");
    auto* panel = root->AddComponent<PanelSelectACard>();
    panel->Content = content;
    panel->CardWidth = kCardSize.x;
    platform::Text* title =
        MakeText("Title", card, Language::GetLang("My Cards"), style::kTitleSize, true, style::kInk);
    title->SetWrap(false);
    PlaceFromTop(title->GetRectTransform(), style::kPadding, {1200.0f, 80.0f});

    platform::ui::ScrollView view = platform::ui::CreateScrollView("Strip", card, {1700.0f, 580.0f});
    // The strip moves sideways only. The vertical bar is hidden below and the viewport stretched
    // over the whole area, so no room is kept for the bar.
    view.scroll->SetVertical(false);
    view.scroll->SetHorizontal(true);
    view.scroll->GetGameObject()->GetComponent<platform::Image>()->SetColor(style::kPaperDim);
    PlaceCentred(RectOf(view.scroll), {0.0f, -50.0f}, {1700.0f, 560.0f});
    view.verticalBar->GetGameObject()->SetActive(false);
    view.viewport->SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    view.viewport->SetOffsets({0.0f, 0.0f}, {0.0f, 0.0f});
    panel->PanelCardContent = view.content;
    // Anchored to the left edge over the full height, so the width in SetSizeDelta is the real
    // width and a height of 0 means as tall as the window. With the pivot on the left, Show can
    // widen the content without moving its first card.
    view.content->SetAnchors({0.0f, 0.0f}, {0.0f, 1.0f});
    view.content->SetPivot({0.0f, 0.5f});
    view.content->SetSizeDelta({0.0f, 0.0f});
    view.content->SetAnchoredPosition({0.0f, 0.0f});

    const platform::Color cardTint = CatalogueColor(content, "CardAcquired");
    // Runs for each card on each Show. The tint is fixed when the panel is built, but the label is
    // looked up at every call.
    panel->CardPrefab = [cardTint](SceneObject* parent) {
        return MakeCardView<ChooseSelectionCard>(parent, cardTint, Language::GetLang("Use"))->GetGameObject();
    };
    const platform::Color sharesTint = CatalogueColor(content, "Shares");
    panel->SharesCard = [sharesTint](SceneObject* parent) {
        auto* shares = MakeCardView<ChooseSelectionCardShares>(parent, sharesTint, Language::GetLang("Buy"));
        // Depends on the child name "Body" that MakeCardView gives; renaming it there breaks this
        // lookup and the one for insurance.
        SceneObject* body = shares->GetGameObject()->FindChild("Body");
        shares->Title->SetText(Language::GetLang("Shares"));
        shares->MainImage->SetSprite(board_art::FloorIconSprite("arrow_up"));
        shares->SharesVal = Line(body, "SharesVal", {0.0f, -30.0f}, style::kBodySize, style::kInk);
        shares->SharesVal->GetRectTransform()->SetSizeDelta({260.0f, 48.0f});
        shares->ArrowImageGood = platform::ui::CreateImage("ArrowImageGood", body, platform::Color::White(),
                                                           board_art::FloorIconSprite("arrow_up"));
        shares->ArrowImageBad = platform::ui::CreateImage("ArrowImageBad", body, platform::Color::White(),
                                                          board_art::FloorIconSprite("arrow_down"));
        // Both arrows share one spot between the two counts, since SetMainData shows one at a
        // time.
        for (platform::Image* arrow : {shares->ArrowImageGood, shares->ArrowImageBad}) {
            arrow->SetRaycastTarget(false);
            PlaceCentred(arrow->GetRectTransform(), {0.0f, -90.0f}, {44.0f, 44.0f});
        }
        shares->GoodCountText =
            Line(body, "GoodCountText", {-80.0f, -90.0f}, style::kBodySize, style::kSuccess);
        shares->BadCountText = Line(body, "BadCountText", {80.0f, -90.0f}, style::kBodySize, style::kDanger);
        // The description would cover about -10 to -140 on the card, where the value at -30 and
        // the row of counts at -90 stand.
        shares->Description->GetGameObject()->SetActive(false);
        // The use button shows until the view is tapped.
        shares->SelectButton->GetGameObject()->SetActive(true);
        return shares->GetGameObject();
    };
    const platform::Color insuranceTint = CatalogueColor(content, "Insurance");
    panel->InsuranceCard = [insuranceTint](SceneObject* parent) {
        auto* insurance =
            MakeCardView<ChooseSelectionCardInsurance>(parent, insuranceTint, Language::GetLang("Buy"));
        SceneObject* body = insurance->GetGameObject()->FindChild("Body");
        insurance->Title->SetText(Language::GetLang("Insurance"));
        insurance->MainImage->SetSprite(board_art::FloorIconSprite("heart"));
        insurance->Description->SetText(Language::GetLang("InsuranceBuyDesc"));
        insurance->InsuranceCostText =
            Line(body, "InsuranceCostText", {0.0f, -150.0f}, style::kBodySize, style::kInk);
        insurance->InsuranceCostText->GetRectTransform()->SetSizeDelta({260.0f, 48.0f});
        return insurance->GetGameObject();
    };

    // More cards than the strip shows: an arrow at each side with more, and how many there are.
    panel->Strip = view.scroll;
    for (const int side : {-1, 1}) {
        platform::Button* arrow = MakeButton(side < 0 ? "MoreLeft" : "MoreRight", card, side < 0 ? "<" : ">",
                                             style::kPrimary, {72.0f, 160.0f});
        // The centres land at -830 and 830, which puts the arrows over the strip's edges at 850;
        // being made after the strip, they are drawn on top of it.
        PlaceCentred(RectOf(arrow), {static_cast<float>(side) * (1700.0f / 2.0f - 20.0f), -50.0f},
                     {72.0f, 160.0f});
        // side is captured by value and is also the scroll direction: -1 for the left arrow, 1 for
        // the right.
        arrow->OnClick().Subscribe([panel, side] { panel->ScrollByCard(side); });
        (side < 0 ? panel->MoreLeft : panel->MoreRight) = arrow;
        arrow->GetGameObject()->SetActive(false);
    }
    panel->MoreText = MakeText("MoreText", card, "", style::kSmallSize + 4, false, style::kInkSoft);
    panel->MoreText->SetWrap(false);
    PlaceCentred(panel->MoreText->GetRectTransform(), {0.0f, 255.0f}, {1600.0f, 44.0f});
    panel->MoreText->GetGameObject()->SetActive(false);

    platform::Button* close =
        MakeButton("Close", card, Language::GetLang("Close"), style::kDanger, {300.0f, 88.0f});
    // The panel is 760 high, so -380 centres the button on its lower edge.
    PlaceCentred(RectOf(close), {0.0f, -380.0f}, {300.0f, 88.0f});
    close->OnClick().Subscribe([panel] { panel->CloseOnClick(); });
    root->SetActive(false);
    return panel;
}
