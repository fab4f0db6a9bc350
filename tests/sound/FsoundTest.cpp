/*
 * Checks what the FSOUND layer returns: which loads give a sample, which plays give a handle, and
 * which handles can still be stopped. Nothing is measured by ear or by recording, so a driver
 * without output is enough. The fixture chooses the driver before a test and closes the layer
 * after it, while the tests call FSOUND_Init themselves, since they need different channel counts
 * or a start that fails. A play that starts nothing returns 0.
 */
#include "sound/Fsound.h"
#include "sound/support/CallLog.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

const std::string fixtures = ORVANDEL_SOURCE_DIR "/tests/sound/fixtures/";

// The layer on SDL's dummy driver, which mixes in real time into nothing.
class FsoundTest : public ::testing::Test {
protected:
    // SDL reads this variable when audio is opened, so it has to be set before FSOUND_Init. The
    // final 1 overwrites an existing value, such as the unusable driver name one test puts there.
    void SetUp() override { setenv("SDL_AUDIODRIVER", "dummy", 1); }
    void TearDown() override
    {
        // The layer's state outlives a single test, so it is closed here even when an ASSERT ended
        // the test early. Tests that closed it themselves are fine, as closing twice is allowed.
        FSOUND_Close();
        CallLog::stop();
    }
    // Loads a fixture into any free slot. The last two arguments stay 0 because the layer is
    // expected to refuse other values there.
    static FsoundSample* load(const std::string& file, unsigned mode)
    {
        return FSOUND_Sample_Load(fsoundAnyFree, (fixtures + file).c_str(), mode, 0, 0);
    }
};

// One row of the table shared by the tests with and without a device. The two flags differ for the
// broken files, which fail only when decoding is really tried.
struct LoadCase {
    const char* file;
    unsigned mode;
    bool loadsWithDevice;
    bool loadsWithoutDevice;
};

// Without a device nothing is decoded: a file that exists gets a handle, so the bank stays quiet.
const LoadCase loadCases[] = {
    {"sounds/bg.mp3", fsoundRepeat, true, true},
    {"sounds/bg.mp3", fsoundOnce, true, true},
    {"sounds/cut.wav", fsoundOnce, true, true},
    {"sounds/cut.wav", fsoundRepeat, true, true},
    {"broken.mp3", fsoundRepeat, false, true},
    {"broken.mp3", fsoundOnce, false, true},
    {"broken.wav", fsoundOnce, false, true},
    {"broken.wav", fsoundRepeat, false, true},
    {"empty.wav", fsoundOnce, false, false},
    {"sounds/missing.wav", fsoundOnce, false, false},
    {"sounds/missing.mp3", fsoundRepeat, false, false},
};

TEST_F(FsoundTest, LoadGivesAHandleOnlyForFilesItCanDecode)
{
    ASSERT_TRUE(FSOUND_Init(44100, 32, 0));
    for (const LoadCase& c : loadCases)
        EXPECT_EQ(load(c.file, c.mode) != nullptr, c.loadsWithDevice) << c.file << " mode " << c.mode;
}

TEST_F(FsoundTest, WithoutADeviceLoadsStillAnswerAndPlaysSoundNothing)
{
    setenv("SDL_AUDIODRIVER", "nonexistent", 1);
    EXPECT_FALSE(FSOUND_Init(44100, 32, 0));
    for (const LoadCase& c : loadCases) {
        FsoundSample* sample = load(c.file, c.mode);
        EXPECT_EQ(sample != nullptr, c.loadsWithoutDevice) << c.file << " mode " << c.mode;
        // This covers both outcomes of the load: a null sample and a handle with nothing decoded
        // behind it each give 0.
        EXPECT_EQ(FSOUND_PlaySound(fsoundAnyFree, sample), 0);
    }
    // 0 is what a failed play returns, so a caller may pass that result straight on and gets
    // false.
    EXPECT_FALSE(FSOUND_StopSound(0));
    FSOUND_Close();

    // The next start finds a device again.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_TRUE(FSOUND_Init(44100, 32, 0));
    EXPECT_NE(FSOUND_PlaySound(fsoundAnyFree, load("sounds/cut.wav", fsoundOnce)), 0);
}

TEST_F(FsoundTest, LoadRejectsWhatItCannotHonour)
{
    ASSERT_TRUE(FSOUND_Init(44100, 32, 0));
    const std::string cut = fixtures + "sounds/cut.wav";
    // Each call spoils one argument of an otherwise valid load: a null name, a nonzero value in
    // either of the last two places, then the slot numbers 256 and -2.
    EXPECT_EQ(FSOUND_Sample_Load(fsoundAnyFree, nullptr, fsoundOnce, 0, 0), nullptr);
    EXPECT_EQ(FSOUND_Sample_Load(fsoundAnyFree, cut.c_str(), fsoundOnce, 100, 0), nullptr);
    EXPECT_EQ(FSOUND_Sample_Load(fsoundAnyFree, cut.c_str(), fsoundOnce, 0, 100), nullptr);
    EXPECT_EQ(FSOUND_Sample_Load(256, cut.c_str(), fsoundOnce, 0, 0), nullptr);
    EXPECT_EQ(FSOUND_Sample_Load(-2, cut.c_str(), fsoundOnce, 0, 0), nullptr);

    // A given slot is reused in place.
    FsoundSample* first = FSOUND_Sample_Load(7, cut.c_str(), fsoundOnce, 0, 0);
    ASSERT_NE(first, nullptr);
    // The same address comes back for a different file, so a pointer kept from the earlier load
    // now stands for the new sound.
    EXPECT_EQ(FSOUND_Sample_Load(7, (fixtures + "sounds/place.wav").c_str(), fsoundOnce, 0, 0), first);
}

// With the track on the stream, a second repeat takes an effect channel and never ends by itself.
TEST_F(FsoundTest, EveryPlayGetsItsOwnHandleAndAHandleStopsOnce)
{
    ASSERT_TRUE(FSOUND_Init(44100, 32, 0));
    FsoundSample* track = load("sounds/bg.mp3", fsoundRepeat);
    FsoundSample* hum = load("sounds/cut.wav", fsoundRepeat);
    const int trackChannel = FSOUND_PlaySound(fsoundAnyFree, track);
    const int a = FSOUND_PlaySound(fsoundAnyFree, hum);
    // The same sample is played twice at once, and each play must be stoppable without touching
    // the other.
    const int b = FSOUND_PlaySound(fsoundAnyFree, hum);
    EXPECT_GT(trackChannel, 0);
    EXPECT_GT(a, 0);
    EXPECT_GT(b, 0);
    EXPECT_NE(a, b);
    EXPECT_NE(a, trackChannel);

    EXPECT_TRUE(FSOUND_StopSound(b));
    EXPECT_FALSE(FSOUND_StopSound(b));
    EXPECT_TRUE(FSOUND_StopSound(trackChannel));
    EXPECT_FALSE(FSOUND_StopSound(trackChannel));
    EXPECT_TRUE(FSOUND_StopSound(a));
    // All three plays are stopped by now, so even a number that was a valid handle earlier has to
    // give false.
    for (int handle : {0, -1, 1, 12345})
        EXPECT_FALSE(FSOUND_StopSound(handle)) << handle;
    EXPECT_EQ(FSOUND_PlaySound(fsoundAnyFree, nullptr), 0);
}

TEST_F(FsoundTest, PlayWithEveryChannelBusyStartsNothing)
{
    // A channel count of 1 lets a single effect fill the layer.
    ASSERT_TRUE(FSOUND_Init(44100, 1, 0));
    FsoundSample* hum = load("sounds/cut.wav", fsoundRepeat);
    FsoundSample* cut = load("sounds/cut.wav", fsoundOnce);
    // The stream is not one of the effect channels.
    EXPECT_NE(FSOUND_PlaySound(fsoundAnyFree, load("sounds/bg.mp3", fsoundRepeat)), 0);
    // A repeat holds the only effect channel until it is stopped or replaced, so the two refusals
    // below do not depend on timing.
    EXPECT_NE(FSOUND_PlaySound(fsoundAnyFree, hum), 0);
    EXPECT_EQ(FSOUND_PlaySound(fsoundAnyFree, hum), 0);
    EXPECT_EQ(FSOUND_PlaySound(fsoundAnyFree, cut), 0);
    // A named channel is taken over.
    EXPECT_NE(FSOUND_PlaySound(0, cut), 0);
    // With one channel, 0 is the only valid number; 1 is refused, not moved to another channel.
    EXPECT_EQ(FSOUND_PlaySound(1, cut), 0);
}

TEST_F(FsoundTest, CloseEndsEveryHandleAndTheLayerStartsAgain)
{
    FSOUND_Close(); // never started
    ASSERT_TRUE(FSOUND_Init(44100, 32, 0));
    EXPECT_TRUE(FSOUND_Init(44100, 32, 0)); // already started: ignored
    const int handle = FSOUND_PlaySound(fsoundAnyFree, load("sounds/bg.mp3", fsoundRepeat));
    ASSERT_NE(handle, 0);
    FSOUND_Close();
    EXPECT_FALSE(FSOUND_StopSound(handle));
    FSOUND_Close();

    ASSERT_TRUE(FSOUND_Init(44100, 32, 0));
    const int again = FSOUND_PlaySound(fsoundAnyFree, load("sounds/bg.mp3", fsoundRepeat));
    EXPECT_NE(again, 0);
    // Handles are not reused after a restart. Otherwise the old handle, tried next, could stop the
    // new track; the last check shows that it is still playing.
    EXPECT_NE(again, handle);
    EXPECT_FALSE(FSOUND_StopSound(handle));
    EXPECT_TRUE(FSOUND_StopSound(again));
}

TEST_F(FsoundTest, CallLogKeepsEachCallWithItsArguments)
{
    CallLog::start();
    FSOUND_SetMinHardwareChannels(1000000);
    FSOUND_Init(44100, 32, 0);
    FSOUND_StopSound(0);
    FSOUND_Close();
    CallLog::stop();
    // Each entry is the function name followed by its arguments, separated by spaces.
    // FSOUND_StopSound(0) is logged although it stops nothing, and the lines stay readable after
    // the log has been stopped.
    EXPECT_EQ(CallLog::lines, (std::vector<std::string>{"FSOUND_SetMinHardwareChannels 1000000",
                                                         "FSOUND_Init 44100 32 0", "FSOUND_StopSound 0",
                                                         "FSOUND_Close"}));
}

} // namespace
