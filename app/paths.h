#pragma once
// Where the program finds its assets and keeps its data.

#include <string>

namespace app {

// $XDG_DATA_HOME/caminhos, else ~/.local/share/caminhos (relative "caminhos-data" without a home).
std::string DefaultDataDir();

// The assets folder: the given one when not empty; else the first of CAMINHOS_ASSETS, <exe dir>/assets,
// <exe dir>/../assets, <exe dir>/../share/caminhos/assets and the source tree's that holds a
// catalogue or board; empty when none exists.
std::string FindAssetsDir(const std::string& given);

std::string ExecutableDir();

}  // namespace app
