/*
 * Describes the level file as a Place::Subject, has Place choose the levels, and passes the result
 * to the game through environment variables. Lines the game records go back to the same Place, so
 * the session must live as long as the game runs. prepare has to come before the game reads its
 * environment.
 */
#include "PageSession.h"

#include "base/LaunchSettings.h"
#include "base/PlayRecord.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace {

Place::Subject subjectOf(const std::string& source, const std::string& shown)
{
    Place::Subject s;
    s.source = s.read = source;
    s.shown = shown;
    if (shown == "level.txt") {
        s.what = "the campaign";
        s.title = "Orvandel";
        s.place = "campaign";
    } else {
        s.what = shown;
        // Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole name stays;
        // "a/b/my.txt" gives "Orvandel - my.txt".
        s.title = "Orvandel - " + shown.substr(shown.rfind('/') + 1);
        s.place = source; // named after the address it came from
    }
    return s;
}

void say(bool, const std::string& line)
{
    std::printf("orvandel: %s\n", line.c_str());
    std::fflush(stdout);
}

void tell(const char* variable, const std::string& value)
{
    // An empty value leaves the variable as it was.
    if (!value.empty())
        ::setenv(variable, value.c_str(), 1);
}

} // namespace

PageSession::PageSession(const std::string& source, const std::string& shown)
    : subject_(subjectOf(source, shown)), place_(subject_, say)
{
}

bool PageSession::layOut(const std::string& data, const std::string& folder)
{
    // Stops at the first failure, an existing folder included.
    return ::mkdir(folder.c_str(), 0755) == 0 && ::symlink((data + "/img").c_str(), (folder + "/img").c_str()) == 0 &&
           ::symlink((data + "/sounds").c_str(), (folder + "/sounds").c_str()) == 0 && ::chdir(folder.c_str()) == 0;
}

bool PageSession::prepare(int from, const std::string& fromText, bool fresh, const std::string& progressFile)
{
    if (place_.prepare(from, fromText, fresh, "Start over plays from level 1") != 0)
        return false;
    tell(LaunchSettings::levelFileVariable, subject_.source);
    tell(LaunchSettings::levelNameVariable, subject_.shown);
    tell(LaunchSettings::levelsVariable, place_.levels().text());
    tell(LaunchSettings::titleVariable, subject_.title);
    tell(LaunchSettings::titleNoteVariable, place_.titleNote());
    tell(LaunchSettings::progressFileVariable, progressFile);
    return true;
}

int PageSession::record(const std::string& line)
{
    // Place gets every line, even one that does not parse below.
    place_.record(line);
    PlayRecord said;
    return PlayRecord::parse(line, said) && said.kind == PlayRecord::Kind::start ? said.level : 0;
}
