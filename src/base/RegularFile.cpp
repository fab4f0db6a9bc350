/*
 * Opens a file for reading after checking its kind and size, and then either reads it whole or
 * hands it over as a stream. The constructor settles problem_ and keeps a descriptor only when
 * there is none, so fd_ below 0 is what readAll and release test before they go on. The object
 * owns the descriptor until release succeeds, and the destructor closes whatever is still held.
 */
#include "base/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace {

RegularFile::Problem kindProblem(const struct stat& s)
{
    if (S_ISREG(s.st_mode))
        return RegularFile::Problem::none;
    return S_ISDIR(s.st_mode) ? RegularFile::Problem::unreadable : RegularFile::Problem::notRegular;
}

} // namespace

RegularFile::RegularFile(const char* path, long long maxBytes) : maxBytes_(maxBytes)
{
    // Looked at before it is opened, so a device is never opened at all; looked at again once
    // open, in case the name changed hands in between. O_NONBLOCK keeps even that open from waiting.
    struct stat named;
    if (::stat(path, &named) != 0) {
        // ENOTDIR means a part of the path before the last is not a folder, so nothing can have
        // that name.
        problem_ = errno == ENOENT || errno == ENOTDIR ? Problem::missing : Problem::unreadable;
        return;
    }
    problem_ = kindProblem(named);
    if (problem_ != Problem::none)
        return;
    fd_ = ::open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    struct stat opened;
    if (fd_ < 0 || ::fstat(fd_, &opened) != 0) {
        problem_ = errno == ENOENT ? Problem::missing : Problem::unreadable;
    } else {
        problem_ = kindProblem(opened);
        size_ = opened.st_size;
        if (problem_ == Problem::none && size_ > maxBytes_)
            problem_ = Problem::tooLarge;
    }
    if (problem_ != Problem::none && fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

RegularFile::~RegularFile()
{
    if (fd_ >= 0)
        ::close(fd_);
}

// Reading moves the descriptor on and nothing rewinds it, so this is good for one call, and
// release gives a stream at the file's start only if it has not run.
bool RegularFile::readAll(std::string& bytes)
{
    bytes.clear();
    if (fd_ < 0)
        return false;
    // The size may have changed since it was taken; read to the end, but never past the limit.
    bytes.resize(static_cast<size_t>(size_));
    size_t have = 0;
    for (;;) {
        // A full buffer does not prove the end: a 100-byte file fills it, it grows to 4196, and
        // the next read returns 0 and ends the loop.
        if (have == bytes.size()) {
            if (static_cast<long long>(have) > maxBytes_) {
                problem_ = Problem::tooLarge;
                bytes.clear();
                return false;
            }
            bytes.resize(have + 4096);
        }
        const ssize_t got = ::read(fd_, &bytes[have], bytes.size() - have);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            problem_ = Problem::unreadable;
            bytes.clear();
            return false;
        }
        if (got == 0)
            break;
        have += static_cast<size_t>(got);
    }
    bytes.resize(have);
    // The spare 4096 bytes can carry the last reads past the limit without filling the buffer, so
    // the total is checked once more.
    if (static_cast<long long>(have) > maxBytes_) {
        problem_ = Problem::tooLarge;
        bytes.clear();
        return false;
    }
    return true;
}

std::FILE* RegularFile::release()
{
    if (fd_ < 0)
        return nullptr;
    // If fdopen fails, fd_ keeps the descriptor and the destructor closes it.
    std::FILE* file = ::fdopen(fd_, "rb");
    if (file)
        fd_ = -1; // the stream owns it now
    return file;
}

std::string RegularFile::describe() const
{
    switch (problem_) {
    case Problem::none:
        return "";
    case Problem::missing:
        return "no such file";
    case Problem::unreadable:
        return "cannot be read";
    case Problem::notRegular:
        return "not a regular file";
    case Problem::tooLarge:
        // Whole megabytes read shorter: 4194304 gives "4 MB", while 5000 stays "5000 bytes".
        if (maxBytes_ % (1024 * 1024) == 0)
            return "larger than " + std::to_string(maxBytes_ / (1024 * 1024)) + " MB";
        return "larger than " + std::to_string(maxBytes_) + " bytes";
    }
    return "";
}
