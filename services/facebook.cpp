/*
 * Asks the Graph API two questions over one client. The first, debug_token, decides whether the
 * token is valid for the configured app and the given id; only then does the second, me, fetch the
 * e-mail address. CheckFacebookToken returns as soon as an answer falls short, so the fields of
 * FacebookIdentity filled in so far show how far the check got.
 */
#include "services/facebook.h"

#include <httplib.h>

#include "platform/json/json.h"

namespace services {
namespace {

// "https://host:port/some/path/" to "https://host:port" and "/some/path/".
void SplitAddress(const std::string& address, std::string& origin, std::string& path) {
    const std::size_t scheme = address.find("://");
    const std::size_t slash = scheme == std::string::npos ? std::string::npos : address.find('/', scheme + 3);
    origin = address.substr(0, slash);
    path = slash == std::string::npos ? "/" : address.substr(slash);
    if (path.back() != '/')
        path += '/';
}

bool GetJson(httplib::Client& client, const std::string& path, const httplib::Params& params,
             platform::Json& out, bool& reached) {
    const httplib::Result result = client.Get(path, params, httplib::Headers{});
    if (!result)
        return false;
    // Set for an answer of whatever status, so the caller can tell a failed connection from a
    // refusal.
    reached = true;
    std::string error;
    return result->status == 200 && result->body.size() < 64 * 1024 &&
           platform::ParseJson(result->body, out, error) && out.is_object();
}

}  // namespace

bool IsAcceptedGraphAddress(const std::string& address) {
    if (address.starts_with("https://"))
        return address.size() > 8;
    for (const char* loopback : {"http://127.0.0.1:", "http://127.0.0.1/",
                                 "http://localhost:", "http://localhost/", "http://[::1]:", "http://[::1]/"})
        if (address.starts_with(loopback))
            return true;
    return false;
}

FacebookIdentity CheckFacebookToken(const FacebookSettings& settings, const std::string& fbId,
                                    const std::string& accessToken) {
    FacebookIdentity identity;
    std::string origin, path;
    SplitAddress(settings.graph, origin, path);
    httplib::Client client(origin);
    client.set_connection_timeout(5, 0);
    client.set_read_timeout(5, 0);
    client.enable_server_certificate_verification(true);

    // Whose token it is, and for which app: the app's own token (id|secret) asks.
    platform::Json debug;
    bool reached = false;
    const bool read =
        GetJson(client, path + "debug_token",
                {{"input_token", accessToken}, {"access_token", settings.appId + "|" + settings.appSecret}},
                debug, reached);
    identity.reached = reached;
    if (!read)
        return identity;
    const platform::Json data = debug.value("data", platform::Json::object());
    // An id may come as a string or as an integer, and both are compared as text: 123 and "123"
    // give the same result. A missing key or another type gives the empty text.
    auto text = [](const platform::Json& object, const char* key) {
        const auto it = object.find(key);
        if (it == object.end())
            return std::string();
        return it->is_string()           ? it->get<std::string>()
               : it->is_number_integer() ? it->dump()
                                         : std::string();
    };
    const auto valid = data.is_object() ? data.find("is_valid") : data.end();
    if (!data.is_object() || valid == data.end() || *valid != true ||
        text(data, "app_id") != settings.appId || text(data, "user_id") != fbId)
        return identity;
    identity.valid = true;

    platform::Json me;
    // The second call uses its own outcome only for the address: if it fails, identity stays valid
    // and reached, with an empty e-mail.
    reached = false;
    if (GetJson(client, path + "me", {{"fields", "id,email"}, {"access_token", accessToken}}, me, reached) &&
        text(me, "id") == fbId)
        identity.email = text(me, "email");
    return identity;
}

}  // namespace services
