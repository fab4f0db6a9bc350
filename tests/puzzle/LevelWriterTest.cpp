/*
 * Takes level sets through a full round trip: written turns a set into text, readText builds a set
 * from that text, and the main test compares the two sets and then writes the second one out again
 * to compare the texts. It does this for the game's own level file and for the fixtures, broken
 * ones included, with a separate list of diagnostics for each reading. The other two tests pin
 * down what the round trip rests on, the letter for each kind of square and the digits of the
 * header's numbers.
 */
#include "base/Seams.h"
#include "puzzle/DiagnosticList.h"
#include "puzzle/Level.h"
#include "puzzle/LevelSet.h"
#include "puzzle/LevelWriter.h"
#include "puzzle/Maze.h"
#include "puzzle/Square.h"

#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

// The writer against the game's reader: whatever a level file holds, writing out what the reader
// built and reading that again gives the same levels, and writing those gives the same text.
namespace {

// Returns full paths in sorted order, and an empty list when the folder cannot be opened.
std::vector<std::string> filesIn(const std::string& folder)
{
    std::vector<std::string> found;
    if (DIR* dir = opendir(folder.c_str())) {
        while (const dirent* entry = readdir(dir)) {
            const std::string name = entry->d_name;
            // The size check keeps the start position from wrapping below zero on short names, and
            // leaves out a file named just ".txt".
            if (name.size() > 4 && name.compare(name.size() - 4, 4, ".txt") == 0)
                found.push_back(folder + "/" + name);
        }
        closedir(dir);
    }
    std::sort(found.begin(), found.end());
    return found;
}

// The playable levels of a set, written back as a level file.
std::string written(const LevelSet& set)
{
    // The count written is that of the levels kept, not the one in the original header, so it
    // matches the blocks that follow.
    std::string text = LevelWriter::header(set.mazeCentre, set.mazeSize, static_cast<int>(set.levels.size()));
    for (const Level* level : set.levels)
        text += LevelWriter::block(*level);
    return text;
}

// The text has no file behind it, so complaints about it carry the name "written". They go to the
// caller's list.
std::unique_ptr<LevelSet> readText(const std::string& text, DiagnosticList& diagnostics)
{
    std::istringstream in(text);
    return std::make_unique<LevelSet>(in, "written", diagnostics);
}

TEST(LevelWriter, WhatTheReaderBuiltReadsBackTheSame)
{
    Seams::noWindowRecordsOnly = true;
    std::vector<std::string> files = {std::string(ORVANDEL_SOURCE_DIR) + "/data/level.txt"};
    for (const char* folder : {"/tests/puzzle/fixtures", "/tests/puzzle/fixtures/bad", "/tests/tools/fixtures"})
        for (const std::string& f : filesIn(std::string(ORVANDEL_SOURCE_DIR) + folder))
            files.push_back(f);
    // Makes sure the folders were found, as a missing one would only make the list shorter.
    ASSERT_GT(files.size(), 20u);
    int levelsSeen = 0;
    for (const std::string& path : files) {
        SCOPED_TRACE(path);
        DiagnosticList first;
        const LevelSet original(path.c_str(), first);
        const std::string text = written(original);
        DiagnosticList second;
        const std::unique_ptr<LevelSet> again = readText(text, second);
        // A file whose header could not be read leaves nothing worth writing but the levels.
        if (original.mazeSize.x > 0 && original.mazeSize.y > 0) {
            EXPECT_EQ(second.text(), "") << text;
        }
        // Both sets must be the same length before the loop uses one index for both.
        ASSERT_EQ(again->levels.size(), original.levels.size());
        // The floats are compared exactly: the text has to carry enough digits to give back the
        // same value.
        EXPECT_EQ(again->mazeCentre.x, original.mazeCentre.x);
        EXPECT_EQ(again->mazeCentre.y, original.mazeCentre.y);
        EXPECT_EQ(again->mazeSize.x, original.mazeSize.x);
        EXPECT_EQ(again->mazeSize.y, original.mazeSize.y);
        for (size_t i = 0; i < original.levels.size(); ++i) {
            const Level& a = *original.levels[i];
            const Level& b = *again->levels[i];
            ASSERT_EQ(b.columns, a.columns);
            ASSERT_EQ(b.rows, a.rows);
            EXPECT_EQ(b.startCell.x, a.startCell.x);
            EXPECT_EQ(b.startCell.y, a.startCell.y);
            EXPECT_EQ(b.endCell.x, a.endCell.x);
            EXPECT_EQ(b.endCell.y, a.endCell.y);
            for (int c = 0; c < a.columns; ++c)
                for (int r = 0; r < a.rows; ++r)
                    ASSERT_EQ(b.squares[c][r]->kind, a.squares[c][r]->kind) << "level " << i + 1 << " square " << c
                                                                             << "," << r;
            ++levelsSeen;
        }
        // Writing the second set must change nothing, so the text is a fixed point after one pass.
        EXPECT_EQ(written(*again), text);
    }
    // Many broken fixtures may keep no level, so this makes sure the loop above compared a fair
    // number of them.
    EXPECT_GT(levelsSeen, 40);
}

// Each letter's place in the expected string is its kind: the hex digits are 0 to 15, then X is
// 16, S is 17 and E is 18.
TEST(LevelWriter, EveryKindHasOneLetterTheReaderKnows)
{
    std::string letters;
    for (int kind = 0; kind <= maze::lastKind; ++kind) {
        const char letter = LevelWriter::letterOf(kind);
        EXPECT_EQ(LevelWriter::kindOf(letter), kind) << "kind " << kind;
        letters += letter;
    }
    EXPECT_EQ(letters, "0123456789abcdefXSE");
    // Any other byte is a closed square; upper-case hex digits included.
    for (char other : {'A', 'F', ' ', '#', '\x80', '\0'})
        EXPECT_EQ(LevelWriter::kindOf(other), maze::closed) << int(other);
}

TEST(LevelWriter, TheHeaderKeepsEveryFloat)
{
    // The values are awkward on purpose. With six significant digits 336.33334 would come back as
    // 336.333, and 0.1 has no exact binary form.
    const Vec3 centre{0.1f, -114.375f, 0};
    const Vec3 size{336.33334f, 1e-3f, 0};
    DiagnosticList diagnostics;
    // A start beside an end is the smallest level the reader keeps, which gives the header a block
    // to count.
    const std::unique_ptr<LevelSet> set =
        readText(LevelWriter::header(centre, size, 1) + LevelWriter::block(2, 1, {maze::start, maze::end}), diagnostics);
    EXPECT_EQ(set->mazeCentre.x, centre.x);
    EXPECT_EQ(set->mazeCentre.y, centre.y);
    EXPECT_EQ(set->mazeSize.x, size.x);
    EXPECT_EQ(set->mazeSize.y, size.y);
    EXPECT_EQ(set->count(), 1);
}

} // namespace
