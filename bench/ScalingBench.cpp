// How the reading, the path check and the level tool's check grow: each timed over a range of
// sizes and fitted to time = a * size^b by least squares on the logarithms; b near 1 is linear.
// No window needed.
#include "LevelChecker.h"
#include "base/Seams.h"
#include "puzzle/Level.h"
#include "puzzle/LevelSet.h"
#include "puzzle/LevelWriter.h"
#include "puzzle/Maze.h"
#include "puzzle/Matter.h"
#include "puzzle/Square.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Best of three passes, each repeating the work until it has run for a tenth of a second.
double secondsPerRun(const std::function<void()>& work)
{
    // A starting value above any real time, so the first pass replaces it.
    double best = 1e30;
    for (int pass = 0; pass < 3; ++pass) {
        int runs = 0;
        const auto begin = Clock::now();
        double elapsed = 0;
        // The work runs at least once, so runs is never 0 in the division. Work of 30 ms runs four
        // times, and 0.12 s / 4 gives 30 ms again. The best pass is kept because interruptions can
        // only add time.
        do {
            work();
            ++runs;
            elapsed = std::chrono::duration<double>(Clock::now() - begin).count();
        } while (elapsed < 0.1);
        best = std::min(best, elapsed / runs);
    }
    return best;
}

// The slope of log time against log size, which is b. Sizes 10 and 100 taking 2 s and 200 s give
// 2. It needs positive values and at least two different sizes, or the divisor is 0.
double growthExponent(const std::vector<double>& sizes, const std::vector<double>& seconds)
{
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    const double n = static_cast<double>(sizes.size());
    for (size_t i = 0; i < sizes.size(); ++i) {
        const double x = std::log(sizes[i]);
        const double y = std::log(seconds[i]);
        sx += x;
        sy += y;
        sxx += x * x;
        sxy += x * y;
    }
    return (n * sxy - sx * sy) / (n * sxx - sx * sx);
}

// The campaign's last level, 8 x 8.
std::string smallLevel()
{
    static const char* rows[8] = {"|S223Xea3|", "|7c94bXE1|", "|ca297XX5|", "|Xfc34bX5|",
                                  "|6369dX69|", "|5c8bX68b|", "|562bX5f7|", "|c9caa9Xd|"};
    std::string text = "8 8\n";
    for (const char* row : rows)
        text += std::string(row) + "\n";
    // The empty line keeps repeated copies of the block apart.
    return text + "\n";
}

// An open n x n maze: no walls, start at the top left, end at the bottom right.
std::string openLevel(int n)
{
    std::vector<int> kinds(static_cast<size_t>(n * n), maze::noWalls);
    kinds[0] = maze::start;
    // The last column's last square: index 63 for n = 8.
    kinds[static_cast<size_t>((n - 1) * n + n - 1)] = maze::end;
    return LevelWriter::header(Vec3{0, 100, 0}, Vec3{240, 240, 0}, 1) + LevelWriter::block(n, n, kinds);
}

// Has its own timing loop because secondsPerRun would also count building the stream and deleting
// the set.
void levelReading()
{
    std::vector<double> sizes, seconds;
    for (int count : {1, 10, 100, 1000}) {
        std::string text = "0 100 240 240\n" + std::to_string(count) + "\n\n";
        const std::string block = smallLevel();
        for (int i = 0; i < count; ++i)
            text += block;
        // Only the reading is timed; the set is deleted outside the clock.
        double best = 1e30;
        for (int pass = 0; pass < 5; ++pass) {
            double total = 0;
            int runs = 0;
            while (total < 0.1) {
                std::istringstream in(text);
                // Started after the text has been copied into the stream. total adds up the
                // constructor's time alone, and the loop goes on until that reaches a tenth of a
                // second.
                const auto begin = Clock::now();
                LevelSet* set = new LevelSet(in, "bench");
                total += std::chrono::duration<double>(Clock::now() - begin).count();
                ++runs;
                // A wrong count is printed, but the timing carries on.
                if (set->count() != count)
                    std::printf("expected %d levels, read %d\n", count, set->count());
                delete set;
            }
            best = std::min(best, total / runs);
        }
        const double s = best;
        sizes.push_back(count);
        seconds.push_back(s);
        std::printf("reading %4d levels: %9.3f ms, %.1f us per level\n", count, 1e3 * s, 1e6 * s / count);
    }
    std::printf("figure read_growth %.3f exponent ~1\n", growthExponent(sizes, seconds));
    std::printf("figure read_us_per_level %.1f us -\n", 1e6 * seconds.back() / sizes.back());
}

void pathCheck()
{
    std::vector<double> sizes, seconds;
    for (int n : {8, 16, 32, 64, 128, 256}) {
        std::istringstream in(openLevel(n));
        LevelSet set(in, "bench");
        Level* level = set.current();
        // Leaving here also skips the figure lines, as a fit over fewer sizes would not be
        // comparable.
        if (!level) {
            std::printf("the %d x %d maze was not read\n", n, n);
            return;
        }
        // Everything filled but the end: the search visits every square and fails.
        for (int c = 0; c < n; ++c)
            for (int r = 0; r < n; ++r)
                if (!(c == n - 1 && r == n - 1))
                    level->squares[c][r]->setOccupant(new Matter);
        bool solved = false;
        // The lambda writes to the outer variable, so the result can be checked once the clock has
        // stopped.
        const double s = secondsPerRun([&] { solved = level->isSolved(); });
        if (solved)
            std::printf("the %d x %d maze should not be solved\n", n, n);
        // The size is the number of squares, 256 for n = 16. Measured by side, a linear search
        // would show an exponent near 2.
        sizes.push_back(static_cast<double>(n) * n);
        seconds.push_back(s);
        std::printf("path check %3d x %3d: %9.3f ms, %.1f ns per square\n", n, n, 1e3 * s, 1e9 * s / (n * n));
    }
    std::printf("figure path_growth %.3f exponent ~1 (in squares)\n", growthExponent(sizes, seconds));
    std::printf("figure path_ms_256 %.3f ms -\n", 1e3 * seconds.back());
}

// Makes campaigns of 1, 2, 4 and 8 times the length by repeating everything after the level count
// under one header with a multiplied count.
void campaignCheck(const char* campaign)
{
    std::ifstream in(campaign);
    std::string header;
    int count = 0;
    std::getline(in, header);
    in >> count;
    // Stream buffer iterators keep spaces and line breaks, which >> would skip, so the level rows
    // are copied unchanged.
    std::string rest((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A file that cannot be opened ends up here too, because count stays 0.
    if (count <= 0) {
        std::printf("cannot read %s\n", campaign);
        return;
    }
    std::FILE* sink = std::fopen("/dev/null", "w");
    std::vector<double> sizes, seconds;
    for (int copies : {1, 2, 4, 8}) {
        // Declared inside the loop because mkstemp writes the chosen name over the X's, and each
        // round needs a fresh pattern.
        char path[] = "/tmp/orvandel-campaign-XXXXXX";
        const int fd = mkstemp(path);
        if (fd < 0)
            return;
        close(fd);
        {
            // The inner block closes the stream, so the whole text is in the file before the
            // checker opens it.
            std::ofstream out(path);
            out << header << "\n" << count * copies << "\n";
            for (int i = 0; i < copies; ++i)
                out << rest << "\n";
        }
        int status = 0;
        const double s = secondsPerRun([&] {
            LevelChecker checker(sink);
            // Gathers the status of every repeat, so one failing check is enough to be reported.
            status |= checker.check(path);
        });
        std::remove(path);
        if (status)
            std::printf("the level tool found problems in %d copies of the campaign\n", copies);
        sizes.push_back(copies);
        seconds.push_back(s);
        std::printf("campaign check x%d (%d levels): %9.3f ms\n", copies, count * copies, 1e3 * s);
    }
    std::fclose(sink);
    std::printf("figure campaign_growth %.3f exponent ~1\n", growthExponent(sizes, seconds));
    // The first entry is the single copy, the campaign at its real length.
    std::printf("figure campaign_check_ms %.1f ms < 1000\n", 1e3 * seconds.front());
}

} // namespace

int main()
{
    // Set before any level is read. Problems found by the three parts are printed; the exit status
    // stays 0.
    Seams::noWindowRecordsOnly = true;
    levelReading();
    pathCheck();
    campaignCheck(ORVANDEL_SOURCE_DIR "/data/level.txt");
    return 0;
}
