/*
 * Passes account requests on to the users service and to Facebook, and turns their answers into
 * the manager's own events. E-mail calls go straight to the service and come back through the
 * subscriptions made in Awake, where a successful answer is first written to the preferences.
 * Facebook runs as a chain: initialise, ask for permission, keep the token, ask the Graph for the
 * profile, then hand both to the service. AutoLogIn starts from the saved account or else from a
 * live Facebook session. The sign-in and Graph callbacks hold weak references, since the component
 * may be destroyed before they run.
 */
#include "account/login_manager.h"

#include "account/kept_instance.h"
#include "account/tavik_manager.h"
#include "account/user_services.h"
#include "platform/device/device.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/player_prefs.h"
#include "platform/engine/scene_object.h"
#include "platform/facebook/facebook.h"

namespace TavikModule {

using platform::facebook::Facebook;

LoginManager* LoginManager::instance_ = nullptr;

LoginManager* LoginManager::instance() {
    return FindOrMakeKept(instance_, "LoginManager");
}

std::string LoginManager::siteUrl() {
    // Every slash at the end goes, so "site//" becomes "site" and callers can append paths that
    // begin with one. An empty setting stays empty.
    std::string site = TavikManager::Config().siteUrl;
    while (!site.empty() && site.back() == '/')
        site.pop_back();
    return site;
}

void LoginManager::Awake() {
    // The first object to wake takes the slot, which also covers one that woke before anybody
    // called instance().
    if (!instance_)
        instance_ = this;
    SuscribeTavikEvents();
}

void LoginManager::OnDestroy() {
    UnSuscribeTavikEvents();
    // Only the holder clears the slot; the end of another instance must not disown the one in use.
    if (instance_ == this)
        instance_ = nullptr;
}

void LoginManager::SuscribeTavikEvents() {
    UserServices* users = TavikManager::userServices();
    // A second round of subscriptions would raise each relayed event twice, so existing ones end
    // the call here.
    if (!users || !subscriptions_.empty())
        return;
    subscribedTo_ = users;
    // A token's position is its only label: UnSuscribeTavikEvents gives index 0 back to
    // onAuthSuccessfull, 1 to onAuthFail and so on up to 5. Adding or moving an entry needs the
    // same change there.
    subscriptions_ = {
        users->onAuthSuccessfull.Subscribe([this](const User& user, const std::string& code) {
            // Saved before the event goes out, so a listener already finds the account in the
            // preferences.
            Remember(user);
            OnQvsLogInSuccess.Raise(user, code);
        }),
        users->onAuthFail.Subscribe([this](const std::string& error) { OnQvsLogInFailed.Raise(error); }),
        users->onCreateSuccessfull.Subscribe([this](const User& user, const std::string& code) {
            Remember(user);
            OnQvsRegisterSuccess.Raise(user, code);
        }),
        users->onCreateFail.Subscribe([this](const std::string& error) { OnQvsRegisterFailed.Raise(error); }),
        users->onResetPasswordSuccess.Subscribe(
            [this](const std::string& message) { OnQvsResetPasswordSuccess.Raise(message); }),
        users->onResetPasswordFail.Subscribe(
            [this](const std::string& error) { OnQvsResetPasswordFailed.Raise(error); }),
    };
}

void LoginManager::UnSuscribeTavikEvents() {
    if (subscriptions_.empty())
        return;
    // The users service lives on the services' object, which may be gone already at the end.
    if (UserServices* users = subscribedTo_.Get()) {
        users->onAuthSuccessfull.Unsubscribe(subscriptions_[0]);
        users->onAuthFail.Unsubscribe(subscriptions_[1]);
        users->onCreateSuccessfull.Unsubscribe(subscriptions_[2]);
        users->onCreateFail.Unsubscribe(subscriptions_[3]);
        users->onResetPasswordSuccess.Unsubscribe(subscriptions_[4]);
        users->onResetPasswordFail.Unsubscribe(subscriptions_[5]);
    }
    // Done even when the service is gone, because an empty list is what lets SuscribeTavikEvents
    // subscribe again.
    subscriptions_.clear();
    subscribedTo_ = {};
}

void LoginManager::Remember(const User& user) {
    // The record read back never holds a password, so none is stored.
    User remembered = user;
    remembered.password.clear();
    platform::PlayerPrefs::SetString(USERDATAPREF_KEY, platform::WriteJson(ConvertUserToJson(remembered)));
}

void LoginManager::LogInQvs(const std::string& email, const std::string& password) {
    if (UserServices* users = TavikManager::userServices())
        users->Auth(email, password);
}

User LoginManager::CreateUser(const std::string& email, const std::string& password) const {
    User user;
    user.email = email;
    user.password = password;
    user.profilePicturePath = DefaultPicture();
    user.thumbnailPicturePath = DefaultPicture();
    const std::size_t at = email.find('@');
    // "player@host" has its '@' at index 6, which gives the nick name "player". Without an '@' the
    // nick name keeps the value a new User has.
    if (at != std::string::npos)
        user.nickName = email.substr(0, at);
    user.ipAddress = platform::device::LocalNetworkAddress();
    return user;
}

void LoginManager::RegisterQvsUser(const std::string& email, const std::string& password) {
    if (UserServices* users = TavikManager::userServices())
        users->CreateUser(CreateUser(email, password));
}

void LoginManager::RestorePassword(const std::string& email) {
    if (UserServices* users = TavikManager::userServices())
        users->ResetPassword(email);
}

void LoginManager::LogInFB() {
    // When Facebook is already initialised, the settings are not needed again and the permission
    // request follows at once.
    if (Facebook::IsInitialized()) {
        AfterFacebookInit();
        return;
    }
    const ServicesConfig& config = TavikManager::Config();
    platform::facebook::FacebookSettings settings;
    settings.appId = config.facebookAppId;
    settings.graphUrl = config.graphUrl;
    settings.dialogUrl = config.facebookDialogUrl;
    Facebook::Init(settings, [this] { AfterFacebookInit(); });
}

void LoginManager::AfterFacebookInit() {
    // The callback of Init brings no result, so success is asked for here; without it the sign-in
    // goes no further.
    if (!Facebook::IsInitialized())
        return;
    Facebook::ActivateApp();
    platform::Weak<LoginManager> self(this);
    Facebook::LogInWithReadPermissions({"email"}, [self](const platform::facebook::LoginResult& result) {
        LoginManager* manager = self.Get();
        if (!manager)
            return;
        // A sign-in counts only with no error, no cancelling and a session that Facebook confirms.
        // Cancelling raises the same failure event as an error but logs nothing.
        if (!result.error.empty() || result.cancelled || !Facebook::IsLoggedIn()) {
            if (!result.error.empty())
                platform::Log::Warning("Facebook sign-in failed: " + result.error);
            manager->OnFacebookLogInFailed.Raise();
            return;
        }
        // The token must be kept before the Graph is asked, because AskGraph's callback passes it
        // to AuthFacebook.
        manager->accessToken = result.accessToken;
        manager->AskGraph("me?fields=id,name,email,locale");
    });
}

void LoginManager::AskGraph(const std::string& query) {
    platform::Weak<LoginManager> self(this);
    Facebook::API(query, [self](const platform::facebook::GraphResult& result) {
        LoginManager* manager = self.Get();
        if (!manager)
            return;
        platform::Json answer;
        std::string error = result.error;
        // The tests run from left to right: the text is parsed only when the call had no error,
        // and "id" is looked up only in an object. When one of them fails, the fixed text replaces
        // whatever the parser reported.
        if (error.empty() && (!platform::ParseJson(result.rawResult, answer, error) || !answer.is_object() ||
                              !answer.contains("id")))
            error = "the Graph answer has no \"id\"";
        if (!error.empty()) {
            platform::Log::Warning("Facebook sign-in failed: " + error);
            manager->OnFacebookLogInFailed.Raise();
            return;
        }
        // Only the id is required; a missing name or e-mail goes on as an empty string.
        const std::string id = MemberText(answer["id"]);
        const std::string name = answer.contains("name") ? MemberText(answer["name"]) : "";
        const std::string email = answer.contains("email") ? MemberText(answer["email"]) : "";
        if (UserServices* users = TavikManager::userServices())
            users->AuthFacebook(id, manager->accessToken, email, name);
        // Raised even when there is no users service: it reports Facebook's answer, not the
        // service's.
        manager->OnFacebookLogInSuccess.Raise(name, id);
    });
}

void LoginManager::AutoLogIn() {
    if (!platform::device::NetworkReachable())
        return;
    // A saved account wins over a Facebook session: it is announced straight from the preferences,
    // and the Facebook branch below is not reached, even when the record turns out to be
    // unreadable.
    if (platform::PlayerPrefs::HasKey(USERDATAPREF_KEY)) {
        platform::Json json;
        std::string error;
        std::optional<User> user;
        if (platform::ParseJson(platform::PlayerPrefs::GetString(USERDATAPREF_KEY), json, error))
            user = CreateUserFromJson(json);
        if (!user) {
            // A remembered account that can't be read is forgotten; the player signs in again.
            platform::Log::Warning("The remembered account can't be read; it is forgotten");
            platform::PlayerPrefs::DeleteKey(USERDATAPREF_KEY);
            return;
        }
        OnAutoLogIn.Raise(*user);
        return;
    }
    if (Facebook::IsInitialized() && Facebook::IsLoggedIn()) {
        platform::Weak<LoginManager> self(this);
        Facebook::RefreshCurrentAccessToken([self](const platform::facebook::LoginResult& result) {
            LoginManager* manager = self.Get();
            if (!manager)
                return;
            if (!result.error.empty()) {
                platform::Log::Warning("The Facebook sign-in could not be renewed: " + result.error);
                return;
            }
            // From here a renewed token takes the same way as a fresh sign-in, so AskGraph raises
            // the same success or failure events. A failed renewal above is only logged.
            manager->accessToken = result.accessToken;
            manager->AskGraph("me?fields=id,name,email");
        });
    }
}

void LoginManager::LogOut() {
    LogOutFB();
    LogOutQvs();
    // Raised last, so that listeners run when the Facebook session and the saved account are
    // already dropped.
    OnLogOut.Raise();
}

void LoginManager::LogOutFB() {
    if (Facebook::IsInitialized() && Facebook::IsLoggedIn())
        Facebook::LogOut();
}

void LoginManager::LogOutQvs() {
    // If the key stayed, the next AutoLogIn would announce the same account again.
    platform::PlayerPrefs::DeleteKey(USERDATAPREF_KEY);
}

}  // namespace TavikModule
