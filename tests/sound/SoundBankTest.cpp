/*
 * Drives SoundBank through start-up, playback, a full bank and destruction, and compares its
 * printed lines, handles and library calls with exact lists. Registration fills the bank's
 * parallel arrays in call order, and play searches them by name, returning a channel handle or 0.
 * Most cases run in this process on the dummy driver, while the one without a device gets a
 * process of its own. Stdout captures cannot nest, so each one is read back before the next
 * begins.
 */
#include "sound/Fsound.h"
#include "sound/GameSounds.h"
#include "sound/SoundBank.h"
#include "sound/support/CallLog.h"
#include "sound/support/IsolatedRun.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

// A final newline adds no empty line, and empty text gives an empty list, so {} as an expectation
// means that nothing was printed.
Lines linesOf(const std::string& text)
{
    Lines lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    return lines;
}

// The wording is compared exactly: the track, registered through loadLoop, reports "Loaded Sound",
// the four effects "Loaded loop". The order also fixes the indexes used below: bg 0, level 1, cut
// 2, place 3, button 4.
const Lines gameStartUp = {"Loaded Sound bg", "Loaded loop level", "Loaded loop cut", "Loaded loop place",
                           "Loaded loop button"};

// The game's five registrations, from the game's own relative paths; a case may put another
// file in place of the cut sound.
void registerGameSounds(SoundBank& bank, const char* cutPath = nullptr)
{
    // Only the path is swapped; the entry keeps its name and index. A null cutPath leaves all five
    // paths as they are.
    for (const GameSounds::Entry& entry : GameSounds::entries)
        GameSounds::registerEntry(bank, entry, cutPath && std::strcmp(entry.name, GameSounds::cut) == 0 ? cutPath : entry.path);
}

// Runs in the fixture folder, which holds a sounds/ folder like the game's, on the dummy driver.
class SoundBankTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Must be set before a test calls bank.init(), which opens the audio device.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        // The working folder belongs to the whole process, so it is kept here for TearDown to
        // restore for later tests.
        ASSERT_NE(getcwd(previousFolder, sizeof previousFolder), nullptr);
        ASSERT_EQ(chdir(ORVANDEL_SOURCE_DIR "/tests/sound/fixtures"), 0);
    }
    void TearDown() override
    {
        // A test may end with the log still running, as the one for a full bank does; without this
        // its calls would go on being recorded in the next test.
        CallLog::stop();
        EXPECT_EQ(chdir(previousFolder), 0);
    }

    char previousFolder[4096] = {};
};

TEST_F(SoundBankTest, StartUpPrintsItsFiveLinesInOrderAndTheTrackStarts)
{
    SoundBank bank;
    testing::internal::CaptureStdout();
    bank.init();
    registerGameSounds(bank);
    const int channel = bank.play("bg");
    EXPECT_EQ(linesOf(testing::internal::GetCapturedStdout()), gameStartUp);

    EXPECT_NE(channel, 0);
    EXPECT_EQ(bank.channels[0], channel);
    EXPECT_EQ(bank.count, 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_NE(bank.samples[i], nullptr) << bank.names[i];
    // Unused entries must keep a null sample and an empty name; the empty-name case below counts
    // on both.
    for (int i = 5; i < SoundBank::capacity; ++i) {
        EXPECT_EQ(bank.samples[i], nullptr);
        EXPECT_STREQ(bank.names[i], "");
    }
}

// One row of the table: cutPath replaces the cut sound's file, linesPerPlay is the whole output of
// each single play, and sounds tells whether play returns a handle other than 0.
struct PlayCase {
    const char* what;
    const char* cutPath;
    const char* name;
    int plays;
    Lines linesPerPlay;
    bool sounds;
};

// An empty name matches every unused entry: 32 places less 5 registered leave 27, each without a
// sample and each printing a line. The closing line has two spaces because the name between them
// is empty.
Lines emptyNameLines()
{
    Lines lines(27, "ERROR: No sample associated with ");
    lines.push_back("ERROR: Sample  not found");
    return lines;
}

// A file that fails to load still leaves a named entry, so play prints two lines; a name that
// matches no entry gives only the last one. Names match by exact case.
const PlayCase playCases[] = {
    {"a loaded effect", "./sounds/cut.wav", "place", 3, {}, true},
    {"a missing file", "./sounds/gone.wav", "cut", 3,
     {"ERROR: No sample associated with cut", "ERROR: Sample cut not found"}, false},
    {"an undecodable file", "./broken.wav", "cut", 2,
     {"ERROR: No sample associated with cut", "ERROR: Sample cut not found"}, false},
    {"a name never registered", "./sounds/cut.wav", "boom", 2, {"ERROR: Sample boom not found"}, false},
    {"another case", "./sounds/cut.wav", "Cut", 1, {"ERROR: Sample Cut not found"}, false},
    {"the empty name", "./sounds/cut.wav", "", 2, emptyNameLines(), false},
};

TEST_F(SoundBankTest, PlayPrintsItsErrorLinesOnEveryPlay)
{
    for (const PlayCase& c : playCases) {
        SCOPED_TRACE(c.what);
        SoundBank bank;
        testing::internal::CaptureStdout();
        bank.init();
        registerGameSounds(bank, c.cutPath);
        // The load line comes whether or not the file loaded.
        EXPECT_EQ(linesOf(testing::internal::GetCapturedStdout()), gameStartUp);

        // Repeating the play shows that a failure is reported afresh each time, not just once.
        for (int i = 0; i < c.plays; ++i) {
            testing::internal::CaptureStdout();
            const int channel = bank.play(c.name);
            EXPECT_EQ(linesOf(testing::internal::GetCapturedStdout()), c.linesPerPlay);
            EXPECT_EQ(channel != 0, c.sounds);
        }
    }
}

TEST_F(SoundBankTest, UndecodableTrackIsRegisteredWithoutASample)
{
    SoundBank bank;
    testing::internal::CaptureStdout();
    bank.init();
    bank.loadLoop("./broken.mp3", "bg");
    EXPECT_EQ(bank.play("bg"), 0);
    EXPECT_EQ(linesOf(testing::internal::GetCapturedStdout()),
              (Lines{"Loaded Sound bg", "ERROR: No sample associated with bg", "ERROR: Sample bg not found"}));
    // The entry counts although its file could not be decoded; only its sample stays null.
    EXPECT_EQ(bank.count, 1);
    EXPECT_EQ(bank.samples[0], nullptr);
}

TEST_F(SoundBankTest, ASecondPlayTakesAnotherChannel)
{
    SoundBank bank;
    testing::internal::CaptureStdout();
    bank.init();
    registerGameSounds(bank);
    const int first = bank.play("cut");
    const int second = bank.play("cut");
    testing::internal::GetCapturedStdout();
    EXPECT_NE(first, 0);
    EXPECT_NE(second, 0);
    EXPECT_NE(first, second);
    // The entry remembers only its latest handle, so the second play has overwritten the first.
    EXPECT_EQ(bank.channels[2], second);
}

TEST_F(SoundBankTest, TheFirstEntryOfANameWithASampleWins)
{
    SoundBank bank;
    testing::internal::CaptureStdout();
    bank.init();
    bank.loadSound("./sounds/gone.wav", "click");
    bank.loadSound("./sounds/button.wav", "click");
    bank.loadSound("./sounds/cut.wav", "click");
    testing::internal::GetCapturedStdout();

    testing::internal::CaptureStdout();
    const int channel = bank.play("click");
    // The search reports entry 0, which has no sample, moves on to entry 1 and plays it, and never
    // reaches entry 2. A skipped entry thus costs a line but not the sound.
    EXPECT_EQ(linesOf(testing::internal::GetCapturedStdout()), Lines{"ERROR: No sample associated with click"});
    EXPECT_NE(channel, 0);
    EXPECT_EQ(bank.channels[0], 0);
    EXPECT_EQ(bank.channels[1], channel);
    EXPECT_EQ(bank.channels[2], 0);
}

TEST_F(SoundBankTest, ARegistrationPastThe32ndIsDroppedWithOneLine)
{
    SoundBank bank;
    testing::internal::CaptureStdout();
    bank.init();
    for (int i = 0; i < SoundBank::capacity; ++i)
        bank.loadSound("./sounds/cut.wav", "cut");
    testing::internal::GetCapturedStdout();

    // Started only once the bank is full, so the 32 loads above stay out of the log.
    CallLog::start();
    testing::internal::CaptureStdout();
    bank.loadLoop("./sounds/bg.mp3", "bg");
    bank.loadSound("./sounds/level.wav", "level");
    bank.play("bg");
    EXPECT_EQ(linesOf(testing::internal::GetCapturedStdout()),
              (Lines{"ERROR: Sound bank full, bg not loaded", "ERROR: Sound bank full, level not loaded",
                     "ERROR: Sample bg not found"}));
    EXPECT_EQ(CallLog::lines, Lines{}); // nothing was loaded for them
    EXPECT_EQ(bank.count, SoundBank::capacity);
}

TEST_F(SoundBankTest, InitStartsTheLibraryAndEachRegistrationUsesItsMode)
{
    CallLog::start();
    {
        SoundBank bank;
        testing::internal::CaptureStdout();
        bank.init();
        registerGameSounds(bank);
        testing::internal::GetCapturedStdout();
        // Stopped while the bank is still alive; otherwise the destructor's stop and close calls
        // would join the list.
        CallLog::stop();
    }
    // The track is loaded with mode 2 and the four effects with mode 1.
    const Lines expected = {"FSOUND_SetMinHardwareChannels 1000000",
                            "FSOUND_Init 44100 32 0",
                            "FSOUND_Sample_Load -1 ./sounds/bg.mp3 2 0 0",
                            "FSOUND_Sample_Load -1 ./sounds/level.wav 1 0 0",
                            "FSOUND_Sample_Load -1 ./sounds/cut.wav 1 0 0",
                            "FSOUND_Sample_Load -1 ./sounds/place.wav 1 0 0",
                            "FSOUND_Sample_Load -1 ./sounds/button.wav 1 0 0"};
    EXPECT_EQ(CallLog::lines, expected);
}

TEST_F(SoundBankTest, DestructionStopsAll32ChannelsInOrderThenCloses)
{
    // Copied out because the bank, and its handles with it, is gone by the time the log is
    // checked.
    int played[SoundBank::capacity] = {};
    {
        SoundBank bank;
        testing::internal::CaptureStdout();
        bank.init();
        registerGameSounds(bank);
        bank.play("bg");
        bank.play("place");
        bank.play("button");
        testing::internal::GetCapturedStdout();
        for (int i = 0; i < SoundBank::capacity; ++i)
            played[i] = bank.channels[i];
        // Started last in the scope, so the log holds the destructor's calls alone.
        CallLog::start();
    }
    CallLog::stop();
    // 32 stops and one close make 33 lines. The size is asserted first because the loop indexes
    // into the list.
    ASSERT_EQ(CallLog::lines.size(), static_cast<size_t>(SoundBank::capacity + 1));
    for (int i = 0; i < SoundBank::capacity; ++i)
        EXPECT_EQ(CallLog::lines[i], "FSOUND_StopSound " + std::to_string(played[i])) << "entry " << i;
    EXPECT_EQ(CallLog::lines[SoundBank::capacity], "FSOUND_Close");
    // Entries that never played are stopped with handle 0, as level is here; the handles that are
    // not 0 show that the comparison above covered real channels too.
    EXPECT_NE(played[0], 0);
    EXPECT_EQ(played[1], 0);
    EXPECT_NE(played[3], 0);
    EXPECT_NE(played[4], 0);
}

// A server or container: the device does not open, the game goes on silently and says nothing
// per click beyond the bank's own lines.
TEST_F(SoundBankTest, WithoutADeviceTheBankRegistersAndPlaysQuietly)
{
    const IsolatedRun run = IsolatedRun::run({{"SDL_AUDIODRIVER", "nonexistent"}}, [] {
        int started = 0;
        {
            SoundBank bank;
            bank.init();
            registerGameSounds(bank, "./sounds/gone.wav");
            // The sum stays 0 when each of these plays, 1 for the track and 600 for the effects,
            // returns 0.
            started += bank.play("bg");
            for (int frame = 0; frame < 200; ++frame) {
                started += bank.play("level");
                started += bank.play("place");
                started += bank.play("button");
            }
            // The missing file is still refused without a device, so this play prints its two
            // lines, while the 601 before it print nothing.
            bank.play("cut");
        }
        return started == 0 ? 0 : 3;
    });
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    Lines expected = gameStartUp;
    expected.push_back("ERROR: No sample associated with cut");
    expected.push_back("ERROR: Sample cut not found");
    EXPECT_EQ(linesOf(run.out), expected);
    const Lines err = linesOf(run.err);
    // The one line on stderr covers the whole run, however many plays follow.
    ASSERT_EQ(err.size(), 1u) << run.err;
    // Searching backwards from position 0 can match only at the start, so this tests the prefix
    // and leaves the rest of the line open.
    EXPECT_EQ(err[0].rfind("No audio device", 0), 0u) << err[0];
}

} // namespace
