#pragma once

#include <string>

// What the sound layer does the same way over SDL2_mixer and over Web Audio (Fsound.cpp,
// Fsound.web.cpp): the test seam's line for each call, the reading of a sound file within its
// limits, and the line for a file refused.
namespace FsoundShared {

// Tells the test seam, if one listens, what the layer was asked.
void logCall(const char* format, ...) __attribute__((format(printf, 1, 2)));

// One line, "Couldn't load sound <path> (<why>)", or without the reason when there is none.
void refuse(const char* path, const std::string& why);

// The whole of a sound file the layer may read, or false: only a regular file (a FIFO would wait
// for a writer for good, /dev/zero never ends), of a few MB for a sound decoded whole and tens of
// MB for a repeating one. A file refused for something its maker can mend gets its line; a
// missing or broken one shows on every play through the bank's lines instead. Opening never waits.
bool readSoundFile(const char* path, bool repeats, std::string& bytes);

} // namespace FsoundShared
