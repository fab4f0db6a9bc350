/*
 * Runs a sound probe program as a child process and judges it from outside, by its output, its
 * exit status and the audio it recorded. Two tests go through runProbe, which waits for the probe
 * to finish and returns what it printed. The signal test forks for itself, since it has to act
 * while the probe is still running.
 */
#include "sound/support/IsolatedRun.h"
#include "sound/support/Recording.h"
#include "common/Wait.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// The probe program builds a bank in a global, before main, and leaves through exit().
namespace {

const char* const startUpAndMain = "Loaded Sound bg\nLoaded loop level\nLoaded loop cut\nLoaded loop place\n"
                                   "Loaded loop button\nmain\n";

IsolatedRun runProbe(const std::vector<std::pair<std::string, std::string>>& environment, const char* milliseconds)
{
    return IsolatedRun::run(environment, [milliseconds] {
        // 126 means the folder change failed and 127 that execl returned, which it does only on
        // failure.
        if (chdir(ORVANDEL_SOURCE_DIR "/tests/sound/fixtures") != 0)
            return 126;
        execl(SOUND_STATIC_PROBE, SOUND_STATIC_PROBE, milliseconds, static_cast<char*>(nullptr));
        return 127;
    });
}

TEST(StaticBankTest, MusicStartsBeforeMainAndExitClosesCleanly)
{
    const std::string recordingPath = Recording::pathFor("StaticBank");
    const IsolatedRun run = runProbe({{"SDL_AUDIODRIVER", "disk"}, {"SDL_DISKAUDIOFILE", recordingPath}}, "600");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, startUpAndMain);

    const Recording recording(recordingPath);
    // Stops here on a short file, since the tone is measured over frames 2205 to 22050.
    ASSERT_GT(recording.frames(), Recording::framesOf(0.5));
    EXPECT_GT(recording.toneLevel(Recording::framesOf(0.05), Recording::framesOf(0.5), 220), 0.1);
    std::remove(recordingPath.c_str());
}

TEST(StaticBankTest, WithoutADeviceTheProgramStillRunsAndEnds)
{
    const IsolatedRun run = runProbe({{"SDL_AUDIODRIVER", "nonexistent"}}, "50");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, startUpAndMain);
}

// With the sound started, Ctrl+C and a plain kill still end the game at once.
TEST(StaticBankTest, InterruptAndTerminateStillEndTheProgram)
{
    for (int signal : {SIGINT, SIGTERM}) {
        int lines[2];
        // Both pipe ends close at exec, while the copy dup2 puts on standard output stays open.
        ASSERT_EQ(pipe2(lines, O_CLOEXEC), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            dup2(lines[1], STDOUT_FILENO);
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            if (chdir(ORVANDEL_SOURCE_DIR "/tests/sound/fixtures") == 0)
                execl(SOUND_STATIC_PROBE, SOUND_STATIC_PROBE, "20000", static_cast<char*>(nullptr));
            _exit(127);
        }
        ::close(lines[1]);
        // An empty pipe must make read return at once, or the condition below would block and
        // waitUntil could not time out.
        fcntl(lines[0], F_SETFL, O_NONBLOCK);
        // The probe says "main" once the sound has started before it.
        std::string said;
        EXPECT_TRUE(GameSession::waitUntil("the probe to reach main", [&] {
            char c;
            while (::read(lines[0], &c, 1) == 1)
                said += c;
            return said.find("main\n") != std::string::npos;
        })) << said;
        kill(child, signal);
        int status = 0;
        pid_t ended = 0;
        // Polls for about 3 s (300 times 10 ms), well short of the 20 s the probe was told to
        // play.
        for (int i = 0; i < 300 && ended == 0; ++i) {
            ended = waitpid(child, &status, WNOHANG);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ::close(lines[0]);
        if (ended == 0) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            ADD_FAILURE() << "signal " << signal << " was swallowed";
            continue;
        }
        // Death by the signal itself is required; a handler that called exit would fail here.
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << "signal " << signal << ", status " << status;
    }
}

} // namespace
