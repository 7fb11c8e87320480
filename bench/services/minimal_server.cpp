// The yardstick of the remote-configuration read: the smallest cpp-httplib HTTPS server that
// answers the same call with a fixed answer (no storage, no checks). run.sh loads it with the
// same wrk run as caminhos-services, with the settings caminhos-services had on cpp-httplib: no
// Nagle delay, up to 1000 requests per kept-alive connection, as many threads as the benchmark
// gives caminhos-services.
//   minimal_server CERT KEY PORT THREADS
#include <httplib.h>

#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 5)
        return 2;
    httplib::SSLServer server(argv[1], argv[2]);
    if (!server.is_valid())
        return 1;
    const auto threads = static_cast<std::size_t>(std::atoi(argv[4]));
    server.new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
    server.set_tcp_nodelay(true);
    server.set_keep_alive_max_count(1000);
    const std::string answer =
        R"({"dictionary":{"news":{"en":"New boards","pt":"Novos tabuleiros"},"seats":4,"showNews":1,)"
        R"("welcome":"Olá, build 4"},"gameId":"caminhos"})";
    server.Post("/games/game/builddata", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content(answer, "application/json; charset=utf-8");
    });
    return server.listen("127.0.0.1", std::atoi(argv[3])) ? 0 : 1;
}
