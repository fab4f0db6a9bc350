#include "sound/Fsound.h"
#include "sound/SoundCheck.h"

#include "common/ScratchDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

using SoundCheck::Kind;

const std::string fixtures = ORVANDEL_SOURCE_DIR "/tests/sound/fixtures/";

std::string little(uint32_t v, int bytes)
{
    std::string out;
    for (int i = 0; i < bytes; ++i)
        out += static_cast<char>((v >> (8 * i)) & 0xFF);
    return out;
}

// A RIFF WAVE file: a format chunk and dataBytes of silence (or dataLength declared, if given).
std::string wav(unsigned format, unsigned channels, uint32_t rate, unsigned bits, uint32_t dataBytes,
                uint32_t declared = 0)
{
    const unsigned blockAlign = format == 1 || format == 3 ? channels * bits / 8 : 256 * channels;
    const std::string fmt = little(format, 2) + little(channels, 2) + little(rate, 4) + little(rate * blockAlign, 4) +
                            little(blockAlign, 2) + little(bits, 2);
    const std::string body = "WAVEfmt " + little(16, 4) + fmt + "data" + little(declared ? declared : dataBytes, 4) +
                             std::string(dataBytes, '\0');
    return "RIFF" + little(static_cast<uint32_t>(body.size()), 4) + body;
}

// The same as an extensible WAV, its samples' kind named by the GUID of format code `code`
// (guidTail: the GUID's fixed part, or anything else for an unknown kind).
std::string extensibleWav(unsigned code, unsigned channels, uint32_t rate, unsigned bits, uint32_t dataBytes,
                          const std::string& guidTail = std::string("\0\0\0\0\x10\0\x80\0\0\xAA\0\x38\x9B\x71", 14))
{
    const unsigned blockAlign = code == 1 ? channels * bits / 8 : 1024 * channels;
    const std::string fmt = little(0xFFFE, 2) + little(channels, 2) + little(rate, 4) + little(rate * blockAlign, 4) +
                            little(blockAlign, 2) + little(bits, 2) + little(22, 2) + little(bits, 2) + little(0, 4) +
                            little(code, 2) + guidTail;
    const std::string body = "WAVEfmt " + little(static_cast<uint32_t>(fmt.size()), 4) + fmt + "data" +
                             little(dataBytes, 4) + std::string(dataBytes, '\0');
    return "RIFF" + little(static_cast<uint32_t>(body.size()), 4) + body;
}

// MPEG-2.5 layer III frames at 8 kHz (576 samples, 72 ms each): one of 8 kbps, 72 bytes, then
// `free` free-format ones (no bitrate in the header) of 28 bytes.
std::string freeFormatMp3(int free, bool lead = true)
{
    std::string out = lead ? std::string("\xFF\xE3\x18\xC4", 4) + std::string(68, '\0') : "";
    for (int i = 0; i < free; ++i)
        out += std::string("\xFF\xE3\x08\xC4", 4) + std::string(24, '\0');
    return out;
}

std::string repeated(const std::string& bytes, int times)
{
    std::string out;
    for (int i = 0; i < times; ++i)
        out += bytes;
    return out;
}

struct Case {
    const char* what;
    std::string bytes;
    Kind streamed;  // kind when it would be streamed
    Kind whole;     // kind when it would be decoded whole
    const char* why; // for the refusals, streamed or whole
};

// The rate of a WAV is taken from its format chunk; its length, for a sound decoded whole, from
// its data and format; an MP3's from its frames. Anything else is left for the mixer to refuse.
TEST(SoundCheckTest, RatesAndLengthsTable)
{
    const std::string track = GameSession::readFile(fixtures + "sounds/bg.mp3"); // 0.6 s at 22050 Hz
    const std::string effect = GameSession::readFile(fixtures + "sounds/cut.wav");
    ASSERT_FALSE(track.empty());
    ASSERT_FALSE(effect.empty());
    const std::string id3 = std::string("ID3\x03\0\0\0\0\0\x0A", 10) + std::string(10, 'T');
    const std::string id3WithFooter = std::string("ID3\x04\0\x10\0\0\0\x0A", 10) + std::string(10, 'T') +
                                      std::string("3DI\x04\0\x10\0\0\0\x0A", 10);
    const Case cases[] = {
        {"the test effect", effect, Kind::Wav, Kind::Wav, ""},
        {"1 s at 44.1 kHz", wav(1, 2, 44100, 16, 44100 * 4), Kind::Wav, Kind::Wav, ""},
        {"40 KB at 1 Hz", wav(1, 1, 1, 16, 40000), Kind::Unusable, Kind::Unusable,
         "a sample rate of 1 Hz, outside 8 to 192 kHz"},
        {"7999 Hz", wav(1, 1, 7999, 16, 100), Kind::Unusable, Kind::Unusable, "a sample rate of 7999 Hz, outside 8 to 192 kHz"},
        {"8000 Hz", wav(1, 1, 8000, 16, 100), Kind::Wav, Kind::Wav, ""},
        {"192000 Hz", wav(1, 1, 192000, 16, 100), Kind::Wav, Kind::Wav, ""},
        {"192001 Hz", wav(1, 1, 192001, 16, 100), Kind::Unusable, Kind::Unusable,
         "a sample rate of 192001 Hz, outside 8 to 192 kHz"},
        {"4294967295 Hz", wav(1, 1, 0xFFFFFFFF, 16, 100), Kind::Unusable, Kind::Unusable,
         "a sample rate of 4294967295 Hz, outside 8 to 192 kHz"},
        {"120 s of 8-bit 8 kHz", wav(1, 1, 8000, 8, 8000 * 120), Kind::Wav, Kind::Wav, ""},
        {"131 s of 8-bit 8 kHz", wav(1, 1, 8000, 8, 1048576), Kind::Wav, Kind::Unusable,
         "131 s long; a sound played once lasts at most 120 s"},
        // 4-bit ADPCM packs two samples a byte, at most.
        {"ADPCM, 150 s at most", wav(0x11, 1, 8000, 4, 600000), Kind::Wav, Kind::Unusable,
         "150 s long; a sound played once lasts at most 120 s"},
        // An extensible WAV is counted by the kind its GUID names, as the decoder reads it.
        {"extensible PCM, 1 s at 44.1 kHz", extensibleWav(1, 2, 44100, 16, 44100 * 4), Kind::Wav, Kind::Wav, ""},
        {"extensible PCM, 131 s", extensibleWav(1, 1, 8000, 8, 1048576), Kind::Wav, Kind::Unusable,
         "131 s long; a sound played once lasts at most 120 s"},
        {"extensible IMA ADPCM, 1 MB in 1 KB blocks", extensibleWav(0x11, 1, 8000, 4, 1048576), Kind::Wav,
         Kind::Unusable, "262 s long; a sound played once lasts at most 120 s"},
        {"extensible IMA ADPCM, 100 s at most", extensibleWav(0x11, 1, 8000, 4, 400000), Kind::Wav, Kind::Wav, ""},
        {"extensible of an unknown kind", extensibleWav(0x11, 1, 8000, 4, 1024, std::string(14, 'x')),
         Kind::Unusable, Kind::Unusable, "an extensible WAV whose subformat is not a known kind of samples"},
        {"data declared past the end", wav(1, 1, 8000, 8, 1000, 0xFFFFFFFF), Kind::Wav, Kind::Wav, ""},
        {"no format chunk", "RIFF" + little(12, 4) + "WAVEdata" + little(0, 4), Kind::Unusable, Kind::Unusable, ""},
        {"no channels", wav(1, 0, 44100, 16, 100), Kind::Unusable, Kind::Unusable, ""},
        {"the test track", track, Kind::Mp3, Kind::Mp3, ""},
        {"the track after a tag", id3 + track, Kind::Mp3, Kind::Mp3, ""},
        {"the track after a tag with a footer", id3WithFooter + track, Kind::Mp3, Kind::Mp3, ""},
        // 250 copies of the track's 25 frames of 576 samples at 22050 Hz: 163 s in 650 KB.
        {"the track 250 times", repeated(track, 250), Kind::Mp3, Kind::Unusable,
         "163 s long; a sound played once lasts at most 120 s"},
        // A free-format frame runs to the next header; each counts, however short.
        {"free-format frames, 7 s", freeFormatMp3(100), Kind::Mp3, Kind::Mp3, ""},
        {"free-format frames alone, 7 s", freeFormatMp3(100, false), Kind::Mp3, Kind::Mp3, ""},
        {"2000 free-format frames, 144 s in 56 KB", freeFormatMp3(2000), Kind::Mp3, Kind::Unusable,
         "144 s long; a sound played once lasts at most 120 s"},
        {"text", "not a sound at all\n", Kind::Unusable, Kind::Unusable, ""},
        {"nothing", "", Kind::Unusable, Kind::Unusable, ""},
    };
    for (const Case& c : cases) {
        std::string why;
        EXPECT_EQ(SoundCheck::inspect(c.bytes.data(), c.bytes.size(), false, why), c.streamed) << c.what;
        if (c.streamed == Kind::Unusable) {
            EXPECT_EQ(why, c.why) << c.what;
        }
        EXPECT_EQ(SoundCheck::inspect(c.bytes.data(), c.bytes.size(), true, why), c.whole) << c.what;
        if (c.whole == Kind::Unusable) {
            EXPECT_EQ(why, c.why) << c.what;
        }
    }
}

// The game's own sounds pass as the game loads them.
TEST(SoundCheckTest, TheGamesSoundsPass)
{
    const std::string sounds = ORVANDEL_SOURCE_DIR "/data/sounds/";
    for (const char* name : {"level.wav", "cut.wav", "place.wav", "button.wav", "bg.mp3"}) {
        const std::string bytes = GameSession::readFile(sounds + name);
        std::string why;
        EXPECT_NE(SoundCheck::inspect(bytes.data(), bytes.size(), std::string(name) != "bg.mp3", why), Kind::Unusable)
            << name << ": " << why;
    }
    // The 48 s track would pass decoded whole too.
    const std::string track = GameSession::readFile(sounds + "bg.mp3");
    std::string why;
    EXPECT_EQ(SoundCheck::inspect(track.data(), track.size(), true, why), Kind::Mp3) << why;
}

// What stands in a sound's place reaches the mixer only as a regular file of sane size, rate and
// length; the rest is refused at once with one line, and the layer goes on. Loading a FIFO, a
// device or an endless file would otherwise wait or eat memory for good.
class FsoundFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        ASSERT_EQ(::mkfifo((dir.path() + "/fifo.wav").c_str(), 0600), 0);
        ASSERT_EQ(::symlink("/dev/zero", (dir.path() + "/zero.wav").c_str()), 0);
        ASSERT_EQ(::symlink("/dev/urandom", (dir.path() + "/random.mp3").c_str()), 0);
        dir.write("slow.wav", wav(1, 1, 1, 16, 40000));
        dir.write("long.wav", wav(1, 2, 44100, 16, 44100 * 4 * 121 / 5)); // 24 s of CD sound, just over 4 MB
        dir.write("hour.wav", wav(1, 1, 8000, 8, 8000 * 60 * 3)); // 3 minutes in 1.4 MB
        dir.write("fine.wav", wav(1, 1, 8000, 16, 8000 * 2));
        dir.write("adpcm.wav", extensibleWav(0x11, 1, 8000, 4, 40 * 1024));     // 10 s
        dir.write("adpcm-long.wav", extensibleWav(0x11, 1, 8000, 4, 1048576)); // 262 s
        dir.write("free.mp3", freeFormatMp3(100));
        dir.write("free-long.mp3", freeFormatMp3(2000));
    }
    void TearDown() override { FSOUND_Close(); }

    struct Expectation {
        const char* file;
        unsigned mode;
        bool loads;
        const char* line; // printed at load, if any
    };
    void check(const Expectation& e)
    {
        const std::string path = dir.path() + "/" + e.file;
        testing::internal::CaptureStdout();
        FsoundSample* sample = FSOUND_Sample_Load(fsoundAnyFree, path.c_str(), e.mode, 0, 0);
        const std::string printed = testing::internal::GetCapturedStdout();
        EXPECT_EQ(sample != nullptr, e.loads) << e.file << " mode " << e.mode;
        const std::string expected = *e.line ? "Couldn't load sound " + path + " (" + e.line + ")\n" : "";
        EXPECT_EQ(printed, expected) << e.file << " mode " << e.mode;
    }

    GameSession::ScratchDir dir;
};

TEST_F(FsoundFileTest, SpecialHugeSlowAndLongFilesAreRefusedWithOneLine)
{
    ASSERT_TRUE(FSOUND_Init(44100, 32, 0));
    const Expectation cases[] = {
        {"fifo.wav", fsoundOnce, false, "not a regular file"},
        {"fifo.wav", fsoundRepeat, false, "not a regular file"},
        {"zero.wav", fsoundOnce, false, "not a regular file"},
        {"random.mp3", fsoundRepeat, false, "not a regular file"},
        {"long.wav", fsoundOnce, false, "larger than 4 MB"},
        {"long.wav", fsoundRepeat, true, ""}, // streamed
        {"slow.wav", fsoundOnce, false, "a sample rate of 1 Hz, outside 8 to 192 kHz"},
        {"slow.wav", fsoundRepeat, false, "a sample rate of 1 Hz, outside 8 to 192 kHz"},
        {"hour.wav", fsoundOnce, false, "180 s long; a sound played once lasts at most 120 s"},
        {"hour.wav", fsoundRepeat, true, ""},
        {"fine.wav", fsoundOnce, true, ""},
        {"adpcm.wav", fsoundOnce, true, ""},
        {"adpcm-long.wav", fsoundOnce, false, "262 s long; a sound played once lasts at most 120 s"},
        {"free.mp3", fsoundOnce, true, ""},
        {"free-long.mp3", fsoundOnce, false, "144 s long; a sound played once lasts at most 120 s"},
    };
    for (const Expectation& e : cases)
        check(e);
}

// Silent, nothing is decoded, but what cannot be read is refused all the same.
TEST_F(FsoundFileTest, SilentLayerRefusesWhatItCannotReadToo)
{
    setenv("SDL_AUDIODRIVER", "nonexistent", 1);
    ASSERT_FALSE(FSOUND_Init(44100, 32, 0));
    const Expectation cases[] = {
        {"fifo.wav", fsoundOnce, false, "not a regular file"},
        {"zero.wav", fsoundRepeat, false, "not a regular file"},
        {"long.wav", fsoundOnce, false, "larger than 4 MB"},
        {"slow.wav", fsoundOnce, true, ""},
        {"fine.wav", fsoundOnce, true, ""},
    };
    for (const Expectation& e : cases)
        check(e);
}

// A second repeat plays on an effect channel, decoded whole: a long one is refused there, and
// the stream keeps its own.
TEST_F(FsoundFileTest, ALongSecondRepeatIsNotDecodedWhole)
{
    ASSERT_TRUE(FSOUND_Init(44100, 32, 0));
    const std::string hour = dir.path() + "/hour.wav";
    FsoundSample* first = FSOUND_Sample_Load(fsoundAnyFree, hour.c_str(), fsoundRepeat, 0, 0);
    FsoundSample* second = FSOUND_Sample_Load(fsoundAnyFree, hour.c_str(), fsoundRepeat, 0, 0);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(FSOUND_PlaySound(fsoundAnyFree, first), 0);
    EXPECT_EQ(FSOUND_PlaySound(fsoundAnyFree, second), 0);
    const std::string fine = dir.path() + "/fine.wav";
    EXPECT_NE(FSOUND_PlaySound(fsoundAnyFree, FSOUND_Sample_Load(fsoundAnyFree, fine.c_str(), fsoundRepeat, 0, 0)), 0);
}

} // namespace
