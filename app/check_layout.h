#pragma once
// `--check-layout`: lays out every screen and panel of the game, in Portuguese and in English, at
// the window sizes players use (800 x 600, 1280 x 720, 1920 x 1080 and a phone's portrait
// 720 x 1280), with the scenes' own building code, headless, texts measured with the game's font;
// and prints each text that overflows its box, each text that misses the 4.5:1 contrast with what
// is drawn behind it, and each control or text the window cuts (platform/ui/layout_check.h).

#include <ostream>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace app {

struct LayoutCheckOptions {
    std::string assetsDir;
    std::vector<glm::ivec2> sizes = {{800, 600}, {1280, 720}, {1920, 1080}, {720, 1280}};
    std::vector<std::string> languages = {"Portuguese", "English"};
};

// Prints one line per fault ("800x600 pt 2_CharacterSelection, four players: outside: ..."), then a
// summary line. 0 when there is none, 1 otherwise (also when a screen could not be built).
int CheckLayout(const LayoutCheckOptions& options, std::ostream& out);

}  // namespace app
