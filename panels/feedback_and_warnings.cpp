/*
 * Model events become short-lived signs, rolling numbers and a panel for the house or profession
 * just acquired. A money, debt, success, card or gift event reaches the WarningsManager, which
 * makes a sign if the player concerned is the current one, places it under the signs already up
 * and has it shown. The sign then runs on its own timers and reports its end through
 * SignDestroyed, so the manager can close the gap. Money signs also start a roll in the
 * NumberAnimator. The builders at the end must run first, as they supply the templates and
 * pointers that the classes use.
 */
#include "panels/feedback_and_warnings.h"

#include <algorithm>
#include <cmath>

#include "board_world/board_art.h"
#include "front_end/common/style.h"
#include "front_end/localization/language.h"
#include "model/game_scripted_content.h"
#include "panels/panel_choose_something.h"
#include "panels/panel_rules.h"
#include "platform/culture/culture.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/time.h"

using BoxTypes = BryBoardBox::BoxTypes;
using namespace panel_kit;
using platform::SceneObject;

// ---- PanelWarning ----

const char* PanelWarning::SpriteTypeName(SpriteType type) {
    // Same order as SpriteType, since the enum value is the index. The name is also what Show
    // passes to CatalogueColor, so a changed spelling changes the colour lookup.
    static const char* names[kSpriteTypeCount] = {"GoodMoney",     "BadMoney", "Debt",         "Success",
                                                  "Child",         "Merriage", "CardAcquired", "CardUsed",
                                                  "CardCountered", "Etc"};
    const int i = static_cast<int>(type);
    // A value outside 0 to 9 falls back to "Etc" instead of reading past the table.
    return i >= 0 && i < kSpriteTypeCount ? names[i] : "Etc";
}

// Fills, sizes and reveals a sign built by MakeWarningSign, then starts the timers that end it.
// Until this runs the sign is inactive and nothing will remove it, so whoever instantiates a sign
// must show it.
void PanelWarning::Show(const std::string& text, SpriteType stype) {
    // The sign type's colour, a shade darker where its text would not read on it.
    const platform::Color colour = style::ReadableFill(CatalogueColor(Content, SpriteTypeName(stype)));
    GetGameObject()->SetAsLastSibling();
    // Unlike SpriteTypeName this indexes the array directly, so stype must be one of the enum's
    // values.
    sprite->SetSprite(WarningSprites[static_cast<std::size_t>(stype)]);
    warningText->SetText(text);
    warningText->SetColor(style::TextOn(colour));
    // A text longer than the sign widens it, up to kMaxWidth; longer still, it is drawn smaller.
    if (rect) {
        // Measured after SetText, as the width depends on the new text. A text 400 wide wants 500
        // and keeps the sign at 620; one of 700 gives 800; one of 1000 wants 1100 and is held at
        // 980.
        const float wanted = warningText->PreferredSize().x + kTextLeft + kTextRight;
        rect->SetSizeDelta({std::clamp(wanted, kWidth, kMaxWidth), rect->SizeDelta().y});
    }
    TooltipPointer->SetColor(colour);
    if (auto* own = GetGameObject()->GetComponent<platform::Image>())
        own->SetColor(colour);
    // Activated last, so the sign never appears with the template's empty text and accent colour.
    GetGameObject()->SetActive(true);
    // With TimeAlive at 4 the sign starts to fade at 3.5 seconds and is destroyed at 4. The half
    // second between the two is the length of the "Hiding" clip, so change them together.
    Invoke([this] { DestroyDelayed(); }, TimeAlive);
    Invoke([this] { Hide(); }, TimeAlive - 0.5f);
}

void PanelWarning::Update() {
    // Repeated each frame so that siblings added to the parent later do not cover the sign.
    GetGameObject()->SetAsLastSibling();
}

// Starts the fade and clears alive, which makes DestroyBeforeTime leave a fading sign to the timer
// already set for it. The trigger name must match the one declared in MakeWarningSign.
void PanelWarning::Hide() {
    alive = false;
    if (animator)
        animator->SetTrigger("Hide");
}

void PanelWarning::DestroyDelayed() {
    // Raised while the sign still exists, so WarningsManager drops its pointer before Update could
    // follow it to a destroyed object.
    SignDestroyed.Raise(this);
    SceneObject::Destroy(GetGameObject());
}

// Ends a sign ahead of its timers but still with the full fade. A sign that is already hiding is
// left alone, so its end is not pushed back.
void PanelWarning::DestroyBeforeTime() {
    if (!alive)
        return;
    // Drops the two calls set by Show; otherwise they would stay pending beside the new
    // half-second one.
    CancelInvoke();
    Hide();
    Invoke([this] { DestroyDelayed(); }, 0.5f);
}

// ---- WarningsManager ----

void WarningsManager::Start() {
    // The list is static and outlives any one manager, so pointers left from an earlier scene are
    // dropped here.
    panels.clear();
    // The events are static too. Each subscription's token is kept so that OnDestroy can undo
    // exactly that one.
    auto money =
        BryPlayer::MoneyChangedEvent.Subscribe([this](BryPlayer* p, float a) { MoneyChangedWarning(p, a); });
    auto debt =
        BryPlayer::DebtAddedEvent.Subscribe([this](BryPlayer* p, float a) { DebtChangedWarning(p, a); });
    auto success = BryPlayer::SuccessAddedEvent.Subscribe([this](BryPlayer* p) { SuccessChanged(p); });
    auto acquired =
        BryPlayer::CardAcquiredEvent.Subscribe([this](BryPlayer* p, BryCard* c) { CardAcquired(p, c); });
    auto used = BryPlayer::CardUsedEvent.Subscribe([this](BryPlayer* p, BryCard* c) { CardUsed(p, c); });
    auto countered = BryCard::CardCountered.Subscribe(
        [this](BryPlayer* p, BryCard* c, BryCard* with) { CardCountered(p, c, with); });
    auto destroyed = PanelWarning::SignDestroyed.Subscribe([this](PanelWarning* pw) { DestroySign(pw); });
    auto gift = BryPlayer::GiftGivenEvent.Subscribe(
        [this](BryPlayer* giver, BryPlayer* receiver, float a) { GiftGiven(giver, receiver, a); });
    // One undo per subscription above, each holding its token by value. A new subscription needs
    // its entry here, or its handler stays registered after the manager is gone.
    unsubscribe_ = {
        [money] { BryPlayer::MoneyChangedEvent.Unsubscribe(money); },
        [debt] { BryPlayer::DebtAddedEvent.Unsubscribe(debt); },
        [success] { BryPlayer::SuccessAddedEvent.Unsubscribe(success); },
        [acquired] { BryPlayer::CardAcquiredEvent.Unsubscribe(acquired); },
        [used] { BryPlayer::CardUsedEvent.Unsubscribe(used); },
        [countered] { BryCard::CardCountered.Unsubscribe(countered); },
        [destroyed] { PanelWarning::SignDestroyed.Unsubscribe(destroyed); },
        [gift] { BryPlayer::GiftGivenEvent.Unsubscribe(gift); },
    };
}

void WarningsManager::OnDestroy() {
    // The handlers capture this, so they must be gone before the manager is; an event raised later
    // would otherwise call into a destroyed object.
    for (const auto& undo : unsubscribe_)
        undo();
    unsubscribe_.clear();
    panels.clear();
}

// The gate for all signs: returns null when there is no current player, when the event concerns
// somebody else, or when no template is set. Callers must test the result. The sign is returned
// still inactive, for the caller to show.
PanelWarning* WarningsManager::InstantiateWarningSign(BryPlayer* player) {
    BryPlayer* current = CurrentPlayer ? CurrentPlayer() : nullptr;
    if (!current || player != current || !PanelWarnToPlayerPrefab)
        return nullptr;
    // Without a canvas the signs go under the manager's own object.
    SceneObject* object = PanelWarnToPlayerPrefab(SignsParent ? SignsParent : GetGameObject());
    object->GetTransform().SetLocalScale({1.0f, 1.0f, 1.0f});
    auto* sign = object->GetComponent<PanelWarning>();
    panels.push_back(sign);
    const float n = static_cast<float>(panels.size());
    // Placed by its count in the list: the first sign at -200, the second at -290, the third at
    // -380. Update computes the same places from index 0, so both formulas must agree.
    sign->rect->SetAnchoredPosition({50.0f, StartY + SeparationY * (n - 1.0f)});
    return sign;
}

// Shows gains and losses with different icons and colours, then rolls the money figure. A change
// of zero makes no sign and no roll.
void WarningsManager::MoneyChangedWarning(BryPlayer* player, float amount) {
    if (amount == 0.0f)
        return;
    PanelWarning* sign = InstantiateWarningSign(player);
    if (!sign)
        return;
    sign->Show(platform::culture::FormatCurrency(amount),
               amount < 0 ? PanelWarning::SpriteType::BadMoney : PanelWarning::SpriteType::GoodMoney);
    // Reached only when a sign was made, so another player's change never rolls the current
    // player's figure. The roll goes from the balance before the change to the present one, over
    // one second, and is skipped without a text or an animator.
    if (PlayerDataMoney)
        if (NumberAnimator* numbers = NumberAnimator::Get())
            numbers->Animate(PlayerDataMoney, player->MoneyBeforeChange, player->Money, 1.0f, true);
}

void WarningsManager::DebtChangedWarning(BryPlayer* player, float amount) {
    if (PanelWarning* sign = InstantiateWarningSign(player))
        sign->Show(Language::GetLang("Debt") + " " + platform::culture::FormatCurrency(amount),
                   PanelWarning::SpriteType::Debt);
}

// The event carries no count, so one raise stands for one success and the text says 1.
void WarningsManager::SuccessChanged(BryPlayer* player) {
    if (PanelWarning* sign = InstantiateWarningSign(player))
        sign->Show(Language::GetLang("Success") + " " + "1", PanelWarning::SpriteType::Success);
}

// The card's name serves as a language key, so the sign shows the name in the player's language.
void WarningsManager::CardAcquired(BryPlayer* player, BryCard* card) {
    if (PanelWarning* sign = InstantiateWarningSign(player))
        sign->Show(Language::GetLang("CardAcquired") + " " + Language::GetLang(card->Name.str()),
                   PanelWarning::SpriteType::CardAcquired);
}

void WarningsManager::CardUsed(BryPlayer* player, BryCard* card) {
    if (PanelWarning* sign = InstantiateWarningSign(player))
        sign->Show(Language::GetLang("CardUsed") + " " + Language::GetLang(card->Name.str()),
                   PanelWarning::SpriteType::CardUsed);
}

// Makes up to two signs, both for player: first the card that was stopped, then who stopped it and
// with what. The second is left out when the counter card or its holder is unknown.
void WarningsManager::CardCountered(BryPlayer* player, BryCard* card, BryCard* counteredWith) {
    if (PanelWarning* sign = InstantiateWarningSign(player))
        sign->Show(Language::GetLang("CardCountered") + " " + Language::GetLang(card->Name.str()),
                   PanelWarning::SpriteType::CardCountered);
    // Who stopped it: the counter card's holder (the card's target), and with what.
    const BryPlayer* by =
        counteredWith && counteredWith->ownerPlayer ? counteredWith->ownerPlayer : card->targetPlayer;
    if (!by || !counteredWith)
        return;
    if (PanelWarning* sign = InstantiateWarningSign(player))
        sign->Show(Rules::FillFigures(
                       Language::GetLang("Countered By"),
                       {{"PLAYER", by->Name}, {"COUNTER", Language::GetLang(counteredWith->Name.str())}}),
                   PanelWarning::SpriteType::CardCountered);
}

// The receiver decides whether the sign appears: a gift to somebody whose turn it is not shows
// nothing. The giver is needed for the name in the text, so a gift without one is ignored.
void WarningsManager::GiftGiven(BryPlayer* giver, BryPlayer* receiver, float amount) {
    if (!giver)
        return;
    if (PanelWarning* sign = InstantiateWarningSign(receiver))
        sign->Show(Rules::FillFigures(
                       Language::GetLang("Gift From"),
                       {{"PLAYER", giver->Name}, {"AMOUNT", platform::culture::FormatCurrency(amount)}}),
                   PanelWarning::SpriteType::GoodMoney);
}

void WarningsManager::DestroySign(PanelWarning* pw) {
    // Signs after the removed one move down an index, which gives them a higher target in Update.
    // A sign not in the list changes nothing.
    panels.erase(std::remove(panels.begin(), panels.end(), pw), panels.end());
}

void WarningsManager::RemoveAllAlive() {
    // A copy, so the loop stays valid even if a sign leaves the list while it runs.
    const std::vector<PanelWarning*> living = panels;
    for (PanelWarning* sign : living)
        sign->DestroyBeforeTime();
}

void WarningsManager::Update() {
    // A sign below its place glides up into it; one above it (a new sign) is put there at once.
    for (std::size_t i = 0; i < panels.size(); ++i) {
        platform::RectTransform* rect = panels[i]->rect;
        // Y grows upwards and SeparationY is negative, so a larger target is higher on the screen.
        // When the first sign goes, the one at -290 becomes index 0 with target -200, and climbs
        // by PlacementSpeed units a second; min stops it from overshooting.
        const float target = StartY + SeparationY * static_cast<float>(i);
        const glm::vec2 at = rect->AnchoredPosition();
        if (target > at.y)
            rect->SetAnchoredPosition(
                {50.0f, std::min(target, at.y + PlacementSpeed * platform::Time::DeltaTime())});
        else
            rect->SetAnchoredPosition({50.0f, target});
    }
}

// ---- NumberAnimator ----

void NumberAnimator::Awake() {
    // Keeps a single animator: a second one removes itself and leaves the first registered.
    if (instance && instance != this) {
        SceneObject::Destroy(this);
        return;
    }
    instance = this;
    // Idle slots made in advance for reuse. The number is no limit, as Animate adds a slot when
    // all are running.
    Anims.assign(17, NumberAnim{});
}

void NumberAnimator::OnDestroy() {
    // A duplicate that removed itself in Awake must not clear the pointer to the live animator.
    if (instance == this)
        instance = nullptr;
}

// Takes the first idle slot, or adds one, and sets up the roll; the text itself first changes in
// the next Update. The slot holds the text weakly, so the text may be destroyed during the roll.
void NumberAnimator::Animate(platform::Text* t, float from, float to, float time, bool isMoney) {
    auto idle = std::find_if(Anims.begin(), Anims.end(), [](const NumberAnim& a) { return !a.running; });
    if (idle == Anims.end()) {
        Anims.emplace_back();
        // Looked up again because emplace_back can move the vector's storage and invalidate the
        // old iterator.
        idle = Anims.end() - 1;
    }
    idle->text = t;
    idle->from = from;
    idle->to = to;
    // A reused slot still holds the elapsed time of its last roll, so it starts again from zero.
    idle->T = 0.0f;
    idle->TotalTime = time;
    idle->running = true;
    idle->IsMoney = isMoney;
}

// Stops the rolls on this text where they stand: the last number written stays. FinishAll is the
// one that jumps to the final value.
void NumberAnimator::CancelAnimation(const platform::Text* textObject) {
    for (NumberAnim& anim : Anims)
        if (anim.text.Get() == textObject)
            anim.running = false;
}

void NumberAnimator::FinishAll() {
    for (NumberAnim& anim : Anims) {
        if (!anim.running)
            continue;
        anim.T = anim.TotalTime;
        // A text destroyed meanwhile is skipped, but its slot is still freed below.
        if (platform::Text* text = anim.text.Get())
            text->SetText(anim.IsMoney ? platform::culture::FormatCurrency(anim.to)
                                       : std::to_string(static_cast<long long>(std::lround(anim.to))));
        anim.running = false;
    }
}

// Moves each running roll on by the frame's time and writes the value in between, as currency or
// as a rounded whole number. From 1000 to 5000 in one second, a quarter of the way shows 2000.
void NumberAnimator::Update() {
    const float dt = platform::Time::DeltaTime();
    for (NumberAnim& anim : Anims) {
        if (!anim.running)
            continue;
        platform::Text* text = anim.text.Get();
        // The text was destroyed during its roll: the slot is freed for another.
        if (!text) {
            anim.running = false;
            continue;
        }
        anim.T += dt;
        // Clamped so that a long last frame does not carry the number past its end. A duration of
        // zero counts as complete, which avoids the division and shows the final value at once.
        const float t = anim.TotalTime > 0.0f ? std::clamp(anim.T / anim.TotalTime, 0.0f, 1.0f) : 1.0f;
        const float value = anim.from + (anim.to - anim.from) * t;
        text->SetText(anim.IsMoney ? platform::culture::FormatCurrency(value)
                                   : std::to_string(static_cast<long long>(std::lround(value))));
        if (anim.T >= anim.TotalTime)
            anim.running = false;
    }
}

// ---- PanelFeedBack ----

void PanelFeedBack::ClearLastOptions() {
    for (ChooseSelectionButton* option : options)
        SceneObject::Destroy(option->GetGameObject());
    options.clear();
}

// Rebuilds the panel for what the player now owns: one option for a house on a Home box or a
// profession on a Profession box. In other cases the old option is gone and none is added.
void PanelFeedBack::Show(std::shared_ptr<BryBoardBox> box, AnswerCallback onClose, BryPlayer* player) {
    IngamePanelBase::Show(box, std::move(onClose), player);
    ClearLastOptions();
    if (!CurrentBox || !CurrentPlayer)
        return;
    // Makes an option from a template and wires its click to the given answer. OnClose is read at
    // the click, not here, and may be empty.
    auto place = [this](const PanelTemplate& prefab, int answer) {
        SceneObject* object = prefab(OptionsParent);
        auto* option = object->GetComponent<ChooseSelectionButton>();
        object->GetComponent<platform::RectTransform>()->SetAnchoredPosition({0.0f, 0.0f});
        object->GetTransform().SetLocalScale({1.0f, 1.0f, 1.0f});
        option->button->OnClick().Subscribe([this, answer] {
            if (OnClose)
                OnClose(answer);
        });
        options.push_back(option);
        return option;
    };
    if (CurrentBox->BoxType == BoxTypes::Home && CurrentPlayer->House) {
        const HouseData& house = *CurrentPlayer->House;
        Title->SetText(Language::GetLang("Choose your House"));
        // The answer of a click on the option is the house's index in the catalogue, or -1 without
        // a catalogue.
        ChooseSelectionButton* option =
            place(ChooseHousePrefab, Content ? Content->GetIndexOfHouse(&house) : -1);
        option->Title->SetText(Language::GetLang(HouseNameKey(house)));
        option->Cost01->SetText(platform::culture::FormatCurrency(house.CostMin));
        option->Cost02->SetText(platform::culture::FormatCurrency(house.CostMax));
        option->Back->SetSprite(IconForSpriteName(house.ImageSource));
        // Stars go with a house only; the profession branch does not touch them.
        stars->SetActive(true);
    } else if (CurrentBox->BoxType == BoxTypes::Profession && CurrentPlayer->Profession) {
        const ProfessionData& profession = *CurrentPlayer->Profession;
        Title->SetText(Language::GetLang("Choose your Profession"));
        ChooseSelectionButton* option =
            place(ChooseProfessionPrefab, Content ? Content->GetIndexOfProfession(&profession) : -1);
        option->Title->SetText(Language::GetLang(profession.Name));
        option->Cost01->SetText(Language::GetLang("Salary") + " " +
                                platform::culture::FormatCurrency(profession.Salary));
        option->Cost02->SetText(Language::GetLang("Taxes") + " " +
                                platform::culture::FormatCurrency(profession.Taxes));
        option->Back->SetSprite(IconForSpriteName(profession.ImageSource));
    }
}

// The OK button. The stars are put out so that a profession shown next does not inherit them. The
// answer goes last: the callback finds the panel closed, and if it opens the panel again, Hide
// does not undo that.
void PanelFeedBack::ButtonOnClick() {
    Hide();
    stars->SetActive(false);
    if (OnClose)
        OnClose(kOK);
}

// ---- Builders ----

SceneObject* MakeWarningSign(SceneObject* parent, const GameScriptedContent* content) {
    const glm::vec2 size{PanelWarning::kWidth, 76.0f};
    platform::Image* tag =
        platform::ui::CreateImage("Warning Sign", parent, style::kAccent, style::ButtonSprite());
    tag->SetType(platform::Image::Type::Sliced);
    // Signs lie over the game's canvas, so they and their parts let clicks through to what is
    // beneath.
    tag->SetRaycastTarget(false);
    SceneObject* object = tag->GetGameObject();
    auto* rect = tag->GetRectTransform();
    // Anchored and pivoted at the top left: the manager's negative y values count down from the
    // top edge, and a sign widened by Show grows to the right while its left edge stays in place.
    rect->SetAnchors({0.0f, 1.0f}, {0.0f, 1.0f});
    rect->SetPivot({0.0f, 1.0f});
    rect->SetSizeDelta(size);
    object->AddComponent<platform::CanvasGroup>()->SetBlocksRaycasts(false);
    auto* sign = object->AddComponent<PanelWarning>();
    sign->Content = content;
    sign->rect = rect;
    sign->TooltipPointer =
        platform::ui::CreateImage("TooltipPointer", object, style::kAccent, style::CircleSprite());
    sign->TooltipPointer->SetRaycastTarget(false);
    auto* pointer = sign->TooltipPointer->GetRectTransform();
    pointer->SetAnchors({0.0f, 0.5f}, {0.0f, 0.5f});
    pointer->SetSizeDelta({92.0f, 92.0f});
    pointer->SetAnchoredPosition({20.0f, 0.0f});
    sign->sprite =
        platform::ui::CreateImage("Sprite", sign->TooltipPointer->GetGameObject(), platform::Color::White());
    sign->sprite->SetRaycastTarget(false);
    PlaceCentred(sign->sprite->GetRectTransform(), {0.0f, 0.0f}, {72.0f, 72.0f});
    sign->warningText = MakeText("Text", object, "", style::kBodySize, true, platform::Color::White(),
                                 platform::TextAnchor::MiddleLeft);
    // Kept on one line, so the preferred width Show measures is that of the whole text.
    sign->warningText->SetWrap(false);
    auto* text = sign->warningText->GetRectTransform();
    // Stretched over the sign with fixed margins, so the text area follows when Show changes the
    // width.
    text->SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    text->SetOffsets({PanelWarning::kTextLeft, 0.0f}, {-PanelWarning::kTextRight, 0.0f});
    // In SpriteType order, like the names in SpriteTypeName. A new type needs an entry in both and
    // a larger kSpriteTypeCount.
    const char* icons[PanelWarning::kSpriteTypeCount] = {
        "arrow_up", "arrow_down", "warning", "star", "family", "rings", "star", "dice", "lightning", "coin"};
    for (int i = 0; i < PanelWarning::kSpriteTypeCount; ++i)
        sign->WarningSprites[static_cast<std::size_t>(i)] = board_art::FloorIconSprite(icons[i]);

    using platform::AnimatedProperty;
    auto in = std::make_shared<platform::AnimationClip>("Shown", 0.25f);
    in->AddCurve("", AnimatedProperty::Alpha, {{0.0f, 0.0f}, {0.25f, 1.0f}});
    // Lasts the half second that both Show and DestroyBeforeTime leave between Hide and
    // destruction. A longer clip would be cut off.
    auto out = std::make_shared<platform::AnimationClip>("Hiding", 0.5f);
    out->AddCurve("", AnimatedProperty::Alpha, {{0.0f, 1.0f}, {0.5f, 0.0f}});
    sign->animator = object->AddComponent<platform::Animator>();
    // The one transition leads from "Shown" to "Hiding", so a sign that has begun to fade cannot
    // come back.
    sign->animator->SetController(platform::AnimatorControllerBuilder()
                                      .Trigger("Hide")
                                      .State("Shown", in)
                                      .State("Hiding", out)
                                      .Transition("Shown", "Hiding")
                                      .IfTrue("Hide")
                                      .Build());
    object->SetActive(false);
    return object;
}

// Wires the manager to the canvas, the current player and the sign template. The template keeps
// the content pointer, so the content must outlive the manager. PlayerDataMoney is not set here;
// until the caller sets it, money signs appear without the roll.
WarningsManager* BuildWarningsManager(SceneObject* canvas, const GameScriptedContent* content,
                                      std::function<BryPlayer*()> currentPlayer) {
    auto* manager = SceneObject::Create("Warnings Manager")->AddComponent<WarningsManager>();
    manager->SignsParent = canvas;
    manager->CurrentPlayer = std::move(currentPlayer);
    manager->PanelWarnToPlayerPrefab = [content](SceneObject* parent) {
        return MakeWarningSign(parent, content);
    };
    return manager;
}

NumberAnimator* BuildNumberAnimator() {
    // Its Awake registers it as the instance that NumberAnimator::Get returns.
    return SceneObject::Create("Number Animator")->AddComponent<NumberAnimator>();
}

// Builds the panel hidden, with its option templates and OK button ready for Show. The house and
// profession templates keep the content pointer, so it must stay valid as long as the panel does.
PanelFeedBack* BuildPanelFeedBack(SceneObject* canvas, const GameScriptedContent* content) {
    SceneObject* root = MakeModalPanel("Panel FeedBack", canvas, {760.0f, 740.0f});
    SceneObject* card = root->FindChild("Panel");
    auto* panel = root->AddComponent<PanelFeedBack>();
    panel->Content = content;
    panel->Title = MakeText("Title", card, "", style::kTitleSize, true, style::kInk);
    panel->Title->SetWrap(false);
    PlaceFromTop(panel->Title->GetRectTransform(), style::kPadding, {700.0f, 80.0f});
    // Stars around the new house.
    panel->stars = platform::ui::CreateElement("Stars", card, {760.0f, 600.0f})->GetGameObject();
    PlaceCentred(panel->stars->GetComponent<platform::RectTransform>(), {0.0f, 0.0f}, {760.0f, 600.0f});
    // Packed as x, y and size: the first is a star 70 wide, 330 left of the centre and 180 above
    // it.
    const glm::vec3 places[6] = {{-330, 180, 70}, {330, 200, 90},   {-340, -60, 56},
                                 {340, -40, 64},  {-300, -250, 48}, {310, -240, 52}};
    for (const glm::vec3& p : places) {
        platform::Image* star = platform::ui::CreateImage("Star", panel->stars, platform::Color::White(),
                                                          board_art::FloorIconSprite("star"));
        star->SetRaycastTarget(false);
        PlaceCentred(star->GetRectTransform(), {p.x, p.y}, {p.z, p.z});
    }
    // Hidden until Show presents a house.
    panel->stars->SetActive(false);
    panel->OptionsParent = platform::ui::CreateElement("Options", card, {760.0f, 560.0f})->GetGameObject();
    PlaceCentred(panel->OptionsParent->GetComponent<platform::RectTransform>(), {0.0f, 10.0f},
                 {760.0f, 560.0f});
    panel->ChooseHousePrefab = [content](SceneObject* parent) { return MakeHouseOption(parent, content); };
    panel->ChooseProfessionPrefab = [content](SceneObject* parent) {
        return MakeProfessionOption(parent, content);
    };
    panel->ChoosePlayerPrefab = [](SceneObject* parent) { return MakePlayerOption(parent); };
    panel->AcceptButton =
        MakeButton("Accept", card, Language::GetLang("OK"), style::kSuccess, {300.0f, 96.0f});
    PlaceCentred(RectOf(panel->AcceptButton), {0.0f, -370.0f}, {300.0f, 96.0f});
    panel->AcceptButton->OnClick().Subscribe([panel] { panel->ButtonOnClick(); });
    root->SetActive(false);
    return panel;
}
