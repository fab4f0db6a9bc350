/*
 * Checks the text form of a set of levels in both directions. Texts are parsed and written back in
 * their shortest form, and lists built from loose numbers must survive being written and read
 * again. A refused text must leave the list exactly as it was.
 */
#include "base/LevelList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The list a launcher writes and the game reads: every text it takes, which levels that holds, and
// every text it refuses, leaving the list it had.
TEST(LevelListTest, ReadsRunsAndRefusesAnythingElse)
{
    struct Case {
        const char* text;
        // in[0] has to be the lowest level of the list, because first() is compared with it.
        std::vector<int> in, out;
        const char* written; // how text() writes it back
    };
    // A run of one level shrinks when written back, so 2-2 becomes 2; a run with no end, such as
    // 12-, has no upper level.
    const Case good[] = {
        {"1", {1}, {2, 0}, "1"},
        {"12-", {12, 13, 999999999}, {1, 11}, "12-"},
        {"5,13-32", {5, 13, 20, 32}, {4, 6, 12, 33}, "5,13-32"},
        {"2-2,4-5,7-", {2, 4, 5, 7, 100}, {1, 3, 6}, "2,4-5,7-"},
        {"999999999", {999999999}, {1}, "999999999"},
    };
    for (const Case& c : good) {
        LevelList list;
        ASSERT_TRUE(list.parse(c.text)) << c.text;
        for (int n : c.in)
            EXPECT_TRUE(list.contains(n)) << c.text << " holds " << n;
        for (int n : c.out)
            EXPECT_FALSE(list.contains(n)) << c.text << " does not hold " << n;
        EXPECT_EQ(list.text(), c.written);
        EXPECT_EQ(list.first(), c.in[0]) << c.text;
    }

    // Runs must ascend without overlap, and nothing may follow an open one. 999999999 is the
    // highest number taken, so 1000000000 fails; 4294967297 is 2^32 + 1 and would look like level
    // 1 if it wrapped.
    const char* bad[] = {"", ",", "0", "-3", "3-2", "1,1", "4,2", "1-,5", "1,,2", "1 ", " 1", "01", "1x",
                         "1-2-3", "+1", "1000000000", "4294967297", "2,", "-"};
    for (const char* text : bad) {
        LevelList list;
        // Starting from 7 shows whether a failed parse cleared the list or stored part of the
        // text.
        ASSERT_TRUE(list.parse("7"));
        EXPECT_FALSE(list.parse(text)) << "'" << text << "'";
        EXPECT_EQ(list.text(), "7") << "'" << text << "' changed the list";
    }
}

TEST(LevelListTest, EveryLevelUntilToldOtherwise)
{
    const LevelList every;
    EXPECT_TRUE(every.contains(1));
    EXPECT_TRUE(every.contains(123456));
    EXPECT_EQ(every.first(), 1);
    EXPECT_EQ(every.text(), "");
}

TEST(LevelListTest, MadeFromLevelsInAnyOrderReadsBackTheSame)
{
    struct Case {
        std::vector<int> levels;
        const char* text;
    };
    // Duplicates merge, neighbours join into runs (13, 14, 15, 16 give 13-16), and numbers below 1
    // are dropped.
    const Case cases[] = {
        {{5}, "5"},
        {{13, 5, 14, 15, 5, 32, 16}, "5,13-16,32"},
        {{3, 1, 2}, "1-3"},
        {{0, -4, 2}, "2"},
    };
    for (const Case& c : cases) {
        const LevelList made = LevelList::of(c.levels);
        EXPECT_EQ(made.text(), c.text);
        LevelList read;
        ASSERT_TRUE(read.parse(made.text()));
        EXPECT_EQ(read.text(), made.text());
    }
    EXPECT_EQ(LevelList::from(4).text(), "4-");
    // A start below the first level is raised to 1.
    EXPECT_EQ(LevelList::from(0).text(), "1-");
}

} // namespace
