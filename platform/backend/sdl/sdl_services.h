#pragma once
// The services the SDL libraries give without a window: TrueType text (SDL2_ttf with the DejaVu
// Sans family, regular and bold), PNG reading and writing (SDL2_image) and the system's browser. Headless
// runs and tests install them into their engine too, so text is measured with the real font everywhere.

#include <memory>
#include <string>

#include "platform/engine/browser.h"
#include "platform/render/image_codec.h"
#include "platform/render/text_service.h"

namespace platform {

// Where the fonts are looked for, in order: $CAMINHOS_FONT_DIR, the assets' Fonts/ folder, and
// /usr/share/fonts/truetype/dejavu/.
std::string FindFontFile(const std::string& fileName);

// A TrueType text service; null, with a logged error, when the fonts cannot be opened.
std::unique_ptr<TextService> MakeSdlTextService();
std::unique_ptr<ImageCodec> MakeSdlImageCodec();

// Asks the system to open a web address in the player's browser (SDL_OpenURL).
std::unique_ptr<Browser> MakeSdlBrowser();

// Gives the engine all three (its text stays the built-in fallback when the fonts are missing). Returns
// false when the fonts could not be used. Safe to call more than once. The window backend does
// this for its engine; a headless engine that wants real text and images calls it itself.
bool InstallSdlServices(Engine& engine);

}  // namespace platform
