/*
 * Checks which paths the file reader accepts and what it reports for the others. The verdict is
 * already there after construction, through problem(), and readAll() and describe() must agree
 * with it. An accepted file can instead be given away as a C stream, after which the object no
 * longer owns it.
 */
#include "base/RegularFile.h"

#include "common/ScratchDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using Problem = RegularFile::Problem;

// What may stand where the game expects a file, and what reading it gives. A FIFO with no writer
// and the endless devices must be refused at once: were they opened and read, these tests would
// hang until ctest's timeout.
TEST(RegularFileTest, OnlyRegularFilesWithinTheLimitAreRead)
{
    GameSession::ScratchDir dir;
    const std::string d = dir.path() + "/";
    // The texts sit on both sides of the limit of 12 used below: this one has exactly 12 bytes and
    // is accepted, thirteen.txt has one more and is refused.
    dir.write("small.txt", "twelve bytes");
    dir.write("empty.txt", "");
    dir.write("thirteen.txt", "thirteen byte");
    ASSERT_EQ(::mkfifo((d + "fifo").c_str(), 0600), 0);
    ASSERT_EQ(::symlink("/dev/zero", (d + "zero-link").c_str()), 0);
    // A relative target is resolved from the link's own directory, so this link reaches the
    // small.txt beside it.
    ASSERT_EQ(::symlink("small.txt", (d + "small-link").c_str()), 0);
    ASSERT_EQ(::symlink("nowhere", (d + "dangling").c_str()), 0);

    struct Case {
        std::string path;
        Problem problem;
        const char* bytes;
        const char* description;
    };
    // Links are judged by what they lead to: one to a regular file is read, one to a device is
    // refused, and one to nowhere counts as missing. A path that goes through a file as if it were
    // a directory is missing too.
    const Case cases[] = {
        {d + "small.txt", Problem::none, "twelve bytes", ""},
        {d + "small-link", Problem::none, "twelve bytes", ""},
        {d + "empty.txt", Problem::none, "", ""},
        {d + "thirteen.txt", Problem::tooLarge, "", "larger than 12 bytes"},
        {d + "missing.txt", Problem::missing, "", "no such file"},
        {d + "dangling", Problem::missing, "", "no such file"},
        {d + "small.txt/inside", Problem::missing, "", "no such file"},
        {dir.path(), Problem::unreadable, "", "cannot be read"},
        {d + "fifo", Problem::notRegular, "", "not a regular file"},
        {d + "zero-link", Problem::notRegular, "", "not a regular file"},
        {"/dev/zero", Problem::notRegular, "", "not a regular file"},
        {"/dev/urandom", Problem::notRegular, "", "not a regular file"},
    };
    for (const Case& c : cases) {
        RegularFile file(c.path.c_str(), 12);
        EXPECT_EQ(file.problem(), c.problem) << c.path;
        // The old content must be gone even when reading fails, so a caller cannot mistake it for
        // the file's bytes.
        std::string bytes = "left over";
        EXPECT_EQ(file.readAll(bytes), c.problem == Problem::none) << c.path;
        EXPECT_EQ(bytes, c.bytes) << c.path;
        EXPECT_EQ(file.describe(), c.description) << c.path;
    }
}

TEST(RegularFileTest, LimitsInMegabytesAreSaidSo)
{
    GameSession::ScratchDir dir;
    // One byte over the limit is the smallest size that must be refused.
    dir.write("two.bin", std::string(2 * 1024 * 1024 + 1, 'x'));
    RegularFile file((dir.path() + "/two.bin").c_str(), 2 * 1024 * 1024);
    EXPECT_EQ(file.problem(), Problem::tooLarge);
    EXPECT_EQ(file.describe(), "larger than 2 MB");
}

TEST(RegularFileTest, AnOpenFileCanBeHandedOverAsAStream)
{
    GameSession::ScratchDir dir;
    dir.write("text.txt", "abc");
    RegularFile file((dir.path() + "/text.txt").c_str(), 100);
    // From here the caller owns the stream and has to close it. A second release has nothing left
    // to give and returns null.
    std::FILE* stream = file.release();
    ASSERT_NE(stream, nullptr);
    // Zero-filled and longer than the file, so the three bytes read are already a terminated
    // string.
    char text[8] = {};
    EXPECT_EQ(std::fread(text, 1, sizeof text, stream), 3u);
    EXPECT_STREQ(text, "abc");
    std::fclose(stream); // handed over: the file object no longer closes it
    EXPECT_EQ(file.release(), nullptr);

    // What was refused on construction has no stream to hand over.
    RegularFile fifo("/dev/zero", 100);
    EXPECT_EQ(fifo.release(), nullptr);
}

} // namespace
