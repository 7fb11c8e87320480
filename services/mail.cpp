/*
 * Turns one message into one .eml file in the mailer's folder. Send makes the folder if needed,
 * creates a new file, writes headers and text, and reports success only once everything is written
 * and the file is closed.
 */
#include "services/mail.h"

#include <fcntl.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>

#include "services/crypto.h"

namespace services {

Mailer::Mailer(std::string folder, std::string from) : folder_(std::move(folder)), from_(std::move(from)) {}

bool Mailer::Send(const std::string& to, const std::string& subject, const std::string& text) {
    std::error_code ec;
    // True only when a folder was made, so an existing one keeps its permissions. Errors here are
    // not reported; an unusable folder shows when open fails.
    if (std::filesystem::create_directories(folder_, ec))
        std::filesystem::permissions(folder_, std::filesystem::perms::owner_all, ec);
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char stamp[32], date[64];
    std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &tm);
    std::strftime(date, sizeof date, "%a, %d %b %Y %H:%M:%S +0000", &tm);
    // The name comes from the time and a random part, never from the address.
    const std::string path =
        (std::filesystem::path(folder_) / (std::string(stamp) + "-" + RandomHex(6) + ".eml")).string();
    // O_EXCL makes a name clash fail instead of overwriting an earlier message.
    const int fd = ::open(path.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    const std::string message = "From: " + from_ + "\r\nTo: " + to + "\r\nDate: " + date +
                                "\r\nSubject: " + subject +
                                "\r\nContent-Type: text/plain; charset=utf-8\r\n\r\n" + text;
    std::size_t written = 0;
    while (written < message.size()) {
        // write may take fewer bytes than offered, so each round goes on from where the last one
        // ended.
        const ssize_t n = ::write(fd, message.data() + written, message.size() - written);
        if (n <= 0)
            break;
        written += static_cast<std::size_t>(n);
    }
    // close can report a late write error, so it counts towards success; a failed message is
    // removed.
    const bool closed = ::close(fd) == 0;
    const bool ok = written == message.size() && closed;
    if (!ok)
        std::filesystem::remove(path, ec);
    return ok;
}

}  // namespace services
