#pragma once
// A caminhos-services server on a free loopback port, over TLS with a certificate made for the
// test, on SQLite or on a PostgreSQL cluster of the test's own, and an HTTPS client that checks
// the certificate.

#include <httplib.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "platform/json/json.h"
#include "services/api.h"
#include "services/config.h"
#include "services/server.h"
#include "services/store.h"

namespace services_test {

using platform::Json;

// A fresh temporary folder, removed with its contents.
class TempFolder {
  public:
    TempFolder();
    ~TempFolder();
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

// Writes a self-signed certificate for 127.0.0.1 and its key into the folder.
void MakeCertificate(const std::filesystem::path& folder);

// A PostgreSQL cluster in a temporary folder, started on first use for the whole test program
// (as the user "nobody" when the tests run as root) and stopped at exit. Available() is false,
// with the reason in Problem(), when PostgreSQL is not installed or cannot be started here.
class PostgresCluster {
  public:
    static PostgresCluster& Get();
    bool Available() const { return available_; }
    const std::string& Problem() const { return problem_; }
    // A connection string to a new, empty schema of the cluster.
    std::string NewSchema();
    ~PostgresCluster();

  private:
    PostgresCluster();
    void StopAbandonedClusters();
    bool available_ = false;
    std::string problem_;
    std::filesystem::path folder_;
    std::string binaries_;
    std::string runAs_;
    int schemas_ = 0;
};

struct Answer {
    int status = 0;  // 0: no answer
    std::string reason;
    Json body;
    std::string raw;
    std::string header(const std::string& name) const;
    httplib::Headers headers;
};

// The Basic credential of the tests' clients, as the file gives it and as the header carries it.
inline constexpr const char* kCredential = "caminhos-test:not-a-secret";
std::string BasicHeader();

class Harness {
  public:
    // backend: "sqlite" or "postgresql". adjust changes the configuration before the start.
    Harness(const std::string& backend, const std::function<void(services::ServerConfig&)>& adjust = {});
    ~Harness();

    bool Started() const { return started_; }
    const std::string& Problem() const { return problem_; }

    // A body sent as it is.
    Answer PostText(const std::string& path, const std::string& body,
                    const std::string& authorization = BasicHeader(),
                    const std::string& contentType = "application/json");
    Answer Post(const std::string& path, const Json& body, const std::string& authorization = BasicHeader()) {
        return PostText(path, body.dump(), authorization);
    }
    Answer Get(const std::string& path, const std::string& authorization = BasicHeader());
    // Any method with the headers given as they are (a browser's Origin, a preflight's).
    Answer Send(const std::string& method, const std::string& path, const httplib::Headers& headers,
                const std::string& body = {});

    // Registers and signs in an account; returns its id and token.
    std::pair<std::string, std::string> SignedInAccount(const std::string& email,
                                                        const std::string& password = "long enough");
    // The texts of every mail written so far, oldest first.
    std::vector<std::string> Mails() const;
    // The eight-digit code of the last mail.
    std::string LastCode() const;

    void Advance(std::int64_t seconds) { now_ += seconds; }
    std::int64_t Now() const { return now_; }
    int Port() const { return port_; }
    // The certificate a client trusts to reach it.
    std::string CertificateFile() const { return config_.certificateFile; }
    services::Store& store() { return *store_; }
    services::ServerConfig& config() { return config_; }
    const std::filesystem::path& folder() const { return temp_.path(); }

  private:
    TempFolder temp_;
    services::ServerConfig config_;
    std::unique_ptr<services::Store> store_;
    std::atomic<std::int64_t> now_;
    std::unique_ptr<services::ServiceApi> api_;
    std::unique_ptr<services::ServicesServer> server_;
    std::thread thread_;
    std::unique_ptr<httplib::SSLClient> client_;
    bool started_ = false;
    int port_ = 0;
    std::string problem_;
};

}  // namespace services_test
