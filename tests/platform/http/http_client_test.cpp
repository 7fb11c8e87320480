// The HTTP client: which addresses it asks for, TLS peers verified (a self-signed server is
// trusted only through its CA file), the status line, the body cap and the time-outs. Frames are
// stepped by hand; nothing blocks.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/engine/engine.h"
#include "platform/http/http_client.h"
#include "tests/account/stand_in_server.h"
#include "tests/services/services_harness.h"

namespace {

using platform::HttpClient;
using platform::HttpOperationPtr;

// Builds a request from its parts. The optional keeps a missing body apart from an empty one; the
// tests that leave it out are answered by GET routes.
platform::HttpRequest Request(std::string url, std::optional<std::string> body = {},
                              std::string caFile = {}) {
    platform::HttpRequest request;
    request.url = std::move(url);
    request.body = std::move(body);
    request.caFile = std::move(caFile);
    return request;
}

// Steps frames until the operation is done or the real-time limit passes. Done is tested first, so
// a finished operation costs no frame, and again at the end, so one that finishes in the last
// frame still counts.
bool Await(platform::Engine& engine, const HttpOperationPtr& op, double seconds = 5.0) {
    // A steady clock keeps the limit right even if the system time is changed during the wait.
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!op->Done() && std::chrono::steady_clock::now() < until) {
        engine.Frame();
        // The network needs real time, so a short pause between frames avoids spinning a core
        // while the answer is on its way.
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    return op->Done();
}

TEST(HttpClientAddresses, OnlyHttpsOrLoopback) {
    // The loopback rows cover the wider 127.x.x.x range, the name localhost and IPv6. The row
    // 127.0.0.1.example.com is a host name that merely begins like a loopback address, so
    // comparing prefixes would not be enough.
    const struct {
        const char* url;
        bool accepted;
    } cases[] = {
        {"https://services.example.com/users/", true},
        {"https://127.0.0.1:8443/", true},
        {"http://127.0.0.1:8080/x", true},
        {"http://127.1.2.3/", true},
        {"http://localhost:9/", true},
        {"http://[::1]:9/", true},
        {"http://services.example.com/", false},
        {"http://127.0.0.1.example.com/", false},
        {"http://10.0.0.1/", false},
        {"ftp://127.0.0.1/", false},
        {"file:///etc/passwd", false},
        {"not an address", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HttpClient::AddressProblem(c.url).empty(), c.accepted) << c.url;
    // The slash is escaped too, so this suits one path segment or query value, not a whole
    // address. In UTF-8 é is two bytes, which gives two escapes.
    EXPECT_EQ(HttpClient::Escape("a b&c=d/é"), "a%20b%26c%3Dd%2F%C3%A9");
}

TEST(HttpClientRequests, ARefusedAddressFailsAtOnceWithoutARequest) {
    platform::Engine engine;
    const HttpOperationPtr op = HttpClient::Get().Send(Request("http://example.com/"));
    // Checked without stepping a frame: the refusal is settled inside Send.
    EXPECT_TRUE(op->Done());
    EXPECT_TRUE(op->IsError());
    // Status 0 means that no HTTP answer was received, which separates this failure from an error
    // status sent by a server.
    EXPECT_EQ(op->Status(), 0);
    EXPECT_EQ(op->ErrorText(), "refused: plain http is refused except on this machine's loopback");
    EXPECT_EQ(HttpClient::Get().InFlight(), 0u);
}

TEST(HttpClientRequests, TlsPeersAreVerified) {
    services_test::Harness server("sqlite");
    ASSERT_TRUE(server.Started()) << server.Problem();
    // Created after the server, so it is destroyed first and the server outlives whatever the
    // engine still runs.
    platform::Engine engine;
    const std::string url = "https://127.0.0.1:" + std::to_string(server.Port()) + "/games/game/builddata";
    const std::string body = R"({"applicationId": "org.caminhos.game"})";

    // The system's store does not know the test's certificate.
    const HttpOperationPtr untrusted = HttpClient::Get().Send(Request(url, body));
    ASSERT_TRUE(Await(engine, untrusted));
    EXPECT_EQ(untrusted->Status(), 0);
    EXPECT_EQ(untrusted->ErrorText(), "refused: the server's certificate is not trusted");

    // Same address and body as before. The CA file is the single difference, so it alone explains
    // the new outcome.
    const HttpOperationPtr trusted = HttpClient::Get().Send(Request(url, body, server.CertificateFile()));
    ASSERT_TRUE(Await(engine, trusted));
    EXPECT_EQ(trusted->Status(), 200);
    EXPECT_EQ(trusted->StatusLine(), "HTTP/1.1 200 OK");
    EXPECT_NE(trusted->Body().find("\"gameId\":\"caminhos\""), std::string::npos) << trusted->Body();

    // A GET without a body, answered with an error: the status line is the error text.
    const HttpOperationPtr missing =
        HttpClient::Get().Send(Request("https://127.0.0.1:" + std::to_string(server.Port()) + "/nothing",
                                       std::nullopt, server.CertificateFile()));
    ASSERT_TRUE(Await(engine, missing));
    // An error status counts as an error even though the exchange itself succeeded.
    EXPECT_TRUE(missing->IsError());
    EXPECT_EQ(missing->ErrorText(), "HTTP/1.1 404 Not Found");
}

TEST(HttpClientRequests, TheBodyCapAndTheTimeOut) {
    account_test::StandInServer standIn;
    // The path's digits choose the answer's length; matches[0] would be the whole path, matches[1]
    // is the captured number.
    standIn.server().Get("/size/(\\d+)", [](const httplib::Request& req, httplib::Response& res) {
        res.set_content(std::string(std::stoul(req.matches[1]), 'x'), "text/plain");
    });
    standIn.server().Get("/slow", [](const httplib::Request&, httplib::Response& res) {
        // Four times the 200 ms limit set below, so the time-out wins by a wide margin.
        std::this_thread::sleep_for(std::chrono::milliseconds(800));
        res.set_content("late", "text/plain");
    });
    // Both routes are registered before the server starts. The returned base ends in a slash, so
    // paths are appended without one.
    const std::string base = standIn.Start();
    platform::Engine engine;
    // The cap is inclusive: 1,048,576 bytes pass and one more is refused.
    const struct {
        std::size_t size;
        bool accepted;
    } sizes[] = {{0, true}, {1024 * 1024, true}, {1024 * 1024 + 1, false}, {8 * 1024 * 1024, false}};
    for (const auto& s : sizes) {
        const HttpOperationPtr op = HttpClient::Get().Send(Request(base + "size/" + std::to_string(s.size)));
        ASSERT_TRUE(Await(engine, op));
        EXPECT_EQ(!op->IsError(), s.accepted) << s.size;
        if (s.accepted)
            EXPECT_EQ(op->Body().size(), s.size);
        else
            EXPECT_EQ(op->ErrorText(), "refused: the answer is too large");
    }
    // The defaults must be read before Configure replaces them.
    EXPECT_EQ(HttpClient::Get().Settings().connectTimeoutMs, 5000);
    EXPECT_EQ(HttpClient::Get().Settings().totalTimeoutMs, 20000);
    // Starts from a default object, so just the total limit differs.
    platform::HttpSettings settings;
    settings.totalTimeoutMs = 200;
    HttpClient::Get().Configure(settings);
    const HttpOperationPtr slow = HttpClient::Get().Send(Request(base + "slow"));
    ASSERT_TRUE(Await(engine, slow));
    EXPECT_EQ(slow->ErrorText(), "no answer: the server took too long");
}

}  // namespace
