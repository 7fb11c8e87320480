/*
 * Declares the users service client, with one method and a pair of success and failure events for
 * each operation. The public methods build the request, and the private Start methods and routines
 * send it and read the answer. Subscribe before calling, since some answers are dropped unread
 * when their success event has no listener.
 */
#pragma once
// The client of the users service: sign-in with e-mail and password or with a Facebook account,
// creation, update, deletion and lookup of an account, and the password-reset mail. Every
// operation returns at once; its outcome comes through the events.

#include <string>

#include "account/tavik_manager.h"

namespace TavikModule {

enum class UserServicesCalls { AuthCall, CreateCall, UpdateCall, DeleteCall, FindCall, ResetPasswordCall };

class UserServices : public ServiceBase<UserServicesCalls> {
  public:
    // These paths are appended directly to BaseUrl, which therefore has to end in a slash.
    // FIND_SERVICE ends in one because the id follows it: id 42 gives "user/42".
    static constexpr const char* AUTH_SERVICE = "auth/";
    static constexpr const char* AUTH_FACEBOOK_SERVICE = "auth/facebook/";
    static constexpr const char* CREATE_SERVICE = "user/create/";
    static constexpr const char* UPDATE_SERVICE = "user/update/";
    static constexpr const char* DELETE_SERVICE = "user/destroy/";
    static constexpr const char* FIND_SERVICE = "user/";
    static constexpr const char* RESET_SERVICE = "user/resetpassword";

    // The second argument is the answer's "code" as text, as it is for onCreateSuccessfull.
    platform::Event<const User&, const std::string&> onAuthSuccessfull;
    platform::Event<const std::string&> onAuthFail;
    platform::Event<const User&, const std::string&> onCreateSuccessfull;
    platform::Event<const std::string&> onCreateFail;
    platform::Event<const User&> onUpdateSuccessfull;
    platform::Event<const std::string&> onUpdateFail;
    platform::Event<> onDeleteSuccessfull;
    platform::Event<const std::string&> onDeleteFail;
    platform::Event<const User&> onFindSuccessfull;
    platform::Event<const std::string&, const std::string&> onFindFail;  // error, id
    // Carries the "msg" text of the answer.
    platform::Event<const std::string&> onResetPasswordSuccess;
    platform::Event<const std::string&> onResetPasswordFail;

    UserServices();

    void Auth(const std::string& email, const std::string& password);
    void AuthFacebook(const std::string& fbId, const std::string& fbAccessToken, const std::string& email,
                      const std::string& nickName);
    void CreateUser(const User& user);
    void UpdateUser(const User& user);
    void DeleteUser(const User& user);
    void FindUser(const std::string& id);
    void ResetPassword(const std::string& email);

  private:
    // Read from the configuration at each call; a repeated request keeps the url it was first
    // built with.
    static std::string BaseUrl() { return TavikManager::Config().usersUrl; }
    // In these methods renewals counts the repeats already made after a token renewal, so a fresh
    // call passes 0.
    void StartAuth(const std::string& url, const Body& body, int renewals);
    void StartCreate(const std::string& url, const Body& body, int renewals);
    void StartUpdate(const std::string& url, const Body& body, int renewals);
    void StartDelete(const std::string& url, const Body& body, int renewals);
    platform::Routine FindRoutine(std::string id, std::string url, int renewals);
    platform::Routine ResetPasswordRoutine(std::string url, Body body, int renewals);
};

}  // namespace TavikModule
