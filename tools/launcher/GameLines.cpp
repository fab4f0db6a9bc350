#include "GameLines.h"

#include <cctype>
#include <cstring>

namespace {

bool isDigit(char c)
{
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

// The number at `at` (digits only) plus offset, written back; `at` moves past it.
std::string shifted(const std::string& text, size_t& at, int offset)
{
    size_t end = at;
    while (end < text.size() && isDigit(text[end]) && end - at < 9)
        ++end;
    if (end < text.size() && isDigit(text[end])) { // longer than any level number
        while (end < text.size() && isDigit(text[end]))
            ++end;
        const std::string same = text.substr(at, end - at);
        at = end;
        return same;
    }
    const long value = std::stol(text.substr(at, end - at)) + offset;
    at = end;
    return std::to_string(value);
}

// "the header counts N level(s)" counts the slice's blocks too: N and its noun for the file's.
std::string headerCount(const std::string& text, int offset)
{
    static const std::string counts = "the header counts ";
    const size_t found = text.find(counts);
    size_t at = found + counts.size();
    if (found == std::string::npos || at >= text.size() || !isDigit(text[at]))
        return text;
    const std::string number = shifted(text, at, offset);
    std::string out = text.substr(0, found + counts.size()) + number;
    const bool one = number == "1";
    for (const char* noun : {" levels", " level"})
        if (text.compare(at, std::strlen(noun), noun) == 0) {
            out += one ? " level" : " levels";
            at += std::strlen(noun);
            break;
        }
    return out + text.substr(at);
}

} // namespace

std::string GameLines::rewrite(const std::string& line) const
{
    static const std::string own = "level.txt:";
    if (line.compare(0, own.size(), own) != 0)
        return line;
    std::string out = name_ + ":";
    const std::string rest = line.substr(own.size());
    if (offset_ == 0)
        return out + rest;
    return out + headerCount(levelNumbers(rest), offset_);
}

std::string GameLines::levelNumbers(const std::string& rest) const
{
    std::string out;
    // "level N" and the "of M" of "the file ends before level N of M" count blocks of the slice.
    static const std::string word = "level ";
    size_t at = 0;
    while (at < rest.size()) {
        const size_t found = rest.find(word, at);
        const bool wordStart = found != std::string::npos && (found == 0 || !std::isalpha(static_cast<unsigned char>(rest[found - 1])));
        if (found == std::string::npos) {
            out += rest.substr(at);
            break;
        }
        out += rest.substr(at, found + word.size() - at);
        at = found + word.size();
        if (!wordStart || at >= rest.size() || !isDigit(rest[at]))
            continue;
        out += shifted(rest, at, offset_);
        static const std::string of = " of ";
        if (rest.compare(at, of.size(), of) == 0 && at + of.size() < rest.size() && isDigit(rest[at + of.size()])) {
            out += of;
            at += of.size();
            out += shifted(rest, at, offset_);
        }
    }
    return out;
}
