/*
 * Keeps progress lines as a chain through the static current pointer: each object saves the one
 * before it and puts it back when destroyed, so objects must end in the reverse order of their
 * creation.
 */
#include "Progress.h"

#include <unistd.h>

namespace {

constexpr std::chrono::milliseconds firstAfter(1000);
constexpr std::chrono::milliseconds every(250);

} // namespace

Progress* Progress::current = nullptr;

Progress::Progress(std::FILE* to)
    : to(to), terminal(isatty(fileno(to)) == 1), started(std::chrono::steady_clock::now()), lastDrawn(started),
      outer(current)
{
    current = this;
}

Progress::~Progress()
{
    wipe();
    current = outer;
}

void Progress::wipe()
{
    if (!drawn)
        return;
    std::fputs("\r\033[K", to);
    std::fflush(to);
    drawn = false;
}

void Progress::clear()
{
    if (current)
        current->wipe();
}

void Progress::say(const std::string& text)
{
    what = text;
    draw();
}

void Progress::beat()
{
    if (current)
        current->draw();
}

void Progress::draw()
{
    if (!terminal || what.empty())
        return;
    const auto now = std::chrono::steady_clock::now();
    // After a wipe drawn is false, so the next call that is past the first second redraws at once,
    // without waiting out the 250 ms.
    if (now - started < firstAfter || (drawn && now - lastDrawn < every))
        return;
    const double seconds = std::chrono::duration<double>(now - started).count();
    std::fprintf(to, "\r\033[K%s (%.0f s)", what.c_str(), seconds);
    std::fflush(to);
    drawn = true;
    lastDrawn = now;
}
