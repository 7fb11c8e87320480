#pragma once
// A tiny plain-HTTP server on a free loopback port, in a thread of the test, whose handlers the
// test gives: a misbehaving services server, or a stand-in Graph API.

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

namespace account_test {

class StandInServer {
  public:
    // One request per connection, so that stopping never waits on a kept-alive one.
    StandInServer() { server_.set_keep_alive_max_count(1); }
    ~StandInServer() { Stop(); }

    httplib::Server& server() { return server_; }

    // Starts answering; returns the base address "http://127.0.0.1:PORT/".
    std::string Start() {
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        for (int i = 0; i < 5000 && !server_.is_running(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return Url();
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }
    int Port() const { return port_; }

    void Stop() {
        if (thread_.joinable()) {
            server_.stop();
            thread_.join();
        }
    }

    std::atomic<int> requests{0};

  private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
};

}  // namespace account_test
