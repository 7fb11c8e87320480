#pragma once
// The check of a Facebook sign-in: the server asks Facebook's Graph API whether the access token
// the client sends was given to this app, for the Facebook id the client names, and which e-mail
// address Facebook holds for that person. The client's word is never taken for it.

#include <string>

namespace services {

struct FacebookSettings {
    // The Graph API's base address ("https://graph.facebook.com/"); empty: no Facebook sign-in.
    std::string graph;
    std::string appId;
    std::string appSecret;
};

struct FacebookIdentity {
    bool reached = false;  // Facebook answered
    bool valid = false;    // the token is this app's, for that id
    std::string email;     // as Facebook holds it; may be empty
};

FacebookIdentity CheckFacebookToken(const FacebookSettings& settings, const std::string& fbId,
                                    const std::string& accessToken);

// Whether a Graph base address may be used: https, or http to this machine's loopback (a
// stand-in for tests).
bool IsAcceptedGraphAddress(const std::string& address);

}  // namespace services
