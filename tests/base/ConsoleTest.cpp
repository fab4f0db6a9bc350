#include "base/Console.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <string>

namespace {

struct Pipe {
    int read = -1, write = -1;
    Pipe()
    {
        int ends[2];
        if (::pipe(ends) == 0) {
            read = ends[0];
            write = ends[1];
        }
    }
    ~Pipe()
    {
        if (read >= 0)
            ::close(read);
        if (write >= 0)
            ::close(write);
    }
    // Fills the pipe to the last byte without waiting.
    void fill()
    {
        const int flags = ::fcntl(write, F_GETFL);
        ::fcntl(write, F_SETFL, flags | O_NONBLOCK);
        const std::string page(4096, 'f');
        while (::write(write, page.data(), page.size()) > 0) {
        }
        while (::write(write, "f", 1) > 0) {
        }
        ::fcntl(write, F_SETFL, flags);
    }
    std::string drain(size_t most)
    {
        std::string got(most, '\0');
        const ssize_t n = ::read(read, &got[0], most);
        got.resize(n > 0 ? static_cast<size_t>(n) : 0);
        return got;
    }
};

// Each of these would wait for a reader for good, or end the program, with a plain write. The
// pipe stays a blocking one: the writer asks before it writes.
TEST(ConsoleTest, WritesWhatThePipeTakesAtOnceAndDropsTheRest)
{
    const std::string line = "Loaded texture ./img/bg.jpg\n";
    {
        Pipe p;
        EXPECT_EQ(Console::writeNow(p.write, line.data(), line.size()), line.size());
        EXPECT_EQ(p.drain(100), line);
    }
    {
        Pipe p;
        p.fill();
        EXPECT_EQ(Console::writeNow(p.write, line.data(), line.size()), 0u) << "a full pipe takes nothing";
        p.drain(8192); // two pages free again: a long text goes in up to them and no further
        const std::string text(3 * 4096, 't');
        const size_t taken = Console::writeNow(p.write, text.data(), text.size());
        EXPECT_GE(taken, 4096u);
        EXPECT_LT(taken, text.size());
    }
    {
        Pipe p;
        ::close(p.read);
        p.read = -1;
        EXPECT_EQ(Console::writeNow(p.write, line.data(), line.size()), 0u) << "nobody reads any more";
    }
    EXPECT_EQ(Console::writeNow(-1, line.data(), line.size()), 0u);
}

} // namespace
