/*
 * Feeds level text to the reader, mostly short strings passed to leveltext::read, and checks both
 * halves of the result: the levels that were built and the exact complaints that were printed.
 * Readings made from strings carry the name level.txt in their complaints, and the line numbers
 * there count from 1. To show that two spellings of a file mean the same, describe flattens each
 * set to text and the texts are compared. The later tests read fixtures from the source tree and
 * use expectWhole to check that whatever was kept from a file, good or bad, is complete.
 */
#include "base/Seams.h"
#include "puzzle/support/LevelText.h"

#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

using leveltext::kinds;
using leveltext::read;

// The macro must expand to a string literal, because it is joined to the path by literal
// concatenation.
const std::string fixtures = ORVANDEL_SOURCE_DIR "/tests/puzzle/fixtures";

// Everything a level file decides about a set, to compare two readings.
std::string describe(const LevelSet& set)
{
    // std::to_string writes a float with six decimals, so 100 becomes 100.000000 and a difference
    // below that does not show in a comparison.
    std::string text = std::to_string(set.mazeCentre.x) + "," + std::to_string(set.mazeCentre.y) + " " +
                       std::to_string(set.mazeSize.x) + "x" + std::to_string(set.mazeSize.y) + " levels " +
                       std::to_string(set.count()) + "\n";
    // Levels appear in the order the set holds them. A level the reader left out has no entry, so
    // two sets match only if they kept the same levels.
    for (const Level* level : set.levels) {
        text += std::to_string(level->columns) + "x" + std::to_string(level->rows) + " S " +
                std::to_string(level->startCell.x) + "," + std::to_string(level->startCell.y) + " E " +
                std::to_string(level->endCell.x) + "," + std::to_string(level->endCell.y) + "\n";
        for (const std::string& row : kinds(*level))
            text += row + "\n";
    }
    return text;
}

// Returns bare names, not paths, sorted because readdir promises no order. A folder that cannot be
// opened gives an empty list, so a caller has to check the size before trusting a loop over it.
std::vector<std::string> filesIn(const std::string& folder)
{
    std::vector<std::string> names;
    if (DIR* dir = opendir(folder.c_str())) {
        // Skipping names that begin with a dot drops the folder's own "." and ".." entries along
        // with hidden files.
        while (dirent* entry = readdir(dir))
            if (entry->d_name[0] != '.')
                names.push_back(entry->d_name);
        closedir(dir);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// A complete block of 4 columns and 3 rows: the size line, then each row between two frame
// characters. It ends in a line feed, so copies can be joined directly after a header or after
// each other.
const char* const level43 = "4 3\n|9aac|\n|S00E|\n|3aa6|\n";

// The five header numbers and the two sizes are parted by any white space, line ends included.
// Only the rows depend on lines.
TEST(LevelSetTest, HeaderOnOneLineOrSpreadOverLinesGivesTheSameSet)
{
    const auto oneLine = read(std::string("0 100 400 300 1\n") + level43);
    // Here even the columns and the rows stand on lines of their own; the top row is the line
    // after the rows value.
    const auto spread = read(std::string("0\n100\n\t400\n  300\n\n1\n4\n3\n|9aac|\n|S00E|\n|3aa6|\n"));
    EXPECT_EQ(oneLine.output, "");
    EXPECT_EQ(spread.output, "");
    // The count is asserted, not just expected, since levels[0] is used below.
    ASSERT_EQ(oneLine.set->count(), 1);
    EXPECT_EQ(describe(*oneLine.set), describe(*spread.set));
    EXPECT_EQ(oneLine.set->mazeCentre.y, 100.0f);
    EXPECT_EQ(oneLine.set->mazeSize.x, 400.0f);
    EXPECT_EQ(kinds(*oneLine.set->levels[0]), (std::vector<std::string>{"9aac", "S00E", "3aa6"}));
}

// Blank lines are skipped only where a size is expected, before the first block or between two.
// Whatever follows the rows value on its line is dropped, so it cannot be taken for the top row.
TEST(LevelSetTest, BlankLinesBetweenBlocksAndTextAfterTheRowsValue)
{
    const auto plain = read(std::string("0 100 400 300\n2\n") + level43 + level43);
    // The blank lines stand before each size line and none after it, where a blank line would
    // count as a row. Lines holding only spaces or a tab are as blank as empty ones.
    const auto loose = read(std::string("0 100 400 300\n2\n\n\n") + "4 3 this text is discarded\n|9aac|\n|S00E|\n|3aa6|\n" +
                            "\n  \n\t\n" + level43);
    EXPECT_EQ(loose.output, "");
    ASSERT_EQ(plain.set->count(), 2);
    EXPECT_EQ(describe(*plain.set), describe(*loose.set));
}

TEST(LevelSetTest, OnlyCharactersOneToColumnsAreCells)
{
    // Character 0 frames the row even when it is a digit; everything past the last cell is ignored.
    const auto shortest = read("0 0 160 120 1\n4 3\n59aac7\n1S00E1\n2S00E2\n");
    // The tails hold S and E on purpose: had the 500 letters after the last row been read as
    // cells, the end cell would have moved away from column 3 and describe would differ.
    const auto longer = read("0 0 160 120 1\n4 3\n59aac7SE00ffff\n1S00Eabcdefghijk\n2S00E2 " + std::string(500, 'E') + "\n");
    EXPECT_EQ(shortest.output, "");
    EXPECT_EQ(longer.output, "");
    EXPECT_EQ(kinds(*shortest.set->levels[0]), (std::vector<std::string>{"9aac", "S00E", "S00E"}));
    EXPECT_EQ(describe(*shortest.set), describe(*longer.set));
}

// Lower-case hex digits give kinds 0 to 15, S and E give the start and the end, and every other
// byte tried here gives a closed square. Case matters: 'e' is kind 14 but 'E' is the end, and 's'
// is no start.
TEST(LevelSetTest, CellCharacters)
{
    struct Case {
        char c;
        int kind;
    };
    const Case cases[] = {
        {'0', 0}, {'7', 7}, {'9', 9}, {'a', 10}, {'c', 12}, {'f', 15},
        {'A', Square::closed}, {'B', Square::closed}, {'C', Square::closed}, {'D', Square::closed},
        {'F', Square::closed}, {'g', Square::closed}, {' ', Square::closed}, {'#', Square::closed},
        {'\t', Square::closed}, {'\0', Square::closed}, {'\x80', Square::closed}, {'\xff', Square::closed},
        {'E', Square::end}, {'S', Square::start}, {'s', Square::closed}, {'e', 14},
    };
    for (const Case& c : cases) {
        // The byte under test is column 1 of a 3 x 1 level whose outer squares are S and E, so the
        // level has a start and an end whatever the byte is, and is kept. Appending it as a char
        // lets the zero byte into the string instead of ending it.
        const auto got = read(std::string("0 0 120 40 1\n3 1\n|S") + c.c + "E|\n");
        ASSERT_EQ(got.set->count(), 1) << int(c.c);
        // Squares are indexed by column first, then row.
        EXPECT_EQ(got.set->levels[0]->squares[1][0]->kind, c.kind) << "byte " << int(c.c);
        EXPECT_EQ(got.output, "");
    }
}

// Further S and E squares are no mistake. Starts at (1,0), (1,1) and (3,2) leave the start cell at
// (3,2), and ends at (3,0) and (0,1) leave the end cell at (0,1).
TEST(LevelSetTest, TheLastStartAndEndInReadingOrderSetTheCells)
{
    const auto got = read("0 0 160 120 1\n4 3\n|0S0E|\n|ES00|\n|000S|\n");
    EXPECT_EQ(got.output, "");
    const Level& level = *got.set->levels[0];
    // The earlier S and E squares keep their kinds; only startCell and endCell follow the last
    // one.
    EXPECT_EQ(kinds(level), (std::vector<std::string>{"0S0E", "ES00", "000S"}));
    EXPECT_EQ(level.startCell.x, 3.0f);
    EXPECT_EQ(level.startCell.y, 2.0f);
    EXPECT_EQ(level.endCell.x, 0.0f);
    EXPECT_EQ(level.endCell.y, 1.0f);
}

// Zero is a valid count and prints nothing. With no level to play the set is finished from the
// beginning, current gives null and advance stays at 0.
TEST(LevelSetTest, CountZeroIsAnEmptyFinishedSet)
{
    const auto got = read("0 100 400 300\n0\n");
    EXPECT_EQ(got.output, "");
    EXPECT_EQ(got.set->count(), 0);
    EXPECT_TRUE(got.set->finished());
    EXPECT_EQ(got.set->current(), nullptr);
    EXPECT_EQ(got.set->advance(), 0);
}

TEST(LevelSetTest, CrLfLineEndsReadLikeLf)
{
    // A row framed by exactly one character on each side is too short if the CR counted as one.
    const std::string lf = "0 100 400 300\n2\n4 3\n|9aac|\n|S00E|\n|3aa6|\n\n2 1 \nxSEy\n";
    // Each LF becomes CR LF, so the two texts differ in nothing but their line ends.
    std::string crlf;
    for (char c : lf)
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    const auto a = read(lf);
    const auto b = read(crlf);
    EXPECT_EQ(b.output, "");
    ASSERT_EQ(a.set->count(), 2);
    EXPECT_EQ(describe(*a.set), describe(*b.set));

    // A CR anywhere else is an ordinary character: a closed square.
    const auto inside = read("0 0 120 40 1\n3 1\n|S\rE|\r\n");
    // Only the CR right before the LF belongs to the line end. The one in column 1 stays in the
    // row, and kinds shows a closed square as X.
    EXPECT_EQ(kinds(*inside.set->levels[0]), (std::vector<std::string>{"SXE"}));
}

// Some editors open a UTF-8 file with a byte order mark, and some end lines with CR LF; the set
// is the same as from the plain file. A header counting fewer levels than follow gets one
// warning naming the count's line and where the rest begins; the counted levels are played.
TEST(LevelSetTest, FilesAsEditorsWriteThem)
{
    const std::string mark = "\xEF\xBB\xBF";
    const std::string lf = "0 100 400 300\n2\n4 3\n|9aac|\n|S00E|\n|3aa6|\n\n2 1 \nxSEy\n";
    std::string crlf;
    for (char c : lf)
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    // The set all the unharmed spellings have to give.
    const std::string plain = describe(*read(lf).set);
    struct Case {
        const char* what;
        std::string text;
        std::string output;  // "" for none
        std::string set;     // as described; "" when it is not the plain file's set
        int warnings;
    };
    const Case cases[] = {
        {"a mark, LF", mark + lf, "", plain, 0},
        {"a mark, CR LF", mark + crlf, "", plain, 0},
        {"a mark and nothing else", mark, "level.txt: the level file is empty\n", "", 0},
        {"two thirds of a mark", mark.substr(0, 2) + lf, "level.txt:1: cannot read the maze centre x (a number)\n", "", 0},
        {"a mark after the start", " " + mark + lf, "level.txt:1: cannot read the maze centre x (a number)\n", "", 0},
        {"one level counted, two follow", "0 100 400 300\n1\n4 3\n|9aac|\n|S00E|\n|3aa6|\n\n2 1 \nxSEy\n",
         "level.txt:2: warning: the header counts 1 level, but more follows from line 8; only the counted levels are "
         "played\n",
         "", 1},
        {"none counted, with CR LF", mark + "0 100 400 300 0\r\n\r\n2 1\r\n|SE|\r\n",
         "level.txt:1: warning: the header counts 0 levels, but more follows from line 3; only the counted levels are "
         "played\n",
         "", 1},
        {"blank lines after the last level", lf + "\n\n \t\n", "", plain, 0},
    };
    for (const Case& c : cases) {
        const auto got = read(c.text);
        EXPECT_EQ(got.output, c.output) << c.what;
        // Cases with an empty set text are judged by their output and counters alone.
        if (!c.set.empty()) {
            EXPECT_EQ(describe(*got.set), c.set) << c.what;
        }
        EXPECT_EQ(got.set->warnings, c.warnings) << c.what;
        // Warnings and complaints are counted apart. The condition groups as (no output or a
        // warning) ? 0 : 1, so a lone mark, with output and no warning, expects one complaint, and
        // the uncounted-levels cases expect none.
        EXPECT_EQ(got.set->complaints, c.output.empty() || c.warnings ? 0 : 1) << c.what;
    }
}

// The two fixtures hold the same three levels, so an edit to one has to be made to the other. The
// second file must keep its CR LF ends on disk, or both readings would go the same way.
TEST(LevelSetTest, FilesFromDiskWithLfAndCrLf)
{
    const auto lf = leveltext::readFile(fixtures + "/three-levels.txt");
    const auto crlf = leveltext::readFile(fixtures + "/three-levels-crlf.txt");
    EXPECT_EQ(lf.output, "");
    EXPECT_EQ(crlf.output, "");
    ASSERT_EQ(lf.set->count(), 3);
    EXPECT_EQ(describe(*lf.set), describe(*crlf.set));
    EXPECT_EQ(kinds(*lf.set->levels[1])[1], "S00000Ec");
    EXPECT_EQ(kinds(*lf.set->levels[2]), (std::vector<std::string>{"S0", "00", "0E"}));
}

// currentIndex runs from 0 up to count, and count itself means finished. advance returns the new
// index and, once there, stays there.
TEST(LevelSetTest, Sequence)
{
    const auto got = read(std::string("0 100 400 300\n3\n") + level43 + level43 + level43);
    // The tests below change the set's position, which works through the const result because only
    // the pointer is const, not the set.
    LevelSet& set = *got.set;
    ASSERT_EQ(set.count(), 3);
    EXPECT_EQ(set.currentIndex, 0);
    EXPECT_FALSE(set.finished());
    EXPECT_EQ(set.current(), set.levels[0]);
    EXPECT_EQ(set.advance(), 1);
    EXPECT_EQ(set.current(), set.levels[1]);
    EXPECT_EQ(set.advance(), 2);
    EXPECT_EQ(set.advance(), 3); // past the last level
    EXPECT_TRUE(set.finished());
    EXPECT_EQ(set.advance(), 3);

    struct Case {
        int index;
        int expected; // currentIndex afterwards, from 1
    };
    // Indexes 0 to 3 are accepted, 3 being the finished position of a set of three. Anything
    // outside leaves the position unchanged.
    const Case cases[] = {{0, 0}, {2, 2}, {3, 3}, {4, 1}, {-1, 1}, {1000, 1}};
    for (const Case& c : cases) {
        // Each case starts from 1, a value no accepted case expects, so a result of 1 can only
        // mean that the call was ignored.
        set.select(1);
        set.select(c.index);
        EXPECT_EQ(set.currentIndex, c.expected) << c.index;
        EXPECT_EQ(set.finished(), c.expected == 3) << c.index;
    }
}

// The cases fall into three groups. A mistake in the header leaves no levels. An unreadable or
// impossible size, or a file that ends early, stops the reading but keeps the levels before it. A
// short row, or a missing start or end, is told and the reading goes on with the next block.
TEST(LevelSetTest, Mistakes)
{
    const std::string good = "0 100 400 300\n";
    struct Case {
        const char* what;
        std::string text;
        std::string output;
        int levels;
    };
    // Blank lines count in the line numbers, and a file that ends early is reported at its last
    // line. Overflow differs by type: 1e39 does not fit a float and is unreadable, while a column
    // count too large for an int is held at 2147483647 and fails the range check instead. The
    // garbage literal is split after \x7f because the E behind it would be taken as another hex
    // digit, and its length is given explicitly.
    const Case cases[] = {
        {"empty", "", "level.txt: the level file is empty\n", 0},
        {"header cut short", "0 100 400\n", "level.txt:1: the file ends before the maze area height\n", 0},
        {"header word", "0 100\nwide 300 1\n", "level.txt:2: cannot read the maze area width (a number)\n", 0},
        {"zero width", "0 100 0 300 1\n2 1\n|SE|\n", "level.txt:1: the maze area width is 0; it must be above 0\n", 0},
        {"height overflows", "0 100 400 1e39 1\n", "level.txt:1: cannot read the maze area height (a number)\n", 0},
        {"no count", good, "level.txt:1: the file ends before the level count\n", 0},
        {"count word", good + "three\n", "level.txt:2: cannot read the level count (a whole number)\n", 0},
        {"count fraction", good + ".5\n", "level.txt:2: cannot read the level count (a whole number)\n", 0},
        {"count too large", good + "20000\n", "level.txt:2: level count 20000; a file holds 0 to 10000 levels\n", 0},
        {"count negative", good + "-1\n", "level.txt:2: level count -1; a file holds 0 to 10000 levels\n", 0},
        {"file ends before a level", good + "3\n2 1\n|SE|\n\n2 1\n|ES|\n",
         "level.txt:7: the file ends before level 3 of 3\n", 2},
        {"columns word", good + "2\n2 1\n|SE|\nfour 3\n", "level.txt:5: level 2: cannot read the number of columns\n", 1},
        {"rows word", good + "1\n4\nx\n", "level.txt:4: level 1: cannot read the number of rows\n", 0},
        {"ends before rows", good + "1\n4", "level.txt:3: level 1: the file ends before the number of rows\n", 0},
        {"zero columns", good + "1\n0 3\n", "level.txt:3: level 1: 0 columns; a level has 1 to 256\n", 0},
        {"negative rows", good + "1\n4 -1\n", "level.txt:3: level 1: -1 rows; a level has 1 to 256\n", 0},
        {"257 rows", good + "1\n4 257\n", "level.txt:3: level 1: 257 rows; a level has 1 to 256\n", 0},
        {"huge columns", good + "1\n99999999999999999999 2\n",
         "level.txt:3: level 1: 2147483647 columns; a level has 1 to 256\n", 0},
        {"ends inside a level", good + "2\n2 1\n|SE|\n4 3\n|S00E|\n",
         "level.txt:6: level 2, row 2: the file ends before this row (3 rows expected)\n", 1},
        {"short row", good + "2\n2 1\n|SE|\n\n\n\n\n\n\n8 3\n|00000000|\n|0000000S|\n|E0000|\n",
         "level.txt:14: level 2, row 3: 7 characters, a row of 8 cells needs at least 10\n", 2},
        {"no start", good + "2\n4 1\n|000E|\n4 1\n|S00E|\n",
         "level.txt:3: level 1: no start square (S); the level is left out\n", 1},
        {"no end", good + "1\n\n4 2\n|S000|\n|0000|\n", "level.txt:4: level 1: no end square (E); the level is left out\n", 0},
        {"neither", good + "1\n4 1\n|0000|\n",
         "level.txt:3: level 1: no start square (S) and no end square (E); the level is left out\n", 0},
        {"end only in the unread frame", good + "1\n2 1\nES0E\n",
         "level.txt:3: level 1: no end square (E); the level is left out\n", 0},
        {"garbage", std::string("\x7f" "ELF\x02\x01\x01", 7), "level.txt:1: cannot read the maze centre x (a number)\n", 0},
    };
    for (const Case& c : cases) {
        const auto got = read(c.text);
        // The whole output is compared, so a second complaint following from the first mistake
        // fails the case too.
        EXPECT_EQ(got.output, c.output) << c.what;
        EXPECT_EQ(got.set->count(), c.levels) << c.what;
    }
}

// A short row is told but does not cost the level: its missing cells become closed squares. A row
// needs its cells and two frame characters, so 4 columns need 6.
TEST(LevelSetTest, ShortRowsLeaveTheirLastCellsClosed)
{
    const auto got = read("0 100 400 300\n1\n4 3\n|S00E|\n|00|\n\n");
    EXPECT_EQ(got.output, "level.txt:5: level 1, row 2: 4 characters, a row of 4 cells needs at least 6\n"
                          "level.txt:6: level 1, row 3: 0 characters, a row of 4 cells needs at least 6\n");
    // The level is kept because its start and end are both in the one full row.
    ASSERT_EQ(got.set->count(), 1);
    EXPECT_EQ(kinds(*got.set->levels[0]), (std::vector<std::string>{"S00E", "00XX", "XXXX"}));
}

// Once the size is read, the next line is row 1 whatever it holds. The row meant to be first
// becomes row 2, and the one after it is left over, for which the expected output has no warning.
TEST(LevelSetTest, ABlankLineAfterTheSizeIsTheTopRow)
{
    const auto got = read("0 100 400 200\n1\n4 2\n\n|S00E|\n|0000|\n");
    EXPECT_EQ(got.output, "level.txt:4: level 1, row 1: 0 characters, a row of 4 cells needs at least 6\n");
    ASSERT_EQ(got.set->count(), 1);
    EXPECT_EQ(kinds(*got.set->levels[0]), (std::vector<std::string>{"XXXX", "S00E"}));
}

// A file that cannot be opened and one that opens but cannot be read get different messages. Both
// leave an empty, finished set, and neither message has a line number.
TEST(LevelSetTest, MissingAndUnreadableFiles)
{
    const auto missing = leveltext::readFile("no-such-level-file.txt");
    EXPECT_EQ(missing.output, "no-such-level-file.txt: cannot open the level file\n");
    EXPECT_EQ(missing.set->count(), 0);
    EXPECT_TRUE(missing.set->finished());

    // A folder stands in for the unreadable file.
    const auto folder = leveltext::readFile(fixtures);
    EXPECT_EQ(folder.output, fixtures + ": cannot read the level file\n");
    EXPECT_EQ(folder.set->count(), 0);
}

TEST(LevelSetTest, AWholeSetHoldsAtMostAQuarterMillionCells)
{
    // Each level holds its squares, a block of 10 x 4 and seven templates of 4 cells: a 2 x 1 level
    // costs 2 + 40 + 28 = 70 cells, so 3744 of them fit under 262144 and the 3745th, on line
    // 3 + 3744 * 2, stops the reading.
    std::string tiny = "0 100 240 120\n10000\n";
    // 10000 is the largest count the header may give, so the count passes and the limit on cells
    // is what ends the reading.
    for (int n = 0; n < 10000; ++n)
        tiny += "2 1\n|SE|\n";
    const auto many = read(tiny);
    EXPECT_EQ(many.set->count(), 3744);
    EXPECT_EQ(many.output, "level.txt:7491: level 3745: the levels would hold more than 262144 cells; reading stops\n");

    // 256 x 256 levels of short rows, a few bytes of file for 65536 squares: three fit, and the
    // fourth's complaint comes last, after the summary of the 4 x 256 short rows left unsaid.
    const auto big = leveltext::readFile(fixtures + "/bad/short-rows-everywhere.txt");
    // Each of these levels costs 65536 + 40 + 28 = 65604 cells. Three make 196812, and a fourth
    // would make 262416, over the limit of 262144.
    EXPECT_EQ(big.set->count(), 3);
    // A hundred complaints, the summary of those left out, and the one that stopped the reading.
    ASSERT_EQ(big.diagnostics.items.size(), 102u);
    EXPECT_EQ(big.diagnostics.items[100].text, "... and " + std::to_string(4 * 256 - 100) + " more problems");
    // The line is that of the fourth block's size, not of its last row: with 257 lines to a block,
    // 3 + 3 * 257 = 774.
    EXPECT_EQ(big.diagnostics.items[101].line, 774);
    EXPECT_EQ(big.diagnostics.items[101].text, "level 4: the levels would hold more than 262144 cells; reading stops");
    // The counter includes the complaints that were not listed, but not the summary, which is no
    // complaint of its own.
    EXPECT_EQ(big.set->complaints, 4 * 256 + 1);
}

TEST(LevelSetTest, AFileFullOfMistakesIsToldInAHundredLinesAndASummary)
{
    // 250 rows too short, then no start and no end: 251 complaints.
    const auto got = read("0 100 20 2500\n1\n2 250\n" + std::string(251, '\n'));
    EXPECT_EQ(got.set->count(), 0);
    EXPECT_EQ(got.set->complaints, 251);
    // The first hundred complaints are kept one by one and the other 151 are folded into one last
    // item.
    ASSERT_EQ(got.diagnostics.items.size(), 101u);
    EXPECT_EQ(got.diagnostics.items[0].line, 4);
    EXPECT_EQ(got.diagnostics.items[0].text, "level 1, row 1: 0 characters, a row of 2 cells needs at least 4");
    EXPECT_EQ(got.diagnostics.items[99].line, 103);
    EXPECT_EQ(got.diagnostics.items[100].line, 0);
    EXPECT_EQ(got.diagnostics.items[100].text, "... and 151 more problems");
    // The search starts before the final line feed, so it finds the one that ends the line before,
    // and the rest is the last line.
    EXPECT_EQ(got.output.substr(got.output.rfind('\n', got.output.size() - 2) + 1),
              "level.txt: ... and 151 more problems\n");
}

TEST(LevelSetTest, EveryLevelKnowsWhereItsBlockStands)
{
    // Blocks on lines 3, 6, 9, 12 and 15; the first and the fourth are left out.
    const std::string text = "0 100 240 80\n5\n"
                             "3 1\n|00E|\n\n"
                             "3 1\n|S0E|\n\n"
                             "3 1\n|SE0|\n\n"
                             "3 1\n|S00|\n\n"
                             "3 1\n|0SE|\n";
    const auto got = read(text);
    EXPECT_EQ(got.output, "level.txt:3: level 1: no start square (S); the level is left out\n"
                          "level.txt:12: level 4: no end square (E); the level is left out\n");
    // The count takes in the two blocks that were left out, unlike count().
    EXPECT_EQ(got.set->blockCount, 5);
    ASSERT_EQ(got.set->count(), 3);
    const int numbers[3] = {2, 3, 5};
    const int lines[3] = {6, 9, 15};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(got.set->levels[i]->blockNumber, numbers[i]) << i;
        EXPECT_EQ(got.set->levels[i]->blockLine, lines[i]) << i;
    }
}

TEST(LevelSetTest, TheGamePrintsExactlyWhatTheReaderCollects)
{
    // The game's own sink, on standard output, against the collected diagnostics.
    const std::string text = "0 100 400 300\n3\n4 1\n|000E|\n4 3\n|S00E|\n|00|\n|0000|\n2 x\n";
    // The flag is shared by every test in the process, so its value is kept and put back
    // afterwards.
    const bool recordsOnly = Seams::noWindowRecordsOnly;
    Seams::noWindowRecordsOnly = true;
    std::istringstream in(text);
    // The capture has to begin before the set is built, because the constructor reads the whole
    // text and prints as it goes.
    testing::internal::CaptureStdout();
    LevelSet printed(in, "level.txt");
    const std::string output = testing::internal::GetCapturedStdout();
    Seams::noWindowRecordsOnly = recordsOnly;
    EXPECT_EQ(output, "level.txt:3: level 1: no start square (S); the level is left out\n"
                      "level.txt:7: level 2, row 2: 4 characters, a row of 4 cells needs at least 6\n"
                      "level.txt:9: level 3: cannot read the number of rows\n");
    EXPECT_EQ(output, read(text).output);
    // Level 1 has no start and level 3 has no readable size; level 2 stays in spite of its short
    // row.
    EXPECT_EQ(printed.count(), 1);
}

// Every level a set keeps is whole: a square in every entry, one start and one end where its cells say.
void expectWhole(const LevelSet& set, const std::string& name)
{
    // A failed ASSERT leaves only this function, so the calling test goes on with its next file.
    for (const Level* level : set.levels) {
        ASSERT_GE(level->columns, 1) << name;
        ASSERT_GE(level->rows, 1) << name;
        // The sizes are checked before anything is indexed: columns outside, rows inside.
        ASSERT_EQ(level->squares.size(), static_cast<std::size_t>(level->columns)) << name;
        for (const auto& column : level->squares) {
            ASSERT_EQ(column.size(), static_cast<std::size_t>(level->rows)) << name;
            for (const Square* square : column)
                ASSERT_NE(square, nullptr) << name;
        }
        // Cells are stored as floats and are turned into indexes here; the range checks come
        // before they are used on squares.
        const int sc = static_cast<int>(level->startCell.x);
        const int sr = static_cast<int>(level->startCell.y);
        const int ec = static_cast<int>(level->endCell.x);
        const int er = static_cast<int>(level->endCell.y);
        ASSERT_TRUE(sc >= 0 && sc < level->columns && sr >= 0 && sr < level->rows) << name;
        ASSERT_TRUE(ec >= 0 && ec < level->columns && er >= 0 && er < level->rows) << name;
        EXPECT_EQ(level->squares[sc][sr]->kind, Square::start) << name;
        EXPECT_EQ(level->squares[ec][er]->kind, Square::end) << name;
        ASSERT_NE(level->matterGrid, nullptr) << name;
        for (const Shape* shape : level->templates)
            ASSERT_NE(shape, nullptr) << name;
    }
}

TEST(LevelSetTest, EveryBadFixtureEndsWithADiagnostic)
{
    // The floor of 20 names keeps the test from passing on a folder that is empty or could not be
    // opened.
    const std::vector<std::string> names = filesIn(fixtures + "/bad");
    ASSERT_GE(names.size(), 20u);
    for (const std::string& name : names) {
        const std::string path = fixtures + "/bad/" + name;
        const auto got = leveltext::readFile(path);
        // Has to stop here when nothing was printed, since back() needs at least one character.
        ASSERT_FALSE(got.output.empty()) << name;
        EXPECT_EQ(got.output.back(), '\n') << name;
        // Every line names the file first.
        std::size_t at = 0;
        while (at < got.output.size()) {
            EXPECT_EQ(got.output.compare(at, path.size() + 1, path + ":"), 0) << name << ": " << got.output;
            at = got.output.find('\n', at) + 1;
        }
        // A bad file may still give levels, and those must be as complete as the ones from a good
        // file.
        expectWhole(*got.set, name);
    }
}

TEST(LevelSetTest, GoodFilesPrintNothing)
{
    for (const char* name : {"three-levels.txt", "three-levels-crlf.txt", "scripted.txt"}) {
        const auto got = leveltext::readFile(fixtures + "/" + name);
        EXPECT_EQ(got.output, "") << name;
        // Silence alone proves little, since a file that counts zero levels prints nothing either.
        EXPECT_GE(got.set->count(), 1) << name;
        expectWhole(*got.set, name);
    }
}

} // namespace
