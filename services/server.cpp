/*
 * Puts cpp-httplib's TLS server in front of ServiceApi. A request first passes the limiter, then
 * one shared handler copies it into an ApiRequest, lets the api answer and logs the outcome;
 * errors the library raises itself get a JSON body at the end. The constructor sets all this up
 * without opening a port. After it the order is Valid, Bind, then Run, which blocks, with Stop
 * called from another thread.
 */
#include "services/server.h"

#include <httplib.h>

#include <chrono>
#include <thread>

#include "platform/engine/log.h"

namespace services {

// Only references to config and api are kept, so both must outlive this object. The certificate
// and key are loaded while server_ is built; a failure does not throw but shows in Valid.
ServicesServer::ServicesServer(const ServerConfig& config, ServiceApi& api)
    : config_(config),
      api_(api),
      limiter_(config.rateBurst, config.ratePerSecond),
      server_(std::make_unique<httplib::SSLServer>(config.certificateFile.c_str(), config.keyFile.c_str())) {
    const int threads = config.threads;
    // The library calls this later, when it starts to listen, so the count is captured by value.
    // It also takes ownership of the pool returned.
    server_->new_task_queue = [threads] {
        return new httplib::ThreadPool(static_cast<std::size_t>(threads));
    };
    server_->set_payload_max_length(config.maxBodyBytes);
    server_->set_read_timeout(5, 0);
    server_->set_write_timeout(5, 0);
    server_->set_keep_alive_max_count(1000);
    server_->set_keep_alive_timeout(5);
    // Answers go out at once rather than waiting on the client's delayed acknowledgement.
    server_->set_tcp_nodelay(true);

    // Runs before routing, so a refused request never reaches the api. Unhandled lets the request
    // go on to its handler; Handled ends it with the answer set here.
    server_->set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
        if (limiter_.Allow(req.remote_addr))
            return httplib::Server::HandlerResponse::Unhandled;
        res.status = 429;
        res.set_header("Retry-After", std::to_string(limiter_.RetryAfter(req.remote_addr)));
        res.set_content(ErrorAnswer(429, "too many requests from this address").body, "application/json");
        platform::Log::Warning("services: " + req.method + " " + req.path + " 429 from " + req.remote_addr);
        return httplib::Server::HandlerResponse::Handled;
    });

    auto serve = [this](const httplib::Request& req, httplib::Response& res) {
        const auto start = std::chrono::steady_clock::now();
        ApiRequest request;
        request.method = req.method;
        request.path = req.path;
        // Appending pairs keeps a repeated key: "a=1&a=2" gives two entries.
        for (const auto& [key, value] : req.params)
            request.query.emplace_back(key, value);
        request.authorization = req.get_header_value("Authorization");
        request.contentType = req.get_header_value("Content-Type");
        request.body = req.body;
        const ApiResponse answer = api_.Handle(request);
        res.status = answer.status;
        res.set_content(answer.body, answer.contentType.c_str());
        const auto ms =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
                .count();
        platform::Log::Write(answer.status >= 500 ? platform::LogLevel::Warning : platform::LogLevel::Info,
                             "services: " + req.method + " " + req.path + " " +
                                 std::to_string(answer.status) + " " + std::to_string(ms) + " ms from " +
                                 req.remote_addr);
    };
    // One pattern takes every path, which leaves the choice of call, and the answer to an unknown
    // path, to the api.
    server_->Get(".*", serve);
    server_->Post(".*", serve);

    // Answers that cpp-httplib makes itself (a body over the cap, a request it cannot read, a
    // method it does not route) are JSON too.
    server_->set_error_handler(
        httplib::Server::HandlerWithResponse([](const httplib::Request& req, httplib::Response& res) {
            // The library comes here for error statuses set by the handlers above as well. Those
            // answers already have a body and were logged, so they are left alone; without this
            // test they would be overwritten and logged twice.
            if (!res.body.empty())
                return httplib::Server::HandlerResponse::Unhandled;
            const char* what = res.status == 413   ? "the body is too large"
                               : res.status == 404 ? "no such call"
                                                   : "the request cannot be served";
            res.set_content(ErrorAnswer(res.status, what).body, "application/json");
            platform::Log::Info("services: " + req.method + " " + req.path + " " +
                                std::to_string(res.status) + " from " + req.remote_addr);
            return httplib::Server::HandlerResponse::Handled;
        }));
}

// Defined here because the header only declares SSLServer, and unique_ptr needs the complete type
// to delete it.
ServicesServer::~ServicesServer() = default;

bool ServicesServer::Valid() const {
    return server_->is_valid();
}

int ServicesServer::Bind() {
    // A configured 0 cannot be returned as the port, so the library picks a free one and reports
    // it, or -1 on failure.
    if (config_.port == 0)
        return server_->bind_to_any_port(config_.listenAddress);
    return server_->bind_to_port(config_.listenAddress, config_.port) ? config_.port : -1;
}

bool ServicesServer::Run() {
    // Needs a successful Bind first, and holds the calling thread until the server stops.
    return server_->listen_after_bind();
}

bool ServicesServer::Running() const {
    return server_->is_running();
}

// The wait has 1000 rounds of at least 1 ms, so about a second at the least if the server never
// runs; stop is then called all the same.
void ServicesServer::Stop() {
    // A stop asked for just as Run() starts on another thread would be lost (cpp-httplib only
    // stops a running server), so it waits a little for the server to run.
    for (int i = 0; i < 1000 && !server_->is_running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    server_->stop();
}

}  // namespace services
