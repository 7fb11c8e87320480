// The account client's cost in a frame: advancing the HTTP client with 20 requests in flight
// (to a loopback server that holds each answer back), and a frame of the engine while the users
// service waits on 20 calls. The goal is under 0.2 ms a frame.
#include <benchmark/benchmark.h>

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "account/services_config.h"
#include "account/tavik_manager.h"
#include "account/user_services.h"
#include "bench/brief.h"
#include "platform/engine/engine.h"
#include "platform/http/http_client.h"

namespace {

// Answers every request after `holdMs`, so requests stay in flight while frames are measured.
class SlowServer {
  public:
    explicit SlowServer(int holdMs) {
        // One request per connection: a worker is freed after its answer instead of waiting on an
        // idle connection.
        server_.set_keep_alive_max_count(1);
        server_.Post(".*", [holdMs](const httplib::Request&, httplib::Response& res) {
            std::this_thread::sleep_for(std::chrono::milliseconds(holdMs));
            res.set_content("{}", "application/json");
        });
        // The handler sleeps on its worker thread, so 20 held requests need 20 workers at once; 32
        // leaves some spare.
        server_.new_task_queue = [] { return new httplib::ThreadPool(32); };
        // Binding here, before the thread starts, means port_ is already set when Url() is first
        // called.
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // The destructor's stop() acts only on a running server; without this wait an early stop
        // could be missed and join() would hang.
        while (!server_.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~SlowServer() {
        server_.stop();
        thread_.join();
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

  private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
};

// Only Poll() is timed. The first pass sends 20 requests; later ones replace just those that are
// done, so if 3 have finished, 17 stay and 3 are sent.
void BM_PollWith20InFlight(benchmark::State& state) {
    SlowServer server(200);
    platform::Engine engine;
    platform::HttpClient& client = platform::HttpClient::Get();
    std::vector<platform::HttpOperationPtr> operations;
    for (auto _ : state) {
        state.PauseTiming();
        std::erase_if(operations, [](const platform::HttpOperationPtr& op) { return op->Done(); });
        while (operations.size() < 20) {
            platform::HttpRequest request;
            request.url = server.Url() + "x";
            request.body = "{}";
            operations.push_back(client.Send(request));
        }
        state.ResumeTiming();
        client.Poll();
    }
}
BENCHMARK(BM_PollWith20InFlight)->Unit(benchmark::kMicrosecond)->MinTime(bench::Sized(1.0, 0.001));

void BM_FrameWith20SignInsInFlight(benchmark::State& state) {
    SlowServer server(200);
    platform::Engine engine;
    TavikModule::ServicesConfig config;
    config.usersUrl = server.Url() + "users/";
    config.clientCredential = "bench:bench";
    config.available = true;
    TavikModule::TavikManager::Configure(config);
    TavikModule::UserServices* users = TavikModule::TavikManager::userServices();
    // Counts the sign-ins to send, not a total: starting at 20 makes the first pass send 20, and
    // each answer then adds one, so 3 answers in a frame lead to 3 new calls.
    int answered = 20;
    // Failure and success both count, or the number in flight would shrink with each uncounted
    // outcome.
    users->onAuthFail.Subscribe([&](const std::string&) { ++answered; });
    users->onAuthSuccessfull.Subscribe([&](const TavikModule::User&, const std::string&) { ++answered; });
    for (auto _ : state) {
        state.PauseTiming();
        for (; answered > 0; --answered)
            users->Auth("bench@example.com", "long enough");
        state.ResumeTiming();
        engine.Frame();
    }
    // Replaces the configuration that names this server's port while the server and engine still
    // exist.
    TavikModule::TavikManager::Configure({});
}
BENCHMARK(BM_FrameWith20SignInsInFlight)->Unit(benchmark::kMicrosecond)->MinTime(bench::Sized(1.0, 0.001));

}  // namespace

BENCHMARK_MAIN();
