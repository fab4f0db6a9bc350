// The game's sounds as SDL_mixer decodes them: lengths, levels, clean edges, and a music loop
// whose end runs straight into its start.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int rate = 44100;
constexpr double fullScale = 32768.0;

// One sound decoded to 16-bit stereo at 44.1 kHz, as the mixer holds it.
struct Decoded {
    bool loaded = false;
    std::vector<int16_t> samples; // interleaved left, right

    size_t frames() const { return samples.size() / 2; }
    double seconds() const { return static_cast<double>(frames()) / rate; }
};

class SoundContent : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
        Mix_Init(MIX_INIT_MP3);
        ASSERT_EQ(Mix_OpenAudio(rate, AUDIO_S16SYS, 2, 1024), 0) << Mix_GetError();
        int frequency = 0, channels = 0;
        Uint16 format = 0;
        Mix_QuerySpec(&frequency, &format, &channels);
        ASSERT_EQ(frequency, rate);
        ASSERT_EQ(format, AUDIO_S16SYS);
        ASSERT_EQ(channels, 2);
    }
    static void TearDownTestSuite()
    {
        Mix_CloseAudio();
        Mix_Quit();
        SDL_Quit();
    }

    static Decoded load(const std::string& name)
    {
        Decoded d;
        Mix_Chunk* chunk = Mix_LoadWAV((std::string(ORVANDEL_SOURCE_DIR) + "/data/sounds/" + name).c_str());
        if (!chunk)
            return d;
        const int16_t* s = reinterpret_cast<const int16_t*>(chunk->abuf);
        d.samples.assign(s, s + chunk->alen / 2);
        d.loaded = true;
        Mix_FreeChunk(chunk);
        return d;
    }
};

double rms(const Decoded& d, size_t firstFrame, size_t frameCount)
{
    double sum = 0;
    for (size_t i = firstFrame * 2; i < (firstFrame + frameCount) * 2; ++i)
        sum += static_cast<double>(d.samples[i]) * d.samples[i];
    return std::sqrt(sum / (2.0 * frameCount)) / fullScale;
}

// The loudest 50 ms of a sound: what the ear compares when the two play together.
double loudest(const Decoded& d)
{
    const size_t window = rate / 20;
    double best = 0;
    for (size_t at = 0; at + window <= d.frames(); at += window / 4)
        best = std::max(best, rms(d, at, window));
    return best;
}

int peak(const Decoded& d)
{
    int p = 0;
    for (int16_t s : d.samples)
        p = std::max(p, std::abs(static_cast<int>(s)));
    return p;
}

struct EffectCase {
    const char* name;
    double minSeconds, maxSeconds;
};

const EffectCase effects[] = {
    {"button.wav", 0.05, 0.3},
    {"cut.wav", 0.15, 0.8},
    {"place.wav", 0.15, 0.9},
    {"level.wav", 0.8, 3.0},
};

TEST_F(SoundContent, EffectsAreShortCleanAndWellAboveTheMusic)
{
    const Decoded music = load("bg.mp3");
    ASSERT_TRUE(music.loaded) << Mix_GetError();
    const double musicLevel = loudest(music);
    for (const EffectCase& e : effects) {
        const Decoded d = load(e.name);
        ASSERT_TRUE(d.loaded) << e.name << ": " << Mix_GetError();
        EXPECT_GE(d.seconds(), e.minSeconds) << e.name;
        EXPECT_LE(d.seconds(), e.maxSeconds) << e.name;
        // loud, but never clipped
        EXPECT_GT(peak(d), 0.6 * fullScale) << e.name;
        EXPECT_LT(peak(d), 0.97 * fullScale) << e.name;
        // begins and ends at rest: no click as it starts or stops
        for (size_t i : {size_t(0), size_t(1), d.samples.size() - 2, d.samples.size() - 1})
            EXPECT_LT(std::abs(d.samples[i]), 0.01 * fullScale) << e.name << " sample " << i;
        // at least 6 dB above the loudest moment of the music
        EXPECT_GT(loudest(d), 2.0 * musicLevel) << e.name;
    }
}

TEST_F(SoundContent, MusicIsACalmLoopOfModestLength)
{
    const Decoded d = load("bg.mp3");
    ASSERT_TRUE(d.loaded) << Mix_GetError();
    EXPECT_GE(d.seconds(), 30.0);
    EXPECT_LE(d.seconds(), 90.0);
    EXPECT_LT(peak(d), 0.5 * fullScale) << "the music sits under the effects";
    EXPECT_GT(rms(d, 0, d.frames()), 0.02) << "but is clearly there";
    // no silent stretch anywhere: every second carries sound
    for (size_t s = 0; s + rate <= d.frames(); s += rate)
        EXPECT_GT(rms(d, s, rate), 0.01) << "second " << s / rate;
}

// Played in a loop, the last millisecond is followed by the first. MP3 encoders pad both ends;
// unless the decoder trims that padding, the seam shows as a quiet gap or as a jump.
TEST_F(SoundContent, MusicLoopsWithoutGapOrJump)
{
    const Decoded d = load("bg.mp3");
    ASSERT_TRUE(d.loaded) << Mix_GetError();
    const size_t ms = rate / 1000;
    const size_t n = d.frames();
    const double level = rms(d, 0, n);
    const double head = rms(d, 0, ms), tail = rms(d, n - ms, ms);
    EXPECT_GT(head, 0.3 * level) << "silence at the start of the loop";
    EXPECT_GT(tail, 0.3 * level) << "silence at the end of the loop";
    EXPECT_LT(std::max(head, tail) / std::min(head, tail), 2.0) << "the level changes across the seam";
    for (int ch = 0; ch < 2; ++ch) {
        // the largest step between neighbouring samples on either side of the seam...
        int step = 0;
        for (size_t i = n - ms; i + 1 < n; ++i)
            step = std::max(step, std::abs(d.samples[2 * (i + 1) + ch] - d.samples[2 * i + ch]));
        for (size_t i = 0; i + 1 < ms; ++i)
            step = std::max(step, std::abs(d.samples[2 * (i + 1) + ch] - d.samples[2 * i + ch]));
        // ...bounds the step across it
        const int seam = std::abs(d.samples[ch] - d.samples[2 * (n - 1) + ch]);
        EXPECT_LE(seam, 2 * step + 8) << "channel " << ch << ": a jump of " << seam << " at the seam";
    }
}

TEST_F(SoundContent, MusicIsStereoWithBothSidesAlive)
{
    const Decoded d = load("bg.mp3");
    ASSERT_TRUE(d.loaded);
    double left = 0, right = 0, difference = 0;
    for (size_t i = 0; i < d.frames(); i += 7) {
        const double l = d.samples[2 * i], r = d.samples[2 * i + 1];
        left += l * l, right += r * r, difference += (l - r) * (l - r);
    }
    EXPECT_GT(right / left, 0.5);
    EXPECT_LT(right / left, 2.0);
    EXPECT_GT(difference, 0.01 * (left + right)) << "the voices are spread across the two sides";
}

} // namespace
