/*
 * Formats call lines for the test seam and reads sound files under a size cap picked by whether
 * the sound repeats; a non-regular or oversized file is reported through refuse, and the caller
 * just gets false.
 */
#include "sound/FsoundShared.h"

#include "base/RegularFile.h"
#include "base/Seams.h"

#include <cstdarg>
#include <cstdio>

namespace FsoundShared {

namespace {

constexpr long long maxWholeBytes = 4LL * 1024 * 1024;
constexpr long long maxRepeatBytes = 32LL * 1024 * 1024;

} // namespace

void logCall(const char* format, ...)
{
    if (!Seams::soundCall)
        return;
    // vsnprintf cuts a longer line to 1023 characters and still terminates it.
    char line[1024];
    va_list arguments;
    va_start(arguments, format);
    vsnprintf(line, sizeof line, format, arguments);
    va_end(arguments);
    Seams::soundCall(line);
}

void refuse(const char* path, const std::string& why)
{
    if (why.empty())
        std::printf("Couldn't load sound %s\n", path);
    else
        std::printf("Couldn't load sound %s (%s)\n", path, why.c_str());
    // Stdout to a pipe or file is buffered, so without this the line could appear late or be lost
    // in a crash.
    std::fflush(stdout);
}

bool readSoundFile(const char* path, bool repeats, std::string& bytes)
{
    RegularFile file(path, repeats ? maxRepeatBytes : maxWholeBytes);
    // An empty file reads without a problem but still gives false, with no line printed.
    if (file.readAll(bytes))
        return !bytes.empty();
    if (file.problem() == RegularFile::Problem::notRegular || file.problem() == RegularFile::Problem::tooLarge)
        refuse(path, file.describe());
    return false;
}

} // namespace FsoundShared
