#include "sound/Fsound.h"
#include "sound/support/IsolatedRun.h"
#include "sound/support/Recording.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <unistd.h>

// What the layer really sends to the speakers, recorded by SDL's disk driver. The track is a
// 0.6 s hum at 220 Hz, the effects 0.25 s tones: cut 880 Hz, place 660 Hz, button 990 Hz; all
// at amplitude 0.3. Each scenario runs in a process of its own.
namespace {

const std::string sounds = ORVANDEL_SOURCE_DIR "/tests/sound/fixtures/sounds/";

class FsoundOutputTest : public ::testing::Test {
protected:
    // The recording is named after the running test, so tests do not write over each other's
    // files.
    void SetUp() override
    {
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        recordingPath = Recording::pathFor(name);
    }
    void TearDown() override
    {
        // Only a test without failures removes its recording; after a failure the file stays on
        // disk for inspection.
        if (!HasFailure())
            std::remove(recordingPath.c_str());
    }

    // Runs the scenario with SDL's disk driver writing to recordingPath. A scenario returns 0 for
    // success, 2 when FSOUND_Init fails and 3 when one of its own checks fails. EXPECT does not
    // stop the caller, so a failed scenario can bring further failures from the measurements after
    // it.
    IsolatedRun record(const std::function<int()>& scenario)
    {
        IsolatedRun run = IsolatedRun::run({{"SDL_AUDIODRIVER", "disk"}, {"SDL_DISKAUDIOFILE", recordingPath}}, scenario);
        EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
        return run;
    }
    // Lets the recording run on for that many seconds of sound.
    void playFor(double seconds) const
    {
        // The target is a frame count, not a clock time: the frames written so far plus those of
        // the given length. The windows measured later therefore do not depend on how fast the
        // driver writes.
        Recording::waitFor(recordingPath, Recording::framesWritten(recordingPath) + Recording::framesOf(seconds));
    }

    std::string recordingPath;
};

// Frame of a mark, moved on by secondsAfter. A missing mark fails the test but still returns a
// number, so measurements that follow such a failure mean nothing.
long at(const IsolatedRun& run, const char* mark, double secondsAfter = 0)
{
    const long frame = Recording::markIn(run.out, mark);
    EXPECT_GE(frame, 0) << "no mark " << mark << " in " << run.out;
    return frame + Recording::framesOf(secondsAfter);
}

// A step takes effect between the mark before it and the mark after it. On a loaded machine the
// scenario may be held up between the two, when the step's sound starts later than the first mark
// says: the scenario runs again until the two lie close, as they do on a machine with time to spare.
bool close(const IsolatedRun& run, const char* before, const char* after)
{
    return Recording::markIn(run.out, after) - Recording::markIn(run.out, before) <= Recording::framesOf(0.05);
}

TEST_F(FsoundOutputTest, LoopOutlastsItsLengthEffectAddsToItAndStopSilences)
{
    auto scenario = [&] {
        if (!FSOUND_Init(44100, 32, 0))
            return 2;
        FsoundSample* track = FSOUND_Sample_Load(fsoundAnyFree, (sounds + "bg.mp3").c_str(), fsoundRepeat, 0, 0);
        FsoundSample* cut = FSOUND_Sample_Load(fsoundAnyFree, (sounds + "cut.wav").c_str(), fsoundOnce, 0, 0);
        Recording::mark(recordingPath, "start");
        const int trackChannel = FSOUND_PlaySound(fsoundAnyFree, track);
        playFor(1.8); // three times the track's length
        Recording::mark(recordingPath, "effect");
        const int cutChannel = FSOUND_PlaySound(fsoundAnyFree, cut);
        Recording::mark(recordingPath, "effect-on");
        playFor(0.7);
        Recording::mark(recordingPath, "stop");
        const bool stopped = FSOUND_StopSound(trackChannel);
        Recording::mark(recordingPath, "stopped");
        playFor(0.5);
        Recording::mark(recordingPath, "end");
        FSOUND_Close();
        return trackChannel != 0 && cutChannel != 0 && cutChannel != trackChannel && stopped ? 0 : 3;
    };
    IsolatedRun run = record(scenario);
    for (int again = 0; again < 4 && !(close(run, "effect", "effect-on") && close(run, "stop", "stopped")); ++again)
        run = record(scenario);
    ASSERT_TRUE(close(run, "effect", "effect-on") && close(run, "stop", "stopped"))
        << "the machine held the scenario up in five runs: " << run.out;
    const Recording recording(recordingPath);
    ASSERT_GE(recording.frames(), at(run, "end"));

    const double trackAlone = recording.rms(at(run, "start", 1.0), at(run, "effect"));
    EXPECT_GT(recording.toneLevel(at(run, "start", 1.2), at(run, "effect"), 220), 0.15);
    EXPECT_GT(trackAlone, 0.1);

    const long during = at(run, "effect-on", 0.06);
    const long over = at(run, "effect", 0.2);
    EXPECT_GT(recording.rms(during, over), 1.3 * trackAlone);
    EXPECT_GT(recording.toneLevel(during, over, 880), 0.15);
    EXPECT_GT(recording.toneLevel(during, over, 220), 0.1);

    // The one-shot has ended by itself, the loop goes on.
    EXPECT_LT(recording.toneLevel(at(run, "effect-on", 0.4), at(run, "stop"), 880), 0.02);
    EXPECT_GT(recording.toneLevel(at(run, "effect-on", 0.4), at(run, "stop"), 220), 0.1);

    EXPECT_LT(recording.rms(at(run, "stopped", 0.1), at(run, "end")), 0.005);
}

TEST_F(FsoundOutputTest, EffectsOverlapOnTheirOwnChannelsAndEndByThemselves)
{
    auto scenario = [&] {
        if (!FSOUND_Init(44100, 32, 0))
            return 2;
        FsoundSample* cut = FSOUND_Sample_Load(fsoundAnyFree, (sounds + "cut.wav").c_str(), fsoundOnce, 0, 0);
        FsoundSample* place = FSOUND_Sample_Load(fsoundAnyFree, (sounds + "place.wav").c_str(), fsoundOnce, 0, 0);
        FsoundSample* button = FSOUND_Sample_Load(fsoundAnyFree, (sounds + "button.wav").c_str(), fsoundOnce, 0, 0);
        playFor(0.2);
        Recording::mark(recordingPath, "both");
        const int first = FSOUND_PlaySound(fsoundAnyFree, cut);
        const int second = FSOUND_PlaySound(fsoundAnyFree, place);
        Recording::mark(recordingPath, "both-on");
        playFor(0.7);
        Recording::mark(recordingPath, "later");
        // Both have ended; the next play may reuse the first's channel, and the old handle
        // must not stop the new sound.
        const int third = FSOUND_PlaySound(fsoundAnyFree, button);
        const bool staleStopped = FSOUND_StopSound(first);
        Recording::mark(recordingPath, "later-on");
        playFor(0.5);
        Recording::mark(recordingPath, "end");
        FSOUND_Close();
        return first != 0 && second != 0 && third != 0 && first != second && third != first && !staleStopped ? 0 : 3;
    };
    IsolatedRun run = record(scenario);
    for (int again = 0; again < 4 && !(close(run, "both", "both-on") && close(run, "later", "later-on")); ++again)
        run = record(scenario);
    ASSERT_TRUE(close(run, "both", "both-on") && close(run, "later", "later-on"))
        << "the machine held the scenario up in five runs: " << run.out;
    const Recording recording(recordingPath);
    ASSERT_GE(recording.frames(), at(run, "end"));

    const long from = at(run, "both-on", 0.06);
    const long to = at(run, "both", 0.2);
    EXPECT_GT(recording.toneLevel(from, to, 880), 0.15);
    EXPECT_GT(recording.toneLevel(from, to, 660), 0.15);
    EXPECT_GT(recording.rms(from, to), 0.25); // one tone alone is 0.21

    EXPECT_LT(recording.rms(at(run, "both-on", 0.4), at(run, "later")), 0.005);

    EXPECT_GT(recording.toneLevel(at(run, "later-on", 0.06), at(run, "later", 0.2), 990), 0.15);
    EXPECT_LT(recording.rms(at(run, "later-on", 0.4), at(run, "end")), 0.005);
}

TEST_F(FsoundOutputTest, TwoLoopsSoundTogetherUntilCloseEndsTheOutput)
{
    const IsolatedRun run = record([&] {
        if (!FSOUND_Init(44100, 32, 0))
            return 2;
        FsoundSample* track = FSOUND_Sample_Load(fsoundAnyFree, (sounds + "bg.mp3").c_str(), fsoundRepeat, 0, 0);
        FsoundSample* hum = FSOUND_Sample_Load(fsoundAnyFree, (sounds + "cut.wav").c_str(), fsoundRepeat, 0, 0);
        Recording::mark(recordingPath, "start");
        const int trackChannel = FSOUND_PlaySound(fsoundAnyFree, track);
        const int humChannel = FSOUND_PlaySound(fsoundAnyFree, hum);
        playFor(1.5);
        Recording::mark(recordingPath, "close");
        FSOUND_Close();
        // FSOUND_Close has returned before the length is read, so growth during the next 0.3 s
        // would mean the output is still running.
        const long closedAt = Recording::framesWritten(recordingPath);
        usleep(300000);
        const bool grew = Recording::framesWritten(recordingPath) != closedAt;
        const bool staleStopped = FSOUND_StopSound(trackChannel) || FSOUND_StopSound(humChannel);
        return trackChannel != 0 && humChannel != 0 && !grew && !staleStopped ? 0 : 3;
    });
    const Recording recording(recordingPath);
    ASSERT_GE(recording.frames(), at(run, "close"));

    // The 0.25 s effect repeats as long as the track does.
    const long from = at(run, "start", 0.8);
    // At 0.8 s the track is in its second pass (0.6 s to 1.2 s) and the effect in its fourth (0.75
    // s to 1.0 s), so both tones in this window come from repeats.
    const long to = at(run, "close");
    EXPECT_GT(recording.toneLevel(from, to, 220), 0.1);
    EXPECT_GT(recording.toneLevel(from, to, 880), 0.15);
}

} // namespace
