/*
 * Reads the launch variables into one settings value and builds the play title from it. read asks
 * for each variable through the getter it is given, and valueOf turns null into an empty string,
 * so unset and empty take one path. fromEnvironment runs read over getenv on its first call and
 * keeps that result, so later changes to the environment go unseen.
 */
#include "base/LaunchSettings.h"

#include <cstdlib>

namespace {

std::string valueOf(const char* (*get)(const char*), const char* name)
{
    const char* value = get(name);
    return value ? value : "";
}

// A window title is one line: control characters (a file name may hold a line feed) become spaces.
std::string oneLine(std::string text)
{
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            c = ' ';
    return text;
}

const char* fromProcess(const char* name)
{
    return std::getenv(name);
}

} // namespace

LaunchSettings LaunchSettings::read(const char* (*get)(const char*))
{
    LaunchSettings s;
    const std::string file = valueOf(get, levelFileVariable);
    if (!file.empty())
        s.levelFile = s.levelName = file;
    // Read after the file, since a file sets the name as well and a name given here must win over
    // it.
    const std::string name = valueOf(get, levelNameVariable);
    if (!name.empty())
        s.levelName = name;
    s.levels.parse(valueOf(get, levelsVariable)); // a list that is not one leaves every level
    s.title = oneLine(valueOf(get, titleVariable));
    s.titleNote = oneLine(valueOf(get, titleNoteVariable));
    s.progressFile = valueOf(get, progressFileVariable);
    return s;
}

const LaunchSettings& LaunchSettings::fromEnvironment()
{
    static const LaunchSettings settings = read(fromProcess);
    return settings;
}

std::string LaunchSettings::playTitle(int level, int count, bool withNote) const
{
    if (title.empty())
        return "";
    std::string text = title + " - level " + std::to_string(level) + " of " + std::to_string(count);
    if (withNote && !titleNote.empty())
        text += " - " + titleNote;
    return text;
}
