#include "common/GameSession.h"
#include "common/Sanitized.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

// The real game with something hostile in place of one of its files: a FIFO (whose opening would
// wait for a writer for good), an endless device, a small file that declares gigabytes, a picture
// or a sound that is small and sane until it is decoded. Each time the game says what it refused
// in one line within a few seconds, opens its window, stays within the memory its content needs
// (a watchdog ends it otherwise) and answers Escape at once.
namespace {

using namespace GameSession;

const std::string source = ORVANDEL_SOURCE_DIR;

// A normal start takes about 100 MB (190 MB under the sanitizers); the hostile files took the
// game past 1.3 GB.
constexpr long mostKilobytes = (sanitized ? 900L : 450L) * 1024;
// From the window's first frame to the line; the hostile JPEG held it for half a minute.
constexpr double lineSeconds = sanitized ? 20 : 8;
// From Escape to the end of the game, its exit checks included.
constexpr double escapeSeconds = sanitized ? 4 : 1;

// The hostile files that are made at test time, once for the whole program.
const ScratchDir& made()
{
    static std::unique_ptr<ScratchDir> dir;
    if (!dir) {
        dir = std::make_unique<ScratchDir>();
        const std::string command = "/usr/bin/python3 " + source + "/tests/scripts/make_hostile_files.py " + dir->path();
        if (std::system(command.c_str()) != 0)
            ADD_FAILURE() << command << " failed";
    }
    return *dir;
}

std::string madeFile(const std::string& name)
{
    return made().path() + "/" + name;
}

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

// Waits until the process has printed the line, whole, within the time limit; past the memory
// limit the game is ended.
bool printsLine(Process& game, const std::string& line, double seconds)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < until) {
        if (("\n" + game.output()).find("\n" + line + "\n") != std::string::npos)
            return true;
        if (peakKilobytes(game.pid()) > mostKilobytes) {
            game.kill();
            ADD_FAILURE() << "ended past " << mostKilobytes << " KB";
            return false;
        }
        sleepSeconds(0.05);
    }
    return false;
}

struct Case {
    const char* what;
    std::function<void(const ScratchDir&)> plant; // puts the hostile thing in place
    bool enterPlay;                               // the level file is read on entering play
    std::vector<std::string> lines;               // printed, each on a line of its own
    std::vector<std::string> absent = {};         // never printed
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
    ASSERT_TRUE(game.waitForOutput("texture ./img/splash.jpg", lineSeconds)) << game.output();
    if (c.enterPlay) {
        screen.click(window, 400, 300);
        screen.click(window, 400, 300);
    }
    for (const std::string& line : c.lines)
        EXPECT_TRUE(printsLine(game, line, lineSeconds)) << "no line \"" << line << "\" in:\n" << game.output();
    EXPECT_LT(peakKilobytes(game.pid()), mostKilobytes) << "KB at most";
    for (const std::string& line : c.absent)
        EXPECT_EQ(game.output().find(line), std::string::npos) << line << " in:\n" << game.output();

    screen.moveTo(window, 400, 300);
    screen.tap("Escape");
    const auto escaped = std::chrono::steady_clock::now();
    int status = game.wait(escapeSeconds);
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - escaped).count();
    if (status == -1)
        status = game.wait(20);
    EXPECT_EQ(status, 0) << game.output();
    EXPECT_LE(took, escapeSeconds) << "seconds from Escape to the end";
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
             false, {"Couldn't load texture ./img/splash.jpg (a pixel of colour 2 in a palette of 2 colours)"}}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.what); });

void plantMade(const ScratchDir& dir, const std::string& made, const std::string& name)
{
    dir.copy(madeFile(made), name);
}

// Pictures that pass a look at their headers and are slow, wrong or leaky only once decoded.
INSTANTIATE_TEST_SUITE_P(
    Pictures, HostileFilesWindowTest,
    ::testing::Values(
        Case{"JpegOf4000Scans", [](const ScratchDir& d) { plantMade(d, "pictures/scans.jpg", "img/splash.jpg"); }, false,
             {"Couldn't load texture ./img/splash.jpg (more than 16 scans, the most a 4096 x 4096 JPEG may have)"}},
        Case{"PaletteOf16For8BitPixels",
             [](const ScratchDir& d) { plantMade(d, "pictures/palette-16.png", "img/splash.jpg"); }, false,
             {"Loaded texture ./img/splash.jpg"}},
        Case{"PixelPastItsPalette",
             [](const ScratchDir& d) { plantMade(d, "pictures/palette-past.png", "img/splash.jpg"); }, false,
             {"Couldn't load texture ./img/splash.jpg (a pixel of colour 200 in a palette of 16 colours)"}},
        // Under the leak checker, what DevIL lost on the rows it could not inflate failed the run.
        Case{"HalfAZlibStream", [](const ScratchDir& d) { plantMade(d, "pictures/half-stream.png", "img/splash.jpg"); },
             false, {"Couldn't load texture ./img/splash.jpg"}},
        Case{"PixelDataChunkChecksum",
             [](const ScratchDir& d) { plantMade(d, "pictures/bad-crc.png", "img/splash.jpg"); }, false,
             {"Couldn't load texture ./img/splash.jpg"}},
        Case{"PixelStreamChecksum",
             [](const ScratchDir& d) { plantMade(d, "pictures/bad-adler.png", "img/splash.jpg"); }, false,
             {"Couldn't load texture ./img/splash.jpg"}}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.what); });

// Sounds whose headers undercount what the mixer decodes: an extensible WAV of IMA ADPCM counted
// as plain samples, MPEG frames without a bitrate that the count skipped. Four of them took the
// game past 2 GB before its window opened.
const std::string adpcmLine = "1048 s long; a sound played once lasts at most 120 s)";
const std::string freeLine = "3010 s long; a sound played once lasts at most 120 s)";

INSTANTIATE_TEST_SUITE_P(
    Sounds, HostileFilesWindowTest,
    ::testing::Values(
        Case{"ExtensibleImaAdpcm",
             [](const ScratchDir& d) { plantMade(d, "sounds/adpcm-extensible.wav", "sounds/cut.wav"); }, false,
             {"Couldn't load sound ./sounds/cut.wav (" + adpcmLine, "Loaded loop cut"}},
        Case{"FreeFormatMpeg", [](const ScratchDir& d) { plantMade(d, "sounds/free-format.mp3", "sounds/place.wav"); },
             false, {"Couldn't load sound ./sounds/place.wav (" + freeLine}},
        Case{"OnlyFreeFormatMpeg",
             [](const ScratchDir& d) { plantMade(d, "sounds/free-format-only.mp3", "sounds/button.wav"); }, false,
             {"Couldn't load sound ./sounds/button.wav (" + freeLine}},
        Case{"FourLongEffects",
             [](const ScratchDir& d) {
                 plantMade(d, "sounds/adpcm-extensible.wav", "sounds/level.wav");
                 plantMade(d, "sounds/adpcm-extensible.wav", "sounds/cut.wav");
                 plantMade(d, "sounds/free-format.mp3", "sounds/place.wav");
                 plantMade(d, "sounds/free-format.mp3", "sounds/button.wav");
             },
             false,
             {"Couldn't load sound ./sounds/level.wav (" + adpcmLine, "Couldn't load sound ./sounds/cut.wav (" + adpcmLine,
              "Couldn't load sound ./sounds/place.wav (" + freeLine,
              "Couldn't load sound ./sounds/button.wav (" + freeLine}}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.what); });

// Level files as editors write them, and one past the size the game reads. The shape buttons'
// pictures load once the level file has been read, so their line comes after any of the reader's.
const std::string played = "Loaded texture ./img/shape7.png";
const std::string endScreen = "level.txt: no playable level, showing the end screen";

INSTANTIATE_TEST_SUITE_P(
    LevelFiles, HostileFilesWindowTest,
    ::testing::Values(
        Case{"ByteOrderMark", [](const ScratchDir& d) { plantMade(d, "levels/bom.txt", "level.txt"); }, true, {played},
             {"cannot read", endScreen}},
        Case{"ByteOrderMarkAndCrLf", [](const ScratchDir& d) { plantMade(d, "levels/bom-crlf.txt", "level.txt"); },
             true, {played}, {"cannot read", endScreen}},
        Case{"HeaderCountsFewer", [](const ScratchDir& d) { plantMade(d, "levels/undercounted.txt", "level.txt"); },
             true,
             {"level.txt:2: warning: the header counts 1 level, but more follows from line 11; only the counted levels "
              "are played",
              played},
             {endScreen}},
        Case{"PastSixteenMegabytes", [](const ScratchDir& d) { plantMade(d, "levels/over-16-mb.txt", "level.txt"); },
             true, {"level.txt: larger than 16 MB, the most a level file may hold", endScreen}}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.what); });

} // namespace
