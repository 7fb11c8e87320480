#pragma once
// A forked child tells its parent once that it has got going (for example, that its first save is
// written), so a test that kills the child after a pause measures the pause from that moment and
// not from the fork: on a loaded machine the child may not even have opened its store yet.

#include <poll.h>
#include <unistd.h>

class ChildReady {
  public:
    ChildReady() {
        if (::pipe(fds_) != 0)
            fds_[0] = fds_[1] = -1;
    }
    ~ChildReady() {
        for (int fd : fds_) {
            if (fd >= 0)
                ::close(fd);
        }
    }
    ChildReady(const ChildReady&) = delete;
    ChildReady& operator=(const ChildReady&) = delete;

    // In the child: says it is ready (only the first call writes).
    void Signal() {
        if (signalled_ || fds_[1] < 0)
            return;
        signalled_ = true;
        const char byte = 'r';
        [[maybe_unused]] const auto written = ::write(fds_[1], &byte, 1);
    }

    // In the parent: true once the child said it is ready, false after timeoutMs without a word.
    bool Wait(int timeoutMs) {
        if (fds_[0] < 0)
            return false;
        pollfd readable{fds_[0], POLLIN, 0};
        if (::poll(&readable, 1, timeoutMs) != 1)
            return false;
        char byte = 0;
        return ::read(fds_[0], &byte, 1) == 1;
    }

  private:
    int fds_[2] = {-1, -1};
    bool signalled_ = false;
};
