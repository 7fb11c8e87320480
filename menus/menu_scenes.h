#pragma once
// The front-end scenes: the main menu (build index 0), the player set-up (1) and the who-starts
// draw (2).

namespace menus {

void RegisterMenuScenes();

}  // namespace menus
