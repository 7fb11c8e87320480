/*
 * Offers cards to pick from, up to two houses or professions or the other available players, and
 * reports the pick through OnClose as one int. For houses and professions that int is the
 * catalogue index, for players the index in the game's list. Each Show clears the cards of the
 * last showing, builds new ones with the stored builder functions, and turns to a message when it
 * could make none. The builders decide which fields of a card exist and Show fills them, so the
 * two have to change together.
 */
#include "panels/panel_choose_something.h"

#include <cctype>

#include "front_end/common/game_sprites.h"
#include "front_end/common/style.h"
#include "front_end/localization/language.h"
#include "model/game_scripted_content.h"
#include "panels/panel_box_result.h"
#include "panels/panel_rules.h"
#include "platform/culture/culture.h"
#include "platform/engine/log.h"
#include "platform/engine/scene_object.h"

using BoxTypes = BryBoardBox::BoxTypes;
using namespace panel_kit;

namespace {

// The houses and professions offered are a draw of the rules: from the game's own stream.
platform::RandomStream& OfferStreamOf(const BryPlayer* player) {
    // A draw moves its stream on, so the number and order of the draws in Show affect what the
    // player's stream gives next. With no player the platform's stream serves.
    return player ? player->RulesRandom() : platform::Random::Stream();
}

}  // namespace
using platform::SceneObject;

// An ID of lake2 gives HOUSE_LAKE2_NAME. toupper is undefined for negative values other than EOF,
// hence the cast to unsigned char first.
std::string HouseNameKey(const HouseData& house) {
    std::string key = "HOUSE_";
    for (char c : house.ID)
        key += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return key + "_NAME";
}

// The callback is copied and the panel hidden before the answer goes out. A callback may show this
// panel again, which replaces OnClose, and a Hide after it would close that new showing.
void PanelChooseSomething::CancelOnClick() {
    const AnswerCallback answer = OnClose;
    Hide();
    if (answer)
        answer(-1);
}

// Emptying the list drops the pointers to the destroyed cards, and Show later tells by
// options.empty() whether it made any new ones.
void PanelChooseSomething::ClearLastOptions() {
    for (ChooseSelectionButton* option : options)
        SceneObject::Destroy(option->GetGameObject());
    options.clear();
}

// The builder must return an object with a ChooseSelectionButton whose button is set. The answer
// is fixed when the card is made, but OnClose is read when it is pressed, so the latest callback
// gets it. The press answers without hiding the panel.
ChooseSelectionButton* PanelChooseSomething::AddOption(const PanelTemplate& prefab, glm::vec2 position,
                                                       int answer) {
    SceneObject* object = prefab(OptionsParent);
    auto* option = object->GetComponent<ChooseSelectionButton>();
    auto* rect = object->GetComponent<platform::RectTransform>();
    rect->SetAnchoredPosition(position);
    object->GetTransform().SetLocalScale({1.0f, 1.0f, 1.0f});
    option->button->OnClick().Subscribe([this, answer] {
        if (OnClose)
            OnClose(answer);
    });
    options.push_back(option);
    return option;
}

// The caller gets kCancel at once, while the message stays up until it is pressed. That press then
// hides the panel without a second answer.
void PanelChooseSomething::NothingToChoose(const char* messageKey) {
    NoPlayerTargetText->SetText(Language::GetLang(messageKey));
    NoPlayerTarget->SetActive(true);
    // The cancel button is made after this note and would otherwise be drawn over it.
    NoPlayerTarget->SetAsLastSibling();
    if (OnClose)
        OnClose(kCancel);
}

void PanelChooseSomething::Show(std::shared_ptr<BryBoardBox> box, AnswerCallback onClose, BryPlayer* player) {
    if (CancelButton)
        CancelButton->GetGameObject()->SetActive(false);
    IngamePanelBase::Show(box, std::move(onClose), player);
    ClearLastOptions();
    NoPlayerTarget->SetActive(false);
    if (Subtitle)
        Subtitle->GetGameObject()->SetActive(false);
    if (!CurrentBox || !Content)
        return;
    if (CurrentBox->BoxType == BoxTypes::Home) {
        Title->SetText(Language::GetLang("Choose your House"));
        std::vector<std::shared_ptr<HouseData>> excluded;
        // The player's own house is kept out of the draw, and a house once drawn joins the list,
        // so that the two cards differ.
        if (CurrentPlayer && CurrentPlayer->House)
            excluded.push_back(CurrentPlayer->House);
        // The cards are 440 wide: the left one covers -469 to -29, the right one 29 to 469.
        const glm::vec2 places[2] = {{-249.0f, 0.0f}, {249.0f, 0.0f}};
        for (const glm::vec2& place : places) {
            std::shared_ptr<HouseData> house =
                Content->GetRandomHouse(excluded, OfferStreamOf(CurrentPlayer));
            // With nothing left to draw the loop ends early: a single house stands in the left
            // place alone, and none at all leads to the message below.
            if (!house)
                break;
            excluded.push_back(house);
            ChooseSelectionButton* option =
                AddOption(ChooseHousePrefab, place, Content->GetIndexOfHouse(house.get()));
            option->Cost01->SetText(platform::culture::FormatCurrency(house->CostMin));
            option->Cost02->SetText(platform::culture::FormatCurrency(house->CostMax));
            option->Back->SetSprite(IconForSpriteName(house->ImageSource));
            if (option->Title)
                option->Title->SetText(Language::GetLang(HouseNameKey(*house)));
            // A house dearer than the money held is paid with the bank's loans, taken as it is bought.
            const bool loans = CurrentPlayer && CurrentPlayer->LoansFor(house->CostMin) > 0;
            if (option->Note) {
                option->Note->SetText(
                    loans ? Rules::FillFigures(Language::ExpandEscapes(Language::GetLang("House Loans")),
                                               LoanFigures(*CurrentPlayer, house->CostMin))
                          : std::string());
                option->Note->GetGameObject()->SetActive(loans);
            }
            // One house that needs loans is enough to bring up this line. It was switched off at
            // the start of Show, so it cannot be left over from an earlier choice.
            if (loans && Subtitle) {
                Subtitle->SetText(Language::GetLang("House Loans Rule"));
                Subtitle->GetGameObject()->SetActive(true);
            }
        }
        if (options.empty())
            NothingToChoose("No House Left");
    } else if (CurrentBox->BoxType == BoxTypes::Profession) {
        Title->SetText(Language::GetLang("Choose your Profession"));
        std::vector<std::shared_ptr<ProfessionData>> excluded;
        if (CurrentPlayer && CurrentPlayer->Profession)
            excluded.push_back(CurrentPlayer->Profession);
        const glm::vec2 places[2] = {{-249.0f, 0.0f}, {249.0f, 0.0f}};
        for (const glm::vec2& place : places) {
            std::shared_ptr<ProfessionData> profession =
                Content->GetRandomProfession(excluded, OfferStreamOf(CurrentPlayer));
            if (!profession)
                break;
            excluded.push_back(profession);
            ChooseSelectionButton* option =
                AddOption(ChooseProfessionPrefab, place, Content->GetIndexOfProfession(profession.get()));
            option->Title->SetText(Language::GetLang(profession->Name));
            // Profession cards are built without captions, so the words go into the same lines as
            // the amounts.
            option->Cost01->SetText(Language::GetLang("Salary") + " " +
                                    platform::culture::FormatCurrency(profession->Salary));
            option->Cost02->SetText(Language::GetLang("Taxes") + " " +
                                    platform::culture::FormatCurrency(profession->Taxes));
            option->Back->SetSprite(IconForSpriteName(profession->ImageSource));
        }
        if (options.empty())
            NothingToChoose("No Profession Left");
    }
}

void PanelChooseSomething::Show(const BryGame& game, BryPlayer* player, AnswerCallback onClose,
                                bool cancellable) {
    Title->SetText(Language::GetLang("Choose a Player"));
    // The houses' line about their loans is theirs alone.
    if (Subtitle)
        Subtitle->GetGameObject()->SetActive(false);
    if (CancelButton)
        CancelButton->GetGameObject()->SetActive(cancellable);
    OnClose = std::move(onClose);
    CurrentPlayer = player;
    ClearLastOptions();
    NoPlayerTarget->SetActive(false);
    const auto& players = game.GetPlayers();
    const int count = static_cast<int>(players.size());
    float x = -469.0f;
    // x moves on for skipped players too, so a place depends on the index alone. With four players
    // the places are -469, -169, 131 and 431, and the chooser's own stays empty. With three, the
    // added 148 gives -321, -21 and 279; with two, the one other player stands in the middle.
    for (int i = 0; i < count; ++i, x += 300.0f) {
        BryPlayer* other = players[static_cast<std::size_t>(i)].get();
        if (other == player || !other->IsAvailable())
            continue;
        const glm::vec2 place = count == 2   ? glm::vec2{0.0f, -50.0f}
                                : count == 3 ? glm::vec2{x + 148.0f, -50.0f}
                                             : glm::vec2{x, -50.0f};
        // The answer is i, the index in GetPlayers, and not the number of cards made so far.
        ChooseSelectionButton* option = AddOption(ChoosePlayerPrefab, place, i);
        option->Cost01->SetText(other->Name);
        const platform::Color colour = ToColor(other->ColorapplicationIdentifier);
        option->ColorBack->SetColor(colour);
        option->Color->SetColor(colour);
        option->Back->SetSprite(game_sprites::FaceSprite(other->sprite));
        option->Back->SetPreserveAspect(true);
        option->Cost02->SetText(platform::culture::FormatCurrency(other->Money));
    }
    if (options.empty())
        NothingToChoose("No Player Target");
    ShowBase();
}

namespace {

platform::Text* CardText(const char* name, SceneObject* parent, float y, int size, bool bold,
                         const platform::Color& color, float width) {
    platform::Text* text = MakeText(name, parent, "", size, bold, color);
    text->SetWrap(false);
    PlaceCentred(text->GetRectTransform(), {0.0f, y}, {width, size + 16.0f});
    return text;
}

// A house or profession: a picture in the panel's colour, a title and two lines of money.
SceneObject* MakeOfferOption(SceneObject* parent, const platform::Color& tint, const char* caption01,
                             const char* caption02) {
    const glm::vec2 size{440.0f, 500.0f};
    platform::Button* button = MakeButton("Option", parent, "", style::kPaperDim, size);
    SceneObject* object = button->GetGameObject();
    auto* option = object->AddComponent<ChooseSelectionButton>();
    option->button = button;
    option->ColorBack = platform::ui::CreateImage("ColorBack", object, tint, style::ButtonSprite());
    option->ColorBack->SetType(platform::Image::Type::Sliced);
    // The picture area lies over the button and must let the clicks through to it.
    option->ColorBack->SetRaycastTarget(false);
    PlaceFromTop(option->ColorBack->GetRectTransform(), 20.0f, {size.x - 40.0f, 240.0f});
    option->Back =
        platform::ui::CreateImage("Back", option->ColorBack->GetGameObject(), platform::Color::White());
    option->Back->SetRaycastTarget(false);
    PlaceCentred(option->Back->GetRectTransform(), {0.0f, 0.0f}, {180.0f, 180.0f});
    // This card has one coloured area, so both fields point to the same image; a player's card has
    // two separate ones.
    option->Color = option->ColorBack;
    option->Title =
        CardText("Title", object, -50.0f, style::kHeadingSize - 4, true, style::kInk, size.x - 40.0f);
    // Captions come as a pair: only the first is tested, and the second is then used as it is. The
    // note is made in this branch alone, which is why Show tests it before use.
    if (caption01) {
        CardText("Caption01", object, -112.0f, style::kSmallSize, false, style::kInkSoft, 180.0f)
            ->SetText(Language::GetLang(caption01));
        CardText("Caption02", object, -168.0f, style::kSmallSize, false, style::kInkSoft, 180.0f)
            ->SetText(Language::GetLang(caption02));
        option->Cost01 = CardText("Cost01", object, -112.0f, style::kBodySize, true, style::kInk, 240.0f);
        option->Cost02 = CardText("Cost02", object, -168.0f, style::kBodySize, true, style::kSuccess, 240.0f);
        option->Note = MakeText("Note", object, "", style::kSmallSize, false, style::kDanger);
        option->Note->SetWrap(true);
        // Centred at -216 and 60 high, the note ends at -246, just inside the card's lower edge at
        // -250.
        PlaceCentred(option->Note->GetRectTransform(), {0.0f, -216.0f}, {size.x - 40.0f, 60.0f});
        option->Note->GetGameObject()->SetActive(false);
        // Caption and amount share a row: 180 wide at -120 covers -210 to -30, and 240 wide at 90
        // covers -30 to 210, so they meet without overlapping and stay inside the card's 440.
        option->Cost01->GetRectTransform()->SetAnchoredPosition({90.0f, -112.0f});
        option->Cost02->GetRectTransform()->SetAnchoredPosition({90.0f, -168.0f});
        for (const char* name : {"Caption01", "Caption02"}) {
            auto* rect = object->FindChild(name)->GetComponent<platform::RectTransform>();
            rect->SetAnchoredPosition({-120.0f, rect->AnchoredPosition().y});
        }
    } else {
        option->Cost01 =
            CardText("Cost01", object, -118.0f, style::kBodySize, true, style::kInk, size.x - 40.0f);
        option->Cost02 =
            CardText("Cost02", object, -176.0f, style::kBodySize, true, style::kInkSoft, size.x - 40.0f);
    }
    return object;
}

}  // namespace

// The accent colour lasts only until Show paints the strip and the circle in the player's colour.
// No title or note is made here, so code that fills player cards must not count on them.
SceneObject* MakePlayerOption(SceneObject* parent) {
    const glm::vec2 size{270.0f, 340.0f};
    platform::Button* button = MakeButton("Player", parent, "", style::kPaperDim, size);
    SceneObject* object = button->GetGameObject();
    auto* option = object->AddComponent<ChooseSelectionButton>();
    option->button = button;
    option->ColorBack = platform::ui::CreateImage("ColorBack", object, style::kAccent, style::ButtonSprite());
    option->ColorBack->SetType(platform::Image::Type::Sliced);
    option->ColorBack->SetRaycastTarget(false);
    PlaceFromTop(option->ColorBack->GetRectTransform(), 0.0f, {size.x, 24.0f});
    option->Color = platform::ui::CreateImage("Color", object, style::kAccent, style::CircleSprite());
    option->Color->SetRaycastTarget(false);
    PlaceFromTop(option->Color->GetRectTransform(), 40.0f, {168.0f, 168.0f});
    option->Back =
        platform::ui::CreateImage("Back", option->Color->GetGameObject(), platform::Color::White());
    option->Back->SetRaycastTarget(false);
    // The face is 152 across in a circle of 168, which leaves a ring of 8 in the player's colour.
    PlaceCentred(option->Back->GetRectTransform(), {0.0f, 0.0f}, {152.0f, 152.0f});
    option->Cost01 = CardText("Cost01", object, -70.0f, style::kBodySize, true, style::kInk, size.x - 24.0f);
    option->Cost02 =
        CardText("Cost02", object, -122.0f, style::kSmallSize + 4, false, style::kInkSoft, size.x - 24.0f);
    return object;
}

SceneObject* MakeHouseOption(SceneObject* parent, const GameScriptedContent* content) {
    // Buy stands beside CostMin and Sell beside CostMax, the order in which Show fills Cost01 and
    // Cost02.
    return MakeOfferOption(parent, CatalogueColor(content, BoxTypes::Home), "Buy", "Sell");
}

SceneObject* MakeProfessionOption(SceneObject* parent, const GameScriptedContent* content) {
    return MakeOfferOption(parent, CatalogueColor(content, BoxTypes::Profession), nullptr, nullptr);
}

PanelChooseSomething* BuildPanelChooseSomething(SceneObject* canvas, const GameScriptedContent* content) {
    SceneObject* root = MakeModalPanel("Panel Choose Something", canvas, {1320.0f, 720.0f});
    SceneObject* card = root->FindChild("Panel");
    auto* panel = root->AddComponent<PanelChooseSomething>();
    panel->Content = content;
    panel->Title = MakeText("Title", card, "", style::kTitleSize, true, style::kInk);
    panel->Title->SetWrap(false);
    PlaceFromTop(panel->Title->GetRectTransform(), style::kPadding, {1200.0f, 80.0f});
    panel->Subtitle = MakeText("Subtitle", card, "", style::kSmallSize, false, style::kInkSoft);
    panel->Subtitle->SetWrap(false);
    PlaceFromTop(panel->Subtitle->GetRectTransform(), style::kPadding + 84.0f, {1200.0f, 40.0f});
    panel->Subtitle->GetGameObject()->SetActive(false);
    panel->OptionsParent = platform::ui::CreateElement("Options", card, {1320.0f, 560.0f})->GetGameObject();
    // Cards are placed around a point 50 below the panel card's centre. Player cards, 340 high and
    // another 50 down, end at -270, just where the cancel button, 80 high at -310, begins. House
    // and profession cards reach down to -300, which works because the box form keeps that button
    // off.
    PlaceCentred(panel->OptionsParent->GetComponent<platform::RectTransform>(), {0.0f, -50.0f},
                 {1320.0f, 560.0f});
    // The builders keep the catalogue's pointer and use it at each showing, so the catalogue must
    // outlive the panel.
    panel->ChooseHousePrefab = [content](SceneObject* parent) { return MakeHouseOption(parent, content); };
    panel->ChooseProfessionPrefab = [content](SceneObject* parent) {
        return MakeProfessionOption(parent, content);
    };
    panel->ChoosePlayerPrefab = [](SceneObject* parent) { return MakePlayerOption(parent); };

    // The nothing-to-choose message: a note over the panel, gone when it is pressed.
    platform::Button* note = MakeButton("NoPlayerTarget", card, "", style::kDanger, {900.0f, 200.0f});
    panel->NoPlayerTarget = note->GetGameObject();
    panel->NoPlayerTargetText = ButtonLabel(note);
    panel->NoPlayerTargetText->SetWrap(true);
    note->OnClick().Subscribe([panel] {
        panel->NoPlayerTarget->SetActive(false);
        panel->Hide();
    });
    panel->NoPlayerTarget->SetActive(false);
    panel->CancelButton =
        MakeButton("Cancel", card, Language::GetLang("Cancel"), style::kInkSoft, {300.0f, 80.0f});
    PlaceCentred(RectOf(panel->CancelButton), {0.0f, -310.0f}, {300.0f, 80.0f});
    panel->CancelButton->OnClick().Subscribe([panel] { panel->CancelOnClick(); });
    panel->CancelButton->GetGameObject()->SetActive(false);
    root->SetActive(false);
    return panel;
}
