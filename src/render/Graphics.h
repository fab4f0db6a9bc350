#pragma once

#include "math/Vec3.h"

#include <string>

class Sprite;
struct Texture;

// Every GL and DevIL call the render layer makes. Graphics.cpp makes them; the programs that
// never open a window (the level tool, the launcher's supervisor) link NoGraphics.cpp instead,
// which makes none, so they need no GL, GLUT or DevIL library. The callers ask first whether
// there is anything to draw with: without a current GL context none of these is reached.
namespace Graphics {

// Builds the shared unit quad into a new display list; its name, or 0 when no context is current
// or GL gives none.
int buildUnitQuad();

// Draws the sprite through the unit quad with its texture, colour, blend and matrices.
void drawSprite(const Sprite& sprite);

// Saves the model-view matrix and moves it by the translate and (unless degrees is null) the turn
// about +z; endGroup restores it.
void beginGroup(const Vec3& translate, const float* degrees);
void endGroup();

// Initialises DevIL and ILUT for GL once a context is current; true when ready.
bool startImageLibrary();

// Checks, decodes and uploads the picture into the record's texture; false when it cannot, with a
// reason worth adding to the error line, if any, in why.
bool decodeAndUpload(Texture* texture, const char* path, std::string& why);

} // namespace Graphics
