#pragma once
// The account panel of the main menu: five sub-panels (sign in, register, sign out, recover the
// password, and a result panel for errors and confirmations), the menu's sign-in and sign-out
// buttons, and the signed-in player's name and picture. It hands the player's input to the
// sign-in manager, listens to its events, and shows the services' error codes as messages in
// the player's language. Without a services configuration it says plainly that the account is
// not available, and the game goes on without it.
//
//   PanelLogin* login = PanelLogin::Create(canvasObject);   // the menu's corner and the panel
//   login->Init();                                          // when the main menu starts

#include <string>
#include <utility>
#include <vector>

#include "account/user.h"
#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/render/texture.h"

namespace TavikModule {
class LoginManager;
}

namespace platform {
class Button;
class Image;
class InputField;
class SceneObject;
class Text;
}  // namespace platform

class PanelLogin : public platform::Component {
  public:
    enum class SubPanel { Login = 0, Register = 1, CloseSession = 2, RecoverPass = 3, Error = 4 };
    enum class ErrorEventType { Login = 0, Register = 1, Generic = 2 };
    static constexpr const char* FACEBOOK_PROFILE_PIC = "FACEBOOK_PROFILE_PIC";

    std::vector<platform::SceneObject*> panels;
    platform::InputField* login_EmailInputField = nullptr;
    platform::InputField* login_PasswordInputField = nullptr;
    platform::InputField* register_EmailInputField = nullptr;
    platform::InputField* register_PasswordInputField = nullptr;
    platform::InputField* register_RePasswordInputField = nullptr;
    platform::InputField* restore_RestorePassweordEmail = nullptr;
    platform::Text* resultTitle = nullptr;
    platform::Text* resultMessage = nullptr;
    platform::SceneObject* wrongPasswordField = nullptr;
    platform::SceneObject* LogInBtn = nullptr;
    platform::SceneObject* LogOutBtn = nullptr;
    platform::Text* playerName = nullptr;
    platform::Image* playerAvatar = nullptr;
    platform::SpritePtr img_defaultAvatar;

    // What the not-available state hides and shows (made by Create).
    platform::SceneObject* loginForm = nullptr;
    platform::Text* notAvailableText = nullptr;
    platform::Button* facebookButton = nullptr;

    bool SubscribedToEvents = false;
    std::vector<std::pair<std::string, std::string>> loginErrorMsg, registerErrorMsg, genericErrorMsg;

    // Builds the menu's account corner (sign-in and sign-out buttons, name, picture) and the panel
    // (hidden) under a canvas object, and gives the panel.
    static PanelLogin* Create(platform::SceneObject* canvas);

    void OpenLoginPanel();
    void OpenRegisterPanel() { OpenPanel(SubPanel::Register); }
    void OpenCloseSessionPanel() { OpenPanel(SubPanel::CloseSession); }
    void OpenPassRecoveryPanel() { OpenPanel(SubPanel::RecoverPass); }
    void OpenPanel(SubPanel subPanel);
    void ClosePanel(int panel);
    void LogInWithEmail();
    void LogInWithFB();
    void RegisterUserOnQvs();
    void RestorePassword();
    void Logout();
    void OpenTermsAndConditions();
    void OpenPrivacyPolitics();

    void Init();
    void SuscribeToLogInManager();
    void UnsuscribeToLogInManager();
    void OnAutoLogIn(const TavikModule::User& user);
    void SetLoggedUser(TavikModule::User user);
    void SetNotLogged();
    void OpenErrorPanel(const std::string& errorTitle, const std::string& errorMsg);
    std::string handleErrorCode(const std::string& errorCode, ErrorEventType errorType) const;
    void InitializeErrorCodesMap();

    // The account can be used (a services configuration was read); otherwise the sign-in
    // sub-panel shows the not-available message instead of its form.
    void RefreshAvailability();
    // The sub-panel on screen, or -1.
    int OpenSubPanel() const;

    // The form fields of a sub-panel, in the order Tab walks them, and the form's sending.
    std::vector<platform::InputField*> FieldsOf(SubPanel subPanel) const;
    void Submit(SubPanel subPanel);

  protected:
    void Update() override;
    void LateUpdate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    std::vector<platform::Subscription> subscriptions_;
    platform::Weak<TavikModule::LoginManager> subscribedTo_;
    // The field that had the focus at the end of the last frame (Return ends its editing).
    platform::InputField* lastFocused_ = nullptr;
};
