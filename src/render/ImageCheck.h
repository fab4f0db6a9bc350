#pragma once

#include <string>

// A look at an image file's structure before it is decoded. DevIL can hang on a PNG cut short
// just after its header, read past a palette for a pixel whose index has no colour, lose memory
// on pixel data it cannot inflate, allocate whatever size a header declares, and decode a JPEG's
// every scan over the whole picture, so files are walked chunk by chunk (PNG, its pixel rows
// inflated) or marker by marker (JPEG, its scans counted) first, and anything that is not whole
// and sane is refused without decoding.
//
// Limits: only a regular file of at most 64 MB is read, a picture has at most 4096 pixels a side
// (the game's art needs 1024; 4096 x 4096 already decodes to 64 MB), and a JPEG at most 32 scans,
// fewer past 8 million pixels (16 at 4096 x 4096).
namespace ImageCheck {

enum class Kind { Unusable, Png, Jpeg };

constexpr long long maxFileBytes = 64LL * 1024 * 1024;
constexpr unsigned maxSide = 4096;
constexpr unsigned maxScans = 32;

// What the file holds, judged by its bytes and not its name; bytes receives the whole file. For
// a file refused for something its maker can mend (not a regular file, too large, too many
// pixels or scans, a pixel without a colour) why says what, in a few words; a missing, empty,
// cut or unknown file is simply Unusable, with why empty.
Kind inspect(const std::string& path, std::string& bytes, std::string& why);

// The same for bytes already read.
Kind inspectBytes(const std::string& bytes, std::string& why);

// The same, keeping nothing.
Kind inspect(const std::string& path);

} // namespace ImageCheck
