#pragma once
// The HTTPS face of the services: a TLS server of its own over epoll in front of ServiceApi.
// Waiting sockets (a TLS handshake, a request head or body on its way, an idle kept-alive
// connection) hold no thread: every stage has a whole deadline, and a thread is taken only for a
// request that has fully arrived. It also limits requests and connections per address, caps the
// bodies, and writes a log line per request (method, cleaned path, status, time and address;
// never a header, a query or a body).

#include <memory>
#include <string>
#include <string_view>

#include "services/api.h"

namespace services {

class ServicesServer {
  public:
    ServicesServer(const ServerConfig& config, ServiceApi& api);
    ~ServicesServer();

    // False when the certificate or the key could not be loaded (Problem() says which).
    bool Valid() const;
    // Binds the configured address and port (0: a free port), refusing a port another program
    // holds. The port bound, or -1 with the reason in Problem().
    int Bind();
    // Serves until Stop() is called (from another thread).
    bool Run();
    // Whether Run() is serving.
    bool Running() const;
    // Stops a server that runs, or is about to.
    void Stop();
    const std::string& Problem() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// A path as the log shows it: control characters, backslashes and bytes past ASCII escaped as
// \xNN, cut to maxBytes with "..." after it.
std::string LogSafe(std::string_view text, std::size_t maxBytes = 200);

}  // namespace services
