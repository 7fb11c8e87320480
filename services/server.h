#pragma once
// The HTTPS face of the services: cpp-httplib's TLS server in front of ServiceApi, with the
// limit of requests per address, the cap on bodies and a log line per request (method, path,
// status, time and address; never a header, a query or a body).

#include <memory>
#include <string>

#include "services/api.h"
#include "services/rate_limit.h"

namespace httplib {
class SSLServer;
}

namespace services {

class ServicesServer {
  public:
    ServicesServer(const ServerConfig& config, ServiceApi& api);
    ~ServicesServer();

    // False when the certificate or the key could not be loaded.
    bool Valid() const;
    // Binds the configured address and port (0: a free port). The port bound, or -1.
    int Bind();
    // Serves until Stop() is called (from another thread).
    bool Run();
    // Whether Run() is serving.
    bool Running() const;
    // Stops a server that runs, or is about to.
    void Stop();

  private:
    const ServerConfig& config_;
    ServiceApi& api_;
    RateLimiter limiter_;
    std::unique_ptr<httplib::SSLServer> server_;
};

}  // namespace services
