// Writes the manual page of `caminhos` at build time: make_man_page FILE.
#include <cstdio>
#include <string>

#include "app/man_page.h"
#include "platform/engine/file_io.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: make_man_page FILE\n", stderr);
        return 2;
    }
    std::string error;
    if (!platform::WriteFileAtomically(argv[1], app::ManPage(), error)) {
        std::fprintf(stderr, "make_man_page: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
