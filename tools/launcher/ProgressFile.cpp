/*
 * Keeps the player's place in a level file as a small text file in the user's state folder. The
 * constructor works out the path from the environment and the name, load() parses the text, and
 * save() writes it whole to a temporary file that is renamed over the old one. What save() writes
 * has to pass the line checks in load(), or the next start calls the place damaged.
 */
#include "ProgressFile.h"

#include "base/Fnv.h"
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
    // For /a/b this makes /a, then /a/b; the search starts at 1 to pass the root's slash. A folder
    // that exists is no failure and keeps its mode; on other errors errno is left for the caller.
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

// A level number or a format: 1 to 9 digits without a leading zero, so no int can wrap.
bool isNumber(const std::string& text)
{
    return !text.empty() && text.size() <= 9 && text[0] != '0' && text.find_first_not_of("0123456789") == std::string::npos;
}

bool isKey(const std::string& text)
{
    return text.size() == 16 && text.find_first_not_of("0123456789abcdef") == std::string::npos;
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
    // The file name takes at most 80 + 1 + 16 + 9 = 106 bytes, 113 with the suffix save() adds,
    // under the 255 that common file systems allow.
    path_ = folder + "/" + file + ".progress";
}

ProgressFile::Saved ProgressFile::load(std::string& note) const
{
    note.clear();
    const Saved none;
    if (!usable())
        return none;
    RegularFile file(path_.c_str(), mostBytes);
    std::string text;
    if (file.problem() == RegularFile::Problem::missing)
        return none;
    const std::string instead = "; starting at level 1";
    const std::string damaged = "the saved place " + path_ + " is damaged" + instead;
    if (file.problem() == RegularFile::Problem::tooLarge || (file.readAll(text) && text.empty())) {
        note = damaged;
        return none;
    }
    if (file.problem() != RegularFile::Problem::none) {
        note = "cannot read the saved place " + path_ + " (" + file.describe() + ")" + instead;
        return none;
    }

    std::istringstream in(text);
    std::string line;
    std::getline(in, line);
    static const std::string heading = "orvandel progress ";
    const std::string number = line.compare(0, heading.size(), heading) == 0 ? line.substr(heading.size()) : "";
    if (!isNumber(number)) {
        note = damaged;
        return none;
    }
    const int version = std::atoi(number.c_str());
    if (version > format) {
        newer_ = true;
        note = "the saved place " + path_ + " is from a newer Orvandel; starting at level 1 and leaving it as it is";
        return none;
    }
    Saved saved;
    saved.format = version;
    bool haveFile = false;
    bool good = true;
    while (good && std::getline(in, line)) {
        const size_t space = line.find(' ');
        const std::string word = line.substr(0, space);
        const std::string value = space == std::string::npos ? "" : line.substr(space + 1);
        // The levels line holds the hash of the file's bytes in the first format and the hash of
        // its keys in order in the second. In the second format a repeated levels or last line
        // matches no branch and makes the file damaged.
        if (word == "file" && space != std::string::npos)
            haveFile = true;
        else if (version == 1 && word == "levels")
            saved.bytes = value;
        else if (version == 1 && word == "next" && isNumber(value))
            saved.next = std::atoi(value.c_str());
        else if (version == 2 && word == "levels" && isKey(value) && saved.levels.empty())
            saved.levels = value;
        else if (version == 2 && word == "solved" && isKey(value))
            saved.solved.insert(value);
        else if (version == 2 && word == "seen" && isKey(value))
            saved.seen.insert(value);
        else if (version == 2 && word == "last" && isKey(value) && saved.last.empty())
            saved.last = value;
        else
            good = version == 1; // the first format's readers passed over other lines
    }
    if (!good || !haveFile || (version == 1 && (!isKey(saved.bytes) || saved.next < 1)) ||
        (version == 2 && saved.levels.empty())) {
        note = damaged;
        return none;
    }
    return saved;
}

bool ProgressFile::save(const std::string& file, const Saved& place, std::string& error) const
{
    const std::string folder = path_.substr(0, path_.rfind('/'));
    std::string shown = file;
    // Without the cast, a byte from 0x80 up in a UTF-8 name could be a negative char, fall below
    // 0x20 and be replaced too.
    for (char& c : shown)
        if (static_cast<unsigned char>(c) < 0x20)
            c = '?'; // the name stays on its one line
    std::string text = "orvandel progress " + std::to_string(format) + "\nfile " + shown + "\nlevels " + place.levels + "\n";
    for (const std::string& key : place.solved)
        text += "solved " + key + "\n";
    for (const std::string& key : place.seen)
        text += "seen " + key + "\n";
    // A last line without a key would fail isKey() in load() and spoil the whole file, so an empty
    // last is left out.
    if (!place.last.empty())
        text += "last " + place.last + "\n";
    // In the same folder as the target, because rename() replaces a file in one step only within
    // one file system.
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
    // A write that stops short without an error code leaves 0 here, which is then told as a full
    // disk and not as some older error.
    errno = 0;
    // Synced before the rename, or a power cut could leave the final name on a file whose content
    // never reached the disk.
    if (!writeAll(fd, text) || ::fsync(fd) != 0)
        return fail(errno ? errno : ENOSPC);
    const int written = fd;
    // From here on fail() must not close the descriptor again, so the temporary file is removed
    // separately below.
    fd = -1;
    if (::close(written) != 0 || ::rename(temporary.c_str(), path_.c_str()) != 0) {
        const int code = errno;
        ::unlink(temporary.c_str());
        return fail(code);
    }
    // The rename itself reaches the disk with the folder.
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A folder that cannot be opened or synced does not fail the save, as the new file already has
    // its name.
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}
