/*
 * Takes characters from a stream one at a time and makes numbers and lines of them. The reads
 * consume through next, which counts lines and notes whether anything was read, and look ahead
 * through peek, so line can place a complaint at any moment. Complaints go straight to the sink,
 * while the counts kept here decide which are said and what finish sums up.
 */
#include "puzzle/LevelReader.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// A fixed set that does not depend on the C locale. EOF is not in it, so skipSpace ends at the end
// of the input.
bool isSpace(int c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool isDigit(int c)
{
    return c >= '0' && c <= '9';
}

// Longer numbers are not numbers a level author writes; reading them stops there.
constexpr std::size_t longestNumber = 120;

} // namespace

// Takes the mark from the stream directly and not through next, so a file holding nothing else
// still counts as untouched. If only EF BB matched, BB goes back first and then EF, which restores
// their order.
LevelReader::LevelReader(std::istream& in, const char* name, DiagnosticSink& sink) : in(in), name(name), sink(sink)
{
    static const int byteOrderMark[3] = {0xEF, 0xBB, 0xBF};
    int taken = 0;
    while (taken < 3 && in.peek() == byteOrderMark[taken]) {
        in.get();
        ++taken;
    }
    // Not a mark after all: what was taken goes back.
    if (taken < 3)
        while (taken > 0)
            in.putback(static_cast<char>(byteOrderMark[--taken]));
}

int LevelReader::next()
{
    const int c = in.get();
    if (c == std::char_traits<char>::eof())
        return EOF;
    readAny = true;
    lastWasLineFeed = c == '\n';
    if (lastWasLineFeed)
        ++currentLine;
    return c;
}

int LevelReader::peek()
{
    const int c = in.peek();
    return c == std::char_traits<char>::eof() ? EOF : c;
}

void LevelReader::skipSpace()
{
    while (isSpace(peek()))
        next();
}

bool LevelReader::atEnd()
{
    skipSpace();
    return peek() == EOF;
}

int LevelReader::line() const
{
    // After a final line feed currentLine already counts a line that does not exist. For a file
    // that is just "1" and a line feed it is 2, and this gives 1.
    if (lastWasLineFeed && in.peek() == std::char_traits<char>::eof())
        return currentLine - 1;
    return currentLine;
}

// Gathers the longest text that fits sign, digits, point and exponent, then lets strtof convert
// it. "-.5e3" gives -500; "." and "1e" are refused for want of digits. On failure value is
// untouched, but the characters taken are gone from the stream.
bool LevelReader::readFloat(float& value)
{
    skipSpace();
    char text[longestNumber + 1];
    std::size_t length = 0;
    auto take = [&]() {
        if (length == longestNumber)
            return false;
        text[length++] = static_cast<char>(next());
        return true;
    };
    if (peek() == '+' || peek() == '-')
        take();
    int digits = 0;
    while (isDigit(peek()) && take())
        ++digits;
    if (peek() == '.') {
        take();
        while (isDigit(peek()) && take())
            ++digits;
    }
    // A full buffer may hold a number that was cut off, so it is refused even if the number ended
    // exactly there.
    if (digits == 0 || length == longestNumber)
        return false;
    if (peek() == 'e' || peek() == 'E') {
        take();
        if (peek() == '+' || peek() == '-')
            take();
        int exponentDigits = 0;
        while (isDigit(peek()) && take())
            ++exponentDigits;
        if (exponentDigits == 0 || length == longestNumber)
            return false;
    }
    text[length] = '\0';
    errno = 0;
    const float parsed = std::strtof(text, nullptr);
    // strtof may set ERANGE for results too small as well as too large. Only the overflow is
    // refused: 1e39 fails, while 1e-50 is read as 0.
    if (errno == ERANGE && std::isinf(parsed))
        return false;
    value = parsed;
    return true;
}

bool LevelReader::readInt(int& value)
{
    skipSpace();
    bool negative = false;
    if (peek() == '+' || peek() == '-')
        negative = next() == '-';
    if (!isDigit(peek()))
        return false;
    long long magnitude = 0;
    while (isDigit(peek())) {
        const int digit = next() - '0';
        // Once past INT_MAX + 1 the magnitude stops growing, so it cannot overflow, but the
        // remaining digits are still consumed and do not turn up as the next number. The extra 1
        // lets -2147483648 through exactly.
        if (magnitude <= static_cast<long long>(INT_MAX) + 1)
            magnitude = magnitude * 10 + digit;
    }
    if (negative)
        value = magnitude > static_cast<long long>(INT_MAX) + 1 ? INT_MIN : static_cast<int>(-magnitude);
    else
        value = magnitude > INT_MAX ? INT_MAX : static_cast<int>(magnitude);
    return true;
}

bool LevelReader::readLine(std::string& text, std::size_t keep)
{
    text.clear();
    lastLength = 0;
    if (peek() == EOF)
        return false;
    bool lastWasReturn = false;
    for (int c = next(); c != EOF && c != '\n'; c = next()) {
        if (text.size() < keep)
            text.push_back(static_cast<char>(c));
        ++lastLength;
        lastWasReturn = c == '\r';
    }
    // The file is read as text: a CR before the LF belongs to the line end. At the very end of the
    // file there is no LF, and the CR stays.
    if (lastWasReturn && lastWasLineFeed) {
        // The CR is in text only if nothing was cut off. For "ab", CR, LF with keep 2, text is
        // "ab" and the length 3, so only the length drops, to 2.
        if (text.size() == lastLength)
            text.pop_back();
        --lastLength;
    }
    return true;
}

void LevelReader::report(int atLine, const std::string& message)
{
    if (++complaintCount <= mostReported)
        sink.report(name, Diagnostic{atLine, message});
}

void LevelReader::stop(int atLine, const std::string& message)
{
    // Comes before the new complaint is counted, because that one is always said: after 103
    // reports the summary speaks of 3 more problems, not 4.
    finish();
    ++complaintCount;
    sink.report(name, Diagnostic{atLine, message});
}

void LevelReader::warn(int atLine, const std::string& message)
{
    ++warningCount;
    sink.report(name, Diagnostic{atLine, "warning: " + message});
}

void LevelReader::finish()
{
    if (summarised || complaintCount <= mostReported)
        return;
    summarised = true;
    sink.report(name, Diagnostic{0, moreProblems(complaintCount - mostReported)});
}

std::string LevelReader::moreProblems(int unsaid)
{
    return "... and " + std::to_string(unsaid) + " more problems";
}
