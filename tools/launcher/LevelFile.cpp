#include "LevelFile.h"

#include "base/Fnv.h"
#include "base/RegularFile.h"
#include "puzzle/DiagnosticList.h"

#include <cstdint>
#include <cstdio>
#include <istream>
#include <streambuf>

namespace {

// An open level file read a buffer at a time for the game's reader, never past the game's size
// limit (the file may grow after it was measured), its bytes hashed on the way.
class FileBuffer : public std::streambuf {
public:
    explicit FileBuffer(std::FILE* file) : file_(file) {}

    bool tooLarge() const { return tooLarge_; }
    bool failed() const { return failed_; }
    std::uint64_t hash() const { return hash_; }
    // Reads what the reader left, for the hash.
    void drain()
    {
        while (underflow() != traits_type::eof())
            setg(eback(), egptr(), egptr());
    }

protected:
    int_type underflow() override
    {
        if (gptr() < egptr())
            return traits_type::to_int_type(*gptr());
        if (tooLarge_ || failed_)
            return traits_type::eof();
        const size_t got = std::fread(chunk_, 1, sizeof chunk_, file_);
        if (got == 0) {
            failed_ = std::ferror(file_) != 0;
            return traits_type::eof();
        }
        if (read_ + static_cast<long long>(got) > LevelSet::mostFileBytes) {
            tooLarge_ = true;
            return traits_type::eof();
        }
        read_ += static_cast<long long>(got);
        fnvAdd(hash_, chunk_, got);
        setg(chunk_, chunk_, chunk_ + got);
        return traits_type::to_int_type(*gptr());
    }

private:
    std::FILE* file_; // not owned
    char chunk_[64 * 1024];
    long long read_ = 0;
    std::uint64_t hash_ = fnvStart;
    bool tooLarge_ = false;
    bool failed_ = false;
};

} // namespace

LevelFile::LevelFile(const std::string& path) : path_(path)
{
    RegularFile file(path.c_str(), LevelSet::mostFileBytes);
    std::FILE* open = file.release();
    if (!open)
        return;
    FileBuffer buffer(open);
    {
        std::istream in(&buffer);
        DiagnosticList quiet; // complaints() says them, when asked
        const LevelSet set(in, path.c_str(), quiet, playable_);
        blockCount_ = set.blockCount;
    }
    buffer.drain();
    std::fclose(open); // the stream was ours from release() on
    readable_ = !buffer.tooLarge() && !buffer.failed();
    if (!readable_) {
        blockCount_ = 0;
        playable_.clear();
    }
    hash_ = fnvDigits(buffer.hash());
}

std::vector<std::string> LevelFile::complaints() const
{
    DiagnosticList said;
    RegularFile file(path_.c_str(), LevelSet::mostFileBytes);
    std::FILE* open = file.release();
    FileBuffer buffer(open);
    if (open) {
        std::istream in(&buffer);
        std::vector<LevelSet::Place> places;
        const LevelSet set(in, path_.c_str(), said, places);
        std::fclose(open); // ours from release() on
    }
    if (!open || buffer.tooLarge() || buffer.failed()) {
        // The game's own words for a file it cannot read; it refuses such a file before reading it.
        said.items.clear();
        const LevelSet refused(path_.c_str(), said);
    }
    std::vector<std::string> lines;
    for (const Diagnostic& item : said.items)
        lines.push_back(diagnosticLine(path_.c_str(), item));
    return lines;
}

int LevelFile::playableFrom(int first) const
{
    for (const LevelSet::Place& place : playable_)
        if (place.number >= first)
            return place.number;
    return 0;
}
