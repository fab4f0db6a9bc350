#pragma once

#include "MazeModel.h"
#include "Solver.h"

#include <set>
#include <string>
#include <vector>

// Measures how a level plays, with the solver: how few pieces it takes, in how many ways, which
// squares lead nowhere, which routes there are to choose from and which of them tile, how tightly
// the pieces pack into the block and how likely careless cutting is to work, what the quarter
// turns add, all folded into one difficulty grade.
//
// Known limits: counts of solutions stop at solutionCap ("at least"), of routes at routeCap or
// after routeSteps squares walked, of packings at packingCap; every search stops at nodeLimit
// nodes, and all of a level's searches together at timeLimit seconds (once it is spent, no further
// search starts); a measure that hit a limit is marked as not exact rather than guessed. The
// careless cutting share is sampled (the same seed every time), or worked out exactly when few
// trials work and the block's states are few enough.
class Grader {
public:
    struct Report {
        bool solvable = false;
        bool gaveUp = false;          // the main search hit a limit; nothing else is known
        bool outOfTime = false;       // that limit was the time
        int pieces = 0;               // fewest pieces, cut from one block
        long solutions = 0;           // sets of filled squares with the fewest pieces
        bool solutionsExact = true;   // false: at least that many
        long solutionsOneMore = 0;    // sets with one piece more, every piece on the route
        bool solutionsOneMoreExact = true;
        int openSquares = 0;          // wall-mask squares (not closed, start or end)
        int decoys = 0;               // open squares no fewest-piece solution fills
        bool decoysExact = true;      // false: at most that many
        int deadSquares = 0;          // open squares no route from the start can reach
        int piecesWithoutBlock = 0;   // fewest pieces with an endless supply of every template
        bool blockBinds = false;      // the block's 10 x 4 forces more pieces than that
        bool turnsNeeded = false;     // no fewest-piece solution is played without a quarter turn
        int templatesInEvery = 0;     // bit t: template t + 1 is in every fewest-piece solution
        long nodes = 0;               // nodes of the search for the fewest pieces
        // The route: simple start-to-end paths (no square twice), counted up to routeCap, and how
        // many of those pieces cut from one block can fill.
        long routes = 0;
        bool routesExact = true;      // false: at least that many
        long tileableRoutes = 0;
        long untileableRoutes = 0;    // proved not tileable; the rest of routes when all were searched
        bool tileableExact = true;    // false: some route's search was cut short
        // The block: the ways the pieces of the solution `solve` shows fill the 10 x 4 block,
        // counted up to packingCap; whether cutting them in laying order, each at the first place
        // it fits, works; and the share of careless cutting orders that work.
        long long packings = 0;
        bool packingsExact = true;
        bool firstFitCuts = true;
        double cuttingShare = 1;
        Solver::Solution solution;    // the one solve() found, with its cuts, to be replayed
        // False when a limit cut some search short: the counts above say "at least" or "at most"
        // where they can, and the block, the turns and the templates claim only what was proved.
        bool complete = true;
        // The player's solver: the hardest technique it needs (-1 when no technique will do, or
        // when a limit cut its search short: rungKnown false) and the techniques the solution it
        // found uses.
        int rung = -1;
        bool rungKnown = false;
        int techniques = 0;
        long playerSteps = 0;         // what the player's solver tried before it won, every rung up to its own
        // The techniques whose mark every fewest-piece solution bears (technique::bit): a spare
        // on an open square, on a closed square, a quarter turn, cutting in laying order at the
        // first free place failing (care), cutting the awkward pieces first failing too (plan),
        // the block binding;
        // and what holds of the level as a whole: counting from one end never wins (ends), from
        // both ends neither (shift), no shortest route can be built (detour). Only what was proved.
        int claims = 0;
        // Straight pieces: the most and the fewest in a fewest-piece solution.
        int straightMost = 0;
        int straightLeast = 0;
        // Routes that can trap a player: those proved not tileable that are no longer than some
        // tileable one; and whether some shortest route is tileable.
        long trapRoutes = 0;
        long longerTrapRoutes = 0;    // of them, those longer than a shortest route
        bool shortestTileable = true;
        // The pieces of each fewest-piece solution, as sorted templates, up to solutionCap sets.
        std::set<std::vector<int>> pieceSets;
        int grade = 0;                // 0 when unsolvable
        std::string unsolvable;       // the solver's reason when it proved there is no solution
    };

    Report grade(const MazeModel& maze) const;

    // One term of the grade: how the help writes it (after its sign), the one word `grade` prints
    // beside its value, and what it adds.
    // What a term can add to a level of so many fewest pieces and open squares.
    struct Range {
        double least;
        double most;
    };
    struct Term {
        char sign; // '+' or '-', as written; value already carries it
        const char* words;
        const char* name;
        double (*value)(const Report& report);
        Range (*range)(int pieces, int openSquares);
    };
    // The grade is the sum of these, rounded to the nearest whole number, at least 1.
    static const std::vector<Term> terms;
    // What the terms' words leave unsaid, after the formula.
    static const char* const termNotes;

    // The grades a level of so many fewest pieces and open squares can have, by the terms' ranges.
    struct Reach {
        int lowest;
        int highest;
    };
    static Reach reach(int pieces, int openSquares);

    // The grade from the measures, as the tool's help states it.
    static int difficulty(const Report& report);
    // The terms as the help and the README write them: indented lines, no line end after the last.
    static std::string formula();

    // Open squares the start cannot reach through open walls at all.
    static int deadSquares(const MazeModel& maze);

    long solutionCap = 1000;
    static constexpr long defaultRouteCap = 100;
    long routeCap = defaultRouteCap;
    long routeSteps = 1000000; // squares the walk for routes may step on before it stops counting
    long long packingCap = 1000000000;
    int cuttingTrials = 2000;
    long nodeLimit = 2000000;
    double timeLimit = 0; // seconds for one level, 0 for none
};
