#pragma once
// Signs the player in and out of an account: e-mail and password or Facebook, registration,
// password recovery, the account remembered across starts ("UserDataPrefs") and its automatic
// sign-in when the main menu opens. It turns the users service's events and Facebook's answers
// into its own events, which the sign-in panel listens to. One per run, kept across scenes.

#include <optional>
#include <string>

#include "account/user.h"
#include "platform/engine/component.h"
#include "platform/engine/event.h"

namespace TavikModule {

class UserServices;

class LoginManager : public platform::Component {
  public:
    static constexpr const char* USERDATAPREF_KEY = "UserDataPrefs";

    std::string accessToken;  // of the current Facebook sign-in; in memory only
    std::optional<User> currentLoggedUser;

    platform::Event<const std::string&, const std::string&> OnFacebookLogInSuccess;  // name, fbId
    platform::Event<> OnFacebookLogInFailed;
    platform::Event<const User&, const std::string&> OnQvsLogInSuccess;
    platform::Event<const std::string&> OnQvsLogInFailed;
    platform::Event<const User&, const std::string&> OnQvsRegisterSuccess;
    platform::Event<const std::string&> OnQvsRegisterFailed;
    platform::Event<const std::string&> OnQvsResetPasswordSuccess;
    platform::Event<const std::string&> OnQvsResetPasswordFailed;
    platform::Event<const User&> OnAutoLogIn;
    platform::Event<> OnLogOut;

    // The manager, found among the loaded objects or made on a kept-alive object; none without a
    // running engine.
    static LoginManager* instance();

    // The publisher's web site (no closing slash), from the services configuration.
    static std::string siteUrl();
    // The picture an e-mail account starts with.
    static std::string DefaultPicture() { return siteUrl() + "/images/usr-default.png"; }

    void LogInQvs(const std::string& email, const std::string& password);
    void LogInFB();
    void RegisterQvsUser(const std::string& email, const std::string& password);
    User CreateUser(const std::string& email, const std::string& password) const;
    void RestorePassword(const std::string& email);
    void AutoLogIn();
    void LogOut();
    void LogOutFB();
    void LogOutQvs();

  protected:
    void Awake() override;
    void OnDestroy() override;

  private:
    void SuscribeTavikEvents();
    void UnSuscribeTavikEvents();
    void AfterFacebookInit();
    void AskGraph(const std::string& query);
    void Remember(const User& user);

    static LoginManager* instance_;
    std::vector<platform::Subscription> subscriptions_;
    platform::Weak<UserServices> subscribedTo_;
};

}  // namespace TavikModule
