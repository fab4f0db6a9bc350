#pragma once

#include "PieceCatalog.h"

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <vector>

// Answers whether a set of pieces can all be cut from one full block, and how. Each piece may be
// cut in any orientation of its template, since a piece in hand can be turned before it is laid.
class BlockPacker {
public:
    struct Cut {
        int templateIndex;         // 0..6
        int angle;                 // the template's target angle at the cut, degrees
        PieceCatalog::Cell cells[4]; // block slots (column, row), row 0 at the top
    };

    // The block's size in cells; at most 64 cells.
    BlockPacker(const PieceCatalog& catalog, int columns, int rows);

    // counts[t] pieces of template t. Remembered per count set.
    bool fits(const int counts[PieceCatalog::templates]);
    // One packing of the counts into the block, or false when there is none.
    bool pack(const int counts[PieceCatalog::templates], std::vector<Cut>& cuts);

    int columns;
    int rows;

private:
    static uint32_t key(const int counts[PieceCatalog::templates]);
    bool search(uint64_t used, int remaining[PieceCatalog::templates], int holes, std::vector<Cut>* cuts);

    const PieceCatalog& catalog; // not owned; outlives the packer
    std::unordered_map<uint32_t, bool> known;
    struct State {
        uint64_t used;      // block slots taken by a piece or left as a hole, bit column * rows + row
        uint32_t remaining; // pieces still to cut, as key() packs them
        bool operator==(const State& other) const { return used == other.used && remaining == other.remaining; }
    };
    struct StateHash {
        size_t operator()(const State& s) const { return std::hash<uint64_t>()(s.used * 0x9E3779B97F4A7C15ull ^ s.remaining); }
    };
    // States already shown to lead nowhere; they do not depend on the count set searched.
    std::unordered_set<State, StateHash> deadEnds;
};
