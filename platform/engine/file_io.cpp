/*
 * Reads and writes whole files with POSIX calls and turns each failure into a sentence in the
 * caller's `error`. Reading is one loop, on which ReadTextFile adds a check for NUL bytes; writing
 * fills a temporary file and renames it over the target once its bytes are flushed. Descriptor
 * closes what was opened on every return path. Reason reads errno, so it has to run before another
 * system call can change it.
 */
#include "platform/engine/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>

namespace platform {
namespace {

namespace fs = std::filesystem;

std::string Reason() {
    return std::strerror(errno);
}

// Closes the descriptor when it goes out of scope, unless it was closed on purpose.
class Descriptor {
  public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    // Closes now; false when the system reports that buffered data could not be written.
    bool Close() {
        // The member is cleared first so the destructor can't close the same number again; by then
        // it could belong to another file.
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

  private:
    int fd_;
};

// One write may take only part of the bytes: if 4 of 10 are accepted, the loop goes on with the
// other 6. On false, errno still holds the cause for the caller.
bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

}  // namespace

std::optional<std::string> ReadFileBytes(const std::string& path, std::string& error) {
    Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) {
        error = "can't read '" + path + "': " + Reason();
        return std::nullopt;
    }
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) {
        error = "can't read '" + path + "': " + Reason();
        return std::nullopt;
    }
    if (S_ISDIR(info.st_mode)) {
        error = "can't read '" + path + "': it is a folder";
        return std::nullopt;
    }
    std::string bytes;
    // The size only saves reallocations; the loop below reads until the end, so a file that grows
    // meanwhile is still read on.
    if (S_ISREG(info.st_mode))
        bytes.reserve(static_cast<std::size_t>(info.st_size));
    char buffer[1 << 16];
    for (;;) {
        const ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            error = "can't read '" + path + "': " + Reason();
            return std::nullopt;
        }
        if (got == 0)
            break;
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
    return bytes;
}

std::optional<std::size_t> EmbeddedNul(std::string_view text) {
    const std::size_t at = text.find('\0');
    // Looking at the first NUL is enough: if it is the last byte, no other exists. "abc" plus a
    // NUL gives 3 + 1 == 4, so nothing; two NULs after "ab" give 2.
    if (at == std::string_view::npos || at + 1 == text.size())
        return std::nullopt;
    return at;
}

std::optional<std::string> ReadTextFile(const std::string& path, std::string& error) {
    std::optional<std::string> text = ReadFileBytes(path, error);
    if (!text)
        return std::nullopt;
    if (const auto nul = EmbeddedNul(*text)) {
        error = "'" + path + "' is not a text file: a NUL byte at byte " + std::to_string(*nul) +
                " is followed by " + std::to_string(text->size() - *nul - 1) + " more bytes";
        return std::nullopt;
    }
    if (!text->empty() && text->back() == '\0')
        text->pop_back();
    return text;
}

bool WriteFileAtomically(const std::string& path, std::string_view bytes, std::string& error) {
    // The process id keeps programs apart, and the atomic counter keeps threads of this one apart.
    static std::atomic<unsigned> counter{0};
    const fs::path target(path);
    if (target.filename().empty()) {
        error = "can't write '" + path + "': it names no file";
        return false;
    }
    std::string temporary;
    int raw = -1;
    for (int attempt = 0; attempt < 100 && raw < 0; ++attempt) {
        temporary = path + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
        // O_EXCL refuses a name that exists, such as a leftover temporary file, and the loop tries
        // the next number. Any other error ends it at once.
        raw = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (raw < 0 && errno != EEXIST)
            break;
    }
    if (raw < 0) {
        error = "can't write '" + path + "': " + Reason();
        return false;
    }
    Descriptor fd(raw);
    // Takes the reason as finished text, since the unlink may change errno.
    const auto fail = [&](const std::string& reason) {
        ::unlink(temporary.c_str());
        error = "can't write '" + path + "': " + reason;
        return false;
    };
    if (!WriteAll(fd.get(), bytes) || ::fsync(fd.get()) != 0)
        return fail(Reason());
    // Closed before the rename, because an error reported this late must still leave the old file
    // in place.
    if (!fd.Close())
        return fail(Reason());
    if (::rename(temporary.c_str(), path.c_str()) != 0)
        return fail(Reason());
    // The new name is on the disk once its folder is.
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    Descriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // The result is ignored: the rename has already happened, so the new content is in place
    // either way.
    if (dir.get() >= 0)
        ::fsync(dir.get());
    return true;
}

bool CreateDirectories(const std::string& path, mode_t mode, std::string& error) {
    if (path.empty()) {
        error = "no folder was named";
        return false;
    }
    fs::path built;
    // Normalising first means "a/b/../c" makes only "a" and "c". A trailing slash yields an empty
    // part, skipped below.
    for (const fs::path& part : fs::path(path).lexically_normal()) {
        built /= part;
        if (part.empty() || part == "/" || part == "." || part == "..")
            continue;
        if (::mkdir(built.c_str(), mode) == 0)
            continue;
        if (errno != EEXIST) {
            error = "can't make the folder '" + built.string() + "': " + Reason();
            return false;
        }
        // EEXIST also comes back for a plain file, hence the look at the type. stat follows links,
        // so a link to a folder is accepted.
        struct stat info {};
        if (::stat(built.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
            error = "'" + built.string() + "' is not a folder";
            return false;
        }
    }
    return true;
}

}  // namespace platform
