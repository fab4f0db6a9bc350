#pragma once

#include <string>
#include <vector>

// What the sound layer was asked, one line per call with its arguments ("FSOUND_StopSound 0"),
// collected through the sound-call seam between start and stop.
struct CallLog {
    static std::vector<std::string> lines;

    // Clears the lines and listens from now on.
    static void start();
    // Stops listening; the lines stay.
    static void stop();
};
