/*
 * Turns a progress record into its text line and back, and appends it to a file. line and parse
 * share the table of words, so what one writes the other reads, except that parse wants the line
 * feed already taken off. appendTo writes what line returns.
 */
#include "base/PlayRecord.h"

#include "base/Fnv.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>

namespace {

// Indexed by Kind, so the order must match the enum's.
const char* const words[] = {"start", "solved", "end"};

bool isHexDigits(const std::string& text)
{
    return text.size() == 16 && text.find_first_not_of("0123456789abcdef") == std::string::npos;
}

} // namespace

std::string PlayRecord::line() const
{
    if (kind == Kind::end)
        return "end\n";
    return std::string(words[static_cast<int>(kind)]) + " " + std::to_string(level) + " " + fnvDigits(key) + "\n";
}

bool PlayRecord::parse(const std::string& line, PlayRecord& record)
{
    if (line == "end") {
        record = PlayRecord();
        return true;
    }
    for (Kind kind : {Kind::start, Kind::solved}) {
        const std::string word = std::string(words[static_cast<int>(kind)]) + " ";
        if (line.compare(0, word.size(), word) != 0)
            continue;
        const size_t space = line.find(' ', word.size());
        // Without a second space the number comes out empty, and the check below refuses the line.
        const std::string number = line.substr(word.size(), space == std::string::npos ? 0 : space - word.size());
        // Takes all the rest of the line, so anything after the 16 digits makes the key too long
        // and the line is refused.
        const std::string key = space == std::string::npos ? "" : line.substr(space + 1);
        // A level number is 1 to 9 digits with no leading zero: nothing a larger int could wrap.
        if (number.empty() || number.size() > 9 || number[0] == '0' ||
            number.find_first_not_of("0123456789") != std::string::npos || !isHexDigits(key))
            return false;
        record.kind = kind;
        record.level = std::atoi(number.c_str());
        record.key = std::strtoull(key.c_str(), nullptr, 16);
        return true;
    }
    return false;
}

void PlayRecord::appendTo(const std::string& path) const
{
    // O_NONBLOCK makes opening a FIFO that has no reader fail at once instead of waiting.
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0600);
    if (fd < 0)
        return;
    const std::string text = line();
    if (::write(fd, text.data(), text.size()) < 0) {
        // Nothing to do: see appendTo's contract.
    }
    ::close(fd);
}
