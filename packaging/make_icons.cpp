// Writes the game's icon at build time, one PNG per size:
//   make_icons FOLDER SIZE...   ->   FOLDER/<SIZE>x<SIZE>/caminhos.png
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "front_end/common/game_icon.h"
#include "platform/backend/sdl/sdl_services.h"

// Returns 2 for a bad argument and 1 for a failed write. Sizes are handled one by one, so icons
// written before a bad size stay on disk.
int main(int argc, char** argv) {
    if (argc < 3) {
        std::fputs("usage: make_icons FOLDER SIZE...\n", stderr);
        return 2;
    }
    const auto codec = platform::MakeSdlImageCodec();
    for (int i = 2; i < argc; ++i) {
        int size = 0;
        const char* end = argv[i] + std::strlen(argv[i]);
        // The whole argument must be a number: "32x" stops at the x and is refused. An empty text
        // or a number too big for int leaves size at 0, which the lower limit refuses.
        if (std::from_chars(argv[i], end, size).ptr != end || size < 16 || size > 1024) {
            std::fprintf(stderr, "make_icons: a size from 16 to 1024, not '%s'\n", argv[i]);
            return 2;
        }
        const std::string side = std::to_string(size);
        const std::filesystem::path folder = std::filesystem::path(argv[1]) / (side + "x" + side);
        std::error_code made;
        std::filesystem::create_directories(folder, made);
        const platform::PixelCanvas icon = style::DrawGameIcon(size);
        std::string error;
        // The folder's error is tested first, so nothing is written when the folder could not be
        // made, and the message below picks the error that applies.
        if (made || !codec->WritePng((folder / "caminhos.png").string(), icon.Width(), icon.Height(),
                                     icon.Pixels().data(), error)) {
            std::fprintf(stderr, "make_icons: %s: %s\n", folder.c_str(),
                         made ? made.message().c_str() : error.c_str());
            return 1;
        }
    }
    return 0;
}
