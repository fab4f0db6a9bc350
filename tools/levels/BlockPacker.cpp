/*
 * Finds by backtracking whether the pieces fit in the block. Slots are numbered down each column
 * in turn, and search() settles the first free one, with a piece or as a hole, before it goes on.
 * fits() remembers answers and pack() also gives the cuts; both share the dead ends, which hold
 * only while columns, rows and the catalog stay the same.
 */
#include "BlockPacker.h"

BlockPacker::BlockPacker(const PieceCatalog& catalog, int columns, int rows)
    : columns(columns), rows(rows), catalog(catalog)
{
}

uint32_t BlockPacker::key(const int counts[PieceCatalog::templates])
{
    uint32_t k = 0;
    // Four bits a template: last counts of 1 and 2 after zeros give 1 * 16 + 2 = 18. Only counts
    // from 0 to 15 have a key of their own.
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
    // A piece covers four slots, so 9 pieces in 40 slots leave 4 holes. Past 64 slots the used
    // mask has no bits left.
    const int holes = columns * rows - 4 * pieces;
    if (holes < 0 || columns * rows > 64)
        return false;
    return search(0, remaining, holes, &cuts);
}

bool BlockPacker::search(uint64_t used, int remaining[PieceCatalog::templates], int holes, std::vector<Cut>* cuts)
{
    int left = 0;
    for (int t = 0; t < PieceCatalog::templates; ++t)
        left += remaining[t];
    if (left == 0)
        return true;
    const int cellCount = columns * rows;
    int first = 0;
    while (first < cellCount && (used >> first & 1))
        ++first;
    if (first == cellCount)
        return false;
    // Holes need no place in the state: they are the free slots less four for each remaining
    // piece.
    const State state{used, key(remaining)};
    if (deadEnds.count(state))
        return false;

    // The first free slot in column order is either the first cell of some piece or a hole.
    const int column = first / rows;
    const int row = first % rows;
    for (const PieceCatalog::Orientation& o : catalog.orientations()) {
        if (remaining[o.templateIndex] == 0)
            continue;
        // Lays the orientation's first cell on the free slot; the other cells follow from it.
        const int baseColumn = column - o.cells[0].column;
        const int baseRow = row - o.cells[0].row;
        uint64_t bits = 0;
        bool ok = true;
        for (const PieceCatalog::Cell& c : o.cells) {
            const int cc = baseColumn + c.column;
            const int rr = baseRow + c.row;
            if (cc < 0 || cc >= columns || rr < 0 || rr >= rows) {
                ok = false;
                break;
            }
            bits |= uint64_t(1) << (cc * rows + rr);
        }
        if (!ok || (bits & used))
            continue;
        --remaining[o.templateIndex];
        const bool done = search(used | bits, remaining, holes, cuts);
        // Put back even on success, so the caller's counts come out unchanged.
        ++remaining[o.templateIndex];
        if (done) {
            Cut cut{o.templateIndex, o.angle, {}};
            for (int i = 0; i < 4; ++i)
                cut.cells[i] = PieceCatalog::Cell{baseColumn + o.cells[i].column, baseRow + o.cells[i].row};
            // Cuts are added as the calls return, so the last piece laid comes first.
            cuts->push_back(cut);
            return true;
        }
    }
    if (holes > 0 && search(used | (uint64_t(1) << first), remaining, holes - 1, cuts))
        return true;
    deadEnds.insert(state);
    return false;
}
