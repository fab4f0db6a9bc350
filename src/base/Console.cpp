#include "base/Console.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>

namespace {

ssize_t writeStandardOutput(void*, const char* bytes, size_t length)
{
    Console::writeNow(STDOUT_FILENO, bytes, length);
    return static_cast<ssize_t>(length); // what was dropped counts as written: stdio must not retry
}

} // namespace

void Console::setUp()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    std::signal(SIGPIPE, SIG_IGN);
    std::fflush(stdout);
    cookie_io_functions_t io = {};
    io.write = writeStandardOutput;
    if (std::FILE* out = fopencookie(nullptr, "w", io)) {
        std::setvbuf(out, nullptr, _IOLBF, BUFSIZ);
        stdout = out; // kept to the end; exit flushes it
    }
}

size_t Console::writeNow(int fd, const char* bytes, size_t length)
{
    size_t written = 0;
    while (written < length) {
        pollfd ready = {fd, POLLOUT, 0};
        const int polled = ::poll(&ready, 1, 0);
        if (polled < 0 && errno == EINTR)
            continue;
        // Not writable now, or the reader is gone: the rest is dropped.
        if (polled <= 0 || (ready.revents & (POLLERR | POLLHUP | POLLNVAL)) || !(ready.revents & POLLOUT))
            break;
        // A pipe that polls writable has room for one more write of up to PIPE_BUF bytes.
        const size_t part = length - written < PIPE_BUF ? length - written : PIPE_BUF;
        const ssize_t done = ::write(fd, bytes + written, part);
        if (done < 0 && errno == EINTR)
            continue;
        if (done <= 0)
            break;
        written += static_cast<size_t>(done);
    }
    return written;
}
