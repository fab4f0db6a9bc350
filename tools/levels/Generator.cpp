#include "Generator.h"

#include "LevelSearch.h"
#include "Progress.h"
#include "Wording.h"
#include "puzzle/LevelWriter.h"
#include "puzzle/Matter.h"
#include "puzzle/Maze.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// The four sides of a square in turning order, so that side + 1 and side + 3 are the two turns
// and side + 2 is the way back.
constexpr maze::Step stepThrough(int wall)
{
    for (const maze::Step& step : maze::neighbours) {
        if (step.wall == wall)
            return step;
    }
    return maze::neighbours[0];
}
constexpr int sideCount = maze::neighbourCount;
constexpr int cellsPerPiece = PieceCatalog::cellsPerPiece;
constexpr maze::Step sides[sideCount] = {stepThrough(maze::rightWall), stepThrough(maze::topWall),
                                         stepThrough(maze::leftWall), stepThrough(maze::bottomWall)};
constexpr int rightSide = 0;
constexpr int topSide = 1;
constexpr int leftSide = 2;
constexpr int bottomSide = 3;

bool horizontal(int side)
{
    return side == rightSide || side == leftSide;
}

// A small generator of our own (splitmix64), so a seed makes the same levels everywhere.
class Random {
public:
    explicit Random(uint64_t& state) : state(state) {}
    uint64_t next()
    {
        uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    int below(int n) { return n <= 1 ? 0 : static_cast<int>(next() % static_cast<uint64_t>(n)); }
    bool chance(double p) { return static_cast<double>(next() >> 11) * 0x1.0p-53 < p; }

private:
    uint64_t& state; // not owned: the generator's
};

enum Role { freeSquare, routeSquare, branchSquare, closedSquare };

// A maze being drawn: what each square is for and which of its sides are open.
struct Draft {
    explicit Draft(int n) : n(n), role(static_cast<size_t>(n * n), freeSquare), open(static_cast<size_t>(n * n), 0) {}

    int neighbour(int square, int side) const
    {
        const int c = square / n + sides[side].columns;
        const int r = square % n + sides[side].rows;
        return c < 0 || r < 0 || c >= n || r >= n ? -1 : c * n + r;
    }
    void join(int square, int side)
    {
        open[static_cast<size_t>(square)] |= sides[side].wall;
        open[static_cast<size_t>(neighbour(square, side))] |= sides[side].facingWall;
    }
    void part(int square, int side)
    {
        open[static_cast<size_t>(square)] &= ~sides[side].wall;
        open[static_cast<size_t>(neighbour(square, side))] &= ~sides[side].facingWall;
    }
    Role at(int square) const { return static_cast<Role>(role[static_cast<size_t>(square)]); }
    bool isOpen(int square) const { return at(square) == routeSquare || at(square) == branchSquare; }

    int n;
    std::vector<int> role;
    std::vector<int> open; // wall bits of the sides with a passage
    std::vector<int> route;
    int startFar = -1; // the start's other side: only a branch from the start itself may go there
    int endFar = -1;   // the end's other side: stays closed, or it would lead into the end
};

// How much a straight run wants to go on: short runs mostly do, long ones mostly turn.
double straightOn(int run)
{
    static const double table[] = {1.0, 0.7, 0.55, 0.35, 0.2};
    return run < 5 ? table[run] : 0.0;
}

// Steps the route on into a free square, or says it cannot.
bool stepOn(Draft& d, int side)
{
    const int here = d.route.back();
    const int next = d.neighbour(here, side);
    if (next < 0 || d.at(next) != freeSquare || next == d.startFar)
        return false;
    d.role[static_cast<size_t>(next)] = routeSquare;
    d.route.push_back(next);
    d.join(here, side);
    return true;
}

void stepBack(Draft& d)
{
    const int here = d.route.back();
    d.route.pop_back();
    for (int s = 0; s < sideCount; ++s) {
        if (d.neighbour(d.route.back(), s) == here)
            d.part(d.route.back(), s);
    }
    d.role[static_cast<size_t>(here)] = freeSquare;
}

// The end is entered sideways, and never from its other side too.
bool endsWell(const Draft& d, int lastSide)
{
    const int far = d.neighbour(d.route.back(), lastSide);
    return horizontal(lastSide) && !(far >= 0 && d.at(far) == routeSquare);
}

// Lays the route from the start one square at a time, backing out of dead ends, so that it is
// `length` squares long and enters the end sideways.
bool walk(Draft& d, Random& random, int length, int side, int run, long& budget)
{
    if (--budget < 0)
        return false;
    const int left = length - static_cast<int>(d.route.size());
    if (left == 0)
        return endsWell(d, side);
    int order[3] = {side, side, side};
    int count = 1;
    if (d.route.size() > 1) {
        const bool flip = random.chance(0.5);
        const int turnA = (side + (flip ? 1 : 3)) % sideCount;
        const int turnB = (side + (flip ? 3 : 1)) % sideCount;
        const bool straight = random.chance(straightOn(run));
        order[0] = straight ? side : turnA;
        order[1] = straight ? turnA : turnB;
        order[2] = straight ? turnB : side;
        count = 3;
    }
    for (int i = 0; i < count; ++i) {
        const int s = order[i];
        if (!stepOn(d, s))
            continue;
        if (walk(d, random, length, s, s == side ? run + 1 : 1, budget))
            return true;
        stepBack(d);
    }
    return false;
}

// Lays the route as a chain of `quads` runs of four squares that each make the same S (or Z)
// piece, joined by single steps in any direction: a winding staircase that only that piece
// follows. Nine Z pieces do not fit in one block, so with nine quads and pockets beside them the
// player must find ten pieces that do.
bool climb(Draft& d, Random& random, int quads, bool zigs, int done, int lastSide, long& budget)
{
    if (--budget < 0)
        return false;
    if (done == quads)
        return endsWell(d, lastSide);
    // The three steps inside each quad.
    static const int zPaths[sideCount][3] = {{rightSide, bottomSide, rightSide},
                                     {leftSide, topSide, leftSide},
                                     {bottomSide, leftSide, bottomSide},
                                     {topSide, rightSide, topSide}};
    static const int sPaths[sideCount][3] = {{rightSide, topSide, rightSide},
                                     {leftSide, bottomSide, leftSide},
                                     {bottomSide, rightSide, bottomSide},
                                     {topSide, leftSide, topSide}};
    const int first = random.below(sideCount);
    const int turn = random.below(sideCount);
    for (int i = 0; i < sideCount; ++i) {
        const int* path = (zigs ? zPaths : sPaths)[(first + i) % sideCount];
        if (done == 0 && !horizontal(path[0]))
            continue; // the start is left sideways
        for (int j = 0; j < (done == 0 ? 1 : sideCount); ++j) {
            const int join = (turn + j) % sideCount;
            int laid = 0;
            bool ok = done == 0 || (stepOn(d, join) && ++laid);
            for (int k = 0; k < 3 && ok; ++k)
                ok = stepOn(d, path[k]) && ++laid;
            if (ok && climb(d, random, quads, zigs, done + 1, path[2], budget))
                return true;
            while (laid-- > 0)
                stepBack(d);
        }
    }
    return false;
}

// Whether a branch may grow from `from` through `side` into a free square.
bool mayGrow(const Draft& d, int from, int side)
{
    const int to = d.neighbour(from, side);
    if (to < 0 || d.at(to) != freeSquare || to == d.endFar)
        return false;
    const int start = d.route.front();
    const int end = d.route.back();
    if (from == end)
        return false;
    if (from == start)
        return to == d.startFar; // the start opens sideways only
    return to != d.startFar;     // beside the start, a square is joined to it whether we like it or not
}

// A corridor of up to `length` squares from `from`, turning now and then; returns its length.
int grow(Draft& d, Random& random, int from, int side, int length)
{
    int grown = 0;
    int run = 1;
    while (grown < length && mayGrow(d, from, side)) {
        const int to = d.neighbour(from, side);
        d.role[static_cast<size_t>(to)] = branchSquare;
        d.join(from, side);
        ++grown;
        from = to;
        // Go on straight or turn, whichever is free; stop when nothing is.
        const int turnA = (side + 1) % sideCount;
        const int turnB = (side + 3) % sideCount;
        int choices[3] = {side, random.chance(0.5) ? turnA : turnB, 0};
        choices[2] = choices[1] == turnA ? turnB : turnA;
        if (!random.chance(straightOn(run)))
            std::swap(choices[0], choices[1]);
        int chosen = -1;
        for (int s : choices) {
            if (mayGrow(d, from, s)) {
                chosen = s;
                break;
            }
        }
        if (chosen < 0)
            break;
        run = chosen == side ? run + 1 : 1;
        side = chosen;
    }
    return grown;
}

// What the route is to be: how long, whether a winding staircase of quads (and which way it
// zigs), and how many squares the pieces spill over beside it.
struct RoutePlan {
    int length = 0;
    int spill = 0;
    bool winding = false;
    int quads = 0;
    bool zigs = false;
};

RoutePlan planRoute(Random& random, int pieces, int mostPieces)
{
    RoutePlan plan;
    // Squares the pieces must cover beyond the route: where they spill into pockets and onto
    // closed squares.
    static const int spillWeights[] = {3, 4, 3, 2}; // for 0, 1, 2 and 3 squares, out of 12
    int pick = random.below(12);
    while (pick >= spillWeights[plan.spill]) {
        pick -= spillWeights[plan.spill];
        ++plan.spill;
    }
    // A winding staircase now and then; with all the block's pieces, one piece short, so that the
    // block decides.
    plan.winding = pieces >= 2 && random.chance(0.25);
    plan.quads = pieces == mostPieces ? pieces - 1 : pieces;
    if (plan.winding)
        plan.spill = cellsPerPiece * (pieces - plan.quads);
    plan.length = plan.winding ? cellsPerPiece * plan.quads : std::max(3, cellsPerPiece * pieces - plan.spill);
    return plan;
}

// The shortest route planRoute asks for with so many pieces: all the spill it allows, or the
// staircase one piece short.
int shortestPlannedRoute(int pieces, int mostPieces)
{
    const int spilled = std::max(3, cellsPerPiece * pieces - 3);
    return pieces >= 2 && pieces == mostPieces ? std::min(spilled, cellsPerPiece * (pieces - 1)) : spilled;
}

// The longest route a draft lays on an n x n maze; a longer plan leaves too little room beside it.
int longestRoute(int n)
{
    return n * n * 3 / 4;
}

// Lays the route from a random start that is left sideways, a few times over until one fits.
bool layRoute(Draft& d, Random& random, const RoutePlan& plan)
{
    const int n = d.n;
    bool laid = false;
    for (int attempt = 0; attempt < 8 && !laid; ++attempt) {
        d = Draft(n);
        const int start = random.below(n * n);
        const int side = random.chance(0.5) ? rightSide : leftSide;
        if (d.neighbour(start, side) < 0)
            continue;
        const int far = d.neighbour(start, (side + 2) % sideCount);
        d.startFar = far;
        d.role[static_cast<size_t>(start)] = routeSquare;
        d.route = {start};
        long budget = 20 * plan.length;
        laid = plan.winding ? climb(d, random, plan.quads, plan.zigs, 0, side, budget)
                            : walk(d, random, plan.length, side, 1, budget);
    }
    if (!laid)
        return false;
    const int end = d.route.back();
    const int into = d.route[d.route.size() - 2] == end - n ? rightSide : leftSide;
    d.endFar = d.neighbour(end, into);
    return true;
}

int countRole(const Draft& d, Role role)
{
    int count = 0;
    for (int i = 0; i < d.n * d.n; ++i)
        count += d.at(i) == role;
    return count;
}

// One-square pockets next to the route, where a piece spills over.
void addPockets(Draft& d, Random& random, const RoutePlan& plan)
{
    const int pockets = plan.spill + random.below(3);
    for (int i = 0, placed = 0; i < 40 && placed < pockets; ++i) {
        const int from = d.route[static_cast<size_t>(random.below(plan.length))];
        const int side = random.below(sideCount);
        if (mayGrow(d, from, side))
            placed += grow(d, random, from, side, 1);
    }
}

// Longer dead-end corridors off the route until the planned share of the free squares is taken.
void addBranches(Draft& d, Random& random, int length, int freeSquares)
{
    const int planned = freeSquares * (30 + random.below(40)) / 100;
    int taken = countRole(d, branchSquare);
    for (int i = 0; i < 400 && taken < planned; ++i) {
        // Branches leave the route, where the player has to choose.
        const int from = d.route[static_cast<size_t>(random.below(length))];
        const int side = random.below(sideCount);
        if (!mayGrow(d, from, side))
            continue;
        taken += grow(d, random, from, side, 2 + random.below(5));
    }
}

// Loops: a corridor through free squares from beside one route square to beside another further
// on, so the player has another way to choose; which ways tile is the grader's to say.
void addLoops(Draft& d, Random& random, int loops)
{
    const int n = d.n;
    const int length = static_cast<int>(d.route.size());
    for (int attempt = 0, made = 0; attempt < 40 && made < loops && length >= 5; ++attempt) {
        const int i = 1 + random.below(length - 4);
        const int j = i + 2 + random.below(length - 2 - i - 1);
        const int from = d.route[static_cast<size_t>(i)];
        const int to = d.route[static_cast<size_t>(j)];
        // Breadth first through free squares, from the squares beside `from` to one beside `to`.
        std::vector<int> cameFrom(static_cast<size_t>(n * n), -2);
        std::vector<int> queue;
        for (int s = 0; s < sideCount; ++s) {
            const int v = d.neighbour(from, s);
            if (v >= 0 && d.at(v) == freeSquare && v != d.startFar && v != d.endFar && cameFrom[static_cast<size_t>(v)] == -2) {
                cameFrom[static_cast<size_t>(v)] = -1;
                queue.push_back(v);
            }
        }
        int last = -1;
        for (size_t k = 0; k < queue.size() && last < 0; ++k) {
            const int u = queue[k];
            for (int s = 0; s < sideCount && last < 0; ++s) {
                const int v = d.neighbour(u, s);
                if (v == to)
                    last = u;
                if (v < 0 || d.at(v) != freeSquare || v == d.startFar || v == d.endFar ||
                    cameFrom[static_cast<size_t>(v)] != -2)
                    continue;
                cameFrom[static_cast<size_t>(v)] = u;
                queue.push_back(v);
            }
        }
        if (last < 0)
            continue;
        std::vector<int> corridor;
        for (int u = last; u != -1; u = cameFrom[static_cast<size_t>(u)])
            corridor.push_back(u);
        // corridor runs from beside `to` back to beside `from`; join it end to end.
        auto sideTowards = [&](int a, int b) {
            for (int s = 0; s < sideCount; ++s)
                if (d.neighbour(a, s) == b)
                    return s;
            return -1;
        };
        for (int u : corridor)
            d.role[static_cast<size_t>(u)] = branchSquare;
        d.join(to, sideTowards(to, corridor.front()));
        for (size_t k = 0; k + 1 < corridor.size(); ++k)
            d.join(corridor[k], sideTowards(corridor[k], corridor[k + 1]));
        d.join(corridor.back(), sideTowards(corridor.back(), from));
        ++made;
    }
}

// A room now and then: a 2 x 2 corner of the route where four open squares meet with no walls
// between them. None or one, at even odds.
void addRooms(Draft& d, Random& random)
{
    const int n = d.n;
    const int start = d.route.front();
    const int end = d.route.back();
    const int rooms = random.below(4) / 2;
    for (int i = 0, made = 0; i < 60 && made < rooms; ++i) {
        const int c = random.below(n - 1);
        const int r = random.below(n - 1);
        const int corner = c * n + r;
        const int four[4] = {corner, corner + n, corner + 1, corner + n + 1};
        bool fits = true;
        int onRoute = 0;
        for (int s : four) {
            fits = fits && d.isOpen(s) && s != start && s != end;
            onRoute += d.at(s) == routeSquare;
        }
        fits = fits && onRoute >= 2;
        if (!fits)
            continue;
        d.join(four[0], rightSide);
        d.join(four[0], bottomSide);
        d.join(four[3], leftSide);
        d.join(four[3], topSide);
        ++made;
    }
}

// The rest is closed. Some open squares open onto a closed neighbour, most of all where it
// touches the route twice and looks like a shortcut: a piece may lie there, the path may not.
void closeTheRest(Draft& d, Random& random)
{
    const int n = d.n;
    const int start = d.route.front();
    const int end = d.route.back();
    for (int i = 0; i < n * n; ++i) {
        if (d.at(i) == freeSquare)
            d.role[static_cast<size_t>(i)] = closedSquare;
    }
    const double openness = 0.05 + 0.05 * random.below(3);
    for (int i = 0; i < n * n; ++i) {
        if (d.at(i) != closedSquare)
            continue;
        int touches = 0;
        for (int s = 0; s < sideCount; ++s) {
            const int v = d.neighbour(i, s);
            touches += v >= 0 && d.at(v) == routeSquare;
        }
        for (int s = 0; s < sideCount; ++s) {
            const int v = d.neighbour(i, s);
            if (v < 0 || !d.isOpen(v) || v == start || v == end)
                continue;
            if (random.chance(touches >= 2 ? 4 * openness : openness))
                d.open[static_cast<size_t>(v)] |= sides[(s + 2) % sideCount].wall;
        }
    }
}

MazeModel modelOf(const Draft& d)
{
    const int n = d.n;
    MazeModel maze;
    maze.columns = n;
    maze.rows = n;
    maze.start = d.route.front();
    maze.end = d.route.back();
    for (int i = 0; i < n * n; ++i) {
        int kind = maze::closed;
        if (i == maze.start)
            kind = maze::start;
        else if (i == maze.end)
            kind = maze::end;
        else if (d.isOpen(i))
            kind = maze::allWalls & ~d.open[static_cast<size_t>(i)];
        maze.kinds.push_back(kind);
    }
    return maze;
}

// The maze in the middle of a side x side grid of closed squares. Its own squares keep their walls
// on its edges, so no piece reaches into the closed ones around it from the maze.
MazeModel embedded(const MazeModel& maze, int side)
{
    if (side == maze.columns && side == maze.rows)
        return maze;
    MazeModel grid = maze;
    grid.columns = side;
    grid.rows = side;
    grid.kinds.assign(static_cast<size_t>(side * side), maze::closed);
    const int left = (side - maze.columns) / 2;
    const int top = (side - maze.rows) / 2;
    auto moved = [&](int square) { return (square / maze.rows + left) * side + square % maze.rows + top; };
    for (int i = 0; i < maze.columns * maze.rows; ++i)
        grid.kinds[static_cast<size_t>(moved(i))] = maze.kinds[static_cast<size_t>(i)];
    grid.start = moved(maze.start);
    grid.end = moved(maze.end);
    return grid;
}

} // namespace

Generator::Generator(const Options& options) : options(options), randomState(options.seed) {}

bool Generator::draft(MazeModel& maze)
{
    Random random(randomState);
    const int n = options.size;
    RoutePlan plan = planRoute(random, options.pieces, mostPieces);
    if (plan.length > longestRoute(n))
        return false;
    plan.zigs = random.chance(0.5);
    Draft d(n);
    if (!layRoute(d, random, plan))
        return false;
    if (options.routes >= 2)
        addLoops(d, random, options.routes - 1);
    // Pockets first, then branches up to a share of what was free once the route was laid.
    const int freeSquares = countRole(d, freeSquare);
    addPockets(d, random, plan);
    addBranches(d, random, plan.length, freeSquares);
    addRooms(d, random);
    closeTheRest(d, random);
    maze = modelOf(d);
    return true;
}

std::string Generator::cannotMake(const Options& options)
{
    const int n = options.size;
    const std::string side = std::to_string(n);
    const std::string maze = (side[0] == '8' || n == 11 || n == 18 ? "an " : "a ") + side + " x " + side + " maze";
    if (n > gridSide()) {
        char why[300];
        std::snprintf(why, sizeof why,
                      "%s has cells of %.1f units in the maze area %g units wide, smaller than the matter drawn in "
                      "them (%g to %g units); the largest size that fits is %d x %d",
                      maze.c_str(), areaSide / n, areaSide, Matter::smallestSize, Matter::largestSize, gridSide(),
                      gridSide());
        return why;
    }
    const int need = cellsPerPiece * options.pieces;
    if (need > n * n)
        return maze + " has " + std::to_string(n * n) + " squares; " + plural(options.pieces, "piece") + " need " +
               std::to_string(need);
    const int shortest = shortestPlannedRoute(options.pieces, mostPieces);
    if (shortest > longestRoute(n))
        return "the routes drawn on " + maze + " run at most " + std::to_string(longestRoute(n)) +
               " squares, leaving room beside them; " + plural(options.pieces, "piece") + " need a route of at least " +
               std::to_string(shortest);
    // Every square but the start and the end may be open.
    const Grader::Reach reach = Grader::reach(options.pieces, n * n - 2);
    if (options.grade > 0 && (options.grade < reach.lowest || options.grade > reach.highest))
        return "a level of " + plural(options.pieces, "fewest piece") + " on " + maze + " grades " +
               std::to_string(reach.lowest) + " to " + std::to_string(reach.highest) + " by the formula in --help, " +
               "so never " + std::to_string(options.grade);
    return "";
}

bool Generator::next(Made& made, std::string& why)
{
    for (long tries = 1; tries <= options.tries; ++tries) {
        Progress::beat();
        MazeModel maze;
        if (!draft(maze))
            continue;
        if (Grader::deadSquares(maze) != 0)
            continue;
        LevelSearch search(maze);
        search.solver.nodeLimit = 200000;
        Solver::Solution solution;
        if (search.solver.solve(solution) != Solver::Result::Solved ||
            static_cast<int>(solution.pieces.size()) != options.pieces)
            continue;
        maze = embedded(maze, writtenSide(options.size));
        Grader::Report report;
        if (options.grade > 0 || options.routes > 0 || options.packings > 0) {
            report = grader.grade(maze);
            if (options.grade > 0 && report.grade != options.grade)
                continue;
            // A choice only where some way cannot be tiled: then the player must pick.
            if (options.routes > 0 && (report.routes < options.routes || report.untileableRoutes < 1))
                continue;
            if (options.packings > 0 && (!report.packingsExact || report.packings > options.packings))
                continue;
        }
        made.maze = maze;
        made.report = report;
        made.tries = tries;
        return true;
    }
    why = "no " + std::to_string(options.size) + " x " + std::to_string(options.size) + " level with exactly " +
          plural(options.pieces, "fewest piece") +
          (options.grade > 0 ? " and grade " + std::to_string(options.grade) : "") +
          (options.routes > 0 ? ", " + std::to_string(options.routes) + " routes or more, not all tileable" : "") +
          (options.packings > 0 ? ", at most " + plural(options.packings, "packing") : "") + " in " +
          std::to_string(options.tries) + " drafts";
    return false;
}

std::string Generator::header(int count)
{
    return LevelWriter::header(Vec3{areaCentreX, areaCentreY, 0}, Vec3{areaSide, areaSide, 0}, count);
}

std::string Generator::block(const MazeModel& maze)
{
    return LevelWriter::block(maze.columns, maze.rows, maze.kinds);
}

int Generator::gridSide()
{
    return static_cast<int>(std::floor(areaSide / Matter::smallestSize));
}

int Generator::writtenSide(int side)
{
    return std::max(side, gridSide());
}
