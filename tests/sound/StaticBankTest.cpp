#include "sound/support/IsolatedRun.h"
#include "sound/support/Recording.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <unistd.h>

// The probe program builds a bank in a global, before main, and leaves through exit().
namespace {

const char* const startUpAndMain = "Loaded Sound bg\nLoaded loop level\nLoaded loop cut\nLoaded loop place\n"
                                   "Loaded loop button\nmain\n";

IsolatedRun runProbe(const std::vector<std::pair<std::string, std::string>>& environment, const char* milliseconds)
{
    return IsolatedRun::run(environment, [milliseconds] {
        if (chdir(ORVANDEL_SOURCE_DIR "/tests/sound/fixtures") != 0)
            return 126;
        execl(SOUND_STATIC_PROBE, SOUND_STATIC_PROBE, milliseconds, static_cast<char*>(nullptr));
        return 127;
    });
}

TEST(StaticBankTest, MusicStartsBeforeMainAndExitClosesCleanly)
{
    const std::string recordingPath = ORVANDEL_BINARY_DIR "/tests/sound/StaticBank-" + std::to_string(getpid()) + ".raw";
    std::remove(recordingPath.c_str());
    const IsolatedRun run = runProbe({{"SDL_AUDIODRIVER", "disk"}, {"SDL_DISKAUDIOFILE", recordingPath}}, "600");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, startUpAndMain);

    const Recording recording(recordingPath);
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

} // namespace
