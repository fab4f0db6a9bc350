// The game's pictures as DevIL decodes them: present, the right proportions, transparent where
// they are laid over other things, and wall tiles whose walls stand exactly where their masks say.
#include "puzzle/ShapeTable.h"

#include <IL/il.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

namespace {

const std::string imgDir = ORVANDEL_SOURCE_DIR "/data/img/";

struct Rgba {
    int r, g, b, a;
    int luminance() const { return (r * 299 + g * 587 + b * 114) / 1000; }
};

// One decoded picture, read with its top row first whatever origin DevIL reports.
class Picture {
public:
    explicit Picture(const std::string& name)
    {
        static bool started = false;
        if (!started) {
            ilInit();
            started = true;
        }
        ilGenImages(1, &image);
        ilBindImage(image);
        loaded = ilLoadImage(name.c_str()) == IL_TRUE;
        if (!loaded)
            return;
        width = ilGetInteger(IL_IMAGE_WIDTH);
        height = ilGetInteger(IL_IMAGE_HEIGHT);
        const int format = ilGetInteger(IL_IMAGE_FORMAT);
        hasAlpha = format == IL_RGBA || format == IL_BGRA || format == IL_LUMINANCE_ALPHA;
        lowerLeft = ilGetInteger(IL_IMAGE_ORIGIN) == IL_ORIGIN_LOWER_LEFT;
        ilConvertImage(IL_RGBA, IL_UNSIGNED_BYTE);
        const ILubyte* data = ilGetData();
        pixels.assign(data, data + static_cast<size_t>(width) * height * 4);
    }
    ~Picture() { ilDeleteImages(1, &image); }
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    // x from the left and y from the top, in pixels.
    Rgba at(int x, int y) const
    {
        const int row = lowerLeft ? height - 1 - y : y;
        const unsigned char* p = &pixels[(static_cast<size_t>(row) * width + x) * 4];
        return Rgba{p[0], p[1], p[2], p[3]};
    }
    // u and v as fractions of the width and height, v = 0 at the top (as the game's quads map them).
    Rgba atUv(double u, double v) const
    {
        const int x = std::min(width - 1, std::max(0, static_cast<int>(u * width)));
        const int y = std::min(height - 1, std::max(0, static_cast<int>(v * height)));
        return at(x, y);
    }

    bool loaded = false;
    bool hasAlpha = false;
    bool lowerLeft = false;
    int width = 0;
    int height = 0;

private:
    ILuint image = 0;
    std::vector<unsigned char> pixels;
};

// Sand-stone walls are bright and warm; open floor is a dark slate blue.
bool looksLikeWall(Rgba c) { return c.luminance() >= 140 && c.r > c.b + 40; }
bool looksLikeFloor(Rgba c) { return c.luminance() <= 95 && c.b >= c.r; }

struct PictureCase {
    const char* name;
    double aspect;    // width / height
    bool transparent; // drawn over other things: needs an alpha channel with clear parts
};

// The game names its pictures from its working directory ("./img/shape1a.png").
const char* fileName(const char* gamePath)
{
    return std::strrchr(gamePath, '/') + 1;
}

// The pictures the screens name, then each shape's square button and its template, as wide as
// the shape's slots are.
std::vector<PictureCase> everyPicture()
{
    std::vector<PictureCase> cases = {
        {"splash.jpg", 1.0, false}, {"instructions.jpg", 1.0, false}, {"end.jpg", 1.0, false},
        {"bg.jpg", 1.0, false},     {"maze2.jpg", 1.0, false},        {"maze_special.jpg", 0.9 / 0.24, false},
        {"piece.png", 1.0, true},   {"reset.png", 1.0, true},
    };
    for (const ShapeTable::Entry& shape : ShapeTable::entries) {
        cases.push_back({fileName(shape.button), 1.0, true});
        cases.push_back({fileName(shape.picture), static_cast<double>(shape.columns) / shape.rows, true});
    }
    return cases;
}

void PrintTo(const PictureCase& c, std::ostream* os) { *os << c.name; }

class EveryPicture : public testing::TestWithParam<PictureCase> {};

TEST_P(EveryPicture, DecodesWithItsProportionsAndAlpha)
{
    const PictureCase& c = GetParam();
    Picture p(imgDir + c.name);
    ASSERT_TRUE(p.loaded) << c.name << " missing or not decodable";
    EXPECT_NEAR(static_cast<double>(p.width) / p.height, c.aspect, 0.01 * c.aspect)
        << c.name << " is " << p.width << " x " << p.height;
    EXPECT_LE(p.width, 1024);
    EXPECT_LE(p.height, 1024);
    EXPECT_EQ(p.hasAlpha, c.transparent) << c.name;
    if (c.transparent) {
        EXPECT_EQ(p.at(0, 0).a, 0) << c.name << ": corners must be clear";
        EXPECT_EQ(p.at(p.width - 1, p.height - 1).a, 0) << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Pictures, EveryPicture, testing::ValuesIn(everyPicture()),
                         [](const testing::TestParamInfo<PictureCase>& info) {
                             std::string n = info.param.name;
                             for (char& ch : n)
                                 if (ch == '.')
                                     ch = '_';
                             return n;
                         });

TEST(MatterPicture, IsASolidCellInAClearSquare)
{
    Picture p(imgDir + "piece.png");
    ASSERT_TRUE(p.loaded);
    EXPECT_EQ(p.atUv(0.5, 0.5).a, 255);
    EXPECT_EQ(p.atUv(0.0, 0.5).a < 64, true) << "the cell must not fill its square to the edge";
    const Rgba c = p.atUv(0.5, 0.5);
    EXPECT_GT(c.g, c.r + 60) << "matter is cyan, unlike the sand walls";
    EXPECT_GT(c.b, c.r + 60);
}

// Each template's picture is its shape's stencil, slot for slot as the game lays its cells (row 0
// at the top): a filled slot is visible with a strong outline, an empty one fully clear.
bool fills(const ShapeTable::Entry& shape, int column, int row)
{
    for (const auto& cell : shape.cells)
        if (cell[0] == column && cell[1] == row)
            return true;
    return false;
}

TEST(TemplatePictures, ShowExactlyTheirShapesCells)
{
    for (const ShapeTable::Entry& shape : ShapeTable::entries) {
        const char* name = fileName(shape.picture);
        Picture p(imgDir + name);
        ASSERT_TRUE(p.loaded) << name;
        const int rows = shape.rows;
        const int cols = shape.columns;
        EXPECT_EQ(p.width * rows, p.height * cols) << name;
        int shown = 0;
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c) {
                const bool filled = fills(shape, c, r);
                shown += filled;
                // the cell's middle and the middles of its four quarters
                const double pts[5][2] = {{0.5, 0.5}, {0.25, 0.25}, {0.75, 0.25}, {0.25, 0.75}, {0.75, 0.75}};
                for (const auto& q : pts) {
                    const Rgba px = p.atUv((c + q[0]) / cols, (r + q[1]) / rows);
                    if (filled)
                        EXPECT_GT(px.a, 20) << name << " cell " << c << "," << r;
                    else
                        EXPECT_EQ(px.a, 0) << name << " cell " << c << "," << r;
                }
                // the outline of a filled cell is strong, so the player sees what a click cuts
                if (filled) {
                    int strongest = 0;
                    for (int i = 0; i < 16; ++i)
                        strongest = std::max(strongest, p.atUv((c + i / 60.0) / cols, (r + 0.5) / rows).a);
                    EXPECT_GE(strongest, 200) << name << " cell " << c << "," << r;
                }
            }
        EXPECT_EQ(shown, ShapeTable::cellsPerShape) << name;
    }
}

// The game shows a tile through a window 0.24 of the picture wide that starts 0.005 inside its
// quarter; walls have to be seen inside that window. Probes go a little and a fair way in from
// the window's edge, at three places along each edge away from the corners.
struct Window {
    double u0, v0, du, dv; // top-left corner and size, as fractions of the picture
};

// Which of the four sides (1 right, 2 top, 4 left, 8 bottom) show a wall in the window, and
// whether every probe on each side gave a clear answer.
struct Sides {
    int walls = 0;
    int unclear = 0;
};

Sides probeSides(const Picture& p, Window w)
{
    Sides s;
    const double depths[] = {0.002 / 0.24, 0.010 / 0.24}; // as fractions of the window
    const double along[] = {0.35, 0.5, 0.65};
    const int bits[] = {1, 2, 4, 8};
    for (int side : bits) {
        int wall = 0, floor = 0;
        for (double d : depths)
            for (double a : along) {
                double u = a, v = a;
                if (side == 1) u = 1 - d;
                if (side == 2) v = d;
                if (side == 4) u = d;
                if (side == 8) v = 1 - d;
                const Rgba c = p.atUv(w.u0 + u * w.du, w.v0 + v * w.dv);
                wall += looksLikeWall(c);
                floor += looksLikeFloor(c);
            }
        if (wall == 6)
            s.walls |= side;
        else if (floor != 6)
            s.unclear |= side;
    }
    return s;
}

TEST(WallSheet, EachTileShowsTheWallsOfItsMask)
{
    Picture p(imgDir + "maze2.jpg");
    ASSERT_TRUE(p.loaded);
    for (int k = 0; k < 16; ++k) {
        const Window w{0.25 * (k % 4) + 0.005, 0.25 * (k / 4) + 0.005, 0.24, 0.24};
        const Sides s = probeSides(p, w);
        EXPECT_EQ(s.walls, k) << "tile " << k;
        EXPECT_EQ(s.unclear, 0) << "tile " << k << ": neither wall nor floor on sides " << s.unclear;
        EXPECT_TRUE(looksLikeFloor(p.atUv(w.u0 + 0.5 * w.du, w.v0 + 0.5 * w.dv))) << "tile " << k << " centre";
    }
}

TEST(SpecialSheet, StartAndEndAreWalledAboveAndBelowAndUnlikeEachOther)
{
    Picture p(imgDir + "maze_special.jpg");
    ASSERT_TRUE(p.loaded);
    auto window = [](int quarter) { return Window{0.25 * quarter + 0.005, 0.05, 0.24, 0.9}; };
    // the shown window of a tile is square on screen only if the picture keeps it square
    EXPECT_NEAR(0.24 * p.width, 0.9 * p.height, 0.01 * p.width);
    for (int q : {1, 2}) {
        const Sides s = probeSides(p, window(q));
        EXPECT_EQ(s.walls, 10) << "quarter " << q;
        EXPECT_EQ(s.unclear, 0) << "quarter " << q;
    }
    // the centres: a green start, a red-orange end, each unlike floor, wall and matter
    auto mean = [&](int q) {
        const Window w = window(q);
        long r = 0, g = 0, b = 0, n = 0;
        for (int i = 0; i < 9; ++i)
            for (int j = 0; j < 9; ++j) {
                const Rgba c = p.atUv(w.u0 + (0.3 + 0.05 * i) * w.du, w.v0 + (0.3 + 0.05 * j) * w.dv);
                r += c.r, g += c.g, b += c.b, ++n;
            }
        return Rgba{int(r / n), int(g / n), int(b / n), 255};
    };
    const Rgba start = mean(1), end = mean(2), closed = mean(0);
    EXPECT_GT(start.g, start.r + 30);
    EXPECT_GT(start.g, start.b + 10);
    EXPECT_GT(end.r, end.g + 40);
    EXPECT_GT(end.r, end.b + 40);
    // the closed square is dark rock: warm, unlike the blue floor, and darker than a wall
    EXPECT_GT(closed.r, closed.b + 25);
    EXPECT_FALSE(looksLikeFloor(closed));
    EXPECT_FALSE(looksLikeWall(closed));
}

// The full-screen pictures are 800 x 800 units of which the screen shows the middle 600: the
// top and bottom eighths must hold nothing the player needs.
TEST(FullScreenPictures, KeepTheirContentInTheVisibleBand)
{
    for (const char* name : {"splash.jpg", "instructions.jpg", "end.jpg"}) {
        Picture p(imgDir + name);
        ASSERT_TRUE(p.loaded) << name;
        int hiddenBright = 0, shownBright = 0;
        for (int y = 0; y < p.height; y += 2)
            for (int x = 0; x < p.width; x += 2) {
                const bool bright = p.at(x, y).luminance() > 170;
                const bool hidden = y < p.height / 8 || y >= p.height - p.height / 8;
                (hidden ? hiddenBright : shownBright) += bright;
            }
        EXPECT_EQ(hiddenBright, 0) << name;
        EXPECT_GT(shownBright, 2000) << name << ": the visible band should carry readable text";
    }
}

TEST(FullScreenPictures, BackgroundStaysQuietUnderThePlay)
{
    Picture p(imgDir + "bg.jpg");
    ASSERT_TRUE(p.loaded);
    int brightest = 0;
    for (int y = 0; y < p.height; y += 2)
        for (int x = 0; x < p.width; x += 2)
            brightest = std::max(brightest, p.at(x, y).luminance());
    // the walls (sand) and the matter are far brighter than anything here
    EXPECT_LT(brightest, 100);
}

} // namespace
