// The executable itself: its help, its check of a configuration, and its refusals.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/services/services_harness.h"

namespace services_test {
namespace {

// The code stays -1 when the program could not be started or did not exit by itself, which matches
// none of the codes 0, 1 and 2 expected below.
struct Outcome {
    int code = -1;
    std::string output;
};

// The command goes through the shell, so spaces in the arguments separate them. Standard error is
// merged into the pipe, and the output therefore holds messages of both streams.
Outcome RunServer(const std::string& arguments) {
    const std::string command = std::string(CAMINHOS_SERVICES_BINARY) + " " + arguments + " 2>&1";
    Outcome run;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return run;
    char buffer[512];
    // The pipe is read to its end before it is closed, or the program could be cut off while still
    // writing. A line longer than 511 characters arrives in pieces, which the appending joins
    // again.
    while (std::fgets(buffer, sizeof buffer, pipe))
        run.output += buffer;
    const int status = ::pclose(pipe);
    run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

TEST(ServicesExecutable, HelpNamesTheConfigurationAndTheServices) {
    const Outcome help = RunServer("--help");
    EXPECT_EQ(help.code, 0);
    EXPECT_NE(help.output.find("--config FILE"), std::string::npos) << help.output;
    EXPECT_NE(help.output.find("/users/"), std::string::npos);
    // A wrong command line ends with 2, a configuration that cannot be used with 1.
    EXPECT_EQ(RunServer("").code, 2);
    EXPECT_EQ(RunServer("--bogus").code, 2);
}

TEST(ServicesExecutable, ChecksAConfigurationAndItsStorage) {
    TempFolder folder;
    MakeCertificate(folder.path());
    const auto config = folder.path() / "services.json";
    // The temporary stream is destroyed at the end of the statement, so the text is flushed and
    // closed before the server reads it. Each write replaces the previous text.
    auto write = [&](const std::string& text) { std::ofstream(config) << text; };

    write(R"({"certificate_file": "cert.pem", "key_file": "key.pem", "client_credential": "game:secret",
              "storage": {"sqlite_file": "data.db"},
              "games": [{"id": "caminhos", "application_id": "org.caminhos.game", "values": {"a": 1}}]})");
    const Outcome good = RunServer("--config " + config.string() + " --check");
    EXPECT_EQ(good.code, 0) << good.output;
    EXPECT_NE(good.output.find("storage: sqlite"), std::string::npos) << good.output;
    // The check opens the storage for real: the database file exists afterwards, beside the
    // configuration that names it by a relative path.
    EXPECT_TRUE(std::filesystem::exists(folder.path() / "data.db"));

    write(
        R"({"certificate_file": "cert.pem", "key_file": "key.pem", "client_credential": "game:secret", "port": "x"})");
    const Outcome badMember = RunServer("--config " + config.string() + " --check");
    EXPECT_EQ(badMember.code, 1);
    EXPECT_NE(badMember.output.find("\"port\""), std::string::npos) << badMember.output;

    write(R"({"certificate_file": "missing.pem", "key_file": "key.pem", "client_credential": "game:secret",
              "storage": {"sqlite_file": "data.db"}})");
    const Outcome noCertificate = RunServer("--config " + config.string() + " --check");
    EXPECT_EQ(noCertificate.code, 1);
    EXPECT_NE(noCertificate.output.find("missing.pem"), std::string::npos) << noCertificate.output;

    // The certificate is valid again here, so the refusal comes from the storage. The socket
    // folder does not exist, and the time-out bounds the wait in any case.
    write(R"({"certificate_file": "cert.pem", "key_file": "key.pem", "client_credential": "game:secret",
              "storage": {"postgresql": "host=/nonexistent-socket-folder dbname=x connect_timeout=2"}})");
    const Outcome noDatabase = RunServer("--config " + config.string() + " --check");
    EXPECT_EQ(noDatabase.code, 1);
    EXPECT_NE(noDatabase.output.find("PostgreSQL"), std::string::npos) << noDatabase.output;

    // Without --check a server that did start would keep running and RunServer would wait for its
    // output to end, so this call relies on the refusal.
    EXPECT_EQ(RunServer("--config " + (folder.path() / "absent.json").string()).code, 1);
}

}  // namespace
}  // namespace services_test
