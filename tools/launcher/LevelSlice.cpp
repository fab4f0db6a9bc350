/*
 * Reads a level file through a hashing stream buffer, keeps where its playable blocks stand, and
 * can write the blocks from a later one on as a level file. The constructor's pass fills the block
 * count, the places and the hash that writeFrom() works from. complaints() and writeFrom() open
 * the path afresh, so the file may have changed in between; writeFrom() therefore hashes the bytes
 * again while copying and accepts the slice when the hash equals the constructor's.
 */
#include "LevelSlice.h"

#include "Fnv.h"

#include "base/RegularFile.h"
#include "puzzle/DiagnosticList.h"
#include "puzzle/LevelReader.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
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
    // Bytes the reader has taken so far.
    long long position() const { return read_ - (egptr() - gptr()); }
    // Reads what the reader left, for the hash.
    void drain()
    {
        // underflow() returns the waiting byte without moving on, so each turn marks the buffer as
        // used up to make the next call read a new chunk. This ends at the end of the file, a read
        // error or the size limit.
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
        // Tested before the chunk is counted, hashed or shown to the reader, so a chunk that would
        // cross the limit is dropped whole. A total equal to the limit still passes.
        if (read_ + static_cast<long long>(got) > LevelSet::mostFileBytes) {
            tooLarge_ = true;
            return traits_type::eof();
        }
        read_ += static_cast<long long>(got);
        fnvAdd(hash_, chunk_, got);
        setg(chunk_, chunk_, chunk_ + got);
        return traits_type::to_int_type(*gptr());
    }

    // Only where the reader stands can be asked.
    pos_type seekoff(off_type offset, std::ios_base::seekdir dir, std::ios_base::openmode which) override
    {
        // tellg() asks for offset 0 from the current position of the input side; the base class
        // would answer -1, and headerCount() could not find its offsets.
        if (offset == 0 && dir == std::ios_base::cur && (which & std::ios_base::in))
            return pos_type(position());
        return pos_type(off_type(-1));
    }

private:
    std::FILE* file_; // not owned
    char chunk_[64 * 1024];
    long long read_ = 0;
    std::uint64_t hash_ = fnvStart;
    bool tooLarge_ = false;
    bool failed_ = false;
};

bool writeAll(int fd, const char* bytes, size_t count)
{
    while (count > 0) {
        const ssize_t n = ::write(fd, bytes, count);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        bytes += n;
        count -= static_cast<size_t>(n);
    }
    return true;
}

} // namespace

LevelSlice::LevelSlice(const std::string& path) : path_(path)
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
    // The level reader may stop before the end of the file, and the hash has to cover all of it.
    // The size limit and read errors can also be met here, so the flags are looked at afterwards.
    buffer.drain();
    std::fclose(open); // the stream was ours from release() on
    readable_ = !buffer.tooLarge() && !buffer.failed();
    if (!readable_) {
        blockCount_ = 0;
        playable_.clear();
    }
    hash_ = fnvDigits(buffer.hash());
}

std::vector<std::string> LevelSlice::complaints() const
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

bool LevelSlice::headerCount(std::istream& in, const char* name, HeaderCount& count)
{
    DiagnosticList quiet;
    LevelReader reader(in, name, quiet);
    float value = 0;
    for (int k = 0; k < 4; ++k)
        if (!reader.readFloat(value))
            return false;
    reader.atEnd();
    count.from = static_cast<long long>(in.tellg());
    if (!reader.readInt(count.value))
        return false;
    count.line = reader.line();
    count.to = static_cast<long long>(in.tellg());
    // tellg() gives -1 once the stream has failed, which must not pass for an offset.
    return count.from >= 0 && count.to >= count.from;
}

int LevelSlice::playableFrom(int first) const
{
    for (const LevelSet::Place& place : playable_)
        if (place.number >= first)
            return place.number;
    return 0;
}

bool LevelSlice::writeFrom(int first, const std::string& out, std::string& error) const
{
    // An exact match, unlike playableFrom(): with playable blocks 1, 4 and 6, asking for 2 finds
    // nothing here, while playableFrom(2) gives 4.
    const auto place = std::find_if(playable_.begin(), playable_.end(),
                                    [&](const LevelSet::Place& p) { return p.number == first; });
    RegularFile file(path_.c_str(), LevelSet::mostFileBytes);
    std::FILE* open = file.release();
    if (place == playable_.end() || !open) {
        error = "cannot read " + path_ + " again (" + (open ? "no level " + std::to_string(first) : file.describe()) +
                "); start the game again";
        if (open)
            std::fclose(open);
        return false;
    }

    // The header as written up to its level count is kept, the count shrinks, and whatever follows
    // it on its line belongs to the first block.
    HeaderCount header;
    {
        FileBuffer buffer(open);
        std::istream in(&buffer);
        if (!headerCount(in, path_.c_str(), header)) {
            std::fclose(open); // ours from release() on
            error = path_ + " changed while it was being read; start the game again";
            return false;
        }
    }
    // The buffer above read a whole chunk ahead of the header, so the copy goes back to the first
    // byte; the hash below needs them all.
    std::rewind(open);

    const int to = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const std::string count = std::to_string(blockCount_ - first + 1) +
                              std::string(static_cast<size_t>(std::max(0, place->line - header.line)), '\n');
    bool countWritten = false;
    bool written = to >= 0;
    int code = errno;
    std::uint64_t hash = fnvStart;
    long long offset = 0;
    int line = 1;
    std::vector<char> buffer(64 * 1024);
    char* const chunk = buffer.data();
    for (size_t got; written && (got = std::fread(chunk, 1, buffer.size(), open)) > 0;) {
        fnvAdd(hash, chunk, got);
        size_t at = 0;
        while (written && at < got) {
            const char* here = chunk + at;
            if (offset < header.from) {
                const size_t n = static_cast<size_t>(std::min<long long>(static_cast<long long>(got - at), header.from - offset));
                line += static_cast<int>(std::count(here, here + n, '\n'));
                written = writeAll(to, here, n);
                at += n;
                offset += static_cast<long long>(n);
                continue;
            }
            // Writing the count uses up no input, so offset still equals header.from on the next
            // turn; the flag keeps the count from being written twice.
            if (!countWritten) {
                countWritten = true;
                written = writeAll(to, count.data(), count.size());
                continue;
            }
            if (line >= place->line) {
                written = writeAll(to, here, got - at);
                offset += static_cast<long long>(got - at);
                at = got;
                continue;
            }
            // The levels before the slice's first: only their line breaks count.
            const void* feed = std::memchr(here, '\n', got - at);
            // The line feed goes with the line it ends, so the next turn starts at a line's first
            // byte. A chunk without one is skipped to its end and the line number stays.
            const size_t n = feed ? static_cast<size_t>(static_cast<const char*>(feed) - here) + 1 : got - at;
            line += feed ? 1 : 0;
            at += n;
            offset += static_cast<long long>(n);
        }
        if (!written)
            code = errno;
    }
    const bool readFailed = std::ferror(open) != 0;
    std::fclose(open); // ours from release() on
    // close() runs whenever the file was opened, as a delayed write error can show up there; its
    // error is taken over only if no earlier one is held.
    if (to >= 0 && ::close(to) != 0 && written) {
        written = false;
        code = errno;
    }
    if (!written) {
        error = std::string("cannot write the levels into the scratch folder (") + std::strerror(code ? code : EIO) + ")";
        return false;
    }
    // The places and the block count belong to the bytes the constructor hashed; in other bytes
    // the cut may fall in the wrong spot. The whole hash is known only after copying, so a false
    // return can leave a file at out.
    if (readFailed || fnvDigits(hash) != hash_) {
        error = path_ + " changed while it was being read; start the game again";
        return false;
    }
    return true;
}
