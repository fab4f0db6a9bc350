/*
 * Makes the folder the game runs in and deletes it again. make() settles on an absolute base
 * folder, sweeps out leftovers there, creates a uniquely named folder and checks the free space.
 * path_ is set only once all of that has worked, and remove() clears it, so an empty path_ means
 * there is nothing to delete and the destructor may follow an explicit remove().
 */
#include "ScratchFolder.h"

#include <dirent.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace {

const char* const prefix = "orvandel-";

// Field 22 of /proc/PID/stat: when the process started, in clock ticks since boot; empty when
// there is no such process.
std::string startTime(long pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The command name before this bracket may itself hold spaces or brackets, so fields are
    // counted from the last one; the first word after it is field 3.
    const size_t close = stat.rfind(')');
    if (close == std::string::npos)
        return "";
    std::istringstream fields(stat.substr(close + 2));
    std::string field;
    for (int n = 3; n <= 22 && fields >> field; ++n) {
    }
    return field;
}

// Never follows a link: the folder links to the game's own pictures and sounds.
void removeTree(const std::string& path)
{
    struct stat s;
    if (::lstat(path.c_str(), &s) != 0)
        return;
    if (S_ISDIR(s.st_mode)) {
        if (DIR* dir = ::opendir(path.c_str())) {
            while (dirent* entry = ::readdir(dir)) {
                const std::string name = entry->d_name;
                // Without this test the recursion would climb into the parent folder.
                if (name != "." && name != "..")
                    removeTree(path + "/" + name);
            }
            ::closedir(dir);
        }
        ::rmdir(path.c_str());
    } else {
        ::unlink(path.c_str());
    }
}

// orvandel-PID-START.XXXXXX folders of this user whose launcher is gone.
void removeStale(const std::string& tmp)
{
    DIR* dir = ::opendir(tmp.c_str());
    if (!dir)
        return;
    while (dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        long pid = 0;
        char start[32] = "";
        int used = 0;
        // %n is not counted in the result and is reached only past the dot, so used stays 0 for a
        // name cut short. "orvandel-812-4410.Ab12Cd" gives pid 812 and start "4410".
        if (name.rfind(prefix, 0) != 0 ||
            std::sscanf(name.c_str() + std::strlen(prefix), "%ld-%31[0-9].%n", &pid, start, &used) != 2 || used == 0)
            continue;
        const std::string path = tmp + "/" + name;
        struct stat s;
        if (::lstat(path.c_str(), &s) != 0 || !S_ISDIR(s.st_mode) || s.st_uid != ::getuid())
            continue;
        // A process id may have been reused, so the start time must match too. For a process that
        // is gone it is empty, which never equals the digits read.
        if (startTime(pid) != start)
            removeTree(path);
    }
    ::closedir(dir);
}

} // namespace

ScratchFolder::~ScratchFolder()
{
    remove();
}

bool ScratchFolder::make(std::string& error)
{
    const char* set = std::getenv("TMPDIR");
    std::string tmp = set && *set ? set : "/tmp";
    if (tmp[0] != '/') {
        char here[4096];
        if (!::getcwd(here, sizeof here)) {
            error = "cannot make a scratch folder: TMPDIR (" + tmp + ") is relative and the current folder is gone";
            return false;
        }
        // The game runs with the scratch folder as its current one, where a relative path would
        // lead elsewhere.
        tmp = std::string(here) + "/" + tmp;
    }
    removeStale(tmp);
    std::string name = tmp + "/" + prefix + std::to_string(::getpid()) + "-" + startTime(::getpid()) + ".XXXXXX";
    if (!::mkdtemp(&name[0])) {
        error = "cannot make a scratch folder in " + tmp + " (" + std::strerror(errno) +
                "); set TMPDIR to a folder you may write in";
        return false;
    }
    // The game's records are all the folder must take; a TMPDIR without room for them would
    // lose the player's place without a word.
    struct statvfs room {};
    if (::statvfs(name.c_str(), &room) == 0 && static_cast<unsigned long long>(room.f_bavail) * room.f_frsize < roomNeeded) {
        // path_ is not set yet, so remove() would miss this folder.
        removeTree(name);
        error = "cannot make a scratch folder in " + tmp + " (" + std::strerror(ENOSPC) +
                "); set TMPDIR to a folder you may write in";
        return false;
    }
    path_ = name;
    return true;
}

void ScratchFolder::remove()
{
    if (!path_.empty())
        removeTree(path_);
    path_.clear();
}
