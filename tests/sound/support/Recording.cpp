/*
 * Reads raw 16-bit stereo audio written to a file and measures loudness and single tones in it. It
 * can also follow the file while it grows, and pass frame positions from a child to its parent as
 * printed "mark" lines.
 */
#include "sound/support/Recording.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

Recording::Recording(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream bytes;
    bytes << file.rdbuf();
    const std::string raw = bytes.str();
    // A frame is 4 bytes, two samples. Dividing first drops an incomplete last frame: 10 bytes
    // give 2 frames, so 4 samples.
    samples.resize(raw.size() / 4 * 2);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<int16_t>(static_cast<uint8_t>(raw[2 * i]) | (static_cast<uint8_t>(raw[2 * i + 1]) << 8));
}

double Recording::rms(long from, long to) const
{
    if (from < 0)
        from = 0;
    if (to > frames())
        to = frames();
    if (to <= from)
        return 0;
    double sum = 0;
    for (long i = 2 * from; i < 2 * to; ++i) {
        const double value = samples[i] / 32768.0;
        sum += value * value;
    }
    // Both channels are summed, hence twice the number of frames.
    return std::sqrt(sum / (2.0 * (to - from)));
}

double Recording::toneLevel(long from, long to, double hz) const
{
    if (from < 0)
        from = 0;
    if (to > frames())
        to = frames();
    if (to <= from)
        return 0;
    double re = 0;
    double im = 0;
    // Correlates the first channel with a cosine and a sine, so the phase of the tone does not
    // matter. The factor 2 below yields the amplitude: a sine of peak 0.5 measures about 0.5 over
    // whole cycles.
    const double step = 2 * M_PI * hz / rate;
    for (long i = from; i < to; ++i) {
        const double value = samples[2 * i] / 32768.0;
        re += value * std::cos(step * i);
        im += value * std::sin(step * i);
    }
    return 2 * std::sqrt(re * re + im * im) / (to - from);
}

std::string Recording::pathFor(const std::string& name)
{
    const std::string folder = ORVANDEL_BINARY_DIR "/tests/sound";
    mkdir(folder.c_str(), 0755);
    const std::string path = folder + "/" + name + "-" + std::to_string(getpid()) + ".raw";
    // Removes a leftover file, whose old length would satisfy waitFor too early.
    std::remove(path.c_str());
    return path;
}

long Recording::framesWritten(const std::string& path)
{
    struct stat info {};
    if (stat(path.c_str(), &info) != 0)
        return 0;
    return static_cast<long>(info.st_size / 4);
}

bool Recording::waitFor(const std::string& path, long frames)
{
    // 4000 waits of 5 ms give up after about 20 s.
    for (int i = 0; i < 4000; ++i) {
        if (framesWritten(path) >= frames)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

long Recording::mark(const std::string& path, const char* name)
{
    const long frames = framesWritten(path);
    std::printf("mark %s %ld\n", name, frames);
    std::fflush(stdout);
    return frames;
}

long Recording::markIn(const std::string& output, const char* name)
{
    std::istringstream lines(output);
    std::string word;
    std::string found;
    while (lines >> word) {
        if (word != "mark")
            continue;
        long value = -1;
        lines >> found >> value;
        // The first mark of that name wins; -1 means there was none.
        if (found == name)
            return value;
    }
    return -1;
}
