/*
 * Asks for confirmation and then leaves the match by one of three ways: through the loading
 * screen, by a direct scene load, or by quitting when there is no menu scene. The builder lays out
 * the card and connects each button to its handler.
 */
#include "panels/panel_sure_exit.h"

#include "front_end/common/style.h"
#include "front_end/localization/language.h"
#include "front_end/scene_loading/loading_screen.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/scene.h"
#include "platform/engine/time.h"

using namespace panel_kit;

// Resets the clock before choosing the way out, so every branch below leaves with time running.
void PanelSureExit::ButtonYesOnClick() {
    // The options paused the clock; the menu must not start frozen.
    platform::Time::SetTimeScale(1.0f);
    const platform::Scene menu = platform::SceneManager::SceneByIndex(SceneNames::MainMenuIndex);
    if (!menu.IsValid()) {
        platform::Log::Info("Leaving the match: no main menu, the program ends");
        platform::Engine::Current().Quit();
        return;
    }
    platform::Log::Info("Leaving the match for the main menu");
    // The loading screen is optional; without one the scene is loaded directly by its build index
    // instead of by name.
    if (LoadingScreen* loading = LoadingScreen::Get())
        loading->LoadNewScene(menu.name, true);
    else
        platform::SceneManager::LoadScene(menu.buildIndex);
}

// Leaves the time scale alone, so a match paused under the options stays paused.
void PanelSureExit::ButtonNoOnClick() {
    Hide();
}

PanelSureExit* BuildPanelSureExit(platform::SceneObject* canvas) {
    const glm::vec2 cardSize{800.0f, 440.0f};
    platform::SceneObject* root = MakeModalPanel("Panel Sure Exit", canvas, cardSize);
    root->GetComponent<platform::Animator>()->SetUpdateMode(platform::AnimatorUpdateMode::UnscaledTime);
    platform::SceneObject* card = root->FindChild("Panel");
    auto* panel = root->AddComponent<PanelSureExit>();

    const float width = cardSize.x - 2 * style::kPadding;
    platform::Text* title =
        MakeText("Title", card, Language::GetLang("Exit"), style::kHeadingSize, true, style::kDanger);
    PlaceFromTop(title->GetRectTransform(), style::kPadding, {width, 60.0f});
    platform::Text* text = MakeText("Text", card, Language::ExpandEscapes(Language::GetLang("Sure Exit")),
                                    style::kBodySize - 2, false, style::kInk);
    // The title is 60 high and the text starts 76 below the title's top, which leaves a gap of 16.
    PlaceFromTop(text->GetRectTransform(), style::kPadding + 76.0f, {width, 200.0f});

    panel->No = MakeButton("No", card, Language::GetLang("No"), style::kPrimary, {260.0f, 80.0f});
    // With a card 440 high, the offset is -220 + 80 = -140.
    RectOf(panel->No)->SetAnchoredPosition({-150.0f, -cardSize.y / 2.0f + 80.0f});
    panel->No->OnClick().Subscribe([panel] { panel->ButtonNoOnClick(); });
    panel->Yes = MakeButton("Yes", card, Language::GetLang("Yes"), style::kDanger, {260.0f, 80.0f});
    RectOf(panel->Yes)->SetAnchoredPosition({150.0f, -cardSize.y / 2.0f + 80.0f});
    panel->Yes->OnClick().Subscribe([panel] { panel->ButtonYesOnClick(); });

    root->SetActive(false);
    return panel;
}
