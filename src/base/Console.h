#pragma once

#include <cstddef>

// Standard output as the game writes it: progress and error lines that must never end the game
// or hold up a frame. A reader that went away (orvandel | head -1) would end it with SIGPIPE, and
// a pipe nobody reads blocks every write once its 64 KB are full, freezing the window.
class Console {
public:
    // Ignores SIGPIPE and sends standard output through writeNow, so that a line the reader
    // cannot take at once is dropped. Later calls do nothing.
    static void setUp();

    // Writes what fd takes at once, at most a pipe's atomic 4 KB per write so that no write can
    // wait for room, and drops the rest. Returns the bytes written.
    static size_t writeNow(int fd, const char* bytes, size_t length);
};
