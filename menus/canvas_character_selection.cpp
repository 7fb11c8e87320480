/*
 * Runs the screen where up to four seats are filled with people or computer players before a
 * match. The builder at the end creates the four slots, the buttons and the chooser, and wires
 * each click to the screen. A click on a slot makes it the current panel, and the chooser's answer
 * then fills that slot. Changes that affect the number of seats or their names end in
 * HandleRemoveButtons, which decides what may be pressed. Going on collects the used slots into
 * the pending table and loads the next scene; the table can be shown again on return.
 */
#include "menus/canvas_character_selection.h"

#include "front_end/common/game_sprites.h"
#include "front_end/common/style.h"
#include "front_end/localization/language.h"
#include "front_end/scene_loading/loading_screen.h"
#include "menus/menu_kit.h"
#include "model/game_scripted_content.h"
#include "platform/engine/log.h"
#include "platform/engine/random.h"
#include "platform/engine/scene_object.h"
#include "platform/render/procedural.h"

#include <cctype>
#include <utility>

CanvasCharacterSelection* CanvasCharacterSelection::Instance = nullptr;

namespace {

constexpr glm::vec2 kPictureSize = {144.0f, 150.0f};  // the computer and free-slot pictures
constexpr glm::vec2 kFaceSize = {250.0f, 240.0f};
// The limit of the input field; names set by the code do not pass through it here.
constexpr int kNameLimit = 16;  // characters

platform::SpritePtr SpriteOf(const platform::TexturePtr& texture) {
    return platform::Sprite::Create(texture);
}

// A round white badge with a plus: the picture of a free slot.
platform::SpritePtr MakePlusSprite() {
    // On 160 pixels the circle has a radius of 78, leaving 2 pixels at the edge, and the arms of
    // the plus run from 44.8 to 115.2.
    constexpr int s = 160;
    platform::PixelCanvas canvas(s, s);
    canvas.FillCircle({s / 2.0f, s / 2.0f}, s / 2.0f - 2.0f, platform::Color::White());
    canvas.StrokeCircle({s / 2.0f, s / 2.0f}, s / 2.0f - 2.0f, 6.0f, style::kInkSoft);
    canvas.DrawLine({s / 2.0f, s * 0.28f}, {s / 2.0f, s * 0.72f}, 16.0f, style::kInkSoft);
    canvas.DrawLine({s * 0.28f, s / 2.0f}, {s * 0.72f, s / 2.0f}, 16.0f, style::kInkSoft);
    return SpriteOf(canvas.ToTexture("SetupPlus"));
}

// A friendly robot head: the picture of a computer player.
platform::SpritePtr MakeAiSprite() {
    // Measures are fractions of the side, and later shapes cover earlier ones: antenna, head,
    // visor, eyes, mouth. The eyes at 0.48 sit midway between the visor's edges at 0.36 and 0.60.
    constexpr int s = 160;
    const float f = static_cast<float>(s);
    platform::PixelCanvas canvas(s, s);
    const platform::Color metal = platform::Color::FromHex(0xB0BEC5);
    canvas.DrawLine({f * 0.5f, f * 0.08f}, {f * 0.5f, f * 0.22f}, 6.0f, style::kInkSoft);
    canvas.FillCircle({f * 0.5f, f * 0.08f}, f * 0.05f, style::kDanger);
    canvas.FillRoundedRect({f * 0.16f, f * 0.22f}, {f * 0.84f, f * 0.86f}, f * 0.14f, metal);
    canvas.FillRoundedRect({f * 0.26f, f * 0.36f}, {f * 0.74f, f * 0.60f}, f * 0.08f, style::kInk);
    canvas.FillCircle({f * 0.38f, f * 0.48f}, f * 0.06f, style::kAccent);
    canvas.FillCircle({f * 0.62f, f * 0.48f}, f * 0.06f, style::kAccent);
    canvas.FillRoundedRect({f * 0.36f, f * 0.68f}, {f * 0.64f, f * 0.76f}, f * 0.03f, style::kInkSoft);
    return SpriteOf(canvas.ToTexture("SetupComputer"));
}

const char* LevelKey(AiDecisions::AiLevel level) {
    // Levels other than Strong are shown as the beginner.
    return level == AiDecisions::AiLevel::Strong ? "Computer Expert" : "Computer Beginner";
}

void SetSize(platform::Image* image, glm::vec2 size) {
    image->GetRectTransform()->SetSizeDelta(size);
}

}  // namespace

// --- CharacterSelectionPanel -------------------------------------------------------------------

void CharacterSelectionPanel::SetPreparedToPlay(bool b, const platform::SpritePtr& s) {
    // Puts the slot in use or frees it. IsHuman and Level must be set before the call, since the
    // picture, the random name button and the level line follow from them. Taking a slot draws a
    // new face and name each time, so a caller with its own must set them afterwards. Freeing it
    // leaves Name and FaceName as they were; readers have to check InUse first.
    InUse = b;
    auto* addImage = Add->GetGameObject()->GetComponent<platform::Image>();
    if (b) {
        NameInputField->GetGameObject()->SetActive(true);
        AddButtonText->GetGameObject()->SetActive(false);
        // The seat's colour, a shade darker where the name would not read on it.
        const platform::Color fill = style::ReadableFill(Back->GetColor());
        addImage->SetColor(fill);
        AddButtonText->SetColor(style::TextOn(fill));
        for (platform::Text* text : {NameInputField->TextComponent(), NameInputField->Placeholder()})
            text->SetColor(style::TextOn(fill));
        // Drawn for a computer too: its picture is replaced further down, but FaceName stays and
        // goes into the table.
        SwitchFace();
        SwitchName();
    } else {
        NameInputField->GetGameObject()->SetActive(false);
        AddButtonText->GetGameObject()->SetActive(true);
        addImage->SetColor(platform::Color::White());
        AddButtonText->SetColor(style::kInkSoft);
        // The label may still hold the last player's name, because SetName writes there as well.
        AddButtonText->SetText(Language::GetLang("Add"));
        Avatar->SetSprite(s);
        SetSize(Avatar, kPictureSize);
    }
    // Must come after SwitchFace, which has just put a face and the larger size on the picture.
    // For a person in use the sprite passed in is not shown at all.
    if (!IsHuman) {
        Avatar->SetSprite(s);
        SetSize(Avatar, kPictureSize);
    }
    // The name button and the level line share one place on the card, and these two conditions
    // never hold together.
    NameButton->GetGameObject()->SetActive(b && IsHuman);
    LevelText->GetGameObject()->SetActive(b && !IsHuman);
    LevelText->SetText(Language::GetLang(LevelKey(Level)));
}

void CharacterSelectionPanel::SwitchFace() {
    SetSize(Avatar, kFaceSize);
    // The name is kept beside the sprite because the table carries the name, not the picture.
    FaceName = content ? content->GetNextAvatarSprite() : std::string();
    Avatar->SetSprite(game_sprites::FaceSprite(FaceName));
}

void CharacterSelectionPanel::SwitchName() {
    if (!content) {
        SetName(Language::GetLang("Player"));
        return;
    }
    // Two players of one name would be told apart by nothing on the bands and the board.
    std::string name;
    // Bounded, so that a catalogue with few names cannot hold the screen. If all twenty draws are
    // taken, the last one stays, and NamesShared then keeps the players from going on.
    for (int tries = 0; tries < 20; ++tries) {
        const bool male = platform::Random::Range(0, 2) == 0;
        name = content->GetRandomName(male);
        // The slot's own name does not count as taken, so a draw may return the name it already
        // has.
        if (!nameTaken || !nameTaken(name))
            break;
    }
    SetName(name);
}

void CharacterSelectionPanel::SetName(const std::string& n) {
    Name = n;
    // The name is held in three places: Name, which the table reads, the input field and the
    // button's label. Setting it here keeps them equal.
    if (NameInputField)
        NameInputField->SetText(n);
    AddButtonText->SetText(n);
}

// --- CanvasCharacterSelection ------------------------------------------------------------------

void CanvasCharacterSelection::Start() {
    Instance = this;
    const TableSetup& handed = menus::PendingTable();
    // The exchange clears the flag whether or not the table is then used, so one return restores
    // the table once. It stands before the size test for that reason: the other way round, a short
    // table would leave the flag set.
    if (std::exchange(ReturningFromDraw, false) && handed.Seats.size() >= 2)
        ShowTable(handed);
    else
        CharPanels[0]->SetPreparedToPlay(true, UserSprite);
    HandleRemoveButtons();
}

void CanvasCharacterSelection::ShowTable(const TableSetup& table) {
    // Used slots are freed first, so a seat missing from the table does not linger from before.
    for (CharacterSelectionPanel* slot : CharPanels)
        if (slot->InUse)
            slot->SetPreparedToPlay(false, PlusSprite);
    for (const SeatSetup& seat : table.Seats) {
        // ColorIndex is the slot's number, as Table() writes it. Seats with 0 and 2 fill the first
        // and third slots and leave the others free; an index outside the row is passed over.
        if (seat.ColorIndex < 0 || seat.ColorIndex >= static_cast<int>(CharPanels.size()))
            continue;
        CharacterSelectionPanel* slot = CharPanels[static_cast<std::size_t>(seat.ColorIndex)];
        // Kind and level go in first because SetPreparedToPlay reads them. The seat's name and
        // face go in after it, since it draws random ones that would otherwise replace them.
        slot->IsHuman = seat.IsHuman;
        slot->Level = seat.Level;
        slot->SetPreparedToPlay(true, seat.IsHuman ? UserSprite : AiSprite);
        slot->SetName(seat.Name);
        // A seat without a face keeps the one just drawn.
        if (seat.Face.empty())
            continue;
        slot->FaceName = seat.Face;
        // A computer keeps its robot picture, though its face name is restored for the next table.
        if (seat.IsHuman)
            slot->Avatar->SetSprite(game_sprites::FaceSprite(seat.Face));
    }
}

bool CanvasCharacterSelection::NamesShared() const {
    // Names are compared without outer spaces and tabs and without regard to case: " Ana" and "ana
    // " both become "ana". This is stricter than the nameTaken test of a random draw, which
    // compares the exact text.
    const auto key = [](const std::string& name) {
        const std::size_t first = name.find_first_not_of(" \t");
        const std::size_t last = name.find_last_not_of(" \t");
        // For " Ana " first is 1 and last is 3, so three characters are kept. A name of blanks
        // alone gives an empty key, and two of those count as the same.
        std::string k = first == std::string::npos ? std::string() : name.substr(first, last - first + 1);
        for (char& c : k)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return k;
    };
    for (std::size_t a = 0; a < CharPanels.size(); ++a)
        for (std::size_t b = a + 1; b < CharPanels.size(); ++b)
            if (CharPanels[a]->InUse && CharPanels[b]->InUse &&
                key(CharPanels[a]->Name) == key(CharPanels[b]->Name))
                return true;
    return false;
}

void CanvasCharacterSelection::OnDestroy() {
    // A newer screen may already have set Instance; that one is left in place.
    if (Instance == this)
        Instance = nullptr;
}

void CanvasCharacterSelection::AddOnClick(CharacterSelectionPanel* csp) {
    // The chooser does not know which slot opened it; its answer goes to currentPanel, so this is
    // set before it opens.
    currentPanel = csp;
    AiOrHumanPanel->SetActive(true);
}

void CanvasCharacterSelection::FaceOnClick(CharacterSelectionPanel* csp) {
    currentPanel = csp;
    if (!csp->InUse) {
        // A free slot keeps its picture: it only opens the chooser.
        AiOrHumanPanel->SetActive(true);
        return;
    }
    // A computer's picture does not react. The buttons need no refresh, as a face affects neither
    // the count nor the names.
    if (csp->IsHuman)
        csp->SwitchFace();
}

void CanvasCharacterSelection::NameButtonClick(CharacterSelectionPanel* csp) {
    currentPanel = csp;
    if (!csp->InUse) {
        AiOrHumanPanel->SetActive(true);
        return;
    }
    if (csp->IsHuman)
        csp->SwitchName();
    // The new name can create or resolve a clash, which changes the warning and the Accept button.
    HandleRemoveButtons();
}

void CanvasCharacterSelection::SelectedHumanOnClick() {
    if (!currentPanel)
        return;
    // The kind must be set before the slot is prepared, or it would be drawn as what it was
    // before.
    currentPanel->IsHuman = true;
    currentPanel->SetPreparedToPlay(true, UserSprite);
    HideChooser();
    HandleRemoveButtons();
}

void CanvasCharacterSelection::SelectedAiOnClick(AiDecisions::AiLevel level) {
    if (!currentPanel)
        return;
    currentPanel->IsHuman = false;
    // The level is read when the slot is prepared, to write the level line.
    currentPanel->Level = level;
    currentPanel->SetPreparedToPlay(true, AiSprite);
    HideChooser();
    HandleRemoveButtons();
}

void CanvasCharacterSelection::HideChooser() {
    AiOrHumanPanel->SetActive(false);
}

void CanvasCharacterSelection::RemoveOnClick(CharacterSelectionPanel* csp) {
    currentPanel = csp;
    // The slot keeps its place and colour; the others do not move up.
    csp->SetPreparedToPlay(false, PlusSprite);
    HandleRemoveButtons();
}

void CanvasCharacterSelection::HandleRemoveButtons() {
    // Brings the buttons in line with the slots, and must run after each change to a seat or its
    // name. With one seat used, neither Remove nor Accept is available; with two, both are, unless
    // the names clash, which blocks Accept and shows the warning.
    int used = 0;
    for (const CharacterSelectionPanel* slot : CharPanels)
        used += slot->InUse ? 1 : 0;
    for (CharacterSelectionPanel* slot : CharPanels)
        slot->Remove->GetGameObject()->SetActive(slot->InUse && used > 1);
    const bool shared = NamesShared();
    if (SameNameText)
        SameNameText->GetGameObject()->SetActive(shared);
    AcceptButton->SetInteractable(used > 1 && !shared);
}

TableSetup CanvasCharacterSelection::Table() const {
    TableSetup table;
    for (std::size_t slot = 0; slot < CharPanels.size(); ++slot) {
        const CharacterSelectionPanel* csp = CharPanels[slot];
        if (!csp->InUse)
            continue;
        SeatSetup seat;
        seat.Name = csp->Name;
        seat.Face = csp->FaceName;
        // Free slots are skipped, so a position in Seats is not the slot's number. With the first
        // and last slots used, Seats has two entries with ColorIndex 0 and 3; ShowTable needs that
        // index to put them back.
        seat.ColorIndex = static_cast<int>(slot);
        seat.IsHuman = csp->IsHuman;
        seat.Level = csp->Level;
        table.Seats.push_back(seat);
    }
    return table;
}

void CanvasCharacterSelection::NextOnClick() {
    TableSetup table = Table();
    // Two players of one name would be told apart by nothing on the bands and the board.
    if (table.Seats.size() < 2 || NamesShared()) {
        HandleRemoveButtons();
        return;
    }
    // Stored before the load is asked for, so the table is in place by the time the new scene
    // starts. Without a loading screen it is stored and nothing else happens.
    menus::PendingTable() = std::move(table);
    if (LoadingScreen* loading = LoadingScreen::Get())
        loading->LoadNewScene(SceneNames::WhoStarts, true, false);
}

// Leaves without writing the pending table, so the choices made on this screen are dropped.
void CanvasCharacterSelection::BackOnClick() {
    if (LoadingScreen* loading = LoadingScreen::Get())
        loading->LoadNewScene(SceneNames::MainMenu, true, false);
}

namespace {

platform::Color SlotColor(const GameScriptedContent* content, int slot) {
    // The catalogue's colours come first; a slot beyond them, or no catalogue, takes the built-in
    // seat colours, repeated when they run out. The slot must not be negative, as it is used as an
    // index.
    if (content && slot < static_cast<int>(content->AvatarColors.size()))
        return game_sprites::ToColor(content->AvatarColors[static_cast<std::size_t>(slot)]);
    return style::kSeatColors[static_cast<std::size_t>(slot) % style::kSeatColors.size()];
}

// Builds one card and leaves it free. The callbacks hold plain pointers to the screen and the
// slot, so both must live as long as the controls that call them.
CharacterSelectionPanel* BuildSlot(CanvasCharacterSelection* screen, platform::SceneObject* canvas, int slot,
                                   GameScriptedContent* content) {
    using menus::MakeButton;
    using menus::MakeText;
    using menus::Place;
    using menus::RectOf;
    const glm::vec2 cardSize = {420.0f, 580.0f};
    platform::Image* card = menus::MakeCard("Slot " + std::to_string(slot), canvas, style::kPaper, cardSize);
    // The centres lie 470 apart, at -705, -235, 235 and 705; cards 420 wide leave gaps of 50.
    Place(card->GetRectTransform(), {-705.0f + 470.0f * static_cast<float>(slot), -20.0f}, cardSize);
    auto* csp = card->GetGameObject()->AddComponent<CharacterSelectionPanel>();
    csp->content = content;
    csp->nameTaken = [screen, csp](const std::string& name) {
        for (const CharacterSelectionPanel* other : screen->CharPanels) {
            // Free slots are ignored because they keep their old names, and the slot itself
            // because it is the one being renamed. A null entry is skipped as well.
            if (other && other != csp && other->InUse && other->Name == name)
                return true;
        }
        return false;
    };
    platform::SceneObject* root = card->GetGameObject();

    csp->Back = platform::ui::CreateImage("Back", root, SlotColor(content, slot), style::CircleSprite());
    // The circle is decoration and must not take the clicks meant for the controls around it.
    csp->Back->SetRaycastTarget(false);
    Place(csp->Back->GetRectTransform(), {0.0f, 110.0f}, {300.0f, 300.0f});

    csp->Avatar = platform::ui::CreateImage("Avatar", root, platform::Color::White());
    csp->Avatar->SetPreserveAspect(true);
    Place(csp->Avatar->GetRectTransform(), {0.0f, 110.0f}, kPictureSize);
    csp->Face = csp->Avatar->GetGameObject()->AddComponent<platform::Button>();
    csp->Face->OnClick().Subscribe([screen, csp] { screen->FaceOnClick(csp); });

    const glm::vec2 nameSize = {360.0f, 88.0f};
    csp->Add = MakeButton("Add", root, Language::GetLang("Add"), platform::Color::White(), nameSize,
                          [screen, csp] { screen->AddOnClick(csp); });
    Place(RectOf(csp->Add), {0.0f, -110.0f}, nameSize);
    csp->AddButtonText = menus::ButtonLabel(csp->Add);

    // The field is a child of the Add button and is stretched over it. SetPreparedToPlay shows
    // either the field or the button's label, so one spot serves both for adding a player and for
    // typing the name.
    csp->NameInputField = platform::ui::CreateInputField("Name", csp->Add->GetGameObject(),
                                                         Language::GetLang("Player Name"), nameSize);
    platform::ui::Stretch(RectOf(csp->NameInputField));
    // The field's own background is made clear, so the button's fill, set to the seat's colour,
    // shows behind the name.
    csp->NameInputField->GetGameObject()->GetComponent<platform::Image>()->SetColor(platform::Color::Clear());
    csp->NameInputField->SetCharacterLimit(kNameLimit);
    for (platform::Text* text : {csp->NameInputField->TextComponent(), csp->NameInputField->Placeholder()}) {
        text->SetColor(platform::Color::White());
        text->SetBold(true);
        text->SetFontSize(36);
        text->SetAlignment(platform::TextAnchor::MiddleCenter);
    }
    csp->NameInputField->OnEndEdit().Subscribe([screen, csp](const std::string& text) {
        // An emptied field keeps the name it had.
        if (text.find_first_not_of(" \t") == std::string::npos)
            csp->SetName(csp->Name);
        else
            csp->SetName(text);
        // A typed name can clash with another seat, so the warning and Accept are worked out again
        // at once.
        screen->HandleRemoveButtons();
    });

    const glm::vec2 smallSize = {360.0f, 72.0f};
    csp->NameButton = MakeButton("Random Name", root, Language::GetLang("Random Name"), style::kInkSoft,
                                 smallSize, [screen, csp] { screen->NameButtonClick(csp); });
    Place(RectOf(csp->NameButton), {0.0f, -220.0f}, smallSize);
    if (platform::Text* label = menus::ButtonLabel(csp->NameButton))
        label->SetFontSize(style::kSmallSize + 4);
    csp->LevelText = MakeText("Level", root, "", style::kSmallSize + 4, true, style::kInkSoft);
    Place(RectOf(csp->LevelText), {0.0f, -220.0f}, smallSize);

    csp->Remove = MakeButton("Remove", root, "×", style::kDanger, {72.0f, 72.0f},
                             [screen, csp] { screen->RemoveOnClick(csp); });
    // The centre is 48 in from the top right corner, at (162, 242); a button 72 wide then stands
    // 12 from both edges.
    Place(RectOf(csp->Remove), {cardSize.x / 2.0f - 48.0f, cardSize.y / 2.0f - 48.0f}, {72.0f, 72.0f});
    // Comes last because it touches the picture, the field, the label, the name button and the
    // level line, which must all exist by now.
    csp->SetPreparedToPlay(false, screen->PlusSprite);
    return csp;
}

}  // namespace

CanvasCharacterSelection* BuildCharacterSelection() {
    using menus::MakeButton;
    using menus::MakeText;
    using menus::Place;
    using menus::RectOf;
    platform::SceneObject* canvas = menus::MakeScreen("Canvas Character Selection");
    auto* screen = canvas->AddComponent<CanvasCharacterSelection>();
    GameScriptedContent* content = menus::Content();
    // The pictures are made before the slots, since BuildSlot ends by showing the plus.
    screen->PlusSprite = MakePlusSprite();
    screen->AiSprite = MakeAiSprite();
    // A person's slot shows a drawn face as soon as it is taken, so this sprite is just a stand-by
    // value for the call.
    screen->UserSprite = screen->PlusSprite;

    // A row of four in a window wider than tall, two by two in one held upright.
    menus::OrientationLayout* layout = menus::LayoutOf(canvas);
    platform::Text* title =
        MakeText("Title", canvas, Language::GetLang("Players"), style::kTitleSize, true, style::kInk);
    Place(RectOf(title), {0.0f, 330.0f}, {1200.0f, 100.0f});
    layout->Add(RectOf(title), {0.0f, 330.0f}, {0.0f, 745.0f});
    for (int slot = 0; slot < 4; ++slot) {
        CharacterSelectionPanel* csp = BuildSlot(screen, canvas, slot, content);
        // The index is also the seat's colour and its place in the table. Each of the four must be
        // filled before the screen's methods run, as they use the entries without a null test.
        screen->CharPanels[static_cast<std::size_t>(slot)] = csp;
        // The first position is for the wide window and equals the one set in BuildSlot; the
        // second is for the upright one. There slots 0 and 1 form the upper row at y 370 and slots
        // 2 and 3 the lower at -240, with x -235 or 235.
        layout->Add(RectOf(csp), {-705.0f + 470.0f * static_cast<float>(slot), -20.0f},
                    {slot % 2 == 0 ? -235.0f : 235.0f, slot < 2 ? 370.0f : -240.0f});
    }

    const glm::vec2 size = {420.0f, style::kButtonHeight};
    screen->BackButton = MakeButton("Back", canvas, Language::GetLang("Back"), style::kInkSoft, size,
                                    [screen] { screen->BackOnClick(); });
    Place(RectOf(screen->BackButton), {-700.0f, -420.0f}, size);
    layout->Add(RectOf(screen->BackButton), {-700.0f, -420.0f}, {-260.0f, -780.0f});
    screen->AcceptButton = MakeButton("Accept", canvas, Language::GetLang("Next"), style::kSuccess, size,
                                      [screen] { screen->NextOnClick(); });
    Place(RectOf(screen->AcceptButton), {700.0f, -420.0f}, size);
    layout->Add(RectOf(screen->AcceptButton), {700.0f, -420.0f}, {260.0f, -780.0f});
    screen->SameNameText = MakeText("SameName", canvas, Language::GetLang("Names Must Differ"),
                                    style::kBodySize, true, style::kDanger);
    // The warning takes the middle of the button row: it reaches from -450 to 450, and the buttons
    // begin 40 beyond it on either side.
    Place(RectOf(screen->SameNameText), {0.0f, -420.0f}, {900.0f, style::kButtonHeight});
    screen->SameNameText->SetWrap(true);
    screen->SameNameText->GetGameObject()->SetActive(false);

    screen->AiOrHumanPanel = menus::MakeModal("AiOrHuman", canvas, {800.0f, 700.0f});
    // The choices are placed on the modal's inner card, so their positions count from the card's
    // centre.
    platform::SceneObject* card = screen->AiOrHumanPanel->FindChild("Card");
    Place(RectOf(MakeText("Title", card, Language::GetLang("Who Plays"), style::kHeadingSize, true,
                          style::kInk)),
          {0.0f, 260.0f}, {740.0f, 80.0f});
    const glm::vec2 choice = {620.0f, style::kButtonHeight};
    screen->ChooseHumanButton = MakeButton("Human", card, Language::GetLang("Human"), style::kPrimary, choice,
                                           [screen] { screen->SelectedHumanOnClick(); });
    Place(RectOf(screen->ChooseHumanButton), {0.0f, 130.0f}, choice);
    screen->ChooseAiRandomButton =
        MakeButton("Computer Beginner", card, Language::GetLang("Computer Beginner"), style::kAccent, choice,
                   [screen] { screen->SelectedAiOnClick(AiDecisions::AiLevel::Random); });
    Place(RectOf(screen->ChooseAiRandomButton), {0.0f, 10.0f}, choice);
    screen->ChooseAiStrongButton =
        MakeButton("Computer Expert", card, Language::GetLang("Computer Expert"), style::kDanger, choice,
                   [screen] { screen->SelectedAiOnClick(AiDecisions::AiLevel::Strong); });
    Place(RectOf(screen->ChooseAiStrongButton), {0.0f, -110.0f}, choice);
    // Cancel closes the chooser without touching the slot. currentPanel stays set, which does no
    // harm because each way of opening the chooser sets it anew.
    screen->ChooseCancelButton = MakeButton("Cancel", card, Language::GetLang("Cancel"), style::kInkSoft,
                                            choice, [screen] { screen->HideChooser(); });
    Place(RectOf(screen->ChooseCancelButton), {0.0f, -250.0f}, choice);
    return screen;
}
