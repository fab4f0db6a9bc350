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

    // The distinct ways the counts fill the block (pieces of one template are alike; the cells
    // left over are holes), counted up to cap.
    long long count(const int counts[PieceCatalog::templates], long long cap);

    // Whether cutting these templates one after another, each at the first place it fits, cuts
    // them all. The first place: the first free slot in column order (from the left, each column
    // from the top) that some turn of the template can take as its first cell, the least turn first.
    bool firstFit(const std::vector<int>& templatesInOrder) const;
    // The same, and the cuts it makes, one for each template in the order given.
    bool firstFit(const std::vector<int>& templatesInOrder, std::vector<Cut>& cuts) const;

    // The share of careless cutting orders that cut every piece: the next piece is any one still
    // needed, cut at any place and turn it fits, each alike, over this many trials. The same seed
    // gives the same share.
    double carelessShare(const int counts[PieceCatalog::templates], int trials, uint64_t seed) const;
    // The same share worked out exactly, when the block is tight enough for that: false when it
    // would take more than stateCap states of the block.
    bool exactCarelessShare(const int counts[PieceCatalog::templates], long stateCap, double& share);

    int columns;
    int rows;

private:
    // The slot bits of o with its cells offset by (baseColumn, baseRow); false when a cell falls
    // off the block.
    bool slotsAt(const PieceCatalog::Orientation& o, int baseColumn, int baseRow, uint64_t& bits) const;
    // slotsAt() with o's first cell on the slot; false also when it meets a used slot.
    bool fitsFrom(const PieceCatalog::Orientation& o, int slot, uint64_t used, uint64_t& bits) const;
    // Where first-fit cuts the template next: false when it fits nowhere.
    bool firstPlace(int templateIndex, uint64_t used, uint64_t& bits, Cut& cut) const;
    // The first slot in column order that used leaves free; columns * rows when none is.
    int firstFree(uint64_t used) const;
    static int piecesLeft(const int remaining[PieceCatalog::templates]);
    // Every place and turn of one template in the empty block, as slot bits.
    std::vector<uint64_t> placesOf(int templateIndex) const;
    double shareFrom(uint64_t used, int remaining[PieceCatalog::templates], const std::vector<std::vector<uint64_t>>& places,
                     long stateCap);
    long long countFrom(uint64_t used, int remaining[PieceCatalog::templates], int holes, long long cap);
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
    std::unordered_map<State, long long, StateHash> counted; // for count(), per state below its cap
    std::unordered_map<State, double, StateHash> shares;     // for exactCarelessShare()
    bool tooMany = false;

};
