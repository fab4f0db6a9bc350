#pragma once

#include "base/LevelList.h"
#include "math/Vec3.h"
#include "puzzle/ConsoleSink.h"

#include <cstdint>
#include <istream>
#include <string>
#include <vector>

class DiagnosticSink;
class Level;
class LevelReader;

// Every level of the level file, in file order, and the one being played.
class LevelSet {
public:
    // Reads the whole file and builds every level. Mistakes in the file go to sink; the game's
    // default prints them.
    explicit LevelSet(const char* path, DiagnosticSink& sink = ConsoleSink::standardOutput);
    // The same, with messages calling the file displayName (not kept), and only the blocks in
    // `built` built: the others are read as the game reads them, with the same complaints, but
    // cost no cells.
    LevelSet(const char* path, const char* displayName, const LevelList& built,
             DiagnosticSink& sink = ConsoleSink::standardOutput);
    // Reads a level file from any stream; displayName is how messages call it (not kept).
    LevelSet(std::istream& in, const char* displayName, DiagnosticSink& sink = ConsoleSink::standardOutput);
    // Where a playable block stands: its number among the blocks, and the line of its columns
    // value; and which level it is (LevelKey).
    struct Place {
        int number;
        int line;
        std::uint64_t key;
    };
    // Reads a level file as the game does, with the same complaints, and builds no level: places
    // gets where each playable block stands, and levels stays empty. The limit on cells, which
    // counts what is built, is left to the game.
    LevelSet(std::istream& in, const char* displayName, DiagnosticSink& sink, std::vector<Place>& places);
    ~LevelSet(); // deletes every level, first to last
    LevelSet(const LevelSet&) = delete;
    LevelSet& operator=(const LevelSet&) = delete;

    int count() const;
    // Accepts 0..count (count: past the last level); anything else is ignored.
    void select(int index);
    // The level being played. Only while !finished().
    Level* current() const;
    // Moves to the next level; returns the new index (count after the last level).
    int advance();
    bool finished() const;
    void draw();

    std::vector<Level*> levels; // owned
    int currentIndex = 0;
    Vec3 mazeCentre; // world units, from the file's header
    Vec3 mazeSize;   // world units, from the file's header
    // The level count of the file's header: the blocks it announces, playable or not.
    int blockCount = 0;
    // How many mistakes reading found, those the reader left unsaid included, and how many
    // warnings it gave about what it read past.
    int complaints = 0;
    int warnings = 0;

    // A level file is at most this large, for the game and for whatever reads it on the game's
    // behalf: the rows of the most cells a set may hold fit in about a megabyte.
    static constexpr long long mostFileBytes = 16LL * 1024 * 1024;
    // A set holds at most this many cells: maze squares, block slots and template cells alike.
    static constexpr long long mostCells = 1 << 18;

    // The text of a level file as the game reads it: a regular file of at most mostFileBytes.
    // Returns empty words when text holds the file, and otherwise the game's words for why not;
    // missing tells that nothing has that name, notRegular that it is a pipe or a device, which
    // the game does not read (the level tool reads it as a stream, as far as the same limit).
    static std::string readText(const char* path, std::string& text, bool& missing, bool& notRegular);
    // "larger than 16 MB, the most a level file may hold"
    static std::string tooLargeWords();

private:
    // Reads the header and every level block, reporting each mistake to the reader's sink; reading
    // stops at the first block that cannot be read, keeping the levels before it.
    void read(LevelReader& reader);
    void readLevels(LevelReader& reader);

    std::vector<Place>* skimmed_ = nullptr; // not owned; set while a read builds nothing
    LevelList built_;                       // the blocks built; the others are read past
};
