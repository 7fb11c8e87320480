#pragma once
// The program's HTTP client: libcurl's multi interface, advanced once a frame on the main thread
// by a subsystem of the engine. A request is started at once and never blocks; its answer is
// observed through the shared HttpOperation (a routine waits on Done()).
//
//   auto op = platform::HttpClient::Get().Send({.url = "https://host/users/auth/", .body = text});
//   platform::WaitUntil answered{[op] { return op->Done(); }};   // named: gcc 12 destroys a
//   co_await std::move(answered);                                // co_await's temporary twice
//   if (op->IsError()) ... op->StatusLine() ...
//
// Every request has a connect time-out of 5 s and a whole-request time-out of 20 s; an answer
// over 1 MiB is refused; TLS peers are always verified (a test server's own certificate can be
// trusted through a CA file, never by turning the checks off). Only https addresses are sent,
// except http to a loopback address (a server on the same machine); redirects are not followed
// unless a request asks, and then only to https.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/engine.h"

namespace platform {

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

struct HttpRequest {
    std::string url;
    // Present: a POST with this body; absent: a GET.
    std::optional<std::string> body;
    HttpHeaders headers;
    bool followRedirects = false;  // to https only (profile pictures live behind one)
    // A PEM file of the certificates this request trusts instead of the client's (a self-hosted
    // server's own); empty: the client's setting.
    std::string caFile;
};

// What came back. Until Done() nothing else is meaningful.
class HttpOperation {
  public:
    bool Done() const { return done_; }
    // 0 when no answer came (refused, no network, time-out, too large, a bad address).
    int Status() const { return status_; }
    // "HTTP/1.1 409 Conflict"; empty without an answer.
    const std::string& StatusLine() const { return statusLine_; }
    const std::string& Body() const { return body_; }
    // Without an answer: why, in words that hold no address, number or secret.
    const std::string& Failure() const { return failure_; }
    // No answer, or an answer with a status of 400 or above.
    bool IsError() const { return status_ == 0 || status_ >= 400; }
    // The error text a caller reports: the status line, or the failure without an answer.
    std::string ErrorText() const { return status_ == 0 ? failure_ : statusLine_; }

  private:
    friend class HttpClient;
    bool done_ = false;
    int status_ = 0;
    std::string statusLine_;
    std::string body_;
    std::string failure_;
};
using HttpOperationPtr = std::shared_ptr<HttpOperation>;

struct HttpSettings {
    // A PEM file of the certificates to trust instead of the system's (a test or self-hosted
    // server); empty: the system's store.
    std::string caFile;
    long connectTimeoutMs = 5000;
    long totalTimeoutMs = 20000;
    std::size_t maxBodyBytes = 1024 * 1024;
};

class HttpClient : public Subsystem {
  public:
    HttpClient();
    ~HttpClient() override;

    // The current engine's client (made on first use).
    static HttpClient& Get();

    void Configure(HttpSettings settings) { settings_ = std::move(settings); }
    const HttpSettings& Settings() const { return settings_; }

    // Starts the request; a refused address completes at once with its failure.
    HttpOperationPtr Send(const HttpRequest& request);
    std::size_t InFlight() const { return transfers_.size(); }

    // Advances every transfer without waiting; the engine calls it once a frame.
    void Poll();
    void OnBeginFrame() override { Poll(); }

    // Why an address may not be asked for, or empty when it may: https anywhere, http only to
    // 127.0.0.0/8, ::1 or localhost.
    static std::string AddressProblem(const std::string& url);
    // A text made safe to stand in an address's path or query (percent-encoded).
    static std::string Escape(const std::string& text);
    // True when the address names this machine's loopback.
    static bool IsLoopbackUrl(const std::string& url);

    struct Transfer;  // one request in flight (libcurl's handle and what came so far)

  private:
    void Finish(Transfer& transfer, int curlCode);

    HttpSettings settings_;
    void* multi_ = nullptr;
    std::vector<std::unique_ptr<Transfer>> transfers_;
};

}  // namespace platform
