/*
 * Works out whether, in how many ways and how easily a set of four-cell pieces can be cut from a
 * block of columns by rows slots. A block is a 64-bit mask in which column c, row r is bit c *
 * rows + r, so larger blocks are turned away. pack() and count() walk the slots in that order,
 * while the careless shares drop pieces at random places. States already met are remembered by
 * mask and remaining counts. Dead ends and fits() answers outlast a call; counts and shares are
 * cleared for each new question.
 */
#include "BlockPacker.h"

#include <algorithm>

BlockPacker::BlockPacker(const PieceCatalog& catalog, int columns, int rows)
    : columns(columns), rows(rows), catalog(catalog)
{
}

// Packs the counts as base-16 digits, one per template: counts ending in 3, 1 end the key in 3 *
// 16 + 1 = 49. A count of 16 would read as 0, hence the limit of 15 in pack() and count().
uint32_t BlockPacker::key(const int counts[PieceCatalog::templates])
{
    uint32_t k = 0;
    for (int t = 0; t < PieceCatalog::templates; ++t)
        k = k * 16 + static_cast<uint32_t>(counts[t] & 15);
    return k;
}

bool BlockPacker::fits(const int counts[PieceCatalog::templates])
{
    const uint32_t k = key(counts);
    auto found = known.find(k);
    if (found != known.end())
        return found->second;
    std::vector<Cut> unused;
    const bool result = pack(counts, unused);
    known.emplace(k, result);
    return result;
}

bool BlockPacker::pack(const int counts[PieceCatalog::templates], std::vector<Cut>& cuts)
{
    cuts.clear();
    int remaining[PieceCatalog::templates];
    int pieces = 0;
    for (int t = 0; t < PieceCatalog::templates; ++t) {
        if (counts[t] < 0 || counts[t] > 15)
            return false;
        remaining[t] = counts[t];
        pieces += counts[t];
    }
    // The slots left over once every piece has its four: a 4 by 5 block with 4 pieces has 20 - 16
    // = 4 holes. Below zero the pieces cannot fit.
    const int holes = columns * rows - 4 * pieces;
    if (holes < 0 || columns * rows > 64)
        return false;
    return search(0, remaining, holes, &cuts);
}

// Depth-first search with backtracking. holes must equal the free slots less four for each
// remaining piece. Cuts are added as the calls return, so the piece placed last comes first in the
// list, and remaining is back to its old counts on return, found or not.
bool BlockPacker::search(uint64_t used, int remaining[PieceCatalog::templates], int holes, std::vector<Cut>* cuts)
{
    const int left = piecesLeft(remaining);
    if (left == 0)
        return true;
    const int first = firstFree(used);
    if (first == columns * rows)
        return false;
    // holes need not be part of the state, since it follows from the mask and the remaining
    // counts. That also keeps a dead end valid for later calls with other starting counts.
    const State state{used, key(remaining)};
    if (deadEnds.count(state))
        return false;

    // The first free slot in column order is either the first cell of some piece or a hole.
    for (const PieceCatalog::Orientation& o : catalog.orientations()) {
        uint64_t bits = 0;
        if (remaining[o.templateIndex] == 0 || !fitsFrom(o, first, used, bits))
            continue;
        --remaining[o.templateIndex];
        const bool done = search(used | bits, remaining, holes, cuts);
        ++remaining[o.templateIndex];
        if (done) {
            // Turns the slot back into a column and row, then steps back by the first cell's
            // offset. With 5 rows, slot 13 is column 2, row 3; a first cell at column 0, row 1
            // puts the base at column 2, row 2.
            const int baseColumn = first / rows - o.cells[0].column;
            const int baseRow = first % rows - o.cells[0].row;
            Cut cut{o.templateIndex, o.angle, {}};
            for (int i = 0; i < 4; ++i)
                cut.cells[i] = PieceCatalog::Cell{baseColumn + o.cells[i].column, baseRow + o.cells[i].row};
            cuts->push_back(cut);
            return true;
        }
    }
    // No piece can start here, so the slot is given up as a hole: it is marked used and one hole
    // fewer is left to spend.
    if (holes > 0 && search(used | (uint64_t(1) << first), remaining, holes - 1, cuts))
        return true;
    deadEnds.insert(state);
    return false;
}

bool BlockPacker::slotsAt(const PieceCatalog::Orientation& o, int baseColumn, int baseRow, uint64_t& bits) const
{
    bits = 0;
    for (const PieceCatalog::Cell& c : o.cells) {
        const int cc = baseColumn + c.column;
        const int rr = baseRow + c.row;
        if (cc < 0 || cc >= columns || rr < 0 || rr >= rows)
            return false;
        bits |= uint64_t(1) << (cc * rows + rr);
    }
    return true;
}

bool BlockPacker::fitsFrom(const PieceCatalog::Orientation& o, int slot, uint64_t used, uint64_t& bits) const
{
    // The bounds come first: bits is complete only when slotsAt() succeeds, so the overlap test
    // must not run before it.
    return slotsAt(o, slot / rows - o.cells[0].column, slot % rows - o.cells[0].row, bits) && !(bits & used);
}

int BlockPacker::firstFree(uint64_t used) const
{
    int first = 0;
    // The bound is tested before the shift, because shifting a 64-bit value by 64 is undefined and
    // a full 8 by 8 block would get there. A full block returns columns * rows.
    while (first < columns * rows && (used >> first & 1))
        ++first;
    return first;
}

int BlockPacker::piecesLeft(const int remaining[PieceCatalog::templates])
{
    int left = 0;
    for (int t = 0; t < PieceCatalog::templates; ++t)
        left += remaining[t];
    return left;
}

long long BlockPacker::count(const int counts[PieceCatalog::templates], long long cap)
{
    int remaining[PieceCatalog::templates];
    int pieces = 0;
    for (int t = 0; t < PieceCatalog::templates; ++t) {
        if (counts[t] < 0 || counts[t] > 15)
            return 0;
        remaining[t] = counts[t];
        pieces += counts[t];
    }
    const int holes = columns * rows - 4 * pieces;
    if (holes < 0 || columns * rows > 64)
        return 0;
    // Stored counts are cut off at the cap of the call that made them, so they cannot serve a call
    // with another cap.
    counted.clear();
    return countFrom(0, remaining, holes, cap);
}

long long BlockPacker::countFrom(uint64_t used, int remaining[PieceCatalog::templates], int holes, long long cap)
{
    const int left = piecesLeft(remaining);
    if (left == 0)
        return 1;
    const int first = firstFree(used);
    if (first == columns * rows)
        return 0;
    const State state{used, key(remaining)};
    const auto found = counted.find(state);
    if (found != counted.end())
        return found->second;

    // As in search(): the first free slot is the first cell of a piece or a hole, so each filling
    // is met once.
    long long ways = 0;
    for (const PieceCatalog::Orientation& o : catalog.orientations()) {
        uint64_t bits = 0;
        if (remaining[o.templateIndex] == 0 || ways >= cap || !fitsFrom(o, first, used, bits))
            continue;
        --remaining[o.templateIndex];
        // Held at the cap after each addition: with a cap of 100, 70 + 60 becomes 100, and the
        // branches after that are skipped.
        ways = std::min(cap, ways + countFrom(used | bits, remaining, holes, cap));
        ++remaining[o.templateIndex];
    }
    if (holes > 0 && ways < cap)
        ways = std::min(cap, ways + countFrom(used | (uint64_t(1) << first), remaining, holes - 1, cap));
    counted.emplace(state, ways);
    return ways;
}

// Slides each orientation's bounding box over the block and keeps one mask per position. A box 2
// columns wide in a block of 5 starts at columns 0 to 3. The list is empty when the template fits
// nowhere.
std::vector<uint64_t> BlockPacker::placesOf(int templateIndex) const
{
    std::vector<uint64_t> places;
    for (const PieceCatalog::Orientation& o : catalog.orientations()) {
        if (o.templateIndex != templateIndex)
            continue;
        for (int bc = 0; bc + o.columns <= columns; ++bc) {
            for (int br = 0; br + o.rows <= rows; ++br) {
                uint64_t bits = 0;
                slotsAt(o, bc, br, bits); // inside the block by the loop's bounds
                places.push_back(bits);
            }
        }
    }
    return places;
}

// The lowest slot wins, and the catalog's order decides between orientations that start there. cut
// is written only on success, but bits may be changed by a failed try.
bool BlockPacker::firstPlace(int templateIndex, uint64_t used, uint64_t& bits, Cut& cut) const
{
    for (int first = 0; first < columns * rows; ++first) {
        if (used >> first & 1)
            continue;
        for (const PieceCatalog::Orientation& o : catalog.orientations()) {
            if (o.templateIndex == templateIndex && fitsFrom(o, first, used, bits)) {
                const int baseColumn = first / rows - o.cells[0].column;
                const int baseRow = first % rows - o.cells[0].row;
                cut = Cut{o.templateIndex, o.angle, {}};
                for (int i = 0; i < 4; ++i)
                    cut.cells[i] = PieceCatalog::Cell{baseColumn + o.cells[i].column, baseRow + o.cells[i].row};
                return true;
            }
        }
    }
    return false;
}

bool BlockPacker::firstFit(const std::vector<int>& templatesInOrder) const
{
    std::vector<Cut> cuts;
    return firstFit(templatesInOrder, cuts);
}

// Greedy, with no stepping back, so false does not prove that the pieces cannot be packed; pack()
// answers that. After a failure cuts holds the pieces placed before it.
bool BlockPacker::firstFit(const std::vector<int>& templatesInOrder, std::vector<Cut>& cuts) const
{
    cuts.clear();
    if (columns * rows > 64)
        return false;
    uint64_t used = 0;
    for (int t : templatesInOrder) {
        uint64_t bits = 0;
        Cut cut{};
        if (!firstPlace(t, used, bits, cut))
            return false;
        used |= bits;
        cuts.push_back(cut);
    }
    return true;
}

// Estimates by trial how often someone cutting without a plan gets every piece out: a random piece
// each time, at a random place where it still fits. With no pieces each trial succeeds and the
// share is 1.
double BlockPacker::carelessShare(const int counts[PieceCatalog::templates], int trials, uint64_t seed) const
{
    if (columns * rows > 64 || trials <= 0)
        return 0;
    std::vector<std::vector<uint64_t>> places(PieceCatalog::templates);
    int pieces = 0;
    for (int t = 0; t < PieceCatalog::templates; ++t) {
        if (counts[t] > 0)
            places[static_cast<size_t>(t)] = placesOf(t);
        pieces += std::max(0, counts[t]);
    }
    // splitmix64: the same figures on every machine and library.
    uint64_t state = seed;
    auto next = [&state](uint64_t below) {
        uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        // below must not be 0. Both callers see to it: pieces are still needed while the loop
        // runs, and fitting is drawn from only when not stuck.
        return (z ^ (z >> 31)) % below;
    };
    int worked = 0;
    std::vector<int> needed;
    std::vector<uint64_t> fitting;
    for (int trial = 0; trial < trials; ++trial) {
        needed.clear();
        // One entry per piece, not per template, so a template with 3 of the 4 pieces is drawn
        // three times in four.
        for (int t = 0; t < PieceCatalog::templates; ++t)
            needed.insert(needed.end(), static_cast<size_t>(std::max(0, counts[t])), t);
        uint64_t used = 0;
        bool stuck = false;
        for (int cut = 0; cut < pieces && !stuck; ++cut) {
            const size_t pick = static_cast<size_t>(next(needed.size()));
            const int t = needed[pick];
            needed.erase(needed.begin() + static_cast<long>(pick));
            fitting.clear();
            for (uint64_t bits : places[static_cast<size_t>(t)])
                if (!(bits & used))
                    fitting.push_back(bits);
            stuck = fitting.empty();
            if (!stuck)
                used |= fitting[static_cast<size_t>(next(fitting.size()))];
        }
        worked += !stuck;
    }
    return static_cast<double>(worked) / trials;
}

// The same chance as carelessShare(), computed over every choice instead of sampled. False means
// that stateCap was passed and share is not the full figure.
bool BlockPacker::exactCarelessShare(const int counts[PieceCatalog::templates], long stateCap, double& share)
{
    share = 0;
    if (columns * rows > 64)
        return true;
    std::vector<std::vector<uint64_t>> places(PieceCatalog::templates);
    int remaining[PieceCatalog::templates];
    for (int t = 0; t < PieceCatalog::templates; ++t) {
        remaining[t] = std::max(0, std::min(15, counts[t]));
        if (remaining[t] > 0)
            places[static_cast<size_t>(t)] = placesOf(t);
    }
    shares.clear();
    tooMany = false;
    share = shareFrom(0, remaining, places, stateCap);
    shares.clear();
    return !tooMany;
}

double BlockPacker::shareFrom(uint64_t used, int remaining[PieceCatalog::templates],
                              const std::vector<std::vector<uint64_t>>& places, long stateCap)
{
    const int left = piecesLeft(remaining);
    if (left == 0)
        return 1;
    if (tooMany)
        return 0;
    const State state{used, key(remaining)};
    const auto found = shares.find(state);
    if (found != shares.end())
        return found->second;
    // A block that can no longer supply the rest, in any order, is lost whatever comes next.
    int free = 0;
    for (int slot = 0; slot < columns * rows; ++slot)
        free += !(used >> slot & 1);
    std::vector<Cut> unused;
    double share = 0;
    // search() expects exactly this number of holes: 12 free slots and 2 pieces left make 4. The
    // first test keeps it from going negative.
    if (free >= 4 * left && search(used, remaining, free - 4 * left, &unused)) {
        for (int t = 0; t < PieceCatalog::templates; ++t) {
            if (remaining[t] == 0)
                continue;
            double sum = 0;
            int fitting = 0;
            for (uint64_t bits : places[static_cast<size_t>(t)]) {
                if (bits & used)
                    continue;
                ++fitting;
                --remaining[t];
                sum += shareFrom(used | bits, remaining, places, stateCap);
                ++remaining[t];
            }
            // The chance of drawing this template times the average over its places. With 2 of 3
            // pieces left and a sum of 1.5 over 3 places, it adds 2/3 * 0.5 = 1/3. A template that
            // fits nowhere adds nothing, as drawing it ends the attempt.
            if (fitting > 0)
                share += static_cast<double>(remaining[t]) / left * sum / fitting;
        }
    }
    // Once set, deeper calls with pieces left return 0 at once, so the recursion unwinds quickly
    // and the shares stored from then on are incomplete.
    tooMany = tooMany || static_cast<long>(shares.size()) >= stateCap;
    shares.emplace(state, share);
    return share;
}
