#pragma once

#include "render/ImageCheck.h"

#include <string>

// Decodes the checked bytes as the game would; the picture's size when it can.
bool pictureDecodes(const std::string& bytes, ImageCheck::Kind kind, int& width, int& height);
