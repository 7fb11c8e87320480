/*
 * Builds a scene that shows the sign-in panel's sub-panels one after another, and registers it by
 * name and index. BuildScene makes the camera, the canvas and the panel, then gives the panel to a
 * component whose Update takes a step from the frame count or from a number key. That step, modulo
 * kSteps, picks the sub-panel to open.
 */
#include "account/account_scene.h"

#include "account/panel_login.h"
#include "front_end/common/style.h"
#include "front_end/localization/language.h"
#include "platform/engine/scene.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/time.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/ui/ui.h"

namespace account_scene {
namespace {

// Opens each sub-panel in turn, with sample contents where it has some.
class AccountDemo : public platform::Component {
  public:
    PanelLogin* panel = nullptr;
    int current = -1;

    void ShowStep(int step) {
        if (step == current)
            return;
        current = step % kSteps;
        switch (current) {
            case 0:
                panel->OpenLoginPanel();
                break;
            case 1:
                panel->OpenRegisterPanel();
                panel->wrongPasswordField->SetActive(true);
                break;
            case 2:
                panel->OpenCloseSessionPanel();
                break;
            case 3:
                panel->OpenPassRecoveryPanel();
                break;
            default:
                // The status line contains 401, so the Login table gives logIn_txt_error_s_401,
                // and that key's text becomes the message.
                panel->OpenErrorPanel(Language::GetLang("logIn_title_error"),
                                      Language::GetLang(panel->handleErrorCode(
                                          "HTTP/1.1 401 Unauthorized", PanelLogin::ErrorEventType::Login)));
                break;
        }
    }

  protected:
    void Update() override {
        for (int k = 0; k < kSteps; ++k)
            if (platform::Input::GetKeyDown(static_cast<platform::Key>('1' + k)))
                jumped_ = k;
        // Once a key has set jumped_, the frame count no longer chooses the step.
        if (jumped_ >= 0) {
            ShowStep(jumped_);
            return;
        }
        // Integer division: frame 250 / 120 gives step 2, the sign-out sub-panel.
        ShowStep(static_cast<int>(platform::Time::FrameCount() / kFramesPerStep));
    }

  private:
    int jumped_ = -1;
};

}  // namespace

void BuildScene() {
    platform::SceneObject* eye = platform::SceneObject::Create("Main Camera");
    eye->SetTag("MainCamera");
    eye->AddComponent<platform::Camera>()->backgroundColor = style::kSky;
    platform::Canvas* canvas = platform::ui::CreateCanvas("Canvas");
    canvas->SetReferenceResolution({1920.0f, 1080.0f});
    canvas->SetScaleMode(platform::Canvas::ScaleMode::FitReference);
    PanelLogin* panel = PanelLogin::Create(canvas->GetGameObject());
    // Create ends with the panel hidden and OnDisable drops the subscriptions, so they are made by
    // hand here, before Init can start the automatic sign-in that reports through them.
    panel->SuscribeToLogInManager();
    panel->Init();
    auto* demo = platform::SceneObject::Create("AccountDemo")->AddComponent<AccountDemo>();
    demo->panel = panel;
}

void RegisterScene() {
    platform::SceneManager::Register(kSceneName, kSceneIndex, [] { BuildScene(); });
}

}  // namespace account_scene
