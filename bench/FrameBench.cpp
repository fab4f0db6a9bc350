// One frame of the play screen as the game draws it, against the fewest GL calls that paint the
// same picture, and against a frame that only clears and swaps; all three in one window, taken in
// turns so that a drifting machine moves them alike. Run it in data/ on an X display.
#include "HeavyScene.h"

#include "app/FrameClock.h"
#include "app/GlutCallbacks.h"
#include "app/State.h"
#include "app/View.h"
#include "puzzle/Level.h"
#include "puzzle/LevelSet.h"
#include "puzzle/Matter.h"
#include "puzzle/MatterGrid.h"
#include "puzzle/PlayLayout.h"
#include "puzzle/Shape.h"
#include "puzzle/Square.h"
#include "render/Sprite.h"
#include "screens/Screens.h"

#include "common/TestWindow.h"

#include <GL/freeglut.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// One sprite of the picture, in draw order, with the translation and turn of what holds it.
struct Item {
    // These pointers are followed afresh at every draw, so one list built at the start keeps up
    // with whatever the updates move, turn or hide.
    const Sprite* sprite;   // not owned; lives in the play screen for the whole run
    const Vec3* holderAt;   // not owned; the block's or the piece's position, or null
    const float* holderTurn; // not owned; the piece's rotation in degrees, or null
};

// A stretch of neighbouring quads that one glDrawArrays call can paint. Vertices are counted, not
// quads, so three quads give a count of 12.
struct Run {
    GLuint texture; // Texture::none: untextured
    bool blend;
    GLint first;    // first vertex
    GLsizei count;  // vertices
};

// Everything the play screen draws, in the order LiveMode::draw paints it.
std::vector<Item> collectItems(Level& level)
{
    // The list keeps addresses inside the level, the block and the piece, so none of them may be
    // replaced while it is in use. Matter added later would not appear in it.
    std::vector<Item> items;
    items.push_back({&liveMode.background, nullptr, nullptr});
    items.push_back({&liveMode.resetButton, nullptr, nullptr});
    for (int c = 0; c < level.columns; ++c)
        for (int r = 0; r < level.rows; ++r) {
            // The square goes in before its occupant, because depth testing is off and a later
            // quad covers an earlier one.
            const Square* square = level.squares[c][r];
            items.push_back({square, nullptr, nullptr});
            if (square->occupant)
                items.push_back({square->occupant, nullptr, nullptr});
        }
    // Block cells are placed relative to the block, so each item also carries the address of the
    // block's position. No turn is passed for them.
    MatterGrid& block = *level.matterGrid;
    for (auto& column : block.cells)
        for (Matter* matter : column)
            if (matter)
                items.push_back({matter, &block.position, nullptr});
    for (Sprite* button : liveMode.shapeButtons)
        items.push_back({button, nullptr, nullptr});
    // There is no null check here: HeavyScene::enter has to put a piece in hand first.
    Shape* piece = liveMode.inHand;
    for (auto& column : piece->cells)
        for (Matter* matter : column)
            if (matter)
                items.push_back({matter, &piece->position, &piece->rotation});
    return items;
}

// The hand-written frame: every quad transformed here into one vertex array, then one bind and one
// draw per run of quads that share a texture and a blend switch.
class HandFrame {
public:
    explicit HandFrame(std::vector<Item> list) : items(std::move(list))
    {
        // A quad has four corners, each with two position floats, two texture floats and four
        // colour floats, hence 8, 8 and 16 per item. In the worst case every quad is a run of its
        // own, so reserving one run per item means draw never allocates.
        positions.resize(items.size() * 8);
        texCoords.resize(items.size() * 8);
        colors.resize(items.size() * 16);
        runs.reserve(items.size());
    }

    // Works in two passes: the first fills the arrays and cuts them into runs, the second sends
    // the runs to GL with as few state changes as it can.
    void draw()
    {
        static const float corners[4][2] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
        // The t coordinate runs against y: the lower corners take 1 and the upper ones 0.
        static const float unitTex[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
        runs.clear();
        int v = 0;
        for (const Item& item : items) {
            const Sprite& s = *item.sprite;
            // A hidden sprite does not advance v, so the vertices stay packed and its two
            // neighbours can still share a run.
            if (s.hidden)
                continue;
            const GLuint texture = s.texture ? s.texture->name : Texture::none;
            // Only neighbours are merged. Sorting by texture would give fewer runs but change
            // which quad covers which, so one texture may come back in several runs.
            if (runs.empty() || runs.back().texture != texture || runs.back().blend != s.blend)
                runs.push_back({texture, s.blend, v, 0});
            const float a = s.rotation * 3.14159265f / 180.0f;
            const float ca = std::cos(a);
            const float sa = std::sin(a);
            float hc = 1;
            float hs = 0;
            // Without a holder turn, the cosine 1 and sine 0 set above leave the point as it is.
            if (item.holderTurn) {
                const float h = *item.holderTurn * 3.14159265f / 180.0f;
                hc = std::cos(h);
                hs = std::sin(h);
            }
            const Vec3 at = item.holderAt ? *item.holderAt : Vec3{0, 0, 0};
            for (int k = 0; k < 4; ++k, ++v) {
                // The order matters: scale and offset, the sprite's own turn, its position, then
                // the holder's turn and position. With a sprite turn of 90 degrees, the local
                // point (20, -20) becomes (20, 20) before the position is added.
                const float lx = s.offset.x + s.scale.x * corners[k][0];
                const float ly = s.offset.y + s.scale.y * corners[k][1];
                const float x = s.position.x + ca * lx - sa * ly;
                const float y = s.position.y + sa * lx + ca * ly;
                positions[v * 2] = at.x + hc * x - hs * y;
                positions[v * 2 + 1] = at.y + hs * x + hc * y;
                float u = unitTex[k][0];
                float t = unitTex[k][1];
                if (s.useTexMatrix) {
                    // Maps the unit square to a part of the texture: offset 0.25 and scale 0.5
                    // turn 0..1 into 0.25..0.75.
                    u = s.texOffset[0] + s.texScale[0] * u;
                    t = s.texOffset[1] + s.texScale[1] * t;
                }
                texCoords[v * 2] = u;
                texCoords[v * 2 + 1] = t;
                std::memcpy(&colors[v * 4], s.color, sizeof s.color);
            }
            runs.back().count += 4;
        }

        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glEnableClientState(GL_COLOR_ARRAY);
        // GL reads these arrays during glDrawArrays, not here. The vectors keep the size given in
        // the constructor, so the addresses hold.
        glVertexPointer(2, GL_FLOAT, 0, positions.data());
        glTexCoordPointer(2, GL_FLOAT, 0, texCoords.data());
        glColorPointer(4, GL_FLOAT, 0, colors.data());
        // Starting from none makes the first textured run bind its texture, whatever was bound
        // before. The two switches are read from GL instead, so they are flipped only where a run
        // differs from the real state.
        GLuint bound = Texture::none;
        bool textured = glIsEnabled(GL_TEXTURE_2D);
        bool blending = glIsEnabled(GL_BLEND);
        for (const Run& run : runs) {
            if (run.texture == Texture::none) {
                if (textured)
                    glDisable(GL_TEXTURE_2D);
                textured = false;
            } else {
                if (!textured)
                    glEnable(GL_TEXTURE_2D);
                textured = true;
                if (run.texture != bound)
                    glBindTexture(GL_TEXTURE_2D, run.texture);
                bound = run.texture;
            }
            if (run.blend != blending) {
                if (run.blend) {
                    glEnable(GL_BLEND);
                    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
                } else {
                    glDisable(GL_BLEND);
                }
                blending = run.blend;
            }
            glDrawArrays(GL_QUADS, run.first, run.count);
        }
        glDisableClientState(GL_VERTEX_ARRAY);
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        glDisableClientState(GL_COLOR_ARRAY);
        // The game's sprites must not trust what they bound last.
        Sprite::bindingStale = true;
        // Tells the sprites how blending was really left, since this frame switched it without
        // going through them.
        Sprite::blendApplied = blending;
        if (!textured)
            Sprite::boundTexture = Texture::none;
    }

    size_t runCount() const { return runs.size(); }
    // Counts the whole list, hidden sprites included, whereas runCount reflects the latest draw
    // and is 0 before the first.
    size_t quadCount() const { return items.size(); }

private:
    std::vector<Item> items;
    std::vector<float> positions; // world units, two per vertex
    std::vector<float> texCoords;
    std::vector<float> colors;
    std::vector<Run> runs;
};

HandFrame* hand = nullptr; // the one hand-written frame; built in main, never freed

constexpr float frameStep = 1.0f / 60; // seconds of game time per frame

void gameFrame(bool swap)
{
    // A fixed step in place of measured time, so a slow machine animates through the same states
    // as a fast one.
    FrameClock::delta = frameStep;
    liveMode.update();
    if (swap) {
        GlutCallbacks::display();
    } else {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glPushMatrix();
        liveMode.draw();
        glPopMatrix();
    }
    // Waits until GL has finished, so the clock covers the painting and not just the queuing of
    // commands.
    glFinish();
}

// Runs the same update as gameFrame, so the two times differ by the drawing alone.
void handFrame(bool swap)
{
    FrameClock::delta = frameStep;
    liveMode.update();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    hand->draw();
    if (swap)
        glutSwapBuffers();
    glFinish();
}

void clearFrame(bool swap)
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (swap)
        glutSwapBuffers();
    glFinish();
}

// Mean seconds per frame over one batch; frames must be at least 1.
double secondsOf(void (*frame)(bool), bool swap, int frames)
{
    const auto begin = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i)
        frame(swap);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count() / frames;
}

// Takes a copy, so sorting leaves the caller's order alone. {3, 1, 2} gives 2 and {1, 2, 3, 4}
// gives 2.5; an empty list is not allowed.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
}

// Must be called before a swap, after which the back buffer's contents are undefined.
std::vector<unsigned char> backBuffer()
{
    std::vector<unsigned char> pixels(static_cast<size_t>(view.width) * view.height * 4);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, view.width, view.height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

} // namespace

int main(int argc, char** argv)
{
    int rounds = 300;
    int perRound = 1;
    const char* only = nullptr; // "game" or "hand": that frame alone, for a profiler
    // Stopping one short of the end guarantees that an option has a value after it; an option as
    // the last word is ignored.
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--only") == 0)
            only = argv[++i];
        else if (std::strcmp(argv[i], "--rounds") == 0)
            rounds = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--frames") == 0)
            perRound = std::atoi(argv[++i]);
    }
    const char* threads = std::getenv("LP_NUM_THREADS");
    const char* tag = threads ? "lp1" : "default";
    if (threads && std::strcmp(threads, "1") != 0)
        tag = "lpN";

    TestWindow::open(playLayout::worldWidth, playLayout::worldHeight);
    glClearColor(0.5f, 0.5f, 0.5f, 1.0f);
    glShadeModel(GL_SMOOTH);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_NORMALIZE);
    switchState(&startState);
    Level* level = HeavyScene::enter();
    if (!level) {
        std::fprintf(stderr, "no level to draw (run in data/)\n");
        return 1;
    }
    hand = new HandFrame(collectItems(*level));
    std::printf("renderer %s, LP_NUM_THREADS=%s\n", reinterpret_cast<const char*>(glGetString(GL_RENDERER)),
                threads ? threads : "(default)");
    // The comma expression draws once before asking for the run count, which would otherwise be 0.
    std::printf("scene: %d x %d maze, %d squares filled, %zu quads, %zu runs of one texture in the hand-written frame\n",
                level->columns, level->rows, HeavyScene::squares, hand->quadCount(), (hand->draw(), hand->runCount()));

    // Both frames must paint the same picture, or the comparison means nothing.
    FrameClock::delta = frameStep;
    // One update serves both pictures. A second one between them would move the animations and
    // show up as differing pixels.
    liveMode.update();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glPushMatrix();
    liveMode.draw();
    glPopMatrix();
    const std::vector<unsigned char> game = backBuffer();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    hand->draw();
    const std::vector<unsigned char> drawn = backBuffer();
    long differing = 0;
    int worst = 0;
    for (size_t i = 0; i < game.size(); i += 4) {
        // d is the largest gap among red, green and blue; alpha is left out. (100, 50, 20) against
        // (103, 41, 20) gives 9, so that pixel counts. The result is printed and does not stop the
        // run.
        int d = 0;
        for (int k = 0; k < 3; ++k)
            d = std::max(d, std::abs(game[i + k] - drawn[i + k]));
        worst = std::max(worst, d);
        differing += d > 8;
    }
    std::printf("picture check: %.3f%% of pixels differ by more than 8 of 255 (largest difference %d)\n",
                100.0 * differing / (game.size() / 4), worst);

    if (only) {
        // Any word other than "hand" selects the game's frame.
        const double seconds = secondsOf(std::strcmp(only, "hand") == 0 ? handFrame : gameFrame, true, rounds * perRound);
        std::printf("%s frame alone: %.3f ms\n", only, 1e3 * seconds);
        // _Exit skips destructors and exit handlers and need not flush, so the output is pushed
        // out first.
        std::fflush(stdout);
        std::_Exit(0);
    }
    // Untimed frames, so that first-use costs stay out of the figures.
    for (int i = 0; i < 20; ++i) {
        gameFrame(true);
        handFrame(true);
    }
    for (const bool swap : {true, false}) {
        std::vector<double> gameTimes, handTimes, clearTimes, ratios;
        for (int round = 0; round < rounds; ++round) {
            gameTimes.push_back(secondsOf(gameFrame, swap, perRound));
            handTimes.push_back(secondsOf(handFrame, swap, perRound));
            clearTimes.push_back(secondsOf(clearFrame, swap, perRound));
            // Divides two times taken next to each other, so a slow spell cancels out: 2.2 / 2.0
            // and 4.4 / 4.0 both give 1.1. The median of these ratios is reported, not the ratio
            // of the medians.
            ratios.push_back(gameTimes.back() / handTimes.back());
        }
        const char* kind = swap ? "frame" : "render";
        std::printf("%s (%s): game %.3f ms, hand-written %.3f ms, clear%s %.3f ms, over %d rounds of %d\n", kind,
                    swap ? "update, draw, swap" : "update, draw, no swap", 1e3 * median(gameTimes),
                    1e3 * median(handTimes), swap ? " and swap" : " only", 1e3 * median(clearTimes), rounds,
                    perRound);
        // The bound after the value is printed text; nothing here compares against it, and "-"
        // stands where there is none.
        std::printf("figure %s_ratio_%s %.3f x <= 1.10\n", kind, tag, median(ratios));
        std::printf("figure %s_game_ms_%s %.3f ms -\n", kind, tag, 1e3 * median(gameTimes));
        std::printf("figure %s_hand_ms_%s %.3f ms -\n", kind, tag, 1e3 * median(handTimes));
        std::printf("figure %s_clear_ms_%s %.3f ms -\n", kind, tag, 1e3 * median(clearTimes));
    }
    std::fflush(stdout);
    std::_Exit(0);
}
