/*
 * Feeds JSON configuration texts to ParseConfig and checks the ServerConfig that results, or the
 * error text when a text is refused. ParseConfig takes the text and the folder that relative paths
 * start from, returns whether it succeeded, and fills either the config or the error. One full
 * text covers the parsed values, a table of broken texts covers the error messages, and another
 * table covers the allowed web origins. The tests share only a minimal valid text, which also
 * shows the defaults, and each parse gets its own config and error, so no result leaks into the
 * next.
 */
#include <gtest/gtest.h>

#include "services/config.h"

namespace services {
namespace {

// The smallest text these tests expect to be accepted. A new required member in the parser must be
// added here too, or both checks of the defaults fail.
constexpr const char* kMinimal =
    R"({"certificate_file": "cert.pem", "key_file": "/etc/key.pem", "client_credential": "game:secret"})";

// Sets members away from their defaults where it can, since a value equal to the default would
// pass even if the parser ignored it: the port is 9443 here, against the default 8443.
TEST(ServerConfigFile, ReadsEveryMemberAndResolvesPathsFromTheFilesFolder) {
    ServerConfig config;
    std::string error;
    // A failed parse ends the test here and prints the parser's message, because the checks below
    // would read a config that was never filled.
    ASSERT_TRUE(ParseConfig(R"({
        "listen_address": "::1", "port": 9443, "certificate_file": "tls/cert.pem", "key_file": "/etc/key.pem",
        "client_credential": "game:secret", "storage": {"sqlite_file": "data.db"},
        "token_lifetime_seconds": 600, "renewal_window_seconds": 86400, "mail_folder": "mails",
        "code_lifetime_seconds": 900, "require_activation": true, "max_sessions_per_account": 2,
        "password_hash": {"ops": 3, "memory_kib": 1024}, "rate_limit": {"burst": 10, "per_second": 0.5},
        "max_body_bytes": 4096, "threads": 4, "log_level": "warning",
        "games": [{"id": "caminhos", "application_id": "org.caminhos.game", "values": {"a": 1},
                   "builds": {"4": {"a": 2}}}],
        "tournaments": [{"id": "t1", "game": "caminhos", "type": "Historic", "auto": true,
                         "from": "2026-01-01T00:00:00Z", "to": "2026-02-01T00:00:00Z"}],
        "achievements": [{"id": "a1", "game": "caminhos", "name": "First"}]
    })",
                            "/srv/caminhos", config, error))
        << error;
    EXPECT_EQ(config.listenAddress, "::1");
    EXPECT_EQ(config.port, 9443);
    // The relative "tls/cert.pem" is joined to the folder passed in, while the absolute key path
    // on the next line must come through unchanged.
    EXPECT_EQ(config.certificateFile, "/srv/caminhos/tls/cert.pem");
    EXPECT_EQ(config.keyFile, "/etc/key.pem");
    // The credential is written as plain "name:secret" but held in Base64, the form a Basic
    // authorization header carries.
    EXPECT_EQ(config.basicCredential, Base64("game:secret"));
    EXPECT_EQ(config.store.sqlitePath, "/srv/caminhos/data.db");
    EXPECT_EQ(config.mailFolder, "/srv/caminhos/mails");
    EXPECT_EQ(config.tokenLifetimeSeconds, 600);
    EXPECT_TRUE(config.requireActivation);
    EXPECT_EQ(config.maxSessionsPerAccount, 2);
    EXPECT_EQ(config.passwordCost.ops, 3u);
    EXPECT_EQ(config.rateBurst, 10);
    EXPECT_EQ(config.maxBodyBytes, 4096u);
    // The size is asserted, not just expected, because the next line indexes element 0 and would
    // read past the end of an empty list.
    ASSERT_EQ(config.games.size(), 1u);
    EXPECT_EQ(config.games[0].builds.at("4")["a"], 2);
    ASSERT_EQ(config.tournaments.size(), 1u);
    // Dates are held as Unix seconds in UTC: 2026-01-01T00:00:00Z is 1767225600.
    EXPECT_EQ(config.tournaments[0].fromDate, 1767225600);
    EXPECT_TRUE(config.tournaments[0].automatic);
    ASSERT_EQ(config.achievements.size(), 1u);
}

// Whoever edits the configuration by hand finds the mistake through the message, so a refusal is
// not enough: the message must name the member, with its path when it is nested, as in
// "tournaments[0].type".
TEST(ServerConfigFile, NamesTheMemberThatIsWrong) {
    struct Case {
        const char* text;
        const char* named;
    };
    // Each row gives a text and a fragment its error must contain. Apart from the first, which is
    // not complete JSON, the rows keep the other basic members valid, so that the named one is the
    // reason for refusal. For example, port 70000 is above 65535, the highest TCP port.
    const Case cases[] = {
        {"{", "parse"},
        {R"({"key_file": "k", "client_credential": "a:b"})", "certificate_file"},
        {R"({"certificate_file": "c", "key_file": "k"})", "client_credential"},
        {R"({"certificate_file": "c", "key_file": "k", "client_credential": "nocolon"})",
         "client_credential"},
        {R"({"certificate_file": "c", "key_file": "k", "client_credential": "a:b", "port": 70000})", "port"},
        {R"({"certificate_file": "c", "key_file": "k", "client_credential": "a:b", "storage": {"postgresql": 5}})",
         "storage.postgresql"},
        {R"({"certificate_file": "c", "key_file": "k", "client_credential": "a:b", "log_level": "loud"})",
         "log_level"},
        {R"({"certificate_file": "c", "key_file": "k", "client_credential": "a:b",
             "tournaments": [{"id": "t", "game": "g", "type": "Weekly"}]})",
         "tournaments[0].type"},
        {R"({"certificate_file": "c", "key_file": "k", "client_credential": "a:b",
             "tournaments": [{"id": "t", "game": "g", "from": "yesterday"}]})",
         "tournaments[0].from"},
        {R"({"certificate_file": "c", "key_file": "k", "client_credential": "a:b", "games": [{"id": "g"}]})",
         "games[0].id"},
        {R"({"certificate_file": "c", "key_file": "k", "client_credential": "a:b",
             "facebook": {"graph": "http://graph.example.com/", "app_id": "1", "app_secret": "s"}})",
         "facebook.graph"},
        {R"({"certificate_file": "c", "key_file": "k", "client_credential": "a:b",
             "facebook": {"graph": "https://graph.facebook.com/"}})",
         "facebook.app_id"},
    };
    for (const Case& c : cases) {
        // Fresh objects for each row: a message left from the row before could otherwise satisfy
        // the search below.
        ServerConfig config;
        std::string error;
        EXPECT_FALSE(ParseConfig(c.text, ".", config, error)) << c.text;
        // Only the fragment is searched for, so the wording around it may change freely. The text
        // and the message are printed on failure to show which row broke.
        EXPECT_NE(error.find(c.named), std::string::npos) << c.text << " -> " << error;
    }
    ServerConfig config;
    std::string error;
    // The same folder and call with valid text must succeed, which shows that the refusals above
    // come from the texts. The port and body limit are not in that text, so the values below are
    // the defaults; the limit is 65536 bytes.
    EXPECT_TRUE(ParseConfig(kMinimal, ".", config, error)) << error;
    EXPECT_EQ(config.port, 8443);
    EXPECT_EQ(config.maxBodyBytes, 64u * 1024);
}

// The web pages that may call the services from a browser: each listed origin is kept in the form
// browsers send it; anything that would widen the list (a wildcard, "null", an address with a path)
// is refused, naming its place in the list.
TEST(ServerConfigFile, ReadsTheAllowedOriginsInTheFormBrowsersSendThem) {
    const struct {
        const char* listed;
        const char* kept;  // null: refused
    } cases[] = {
        {"https://play.example.org", "https://play.example.org"},
        {"HTTPS://Play.Example.ORG:443", "https://play.example.org"},
        {"http://127.0.0.1:8080", "http://127.0.0.1:8080"},
        {"http://localhost:80", "http://localhost"},
        {"https://[::1]:8443", "https://[::1]:8443"},
        {"https://play.example.org:0443", "https://play.example.org"},
        {"*", nullptr},
        {"null", nullptr},
        {"https://*.example.org", nullptr},
        {"https://play.example.org/", nullptr},
        {"https://play.example.org/game", nullptr},
        {"https://user@play.example.org", nullptr},
        {"https://play.example.org?x=1", nullptr},
        {"ftp://play.example.org", nullptr},
        {"play.example.org", nullptr},
        {"https://", nullptr},
        {"https://play.example.org:", nullptr},
        {"https://play.example.org:65536", nullptr},
        {"https://[::1", nullptr},
    };
    for (const auto& c : cases) {
        ServerConfig config;
        std::string error;
        // The tested origin is placed second, after one that is valid, so its index is 1. A parser
        // that reported index 0 whatever the entry would be caught.
        const std::string text = R"({"certificate_file": "c", "key_file": "k", "client_credential": "a:b",
            "allowed_origins": ["https://first.example.org", ")" +
                                 std::string(c.listed) + R"("]})";
        const bool read = ParseConfig(text, ".", config, error);
        // Accepted rows compare the whole list, which also proves that the first origin is kept
        // and the order preserved. Refused rows must point at entry [1].
        if (c.kept) {
            ASSERT_TRUE(read) << c.listed << ": " << error;
            EXPECT_EQ(config.allowedOrigins, (std::vector<std::string>{"https://first.example.org", c.kept}));
        } else {
            EXPECT_FALSE(read) << c.listed;
            EXPECT_NE(error.find("\"allowed_origins\" [1]"), std::string::npos)
                << c.listed << " -> " << error;
        }
    }
    // Wrong shapes rather than wrong origins: a bare string where a list is needed, and a list
    // holding a number. Only the member's name is required in the message, as a bare string has no
    // position to report.
    for (const char* text : {R"("https://play.example.org")", "[5]"}) {
        ServerConfig config;
        std::string error;
        EXPECT_FALSE(
            ParseConfig(std::string(R"({"certificate_file": "c", "key_file": "k", "client_credential": "a:b",
            "allowed_origins": )") +
                            text + "}",
                        ".", config, error))
            << text;
        EXPECT_NE(error.find("allowed_origins"), std::string::npos) << error;
    }
    ServerConfig config;
    std::string error;
    ASSERT_TRUE(ParseConfig(kMinimal, ".", config, error)) << error;
    EXPECT_TRUE(config.allowedOrigins.empty()) << "no page of another origin by default";
}

}  // namespace
}  // namespace services
