/*
 * Carries one service call from sending to success or failure. Request sends and waits,
 * ManageError deals with error answers, and the call's own success function judges the parsed
 * JSON. An expired token is stored anew and the call restarted through autoCalls with a higher
 * renewal count; other failures end in Fail.
 */
#pragma once
// The template parts of ServiceBase (included by tavik_manager.h).

#include "platform/engine/log.h"
#include "platform/engine/player_prefs.h"

namespace TavikModule {

template <class Call>
platform::HttpOperationPtr ServiceBase<Call>::Send(const std::string& url, const Body& body) {
    platform::HttpRequest request;
    request.url = url;
    request.body = body;
    request.headers = TavikManager::GetHeaders();
    return TavikManager::Send(request);
}

// The arguments are taken by value because the routine outlives its caller's statement: references
// could dangle once it has been suspended.
template <class Call>
platform::Routine ServiceBase<Call>::Request(Call call, std::string errorMessage, std::string url, Body body,
                                             int renewals, Success success) {
    const platform::HttpOperationPtr request = Send(url, body);
    // Named, not a temporary (see platform/http/http_client.h).
    platform::WaitUntil answered{[request] { return request->Done(); }};
    co_await std::move(answered);
    // After a renewal the repeat runs as a routine of its own, so this one must end here and not
    // read the error body as an answer.
    if (ManageError(call, errorMessage, *request, url, body, renewals))
        co_return;
    platform::Json answer;
    std::string parseError;
    if (!platform::ParseJson(request->Body(), answer, parseError)) {
        Fail(call, errorMessage, "the answer is not JSON");
        co_return;
    }
    const std::string missing = success(answer);
    if (!missing.empty())
        Fail(call, errorMessage, missing);
}

template <class Call>
bool ServiceBase<Call>::RenewToken(const platform::HttpOperation& request, int renewals) {
    // Counts 0, 1 and 2 may renew and 3 may not, so one call sends at most four requests. Tested
    // first, so a token beyond the limit isn't stored.
    if (renewals >= TavikManager::kMaxRenewals)
        return false;
    platform::Json answer;
    std::string error;
    if (!platform::ParseJson(request.Body(), answer, error) || !answer.is_object() ||
        !answer.contains("token"))
        return false;
    const std::string token = MemberText(answer["token"]);
    if (token.empty())
        return false;
    // Must be stored before ManageError repeats the call, whose headers read it from here.
    platform::PlayerPrefs::SetString(TavikManager::TOKEN_PREFS_KEY, token);
    return true;
}

// The log gets the call's prefix and the error, the callback the error alone. A call without a
// callback is only logged.
template <class Call>
void ServiceBase<Call>::Fail(Call call, const std::string& errorMessage, const std::string& error) {
    platform::Log::Error(errorMessage + error);
    const auto it = errorCallbacks.find(call);
    if (it != errorCallbacks.end())
        it->second(error);
}

template <class Call>
bool ServiceBase<Call>::ManageError(Call call, const std::string& errorMessage,
                                    const platform::HttpOperation& request, const std::string& url,
                                    const Body& postData, int renewals, bool raiseUnauthorized) {
    if (!request.IsError())
        return false;
    const std::string error = request.ErrorText();
    // An error with status 0 is never treated as an expired token, even if its text happens to
    // contain 440, as in a port number.
    if (request.Status() != 0 && TavikManager::CheckExpiredToken(error)) {
        if (RenewToken(request, renewals)) {
            // at() throws when the call has no entry, so a service must fill autoCalls for each
            // call it sends.
            autoCalls.at(call)(url, postData, renewals + 1);
            return true;
        }
        Fail(call, errorMessage,
             renewals >= TavikManager::kMaxRenewals ? error + " (the token was renewed too often)"
                                                    : error + " (no new token came)");
        return true;
    }
    // Runs before Fail, so onUnauthorized listeners hear of a 401 ahead of the call's own error
    // callback.
    if (raiseUnauthorized) {
        if (TavikManager* manager = TavikManager::instance())
            manager->CheckUnauthorized(error);
    }
    Fail(call, errorMessage, error);
    return true;
}

}  // namespace TavikModule
