// The level tool against files past what the game reads or past what a run should take, each
// run as a user runs it with a hard time limit and a memory watchdog: its lines, its status, its
// time and its peak memory. The files are made at test time by the hostile-files script.
#include "common/Sanitized.h"
#include "common/ScratchDir.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

const GameSession::ScratchDir& made()
{
    static std::unique_ptr<GameSession::ScratchDir> dir;
    if (!dir) {
        dir = std::make_unique<GameSession::ScratchDir>();
        const std::string command =
            "/usr/bin/python3 " ORVANDEL_SOURCE_DIR "/tests/scripts/make_hostile_files.py " + dir->path();
        if (std::system(command.c_str()) != 0)
            ADD_FAILURE() << command << " failed";
    }
    return *dir;
}

// Every "@name" in text becomes the path of the made file levels/name.
std::string withPaths(std::string text)
{
    for (size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at)) {
        size_t end = at + 1;
        while (end < text.size() && text[end] != ' ' && text[end] != ':')
            ++end;
        const std::string path = made().path() + "/levels/" + text.substr(at + 1, end - at - 1);
        text.replace(at, end - at, path);
        at += path.size();
    }
    return text;
}

long kilobytesOf(pid_t pid, const char* key)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string word;
    long value = 0;
    while (status >> word) {
        if (word == key) {
            status >> value;
            break;
        }
        status.ignore(1 << 16, '\n');
    }
    return value;
}

struct BoundedRun {
    int status = -1; // -1: ended by the watchdog or a signal
    std::string output;
    double seconds = 0;
    long peakKilobytes = 0;
    std::string watchdog; // why it was ended, if it was
};

// Runs a shell command line ($TOOL is the tool; the output joined); past the seconds or the
// memory it is ended.
BoundedRun runBounded(const std::string& command, double seconds, long mostKilobytes)
{
    GameSession::ScratchDir scratch;
    const std::string out = scratch.path() + "/out";
    const std::string line = "TOOL='" ORVANDEL_LEVEL_TOOL "'; " + command + " > '" + out + "' 2>&1";
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        setpgid(0, 0);
        execl("/bin/sh", "sh", "-c", line.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    BoundedRun run;
    int raw = 0;
    rusage usage{};
    for (;;) {
        const pid_t done = wait4(child, &raw, WNOHANG, &usage);
        run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (done == child)
            break;
        const long held = kilobytesOf(child, "VmHWM:");
        if (run.seconds > seconds || held > mostKilobytes) {
            run.watchdog = run.seconds > seconds ? "past " + std::to_string(seconds) + " s"
                                                 : "past " + std::to_string(mostKilobytes) + " KB";
            kill(-child, SIGKILL);
            wait4(child, &raw, 0, &usage);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    run.peakKilobytes = usage.ru_maxrss;
    if (run.watchdog.empty() && WIFEXITED(raw))
        run.status = WEXITSTATUS(raw);
    run.output = GameSession::readFile(out);
    return run;
}

size_t lineCount(const std::string& text)
{
    size_t lines = 0;
    for (char c : text)
        lines += c == '\n';
    return lines;
}

struct Case {
    const char* what;
    std::string command;            // a shell command line; @name is a made level file
    int status;
    std::vector<std::string> lines; // each a whole line of the output, or its start when it ends in "..."
    double seconds;                 // a hard limit, far above what it takes
    long mostKilobytes;
    size_t mostLines = 1000;
};

bool hasLine(const std::string& output, const std::string& line)
{
    const bool prefix = line.size() > 3 && line.compare(line.size() - 3, 3, "...") == 0;
    const std::string wanted = "\n" + (prefix ? line.substr(0, line.size() - 3) : line + "\n");
    return ("\n" + output).find(wanted) != std::string::npos;
}

// A check of a small file takes about 15 MB; a file of the most cells a set may hold, about 200 MB.
constexpr long scale = GameSession::sanitized ? 4 : 1;
constexpr long small = 64 * 1024 * scale;
constexpr long full = 400 * 1024 * scale;

TEST(ToolLimits, EachFileGetsItsLinesWithinBoundedTimeAndMemory)
{
    const std::string tooLarge = ": larger than 16 MB, the most a level file may hold";
    const std::string runOut = ": error: the run's time ran out after 1 s; ...";
    const Case cases[] = {
        // The game's own limit, with its words, however the file comes.
        {"past 16 MB", "\"$TOOL\" check @over-16-mb.txt", 1, {withPaths("@over-16-mb.txt") + tooLarge}, 20, small},
        {"past 16 MB, graded", "\"$TOOL\" grade @over-16-mb.txt", 1, {withPaths("@over-16-mb.txt") + tooLarge}, 20, small},
        {"past 16 MB through a pipe", withPaths("cat @over-16-mb.txt") + " | \"$TOOL\" check /dev/stdin", 1,
         {"/dev/stdin" + tooLarge}, 20, small},
        {"an endless device", "\"$TOOL\" check /dev/zero", 1, {"/dev/zero" + tooLarge}, 20, small},
        // A file of 3,744 tiny levels: 44,928 complaints told in a hundred lines and a summary.
        {"thousands of tiny levels", "\"$TOOL\" check @tiny.txt", 1,
         {withPaths("@tiny.txt") + ": ... and 44828 more problems",
          withPaths("@tiny.txt") + ": 3744 levels, 44928 errors, 0 warnings"},
         60, full, 110},
        // Levels that each take their whole search limit: the run ends after its own.
        {"a file of traps", "\"$TOOL\" check --time-limit 0.2 --total-time-limit 1 @traps.txt", 1,
         {withPaths("@traps.txt") + runOut}, 20, small, 110},
        {"a file of traps, graded", "\"$TOOL\" grade --time-limit 0.2 --total-time-limit 1 @traps.txt", 1,
         {withPaths("@traps.txt") + runOut}, 60, small},
        // Refused before any work, with what fits.
        {"more levels than cells", "\"$TOOL\" generate --size 16 --pieces 8 --count 1000", 2,
         {"generate: 1000 levels of 16 x 16 would hold 324000 cells, more than the 262144 a level file may hold; at "
          "most 809 of that size fit"},
         5, small},
        // Files as editors write them.
        {"a byte order mark and CR LF", "\"$TOOL\" check @bom-crlf.txt", 0,
         {withPaths("@bom-crlf.txt") + ": 2 levels, 0 errors, 0 warnings"}, 20, small},
        {"a header counting fewer", "\"$TOOL\" check @undercounted.txt", 0,
         {withPaths("@undercounted.txt") + ":2: warning: the header counts 1 level, but more follows from line 11; "
                                           "only the counted levels are played",
          withPaths("@undercounted.txt") + ": 1 level, 0 errors, 1 warning"},
         20, small},
    };
    for (const Case& c : cases) {
        const BoundedRun run = runBounded(withPaths(c.command), c.seconds, c.mostKilobytes);
        EXPECT_EQ(run.watchdog, "") << c.what << ":\n" << run.output;
        EXPECT_EQ(run.status, c.status) << c.what << ":\n" << run.output;
        for (const std::string& line : c.lines)
            EXPECT_TRUE(hasLine(run.output, line)) << c.what << ": no line \"" << line << "\" in:\n" << run.output;
        EXPECT_LE(lineCount(run.output), c.mostLines) << c.what;
        EXPECT_LE(run.peakKilobytes, c.mostKilobytes) << c.what;
        std::printf("%-30s status %d, %zu lines, %.2f s, %ld KB\n", c.what, run.status, lineCount(run.output),
                    run.seconds, run.peakKilobytes);
    }
}

} // namespace
