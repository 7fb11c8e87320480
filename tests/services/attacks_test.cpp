// The server against clients that do not play fair, on loopback: bodies meant to be read as
// requests, lengths that disagree, slow and silent sockets, floods of connections and of
// sign-ins, forged log lines, a second server on the same port, weak TLS suites. Each case is
// bounded in requests and time.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "platform/engine/log.h"
#include "tests/services/services_harness.h"

namespace {

using services_test::Answer;
using services_test::BasicHeader;
using services_test::Harness;
using services_test::Json;
using Clock = std::chrono::steady_clock;

int Connect(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Whether the server closed the plain socket within the time (it reads an end of file).
bool ClosedWithin(int fd, int ms) {
    const auto end = Clock::now() + std::chrono::milliseconds(ms);
    char buffer[4096];
    while (Clock::now() < end) {
        pollfd p{fd, POLLIN, 0};
        const int left = static_cast<int>(
            std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count());
        if (::poll(&p, 1, std::max(1, left)) <= 0)
            continue;
        const ssize_t r = ::recv(fd, buffer, sizeof buffer, 0);
        if (r <= 0)
            return true;
    }
    return false;
}

// A TLS connection that sends raw bytes and reads everything until the server closes it.
class RawTls {
  public:
    explicit RawTls(int port, const char* cipherList = nullptr, int maxVersion = 0) {
        context_ = SSL_CTX_new(TLS_client_method());
        if (maxVersion)
            SSL_CTX_set_max_proto_version(context_, maxVersion);
        if (cipherList)
            SSL_CTX_set_cipher_list(context_, cipherList);
        fd_ = Connect(port);
        ssl_ = SSL_new(context_);
        SSL_set_fd(ssl_, fd_);
        timeval timeout{3, 0};
        ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        connected_ = fd_ >= 0 && SSL_connect(ssl_) == 1;
        ERR_clear_error();
    }
    ~RawTls() {
        SSL_free(ssl_);
        if (fd_ >= 0)
            ::close(fd_);
        SSL_CTX_free(context_);
    }
    bool Connected() const { return connected_; }
    bool Send(const std::string& bytes) {
        return SSL_write(ssl_, bytes.data(), static_cast<int>(bytes.size())) ==
               static_cast<int>(bytes.size());
    }
    // Exactly `size` bytes (fewer when the connection ends first).
    int ReadSome(char* out, int size) {
        int done = 0;
        while (done < size) {
            const int r = SSL_read(ssl_, out + done, size - done);
            if (r <= 0)
                break;
            done += r;
        }
        return done;
    }
    // All the server sends until it closes the connection (or 3 s pass without a byte).
    std::string ReadAll() {
        std::string out;
        char buffer[4096];
        for (;;) {
            const int r = SSL_read(ssl_, buffer, sizeof buffer);
            if (r <= 0)
                break;
            out.append(buffer, static_cast<std::size_t>(r));
        }
        ERR_clear_error();
        return out;
    }
    // Reads until the text holds `answers` whole answers (heads and bodies by Content-Length).
    std::string ReadAnswers(int answers) {
        std::string out;
        char buffer[4096];
        while (CountAnswers(out) < answers) {
            const int r = SSL_read(ssl_, buffer, sizeof buffer);
            if (r <= 0)
                break;
            out.append(buffer, static_cast<std::size_t>(r));
        }
        return out;
    }
    static int CountAnswers(const std::string& text) {
        int count = 0;
        std::size_t pos = 0;
        for (;;) {
            const std::size_t head = text.find("\r\n\r\n", pos);
            if (head == std::string::npos)
                return count;
            const std::size_t length = text.find("Content-Length: ", pos);
            const std::size_t bodyBytes =
                length != std::string::npos && length < head ? std::stoul(text.substr(length + 16)) : 0;
            if (text.size() < head + 4 + bodyBytes)
                return count;
            ++count;
            pos = head + 4 + bodyBytes;
        }
    }

  private:
    SSL_CTX* context_ = nullptr;
    SSL* ssl_ = nullptr;
    int fd_ = -1;
    bool connected_ = false;
};

int Occurrences(const std::string& text, const std::string& part) {
    int count = 0;
    for (std::size_t pos = text.find(part); pos != std::string::npos; pos = text.find(part, pos + 1))
        ++count;
    return count;
}

std::string SignInBody() {
    return R"({"email": "ana@example.com", "password": "the secret words"})";
}

std::string PostHead(const std::string& path, std::size_t length, const std::string& extra = "") {
    return "POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: " + BasicHeader() +
           "\r\nContent-Type: application/json\r\n" + extra + "Content-Length: " + std::to_string(length) +
           "\r\n\r\n";
}

TEST(Attacks, AnAnswerGivenBeforeTheBodyNeverLetsTheBodyBeReadAsARequest) {
    const std::string smuggled =
        "GET /users/user/smuggled HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: " + BasicHeader() +
        "\r\n\r\n";
    struct Case {
        const char* what;
        bool limited;  // one request a minute per address: the second one is refused at its head
        std::string request;
        const char* status;
    };
    const Case cases[] = {
        {"past the rate limit", true, PostHead("/users/auth/", smuggled.size()) + smuggled, "HTTP/1.1 429"},
        {"a body over the cap", false,
         PostHead("/users/auth/", 5000) + smuggled + std::string(5000 - smuggled.size(), ' '),
         "HTTP/1.1 413"},
        {"a method not served", false,
         "PUT /users/auth/ HTTP/1.1\r\nContent-Length: " + std::to_string(smuggled.size()) + "\r\n\r\n" +
             smuggled,
         "HTTP/1.1 405"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Harness server("sqlite", [&](services::ServerConfig& config) {
            config.maxBodyBytes = 4096;
            if (c.limited) {
                config.rateBurst = 1;
                config.ratePerSecond = 1.0 / 60;
            }
        });
        ASSERT_TRUE(server.Started()) << server.Problem();
        platform::LogCapture capture;
        RawTls first(server.Port());
        ASSERT_TRUE(first.Connected());
        first.Send(PostHead("/users/auth/", SignInBody().size()) + SignInBody());
        EXPECT_NE(first.ReadAnswers(1).find("HTTP/1.1 401"), std::string::npos);  // no such account
        auto check = [&](RawTls& client) {
            client.Send(c.request);
            const std::string answers = client.ReadAll();  // the server closes the connection
            EXPECT_EQ(answers.rfind(c.status, 0), 0u) << answers;
            EXPECT_NE(answers.find("Connection: close"), std::string::npos);
            EXPECT_EQ(Occurrences(answers, "HTTP/1.1 "), 1) << answers;
        };
        // On the same kept-alive connection, and on a new one.
        check(first);
        RawTls fresh(server.Port());
        check(fresh);
        for (const platform::LogLine& line : capture.Lines()) {
            EXPECT_EQ(line.text.find("smuggled"), std::string::npos) << line.text;
            EXPECT_EQ(line.text.find("secret"), std::string::npos) << line.text;
        }
    }
}

TEST(Attacks, LengthsThatDisagreeAreRefusedAndTheConnectionClosed) {
    Harness server("sqlite");
    ASSERT_TRUE(server.Started()) << server.Problem();
    const std::string body = SignInBody();
    const std::string after = "GET /users/user/smuggled HTTP/1.1\r\nHost: x\r\n\r\n";
    struct Case {
        const char* what;
        std::string request;
        const char* status;
    };
    const Case cases[] = {
        {"two different lengths",
         PostHead("/users/auth/", body.size(),
                  "Content-Length: " + std::to_string(body.size() + after.size()) + "\r\n") +
             body + after,
         "HTTP/1.1 400"},
        {"a length and chunks",
         PostHead("/users/auth/", body.size(), "Transfer-Encoding: chunked\r\n") + body + after,
         "HTTP/1.1 400"},
        {"chunks without a length",
         "POST /users/auth/ HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nabcde\r\n0\r\n\r\n" + after,
         "HTTP/1.1 411"},
        {"a folded header", "GET /users/user/x HTTP/1.1\r\nAuthorization: Basic\r\n x\r\n\r\n" + after,
         "HTTP/1.1 400"},
        {"a space before the colon",
         "POST /users/auth/ HTTP/1.1\r\nContent-Length : " + std::to_string(body.size()) + "\r\n\r\n" + body +
             after,
         "HTTP/1.1 400"},
        {"a length that is not a number",
         PostHead("/users/auth/", body.size(), "Content-Length: +5\r\n") + body, "HTTP/1.1 400"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RawTls client(server.Port());
        ASSERT_TRUE(client.Connected());
        client.Send(c.request);
        const std::string answers = client.ReadAll();
        EXPECT_EQ(answers.rfind(c.status, 0), 0u) << answers;
        EXPECT_EQ(Occurrences(answers, "HTTP/1.1 "), 1) << answers;
    }
    // The same length twice is one length, and a kept-alive connection goes on to the next request.
    RawTls client(server.Port());
    ASSERT_TRUE(client.Connected());
    client.Send(
        PostHead("/users/auth/", body.size(), "Content-Length: " + std::to_string(body.size()) + "\r\n") +
        body + PostHead("/users/auth/", body.size()) + body);
    const std::string answers = client.ReadAnswers(2);
    EXPECT_EQ(Occurrences(answers, "HTTP/1.1 401"), 2) << answers;
}

TEST(Attacks, AClientThatWaitsForContinueGetsIt) {
    Harness server("sqlite");
    ASSERT_TRUE(server.Started()) << server.Problem();
    RawTls client(server.Port());
    ASSERT_TRUE(client.Connected());
    const std::string body = SignInBody();
    client.Send(PostHead("/users/auth/", body.size(), "Expect: 100-continue\r\n"));
    char interim[25] = {};
    ASSERT_EQ(client.ReadSome(interim, sizeof interim), 25);
    EXPECT_EQ(std::string(interim, 25), "HTTP/1.1 100 Continue\r\n\r\n");
    client.Send(body);
    EXPECT_EQ(client.ReadAnswers(1).rfind("HTTP/1.1 401", 0), 0u);
}

TEST(Attacks, SilentAndSlowClientsDoNotStallANormalRequest) {
    Harness server("sqlite", [](services::ServerConfig& c) {
        c.threads = 4;
        c.maxConnectionsPerAddress = 1000;
        c.headTimeoutMs = 1500;
    });
    ASSERT_TRUE(server.Started()) << server.Problem();
    // 100 sockets that never start TLS, and 20 that finished it and trickle a request head.
    std::vector<int> silent;
    for (int i = 0; i < 100; ++i)
        silent.push_back(Connect(server.Port()));
    std::vector<std::unique_ptr<RawTls>> trickling;
    for (int i = 0; i < 20; ++i) {
        trickling.push_back(std::make_unique<RawTls>(server.Port()));
        ASSERT_TRUE(trickling.back()->Connected());
        trickling.back()->Send("GET /users/us");
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    for (auto& t : trickling)
        t->Send("er/");
    const auto start = Clock::now();
    const Answer answer = server.Post("/games/game/builddata", Json{{"applicationId", "none"}}, "");
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
    EXPECT_EQ(answer.status, 200);
    EXPECT_LT(took, 1000);
    // The head has a whole deadline, however the bytes trickle: every one is closed by then.
    for (auto& t : trickling)
        t->Send("x");
    for (int fd : silent) {
        EXPECT_TRUE(ClosedWithin(fd, 3000));
        ::close(fd);
    }
    for (auto& t : trickling)
        EXPECT_EQ(t->ReadAll().find("HTTP/1.1 200"), std::string::npos);
}

TEST(Attacks, OneAddressMayHoldOnlySoManyConnections) {
    Harness server("sqlite", [](services::ServerConfig& c) { c.maxConnectionsPerAddress = 4; });
    ASSERT_TRUE(server.Started()) << server.Problem();
    std::vector<int> held;
    for (int i = 0; i < 4; ++i)
        held.push_back(Connect(server.Port()));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const int fifth = Connect(server.Port());
    EXPECT_TRUE(ClosedWithin(fifth, 1000));
    ::close(fifth);
    EXPECT_FALSE(ClosedWithin(held[0], 200));
    for (int fd : held)
        ::close(fd);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(server.Post("/games/game/builddata", Json{{"applicationId", "none"}}, "").status, 200);
}

TEST(Attacks, ThePathInTheLogIsCleanedAndCut) {
    Harness server("sqlite");
    ASSERT_TRUE(server.Started()) << server.Problem();
    platform::LogCapture capture;
    server.Get("/users/user/x%0a[12:00:00.000] [error] forged%1b[31m" + std::string(400, 'a'));
    bool found = false;
    for (const platform::LogLine& line : capture.Lines()) {
        if (line.text.find("forged") == std::string::npos)
            continue;
        found = true;
        EXPECT_EQ(line.text.find('\n'), std::string::npos);
        EXPECT_EQ(line.text.find('\x1b'), std::string::npos);
        EXPECT_NE(line.text.find("x\\x0a[12:00:00.000]"), std::string::npos) << line.text;
        EXPECT_NE(line.text.find("..."), std::string::npos) << line.text;
        EXPECT_LT(line.text.size(), 320u);
    }
    EXPECT_TRUE(found);
    EXPECT_EQ(services::LogSafe("a\\b\x7f"), "a\\x5cb\\x7f");
}

TEST(Attacks, ASecondServerOnAPortInUseIsRefused) {
    Harness server("sqlite");
    ASSERT_TRUE(server.Started()) << server.Problem();
    services::ServerConfig config = server.config();
    config.port = server.Port();
    services::ServiceApi api(config, server.store());
    services::ServicesServer second(config, api);
    ASSERT_TRUE(second.Valid());
    EXPECT_EQ(second.Bind(), -1);
    EXPECT_NE(second.Problem().find("in use"), std::string::npos) << second.Problem();
}

TEST(Attacks, TlsTwelveOffersOnlyAeadSuites) {
    Harness server("sqlite");
    ASSERT_TRUE(server.Started()) << server.Problem();
    struct Case {
        const char* suites;
        bool accepted;
    };
    const Case cases[] = {
        {"ECDHE-ECDSA-AES128-GCM-SHA256", true},
        {"ECDHE-ECDSA-CHACHA20-POLY1305", true},
        {"ECDHE-ECDSA-AES128-SHA", false},
        {"ECDHE-ECDSA-AES256-SHA384", false},
        {"AES128-SHA", false},
    };
    for (const Case& c : cases) {
        RawTls client(server.Port(), c.suites, TLS1_2_VERSION);
        EXPECT_EQ(client.Connected(), c.accepted) << c.suites;
    }
    RawTls oldest(server.Port(), nullptr, TLS1_1_VERSION);
    EXPECT_FALSE(oldest.Connected());
}

TEST(Attacks, ASignInFloodIsQueuedThenTurnedAwayWithRetryAfter) {
    // One hash at a time and one waiting: of eight sign-ins at once, some are turned away.
    Harness server("sqlite", [](services::ServerConfig& c) {
        c.hashesAtOnce = 1;
        c.hashQueue = 1;
        c.passwordCost = {3, 32 * 1024};
        c.threads = 8;
    });
    ASSERT_TRUE(server.Started()) << server.Problem();
    std::vector<Answer> answers(8);
    std::vector<std::thread> clients;
    for (std::size_t i = 0; i < answers.size(); ++i)
        clients.emplace_back([&, i] {
            RawTls client(server.Port());
            client.Send(PostHead("/users/auth/", SignInBody().size()) + SignInBody());
            const std::string text = client.ReadAnswers(1);
            answers[i].status = text.size() > 12 ? std::stoi(text.substr(9, 3)) : 0;
            answers[i].raw = text;
        });
    for (std::thread& t : clients)
        t.join();
    int refused = 0, busy = 0;
    for (const Answer& a : answers) {
        if (a.status == 401)
            ++refused;
        if (a.status == 503) {
            ++busy;
            EXPECT_NE(a.raw.find("Retry-After: 1"), std::string::npos) << a.raw;
        }
    }
    EXPECT_EQ(refused + busy, 8);
    EXPECT_GE(refused, 2);
    EXPECT_GE(busy, 1);
}

}  // namespace

namespace {

TEST(Attacks, ResetCodesHaveAGuessingBudgetThatANewCodeDoesNotRenew) {
    Harness server("sqlite");
    ASSERT_TRUE(server.Started()) << server.Problem();
    server.SignedInAccount("ana@example.com");
    auto reset = [&] { return server.Post("/users/user/resetpassword", Json{{"email", "ana@example.com"}}); };
    auto guess = [&](const std::string& code) {
        return server
            .Post("/users/user/newpassword",
                  Json{{"email", "ana@example.com"}, {"code", code}, {"password", "a new password"}}, "")
            .status;
    };
    ASSERT_EQ(reset().status, 200);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(guess("0000000" + std::to_string(i)), 400);
    ASSERT_EQ(reset().status, 200);
    for (int i = 5; i < 10; ++i)
        EXPECT_EQ(guess("0000000" + std::to_string(i)), 400);
    // Ten wrong guesses this hour: not even the right code of a new mail works now.
    ASSERT_EQ(reset().status, 200);
    EXPECT_EQ(guess(server.LastCode()), 400);
    server.Advance(3601);
    ASSERT_EQ(reset().status, 200);
    EXPECT_EQ(guess(server.LastCode()), 200);
}

TEST(Attacks, OnlySoManyCodesAreMailedToAnAccountInAnHour) {
    Harness server("sqlite");
    ASSERT_TRUE(server.Started()) << server.Problem();
    server.SignedInAccount("ana@example.com");
    auto reset = [&] { return server.Post("/users/user/resetpassword", Json{{"email", "ana@example.com"}}); };
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(reset().status, 200);
    const std::size_t mails = server.Mails().size();
    EXPECT_EQ(reset().status, 429);
    EXPECT_EQ(server.Mails().size(), mails);
    server.Advance(3601);
    EXPECT_EQ(reset().status, 200);
}

TEST(Attacks, ThePasswordPageCannotBeFramedOrRunScripts) {
    Harness server("sqlite");
    ASSERT_TRUE(server.Started()) << server.Problem();
    const Answer page = server.Get("/users/user/newpassword", "");
    ASSERT_EQ(page.status, 200);
    EXPECT_EQ(page.header("X-Frame-Options"), "DENY");
    const std::string policy = page.header("Content-Security-Policy");
    EXPECT_NE(policy.find("default-src 'none'"), std::string::npos) << policy;
    EXPECT_NE(policy.find("frame-ancestors 'none'"), std::string::npos) << policy;
}

}  // namespace

namespace {

TEST(Attacks, ALostDatabaseConnectionAnswers503) {
    if (!services_test::PostgresCluster::Get().Available())
        GTEST_SKIP() << services_test::PostgresCluster::Get().Problem();
    Harness server("postgresql");
    ASSERT_TRUE(server.Started()) << server.Problem();
    server.SignedInAccount("ana@example.com");
    // Every other connection of the server is ended by the database, as a restart would.
    server.store().Run(
        "SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE pid <> pg_backend_pid() "
        "AND datname = current_database()");
    // Requests at once take every connection of the pool.
    std::vector<std::string> answers(12);
    std::vector<std::thread> clients;
    const std::string body = R"({"email": "ana@example.com", "password": "long enough"})";
    for (std::size_t i = 0; i < answers.size(); ++i)
        clients.emplace_back([&, i] {
            RawTls client(server.Port());
            client.Send(PostHead("/users/auth/", body.size()) + body);
            answers[i] = client.ReadAnswers(1);
        });
    for (std::thread& t : clients)
        t.join();
    for (const std::string& answer : answers)
        EXPECT_TRUE(answer.starts_with("HTTP/1.1 200") || answer.starts_with("HTTP/1.1 503")) << answer;
    // Then the pool is whole again: the connections that were lost are made anew.
    EXPECT_EQ(
        server.Post("/users/auth/", Json{{"email", "ana@example.com"}, {"password", "long enough"}}).status,
        200);
}

}  // namespace
