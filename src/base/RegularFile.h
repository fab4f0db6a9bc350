#pragma once

#include <cstdio>
#include <string>

// A file opened for reading only when it is a regular file no larger than its reader allows: the
// level file, the pictures and the sounds are all read this way. Anything else in a file's place
// is refused without waiting: opening a FIFO for reading waits for a writer, for good if none
// comes, and a device such as /dev/zero never ends.
class RegularFile {
public:
    enum class Problem {
        none,
        missing,    // nothing by that name
        unreadable, // a folder, no permission, a read error
        notRegular, // a FIFO, a device or a socket
        tooLarge,   // more than the reader's limit
    };

    RegularFile(const char* path, long long maxBytes);
    ~RegularFile(); // closes the file unless it was handed over
    RegularFile(const RegularFile&) = delete;
    RegularFile& operator=(const RegularFile&) = delete;

    Problem problem() const { return problem_; }
    long long size() const { return size_; }

    // Reads the whole file into bytes. False after a problem, or when reading fails (the problem
    // is then set).
    bool readAll(std::string& bytes);

    // Hands the open file over, at its start; the caller closes it. Null after a problem.
    std::FILE* release();

    // A few words for an error line: "not a regular file", "larger than 4 MB"; empty for none.
    std::string describe() const;

private:
    int fd_ = -1;
    Problem problem_ = Problem::none;
    long long size_ = 0;
    long long maxBytes_ = 0;
};
