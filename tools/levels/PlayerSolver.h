#pragma once

#include "BlockPacker.h"
#include "MazeModel.h"
#include "MazePlacements.h"
#include "PieceCatalog.h"
#include "Solver.h"
#include "Technique.h"

#include <chrono>
#include <functional>
#include <vector>

// The player's solver: solves a level the way a person reasons about it, with only the
// techniques (Technique.h) it is allowed, and says which ones the solution it found uses.
//
// A person picks a route from the start to the end (a shortest one, unless allowed to reject
// it), lays pieces along it so that each piece takes a run of route squares one after another and
// puts its other cells, its spares, off the route, then cuts the pieces from the block:
// - count off fours: from one end, each piece takes as many of the next route squares as it can,
//   four where four fit; from the start or from the end;
// - count from both ends: a count from the start and one from the end, the gap between them
//   patched by one piece;
// - shift the count: any runs of one to four route squares, as few pieces as the route needs;
// - the block binds: more pieces than that;
// - spares go on open squares off the route (a spare in a pocket) or on closed squares (a spare
//   on a closed square), each only when allowed; pieces lie unturned unless turning is allowed;
// - cutting: in laying order (from the start or from the end), each piece at the first free place
//   of the block; with care, the awkward shapes first; with a plan, anywhere they fit together.
// A solution it reports is a real one: disjoint pieces, each placed as the game allows, that fill
// a route from the start to the end, cut from one block (tests replay them through the game).
//
// Known limits: routes are counted up to routeCap, each solve() stops after stepLimit steps or
// timeLimit seconds and then says it gave up; a piece never takes route squares that are not
// one run of the route, so a level won only by such a piece has no rung.
class PlayerSolver {
public:
    explicit PlayerSolver(const MazeModel& maze);

    enum class Outcome { solved, failed, gaveUp };
    struct Result {
        Outcome outcome = Outcome::failed;
        int used = 0;              // the techniques the solution uses, as technique::bit
        int rung = -1;             // the hardest of them; -1 unless solved
        Solver::Solution solution; // pieces in laying order (along the route from the start), with their cuts
        bool solved() const { return outcome == Outcome::solved; }
    };

    // Solves with only the allowed techniques (counting off fours is always allowed: the others
    // build on it). The easier techniques are tried first, so the rung of the solution is the
    // level's: with the allowed techniques before it the solver finds no way to win.
    Result solve(int allowed = technique::all);

    // The order a careful player cuts pieces in: the awkward shapes first, S, Z, T, J, L, then the
    // square, the straight pieces last, pieces of one shape one after another (templates, 0..6).
    // Of the simple orders tried, it cuts most sets of nine pieces.
    static std::vector<int> awkwardFirst(std::vector<int> templates);
    // Whether a player cuts these pieces (templates in laying order) from the packer's block at the
    // first free place each: in laying order, from either end of the route, or, with care, awkward
    // pieces first. The cuts made, in the order cut.
    static bool cutsInOrder(const BlockPacker& packer, const std::vector<int>& templates, bool withCare,
                            std::vector<BlockPacker::Cut>& cuts);

    long stepLimit = 4000000; // steps one solve() may take before it gives up
    double timeLimit = 0;     // seconds one solve() may take, 0 for none
    long steps = 0;           // of the last solve()
    static constexpr long routeCap = 2000;

private:
    struct Route {
        std::vector<int> squares; // start to end
        bool shortest = false;
    };
    // What a player may do in one attempt: spares where, and whether pieces turn.
    struct Freedom {
        bool pockets;
        bool closedSquares;
        bool turns;
    };
    // One way of laying a piece on a route: the placement and the first route square it takes.
    struct Laid {
        int placement;
        int from; // route index, counted from the start
    };
    // A piece along a run of route squares, for one route and freedom: runs[a][k - 1] are the
    // placements taking route squares a .. a + k - 1 and spares only.
    using Runs = std::vector<std::vector<std::vector<int>>>;
    // A count from one end, some pieces in: route squares covered from that end, the pieces, the spares.
    struct Count {
        int covered;
        std::vector<Laid> pieces;
        std::vector<int> spares;
    };

    // One route tried with one freedom: what the attempt is about.
    struct Try {
        const Route* route;
        Freedom freedom;
        int allowed;
        Runs runs;
    };

    bool attempt(int allowed, Result& result);
    bool tryRoute(const Route& route, const Freedom& freedom, int allowed, Result& result);
    // Each route up to this many squares (0: as many as the shortest), shortest first; false when
    // the walk was cut short.
    bool routesUpTo(int squares, std::vector<Route>& routes);
    Runs runsAlong(const std::vector<int>& route, const Freedom& freedom) const;
    // Every state a count from one end reaches along the route (from its end when backwards).
    void countFrom(const Try& t, bool backwards, Count count, std::vector<Count>& reached);
    // Coverings of the route from square a by runs of one to four route squares, exactly `pieces`
    // pieces in all, each handed to visit, which returns true to stop; true when one did.
    bool coverings(const Try& t, int a, int pieces, std::vector<Laid>& laid, std::vector<int>& spares,
                   const std::function<bool(const std::vector<Laid>&)>& visit);
    // The pieces to the block: cut in laying order, with care, or with a plan, as allowed.
    bool cut(const Try& t, std::vector<Laid> laid, int method, Result& result);
    bool spent();
    // The placement's spares are free of these, and its cells' squares as a list.
    bool takes(const Try& t, const std::vector<int>& spares, int placement) const;
    void addSpares(const Try& t, int placement, std::vector<int>& spares) const;
    const MazePlacements& placesOf(const Freedom& freedom) const { return freedom.turns ? turnedPlaces : unturnedPlaces; }

    const MazeModel maze;
    const PieceCatalog turned;
    const PieceCatalog unturned;
    const MazePlacements turnedPlaces;
    const MazePlacements unturnedPlaces;
    BlockPacker turnedPacker;
    BlockPacker unturnedPacker;
    std::vector<int> onRoute;        // per square, its index on the route being tried, -1 off it
    std::vector<Route> shortestRoutes;
    std::vector<Route> allRoutes;
    bool allRoutesExact = true;
    bool shortestExact = true;
    bool allRoutesFound = false;
    bool shortestFound = false;
    bool cutShort = false;
    std::chrono::steady_clock::time_point deadline;
};
