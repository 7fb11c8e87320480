/*
 * Runs a real services server inside the test program and talks to it over HTTPS. A Harness makes
 * a temporary folder and certificate, fills a configuration, opens a store on SQLite or in a new
 * PostgreSQL schema, seeds it, and runs the server on its own thread; its request methods then
 * turn each reply into an Answer. The PostgreSQL cluster is shared by the whole program and
 * separated by schema, while folder, store, clock and port belong to one Harness. Set-up failures
 * are mostly kept as a problem text, so callers check Started() before sending requests. Tear-down
 * closes the client, then stops the server and joins its thread.
 */
#include "tests/services/services_harness.h"

#include <grp.h>
#include <libpq-fe.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>
#include <pwd.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <regex>
#include <sstream>

#include "services/crypto.h"
#include "services/schema.h"

namespace services_test {

namespace fs = std::filesystem;

TempFolder::TempFolder() {
    std::string pattern = (fs::temp_directory_path() / "caminhos-services-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place with a unique suffix, so it needs a writable buffer,
    // and the pattern holds the real path only after the call.
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("cannot make a temporary folder");
    path_ = pattern;
}

TempFolder::~TempFolder() {
    // The error-code form of remove_all does not throw on a file it cannot delete, which matters
    // because an exception leaving a destructor ends the program.
    std::error_code ec;
    fs::remove_all(path_, ec);
}

// The certificate is its own issuer, so a client can trust it by loading cert.pem as its authority
// file. Both files take the fixed names that the Harness puts in its configuration.
void MakeCertificate(const fs::path& folder) {
    EVP_PKEY* key = EVP_EC_gen("P-256");
    X509* cert = X509_new();
    // The stored number is one less than the version: 2 means X.509 v3, the version that allows
    // extensions such as the alternative names below.
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
    // Validity starts an hour in the past, so a small clock difference does not make the
    // certificate "not yet valid", and ends 24 hours from now.
    X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert), 24 * 3600);
    X509_set_pubkey(cert, key);
    // This pointer belongs to the certificate: adding an entry changes the subject directly, and
    // the name must not be freed here.
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"),
                               -1, -1, 0);
    X509_set_issuer_name(cert, name);
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
    X509_EXTENSION* san =
        X509V3_EXT_conf_nid(nullptr, &ctx, NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost");
    // The certificate takes a copy of the extension, so the one made here still has to be freed.
    X509_add_ext(cert, san, -1);
    X509_EXTENSION_free(san);
    // The signature covers all the fields above, so any change to the certificate must be made
    // before this line.
    X509_sign(cert, key, EVP_sha256());
    FILE* certFile = std::fopen((folder / "cert.pem").c_str(), "w");
    PEM_write_X509(certFile, cert);
    std::fclose(certFile);
    FILE* keyFile = std::fopen((folder / "key.pem").c_str(), "w");
    // No cipher and no passphrase: the key is written unencrypted, so the server can load it
    // without asking.
    PEM_write_PrivateKey(keyFile, key, nullptr, nullptr, 0, nullptr, nullptr);
    std::fclose(keyFile);
    X509_free(cert);
    EVP_PKEY_free(key);
}

// --- PostgreSQL -------------------------------------------------------------------------------

PostgresCluster& PostgresCluster::Get() {
    static PostgresCluster cluster;
    return cluster;
}

// Any step that fails stores its reason in problem_ and returns, leaving available_ false; only
// the last line sets it. Callers can therefore skip the PostgreSQL cases instead of failing.
PostgresCluster::PostgresCluster() {
    // The newest installed server.
    std::error_code ec;
    // With the error code, a folder that does not exist gives an empty loop rather than an
    // exception, and the check below reports that PostgreSQL is not installed.
    for (const auto& entry : fs::directory_iterator("/usr/lib/postgresql", ec))
        if (fs::exists(entry.path() / "bin" / "initdb") && entry.path().string() > binaries_)
            binaries_ = (entry.path() / "bin").string();
    if (binaries_.empty()) {
        problem_ =
            "PostgreSQL is not installed (no /usr/lib/postgresql/*/bin/initdb; scripts/setup.sh installs it)";
        return;
    }
    // The folder and prefix must match the ones StopAbandonedClusters scans for, or leftovers are
    // never found. The path is also kept short because the server's Unix socket lives in it, and
    // socket paths are limited to about a hundred characters.
    std::string pattern = "/tmp/caminhos-pg-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) {
        problem_ = "cannot make a folder for the PostgreSQL cluster";
        return;
    }
    // Set only once the folder exists, since the destructor deletes whatever folder_ names.
    folder_ = pattern;
    if (::geteuid() == 0) {
        // PostgreSQL refuses to run as root: the cluster belongs to "nobody".
        const passwd* nobody = ::getpwnam("nobody");
        if (!nobody || ::access("/usr/sbin/runuser", X_OK) != 0) {
            problem_ = "running as root without a \"nobody\" user or runuser: PostgreSQL cannot be started";
            return;
        }
        // mkdtemp creates the folder for its owner alone, so "nobody" could not create the data
        // folder inside it without this change of owner.
        if (::chown(folder_.c_str(), nobody->pw_uid, nobody->pw_gid) != 0) {
            problem_ = "cannot give the cluster folder to \"nobody\"";
            return;
        }
        // Put in front of each server command from here on, hence the trailing space. When not
        // running as root it stays empty and the commands run directly.
        runAs_ = "/usr/sbin/runuser -u nobody -- ";
    }
    // Must follow the choice of binaries_ and runAs_, which it uses to build its stop command.
    StopAbandonedClusters();
    const std::string data = (folder_ / "data").string();
    // With "trust" no password is asked, and the superuser "caminhos" is the one NewSchema
    // connects as. -N skips flushing to disk, which a throwaway cluster does not need.
    const std::string initdb = runAs_ + binaries_ + "/initdb -D " + data +
                               " -A trust -U caminhos -E UTF8 -N >" + (folder_ / "initdb.log").string() +
                               " 2>&1";
    if (std::system(initdb.c_str()) != 0) {
        problem_ = "initdb failed (see " + (folder_ / "initdb.log").string() + ")";
        return;
    }
    // The server listens only on a Unix socket in the cluster's folder. Port 5432 then merely
    // forms part of the socket's file name, so it cannot clash with another PostgreSQL on the
    // machine. -w waits until the server is ready, for up to 30 seconds, and turning the flush
    // settings off trades crash recovery for speed.
    const std::string start = runAs_ + binaries_ + "/pg_ctl -D " + data + " -l " +
                              (folder_ / "server.log").string() + " -w -t 30 -o \"-k " + folder_.string() +
                              " -c listen_addresses='' -p 5432 -c fsync=off -c full_page_writes=off"
                              " -c synchronous_commit=off\" start >/dev/null 2>&1";
    if (std::system(start.c_str()) != 0) {
        problem_ = "the PostgreSQL server did not start (see " + (folder_ / "server.log").string() + ")";
        return;
    }
    // Records the test program's process, not the server's: a later run uses it to tell whether
    // this cluster still has an owner.
    std::ofstream((folder_ / "owner.pid").string()) << ::getpid();
    available_ = true;
}

void PostgresCluster::StopAbandonedClusters() {
    // A test program killed before its exit (a time-out) leaves its cluster running: the next
    // run stops the clusters whose owner is gone.
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator("/tmp", ec)) {
        if (!entry.path().filename().string().starts_with("caminhos-pg-"))
            continue;
        int owner = 0;
        std::ifstream(entry.path() / "owner.pid") >> owner;
        // Signal 0 delivers nothing and only tests whether the process exists, so clusters of test
        // programs running in parallel are left alone. Without a readable owner.pid the value
        // stays 0 and the folder is skipped; that covers this run's own folder, which has no such
        // file yet.
        if (owner <= 0 || ::kill(owner, 0) == 0)
            continue;
        const std::string stop = runAs_ + binaries_ + "/pg_ctl -D " + (entry.path() / "data").string() +
                                 " -m immediate stop >/dev/null 2>&1";
        [[maybe_unused]] const int rc = std::system(stop.c_str());
        fs::remove_all(entry.path(), ec);
    }
}

// Runs at program exit, as the cluster is a static object. The server is stopped before its files
// are deleted, and "immediate" avoids waiting for open connections. A folder left by a failed
// start is removed too.
PostgresCluster::~PostgresCluster() {
    if (available_) {
        const std::string stop = runAs_ + binaries_ + "/pg_ctl -D " + (folder_ / "data").string() +
                                 " -m immediate stop >/dev/null 2>&1";
        [[maybe_unused]] const int rc = std::system(stop.c_str());
    }
    if (!folder_.empty()) {
        std::error_code ec;
        fs::remove_all(folder_, ec);
    }
}

// The counter rises before use, so the first schema is "test1", the next "test2". The returned
// string sets search_path, so unqualified table names resolve to that schema on each connection
// opened with it, and servers sharing the cluster do not see each other's tables.
std::string PostgresCluster::NewSchema() {
    // A host that starts with a slash is taken by libpq as the folder of the Unix socket, matching
    // the -k option given at the start.
    const std::string base = "host=" + folder_.string() + " port=5432 dbname=postgres user=caminhos";
    const std::string schema = "test" + std::to_string(++schemas_);
    PGconn* conn = PQconnectdb(base.c_str());
    PQclear(PQexec(conn, ("CREATE SCHEMA " + schema).c_str()));
    PQfinish(conn);
    return base + " options='-csearch_path=" + schema + "'";
}

// --- the harness ------------------------------------------------------------------------------

std::string BasicHeader() {
    return "Basic " + services::Base64(kCredential);
}

// An absent header gives an empty string, so a test cannot tell it from a header sent empty; use
// the headers member for that.
std::string Answer::header(const std::string& name) const {
    const auto it = headers.find(name);
    return it == headers.end() ? std::string() : it->second;
}

// The service clock starts at the real time and then stands still until Advance() moves it, so
// tests can cross an expiry without waiting. An early return leaves started_ false.
Harness::Harness(const std::string& backend, const std::function<void(services::ServerConfig&)>& adjust)
    : now_(static_cast<std::int64_t>(std::time(nullptr))) {
    services::CryptoInit();
    MakeCertificate(temp_.path());
    config_.listenAddress = "127.0.0.1";
    // Port 0 lets the system pick a free port, so several servers can run at once; Bind() returns
    // the real number.
    config_.port = 0;
    config_.certificateFile = (temp_.path() / "cert.pem").string();
    config_.keyFile = (temp_.path() / "key.pem").string();
    config_.basicCredential = services::Base64(kCredential);
    config_.mailFolder = (temp_.path() / "mail").string();
    // The lightest argon2id: the tests check behaviour, the benchmark measures the real cost.
    config_.passwordCost = {1, 8};
    // High enough that ordinary tests do not run into the limiter; a test of the limiter lowers it
    // through adjust.
    config_.rateBurst = 100000;
    config_.ratePerSecond = 100000;
    config_.threads = 4;
    config_.store.sqlitePath = (temp_.path() / "services.db").string();

    const std::int64_t day = 24 * 3600;
    const std::int64_t now = now_;
    services::GameEntry game;
    game.id = "caminhos";
    game.applicationId = "org.caminhos.game";
    game.values = Json::parse(R"({"welcome": "Olá", "showNews": 1, "limits": {"seats": 4}})");
    game.builds["4"] = Json::parse(R"({"welcome": "Olá, build 4"})");
    config_.games.push_back(game);
    // Periods are set around the start time, so they do not go stale: "month-now" began 10 days
    // ago and ends in 10, while "month-before" ended 20 days ago.
    config_.tournaments.push_back(
        {"month-now", "This month", "caminhos", "Monthly", true, now - 10 * day, now + 10 * day});
    config_.tournaments.push_back(
        {"month-before", "Last month", "caminhos", "Monthly", true, now - 40 * day, now - 20 * day});
    config_.tournaments.push_back(
        {"all-time-old", "Old ranking", "caminhos", "Historic", false, now - 400 * day, now - 100 * day});
    config_.tournaments.push_back(
        {"all-time-older", "Older ranking", "caminhos", "Historic", false, now - 800 * day, now - 500 * day});
    config_.achievements.push_back(
        {"first-game", "caminhos", "First journey", "Finish a game", "img/first.png"});
    config_.achievements.push_back({"winner", "caminhos", "Winner", "Win a game", "img/winner.png"});
    // Belongs to a game that is not in the list above, so a query that forgets to filter by game
    // shows it.
    config_.achievements.push_back({"elsewhere", "another-game", "Elsewhere", "Of another game", ""});

    if (backend == "postgresql") {
        PostgresCluster& cluster = PostgresCluster::Get();
        if (!cluster.Available()) {
            problem_ = cluster.Problem();
            return;
        }
        config_.store.postgres = cluster.NewSchema();
        config_.store.postgresConnections = 4;
    }
    // Called after the defaults and before anything reads them, so a test can override any
    // setting, the storage included.
    if (adjust)
        adjust(config_);

    store_ = services::OpenStore(config_.store, problem_);
    if (!store_)
        return;
    services::SeedCatalogue(*store_, config_);
    // The server's threads read the clock through this function while the test's thread may
    // advance it, which is why now_ is atomic.
    api_ = std::make_unique<services::ServiceApi>(config_, *store_, [this] { return now_.load(); });
    server_ = std::make_unique<services::ServicesServer>(config_, *api_);
    if (!server_->Valid()) {
        problem_ = "the test certificate was refused";
        return;
    }
    const int port = server_->Bind();
    if (port <= 0) {
        problem_ = "cannot bind a loopback port";
        return;
    }
    port_ = port;
    thread_ = std::thread([this] { server_->Run(); });
    // Waits up to about 5 seconds (5000 steps of 1 ms) for the server thread to begin serving, so
    // the first request does not race it.
    for (int i = 0; i < 5000 && !server_->Running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    client_ = std::make_unique<httplib::SSLClient>("127.0.0.1", port);
    // The self-signed certificate serves as its own authority, so verification can stay on and the
    // TLS path is really exercised.
    client_->set_ca_cert_path(config_.certificateFile.c_str());
    client_->enable_server_certificate_verification(true);
    client_->set_connection_timeout(5, 0);
    client_->set_read_timeout(10, 0);
    started_ = true;
}

Harness::~Harness() {
    // The client's kept-alive connection is closed first, so the server's worker is not left
    // waiting on it when the server stops.
    if (client_)
        client_->stop();
    client_.reset();
    // After a failed start there is no thread to stop. Otherwise it must be joined here:
    // destroying a joinable std::thread ends the program, and the thread still uses server_, which
    // is destroyed after this body.
    if (server_ && thread_.joinable()) {
        server_->Stop();
        thread_.join();
    }
}

namespace {

// A request with no reply, such as a refused connection or a time-out, keeps status 0. A reply
// that is not JSON gets a null body, with its text still in raw.
Answer ToAnswer(const httplib::Result& result) {
    Answer answer;
    if (!result)
        return answer;
    answer.status = result->status;
    answer.reason = result->reason;
    answer.raw = result->body;
    answer.headers = result->headers;
    std::string error;
    if (!platform::ParseJson(answer.raw, answer.body, error))
        answer.body = nullptr;
    return answer;
}

httplib::Headers HeadersWith(const std::string& authorization) {
    httplib::Headers headers;
    // An empty string sends no Authorization header at all, which is how a test makes an anonymous
    // request.
    if (!authorization.empty())
        headers.emplace("Authorization", authorization);
    return headers;
}

}  // namespace

Answer Harness::PostText(const std::string& path, const std::string& body, const std::string& authorization,
                         const std::string& contentType) {
    return ToAnswer(client_->Post(path.c_str(), HeadersWith(authorization), body, contentType.c_str()));
}

Answer Harness::Get(const std::string& path, const std::string& authorization) {
    return ToAnswer(client_->Get(path.c_str(), HeadersWith(authorization)));
}

Answer Harness::Send(const std::string& method, const std::string& path, const httplib::Headers& headers,
                     const std::string& body) {
    // The request is built by hand so that any method can be sent with exactly the caller's
    // headers. Unlike Get and PostText, no credential is added by default.
    httplib::Request request;
    request.method = method;
    request.path = path;
    request.headers = headers;
    request.body = body;
    return ToAnswer(client_->send(request));
}

// Both requests must answer 200, otherwise the pair is two empty strings. An address that is
// already registered, or a server that requires activation, may lead there, so check the result
// before using the token.
std::pair<std::string, std::string> Harness::SignedInAccount(const std::string& email,
                                                             const std::string& password) {
    const Answer created = Post("/users/user/create/", Json{{"email", email}, {"password", password}});
    const Answer signedIn = Post("/users/auth/", Json{{"email", email}, {"password", password}});
    if (created.status != 200 || signedIn.status != 200)
        return {};
    return {signedIn.body["user"]["id"].get<std::string>(), signedIn.body["token"].get<std::string>()};
}

std::vector<std::string> Harness::Mails() const {
    std::vector<fs::path> files;
    // Before the first mail the folder may not exist; the error code turns that into an empty
    // list.
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(config_.mailFolder, ec))
        files.push_back(entry.path());
    // Directory order is unspecified, so the files are sorted by the time they were written, which
    // LastCode relies on to take the newest.
    std::sort(files.begin(), files.end(), [](const fs::path& a, const fs::path& b) {
        return fs::last_write_time(a) < fs::last_write_time(b);
    });
    std::vector<std::string> mails;
    for (const fs::path& file : files) {
        std::ifstream in(file);
        std::stringstream text;
        text << in.rdbuf();
        mails.push_back(text.str());
    }
    return mails;
}

// Looks only at the newest mail and returns the digits alone: "Code: 12345678" gives "12345678".
// With no mail, or no code in the newest, it returns an empty string, even if an older mail holds
// one.
std::string Harness::LastCode() const {
    const std::vector<std::string> mails = Mails();
    std::smatch match;
    if (mails.empty() || !std::regex_search(mails.back(), match, std::regex("Code: ([0-9]{8})")))
        return {};
    return match[1];
}

}  // namespace services_test
