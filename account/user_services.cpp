/*
 * Carries out the account operations of the users service and reports each outcome through an
 * event. Sign-in, creation, update and deletion go through autoCalls to a Start method, which
 * gives Request a handler for the answer. Finding a user and resetting a password run as
 * coroutines here, because their failures carry something more: the id asked for, or the service's
 * own code. A successful sign-in stores the token before its event is raised.
 */
#include "account/user_services.h"

namespace TavikModule {

using platform::Json;

namespace {

// The member the answer needs, or a failure text naming it.
std::string NeedsMember(const Json& answer, const char* key) {
    // Empty means the member is there. A null value counts as missing, but the type is not looked
    // at, so callers still have to check what they read.
    if (!answer.is_object() || !answer.contains(key) || answer[key].is_null())
        return std::string("the answer has no \"") + key + "\"";
    return {};
}

std::string BodyText(const Json& json) {
    return platform::WriteJson(json);
}

}  // namespace

// Fills the tables before any public method looks a call up with autoCalls.at, which needs an
// existing entry. FindCall and ResetPasswordCall get none, so they must not be looked up there.
UserServices::UserServices() {
    using C = UserServicesCalls;
    autoCalls[C::AuthCall] = [this](const std::string& url, const ServiceBase::Body& body, int n) {
        StartAuth(url, body, n);
    };
    autoCalls[C::CreateCall] = [this](const std::string& url, const ServiceBase::Body& body, int n) {
        StartCreate(url, body, n);
    };
    autoCalls[C::UpdateCall] = [this](const std::string& url, const ServiceBase::Body& body, int n) {
        StartUpdate(url, body, n);
    };
    autoCalls[C::DeleteCall] = [this](const std::string& url, const ServiceBase::Body& body, int n) {
        StartDelete(url, body, n);
    };
    // Find and reset repeat themselves after a renewal (their own triage, below).
    errorCallbacks[C::AuthCall] = [this](const std::string& error) { onAuthFail.Raise(error); };
    errorCallbacks[C::CreateCall] = [this](const std::string& error) { onCreateFail.Raise(error); };
    errorCallbacks[C::UpdateCall] = [this](const std::string& error) { onUpdateFail.Raise(error); };
    errorCallbacks[C::DeleteCall] = [this](const std::string& error) { onDeleteFail.Raise(error); };
    // Reset has an error callback although it has no autoCalls entry, because its routine reports
    // through Fail. Find has neither: onFindFail also takes the id, which these one-text callbacks
    // cannot carry, so its routine raises the event itself.
    errorCallbacks[C::ResetPasswordCall] = [this](const std::string& error) {
        onResetPasswordFail.Raise(error);
    };
}

// Shares AuthCall with AuthFacebook, so both end in the same handler and events. The url and body
// passed along are what tell them apart, also when the call is started again.
void UserServices::Auth(const std::string& email, const std::string& password) {
    autoCalls.at(UserServicesCalls::AuthCall)(BaseUrl() + AUTH_SERVICE,
                                              BodyText(Json{{"email", email}, {"password", password}}), 0);
}

void UserServices::AuthFacebook(const std::string& fbId, const std::string& fbAccessToken,
                                const std::string& email, const std::string& nickName) {
    const std::string picture = TavikManager::Config().graphUrl + fbId;
    Json body = Json::object();
    body["fb_id"] = fbId;
    body["fb_access_token"] = fbAccessToken;
    body["email"] = email;
    body["role"] = "Player";
    // Both picture addresses are built from the account id: for fbId "123" this one is graphUrl
    // followed by "123/picture?width=179&height=222". No picture is fetched here; only the
    // addresses are sent.
    body["profilePicturePath"] = picture + "/picture?width=179&height=222";
    body["thumbnailPicturePath"] = picture + "/picture?width=80&height=80";
    body["nickName"] = nickName;
    body["ipAddress"] = "";
    autoCalls.at(UserServicesCalls::AuthCall)(BaseUrl() + AUTH_FACEBOOK_SERVICE, BodyText(body), 0);
}

// The record is the whole body here, while update and delete wrap it in a "user" member.
void UserServices::CreateUser(const User& user) {
    autoCalls.at(UserServicesCalls::CreateCall)(BaseUrl() + CREATE_SERVICE, BodyText(ConvertUserToJson(user)),
                                                0);
}

void UserServices::UpdateUser(const User& user) {
    autoCalls.at(UserServicesCalls::UpdateCall)(BaseUrl() + UPDATE_SERVICE,
                                                BodyText(Json{{"user", ConvertUserToJson(user)}}), 0);
}

void UserServices::DeleteUser(const User& user) {
    autoCalls.at(UserServicesCalls::DeleteCall)(BaseUrl() + DELETE_SERVICE,
                                                BodyText(Json{{"user", ConvertUserToJson(user)}}), 0);
}

// The id is passed beside the url that already contains it, so that a failure can tell listeners
// which lookup it belongs to.
void UserServices::FindUser(const std::string& id) {
    StartRoutine(FindRoutine(id, BaseUrl() + FIND_SERVICE + id, 0));
}

// Starts its routine directly and not through autoCalls, since the routine handles its own repeat.
void UserServices::ResetPassword(const std::string& email) {
    StartRoutine(ResetPasswordRoutine(BaseUrl() + RESET_SERVICE, BodyText(Json{{"email", email}}), 0));
}

void UserServices::StartAuth(const std::string& url, const ServiceBase::Body& body, int renewals) {
    StartRoutine(Request(UserServicesCalls::AuthCall, "UserServices auth: ", url, body, renewals,
                         [this](const Json& answer) -> std::string {
                             // The members are checked in this order and the first missing one is
                             // reported: an answer without "token" and "code" names "token".
                             for (const char* key : {"user", "token", "code"})
                                 if (std::string missing = NeedsMember(answer, key); !missing.empty())
                                     return missing;
                             // The user and the token are both checked before anything is stored,
                             // so a refused answer leaves the saved token as it was.
                             const std::optional<User> user = CreateUserFromJson(answer["user"]);
                             if (!user)
                                 return "the answer's user has no \"id\"";
                             const std::string token = MemberText(answer["token"]);
                             if (token.empty())
                                 return "the answer's token is empty";
                             // Stored before the event, so that its listeners already send it.
                             platform::PlayerPrefs::SetString(TavikManager::TOKEN_PREFS_KEY, token);
                             onAuthSuccessfull.Raise(*user, MemberText(answer["code"]));
                             return {};
                         }));
}

// Needs no token in the answer and stores none. The "code" is required and handed on to listeners
// as text.
void UserServices::StartCreate(const std::string& url, const ServiceBase::Body& body, int renewals) {
    StartRoutine(Request(UserServicesCalls::CreateCall, "UserServices create: ", url, body, renewals,
                         [this](const Json& answer) -> std::string {
                             for (const char* key : {"user", "code"})
                                 if (std::string missing = NeedsMember(answer, key); !missing.empty())
                                     return missing;
                             const std::optional<User> user = CreateUserFromJson(answer["user"]);
                             if (!user)
                                 return "the answer's user has no \"id\"";
                             onCreateSuccessfull.Raise(*user, MemberText(answer["code"]));
                             return {};
                         }));
}

// The answer's user, not the one that was sent, goes to the listeners. No "code" is expected here.
void UserServices::StartUpdate(const std::string& url, const ServiceBase::Body& body, int renewals) {
    StartRoutine(Request(UserServicesCalls::UpdateCall, "UserServices update: ", url, body, renewals,
                         [this](const Json& answer) -> std::string {
                             if (std::string missing = NeedsMember(answer, "user"); !missing.empty())
                                 return missing;
                             const std::optional<User> user = CreateUserFromJson(answer["user"]);
                             if (!user)
                                 return "the answer's user has no \"id\"";
                             onUpdateSuccessfull.Raise(*user);
                             return {};
                         }));
}

void UserServices::StartDelete(const std::string& url, const ServiceBase::Body& body, int renewals) {
    // The body of a deletion's answer is not read; only that one came.
    StartRoutine(Request(UserServicesCalls::DeleteCall, "UserServices delete: ", url, body, renewals,
                         [this](const Json&) -> std::string {
                             onDeleteSuccessfull.Raise();
                             return {};
                         }));
}

// The parameters are taken by value because the coroutine goes on after FindUser has returned;
// references to the caller's strings or to temporaries would dangle after the wait.
platform::Routine UserServices::FindRoutine(std::string id, std::string url, int renewals) {
    const platform::HttpOperationPtr request = Send(url, std::nullopt);
    // Named, not a temporary (see platform/http/http_client.h).
    platform::WaitUntil answered{[request] { return request->Done(); }};
    co_await std::move(answered);
    if (!request->IsError()) {
        // With no one listening for a found user, the answer is neither parsed nor reported as
        // bad.
        if (onFindSuccessfull.Empty())
            co_return;
        Json answer;
        std::string error;
        std::optional<User> user;
        // Text that is not JSON and JSON that is not a user both leave the optional empty, so they
        // share one failure below.
        if (platform::ParseJson(request->Body(), answer, error))
            user = CreateUserFromJson(answer);
        if (user) {
            onFindSuccessfull.Raise(*user);
        } else {
            platform::Log::Error("UserServices find: the answer is not a user");
            onFindFail.Raise("the answer is not a user", id);
        }
        co_return;
    }
    const std::string error = request->ErrorText();
    // The order matters: status 0 means no answer came, so there is no token complaint to look
    // for, and RenewToken is reached only when the error text says the token expired. If it
    // returns false, the failure is reported below.
    if (request->Status() != 0 && TavikManager::CheckExpiredToken(error) && RenewToken(*request, renewals)) {
        // A new routine sends the request afresh and this one ends without raising an event, so
        // listeners hear only the final outcome. The first try runs with 0 renewals, the repeat
        // with 1.
        StartRoutine(FindRoutine(id, url, renewals + 1));
        co_return;
    }
    platform::Log::Error("UserServices find: " + error);
    onFindFail.Raise(error, id);
}

platform::Routine UserServices::ResetPasswordRoutine(std::string url, ServiceBase::Body body, int renewals) {
    const platform::HttpOperationPtr request = Send(url, body);
    // Named, not a temporary (see platform/http/http_client.h).
    platform::WaitUntil answered{[request] { return request->Done(); }};
    co_await std::move(answered);
    Json answer;
    std::string parseError;
    // Parsed before the error test because both outcomes need the body: "msg" on success, "code"
    // on failure. JSON that is not an object counts as unparsed, so members can be looked up
    // whenever this is true.
    const bool parsed = platform::ParseJson(request->Body(), answer, parseError) && answer.is_object();
    if (!request->IsError()) {
        if (!parsed || !answer.contains("msg")) {
            Fail(UserServicesCalls::ResetPasswordCall, "UserServices reset password: ",
                 parsed ? "the answer has no \"msg\"" : "the answer is not JSON");
            co_return;
        }
        onResetPasswordSuccess.Raise(MemberText(answer["msg"]));
        co_return;
    }
    const std::string error = request->ErrorText();
    // Checked before the body's "code" is used, so an expired token leads to a repeat and not to a
    // reported failure. The repeat carries the same url and body with one more renewal.
    if (request->Status() != 0 && TavikManager::CheckExpiredToken(error) && RenewToken(*request, renewals)) {
        StartRoutine(ResetPasswordRoutine(url, body, renewals + 1));
        co_return;
    }
    // The failure carries the service's own code from the body; without one, the status line
    // (or the failure without an answer).
    Fail(UserServicesCalls::ResetPasswordCall, "UserServices reset password: ",
         parsed && answer.contains("code") ? MemberText(answer["code"]) : error);
}

}  // namespace TavikModule
