/*
 * Builds the pause panel of a match and answers its buttons. The builder makes the card, one
 * button per row of a table, and then the two panels that open from it. Every way of opening and
 * closing ends in ShowBase or Hide, which share open_ to decide who may restart the clock. The
 * toggles hold no state of their own: RefreshToggles redraws them from the sound system after each
 * switch and at each show.
 */
#include "panels/panel_game_options.h"

#include <string>

#include "front_end/common/style.h"
#include "front_end/localization/language.h"
#include "front_end/sound/sound_system.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/time.h"

using namespace panel_kit;

void PanelGameOptions::ShowOptions(bool b) {
    if (b)
        ShowBase();
    else
        Hide();
}

void PanelGameOptions::ShowBase() {
    // The scale in force before the pause is not kept; Hide goes back to 1.
    platform::Time::SetTimeScale(0.0f);
    open_ = true;
    RefreshToggles();
    IngamePanelBase::ShowBase();
}

void PanelGameOptions::Hide() {
    // Only the options' own pause is lifted: hiding them when they are not open leaves the clock.
    if (open_)
        platform::Time::SetTimeScale(1.0f);
    // Cleared after the clock check above, so a second Hide in a row no longer touches the time
    // scale.
    open_ = false;
    // The casts give both pointers one type, which the braced list needs for its element type to
    // be deduced.
    for (IngamePanelBase* inner :
         {static_cast<IngamePanelBase*>(RuleBook), static_cast<IngamePanelBase*>(SureExit)})
        if (inner && inner->IsShown())
            inner->Hide();
    IngamePanelBase::Hide();
}

void PanelGameOptions::ContinueOnClick() {
    ShowOptions(false);
}

void PanelGameOptions::ToggleSfxOnClick() {
    if (SoundSystem* sounds = SoundSystem::Get())
        sounds->ToggleSound();
    RefreshToggles();
}

void PanelGameOptions::ToggleMusicOnClick() {
    if (SoundSystem* sounds = SoundSystem::Get())
        sounds->ToggleMusic();
    RefreshToggles();
}

void PanelGameOptions::ShowRuleBookOnClick() {
    if (RuleBook)
        RuleBook->ShowBase();
}

void PanelGameOptions::ExitGameOnClick() {
    // The options are not hidden here, so open_ stays set and a later Hide also closes the
    // question.
    if (SureExit)
        SureExit->ShowBase();
}

void PanelGameOptions::RefreshToggles() {
    const SoundSystem* sounds = SoundSystem::Get();
    // Each key needs three language entries: for "Music" switched off, the label joins the texts
    // of "Music" and "Music Off" with a colon.
    const auto label = [](platform::Button* button, const char* key, bool on) {
        button->GetGameObject()->GetComponent<platform::Image>()->SetColor(on ? style::kSuccess
                                                                              : style::kInkSoft);
        if (platform::Text* text = ButtonLabel(button))
            text->SetText(Language::GetLang(key) + ": " +
                          Language::GetLang(std::string(key) + (on ? " On" : " Off")));
    };
    // Without a sound system both toggles read as on.
    label(SfxButton, "Sound", !sounds || sounds->SoundOn);
    label(MusicButton, "Music", !sounds || sounds->MusicOn);
}

PanelGameOptions* BuildPanelGameOptions(platform::SceneObject* canvas, const GameScriptedContent* content) {
    const glm::vec2 cardSize{680.0f, 760.0f};
    platform::SceneObject* root = MakeModalPanel("Panel Options", canvas, cardSize);
    // ShowBase sets the time scale to 0, so on scaled time the Show clip would stay at its first
    // key, fully transparent.
    root->GetComponent<platform::Animator>()->SetUpdateMode(platform::AnimatorUpdateMode::UnscaledTime);
    platform::SceneObject* card = root->FindChild("Panel");
    auto* panel = root->AddComponent<PanelGameOptions>();
    panel->Content = content;

    const float inner = cardSize.x - 2 * style::kPadding;
    platform::Text* title =
        MakeText("Title", card, Language::GetLang("Options"), style::kTitleSize, true, style::kInk);
    PlaceFromTop(title->GetRectTransform(), style::kPadding, {inner, 80.0f});

    // Member pointers for the handler and the field let one loop create, wire and store every
    // button.
    struct Row {
        const char* name;
        const char* key;
        platform::Color color;
        void (PanelGameOptions::*handler)();
        platform::Button* PanelGameOptions::*field;
    };
    const Row rows[] = {
        {"Continue", "Continue", style::kPrimary, &PanelGameOptions::ContinueOnClick,
         &PanelGameOptions::ContinueButton},
        {"Rules", "Rules", style::kPrimary, &PanelGameOptions::ShowRuleBookOnClick,
         &PanelGameOptions::RulesButton},
        {"Sound", "Sound", style::kSuccess, &PanelGameOptions::ToggleSfxOnClick,
         &PanelGameOptions::SfxButton},
        {"Music", "Music", style::kSuccess, &PanelGameOptions::ToggleMusicOnClick,
         &PanelGameOptions::MusicButton},
        {"Exit", "Exit", style::kDanger, &PanelGameOptions::ExitGameOnClick, &PanelGameOptions::ExitButton},
    };
    const glm::vec2 buttonSize{inner - 40.0f, 92.0f};
    // The title takes 80 below the padding, which leaves a gap of 32 before the first row.
    float y = style::kPadding + 112.0f;
    for (const Row& row : rows) {
        platform::Button* button =
            MakeButton(row.name, card, Language::GetLang(row.key), row.color, buttonSize);
        PlaceFromTop(RectOf(button), y, buttonSize);
        // Rows step by 92 + 24 = 116. Five of them span 5 * 92 + 4 * 24 = 556, so they end at
        // kPadding + 668 on a card 760 high; a sixth row needs a taller card.
        y += buttonSize.y + 24.0f;
        // Copied out of the row because the table is local to this function, while the
        // subscription runs on later clicks.
        const auto handler = row.handler;
        button->OnClick().Subscribe([panel, handler] { (panel->*handler)(); });
        panel->*row.field = button;
    }
    for (platform::Button* toggle : {panel->SfxButton, panel->MusicButton})
        if (platform::Text* label = ButtonLabel(toggle))
            label->SetFontSize(style::kBodySize);

    // Built after the options, so that they are drawn over them.
    panel->RuleBook = BuildRules(canvas, content);
    panel->SureExit = BuildPanelSureExit(canvas);

    // Needs both toggle fields filled by the loop, since their buttons are used without a null
    // check.
    panel->RefreshToggles();
    root->SetActive(false);
    return panel;
}
