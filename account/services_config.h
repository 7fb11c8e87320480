#pragma once
// Where the game finds its online services: one JSON file, documented in the README.
//
//   {
//     "users": "https://host/users/", "games": "https://host/games/",
//     "tournaments": "https://host/tournaments/", "achievements": "https://host/achievements/",
//     "analytics": "https://host/analytics/",
//     "client_credential": "user:password",   // the game's Basic credential
//     "ca_file": "cert.pem",                   // optional: trust this certificate (self-hosted)
//     "game_code": "caminhos",                 // the achievements' game code, the default game id
//     "site": "https://host/",                 // optional: the publisher's web site
//     "facebook": {"app_id": "...", "graph": "https://graph.facebook.com/",
//                  "dialog": "https://www.facebook.com/dialog/oauth"}   // optional
//   }
//
// It is read from --services-config FILE, else $XDG_CONFIG_HOME/caminhos/services.json (or
// ~/.config/caminhos/services.json). No file, or one that can't be used: the account is not
// available and the game plays on without it. Relative paths are taken from the file's folder.

#include <string>

namespace TavikModule {

struct ServicesConfig {
    std::string usersUrl;
    std::string gamesUrl;
    std::string tournamentsUrl;
    std::string achievementsUrl;
    std::string analyticsUrl;  // empty: no analytics server
    // "user:password", sent as "Basic " and its Base64 form while no token is stored.
    std::string clientCredential;
    std::string caFile;
    std::string gameCode = "caminhos";
    std::string siteUrl;
    std::string facebookAppId;
    std::string graphUrl = "https://graph.facebook.com/";
    std::string facebookDialogUrl = "https://www.facebook.com/dialog/oauth";

    // The file was read and names at least the users service and the credential.
    bool available = false;
    // Why the account is not available (for the log), when it is not.
    std::string problem;
    // The file it came from.
    std::string source;
};

// The file to read: `explicitPath` when given, else the XDG location.
std::string ServicesConfigPath(const std::string& explicitPath);

// Reads and checks the file (every address https, or http on this machine's loopback).
ServicesConfig LoadServicesConfig(const std::string& path);

// The standard Base64 form of a text.
std::string Base64(const std::string& text);

}  // namespace TavikModule
