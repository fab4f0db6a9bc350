#include "common/GameSession.h"

#include <IL/il.h>
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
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
        for (int i = 0; i < 400 && display.empty(); ++i) {
            std::istringstream lines(server.output());
            std::string line;
            while (std::getline(lines, line) && display.empty())
                if (!line.empty() && line.find_first_not_of("0123456789") == std::string::npos && !lines.eof())
                    display = ":" + line;
            if (display.empty())
                sleepSeconds(0.05);
        }
        ASSERT_FALSE(display.empty()) << server.output();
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
            bool up = false;
            for (int i = 0; i < 100 && !up; ++i) {
                up = run({"wmctrl", "-m"}) == 0;
                if (!up)
                    sleepSeconds(0.1);
            }
            ASSERT_TRUE(up) << managerName << " did not start: " << manager.output();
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
        sleepSeconds(0.5);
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

    // Waits until the window has the size, then a little longer for the game to draw at it.
    bool waitForSize(int width, int height)
    {
        for (int i = 0; i < 200; ++i) {
            int x, y, w, h;
            if (screen->geometry(window, x, y, w, h) && w == width && h == height) {
                sleepSeconds(0.5);
                return true;
            }
            sleepSeconds(0.05);
        }
        return false;
    }

    // Waits until the window size settles and returns the rectangle the world should fill.
    Rect settledPicture()
    {
        int x, y, w = 0, h = 0, lastW = -1, lastH = -1;
        for (int stable = 0, i = 0; stable < 6 && i < 200; ++i) {
            screen->geometry(window, x, y, w, h);
            stable = (w == lastW && h == lastH) ? stable + 1 : 0;
            lastW = w;
            lastH = h;
            sleepSeconds(0.05);
        }
        sleepSeconds(0.3);
        return fourToThreeIn(w, h);
    }

    Picture shot() { return screen->grab(window); }

    // The pointer to a world point, or a click there, with the world drawn in r; then a pause
    // for the game to draw what follows.
    void moveToWorld(const Rect& r, float wx, float wy)
    {
        const Point at = pixelOf(r, wx, wy);
        screen->moveTo(window, at.x, at.y);
        sleepSeconds(0.4);
    }
    void clickWorld(const Rect& r, float wx, float wy)
    {
        const Point at = pixelOf(r, wx, wy);
        screen->click(window, at.x, at.y);
        sleepSeconds(0.4);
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

// From the splash into play, then: the hover tints fall on the shape button and the reset
// button under the pointer; a click on shape button 1 puts its template in hand, a click on the
// block cuts, and a click on the reset button makes the block whole again.
void playLandsWhereDrawn(Desktop& d, const Rect& r)
{
    auto moveTo = [&](float wx, float wy) { d.moveToWorld(r, wx, wy); };
    auto clickAt = [&](float wx, float wy) { d.clickWorld(r, wx, wy); };
    clickAt(0, 0);
    clickAt(0, 0);
    moveTo(0, 250);
    const Picture plain = d.shot();
    for (int c = 0; c < 10; ++c)
        for (int row = 0; row < 4; ++row)
            ASSERT_TRUE(matterAt(plain, r, slotX(c), slotY(row))) << "no matter seen at block slot " << c << "," << row;

    moveTo(320, -160); // shape button 3
    const Picture onButton = d.shot();
    EXPECT_LT(blueAround(onButton, r, 320, -160, 30), blueAround(plain, r, 320, -160, 30) * 0.95)
        << "shape button 3 is not tinted under the pointer";
    EXPECT_NEAR(blueAround(onButton, r, 350, -45, 40), blueAround(plain, r, 350, -45, 40),
                blueAround(plain, r, 350, -45, 40) * 0.03);

    moveTo(350, -45); // reset
    const Picture onReset = d.shot();
    EXPECT_LT(blueAround(onReset, r, 350, -45, 40), blueAround(plain, r, 350, -45, 40) * 0.8)
        << "the reset button is not tinted under the pointer";

    // Shape button 1 (the four-long bar) into hand; laid flat over block row 0, columns 0 to 3.
    clickAt(-320, -260);
    moveTo(slotX(0) + 60, slotY(0));
    clickAt(slotX(0) + 60, slotY(0));
    moveTo(0, 250);
    const Picture cut = d.shot();
    for (int c = 0; c < 4; ++c)
        EXPECT_FALSE(matterAt(cut, r, slotX(c), slotY(0))) << "slot " << c << ",0 was not cut";
    EXPECT_TRUE(matterAt(cut, r, slotX(4), slotY(0)));
    EXPECT_TRUE(matterAt(cut, r, slotX(0), slotY(1)));

    clickAt(350, -45);
    moveTo(0, 250);
    const Picture whole = d.shot();
    for (int c = 0; c < 4; ++c)
        EXPECT_TRUE(matterAt(whole, r, slotX(c), slotY(0))) << "reset did not give slot " << c << ",0 back";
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
    EXPECT_EQ(tileMismatches(d.shot(), r), "");
    playLandsWhereDrawn(d, r);
    saveOnFailure(d, "matchbox");
}

TEST(DesktopWindowTest, MaximizedAndFullScreenWindowsShowTheWholeWorldAndComeBackFourToThree)
{
    Desktop d;
    ASSERT_NO_FATAL_FAILURE(d.start(1920, 1080, "openbox"));
    ASSERT_TRUE(d.waitForSize(800, 600));
    EXPECT_EQ(tileMismatches(d.shot(), Rect{0, 0, 800, 600}), "");

    ASSERT_EQ(d.run({"wmctrl", "-r", "Orvandel", "-b", "add,fullscreen"}), 0);
    ASSERT_TRUE(d.waitForSize(1920, 1080));
    EXPECT_EQ(tileMismatches(d.shot(), Rect{240, 0, 1440, 1080}), "") << "full screen";
    ASSERT_EQ(d.run({"wmctrl", "-r", "Orvandel", "-b", "remove,fullscreen"}), 0);
    ASSERT_TRUE(d.waitForSize(800, 600));
    EXPECT_EQ(tileMismatches(d.shot(), Rect{0, 0, 800, 600}), "") << "back from full screen";

    ASSERT_EQ(d.run({"wmctrl", "-r", "Orvandel", "-b", "add,maximized_vert,maximized_horz"}), 0);
    const Rect maximized = d.settledPicture();
    ASSERT_NE(maximized.width, 800) << "the window was not maximized";
    EXPECT_EQ(tileMismatches(d.shot(), maximized), "") << "maximized";
    playLandsWhereDrawn(d, maximized);

    // Un-maximized, the window is 4:3 again and the pointer maps through all of it.
    ASSERT_EQ(d.run({"wmctrl", "-r", "Orvandel", "-b", "remove,maximized_vert,maximized_horz"}), 0);
    ASSERT_TRUE(d.waitForSize(800, 600));
    const Rect whole{0, 0, 800, 600};
    d.moveToWorld(whole, 0, 250);
    const long plain = blueAround(d.shot(), whole, 350, -45, 40);
    d.moveToWorld(whole, 350, -45);
    EXPECT_LT(blueAround(d.shot(), whole, 350, -45, 40), plain * 0.8) << "reset not tinted after un-maximizing";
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
        for (const auto& s : sizes) {
            d.run({"xdotool", "windowsize", std::to_string(d.window), std::to_string(s.width), std::to_string(s.height)});
            sleepSeconds(0.6);
            ASSERT_TRUE(d.game.running()) << "ended at " << s.width << "x" << s.height << ": " << d.game.output();
        }
        d.run({"xdotool", "windowsize", std::to_string(d.window), "800", "600"});
        ASSERT_TRUE(d.waitForSize(800, 600));
        EXPECT_EQ(tileMismatches(d.shot(), Rect{0, 0, 800, 600}), "");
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
    clickAt(-310, -210);
    const Point place = pixelOf(r, -280, 200);
    d.moveToWorld(r, -280, 200);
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
    const Picture flat = region(d.shot());
    d.screen->tap("z");
    sleepSeconds(0.5);
    const Picture once = region(d.shot());
    ASSERT_GT(differ(flat, once), 3) << "a tap did not turn the shape";
    d.screen->tap("x");
    sleepSeconds(0.5);
    ASSERT_LT(differ(flat, region(d.shot())), 1) << "x did not turn it back";

    d.screen->key("z", true);
    sleepSeconds(1.2);
    const Picture held1 = region(d.shot());
    sleepSeconds(0.5);
    const Picture held2 = region(d.shot());
    sleepSeconds(0.3);
    d.screen->key("z", false);
    sleepSeconds(0.5);
    const Picture released = region(d.shot());
    EXPECT_LT(differ(flat, held1), 1) << "the shape turned while the key was held";
    EXPECT_LT(differ(flat, held2), 1) << "the shape turned while the key was held";
    EXPECT_LT(differ(once, released), 1) << "the release did not leave exactly one quarter turn";
    saveOnFailure(d, "held-key");
}

} // namespace
