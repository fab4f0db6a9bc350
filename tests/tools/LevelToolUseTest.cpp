// The level tool as an author and a script meet it: its command line, the input it reads, the
// output it writes, and its bounds.
#include "common/Process.h"
#include "common/ScratchDir.h"
#include "tools/support/ToolRun.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

bool has(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

TEST(LevelToolUse, HelpAndVersion)
{
    const ToolRun help = tool("--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(has(help.output, "orvandel-levels check [--time-limit SECONDS] [--total-time-limit SECONDS] FILE\n"))
        << help.output;
    EXPECT_TRUE(has(help.output, "orvandel-levels solve [--time-limit SECONDS] FILE LEVEL\n")) << help.output;
    EXPECT_TRUE(has(help.output, "exit status")) << help.output;
    EXPECT_EQ(tool("check --help").status, 0);

    // Each option line reads "  --option VALUE  what it does": the longest option too keeps a gap
    // before its text, and every text starts in the same column.
    const std::string options = help.output.substr(help.output.find("\noptions:\n") + 10);
    std::string::size_type column = std::string::npos;
    for (std::string::size_type at = 0, end; (end = options.find('\n', at)) != std::string::npos && end > at;
         at = end + 1) {
        const std::string line = options.substr(at, end - at);
        if (line.rfind("  --", 0) != 0)
            break;
        const std::string::size_type gap = line.find("  ", 2);
        ASSERT_NE(gap, std::string::npos) << line;
        const std::string::size_type text = line.find_first_not_of(' ', gap);
        if (column == std::string::npos)
            column = text;
        EXPECT_EQ(text, column) << line;
    }
    EXPECT_NE(column, std::string::npos) << help.output;

    const ToolRun version = tool("--version");
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.output.rfind("orvandel-levels ", 0), 0u) << version.output;
    EXPECT_EQ(std::count(version.output.begin(), version.output.end(), '\n'), 1) << version.output;
}

TEST(LevelToolUse, EachWrongArgumentHasItsOwnLine)
{
    const std::string good = fixture("solvable.txt");
    struct Case {
        std::string arguments;
        int status;
        std::string line; // the whole output
    };
    const std::string tail = "; try orvandel-levels --help\n";
    const Case cases[] = {
        {"", 2, "orvandel-levels: no command given" + tail},
        {"frob " + good, 2, "orvandel-levels: unknown command 'frob' (commands: check, solve, grade, generate)" + tail},
        {"check", 2, "orvandel-levels: check needs a level file" + tail},
        {"check " + good + " " + good, 2, "orvandel-levels: check takes one level file, not 2 words" + tail},
        {"check --frob " + good, 2, "orvandel-levels: unknown option --frob" + tail},
        {"check " + good + " --time-limit", 2, "orvandel-levels: --time-limit needs a value" + tail},
        {"check --time-limit=soon " + good, 2,
         "orvandel-levels: --time-limit takes a number of seconds above 0, not 'soon'" + tail},
        {"check --time-limit 0 " + good, 2,
         "orvandel-levels: --time-limit takes a number of seconds above 0, not '0'" + tail},
        {"grade --total-time-limit -1 " + good, 2,
         "orvandel-levels: --total-time-limit takes a number of seconds above 0, not '-1'" + tail},
        {"solve --total-time-limit 9 " + good + " 1", 2, "orvandel-levels: unknown option --total-time-limit" + tail},
        {"solve " + good, 2, "orvandel-levels: solve needs a level number after the file" + tail},
        {"solve " + good + " zero", 2, "orvandel-levels: the level must be a whole number, not 'zero'" + tail},
        {"solve " + good + " 2.5", 2, "orvandel-levels: the level must be a whole number, not '2.5'" + tail},
        {"solve " + good + " 99999999999999999999", 2,
         "orvandel-levels: the level must be a whole number, not '99999999999999999999'" + tail},
        {"solve " + good + " 3", 2, good + ": there is no level 3: the file has levels 1 to 2\n"},
        {"solve " + good + " 0", 2, good + ": there is no level 0: the file has levels 1 to 2\n"},
        {"solve " + good + " -1", 2, good + ": there is no level -1: the file has levels 1 to 2\n"},
        {"check /no/such/file.txt", 1, "/no/such/file.txt: cannot open the file (No such file or directory)\n"},
    };
    for (const Case& c : cases) {
        const ToolRun run = tool(c.arguments);
        EXPECT_EQ(run.status, c.status) << c.arguments;
        EXPECT_EQ(run.output, c.line) << c.arguments;
    }
    // Options may come anywhere after the command.
    EXPECT_EQ(tool("solve " + good + " --time-limit 9 2").status, 0);
    EXPECT_EQ(tool("solve --time-limit=9 " + good + " 2").status, 0);
}

// A level the file does not have is a wrong command line: one line on standard error, nothing on
// standard output, in the same words whichever command was asked.
TEST(LevelToolUse, ALevelTheFileLacksIsSaidAlikeOnStandardError)
{
    const std::string campaign = std::string(ORVANDEL_SOURCE_DIR) + "/data/level.txt";
    const std::string one = fixture("no-route.txt");
    struct Case {
        std::string file;
        const char* level;
        std::string line;
    };
    const Case cases[] = {
        {campaign, "31", campaign + ": there is no level 31: the file has levels 1 to 30\n"},
        {campaign, "99", campaign + ": there is no level 99: the file has levels 1 to 30\n"},
        {one, "2", one + ": there is no level 2: the file has only level 1\n"},
    };
    for (const Case& c : cases) {
        for (const char* command : {"solve", "grade", "grade --json"}) {
            const std::string call = std::string("\"$TOOL\" ") + command + " '" + c.file + "' " + c.level;
            const ToolRun errors = shell(call + " 2>&1 >/dev/null");
            EXPECT_EQ(errors.status, 2) << call;
            EXPECT_EQ(errors.output, c.line) << call;
            EXPECT_EQ(shell(call + " 2>/dev/null").output, "") << call;
        }
    }
}

TEST(LevelToolUse, SolveNamesLevelsAsCheckDoes)
{
    // In this file the first and third levels are left out: level 2 is the second block.
    const ToolRun second = tool("solve " + fixture("left-out.txt") + " 2");
    EXPECT_EQ(second.status, 0) << second.output;
    EXPECT_TRUE(has(second.output, "level 2, 5 x 5: 1 piece\n")) << second.output;
    const ToolRun fifth = tool("solve " + fixture("left-out.txt") + " 5");
    EXPECT_EQ(fifth.status, 0) << fifth.output;
    EXPECT_TRUE(has(fifth.output, "level 5, 5 x 5: 2 pieces\n")) << fifth.output;
    const ToolRun first = tool("solve " + fixture("left-out.txt") + " 1");
    EXPECT_EQ(first.status, 1);
    EXPECT_TRUE(has(first.output, "left-out.txt: level 1 is not one the game plays")) << first.output;
    // A level with no solution: solve says it in check's line.
    const ToolRun fourth = tool("solve " + fixture("left-out.txt") + " 4");
    EXPECT_EQ(fourth.status, 1);
    const std::string line = fixture("left-out.txt") + ":21: level 4: error: not solvable: ";
    EXPECT_TRUE(has(fourth.output, line)) << fourth.output;
    EXPECT_TRUE(has(tool("check " + fixture("left-out.txt")).output, line));
}

TEST(LevelToolUse, ABadFileFailsWhateverTheTemporaryFolder)
{
    // A file that exceeds any size limit cannot be written, as on a full disk; the signal that
    // would end the tool is ignored, so each write just fails.
    const std::string bad = fixture("malformed.txt");
    const char* const settings[] = {
        "",
        "TMPDIR=/nonexistent; export TMPDIR;",
        "TMPDIR=/proc; export TMPDIR;",
        "trap '' XFSZ; ulimit -f 0;",
    };
    for (const char* setting : settings) {
        const ToolRun run = shell(std::string(setting) + " \"$TOOL\" check '" + bad + "' 2>&1");
        EXPECT_EQ(run.status, 1) << setting << "\n" << run.output;
        EXPECT_TRUE(has(run.output, "malformed.txt:6: level 1, row 3:")) << setting << "\n" << run.output;
        EXPECT_TRUE(has(run.output, "1 level, 1 error")) << setting << "\n" << run.output;
    }
}

TEST(LevelToolUse, ReadsPipes)
{
    const std::string good = fixture("solvable.txt");
    const std::string expected = "level 2: 5 x 5, solvable with 2 pieces\n";
    // A pipe the shell makes, and standard input.
    const ToolRun substituted = shell("bash -c '\"$0\" check <(cat \"$1\")' \"$TOOL\" '" + good + "' 2>&1");
    EXPECT_EQ(substituted.status, 0) << substituted.output;
    EXPECT_TRUE(has(substituted.output, expected)) << substituted.output;
    const ToolRun piped = shell("cat '" + good + "' | \"$TOOL\" check /dev/stdin 2>&1");
    EXPECT_EQ(piped.status, 0) << piped.output;
    EXPECT_TRUE(has(piped.output, expected)) << piped.output;

    // A named pipe, written once; the timeout only keeps a hang from stalling the tests.
    GameSession::ScratchDir scratch;
    const std::string fifo = scratch.path() + "/level.txt";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const ToolRun named = shell("cat '" + good + "' > '" + fifo + "' & timeout 60 \"$TOOL\" check '" + fifo + "' 2>&1");
    EXPECT_EQ(named.status, 0) << named.output;
    EXPECT_TRUE(has(named.output, expected)) << named.output;
}

TEST(LevelToolUse, FilesWithNothingToPlayFail)
{
    GameSession::ScratchDir scratch;
    struct Case {
        const char* what;
        const char* text;
    };
    const Case cases[] = {
        {"a level count of 0", "0 100 240 240\n0\n"},
        {"0x1, read as 0", "0 100 240 240\n0x1\n5 5\n|XXXXX|\n|XXXXX|\n|SaaEX|\n|XXXXX|\n|XXXXX|\n"},
        {"every level left out", "0 100 240 240\n1\n5 5\n|XXXXX|\n|XXXXX|\n|0aaEX|\n|XXXXX|\n|XXXXX|\n"},
    };
    for (const Case& c : cases) {
        scratch.write("level.txt", c.text);
        const ToolRun run = tool("check " + scratch.path() + "/level.txt");
        EXPECT_EQ(run.status, 1) << c.what << "\n" << run.output;
        EXPECT_TRUE(has(run.output, "level.txt: error: no level to play; the game would go straight to its end screen\n"))
            << c.what << "\n" << run.output;
    }
}

TEST(LevelToolUse, CellsTooSmallToSeeOrClick)
{
    GameSession::ScratchDir scratch;
    struct Case {
        const char* header; // centre and area of a 2 x 2 maze
        bool tooSmall;
    };
    const Case cases[] = {
        {"1e-30 1e-30 1e-30 1e-30", true},
        {"0 100 19.8 19.8", true}, // cells of 9.9
        {"0 100 20 20", false},    // cells of 10
        {"0 100 96 96", false},
    };
    for (const Case& c : cases) {
        scratch.write("level.txt", std::string(c.header) + "\n1\n2 2\n|SE|\n|00|\n");
        const ToolRun run = tool("check " + scratch.path() + "/level.txt");
        EXPECT_EQ(has(run.output, "too small to see or click"), c.tooSmall) << c.header << "\n" << run.output;
        if (c.tooSmall) {
            EXPECT_EQ(run.status, 1) << c.header << "\n" << run.output;
        }
    }
}

TEST(LevelToolUse, AWriteThatFailsFailsTheCheck)
{
    const ToolRun full = shell("\"$TOOL\" check '" + fixture("solvable.txt") + "' 2>&1 >/dev/full");
    EXPECT_EQ(full.status, 1);
    EXPECT_EQ(full.output, "orvandel-levels: cannot write to standard output\n");
    const ToolRun closed = shell("\"$TOOL\" --help 2>&1 >&-");
    EXPECT_NE(closed.status, 0);
}

TEST(LevelToolUse, TheSearchIsBoundedInTimeAndSaysSo)
{
    // An open field before a corridor whose one-way walls keep its squares apart: no node count
    // ends that search soon. Here it may take a fifth of a second.
    const ToolRun run = tool("check --time-limit 0.2 " + fixture("trap.txt"));
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_TRUE(has(run.output, "trap.txt:3: level 1: error: the search gave up after 0.2 s (")) << run.output;
    EXPECT_TRUE(has(run.output, "steps); simplify the level, or give it more time with --time-limit\n")) << run.output;
}

TEST(LevelToolUse, EachLineIsWrittenAsSoonAsItIsKnown)
{
    // The first level's line reaches the file while the second level is still being searched.
    GameSession::Process checking;
    ASSERT_TRUE(checking.start(ORVANDEL_LEVEL_TOOL, {"check", "--time-limit", "120", fixture("solvable-then-trap.txt")}, "."));
    EXPECT_TRUE(checking.waitForOutput("level 1: 5 x 5, solvable with 1 piece\n", 60)) << checking.output();
    EXPECT_TRUE(checking.running());
    checking.kill();
}

TEST(LevelToolUse, MemoryDoesNotFollowTheLongestLine)
{
    // Peak memory of a check of a level whose row line runs on for 64 MB, against one of a few
    // bytes. The shell waits for the tool, so the peak wait4 reports for the shell is the tool's.
    auto peakKilobytes = [](const std::string& filler) -> long {
        const std::string command = "{ printf '0 100 96 48\\n1\\n2 1\\n|SE'; " + filler +
                                    "; printf '|\\n'; } | '" ORVANDEL_LEVEL_TOOL "' check /dev/stdin > /dev/null";
        const pid_t child = fork();
        if (child == 0) {
            execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        int status = 0;
        rusage usage{};
        // The level is too small to solve; a clean exit is all that is asked here.
        if (wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) > 1)
            return -1;
        return usage.ru_maxrss;
    };
    const long small = peakKilobytes("printf 00");
    const long large = peakKilobytes("head -c 67108864 /dev/zero | tr '\\0' 0");
    ASSERT_GT(small, 0);
    ASSERT_GT(large, 0);
    EXPECT_LT(large - small, 16 * 1024) << small << " KB against " << large << " KB";
    std::printf("peak memory: %ld KB for a short line, %ld KB for a 64 MB one\n", small, large);
}

} // namespace
