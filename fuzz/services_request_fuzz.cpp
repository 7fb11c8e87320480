// Feeds arbitrary requests to the services (the same function the HTTPS server calls), on an
// in-memory store that a few accounts, tournaments and achievements fill as the input asks.
// No request may crash, hang or read out of bounds, and every answer is JSON (or the password
// page). The input is four lines and a body:
//   METHOD\nPATH\nQUERY (k=v&k=v)\nAUTHORIZATION\nBODY
//   fuzz/services_request_fuzz -max_len=2048 -timeout=5 CORPUS_DIR fuzz/services_request_corpus
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "platform/engine/log.h"
#include "platform/json/json.h"
#include "services/api.h"
#include "services/crypto.h"
#include "services/schema.h"

namespace {

std::string_view Line(std::string_view& text) {
    const std::size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    return line;
}

struct Services {
    services::ServerConfig config;
    std::unique_ptr<services::Store> store;
    std::unique_ptr<services::ServiceApi> api;

    Services() {
        platform::Log::SetLevel(platform::LogLevel::Error);
        services::CryptoInit();
        config.basicCredential = services::Base64("fuzz:client");
        config.passwordCost = {1, 8};
        // Mails cannot be written: the fuzzer fills no folder (the failure answer is fuzzed instead).
        config.mailFolder = "/proc/caminhos-services-fuzz-mail";
        config.store.sqlitePath = ":memory:";
        services::GameEntry game;
        game.id = "caminhos";
        game.applicationId = "org.caminhos.game";
        game.values = platform::Json::parse(R"({"a": 1, "b": "text"})");
        config.games.push_back(game);
        config.tournaments.push_back({"t1", "Now", "caminhos", "Monthly", true, 0, 4102444800});
        config.achievements.push_back({"first-game", "caminhos", "First", "Finish a game", ""});
        std::string error;
        store = services::OpenStore(config.store, error);
        if (!store)
            std::abort();
        services::SeedCatalogue(*store, config);
        api = std::make_unique<services::ServiceApi>(config, *store, [] { return std::int64_t{1800000000}; });
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Services services;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    services::ApiRequest request;
    request.method = std::string(Line(text));
    request.path = std::string(Line(text));
    std::string_view query = Line(text);
    while (!query.empty()) {
        const std::string_view pair = query.substr(0, query.find('&'));
        query = pair.size() < query.size() ? query.substr(pair.size() + 1) : std::string_view();
        const std::size_t eq = pair.find('=');
        request.query.emplace_back(std::string(pair.substr(0, eq)), eq == std::string_view::npos
                                                                        ? std::string()
                                                                        : std::string(pair.substr(eq + 1)));
    }
    request.authorization = std::string(Line(text));
    if (request.authorization == "basic")
        request.authorization = "Basic " + services.config.basicCredential;
    request.contentType = "application/json";
    request.body = std::string(text);

    const services::ApiResponse answer = services.api->Handle(request);
    if (answer.status < 200 || answer.status > 599)
        std::abort();
    if (answer.contentType.starts_with("application/json")) {
        platform::Json parsed;
        std::string error;
        if (!platform::ParseJson(answer.body, parsed, error))
            std::abort();
    }
    return 0;
}
