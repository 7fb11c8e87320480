#pragma once
// The web edition's OpenGL: WebGL 2, through the OpenGL ES 3.0 headers (the renderer includes
// the same name on the desktop, where libepoxy serves OpenGL 3.3).
#include <GLES3/gl3.h>
