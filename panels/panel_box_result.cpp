/*
 * Fills one reusable card with a box's outcome or an offer and settles how the player may answer
 * it. Each Show stores the player and callbacks and turns the amount into MoneyToPay, whose sign
 * tells a gain from a cost. ProcessWhichPanelToShow compares that with the player's money to pick
 * the accept or the credit button and the note, and PlaceButtons arranges what is visible. Taking
 * credit leads back to the same layout step, so MoneyToPay has to stay valid while the panel is
 * open.
 */
#include "panels/panel_box_result.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "board_world/board_art.h"
#include "front_end/common/style.h"
#include "front_end/localization/language.h"
#include "model/game_scripted_content.h"
#include "model/turn_actions.h"
#include "panels/panel_rules.h"
#include "platform/culture/culture.h"
#include "platform/engine/random.h"
#include "platform/engine/scene_object.h"

using BoxTypes = BryBoardBox::BoxTypes;
using namespace panel_kit;

// Money is read at the time of the call, so after a loan the figures differ. With Money 200 and a
// cost of 500, SHORT is 300; with Money 500 or more it is held at 0. LENT and DEBT are the
// per-loan constants times the number from LoansFor.
std::map<std::string, std::string> LoanFigures(const BryPlayer& player, float cost) {
    // The amounts are put in sentences: each is kept on one line.
    const auto FormatCurrency = [](float amount) {
        return Unbroken(platform::culture::FormatCurrency(amount));
    };
    const long long loans = player.LoansFor(cost);
    const double count = static_cast<double>(loans);
    return {{"LOANS", std::to_string(loans)},
            {"LOAN_MONEY", FormatCurrency(BryPlayer::DebtMoneyAddition)},
            {"LENT", FormatCurrency(static_cast<float>(count * BryPlayer::DebtMoneyAddition))},
            {"DEBT", FormatCurrency(static_cast<float>(count * BryPlayer::DebtPerLoan))},
            {"SHORT", FormatCurrency(std::max(0.0f, cost - player.Money))},
            {"COST", FormatCurrency(cost)}};
}

BoxMoney PanelBoxResult::WhatTheBoxDoes(const BryBoardBox& box) const {
    if (CurrentPlayer)
        return BoxMoneyFor(*CurrentPlayer, box);
    // A panel on its own, for nobody: the box's own amount.
    BoxMoney money;
    money.change = static_cast<float>(box.Money);
    return money;
}

bool PanelBoxResult::InsuranceCovers(const BryBoardBox& box) const {
    // The accident's own action charges nothing to an insured player; a plain money action would.
    const BoxMoney money = WhatTheBoxDoes(box);
    return box.BoxType == BoxTypes::Accident && money.insured && money.change == 0.0f;
}

float PanelBoxResult::GetMoneyToShow(const BryBoardBox& box) const {
    // A success box shows the one success it gives; every other box what it does to the money,
    // as the model will apply it (a card that turns it around, the insurance, a salary, taxes).
    if (box.BoxType == BoxTypes::RandomSuccess)
        return 1.0f;
    return WhatTheBoxDoes(box).change;
}

// A box of -200 that a card turns gives the Turned Loss sentence with the amount 200: the key
// tells the direction, so the figure goes in without a sign. The direction is that of the box's
// own amount, not of the change after turning.
std::string PanelBoxResult::TurnedNote(const BryBoardBox& box) const {
    const BoxMoney money = WhatTheBoxDoes(box);
    if (!money.turnedBy || box.Money == 0)
        return {};
    const char* key = box.Money < 0 ? "Turned Loss" : "Turned Gain";
    return Rules::FillFigures(
        Language::GetLang(key),
        {{"CARD", Language::GetLang(money.turnedBy->Name.str())},
         {"AMOUNT", Unbroken(platform::culture::FormatCurrency(std::abs(static_cast<float>(box.Money))))}});
}

// For BadBox7Desc the prefix BadBox matches, the keys that start and end that way are counted, and
// a newly drawn number takes the place of the 7. The same box can therefore read differently each
// time it is shown. A key without the suffix, a listed prefix or any counted keys is returned as
// it came.
std::string PanelBoxResult::DescriptionKey(const std::string& textKey) {
    static const std::array<const char*, 10> prefixes = {
        "GoodBox",    "BadBox",   "SuccessBox",       "HomeBox",       "AccidentBox",
        "PaymentBox", "TaxesBox", "VengeanceGrowBox", "FamilyGrowBox", "WeddingBox"};
    const std::string suffix = "Desc";
    const bool endsWithDesc = textKey.size() >= suffix.size() &&
                              textKey.compare(textKey.size() - suffix.size(), suffix.size(), suffix) == 0;
    if (!endsWithDesc)
        return textKey;
    for (const char* prefix : prefixes) {
        if (textKey.rfind(prefix, 0) != 0)
            continue;
        const int n = Language::AmountKeysStartingAndEndingWith(prefix, suffix);
        if (n <= 0)
            return textKey;
        return prefix + std::to_string(platform::Random::Range(1, n + 1)) + suffix;
    }
    return textKey;
}

void PanelBoxResult::Show(std::shared_ptr<BryBoardBox> box, AnswerCallback onClose, BryPlayer* player) {
    IngamePanelBase::Show(box, onClose, player);
    if (!CurrentBox)
        return;
    const BryBoardBox& b = *CurrentBox;
    MoneyToPay = GetMoneyToShow(b);
    // GetMoneyToShow gives 1 for a RandomSuccess box as a count of successes, so it is printed
    // bare and not as currency.
    Money->SetText(MoneyToPay == 1.0f ? std::string("1") : platform::culture::FormatCurrency(MoneyToPay));
    const bool covered = InsuranceCovers(b);
    MoneyIconImage->SetSprite(covered && Content
                                  ? IconForSpriteName(Content->GetSpriteForBoardBox("Insurance"))
                              : MoneyToPay > 0 ? cashPlus
                                               : cashMinus);
    // Needs MoneyToPay, CurrentBox and CurrentPlayer already set. It also places the buttons, but
    // the cancel button's state is settled only further down, which is why PlaceButtons runs again
    // at the end.
    ProcessWhichPanelToShow();
    Cancel->GetGameObject()->SetActive(false);
    // The badge keeps the box type's colour; the title and the amount take the shade of it that
    // reads on the paper and on the amount's pill.
    const platform::Color color = CatalogueColor(Content, b.BoxType);
    Back->SetColor(color);
    MoneyBack->SetColor(style::ReadableFill(color));
    Title->SetColor(style::TextShade(color));
    Money->SetColor(style::TextOn(style::ReadableFill(color)));
    IconImage->SetSprite(BoxTypeIcon(b.BoxType));
    Title->SetText(Language::GetLang(b.Title));
    Description->SetText(Language::ExpandEscapes(Language::GetLang(DescriptionKey(b.Text))));
    OnClose = std::move(onClose);
    Cancel->GetGameObject()->SetActive(false);
    if (animator)
        animator->SetBool("HasCancel", false);
    // A rebuy can be declined, and both buttons then answer through the one callback: kOK from
    // accept, kCancel from cancel. For other boxes OnCancel is emptied, so a callback left from an
    // earlier offer cannot be called.
    if (b.BoxType == BoxTypes::HomeRebuy) {
        Cancel->GetGameObject()->SetActive(true);
        OnCancel = OnClose;
    } else {
        OnCancel = nullptr;
    }
    PlaceButtons();
}

// The price comes in positive and is stored negative: 300 becomes -300, a cost for the credit
// test, while the text still shows 300. CurrentBox is cleared before the layout step, or the notes
// and the hidden amount of an earlier box would carry over into the offer.
void PanelBoxResult::Show(BryPlayer* player, AnswerCallback onClose, platform::SpritePtr _icon,
                          const std::string& title, const std::string& description, float money,
                          const platform::Color& color, AnswerCallback onCancel) {
    InAnim();
    CurrentBox = nullptr;
    CurrentPlayer = player;
    MoneyToPay = -money;
    ProcessWhichPanelToShow();
    Cancel->GetGameObject()->SetActive(true);
    OnClose = std::move(onClose);
    OnCancel = std::move(onCancel);
    GetGameObject()->SetAsLastSibling();
    IconImage->SetSprite(std::move(_icon));
    Title->SetText(title);
    Title->SetColor(style::TextShade(color));
    Description->SetText(description);
    Money->SetText(platform::culture::FormatCurrency(money));
    MoneyIconImage->SetSprite(cashMinus);
    Back->SetColor(color);
    MoneyBack->SetColor(style::ReadableFill(color));
    Money->SetColor(style::TextOn(style::ReadableFill(color)));
    // The cancel button may have been off when the layout step placed the buttons, so they are
    // placed again.
    PlaceButtons();
}

void PanelBoxResult::ProcessWhichPanelToShow() {
    // Exactly enough money is enough: a cost of 500 needs credit at 300 but not at 500. A gain, a
    // zero change or a panel for nobody needs none.
    const bool needsCredit = MoneyToPay < 0 && CurrentPlayer && CurrentPlayer->Money < -MoneyToPay;
    // A note under the amount: a card turning the box's amount around, the loans a payment
    // takes, or the insurance paying for an accident.
    const bool covered = !needsCredit && CurrentBox && InsuranceCovers(*CurrentBox);
    const std::string turned = CurrentBox ? TurnedNote(*CurrentBox) : std::string();
    const bool withNote = needsCredit || covered || !turned.empty();
    // The note takes 180 more height. On the tall card the amount spans -74 to -138, the note -160
    // to -232, and the button, 80 high and centred on the edge at -290, starts at -250. Changing
    // one of these numbers means checking the others.
    const float cardHeight = withNote ? 580.0f : 400.0f;
    Panel->SetSizeDelta({560.0f, cardHeight});
    Title->GetRectTransform()->SetAnchoredPosition({0.0f, withNote ? -92.0f : -95.0f});
    Description->GetRectTransform()->SetAnchoredPosition({0.0f, withNote ? 61.0f : -20.0f});
    MoneyBack->GetRectTransform()->SetAnchoredPosition({0.0f, withNote ? -106.0f : -126.0f});
    // One text serves three cases in a fixed order: the loans, with the turned note in front if
    // there is one, then the turned note alone, then the insurance.
    if (AskForCreditText) {
        // What the loan button does, in figures: how many loans, what they lend and add to the debt.
        if (needsCredit) {
            const std::string loans = Rules::FillFigures(Language::GetLang("Loan Statement"),
                                                         LoanFigures(*CurrentPlayer, -MoneyToPay));
            AskForCreditText->SetText(turned.empty() ? loans : turned + " " + loans);
            AskForCreditText->SetColor(style::kDanger);
        } else if (!turned.empty()) {
            AskForCreditText->SetText(turned);
            AskForCreditText->SetColor(style::kInk);
        } else if (covered) {
            const float cost = std::abs(static_cast<float>(CurrentBox->Money));
            AskForCreditText->SetText(
                Rules::FillFigures(Language::GetLang("Insurance Covers"),
                                   {{"AMOUNT", Unbroken(platform::culture::FormatCurrency(cost))}}));
            AskForCreditText->SetColor(style::kInk);
        }
        AskForCreditText->GetGameObject()->SetActive(withNote);
        AskForCredit->GetGameObject()->SetActive(needsCredit);
    }
    // Accepting is closed off while the money falls short. PlaceButtons reads this state, so it
    // has to be set first.
    Accept->GetGameObject()->SetActive(!needsCredit);
    PlaceButtons();
    auto* rect = GetGameObject()->GetComponent<platform::RectTransform>();
    rect->SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    rect->SetOffsets({0.0f, 0.0f}, {0.0f, 0.0f});
    const bool hideMoney = CurrentBox && (CurrentBox->BoxType == BoxTypes::Wedding ||
                                          CurrentBox->BoxType == BoxTypes::FamilyGrow ||
                                          CurrentBox->BoxType == BoxTypes::Vengeance);
    MoneyBack->GetGameObject()->SetActive(!hideMoney);
}

void PanelBoxResult::PlaceButtons() {
    // The buttons sit on the card's lower edge, the cancel button left of the accept button.
    const float edge = -Panel->SizeDelta().y / 2.0f;
    RectOf(AskForCredit)->SetAnchoredPosition({0.0f, edge});
    const bool withCancel = Cancel->GetGameObject()->IsActiveSelf();
    // Both buttons are 240 wide, so centres at 130 and -130 leave a gap of 20 between them.
    RectOf(Accept)->SetAnchoredPosition({withCancel ? 130.0f : 0.0f, edge});
    RectOf(Cancel)->SetAnchoredPosition(
        {withCancel && Accept->GetGameObject()->IsActiveSelf() ? -130.0f : 0.0f, edge});
}

void PanelBoxResult::OnAcceptButton() {
    if (OnClose)
        OnClose(kOK);
    Hide();
}

void PanelBoxResult::OnCancelButtonClick() {
    if (OnCancel)
        OnCancel(kCancel);
    Hide();
}

// OnAskForCredit takes over completely, the new layout included. Otherwise the player is asked to
// borrow for MoneyToPay, passed negative as it is stored, and the layout step compares the money
// again: the accept button comes back if it now suffices, else the credit button stays with fresh
// figures.
void PanelBoxResult::AskForCreditOnClick() {
    if (OnAskForCredit) {
        OnAskForCredit();
        return;
    }
    if (CurrentPlayer)
        CurrentPlayer->AskForCredit(MoneyToPay);
    ProcessWhichPanelToShow();
}

void PanelPreAction::Show(std::shared_ptr<BryBoardBox> box, AnswerCallback onClose, BryPlayer* player) {
    PanelBoxResult::Show(box, std::move(onClose), player);
    if (!CurrentBox)
        return;
    const BoxTypes type = CurrentBox->BoxType;
    const char* key = type == BoxTypes::Wedding      ? "Wedding"
                      : type == BoxTypes::FamilyGrow ? "Accept"
                      : type == BoxTypes::Vengeance  ? "Choose Player"
                                                     : nullptr;
    style::PaintButton(Accept, CatalogueColor(Content, type));
    // A box of another type leaves the label as it is.
    if (key)
        ButtonLabel(Accept)->SetText(Language::GetLang(key));
}

PanelBoxResult* BuildPanelBoxResult(platform::SceneObject* canvas, const GameScriptedContent* content,
                                    bool preAction) {
    const glm::vec2 cardSize{560.0f, 400.0f};
    platform::SceneObject* root =
        MakeModalPanel(preAction ? "Panel Vengeance" : "Panel Box Result", canvas, cardSize);
    platform::SceneObject* card = root->FindChild("Panel");
    PanelBoxResult* panel =
        preAction ? root->AddComponent<PanelPreAction>() : root->AddComponent<PanelBoxResult>();
    panel->Content = content;
    panel->Panel = card->GetComponent<platform::RectTransform>();

    // A round badge in the box's colour straddles the top edge, the icon in it.
    panel->Back = MakeBadge(card, panel->IconImage);

    panel->Title = MakeText("Title", card, "", style::kHeadingSize, true, style::kInk);
    panel->Title->SetWrap(false);
    auto* titleRect = panel->Title->GetRectTransform();
    // Anchored to the middle of the card's top edge, with the pivot in its own middle, so the y
    // from the layout step is measured from the top whatever the card's height. At -95 and 56 high
    // the title covers 67 to 123 below the edge.
    titleRect->SetAnchors({0.5f, 1.0f}, {0.5f, 1.0f});
    titleRect->SetPivot({0.5f, 0.5f});
    titleRect->SetSizeDelta({cardSize.x - 2 * style::kPadding, 56.0f});

    panel->Description = MakeText("Description", card, "", style::kBodySize - 4, false, style::kInk);
    PlaceCentred(panel->Description->GetRectTransform(), {0.0f, -20.0f},
                 {cardSize.x - 2 * style::kPadding, 128.0f});

    panel->MoneyBack = platform::ui::CreateImage("MoneyBack", card, style::kAccent, style::ButtonSprite());
    panel->MoneyBack->SetType(platform::Image::Type::Sliced);
    panel->MoneyBack->SetRaycastTarget(false);
    PlaceCentred(panel->MoneyBack->GetRectTransform(), {0.0f, -126.0f}, {320.0f, 64.0f});
    panel->MoneyIconImage =
        platform::ui::CreateImage("MoneyIcon", panel->MoneyBack->GetGameObject(), platform::Color::White());
    panel->MoneyIconImage->SetRaycastTarget(false);
    auto* moneyIcon = panel->MoneyIconImage->GetRectTransform();
    moneyIcon->SetAnchors({0.0f, 0.5f}, {0.0f, 0.5f});
    moneyIcon->SetSizeDelta({48.0f, 48.0f});
    moneyIcon->SetAnchoredPosition({36.0f, 0.0f});
    panel->Money =
        MakeText("Money", panel->MoneyBack->GetGameObject(), "", 36, true, platform::Color::White());
    panel->Money->SetWrap(false);
    // In the pill of 320 the icon covers -148 to -100 from the centre and this text -100 to 148,
    // so they meet without overlapping.
    PlaceCentred(panel->Money->GetRectTransform(), {24.0f, 0.0f}, {248.0f, 56.0f});
    panel->cashPlus = board_art::FloorIconSprite("arrow_up");
    panel->cashMinus = board_art::FloorIconSprite("arrow_down");

    panel->AskForCreditText =
        MakeText("AskForCreditText", card, "", style::kSmallSize, false, style::kDanger);
    PlaceCentred(panel->AskForCreditText->GetRectTransform(), {0.0f, -196.0f},
                 {cardSize.x - 2 * style::kPadding, 72.0f});
    panel->AskForCredit =
        MakeButton("AskForCredit", card, Language::GetLang("Take Loan"), style::kPrimary, {440.0f, 80.0f});
    // The click handlers keep the bare panel pointer, so the panel has to live as long as its
    // buttons, which sit under the same root.
    panel->AskForCredit->OnClick().Subscribe([panel] { panel->AskForCreditOnClick(); });

    panel->Accept = MakeButton("Accept", card, Language::GetLang("Accept"), style::kSuccess, {240.0f, 80.0f});
    panel->Accept->OnClick().Subscribe([panel] { panel->OnAcceptButton(); });
    panel->Cancel = MakeButton("Cancel", card, Language::GetLang("Cancel"), style::kDanger, {240.0f, 80.0f});
    panel->Cancel->OnClick().Subscribe([panel] { panel->OnCancelButtonClick(); });
    panel->Cancel->GetGameObject()->SetActive(false);

    root->SetActive(false);
    return panel;
}
