/*
 * Turns a JSON settings file into a checked ServicesConfig, and encodes text as Base64 for the
 * request headers. ServicesConfigPath picks the file, and its result, possibly empty, goes to
 * LoadServicesConfig. Loading stops at the first failed check and hands back a config marked
 * unavailable with the reason, so a bad file is reported as data for the caller to test.
 */
#include "account/services_config.h"

#include <cstdlib>
#include <filesystem>

#include "platform/engine/file_io.h"
#include "platform/engine/log.h"
#include "platform/http/http_client.h"
#include "platform/json/json.h"

namespace TavikModule {

namespace fs = std::filesystem;

// An explicit path is returned without looking at the disk; a missing file is reported later by
// LoadServicesConfig.
std::string ServicesConfigPath(const std::string& explicitPath) {
    if (!explicitPath.empty())
        return explicitPath;
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    // A variable that is set but empty counts as unset, otherwise the path would become relative
    // to the working directory.
    if (xdg && *xdg)
        return (fs::path(xdg) / "caminhos" / "services.json").string();
    const char* home = std::getenv("HOME");
    if (home && *home)
        return (fs::path(home) / ".config" / "caminhos" / "services.json").string();
    return {};
}

namespace {

// Works on its own copy and keeps the fields read so far, so a refused config can still hold
// addresses. Callers must test `available`, not whether a field is filled.
ServicesConfig Unavailable(ServicesConfig config, std::string why) {
    config.available = false;
    config.problem = std::move(why);
    return config;
}

// A base address ends with "/" so that the calls' paths follow it.
std::string AsBase(std::string url) {
    if (!url.empty() && url.back() != '/')
        url += '/';
    return url;
}

}  // namespace

ServicesConfig LoadServicesConfig(const std::string& path) {
    ServicesConfig config;
    // Set before the checks, so that a refused config also names its file.
    config.source = path;
    if (path.empty())
        return Unavailable(config,
                           "no services configuration file (neither HOME nor XDG_CONFIG_HOME is set)");
    std::error_code ec;
    // The error_code overload doesn't throw: a path that can't be examined ends up refused like an
    // absent one.
    if (!fs::exists(path, ec))
        return Unavailable(config, "no services configuration file at " + path);
    std::string error;
    const std::optional<std::string> text = platform::ReadTextFile(path, error);
    if (!text)
        return Unavailable(config, "the services configuration " + error);
    platform::Json json;
    // Valid JSON of another kind, such as a list, is refused too, since the reader below looks up
    // members by name.
    if (!platform::ParseJson(*text, json, error) || !json.is_object())
        return Unavailable(config, "the services configuration " + path + " is not a JSON object" +
                                       (error.empty() ? "" : ": " + error));
    std::vector<std::string> problems;
    platform::JsonReader reader(json, path, &problems);
    reader.String("users", config.usersUrl);
    reader.String("games", config.gamesUrl);
    reader.String("tournaments", config.tournamentsUrl);
    reader.String("achievements", config.achievementsUrl);
    reader.String("analytics", config.analyticsUrl);
    reader.String("client_credential", config.clientCredential);
    reader.String("ca_file", config.caFile);
    reader.String("game_code", config.gameCode);
    reader.String("site", config.siteUrl);
    if (const platform::Json* facebook = reader.Member("facebook")) {
        platform::JsonReader fb(*facebook, path + ": facebook", &problems);
        fb.String("app_id", config.facebookAppId);
        fb.String("graph", config.graphUrl);
        fb.String("dialog", config.facebookDialogUrl);
    }
    // Problems from the top level and the facebook part share one list; only the first is
    // reported.
    if (!problems.empty())
        return Unavailable(config, problems.front());
    if (config.usersUrl.empty() || config.clientCredential.empty())
        return Unavailable(config, path + ": \"users\" and \"client_credential\" are required");
    if (config.clientCredential.find(':') == std::string::npos)
        return Unavailable(config, path + ": \"client_credential\" is a user:password pair");
    for (std::string* url :
         {&config.usersUrl, &config.gamesUrl, &config.tournamentsUrl, &config.achievementsUrl,
          &config.analyticsUrl, &config.siteUrl, &config.graphUrl}) {
        if (url->empty())
            continue;
        const std::string problem = platform::HttpClient::AddressProblem(*url);
        if (!problem.empty())
            return Unavailable(config, path + ": the address " + *url + " is refused: " + problem);
        *url = AsBase(*url);
    }
    // Checked apart from the others because it must not gain a final "/": it is a full page
    // address, not a base for paths.
    if (!config.facebookDialogUrl.empty()) {
        const std::string problem = platform::HttpClient::AddressProblem(config.facebookDialogUrl);
        if (!problem.empty())
            return Unavailable(config, path + ": the Facebook dialog address is refused: " + problem);
    }
    if (!config.caFile.empty()) {
        // With /etc/game/services.json, "cert.pem" becomes /etc/game/cert.pem, whatever the
        // working directory is.
        if (fs::path(config.caFile).is_relative())
            config.caFile = (fs::path(path).parent_path() / config.caFile).string();
        if (!fs::exists(config.caFile, ec))
            return Unavailable(config, path + ": the CA file " + config.caFile + " does not exist");
    }
    // Reached only when every check has passed; keep new checks above it.
    config.available = true;
    return config;
}

// Three bytes become four characters of six bits each: "a:b" is 0x613A62, split into 24, 19, 41,
// 34, giving "YTpi". Empty text gives an empty result.
std::string Base64(const std::string& text) {
    static constexpr char kTable[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    std::size_t i = 0;
    // Without the cast, a byte above 127 could be negative where char is signed, and its sign bits
    // would spoil the neighbouring groups.
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    for (; i + 2 < text.size(); i += 3) {
        const unsigned v = (byte(i) << 16) | (byte(i + 1) << 8) | byte(i + 2);
        out += kTable[(v >> 18) & 63];
        out += kTable[(v >> 12) & 63];
        out += kTable[(v >> 6) & 63];
        out += kTable[v & 63];
    }
    // One or two bytes may be left over; missing bits are zero and "=" fills the group to four:
    // "a" gives "YQ==", "a:" gives "YTo=".
    if (i + 1 == text.size()) {
        const unsigned v = byte(i) << 16;
        out += kTable[(v >> 18) & 63];
        out += kTable[(v >> 12) & 63];
        out += "==";
    } else if (i + 2 == text.size()) {
        const unsigned v = (byte(i) << 16) | (byte(i + 1) << 8);
        out += kTable[(v >> 18) & 63];
        out += kTable[(v >> 12) & 63];
        out += kTable[(v >> 6) & 63];
        out += '=';
    }
    return out;
}

}  // namespace TavikModule
