/*
 * Builds and runs a paged rule book: an index of chapter buttons and one scroll view that shows a
 * single chapter page at a time. Chapter texts come from the language table by key, and their
 * placeholders in braces are filled with amounts read from the game's constants and content, so
 * the book quotes the values the game holds. The order of the chapter names numbers the pages,
 * their buttons and the paging alike. The current page pointer is the state the navigation shares:
 * null means the index is showing. Everything is created once by the builder, and navigation
 * afterwards switches objects on and off.
 */
#include "panels/panel_rules.h"

#include <algorithm>
#include <cmath>

#include "front_end/common/style.h"
#include "front_end/localization/language.h"
#include "front_end/localization/press_words.h"
#include "model/bry_game.h"
#include "model/game_scripted_content.h"
#include "model/turn_actions.h"
#include "platform/culture/culture.h"
#include "platform/engine/log.h"
#include "platform/engine/scene_object.h"

using namespace panel_kit;

namespace {

// A success token is worth one to ten times SuccessMoneyAddition.
constexpr int kSuccessMultipleMax = 10;

// Rounds to a whole percent, halves away from zero: 0.125 becomes 12.5 and gives "13". No percent
// sign is added, so the chapter text has to supply it.
std::string Percent(float fraction) {
    return std::to_string(static_cast<int>(std::lround(fraction * 100.0f)));
}

}  // namespace

// The order here is the order of the index and of paging, and each name is also the middle of two
// language keys, so renaming or adding a chapter needs matching entries in the language table.
const std::vector<std::string>& Rules::ChapterNames() {
    static const std::vector<std::string> names = {"TURN",      "ROULETTE", "BOXES",  "HOUSES",
                                                   "CAREERS",   "FORKS",    "FAMILY", "CARDS",
                                                   "INSURANCE", "SHARES",   "LOANS",  "END"};
    return names;
}

// "TURN" gives "RULES_TURN_TITLE".
std::string Rules::TitleKey(const std::string& chapter) {
    return "RULES_" + chapter + "_TITLE";
}

std::string Rules::TextKey(const std::string& chapter) {
    return "RULES_" + chapter + "_TEXT";
}

// Maps each placeholder name to text that is already formatted. The values are fixed at the time
// of the call, so a later change of language or content does not reach a map already made.
std::map<std::string, std::string> Rules::Figures(const GameScriptedContent* content) {
    using platform::culture::FormatCurrency;
    // Insurance and share prices are read from a default-constructed player, so they are the
    // values a new player starts with.
    const BryPlayer fresh;
    // Entries 1, 4, 7 and 10 are quoted below, so the table needs at least eleven entries.
    const auto& gifts = TurnActionFamilyGrow::MoneyByDiceResult;
    // Keys are case-sensitive, which lets "TAP" and "tap" stand as two separate entries.
    std::map<std::string, std::string> figures = {
        {"START_MONEY", FormatCurrency(BryPlayer::StartingMoney)},
        {"ACADEMIC_COST", FormatCurrency(static_cast<float>(BryGame::ACADEMIC_COST))},
        {"PAYDAY_BONUS", Percent(BryPlayer::SalaryAddPercentOnPaymentStop)},
        {"LOAN_MONEY", FormatCurrency(BryPlayer::DebtMoneyAddition)},
        {"LOAN_DEBT", FormatCurrency(BryPlayer::DebtPerLoan)},
        {"LOAN_INTEREST", Percent(BryPlayer::DebtPercent)},
        {"INSURANCE_PRICE", FormatCurrency(fresh.InsuranceValue)},
        {"SHARES_PRICE", FormatCurrency(fresh.SharesValue)},
        {"SHARES_STEP", FormatCurrency(static_cast<float>(BryPlayer::SharesChangeValue))},
        {"SUCCESS_MIN", FormatCurrency(BryPlayer::SuccessMoneyAddition)},
        {"SUCCESS_MAX", FormatCurrency(kSuccessMultipleMax * BryPlayer::SuccessMoneyAddition)},
        {"GIFT_LOW", FormatCurrency(gifts[1])},
        {"GIFT_MID", FormatCurrency(gifts[4])},
        {"GIFT_HIGH", FormatCurrency(gifts[7])},
        {"GIFT_TOP", FormatCurrency(gifts[10])},
        {"VENGEANCE_MIN", FormatCurrency(TurnActionVengeance::kAmountWithoutProfession)},
        // The buttons the book tells the player to press, as the panels label them.
        {"TAKE_LOAN", Language::GetLang("Take Loan")},
        {"ACCEPT", Language::GetLang("Accept")},
        // A click with a mouse, a tap on a touch screen.
        {"TAP", press_words::Word(true)},
        {"tap", press_words::Word(false)},
    };
    // Without content the salary, tax and house names are missing from the map, and FillFigures
    // then leaves their placeholders in the text.
    if (!content)
        return figures;
    figures["TAXES_PERCENT"] = Percent(content->ProfessionTaxesPercent);
    if (const auto employee = content->GetProfession("Employee"))
        figures["SALARY_EMPLOYEE"] = FormatCurrency(employee->Salary);
    // On an empty list minmax_element returns the end twice, which must not be dereferenced; the
    // same holds for the houses below.
    if (!content->Professions.empty()) {
        const auto [low, high] =
            std::minmax_element(content->Professions.begin(), content->Professions.end(),
                                [](const auto& a, const auto& b) { return a->Salary < b->Salary; });
        figures["SALARY_MIN"] = FormatCurrency((*low)->Salary);
        figures["SALARY_MAX"] = FormatCurrency((*high)->Salary);
    }
    if (!content->Houses.empty()) {
        const auto [cheap, dear] =
            std::minmax_element(content->Houses.begin(), content->Houses.end(),
                                [](const auto& a, const auto& b) { return a->CostMin < b->CostMin; });
        figures["HOUSE_PRICE_MIN"] = FormatCurrency((*cheap)->CostMin);
        figures["HOUSE_PRICE_MAX"] = FormatCurrency((*dear)->CostMin);
        // A second search is needed because the order by CostMin need not match the order by
        // CostMax. Houses of 100 to 400 and 200 to 300 give prices from 100 to 200 but values from
        // 300 to 400.
        const auto [low, high] =
            std::minmax_element(content->Houses.begin(), content->Houses.end(),
                                [](const auto& a, const auto& b) { return a->CostMax < b->CostMax; });
        figures["HOUSE_VALUE_MIN"] = FormatCurrency((*low)->CostMax);
        figures["HOUSE_VALUE_MAX"] = FormatCurrency((*high)->CostMax);
    }
    return figures;
}

// Copies the text in one pass, replacing each {name}. Inserted values are not scanned again. With
// X as 5, "a {X} b {Y" becomes "a 5 b {Y".
std::string Rules::FillFigures(const std::string& text, const std::map<std::string, std::string>& figures) {
    std::string out;
    out.reserve(text.size());
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t open = text.find('{', at);
        const std::size_t close = open == std::string::npos ? std::string::npos : text.find('}', open);
        // Reached when there is no further opening brace or when one is left unclosed; either way
        // the rest is copied unchanged.
        if (close == std::string::npos) {
            out.append(text, at, std::string::npos);
            break;
        }
        out.append(text, at, open - at);
        const std::string name = text.substr(open + 1, close - open - 1);
        const auto it = figures.find(name);
        if (it != figures.end()) {
            out += it->second;
        } else {
            // An unknown name stays on the page with its braces, so the gap shows in the book as
            // well as in the log.
            platform::Log::Error("Rule book: no figure for {" + name + "}");
            out.append(text, open, close - open + 1);
        }
        at = close + 1;
    }
    return out;
}

// Switches the view to another page. The old page goes off before the new one goes on, so
// reopening the current page also ends with it visible.
void Rules::changePanel(platform::SceneObject* panel) {
    Scrollbar->SetActive(true);
    if (current)
        current->SetActive(false);
    current = panel;
    scroll->SetContent(panel->GetComponent<platform::RectTransform>());
    main->SetActive(false);
    current->SetActive(true);
    backButton->SetActive(true);
    // Drops any scrolling speed left from the previous chapter, which could otherwise move the new
    // page away from its top.
    scroll->StopMovement();
    scroll->SetVerticalNormalizedPosition(1.0f);
    // Comes after the current page is set, because the paging buttons are worked out from it.
    UpdatePaging();
}

void Rules::ShowIndex() {
    Scrollbar->SetActive(false);
    main->SetActive(true);
    if (current)
        current->SetActive(false);
    // Null is what marks the index for Back, CurrentChapter and UpdatePaging, so it has to be set
    // before the paging is refreshed.
    current = nullptr;
    backButton->SetActive(false);
    UpdatePaging();
}

// Goes up one level: from a chapter to the index, from the index out of the book. The back button
// is hidden on the index, so the second case serves direct calls.
void Rules::Back() {
    if (!current) {
        Hide();
        return;
    }
    ShowIndex();
}

// Returns to the index before hiding, so the book is not left on the last chapter read.
void Rules::Accept() {
    ShowIndex();
    Hide();
}

// Position of the open page in Chapters, or -1 on the index.
int Rules::CurrentChapter() const {
    const auto it = std::find(Chapters.begin(), Chapters.end(), current);
    return current && it != Chapters.end() ? static_cast<int>(it - Chapters.begin()) : -1;
}

// An index out of range returns false and leaves the view as it was; NextChapter relies on this at
// the last chapter.
bool Rules::OpenChapter(int index) {
    if (index < 0 || index >= static_cast<int>(Chapters.size()))
        return false;
    changePanel(Chapters[static_cast<std::size_t>(index)]);
    return true;
}

bool Rules::PreviousChapter() {
    const int at = CurrentChapter();
    return at > 0 && OpenChapter(at - 1);
}

bool Rules::NextChapter() {
    const int at = CurrentChapter();
    // The check keeps the index out: its -1 plus one would be 0 and open the first chapter.
    return at >= 0 && OpenChapter(at + 1);
}

// Hides both paging buttons on the index and disables the one that has nowhere to go. With twelve
// chapters, "Next" is disabled at 11. Both buttons must exist before this runs.
void Rules::UpdatePaging() {
    const int at = CurrentChapter();
    const int last = static_cast<int>(Chapters.size()) - 1;
    for (platform::Button* button : {PreviousButton, NextButton})
        button->GetGameObject()->SetActive(at >= 0);
    PreviousButton->SetInteractable(at > 0);
    NextButton->SetInteractable(at >= 0 && at < last);
}

// Assembles the book under the canvas and returns the component attached to its root, hidden and
// set to the index. Null content is accepted and leaves some figures unfilled.
Rules* BuildRules(platform::SceneObject* canvas, const GameScriptedContent* content) {
    const glm::vec2 cardSize{1500.0f, 960.0f};
    platform::SceneObject* root = MakeModalPanel("Rule Book", canvas, cardSize);
    // Unscaled time lets the panel's animation run even while game time is slowed or stopped.
    root->GetComponent<platform::Animator>()->SetUpdateMode(platform::AnimatorUpdateMode::UnscaledTime);
    platform::SceneObject* card = root->FindChild("Panel");
    auto* book = root->AddComponent<Rules>();
    book->Content = content;

    const float inner = cardSize.x - 2 * style::kPadding;
    platform::Text* heading =
        MakeText("Title", card, Language::GetLang("Rules"), style::kTitleSize, true, style::kPrimary);
    PlaceFromTop(heading->GetRectTransform(), style::kPadding, {inner, 80.0f});

    // The index: a line and two columns of chapter buttons.
    const float top = style::kPadding + 96.0f;
    // Room for the bottom buttons: 80 high and centred 70 above the card's edge, they reach up to
    // 110, which leaves 20 below the chapter area.
    const float bottomRow = 130.0f;
    const glm::vec2 areaSize{inner, cardSize.y - top - bottomRow};
    platform::RectTransform* indexRect = platform::ui::CreateElement("Index", card, areaSize);
    PlaceFromTop(indexRect, top, areaSize);
    book->main = indexRect->GetGameObject();
    platform::Text* line = MakeText("Text", book->main, Language::GetLang("Rules Index"), style::kBodySize,
                                    false, style::kInkSoft);
    PlaceFromTop(line->GetRectTransform(), 0.0f, {inner, 48.0f});

    // The chapters: a scroll view over the same area, each chapter its own page in it.
    const platform::ui::ScrollView view = platform::ui::CreateScrollView("Chapter", card, areaSize);
    PlaceFromTop(view.scroll->GetGameObject()->GetComponent<platform::RectTransform>(), top, areaSize);
    view.scroll->GetGameObject()->GetComponent<platform::Image>()->SetColor(style::kPaperDim);
    view.verticalBar->GetGameObject()->GetComponent<platform::Image>()->SetColor(
        style::kInkSoft.WithAlpha(0.3f));
    book->scroll = view.scroll;
    // The whole view with its bar goes on and off with the chapters: over the index it would take
    // the presses meant for the chapter buttons.
    book->Scrollbar = view.scroll->GetGameObject();

    const auto figures = Rules::Figures(content);
    const std::vector<std::string>& names = Rules::ChapterNames();
    const glm::vec2 buttonSize{640.0f, 88.0f};
    // The viewport is the view less the scrollbar (its size delta is minus the bar's width).
    const float textWidth = areaSize.x + view.viewport->SizeDelta().x;
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string title = Language::GetLang(Rules::TitleKey(names[i]));
        // Fills row by row: chapter 3 lands in the right column of the second row. The index does
        // not scroll, so every two chapters added need the height of another row.
        const int column = static_cast<int>(i % 2), row = static_cast<int>(i / 2);
        platform::Button* open =
            MakeButton("Chapter " + names[i], book->main, title, style::kPrimary, buttonSize);
        auto* openRect = RectOf(open);
        openRect->SetAnchors({0.5f, 1.0f}, {0.5f, 1.0f});
        openRect->SetPivot({0.5f, 1.0f});
        // Measured from the top centre of the index, with a gap on either side of the middle; the
        // first 72 units keep clear of the 48 high line of text.
        openRect->SetAnchoredPosition({(column == 0 ? -1.0f : 1.0f) * (buttonSize.x / 2.0f + style::kGap),
                                       -(72.0f + row * (buttonSize.y + style::kGap))});
        if (platform::Text* label = ButtonLabel(open))
            label->SetFontSize(style::kBodySize);
        // The handler keeps its own copy of the number, since the loop counter is gone by the time
        // of a press.
        const int chapter = static_cast<int>(i);
        open->OnClick().Subscribe([book, chapter] { book->OpenChapter(chapter); });
        book->ChapterButtons.push_back(open);

        // The page: the chapter's title and its text, as tall as the text needs.
        platform::RectTransform* page =
            platform::ui::CreateElement("Page " + names[i], view.viewport->GetGameObject());
        // Anchored across the top edge of the viewport, so the page takes the viewport's width and
        // grows downwards.
        page->SetAnchors({0.0f, 1.0f}, {1.0f, 1.0f});
        page->SetPivot({0.5f, 1.0f});
        page->SetAnchoredPosition({0.0f, 0.0f});
        platform::Text* pageTitle = MakeText("Title", page->GetGameObject(), title, style::kHeadingSize, true,
                                             style::kInk, platform::TextAnchor::MiddleLeft);
        PlaceFromTop(pageTitle->GetRectTransform(), style::kPadding,
                     {textWidth - 2 * style::kPadding, 56.0f});
        // Figures go in before escapes are expanded, so the expansion runs over the finished text.
        platform::Text* body = MakeText(
            "Text", page->GetGameObject(),
            Language::ExpandEscapes(Rules::FillFigures(Language::GetLang(Rules::TextKey(names[i])), figures)),
            style::kBodySize - 2, false, style::kInk, platform::TextAnchor::UpperLeft);
        body->SetLineSpacing(1.15f);
        const float bodyWidth = textWidth - 2 * style::kPadding;
        PlaceFromTop(body->GetRectTransform(), style::kPadding + 76.0f, {bodyWidth, 100.0f});
        // The width has to be set first because the height of wrapped text depends on it; the 100
        // given above is only provisional.
        const float bodyHeight = body->PreferredSize().y;
        body->GetRectTransform()->SetSizeDelta({bodyWidth, bodyHeight});
        // The zero keeps the viewport's width. The height adds the top padding, 76 for the title
        // and its gap, the body and the bottom padding, and sets how far the chapter scrolls.
        page->SetSizeDelta({0.0f, style::kPadding + 76.0f + bodyHeight + style::kPadding});
        page->GetGameObject()->SetActive(false);
        // Added in the same loop as the buttons, so a button's number matches its page.
        book->Chapters.push_back(page->GetGameObject());
    }

    // The bottom row: previous, next, back to the index, close.
    const float rowY = -cardSize.y / 2.0f + 70.0f;
    // The four buttons are 280 wide and their centres in each pair are 300 apart, leaving 20
    // between neighbours.
    book->PreviousButton =
        MakeButton("Previous", card, Language::GetLang("Previous"), style::kInkSoft, {280.0f, 80.0f});
    RectOf(book->PreviousButton)->SetAnchoredPosition({-560.0f, rowY});
    book->PreviousButton->OnClick().Subscribe([book] { book->PreviousChapter(); });
    book->NextButton = MakeButton("Next", card, Language::GetLang("Next"), style::kInkSoft, {280.0f, 80.0f});
    RectOf(book->NextButton)->SetAnchoredPosition({-260.0f, rowY});
    book->NextButton->OnClick().Subscribe([book] { book->NextChapter(); });
    platform::Button* back =
        MakeButton("Back", card, Language::GetLang("Back"), style::kPrimary, {280.0f, 80.0f});
    RectOf(back)->SetAnchoredPosition({260.0f, rowY});
    back->OnClick().Subscribe([book] { book->Back(); });
    book->backButton = back->GetGameObject();
    platform::Button* close =
        MakeButton("Close", card, Language::GetLang("Close"), style::kSuccess, {280.0f, 80.0f});
    RectOf(close)->SetAnchoredPosition({560.0f, rowY});
    close->OnClick().Subscribe([book] { book->Accept(); });

    // Has to follow the creation of the index, the scroll view, the back button and both paging
    // buttons, because it uses them all.
    book->ShowIndex();
    root->SetActive(false);
    return book;
}
