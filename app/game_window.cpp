/*
 * Links the full-screen setting and the window with one handler each way.
 */
#include "app/game_window.h"

#include "front_end/common/game_icon.h"
#include "front_end/common/game_settings.h"
#include "platform/backend/sdl/sdl_backend.h"

namespace app {

void ConnectGameWindow(platform::SdlBackend& window) {
    const platform::PixelCanvas icon = style::DrawGameIcon(kWindowIconSize);
    window.SetIcon(icon.Width(), icon.Height(), icon.Pixels());
    GameSettings::FullScreenHandler = [&window](bool on) { window.SetFullScreen(on); };
    window.FullScreenKeyHandler = [](bool on) { GameSettings::SetFullScreen(on); };
}

void DisconnectGameWindow(platform::SdlBackend& window) {
    window.FullScreenKeyHandler = nullptr;
    // The setting's handler holds a reference to the window, so it must be cleared while the
    // window still exists.
    GameSettings::FullScreenHandler = nullptr;
}

}  // namespace app
