#pragma once

#include "Grader.h"
#include "puzzle/PlayLayout.h"

#include <cstdint>
#include <string>
#include <vector>

// Makes levels by design rules rather than noise: a route from the start to the end with straight
// runs and forced turns, dead-end branches off it (one-square pockets where a piece can spill
// over, and longer decoy corridors), small rooms where corridors meet, and closed squares in the
// rest, some of them open to the route like a shortcut the path cannot take. Asked for a choice
// of routes, it adds loops: corridors that leave the route and rejoin it further on, kept only
// when some way from the start to the end cannot be tiled within the block. Asked for a tight
// block, it keeps only levels whose pieces fill the block in few ways. Every open square
// hangs off the route, so none is dead. The solver keeps a draft only when its fewest pieces are
// exactly the ones asked for (and its grade, when one is asked for).
//
// Known limits: square mazes of 5 x 5 to 16 x 16 and 1 to 10 pieces; drafts are tried a bounded
// number of times, so a rare grade can fail with a message instead of a result.
class Generator {
public:
    struct Options {
        int size = 8;
        int pieces = 8;
        int grade = 0;       // 0: any grade
        uint64_t seed = 1;
        int count = 1;
        long tries = 20000;  // drafts per level before giving up
        int routes = 0;      // 0: any; else at least this many routes, some of which cannot be tiled
        long packings = 0;   // 0: any; else the pieces fill the block in at most this many ways
    };

    struct Made {
        MazeModel maze;
        Grader::Report report; // graded only when a grade was asked for
        long tries = 0;        // drafts it took
    };

    explicit Generator(const Options& options);

    // Why no draft could ever give what the options ask (too many pieces for the maze or for its
    // routes, a grade the formula cannot reach with those pieces), or empty when drafts may.
    static std::string cannotMake(const Options& options);

    // The next level, or false with the reason when none was found within the tries.
    bool next(Made& made, std::string& why);

    // The level block as the level file writes it: "N N", then one framed line per row.
    static std::string block(const MazeModel& maze);
    // The header for count levels in the shipped maze area.
    static std::string header(int count);

    // The shipped campaign's maze area, which every generated file uses too (a test holds the
    // campaign's header to it): its centre and its side, world units.
    static constexpr float areaCentreX = 0;
    static constexpr float areaCentreY = 115;
    static constexpr float areaSide = 340;
    // The most squares across whose cells are no smaller than the matter drawn on them; a smaller
    // maze is laid in the middle of a grid of this many, the rest closed, so its cells read alike.
    static int gridSide();
    // The side of the level written for a maze of this side.
    static int writtenSide(int side);

    // Smallest and largest side asked for (sides past gridSide() are refused with the reason),
    // and the most pieces the block supplies.
    static constexpr int smallestSide = 5;
    static constexpr int largestSide = 16;
    static constexpr int mostPieces = playLayout::mostPieces;

private:
    bool draft(MazeModel& maze);

    Options options;
    uint64_t randomState; // the seed's stream, so one seed always makes the same levels
    Grader grader;
};
