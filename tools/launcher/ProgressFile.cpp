#include "ProgressFile.h"

#include "Fnv.h"

#include "base/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

namespace {

// Each missing folder of the path, made for this user alone.
bool makeFolders(const std::string& path)
{
    for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string part = path.substr(0, slash);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
        if (slash == std::string::npos)
            return true;
    }
}

bool writeAll(int fd, const std::string& text)
{
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

} // namespace

ProgressFile::ProgressFile(const std::string& name)
{
    // A relative XDG_STATE_HOME is not to be used, by the desktop's own rules.
    const char* state = std::getenv("XDG_STATE_HOME");
    const char* home = std::getenv("HOME");
    std::string folder;
    if (state && state[0] == '/')
        folder = std::string(state) + "/orvandel";
    else if (home && home[0] == '/')
        folder = std::string(home) + "/.local/state/orvandel";
    else {
        why_ = "neither XDG_STATE_HOME nor HOME names a folder";
        return;
    }
    std::string file = "campaign";
    if (name != "campaign") {
        // A name a person recognises, and the whole path's hash to keep files of that name apart.
        std::string base = name.substr(name.rfind('/') + 1).substr(0, 80);
        std::uint64_t h = fnvStart;
        fnvAdd(h, name.data(), name.size());
        file = base + "-" + fnvDigits(h);
    }
    path_ = folder + "/" + file + ".progress";
}

int ProgressFile::load(const std::string& levelsHash, int blockCount, const std::string& shownName,
                       std::string& note) const
{
    note.clear();
    if (!usable())
        return 1;
    RegularFile file(path_.c_str(), 4096);
    std::string text;
    if (file.problem() == RegularFile::Problem::missing)
        return 1;
    const std::string instead = "; starting at level 1";
    if (file.problem() == RegularFile::Problem::tooLarge || (file.readAll(text) && text.empty())) {
        note = "the saved place " + path_ + " is damaged" + instead;
        return 1;
    }
    if (file.problem() != RegularFile::Problem::none) {
        note = "cannot read the saved place " + path_ + " (" + file.describe() + ")" + instead;
        return 1;
    }

    std::istringstream in(text);
    std::string line;
    std::getline(in, line);
    int version = 0;
    char rest = 0;
    if (std::sscanf(line.c_str(), "orvandel progress %d%c", &version, &rest) != 1 || version < 1) {
        note = "the saved place " + path_ + " is damaged" + instead;
        return 1;
    }
    if (version > format) {
        newer_ = true;
        note = "the saved place " + path_ + " is from a newer Orvandel; starting at level 1 and leaving it as it is";
        return 1;
    }
    std::string hash;
    int next = 0;
    bool haveFile = false;
    while (std::getline(in, line)) {
        if (line.rfind("file ", 0) == 0)
            haveFile = true;
        else if (line.rfind("levels ", 0) == 0)
            hash = line.substr(7);
        else if (line.rfind("next ", 0) == 0 && line.size() < 16 &&
                 line.find_first_not_of("0123456789", 5) == std::string::npos && line.size() > 5)
            next = std::atoi(line.c_str() + 5);
    }
    if (!haveFile || hash.size() != 16 || next < 1) {
        note = "the saved place " + path_ + " is damaged" + instead;
        return 1;
    }
    if (hash != levelsHash) {
        note = shownName + " has changed since your place was saved" + instead;
        return 1;
    }
    if (next > blockCount) {
        note = "the saved place, level " + std::to_string(next) + ", is past the last level of " + shownName +
               " (" + std::to_string(blockCount) + ")" + instead;
        return 1;
    }
    return next;
}

bool ProgressFile::save(const std::string& file, const std::string& levelsHash, int next, std::string& error) const
{
    const std::string folder = path_.substr(0, path_.rfind('/'));
    const std::string text = "orvandel progress " + std::to_string(format) + "\nfile " + file + "\nlevels " +
                             levelsHash + "\nnext " + std::to_string(next) + "\n";
    std::string temporary = path_ + ".XXXXXX";
    int fd = -1;
    auto fail = [&](int code) {
        error = "cannot keep your place in " + folder + " (" + std::strerror(code) + ")";
        if (fd >= 0) {
            ::close(fd);
            ::unlink(temporary.c_str());
        }
        return false;
    };
    if (!makeFolders(folder))
        return fail(errno);
    if ((fd = ::mkstemp(&temporary[0])) < 0)
        return fail(errno);
    errno = 0;
    if (!writeAll(fd, text) || ::fsync(fd) != 0)
        return fail(errno ? errno : ENOSPC);
    const int written = fd;
    fd = -1;
    if (::close(written) != 0 || ::rename(temporary.c_str(), path_.c_str()) != 0) {
        const int code = errno;
        ::unlink(temporary.c_str());
        return fail(code);
    }
    // The rename itself reaches the disk with the folder.
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}
