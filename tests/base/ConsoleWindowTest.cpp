#include "common/GameSession.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <string>

// The real game with its standard output on a pipe that a reader leaves after one line
// (orvandel | head -1) or that nobody reads and is already full. Neither may end the game or
// freeze its window: the lines that cannot go are dropped.
namespace {

using namespace GameSession;

const std::string source = ORVANDEL_SOURCE_DIR;

class ConsoleWindowTest : public ::testing::Test {
protected:
    // The pipe is a named one in the game's folder, so the shell that starts the game can open it
    // for its standard output; the test holds its reading end.
    void SetUp() override
    {
        ASSERT_TRUE(screen.ok()) << "no X server";
        dir.copy(source + "/data/img", "img");
        dir.copy(source + "/data/sounds", "sounds");
        dir.copy(source + "/tests/screens/fixtures/two-levels.txt", "level.txt");
        const std::string pipe = dir.path() + "/out";
        ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
        reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC); // the game must not hold it too
        ASSERT_GE(reader, 0);
        // The game inherits what the test is given; a shell's pipeline gives the default, under
        // which a write nobody can read ends the writer.
        previousPipeAction = std::signal(SIGPIPE, SIG_DFL);
    }
    void TearDown() override
    {
        std::signal(SIGPIPE, previousPipeAction);
        if (reader >= 0)
            ::close(reader);
    }

    // The game with the pipe as its standard output; standard error is captured as usual.
    void start()
    {
        ASSERT_TRUE(game.start("/bin/sh", {"-c", "exec \"$0\" > out", ORVANDEL_GAME}, dir.path(),
                               {"SDL_AUDIODRIVER=dummy"}));
        window = screen.findWindow("Orvandel", 30);
        ASSERT_NE(window, 0u) << game.output();
        // Its lines go to the pipe, so the splash is awaited on screen: anything but black.
        Picture splash;
        ASSERT_TRUE(screen.waitForPicture(window, "the splash", [](const Picture& p) {
            for (size_t i = 0; i < p.rgb.size(); i += 3 * 997)
                if (p.rgb[i] + p.rgb[i + 1] + p.rgb[i + 2] > 60)
                    return true;
            return false;
        }, splash));
    }

    // Clicks through the splash and the instructions into play, where more lines are printed
    // (the play screen's pictures), and checks the screen changed each time.
    void playOn()
    {
        Picture before = screen.grab(window);
        for (int click = 0; click < 2; ++click) {
            screen.click(window, 400, 300);
            Picture after;
            EXPECT_TRUE(screen.waitForPicture(window, "the answer to click " + std::to_string(click),
                                              [&](const Picture& p) { return p.rgb != before.rgb; }, after));
            ASSERT_TRUE(game.running()) << "ended after click " << click << ": " << game.output();
            before = after;
        }
        screen.moveTo(window, 400, 300);
        screen.tap("Escape");
        EXPECT_EQ(game.wait(20), 0) << game.output();
    }

    Screen screen;
    ScratchDir dir;
    Process game;
    Window window = 0;
    int reader = -1;
    void (*previousPipeAction)(int) = SIG_DFL;
};

TEST_F(ConsoleWindowTest, AReaderThatLeavesAfterOneLineDoesNotEndTheGame)
{
    ASSERT_NO_FATAL_FAILURE(start());
    // As head -1 does: the first line, then the reading end is gone.
    std::string first;
    char c = 0;
    for (int tries = 0; tries < 1000 && c != '\n'; ++tries) {
        if (::read(reader, &c, 1) == 1) {
            if (c != '\n')
                first += c;
        } else {
            sleepSeconds(0.01);
        }
    }
    EXPECT_EQ(first, "Loaded Sound bg");
    ::close(reader);
    reader = -1;
    playOn();
}

TEST_F(ConsoleWindowTest, AFullPipeNobodyReadsDoesNotFreezeTheGame)
{
    const int filler = ::open((dir.path() + "/out").c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(filler, 0);
    const std::string page(4096, '.');
    while (::write(filler, page.data(), page.size()) > 0) {
    }
    while (::write(filler, ".", 1) > 0) {
    }
    ::close(filler); // what it wrote stays in the pipe while the test holds the reading end
    ASSERT_NO_FATAL_FAILURE(start());
    playOn();
}

} // namespace
