#include "common/GameSession.h"
#include "puzzle/Shape.h"

#include <IL/il.h>
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

// The real game on a desktop like a player's: an X server of 1920 x 1080 with a real window
// manager that fills the screen (matchbox) or maximizes on request (openbox, driven by wmctrl),
// windows as narrow and flat as they get, and a key held down under the server's own
// auto-repeat. Each test starts its own server, so the screen size and the manager are its own.
namespace {

using namespace GameSession;

std::string onPath(const std::string& name)
{
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "/usr/bin:/bin");
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        const std::string candidate = dir + "/" + name;
        if (::access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return "";
}

// The splash is 16 x 16 flat squares shown 800 x 800 world units, 50 units each, every square a
// colour of its own, so a screen pixel tells which world point it shows. Rows 2 to 13 are the
// visible 600 units; square (c, r) has its centre at world (-375 + 50c, 375 - 50r).
struct Rgb {
    int r, g, b;
};
Rgb tileColour(int column, int row)
{
    return {8 + 16 * column, 8 + 16 * row, 160};
}

bool writeTileSplash(const std::string& path)
{
    std::vector<unsigned char> rgb;
    for (int row = 0; row < 16; ++row)
        for (int column = 0; column < 16; ++column) {
            const Rgb c = tileColour(column, row);
            rgb.insert(rgb.end(), {static_cast<unsigned char>(c.r), static_cast<unsigned char>(c.g),
                                   static_cast<unsigned char>(c.b)});
        }
    ilInit();
    ilEnable(IL_FILE_OVERWRITE);
    ILuint image = 0;
    ilGenImages(1, &image);
    ilBindImage(image);
    bool ok = ilTexImage(16, 16, 1, 3, IL_RGB, IL_UNSIGNED_BYTE, rgb.data());
    ilRegisterOrigin(IL_ORIGIN_UPPER_LEFT); // row 0 of the data is the picture's top row
    ok = ok && ilSave(IL_PNG, path.c_str());
    ilDeleteImages(1, &image);
    return ok;
}

// Where the 800 x 600 world is drawn, in window pixels from the top-left.
struct Rect {
    int left, top, width, height;
};

// The largest 4:3 rectangle centred in a window.
Rect fourToThreeIn(int w, int h)
{
    Rect r{0, 0, w, h};
    if (w * 3 <= h * 4)
        r.height = w * 3 / 4;
    else
        r.width = h * 4 / 3;
    r.left = (w - r.width) / 2;
    r.top = (h - r.height + 1) / 2;
    return r;
}

struct Point {
    int x, y;
};
Point pixelOf(const Rect& r, float wx, float wy)
{
    return {r.left + static_cast<int>(std::lround((wx + 400) * r.width / 800.0)),
            r.top + static_cast<int>(std::lround((300 - wy) * r.height / 600.0))};
}

bool black(Picture::Pixel p)
{
    return p.r + p.g + p.b < 12;
}

// Every visible square shows its own colour at its centre, the bars around the rectangle are
// black right up to its edges, and its edges are not. Returns the first mismatches, one per line,
// and how many there were.
std::string tileMismatches(const Picture& shot, const Rect& r)
{
    std::ostringstream out;
    for (int row = 2; row <= 13; ++row)
        for (int column = 0; column < 16; ++column) {
            const Point at = pixelOf(r, -375.0f + 50 * column, 375.0f - 50 * row);
            const Picture::Pixel p = shot.at(at.x, at.y);
            const Rgb want = tileColour(column, row);
            if (std::abs(p.r - want.r) > 6 || std::abs(p.g - want.g) > 6 || std::abs(p.b - want.b) > 6)
                out << "square " << column << "," << row << " at pixel " << at.x << "," << at.y << " is " << p.r
                    << "," << p.g << "," << p.b << "\n";
        }
    for (int k = 1; k < 8; ++k) {
        const int y = r.top + r.height * k / 8;
        const int x = r.left + r.width * k / 8;
        const Point inside[4] = {{r.left, y}, {r.left + r.width - 1, y}, {x, r.top}, {x, r.top + r.height - 1}};
        const Point outside[4] = {{r.left - 1, y}, {r.left + r.width, y}, {x, r.top - 1}, {x, r.top + r.height}};
        for (int side = 0; side < 4; ++side) {
            if (black(shot.at(inside[side].x, inside[side].y)))
                out << "picture edge pixel " << inside[side].x << "," << inside[side].y << " is black\n";
            const Point o = outside[side];
            if (o.x >= 0 && o.y >= 0 && o.x < shot.width && o.y < shot.height && !black(shot.at(o.x, o.y)))
                out << "bar pixel " << o.x << "," << o.y << " is not black\n";
        }
    }
    // Only the first few lines: a picture drawn in the wrong place fails everywhere.
    std::istringstream all(out.str());
    std::string line, shown;
    int lines = 0;
    while (std::getline(all, line))
        if (++lines <= 8)
            shown += line + "\n";
    if (lines > 8)
        shown += "... " + std::to_string(lines) + " mismatches in all\n";
    return shown;
}

// An X server of its own, a window manager on it (or none), and the game started in a scratch
// folder with the square-tiled splash and a two-level file.
class Desktop {
public:
    ~Desktop()
    {
        game.kill();
        manager.kill();
        screen.reset(); // before its server goes, or Xlib ends the test program
        server.kill();
        // The other tests of this program use the display they were given.
        if (!previousDisplay.empty())
            ::setenv("DISPLAY", previousDisplay.c_str(), 1);
    }

    // manager: "matchbox-window-manager", "openbox" or "" for none.
    void start(int width, int height, const std::string& managerName)
    {
        const std::string xvfb = onPath("Xvfb");
        ASSERT_FALSE(xvfb.empty()) << "Xvfb is not installed";
        // -displayfd picks a free display and prints its number on standard output.
        ASSERT_TRUE(server.start(xvfb,
                                 {"-displayfd", "1", "-screen", "0", std::to_string(width) + "x" + std::to_string(height) + "x24",
                                  "-nolisten", "tcp", "-noreset"},
                                 "/tmp"));
        // The number is a line of its own among the server's messages on standard error.
        ASSERT_TRUE(waitUntil("Xvfb to say its display number", [&] {
            std::istringstream lines(server.output());
            std::string line;
            while (std::getline(lines, line) && display.empty())
                if (!line.empty() && line.find_first_not_of("0123456789") == std::string::npos && !lines.eof())
                    display = ":" + line;
            return !display.empty();
        })) << server.output();
        if (const char* given = std::getenv("DISPLAY"))
            previousDisplay = given;
        ::setenv("DISPLAY", display.c_str(), 1);
        screen = std::make_unique<GameSession::Screen>();
        ASSERT_TRUE(screen->ok()) << "cannot open " << display;

        if (!managerName.empty()) {
            const std::string program = onPath(managerName);
            ASSERT_FALSE(program.empty()) << managerName << " is not installed";
            std::vector<std::string> args;
            if (managerName == "matchbox-window-manager")
                args = {"-use_titlebar", "no"};
            ASSERT_TRUE(manager.start(program, args, "/tmp", {"DISPLAY=" + display}));
            // Both managers announce themselves through the usual hint once they run.
            ASSERT_TRUE(waitUntil(managerName + " to start", [&] { return run({"wmctrl", "-m"}) == 0; }))
                << manager.output();
        }

        ASSERT_TRUE(writeTileSplash(dir.path() + "/splash.png"));
        dir.copy(dir.path() + "/splash.png", "img/splash.jpg"); // the file's bytes say PNG
        const std::string data = std::string(ORVANDEL_SOURCE_DIR) + "/data/";
        for (const char* name : {"bg.jpg", "instructions.jpg", "reset.png", "maze2.jpg", "maze_special.jpg", "piece.png"})
            dir.copy(data + "img/" + name, std::string("img/") + name);
        for (int n = 1; n <= 7; ++n)
            for (const char* suffix : {".png", "a.png"})
                dir.copy(data + "img/shape" + std::to_string(n) + suffix, "img/shape" + std::to_string(n) + suffix);
        dir.copy(std::string(ORVANDEL_SOURCE_DIR) + "/tests/screens/fixtures/two-levels.txt", "level.txt");
        ASSERT_TRUE(game.start(ORVANDEL_GAME, {}, dir.path(), {"DISPLAY=" + display, "SDL_AUDIODRIVER=dummy"}));
        ASSERT_TRUE(game.waitForOutput("Loaded texture ./img/splash.jpg", 30)) << game.output();
        window = screen->findWindow("Orvandel", 30);
        ASSERT_NE(window, 0u) << game.output();
    }

    // Runs a command on this display to its end; its exit status.
    int run(const std::vector<std::string>& command)
    {
        Process p;
        const std::string program = onPath(command[0]);
        if (program.empty() || !p.start(program, {command.begin() + 1, command.end()}, "/tmp", {"DISPLAY=" + display}))
            return -1;
        return p.wait(20);
    }

    ::testing::AssertionResult waitForSize(int width, int height)
    {
        return waitUntil("the window to become " + std::to_string(width) + " x " + std::to_string(height), [&] {
            int x, y, w, h;
            return screen->geometry(window, x, y, w, h) && w == width && h == height;
        });
    }

    // Waits until the game draws the tiled splash whole in r; what is still amiss when the time
    // runs out, or nothing.
    std::string waitForTiles(const Rect& r)
    {
        std::string amiss;
        pollUntil([&] { return (amiss = tileMismatches(shot(), r)).empty(); });
        return amiss;
    }

    // Waits until the window is no longer 800 x 600 and the splash is drawn whole at the size it
    // has (a manager may resize more than once); the rectangle the world fills.
    Rect maximizedPicture()
    {
        Rect r{0, 0, 800, 600};
        pollUntil([&] {
            int x, y, w, h;
            if (!screen->geometry(window, x, y, w, h) || (w == 800 && h == 600))
                return false;
            r = fourToThreeIn(w, h);
            return tileMismatches(shot(), r).empty();
        });
        return r;
    }

    Picture shot() { return screen->grab(window); }
    ::testing::AssertionResult waitFor(const std::string& what, const std::function<bool(const Picture&)>& wanted,
                                       Picture& shown)
    {
        return screen->waitForPicture(window, what, wanted, shown);
    }

    // The pointer to a world point, or a click there, with the world drawn in r.
    void moveToWorld(const Rect& r, float wx, float wy)
    {
        const Point at = pixelOf(r, wx, wy);
        screen->moveTo(window, at.x, at.y);
    }
    void clickWorld(const Rect& r, float wx, float wy)
    {
        const Point at = pixelOf(r, wx, wy);
        screen->click(window, at.x, at.y);
    }
    // The shape in hand carried to a world point and drawn there, by way of the empty top left
    // corner.
    ::testing::AssertionResult carryWorld(const Rect& r, float wx, float wy)
    {
        const Point at = pixelOf(r, wx, wy);
        const Point park = pixelOf(r, -340, 250);
        return screen->carry(window, at.x, at.y, park.x, park.y, 30 * r.width / 800);
    }

    std::string display;
    std::string previousDisplay;
    std::unique_ptr<GameSession::Screen> screen;
    ScratchDir dir;
    Process server;
    Process manager;
    Process game;
    GameSession::Window window = 0;
};

// The blue channel summed over a square of world units around a point: the hover tints lower it.
long blueAround(const Picture& p, const Rect& r, float wx, float wy, float half)
{
    const Point a = pixelOf(r, wx - half, wy + half);
    const Point b = pixelOf(r, wx + half, wy - half);
    long blue = 0;
    for (int y = a.y; y <= b.y; ++y)
        for (int x = a.x; x <= b.x; ++x)
            blue += p.at(x, y).b;
    return blue;
}

// Matter (cyan glass) covers the centre of a block slot; an emptied slot shows the dark room.
bool matterAt(const Picture& p, const Rect& r, float wx, float wy)
{
    const Point at = pixelOf(r, wx, wy);
    return p.at(at.x, at.y).g > 110;
}

// Block slot (column, row) centres of the fixture's first level: cells of 40 units, the block
// centred at (0, -30).
float slotX(int column) { return -180.0f + 40 * column; }
float slotY(int row) { return 30.0f - 40 * row; }

// The play screen is on show, drawn in r: its background in the empty corners above the maze and
// matter in every slot of the block.
bool playShown(const Picture& p, const Rect& r)
{
    static const FullScreenPicture background(std::string(ORVANDEL_SOURCE_DIR) + "/data/img/bg.jpg");
    for (const Point world : {Point{-340, 250}, Point{0, 270}, Point{340, 250}}) {
        const Point at = pixelOf(r, static_cast<float>(world.x), static_cast<float>(world.y));
        if (distance(p.at(at.x, at.y), background.atWindow(world.x + 400, 300 - world.y)) > 45)
            return false;
    }
    for (int c = 0; c < 10; ++c)
        for (int row = 0; row < 4; ++row)
            if (!matterAt(p, r, slotX(c), slotY(row)))
                return false;
    return true;
}

// From the splash into play, then: the hover tints fall on the shape button and the reset
// button under the pointer; a click on shape button 1 puts its template in hand, a click on the
// block cuts, and a click on the reset button makes the block whole again.
void playLandsWhereDrawn(Desktop& d, const Rect& r)
{
    auto moveTo = [&](float wx, float wy) { d.moveToWorld(r, wx, wy); };
    auto clickAt = [&](float wx, float wy) { d.clickWorld(r, wx, wy); };
    auto blockWhole = [&](const Picture& p) {
        for (int c = 0; c < 10; ++c)
            for (int row = 0; row < 4; ++row)
                if (!matterAt(p, r, slotX(c), slotY(row)))
                    return false;
        return true;
    };
    clickAt(0, 0);
    clickAt(0, 0);
    moveTo(0, 250);
    Picture plain;
    ASSERT_TRUE(d.waitFor("the play screen with matter in every block slot", [&](const Picture& p) { return playShown(p, r); }, plain));

    moveTo(320, -160); // shape button 3
    Picture onButton;
    EXPECT_TRUE(d.waitFor("shape button 3 tinted under the pointer", [&](const Picture& p) {
        return blueAround(p, r, 320, -160, 30) < blueAround(plain, r, 320, -160, 30) * 0.95;
    }, onButton));
    EXPECT_NEAR(blueAround(onButton, r, 350, -45, 40), blueAround(plain, r, 350, -45, 40),
                blueAround(plain, r, 350, -45, 40) * 0.03);

    moveTo(350, -45); // reset
    Picture onReset;
    EXPECT_TRUE(d.waitFor("the reset button tinted under the pointer", [&](const Picture& p) {
        return blueAround(p, r, 350, -45, 40) < blueAround(plain, r, 350, -45, 40) * 0.8;
    }, onReset));

    // Shape button 1 (the four-long bar) into hand; laid flat over block row 0, columns 0 to 3.
    clickAt(-320, -260);
    EXPECT_TRUE(d.carryWorld(r, slotX(0) + 60, slotY(0)));
    clickAt(slotX(0) + 60, slotY(0));
    moveTo(0, 250);
    Picture cut;
    EXPECT_TRUE(d.waitFor("block row 0 cut at columns 0 to 3", [&](const Picture& p) {
        for (int c = 0; c < 4; ++c)
            if (matterAt(p, r, slotX(c), slotY(0)))
                return false;
        return true;
    }, cut));
    EXPECT_TRUE(matterAt(cut, r, slotX(4), slotY(0)));
    EXPECT_TRUE(matterAt(cut, r, slotX(0), slotY(1)));

    clickAt(350, -45);
    moveTo(0, 250);
    Picture whole;
    EXPECT_TRUE(d.waitFor("the block whole again after reset", blockWhole, whole));
}

void saveOnFailure(Desktop& d, const char* name)
{
    if (::testing::Test::HasFailure() && d.screen) {
        d.shot().savePpm(std::string(ORVANDEL_BINARY_DIR) + "/" + name + "-failure.ppm");
        std::printf("game output:\n%s\n", d.game.output().c_str());
    }
}

TEST(DesktopWindowTest, ScreenFillingManagerShowsTheWholeWorldInTheCentredFourToThree)
{
    Desktop d;
    ASSERT_NO_FATAL_FAILURE(d.start(1920, 1080, "matchbox-window-manager"));
    ASSERT_TRUE(d.waitForSize(1920, 1080)) << "matchbox did not fill the screen";
    const Rect r{240, 0, 1440, 1080};
    EXPECT_EQ(d.waitForTiles(r), "");
    playLandsWhereDrawn(d, r);
    saveOnFailure(d, "matchbox");
}

TEST(DesktopWindowTest, MaximizedAndFullScreenWindowsShowTheWholeWorldAndComeBackFourToThree)
{
    Desktop d;
    ASSERT_NO_FATAL_FAILURE(d.start(1920, 1080, "openbox"));
    ASSERT_TRUE(d.waitForSize(800, 600));
    EXPECT_EQ(d.waitForTiles(Rect{0, 0, 800, 600}), "");

    ASSERT_EQ(d.run({"wmctrl", "-r", "Orvandel", "-b", "add,fullscreen"}), 0);
    ASSERT_TRUE(d.waitForSize(1920, 1080));
    EXPECT_EQ(d.waitForTiles(Rect{240, 0, 1440, 1080}), "") << "full screen";
    ASSERT_EQ(d.run({"wmctrl", "-r", "Orvandel", "-b", "remove,fullscreen"}), 0);
    ASSERT_TRUE(d.waitForSize(800, 600));
    EXPECT_EQ(d.waitForTiles(Rect{0, 0, 800, 600}), "") << "back from full screen";

    ASSERT_EQ(d.run({"wmctrl", "-r", "Orvandel", "-b", "add,maximized_vert,maximized_horz"}), 0);
    const Rect maximized = d.maximizedPicture();
    ASSERT_NE(maximized.width, 800) << "the window was not maximized";
    EXPECT_EQ(tileMismatches(d.shot(), maximized), "") << "maximized";
    playLandsWhereDrawn(d, maximized);

    // Un-maximized, the window is 4:3 again and the pointer maps through all of it.
    ASSERT_EQ(d.run({"wmctrl", "-r", "Orvandel", "-b", "remove,maximized_vert,maximized_horz"}), 0);
    ASSERT_TRUE(d.waitForSize(800, 600));
    const Rect whole{0, 0, 800, 600};
    d.moveToWorld(whole, 0, 250);
    Picture unmaximized;
    ASSERT_TRUE(d.waitFor("the play screen drawn at 800 x 600", [&](const Picture& p) { return playShown(p, whole); }, unmaximized));
    const long plain = blueAround(unmaximized, whole, 350, -45, 40);
    d.moveToWorld(whole, 350, -45);
    Picture tinted;
    EXPECT_TRUE(d.waitFor("the reset button tinted after un-maximizing", [&](const Picture& p) {
        return blueAround(p, whole, 350, -45, 40) < plain * 0.8;
    }, tinted));
    saveOnFailure(d, "openbox");
}

// The window system refuses a side of 0, and Xlib's default answer to that ends the program. The
// game survives the narrowest and flattest windows, with and without a manager, and draws whole
// again once the window is wide again.
TEST(DesktopWindowTest, NarrowestAndFlattestWindowsLeaveTheGameRunning)
{
    for (const char* managerName : {"", "openbox"}) {
        SCOPED_TRACE(*managerName ? managerName : "no window manager");
        Desktop d;
        ASSERT_NO_FATAL_FAILURE(d.start(1920, 1080, managerName));
        const struct {
            int width, height;
        } sizes[] = {{1, 600}, {800, 1}, {1, 1}, {2, 1}, {1, 2}};
        // The game answers each size by asking for the 4:3 height of its width, at least 1; once the
        // window has that size, the game has taken in every size before. Where the answer is the
        // size itself, the next answer tells.
        // Now and then a size asked while openbox is still carrying out another is lost, whoever
        // asked it: the size is asked again, every few seconds, until the window has the one awaited.
        const auto resizeUntil = [&](int width, int height, int awaitedHeight) {
            return waitUntil("the window to become " + std::to_string(width) + " x " + std::to_string(awaitedHeight), [&] {
                d.run({"xdotool", "windowsize", std::to_string(d.window), std::to_string(width), std::to_string(height)});
                return pollUntil([&] {
                    int x, y, w, h;
                    return d.screen->geometry(d.window, x, y, w, h) && w == width && h == awaitedHeight;
                }, 3);
            });
        };
        std::string since;
        for (const auto& s : sizes) {
            since += (since.empty() ? "" : " or ") + std::to_string(s.width) + "x" + std::to_string(s.height);
            const int answer = std::max(1, s.width * 3 / 4);
            if (answer == s.height) {
                d.run({"xdotool", "windowsize", std::to_string(d.window), std::to_string(s.width), std::to_string(s.height)});
                continue;
            }
            EXPECT_TRUE(resizeUntil(s.width, s.height, answer));
            ASSERT_TRUE(d.game.running()) << "ended at " << since << ": " << d.game.output();
            since.clear();
        }
        ASSERT_TRUE(resizeUntil(800, 600, 600));
        EXPECT_EQ(d.waitForTiles(Rect{0, 0, 800, 600}), "");
        saveOnFailure(d, *managerName ? "narrow-openbox" : "narrow");
        d.screen->moveTo(d.window, 400, 300); // keys go to the window under the pointer
        d.screen->tap("Escape");
        EXPECT_EQ(d.game.wait(20), 0) << d.game.output();
    }
}

// The server's auto-repeat (on, 660 ms then 25 a second, as Xvfb starts) turns a held key into a
// stream of presses and releases. Holding "z" for 2 s still turns the shape in hand once, when
// the key is let go: nothing turns while it is held, and it ends where one tap leaves it.
TEST(DesktopWindowTest, HeldKeyTurnsOnceOnRelease)
{
    Desktop d;
    ASSERT_NO_FATAL_FAILURE(d.start(1024, 768, ""));
    const Rect r{0, 0, 800, 600};
    {
        Display* x = XOpenDisplay(d.display.c_str());
        ASSERT_NE(x, nullptr);
        XKeyboardState keyboard;
        XGetKeyboardControl(x, &keyboard);
        XCloseDisplay(x);
        ASSERT_EQ(keyboard.global_auto_repeat, AutoRepeatModeOn) << "the server does not repeat keys";
    }
    auto clickAt = [&](float wx, float wy) { d.clickWorld(r, wx, wy); };
    // The T of shape button 2 has four different quarter turns; carried to an empty corner.
    clickAt(0, 0);
    clickAt(0, 0);
    Picture shown;
    ASSERT_TRUE(d.waitFor("the play screen", [&](const Picture& p) { return playShown(p, r); }, shown));
    clickAt(-310, -210);
    const Point place = pixelOf(r, -280, 200);
    auto region = [&](const Picture& p) {
        Picture part;
        part.width = 200;
        part.height = 200;
        for (int y = place.y - 100; y < place.y + 100; ++y)
            for (int x = place.x - 100; x < place.x + 100; ++x) {
                const Picture::Pixel c = p.at(x, y);
                part.rgb.insert(part.rgb.end(), {uint8_t(c.r), uint8_t(c.g), uint8_t(c.b)});
            }
        return part;
    };
    auto differ = [](const Picture& a, const Picture& b) {
        long sum = 0;
        for (size_t i = 0; i < a.rgb.size(); ++i)
            sum += std::abs(int(a.rgb[i]) - int(b.rgb[i]));
        return double(sum) / a.rgb.size();
    };
    // The corner is bare background, which does not change from one picture to the next: the
    // shape has stopped turning once two pictures a turn's time apart are the same.
    auto settled = [&](const std::string& what, const std::function<bool(const Picture&)>& wanted) {
        Picture now;
        EXPECT_TRUE(waitUntil(what, [&] {
            const Picture before = region(d.shot());
            sleepSeconds(Shape::turnSeconds);
            now = region(d.shot());
            return wanted(now) && differ(before, now) < 0.2;
        }));
        return now;
    };
    const Picture bare = region(d.shot());
    d.moveToWorld(r, -280, 200);
    ASSERT_TRUE(d.waitFor("the T in hand in the corner", [&](const Picture& p) { return differ(bare, region(p)) > 3; }, shown));
    const Picture flat = region(shown);
    d.screen->tap("z");
    const Picture once = settled("the T to turn and stop", [&](const Picture& p) { return differ(flat, p) > 3; });
    ASSERT_GT(differ(flat, once), 3) << "a tap did not turn the shape";
    d.screen->tap("x");
    ASSERT_TRUE(d.waitFor("the T turned back", [&](const Picture& p) { return differ(flat, region(p)) < 1; }, shown))
        << "x did not turn it back";

    // The hold itself is the server's own time: held past the repeat delay, then let go.
    d.screen->key("z", true);
    sleepSeconds(1.2);
    const Picture held1 = region(d.shot());
    sleepSeconds(0.5);
    const Picture held2 = region(d.shot());
    sleepSeconds(0.3);
    d.screen->key("z", false);
    const Picture released = settled("the T to turn and stop after the key's release", [&](const Picture& p) { return differ(flat, p) > 3; });
    EXPECT_LT(differ(flat, held1), 1) << "the shape turned while the key was held";
    EXPECT_LT(differ(flat, held2), 1) << "the shape turned while the key was held";
    EXPECT_LT(differ(once, released), 1) << "the release did not leave exactly one quarter turn";
    saveOnFailure(d, "held-key");
}

} // namespace
