#pragma once

#include <string>

// A cheap look at an image file's structure before it is decoded. DevIL can hang on a PNG cut
// short just after its header, so files are walked chunk by chunk (PNG) or marker by marker
// (JPEG) first, and anything that is not whole is refused without decoding.
namespace ImageCheck {

enum class Kind { Unusable, Png, Jpeg };

// What the file holds, judged by its bytes and not its name. Unusable for a missing, empty,
// truncated or unknown file.
Kind inspect(const std::string& path);

} // namespace ImageCheck
