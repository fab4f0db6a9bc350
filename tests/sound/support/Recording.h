#pragma once

#include <cstdint>
#include <string>
#include <vector>

// What SDL's disk driver wrote: 16-bit stereo frames at 44100 Hz, the format the layer asks for.
// The driver writes in real time, so a scenario marks its steps by the frames written so far.
class Recording {
public:
    static constexpr int rate = 44100;

    explicit Recording(const std::string& path);

    long frames() const { return static_cast<long>(samples.size() / 2); }
    // Root mean square of both channels over frames [from, to), full scale 1; 0 for no frames.
    double rms(long from, long to) const;
    // Amplitude of the sine at hz in the left channel over frames [from, to), full scale 1.
    double toneLevel(long from, long to, double hz) const;

    // A fresh file name for the recording of that name in the build folder, made for this process.
    static std::string pathFor(const std::string& name);

    static long framesOf(double seconds) { return static_cast<long>(seconds * rate); }
    // Frames the driver has written to the file so far.
    static long framesWritten(const std::string& path);
    // Waits until the file holds at least that many frames; false after 20 s of waiting.
    static bool waitFor(const std::string& path, long frames);
    // Prints "mark NAME FRAMES" on standard output: where in the recording a step happened.
    static long mark(const std::string& path, const char* name);
    // The frame of the mark of that name in a scenario's output; -1 when missing.
    static long markIn(const std::string& output, const char* name);

private:
    std::vector<int16_t> samples;
};
