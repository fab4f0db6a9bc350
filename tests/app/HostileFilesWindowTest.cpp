#include "common/GameSession.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <string>

// The real game with something hostile in place of one of its files: a FIFO (whose opening would
// wait for a writer for good), an endless device, a small file that declares gigabytes, a palette
// picture whose pixels index past its palette. Each time the game says what it refused in one
// line, opens its window, stays within a sane amount of memory and still answers Escape.
namespace {

using namespace GameSession;

const std::string source = ORVANDEL_SOURCE_DIR;

std::string little(uint32_t v, int bytes)
{
    std::string out;
    for (int i = 0; i < bytes; ++i)
        out += static_cast<char>((v >> (8 * i)) & 0xFF);
    return out;
}

// 40 KB of 16-bit mono samples declared at 1 Hz: resampled to 44.1 kHz it would be 3.5 GB.
std::string oneHertzWav()
{
    const uint32_t data = 40000;
    const std::string fmt = little(1, 2) + little(1, 2) + little(1, 4) + little(2, 4) + little(2, 2) + little(16, 2);
    const std::string body = "WAVEfmt " + little(16, 4) + fmt + "data" + little(data, 4) + std::string(data, '\x10');
    return "RIFF" + little(static_cast<uint32_t>(body.size()), 4) + body;
}

// The quadrants JPEG with its frame declaring 16384 x 16384 pixels: a few KB that would decode
// to a gigabyte.
std::string hugeJpeg()
{
    std::string jpg = readFile(source + "/tests/render/fixtures/quadrants.jpg");
    const size_t frame = jpg.find("\xFF\xC0");
    if (frame != std::string::npos)
        jpg.replace(frame + 5, 4, std::string("\x40\x00\x40\x00", 4));
    return jpg;
}

// Kilobytes the process has held at most.
long peakKilobytes(int pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string key;
    long value = -1;
    while (status >> key) {
        if (key == "VmHWM:") {
            status >> value;
            break;
        }
        status.ignore(1 << 16, '\n');
    }
    return value;
}

// Waits until the process has printed the line, whole.
bool printsLine(const Process& game, const std::string& line)
{
    for (int i = 0; i < 400; ++i) {
        if (("\n" + game.output()).find("\n" + line + "\n") != std::string::npos)
            return true;
        sleepSeconds(0.05);
    }
    return false;
}

struct Case {
    const char* what;
    std::function<void(const ScratchDir&)> plant; // puts the hostile thing in place
    bool enterPlay;                               // the level file is read on entering play
    std::vector<std::string> lines;               // printed, each on a line of its own
};

void PrintTo(const Case& c, std::ostream* out)
{
    *out << c.what;
}

class HostileFilesWindowTest : public ::testing::TestWithParam<Case> {};

TEST_P(HostileFilesWindowTest, RefusedWithOneLineAndTheGameGoesOn)
{
    const Case& c = GetParam();
    Screen screen;
    ASSERT_TRUE(screen.ok()) << "no X server";
    ScratchDir dir;
    dir.copy(source + "/data/img", "img");
    dir.copy(source + "/data/sounds", "sounds");
    dir.copy(source + "/tests/screens/fixtures/two-levels.txt", "level.txt");
    c.plant(dir);

    Process game;
    ASSERT_TRUE(game.start(ORVANDEL_GAME, {}, dir.path(), {"SDL_AUDIODRIVER=dummy"}));
    const Window window = screen.findWindow("Orvandel", 30);
    ASSERT_NE(window, 0u) << game.output();
    ASSERT_TRUE(game.waitForOutput("texture ./img/splash.jpg", 30)) << game.output();
    if (c.enterPlay) {
        sleepSeconds(0.3);
        screen.click(window, 400, 300);
        screen.click(window, 400, 300);
    }
    for (const std::string& line : c.lines)
        EXPECT_TRUE(printsLine(game, line)) << "no line \"" << line << "\" in:\n" << game.output();
    // A normal start takes about 120 MB; each of these took the game past 1.3 GB.
    EXPECT_LT(peakKilobytes(game.pid()), 1200L * 1024) << "KB at most";

    screen.moveTo(window, 400, 300);
    screen.tap("Escape");
    EXPECT_EQ(game.wait(20), 0) << game.output();
}

void fifo(const ScratchDir& dir, const std::string& name)
{
    ::unlink((dir.path() + "/" + name).c_str());
    ASSERT_EQ(::mkfifo((dir.path() + "/" + name).c_str(), 0600), 0);
}

void link(const ScratchDir& dir, const std::string& name, const std::string& target)
{
    ::unlink((dir.path() + "/" + name).c_str());
    ASSERT_EQ(::symlink(target.c_str(), (dir.path() + "/" + name).c_str()), 0);
}

INSTANTIATE_TEST_SUITE_P(
    InPlaceOfAGameFile, HostileFilesWindowTest,
    ::testing::Values(
        Case{"LevelFileFifo", [](const ScratchDir& d) { fifo(d, "level.txt"); }, true,
             {"level.txt: not a regular file; the level file must be a plain text file",
              "level.txt: no playable level, showing the end screen"}},
        Case{"PictureFifo", [](const ScratchDir& d) { fifo(d, "img/splash.jpg"); }, false,
             {"Couldn't load texture ./img/splash.jpg (not a regular file)"}},
        Case{"SoundFifo", [](const ScratchDir& d) { fifo(d, "sounds/cut.wav"); }, false,
             {"Couldn't load sound ./sounds/cut.wav (not a regular file)", "Loaded loop cut"}},
        Case{"SoundIsDevZero", [](const ScratchDir& d) { link(d, "sounds/cut.wav", "/dev/zero"); }, false,
             {"Couldn't load sound ./sounds/cut.wav (not a regular file)"}},
        Case{"TrackIsDevUrandom", [](const ScratchDir& d) { link(d, "sounds/bg.mp3", "/dev/urandom"); }, false,
             {"Couldn't load sound ./sounds/bg.mp3 (not a regular file)", "Loaded Sound bg"}},
        Case{"SoundAtOneHertz", [](const ScratchDir& d) { d.write("sounds/level.wav", oneHertzWav()); }, false,
             {"Couldn't load sound ./sounds/level.wav (a sample rate of 1 Hz, outside 8 to 192 kHz)"}},
        Case{"PictureOf16384Squared", [](const ScratchDir& d) { d.write("img/splash.jpg", hugeJpeg()); }, false,
             {"Couldn't load texture ./img/splash.jpg (16384 x 16384 pixels, more than 4096 a side)"}},
        Case{"PaletteTooShort",
             [](const ScratchDir& d) { d.copy(source + "/tests/render/fixtures/short-palette.png", "img/splash.jpg"); },
             false, {"Couldn't load texture ./img/splash.jpg (a palette of 2 colours for 8-bit pixels, which need 256)"}}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.what); });

} // namespace
