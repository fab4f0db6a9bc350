#include "base/Console.h"

#include <unistd.h>

#include <cerrno>

// Standard output in the browser: the page takes each line as it is written and never holds a
// write up, and there is no pipe to break, so there is nothing to set up.
void Console::setUp() {}

size_t Console::writeNow(int fd, const char* bytes, size_t length)
{
    size_t written = 0;
    while (written < length) {
        const ssize_t done = ::write(fd, bytes + written, length - written);
        if (done < 0 && errno == EINTR)
            continue;
        if (done <= 0)
            break;
        written += static_cast<size_t>(done);
    }
    return written;
}
