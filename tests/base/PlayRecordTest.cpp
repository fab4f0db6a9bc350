/*
 * Checks the one-line records that report the course of play: their exact text, the strictness of
 * the parser, and adding them to a file. Records are written by line() and read by parse(), so
 * each good record makes the round trip, while a refused line must leave the caller's record
 * unchanged.
 */
#include "base/PlayRecord.h"

#include "common/ScratchDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

namespace {

PlayRecord made(PlayRecord::Kind kind, int level, std::uint64_t key)
{
    PlayRecord r;
    r.kind = kind;
    r.level = level;
    r.key = key;
    return r;
}

TEST(PlayRecordTest, EachLineReadsBackAsWritten)
{
    // The level and key reach their extremes here. The key is padded to 16 hexadecimal digits, so
    // 0 is written as sixteen zeros, and an end record writes neither number.
    const PlayRecord records[] = {
        made(PlayRecord::Kind::start, 1, 0x0123456789abcdefull),
        made(PlayRecord::Kind::solved, 999999999, 0xffffffffffffffffull),
        made(PlayRecord::Kind::solved, 12, 0),
        made(PlayRecord::Kind::end, 0, 0),
    };
    const char* lines[] = {"start 1 0123456789abcdef\n", "solved 999999999 ffffffffffffffff\n",
                           "solved 12 0000000000000000\n", "end\n"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(records[i].line(), lines[i]);
        PlayRecord back;
        const std::string line = records[i].line();
        // line() ends with a newline, but parse() wants the line without it, so the last character
        // is cut off.
        ASSERT_TRUE(PlayRecord::parse(line.substr(0, line.size() - 1), back)) << line;
        EXPECT_EQ(back.line(), line);
    }
}

TEST(PlayRecordTest, AnythingElseIsNotARecord)
{
    // The key must be exactly 16 lower-case digits, with single spaces between the parts and
    // nothing after them. 4294967298 is 2^32 + 2 and must not wrap to level 2.
    const char* notRecords[] = {"", "1", "end ", "start", "start 1", "start 1 0123456789abcde",
                                "start 1 0123456789abcdef0", "start 1 0123456789ABCDEF", "start 0 0123456789abcdef",
                                "start 01 0123456789abcdef", "start -1 0123456789abcdef",
                                "start 4294967298 0123456789abcdef", "solved  1 0123456789abcdef",
                                "solved 1 0123456789abcdef ", "begin 1 0123456789abcdef", "start 1 0123456789abcdef\r"};
    for (const char* line : notRecords) {
        // A valid record goes in first, so that a parse which fills some fields before failing is
        // noticed.
        PlayRecord r = made(PlayRecord::Kind::start, 7, 7);
        EXPECT_FALSE(PlayRecord::parse(line, r)) << "'" << line << "'";
        EXPECT_EQ(r.line(), "start 7 0000000000000007\n") << "'" << line << "' changed the record";
    }
}

TEST(PlayRecordTest, LinesAreAddedToAFileOfThePlayersOwn)
{
    GameSession::ScratchDir dir;
    const std::string path = dir.path() + "/progress";
    // Each call adds to the end of the file and the first one creates it. Key 10 appears as a in
    // hexadecimal.
    made(PlayRecord::Kind::start, 3, 10).appendTo(path);
    made(PlayRecord::Kind::solved, 3, 10).appendTo(path);
    made(PlayRecord::Kind::end, 0, 0).appendTo(path);
    EXPECT_EQ(GameSession::readFile(path), "start 3 000000000000000a\nsolved 3 000000000000000a\nend\n");
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // The mask leaves only the permission bits: reading and writing for the owner, nothing for
    // others.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // A file that cannot be written costs nothing but the line.
    made(PlayRecord::Kind::end, 0, 0).appendTo(dir.path() + "/missing/progress");
}

} // namespace
