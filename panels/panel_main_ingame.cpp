/*
 * Builds the strip of four buttons along the bottom of the board and runs the idle clock that
 * brings up its hint. A button press rewinds that clock and then calls the matching handler in
 * MainUI, looked up at the moment of the press, so handlers can be set after building. Show and
 * Hide switch isVisible, and Update reads it: while it is false the hint is kept off and the clock
 * stands still.
 */
#include "panels/panel_main_ingame.h"

#include <string>

#include "front_end/common/style.h"
#include "front_end/localization/language.h"
#include "front_end/localization/press_words.h"
#include "front_end/sound/game_sounds.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/time.h"
#include "platform/input/input.h"

using namespace panel_kit;

void PanelMainIngame::Show(BryPlayer* /*player*/) {
    ShowBase();
    isVisible = true;
}

void PanelMainIngame::Show(BryPlayer* player, AnswerCallback onClose) {
    IngamePanelBase::Show(player, std::move(onClose));
    isVisible = true;
}

void PanelMainIngame::Hide() {
    IngamePanelBase::Hide();
    isVisible = false;
    // The clock goes back to zero with the strip, so the next showing starts a full wait instead
    // of inheriting the old one.
    idleTime = 0.0f;
}

// Rewinds the clock and rearms the sound but leaves the hint object alone: Update switches that
// off, because an idleTime of 0 is below the default wait of 8 s.
void PanelMainIngame::HideLowerHint() {
    idleTime = 0.0f;
    if (playsoundHint)
        playsoundHint->Hasplayed = false;
}

void PanelMainIngame::Update() {
    IngamePanelBase::Update();
    if (!LowerHint)
        return;
    if (!isVisible) {
        LowerHint->SetActive(false);
        return;
    }
    // Any touch of the screen or key is a sign of life, not only a press of the strip's buttons.
    if (platform::Input::GetPointerDown() || platform::Input::AnyKeyDown())
        HideLowerHint();
    // Tested after the input check, so a touch takes the hint away in the same frame. The frame's
    // time is added at the end: with the default 8 s and frames of 0.5 s, sixteen frames fill the
    // clock and the seventeenth shows the hint.
    const bool show = idleTime >= timeIdleBeforeHint;
    // The hint names a click or a tap, as the player last pressed.
    if (show && !LowerHint->IsActiveSelf())
        if (platform::SceneObject* text = LowerHint->FindChild("Text"))
            if (auto* label = text->GetComponent<platform::Text>())
                label->SetText(press_words::Fill(Language::GetLang("Idle Hint")));
    LowerHint->SetActive(show);
    // Reached in every frame while the hint is up; the Hasplayed flag that HideLowerHint clears
    // marks the start of a new spell.
    if (show && playsoundHint)
        playsoundHint->PlaySoundByName();
    idleTime += platform::Time::DeltaTime();
}

PanelMainIngame* BuildPanelMainIngame(platform::SceneObject* canvas) {
    // A stretched root without a picture of its own: the board behind takes the touches that miss
    // the strip.
    platform::RectTransform* rootRect = platform::ui::CreateElement("Panel Main Ingame", canvas);
    platform::ui::Stretch(rootRect);
    platform::SceneObject* root = rootRect->GetGameObject();
    root->AddComponent<platform::CanvasGroup>();
    root->AddComponent<platform::Animator>()->SetController(PanelController());
    auto* panel = root->AddComponent<PanelMainIngame>();

    // "Panel" is what the animation slides; it hangs from the bottom edge.
    const glm::vec2 stripSize{1280.0f, 140.0f};
    // Holds the strip and the hint together, so that both move as one when the animation slides
    // "Panel".
    platform::RectTransform* slide = platform::ui::CreateElement("Panel", root, {stripSize.x, 320.0f});
    slide->SetAnchors({0.5f, 0.0f}, {0.5f, 0.0f});
    slide->SetPivot({0.5f, 0.0f});
    slide->SetAnchoredPosition({0.0f, 0.0f});
    platform::Image* strip = MakeCard("Strip", slide->GetGameObject(), style::kPaper, stripSize);
    auto* stripRect = strip->GetRectTransform();
    stripRect->SetAnchors({0.5f, 0.0f}, {0.5f, 0.0f});
    stripRect->SetPivot({0.5f, 0.0f});
    stripRect->SetAnchoredPosition({0.0f, 24.0f});

    struct ButtonSpec {
        const char* name;
        const char* key;
        platform::Color color;
        float x;
        float width;
        std::function<void()> PanelMainIngame::RouterHooks::*hook;
    };
    // The order here is the order of made[], which is unpacked by index below. x is a button's
    // centre: Cards covers -600 to -300 and Roulette -260 to 180, within the strip's -640 to 640.
    const ButtonSpec specs[] = {
        {"Cards", "Cards", style::kSuccess, -450.0f, 300.0f,
         &PanelMainIngame::RouterHooks::OnShowSelectCardsClick},
        {"Roulette", "Spin", style::kPrimary, -40.0f, 440.0f,
         &PanelMainIngame::RouterHooks::GoToRouletteOnClick},
        {"Map", "Map", style::kAccent, 305.0f, 210.0f, &PanelMainIngame::RouterHooks::OnShowMapClick},
        {"Player Data", "Player Data", style::kInkSoft, 520.0f, 180.0f,
         &PanelMainIngame::RouterHooks::ShowPanelUserDataOnClick},
    };
    platform::Button* made[4] = {};
    for (int i = 0; i < 4; ++i) {
        const ButtonSpec& spec = specs[i];
        platform::Button* button = MakeButton(spec.name, strip->GetGameObject(), Language::GetLang(spec.key),
                                              spec.color, {spec.width, style::kButtonHeight});
        PlaceCentred(RectOf(button), {spec.x, 0.0f}, {spec.width, style::kButtonHeight});
        auto hook = spec.hook;
        // The member pointer is resolved on the press, not here, where MainUI is still empty.
        button->OnClick().Subscribe([panel, hook] {
            panel->HideLowerHint();
            if (const auto& handler = panel->MainUI.*hook)
                handler();
        });
        made[i] = button;
    }
    panel->CardsButton = made[0];
    panel->RouletteButton = made[1];
    panel->MapButton = made[2];
    panel->PlayerDataButton = made[3];
    // The details button is small: its label takes two lines.
    if (platform::Text* label = ButtonLabel(panel->PlayerDataButton)) {
        label->SetWrap(true);
        label->SetFontSize(style::kSmallSize);
    }

    // The hint: a bubble above the roulette button.
    platform::Image* hint = MakeCard("LowerHint", slide->GetGameObject(), style::kInk, {620.0f, 72.0f});
    auto* hintRect = hint->GetRectTransform();
    hintRect->SetAnchors({0.5f, 0.0f}, {0.5f, 0.0f});
    hintRect->SetPivot({0.5f, 0.0f});
    // x repeats the roulette button's centre; y is the strip's lift of 24 plus its height of 140,
    // plus a gap.
    hintRect->SetAnchoredPosition({-40.0f, 24.0f + stripSize.y + style::kGap});
    hint->SetRaycastTarget(false);
    platform::Text* hintText =
        MakeText("Text", hint->GetGameObject(), press_words::Fill(Language::GetLang("Idle Hint")),
                 style::kBodySize - 4, true, style::kPaper);
    platform::ui::Stretch(hintText->GetRectTransform(), 8.0f);
    panel->LowerHint = hint->GetGameObject();
    panel->playsoundHint = panel->LowerHint->AddComponent<::PlaySound>();
    panel->playsoundHint->AudioName = SoundNames::IdleHint;
    panel->LowerHint->SetActive(false);

    root->SetActive(false);
    return panel;
}
