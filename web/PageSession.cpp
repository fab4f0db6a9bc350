#include "PageSession.h"

#include "LevelSlice.h"

#include <emscripten.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The page's storage: one text per key, "<level file's hash> <next level>". Storage a browser
// keeps closed (a private window, a setting) reads as nothing and takes nothing.
EM_JS(char*, storageRead, (const char* key), {
    var text = null;
    try {
        text = window.localStorage.getItem(UTF8ToString(key));
    } catch (e) {
    }
    if (text === null)
        return 0;
    var size = lengthBytesUTF8(text) + 1;
    var copy = _malloc(size);
    stringToUTF8(text, copy, size);
    return copy;
});

EM_JS(int, storageWrite, (const char* key, const char* text), {
    try {
        window.localStorage.setItem(UTF8ToString(key), UTF8ToString(text));
        return 1;
    } catch (e) {
        return 0;
    }
});

void say(const std::string& line)
{
    std::printf("orvandel: %s\n", line.c_str());
    std::fflush(stdout);
}

// The saved next level for this hash, or 0; note says what was wrong with a saved place.
int savedNext(const std::string& key, const std::string& hash, int blockCount, const std::string& what, std::string& note)
{
    char* text = key.empty() ? nullptr : storageRead(key.c_str());
    if (!text)
        return 0;
    const std::string saved(text);
    std::free(text);
    const size_t space = saved.find(' ');
    const std::string digits = space == std::string::npos ? "" : saved.substr(space + 1);
    if (digits.empty() || digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos) {
        note = "the saved place is damaged; starting at level 1";
        return 0;
    }
    const int next = std::atoi(digits.c_str());
    if (saved.substr(0, space) != hash) {
        note = what + " has changed since your place was saved; starting at level 1";
        return 0;
    }
    if (next < 1 || next > blockCount) {
        note = "the saved place, level " + digits + ", is past the last level of " + what + "; starting at level 1";
        return 0;
    }
    return next;
}

} // namespace

PageSession::PageSession(const std::string& source, const std::string& shown, const std::string& storageKey, int from)
    : source_(source), shown_(shown), what_(shown == "level.txt" ? "the campaign" : shown), key_(storageKey),
      from_(from), lines_(shown, 0)
{
}

bool PageSession::layOut(const std::string& data, const std::string& folder)
{
    return ::mkdir(folder.c_str(), 0755) == 0 && ::symlink((data + "/img").c_str(), (folder + "/img").c_str()) == 0 &&
           ::symlink((data + "/sounds").c_str(), (folder + "/sounds").c_str()) == 0 && ::chdir(folder.c_str()) == 0;
}

bool PageSession::prepare()
{
    const LevelSlice file(source_);
    if (from_ > 0 && (!file.readable() || file.blockCount() < 1)) {
        const std::vector<std::string> lines = file.complaints();
        for (const std::string& line : lines)
            say(line);
        if (lines.empty())
            say(shown_ + " holds no levels: its level count is 0");
        return false;
    }
    if (from_ > file.blockCount()) {
        say(shown_ + " has levels 1 to " + std::to_string(file.blockCount()) + ", not " + std::to_string(from_));
        return false;
    }
    hash_ = file.hash();
    first_ = from_ > 0 ? from_ : 1;
    if (from_ == 0 && file.readable()) {
        std::string note;
        const int next = savedNext(key_, hash_, file.blockCount(), what_, note);
        if (!note.empty())
            say(note);
        if (next > 1) {
            first_ = next;
            say("level " + std::to_string(first_) + " of " + what_ + ", where you left off; Start over plays it from level 1");
        }
    }
    const int block = first_ > 1 ? file.playableFrom(first_) : 1;
    if (block == 0) {
        for (const std::string& line : file.complaints())
            say(line);
        say(shown_ + " has no playable level from level " + std::to_string(first_) + " on");
        return false;
    }
    const std::string level = "level.txt";
    if (block > 1) {
        std::string error;
        if (!file.writeFrom(block, level, error)) {
            say(error);
            return false;
        }
        sliced_ = true;
        offset_ = block - 1;
        lines_ = GameLines(shown_, offset_);
    } else if (::symlink(source_.c_str(), level.c_str()) != 0) {
        say("cannot link the level file into the game's folder");
        return false;
    }
    return true;
}

int PageSession::record(const std::string& line)
{
    int started = 0;
    if (line == "end") {
        // Every level solved: the next visit starts at level 1, and the game's next new game reads
        // the file itself, numbered as the file is.
        offset_ = 0;
        lines_.sliceDone();
        save(1);
    } else if (!line.empty() && line.size() < 10 && line.find_first_not_of("0123456789") == std::string::npos) {
        started = std::atoi(line.c_str()) + offset_;
        save(started);
    }
    if (sliced_ && !swapped_) {
        // The game has read the slice; from its next new game on it reads the whole file.
        swapped_ = true;
        ::unlink("level.txt");
        ::symlink(source_.c_str(), "level.txt");
    }
    return started;
}

void PageSession::save(int next)
{
    if (!key_.empty())
        storageWrite(key_.c_str(), (hash_ + " " + std::to_string(next)).c_str());
}
