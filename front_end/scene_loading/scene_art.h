#pragma once
// The loading screen and the front-end band as the scenes place them, drawn by the program in
// the game's style (no image files): on the board's sky, a paper card holding a roulette-like
// wheel of the four seat colours that turns, with "Loading" under it; and a ribbon of the seat
// colours with wavy edges.
//
//   CreateLoadingScreen();        // in a scene's builder; a copy in a later scene removes itself
//   CreateFrontEndBackground();

#include "platform/render/texture.h"

class LoadingScreen;
class BackgroundSingleton;

// A root object "LoadingScreen" with the component, its canvas "Screen" (drawn over every other
// canvas), the backdrop, the wheel and the label.
LoadingScreen* CreateLoadingScreen();
// A root canvas "FrontEndBackground" with the band image at the bottom edge.
BackgroundSingleton* CreateFrontEndBackground();

// The pictures themselves (made once, then shared).
platform::TexturePtr LoadingWheelTexture();
platform::TexturePtr LoadingBackdropTexture();
platform::TexturePtr FrontEndBandTexture();
