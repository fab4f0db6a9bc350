/*
 * Solves a maze by a ladder of techniques, trying small sets before larger ones, and reports which
 * techniques the found solution used. solve widens the allowed set step by step; attempt lists the
 * routes and the freedoms that set permits, and tryRoute lays pieces along one route by counting
 * from its ends or by searching its coverings. Each finished laying goes to cut, which accepts it
 * only if the block can supply the pieces. onRoute is shared scratch that tryRoute fills and
 * clears, and cutShort, once set by a limit, ends the whole solve.
 */
#include "PlayerSolver.h"

#include "Progress.h"
#include "puzzle/Maze.h"

#include <algorithm>
#include <cstddef>
#include <functional>

namespace {

constexpr int cellsPerPiece = PieceCatalog::cellsPerPiece;

int piecesFor(int squares)
{
    return (squares + cellsPerPiece - 1) / cellsPerPiece;
}

bool contains(const std::vector<int>& squares, int square)
{
    return std::find(squares.begin(), squares.end(), square) != squares.end();
}

} // namespace

// onRoute has an entry per square: -1 when the square is off the route being tried, and its place
// along that route otherwise.
PlayerSolver::PlayerSolver(const MazeModel& maze)
    : maze(maze), turned(PieceCatalog::allTemplates, true), unturned(PieceCatalog::allTemplates, false),
      turnedPlaces(turned, maze.columns, maze.rows, maze.kinds),
      unturnedPlaces(unturned, maze.columns, maze.rows, maze.kinds),
      turnedPacker(turned, maze.blockColumns, maze.blockRows), unturnedPacker(unturned, maze.blockColumns, maze.blockRows),
      onRoute(maze.kinds.size(), -1)
{
}

bool PlayerSolver::spent()
{
    // The low bits of the counter pace the work: a beat every 4096 steps and a look at the clock
    // every 256. The step limit is tested on each call.
    if ((++steps & 0xFFF) == 0)
        Progress::beat();
    if (steps > stepLimit || ((steps & 0xFF) == 0 && timeLimit > 0 && std::chrono::steady_clock::now() > deadline))
        cutShort = true;
    return cutShort;
}

// A length of 0 or less asks for the shortest routes only. The result says whether the list is
// complete, which an empty list is when no route exists.
bool PlayerSolver::routesUpTo(int squares, std::vector<Route>& routes)
{
    routes.clear();
    const int count = static_cast<int>(maze.kinds.size());
    auto exits = [&](int u, int next[maze::neighbourCount]) {
        const int walls = maze::wallsThatStopThePath(maze.kinds[static_cast<size_t>(u)]);
        for (int i = 0; i < maze::neighbourCount; ++i) {
            const maze::Step& step = maze::neighbours[i];
            // Squares are numbered column by column: with 5 rows, square 13 is column 2, row 3,
            // and its neighbour to the right is 18. A blocked or outside exit becomes -1.
            const int c = u / maze.rows + step.columns;
            const int r = u % maze.rows + step.rows;
            next[i] = !(walls & step.wall) && c >= 0 && c < maze.columns && r >= 0 && r < maze.rows ? c * maze.rows + r : -1;
        }
    };
    // Squares from each square to the end, the end's own square counted: a walk stops where the
    // route it is on could no longer end within the length.
    const int far = count + 1;
    std::vector<int> toEnd(static_cast<size_t>(count), far);
    std::vector<std::vector<int>> into(static_cast<size_t>(count));
    for (int u = 0; u < count; ++u) {
        int next[maze::neighbourCount];
        exits(u, next);
        // Links are stored reversed, since the distances are worked out from the end, and one side
        // alone may record a wall, so a step out need not have a step back. Steps leaving the end
        // are dropped because a route stops there.
        for (int v : next)
            if (v >= 0 && u != maze.end)
                into[static_cast<size_t>(v)].push_back(u);
    }
    std::vector<int> queue{maze.end};
    toEnd[static_cast<size_t>(maze.end)] = 1;
    // Breadth first, so the first distance a square gets is its smallest. The queue is walked by
    // index because it grows meanwhile.
    for (size_t i = 0; i < queue.size(); ++i)
        for (int u : into[static_cast<size_t>(queue[i])])
            if (toEnd[static_cast<size_t>(u)] == far) {
                toEnd[static_cast<size_t>(u)] = toEnd[static_cast<size_t>(queue[i])] + 1;
                queue.push_back(u);
            }
    if (toEnd[static_cast<size_t>(maze.start)] == far)
        return true;
    const int shortest = toEnd[static_cast<size_t>(maze.start)];
    if (squares <= 0)
        squares = shortest;
    std::vector<int> path;
    std::vector<char> on(static_cast<size_t>(count), 0);
    bool exact = true;
    std::function<void(int)> walk = [&](int u) {
        if (!exact || spent() || static_cast<long>(routes.size()) >= routeCap) {
            exact = false;
            return;
        }
        path.push_back(u);
        on[static_cast<size_t>(u)] = 1;
        if (u == maze.end) {
            routes.push_back(Route{path, static_cast<int>(path.size()) == shortest});
        } else {
            int next[maze::neighbourCount];
            exits(u, next);
            // path already counts u, and toEnd counts v through the end, so their sum is the least
            // length a route through v could have: 3 squares walked and 4 to go make 7.
            for (int v : next)
                if (v >= 0 && !on[static_cast<size_t>(v)] &&
                    static_cast<int>(path.size()) + toEnd[static_cast<size_t>(v)] <= squares)
                    walk(v);
        }
        on[static_cast<size_t>(u)] = 0;
        path.pop_back();
    };
    walk(maze.start);
    std::stable_sort(routes.begin(), routes.end(),
                     [](const Route& a, const Route& b) { return a.squares.size() < b.squares.size(); });
    return exact;
}

// runs[a][k - 1] lists the placements that take exactly the k route squares from place a on.
// onRoute must already hold this route.
PlayerSolver::Runs PlayerSolver::runsAlong(const std::vector<int>& route, const Freedom& freedom) const
{
    const MazePlacements& places = freedom.turns ? turnedPlaces : unturnedPlaces;
    const int n = static_cast<int>(route.size());
    Runs runs(static_cast<size_t>(n), std::vector<std::vector<int>>(cellsPerPiece));
    for (int a = 0; a < n; ++a) {
        for (int p : places.at[static_cast<size_t>(route[static_cast<size_t>(a)])]) {
            // first, last and taken tell a run from a scattered hold: places 4, 5 and 7 span 4 but
            // count 3, so that placement is left out.
            int first = n;
            int last = -1;
            int taken = 0;
            bool fits = true;
            for (int square : places.all[static_cast<size_t>(p)].cells) {
                const int at = onRoute[static_cast<size_t>(square)];
                if (at >= 0) {
                    first = std::min(first, at);
                    last = std::max(last, at);
                    ++taken;
                    continue;
                }
                const int kind = maze.kinds[static_cast<size_t>(square)];
                // Off the route, a wall-mask square needs the pockets freedom and a closed one
                // closedSquares; any other kind rules the placement out.
                fits = fits && (maze::isWallMask(kind) ? freedom.pockets : kind == maze::closed && freedom.closedSquares);
            }
            // Listed once, under the first route square it takes, when it takes a run of them.
            if (fits && first == a && last - first + 1 == taken)
                runs[static_cast<size_t>(a)][static_cast<size_t>(taken - 1)].push_back(p);
        }
    }
    return runs;
}

// Compares spare squares only: pieces are laid on separate runs of the route, so their route
// squares cannot clash.
bool PlayerSolver::takes(const Try& t, const std::vector<int>& spares, int placement) const
{
    for (int square : placesOf(t.freedom).all[static_cast<size_t>(placement)].cells)
        if (onRoute[static_cast<size_t>(square)] < 0 && contains(spares, square))
            return false;
    return true;
}

void PlayerSolver::addSpares(const Try& t, int placement, std::vector<int>& spares) const
{
    for (int square : placesOf(t.freedom).all[static_cast<size_t>(placement)].cells)
        if (onRoute[static_cast<size_t>(square)] < 0)
            spares.push_back(square);
}

// Records every state on the way, the empty one included, because tryRoute later joins partial
// counts from both ends. count is a copy, so branches do not disturb one another.
void PlayerSolver::countFrom(const Try& t, bool backwards, Count count, std::vector<Count>& reached)
{
    if (spent())
        return;
    reached.push_back(count);
    const int n = static_cast<int>(t.route->squares.size());
    if (count.covered == n)
        return;
    // The most squares the next piece can take; each way of taking them is a choice the player has.
    for (int k = std::min(cellsPerPiece, n - count.covered); k >= 1; --k) {
        // Counting backwards, the run still begins at its lower place: with 10 squares, 3 covered
        // and k at 4, it starts at 3 and ends at 6.
        const int from = backwards ? n - count.covered - k : count.covered;
        bool any = false;
        for (int p : t.runs[static_cast<size_t>(from)][static_cast<size_t>(k - 1)]) {
            if (!takes(t, count.spares, p))
                continue;
            any = true;
            Count next = count;
            next.covered += k;
            next.pieces.push_back(Laid{p, from});
            addSpares(t, p, next.spares);
            countFrom(t, backwards, next, reached);
            if (cutShort)
                return;
        }
        // A shorter run is considered only when no piece could take the longer one.
        if (any)
            return;
    }
}

// Searches for layings of exactly the given number of pieces and stops at the first that visit
// accepts. laid and spares are put back as they were before any return, so the caller can use them
// again.
bool PlayerSolver::coverings(const Try& t, int a, int pieces, std::vector<Laid>& laid, std::vector<int>& spares,
                             const std::function<bool(const std::vector<Laid>&)>& visit)
{
    const int n = static_cast<int>(t.route->squares.size());
    // With 10 squares uncovered, 3 to 10 more pieces can fill them; any other count is dropped at
    // once.
    const int left = pieces - static_cast<int>(laid.size());
    if (a == n)
        return left == 0 && visit(laid);
    // Every piece takes one route square at least and four at most.
    if (left < piecesFor(n - a) || left > n - a || spent())
        return false;
    for (int k = std::min(cellsPerPiece, n - a); k >= 1; --k) {
        for (int p : t.runs[static_cast<size_t>(a)][static_cast<size_t>(k - 1)]) {
            if (!takes(t, spares, p))
                continue;
            const size_t had = spares.size();
            addSpares(t, p, spares);
            laid.push_back(Laid{p, a});
            const bool done = coverings(t, a + k, pieces, laid, spares, visit);
            laid.pop_back();
            spares.resize(had);
            if (done || cutShort)
                return done;
        }
    }
    return false;
}

bool PlayerSolver::cut(const Try& t, std::vector<Laid> laid, int method, Result& result)
{
    if (spent())
        return false;
    const PieceCatalog& catalog = t.freedom.turns ? turned : unturned;
    BlockPacker& packer = t.freedom.turns ? turnedPacker : unturnedPacker;
    const MazePlacements& places = placesOf(t.freedom);
    // The cutting order follows the route, so the pieces are put in route order first; a laying
    // made from both ends arrives out of order.
    std::sort(laid.begin(), laid.end(), [](const Laid& a, const Laid& b) { return a.from < b.from; });
    std::vector<int> order;
    int counts[PieceCatalog::templates] = {};
    for (const Laid& piece : laid) {
        const int templateIndex = catalog.orientations()[static_cast<size_t>(places.all[static_cast<size_t>(piece.placement)].orientation)].templateIndex;
        order.push_back(templateIndex);
        ++counts[templateIndex];
    }
    if (static_cast<int>(laid.size()) > maze.mostPieces())
        return false;
    std::vector<BlockPacker::Cut> cuts;
    int block = 0;
    // The ways to cut are tried from the plainest up, so block records care or plan only when the
    // simpler orders failed.
    if (cutsInOrder(packer, order, false, cuts))
        block = 0;
    else if ((t.allowed & technique::bit(technique::care)) && cutsInOrder(packer, order, true, cuts))
        block = technique::bit(technique::care);
    else if ((t.allowed & technique::bit(technique::plan)) && packer.pack(counts, cuts))
        block = technique::bit(technique::plan);
    else
        return false;

    // The solution as the game plays it, each piece with a cut of its template.
    Solver::Solution solution;
    int used = technique::bit(technique::count) | block | (method == technique::count ? 0 : technique::bit(method));
    used |= t.route->shortest ? 0 : technique::bit(technique::detour);
    std::vector<char> filled(maze.kinds.size(), 0);
    for (const Laid& piece : laid) {
        const MazePlacements::Placement& p = places.all[static_cast<size_t>(piece.placement)];
        const PieceCatalog::Orientation& o = catalog.orientations()[static_cast<size_t>(p.orientation)];
        Solver::Piece laidPiece{o.templateIndex, o.angle, {}};
        for (int i = 0; i < cellsPerPiece; ++i) {
            const int square = p.cells[i];
            laidPiece.cells[i] = PieceCatalog::Cell{square / maze.rows, square % maze.rows};
            if (filled[static_cast<size_t>(square)])
                return false; // two pieces on one square: never a solution
            filled[static_cast<size_t>(square)] = 1;
            if (onRoute[static_cast<size_t>(square)] < 0)
                used |= technique::bit(maze::isWallMask(maze.kinds[static_cast<size_t>(square)]) ? technique::pocket
                                                                                                  : technique::closed);
        }
        used |= o.angle != 0 ? technique::bit(technique::turn) : 0;
        solution.pieces.push_back(laidPiece);
    }
    for (int square : t.route->squares)
        if (!filled[static_cast<size_t>(square)])
            return false; // a route square left empty: never a solution
    for (const Solver::Piece& piece : solution.pieces) {
        // Each cut is removed once matched, so two pieces of one template get two cuts, and the
        // solution's cuts end up in the same order as its pieces.
        for (size_t i = 0; i < cuts.size(); ++i) {
            if (cuts[i].templateIndex == piece.templateIndex) {
                used |= cuts[i].angle != 0 ? technique::bit(technique::turn) : 0;
                solution.cuts.push_back(cuts[i]);
                cuts.erase(cuts.begin() + static_cast<long>(i));
                break;
            }
        }
    }
    result.used = used;
    result.solution = solution;
    return true;
}

std::vector<int> PlayerSolver::awkwardFirst(std::vector<int> templates)
{
    // Place in the order, by template in button order: I, T, O, J, L, S, Z.
    static constexpr int rank[PieceCatalog::templates] = {6, 2, 5, 3, 4, 0, 1};
    // Lower ranks go first, giving S, Z, T, J, L, O, I; a straight piece, a T and an S come out as
    // S, T, I.
    std::stable_sort(templates.begin(), templates.end(), [](int a, int b) { return rank[a] < rank[b]; });
    return templates;
}

bool PlayerSolver::cutsInOrder(const BlockPacker& packer, const std::vector<int>& templates, bool withCare,
                               std::vector<BlockPacker::Cut>& cuts)
{
    const std::vector<int> backwards(templates.rbegin(), templates.rend());
    return packer.firstFit(templates, cuts) || packer.firstFit(backwards, cuts) ||
           (withCare && packer.firstFit(awkwardFirst(templates), cuts));
}

bool PlayerSolver::tryRoute(const Route& route, const Freedom& freedom, int allowed, Result& result)
{
    const int n = static_cast<int>(route.squares.size());
    if (piecesFor(n) > maze.mostPieces())
        return false;
    for (int i = 0; i < n; ++i)
        onRoute[static_cast<size_t>(route.squares[static_cast<size_t>(i)])] = i;
    const Try t{&route, freedom, allowed, runsAlong(route.squares, freedom)};
    bool done = false;

    // Counting from one end, then from both.
    std::vector<Count> forwards;
    std::vector<Count> backwards;
    countFrom(t, false, Count{0, {}, {}}, forwards);
    countFrom(t, true, Count{0, {}, {}}, backwards);
    for (const std::vector<Count>* counts : {&forwards, &backwards})
        for (const Count& c : *counts)
            if (!done && c.covered == n)
                done = cut(t, c.pieces, technique::count, result);
    if (!done && (allowed & technique::bit(technique::ends))) {
        for (const Count& f : forwards) {
            for (const Count& b : backwards) {
                // What the two counts leave open, from f.covered on. With 10 squares, 4 from the
                // front and 3 from the back, the gap is 3 and one piece from runs[4][2] must close
                // it; a negative gap means they overlap.
                const int gap = n - f.covered - b.covered;
                if (done || cutShort || gap < 0 || gap > cellsPerPiece || f.covered == n || b.covered == n)
                    continue;
                std::vector<int> spares = f.spares;
                bool apart = true;
                for (int square : b.spares)
                    apart = apart && !contains(spares, square);
                if (!apart)
                    continue;
                spares.insert(spares.end(), b.spares.begin(), b.spares.end());
                std::vector<Laid> laid = f.pieces;
                laid.insert(laid.end(), b.pieces.begin(), b.pieces.end());
                if (gap == 0) {
                    done = cut(t, laid, technique::ends, result);
                    continue;
                }
                for (int p : t.runs[static_cast<size_t>(f.covered)][static_cast<size_t>(gap - 1)]) {
                    if (done || !takes(t, spares, p))
                        continue;
                    laid.push_back(Laid{p, f.covered});
                    done = cut(t, laid, technique::ends, result);
                    laid.pop_back();
                }
            }
        }
    }

    // Laying the spares where they are needed, with as few pieces as the route takes, or more.
    const int shiftOrBinds = technique::bit(technique::shift) | technique::bit(technique::binds);
    if (!done && !cutShort && (allowed & shiftOrBinds)) {
        // The fewest pieces a covering of the route takes, with an endless supply.
        std::vector<Laid> laid;
        std::vector<int> spares;
        const auto any = [](const std::vector<Laid>&) { return true; };
        int fewest = piecesFor(n);
        // Climbs from the smallest count the length allows until some covering exists, whether or
        // not the block can supply it.
        while (fewest <= maze.mostPieces() && !cutShort && !coverings(t, 0, fewest, laid, spares, any))
            ++fewest;
        for (int pieces = fewest; !done && !cutShort && pieces <= maze.mostPieces(); ++pieces) {
            // Only the fewest pieces count as shift, any more as binds; if just one of the two is
            // allowed, the other's counts are passed over.
            const int method = pieces == fewest ? technique::shift : technique::binds;
            if (allowed & technique::bit(method))
                done = coverings(t, 0, pieces, laid, spares, [&](const std::vector<Laid>& covering) {
                    return cut(t, covering, method, result);
                });
        }
    }

    // Each path past the filling loop comes through here, so the next route starts with onRoute
    // all -1.
    for (int square : route.squares)
        onRoute[static_cast<size_t>(square)] = -1;
    return done;
}

bool PlayerSolver::attempt(int allowed, Result& result)
{
    const bool detours = allowed & technique::bit(technique::detour);
    std::vector<Route>& routes = detours ? allRoutes : shortestRoutes;
    bool& found = detours ? allRoutesFound : shortestFound;
    bool& exact = detours ? allRoutesExact : shortestExact;
    if (!found) {
        // The longest route worth listing has as many squares as one block's pieces can cover; 0
        // asks for the shortest. The lists outlast this call, so a later rung reuses them.
        exact = routesUpTo(detours ? cellsPerPiece * maze.mostPieces() : 0, routes);
        // A walk the step limit cut short is walked again by the next solve.
        found = !cutShort;
    }
    // Each freedom the techniques allow, the fewest first: what is found with less is found so.
    std::vector<Freedom> freedoms;
    // Masks are taken by how many bits they set: 0, then 1, 2, 4, then 3, 5, 6, then 7.
    for (int count = 0; count <= 3; ++count) {
        for (int f = 0; f < 8; ++f) {
            const Freedom freedom{(f & 1) != 0, (f & 2) != 0, (f & 4) != 0};
            if (__builtin_popcount(static_cast<unsigned>(f)) != count ||
                (freedom.pockets && !(allowed & technique::bit(technique::pocket))) ||
                (freedom.closedSquares && !(allowed & technique::bit(technique::closed))) ||
                (freedom.turns && !(allowed & technique::bit(technique::turn))))
                continue;
            freedoms.push_back(freedom);
        }
    }
    // Routes are the outer loop, so a shorter route is tried with every allowed freedom before a
    // longer one is tried with none.
    for (const Route& route : routes)
        for (const Freedom& freedom : freedoms)
            if (tryRoute(route, freedom, allowed, result) || cutShort)
                return !cutShort;
    // Routes past the cap were never tried: what they would have given is not known.
    if (!exact)
        cutShort = true;
    return false;
}

PlayerSolver::Result PlayerSolver::solve(int allowed)
{
    allowed |= technique::bit(technique::count);
    steps = 0;
    cutShort = false;
    // Caps the limit at 1e9 seconds, which as nanoseconds is 1e18 and still fits a signed 64-bit
    // count, so the conversion does not overflow there.
    const double seconds = std::min(timeLimit > 0 ? timeLimit : 1e9, 1e9);
    deadline = std::chrono::steady_clock::now() +
               std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(seconds));
    Result result;
    int tried = 0;
    for (int id = 0; id < technique::total; ++id) {
        const int mask = allowed & technique::upTo(id);
        // The mask does not grow when the technique is not allowed, and the same search would only
        // fail again.
        if (mask == tried)
            continue;
        tried = mask;
        if (attempt(mask, result)) {
            result.outcome = Outcome::solved;
            // The rung comes from what the solution used, not from what this pass allowed.
            result.rung = technique::hardest(result.used);
            return result;
        }
        // Running out proves nothing, so no further rung is tried and the answer is gaveUp, not
        // failed.
        if (cutShort) {
            result.outcome = Outcome::gaveUp;
            return result;
        }
    }
    result.outcome = Outcome::failed;
    return result;
}
