#pragma once
// The game's own touches on its window: the game's icon, and full screen kept in the player's
// setting whichever way it is switched (F11 or the settings screen).
//
//   auto window = platform::SdlBackend::Create(settings, error);
//   app::ConnectGameWindow(*window);
//   ...                                  // the run
//   app::DisconnectGameWindow(*window);  // before the window ends

namespace platform {
class SdlBackend;
}

namespace app {

// The size in pixels of the icon the window is given.
constexpr int kWindowIconSize = 128;

// Gives the window the game's icon; F11 then goes through the full-screen setting, and the
// setting (F11 or the settings screen) switches the window.
void ConnectGameWindow(platform::SdlBackend& window);
// Undoes ConnectGameWindow's ties between the setting and the window.
void DisconnectGameWindow(platform::SdlBackend& window);

}  // namespace app
