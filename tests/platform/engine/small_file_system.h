#pragma once
// A real small file system for tests of what happens when the disk is full or read-only: a tmpfs
// mounted in a mount namespace of the test process alone, so it is gone when the process ends,
// whatever the test did. It needs the right to mount (root, as in CI); without it a test skips
// with the reason.

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

namespace test_support {

class SmallFileSystem {
  public:
    // Mounts an empty tmpfs of `bytes` at `dir` (made if missing). Empty when mounted, else why not.
    static std::string Mount(const std::filesystem::path& dir, std::size_t bytes) {
        static const std::string isolated = Isolate();
        if (!isolated.empty())
            return isolated;
        std::filesystem::create_directories(dir);
        const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
        if (::mount("tmpfs", dir.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0)
            return std::string("can't mount a small tmpfs: ") + std::strerror(errno);
        return {};
    }

    // Makes the mounted file system at `dir` read-only (or writable again); false when refused.
    static bool SetReadOnly(const std::filesystem::path& dir, bool readOnly) {
        const unsigned long flags = MS_REMOUNT | MS_NOSUID | MS_NODEV | (readOnly ? MS_RDONLY : 0);
        return ::mount(nullptr, dir.c_str(), nullptr, flags, nullptr) == 0;
    }

    static void Unmount(const std::filesystem::path& dir) { ::umount2(dir.c_str(), MNT_DETACH); }

    // Takes every free byte of the file system at `dir` with one file; returns its path.
    static std::filesystem::path Fill(const std::filesystem::path& dir) {
        const std::filesystem::path filler = dir / "filler";
        const int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        char block[512] = {};
        while (fd >= 0 && ::write(fd, block, sizeof block) > 0) {
        }
        while (fd >= 0 && ::write(fd, block, 1) > 0) {
        }
        if (fd >= 0)
            ::close(fd);
        return filler;
    }

  private:
    static std::string Isolate() {
        if (::unshare(CLONE_NEWNS) != 0)
            return std::string("can't make a mount namespace of its own: ") + std::strerror(errno);
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            return std::string("can't make the mounts private: ") + std::strerror(errno);
        return {};
    }
};

}  // namespace test_support
