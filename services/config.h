#pragma once
// The configuration file of caminhos-services (JSON). Every member is optional except the
// certificate, the key and the client credential; services/README.md lists them all.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/json/json.h"
#include "services/crypto.h"
#include "services/facebook.h"
#include "services/store.h"

namespace services {

// A game on the games service and its remote configuration: values for every build, and values
// of one build that replace them.
struct GameEntry {
    std::string id;
    std::string applicationId;
    platform::Json values = platform::Json::object();
    std::map<std::string, platform::Json> builds;
};

struct TournamentEntry {
    std::string id, description, game, type = "Monthly";
    bool automatic = false;
    std::int64_t fromDate = 0, toDate = 0;
};

struct AchievementEntry {
    std::string id, game, name, description, imagePath;
};

struct ServerConfig {
    std::string listenAddress = "127.0.0.1";
    int port = 8443;
    std::string certificateFile, keyFile;
    StoreSettings store;
    // The Base64 text that follows "Basic " in the client's Authorization header, made from the
    // "user:password" pair of the file.
    std::string basicCredential;
    std::int64_t tokenLifetimeSeconds = 3600;
    // How long after its expiry a token can still be renewed with a 440 answer.
    std::int64_t renewalWindowSeconds = 30 * 24 * 3600;
    std::string mailFolder = "mail";
    std::string mailFrom = "no-reply@caminhos.invalid";
    std::int64_t codeLifetimeSeconds = 3600;
    // New accounts must confirm their e-mail with a mailed code before they can sign in.
    bool requireActivation = false;
    // Unexpired tokens one account may hold at once; 0 for no limit.
    int maxSessionsPerAccount = 0;
    // Every call but the remote configuration answers 503.
    bool maintenance = false;
    // The origins of the web pages of the game that may call the services from a browser
    // ("https://play.example.org"), in the form browsers send (services/cross_origin.h); none: no
    // page of another origin may.
    std::vector<std::string> allowedOrigins;
    PasswordCost passwordCost;
    // Token bucket per client address: bursts of rateBurst requests, refilled at ratePerSecond.
    double rateBurst = 60;
    double ratePerSecond = 20;
    std::size_t maxBodyBytes = 64 * 1024;
    int threads = 16;
    // Connections open at once from one client address, and from all of them. Past the cap a new
    // connection is closed at once.
    int maxConnectionsPerAddress = 64;
    int maxConnections = 4096;
    // The whole time a client has for the TLS handshake and for the head of a request (its
    // line and headers), and for its body; a kept-alive connection that sends nothing for
    // idleTimeoutMs is closed.
    int headTimeoutMs = 5000;
    int idleTimeoutMs = 5000;
    // Password hashes (argon2id, each holding passwordCost.memoryKiB) computed at once, and how
    // many more may wait for one; past that a sign-in answers 503 with Retry-After.
    // 0 for hashesAtOnce: the processors the server may run on.
    int hashesAtOnce = 0;
    int hashQueue = 16;
    std::string logLevel = "info";
    // Facebook sign-in, checked with the Graph API; off while the graph address is empty.
    FacebookSettings facebook;
    std::vector<GameEntry> games;
    std::vector<TournamentEntry> tournaments;
    std::vector<AchievementEntry> achievements;
};

// Reads the file; relative paths in it are taken from the file's folder. False with a one-line
// error naming the member on any problem.
bool LoadConfig(const std::string& path, ServerConfig& config, std::string& error);
// The same from a text, with relative paths taken from baseFolder.
bool ParseConfig(std::string_view text, const std::string& baseFolder, ServerConfig& config,
                 std::string& error);

// Standard Base64 of a text (the form of a Basic credential).
std::string Base64(std::string_view text);

}  // namespace services
