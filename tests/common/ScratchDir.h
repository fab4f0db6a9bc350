#pragma once

#include <string>

namespace GameSession {

// A scratch folder under /tmp, removed with everything in it when the object goes.
class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::string& path() const { return path_; }
    // Copies a file (or a whole folder, recursively) into the scratch folder under `name`.
    void copy(const std::string& from, const std::string& name) const;
    void write(const std::string& name, const std::string& text) const;

private:
    std::string path_;
};

// The whole file's bytes; empty when it cannot be read.
std::string readFile(const std::string& path);

} // namespace GameSession
