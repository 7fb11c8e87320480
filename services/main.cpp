// caminhos-services: the HTTPS server of the game's online account (users, games with their
// remote configuration, tournaments, achievements and analytics sessions).
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include "platform/engine/log.h"
#include "services/api.h"
#include "services/config.h"
#include "services/schema.h"
#include "services/server.h"

namespace {

constexpr const char* kHelp = R"(Usage: caminhos-services --config FILE [--check]

The HTTPS server of Caminhos' online account: users (sign-in, registration, password reset),
games (remote configuration), tournaments, achievements and analytics sessions, each under its
own path on one address:
  https://HOST:PORT/users/  /games/  /tournaments/  /achievements/  /analytics/

  --config FILE   the configuration (JSON): listen address and port, certificate and key,
                  storage (an SQLite file by default, or a PostgreSQL connection string),
                  the client credential, token lifetime, mail folder, games and their
                  remote configuration values, tournaments, achievements
  --check         read the configuration and the storage, then exit (0 when both are usable)
  --help          this text

Password-reset mails are written to the mail folder instead of being sent.
services/README.md describes every member of the configuration and every call.
)";

}  // namespace

// Starts the server step by step and ends at the first step that fails. Returns 2 for a mistake on
// the command line, 1 when the configuration, libsodium, the storage, TLS or the port fails, and 0
// after --help, a passed --check or a stop by signal.
int main(int argc, char** argv) {
    std::string configPath;
    bool check = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(kHelp, stdout);
            return 0;
        }
        // A --config without a file after it fails this test and ends in the unknown-argument
        // branch; given twice, the last file counts.
        if (arg == "--config" && i + 1 < argc) {
            configPath = argv[++i];
        } else if (arg == "--check") {
            check = true;
        } else {
            std::fprintf(stderr, "caminhos-services: unknown argument %s (see --help)\n", arg.c_str());
            return 2;
        }
    }
    if (configPath.empty()) {
        std::fputs("caminhos-services: --config FILE is needed (see --help)\n", stderr);
        return 2;
    }

    services::ServerConfig config;
    std::string error;
    if (!services::LoadConfig(configPath, config, error)) {
        std::fprintf(stderr, "caminhos-services: %s\n", error.c_str());
        return 1;
    }
    platform::LogLevel level = platform::LogLevel::Info;
    platform::Log::ParseLevel(config.logLevel, level);
    platform::Log::SetLevel(level);
    if (!services::CryptoInit()) {
        std::fputs("caminhos-services: libsodium cannot be initialised\n", stderr);
        return 1;
    }
    // Declared before the api and the server that are built on it, and so destroyed after them.
    std::unique_ptr<services::Store> store = services::OpenStore(config.store, error);
    if (!store) {
        std::fprintf(stderr, "caminhos-services: storage: %s\n", error.c_str());
        return 1;
    }
    try {
        // Written on every start, --check included, and before the port opens, so the first
        // request already finds the configured entries.
        services::SeedCatalogue(*store, config);
    } catch (const services::StoreError& e) {
        std::fprintf(
            stderr, "caminhos-services: the games, tournaments and achievements of %s cannot be stored: %s\n",
            configPath.c_str(), e.what());
        return 1;
    }
    services::ServiceApi api(config, *store);
    services::ServicesServer server(config, api);
    if (!server.Valid()) {
        std::fprintf(stderr, "caminhos-services: %s\n", server.Problem().c_str());
        return 1;
    }
    // Ends before Bind, so a check needs no free port.
    if (check) {
        std::printf("caminhos-services: %s is usable (storage: %s)\n", configPath.c_str(),
                    std::string(store->Kind()).c_str());
        return 0;
    }

    // SIGINT and SIGTERM are taken by this thread alone (blocked before the server's threads
    // start), which then stops the server.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // Threads inherit the signal mask of the thread that creates them. Were this done after the
    // server's threads had started, one of them could receive SIGTERM, and its default action
    // would end the process without Stop.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    const int port = server.Bind();
    if (port < 0) {
        std::fprintf(stderr, "caminhos-services: %s\n", server.Problem().c_str());
        return 1;
    }
    // An IPv6 address has colons of its own and needs brackets before a port: "::1" with port 8443
    // becomes "[::1]:8443".
    const std::string host = config.listenAddress.find(':') != std::string::npos
                                 ? "[" + config.listenAddress + "]"
                                 : config.listenAddress;
    std::printf("caminhos-services: listening on https://%s:%d/ (storage: %s)\n", host.c_str(), port,
                std::string(store->Kind()).c_str());
    // Output to a pipe or a file is buffered, so a program waiting for this line would otherwise
    // not see it while the server runs.
    std::fflush(stdout);
    platform::Log::Info("services: listening on " + host + ":" + std::to_string(port));

    // Run blocks until the stop, so it gets a thread of its own and this one is free to wait for
    // the signal.
    std::thread serving([&] { server.Run(); });
    int signal = 0;
    sigwait(&stopSignals, &signal);
    platform::Log::Info(std::string("services: stopping on ") + strsignal(signal));
    // Stop only asks; join waits until Run has ended its threads and closed the connections,
    // before the server, the api and the store are destroyed.
    server.Stop();
    serving.join();
    return 0;
}
