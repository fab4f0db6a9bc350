#pragma once

#include <string>

// The launcher's working folder for the game, in TMPDIR (/tmp when unset; a relative one is taken
// from the folder the launcher started in). Its name carries the launcher's process id and start
// time, so a later start can tell the folder of a launcher killed outright and remove it.
class ScratchFolder {
public:
    ScratchFolder() = default;
    ~ScratchFolder(); // removes the folder, if one was made
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    // Removes the folders of launchers no longer running, then makes this one's. False with
    // `error` set to the line to print when TMPDIR cannot hold it, or has less than roomNeeded
    // free for the game's records and generated levels.
    bool make(std::string& error);
    static constexpr unsigned long long roomNeeded = 64 * 1024;
    const std::string& path() const { return path_; }
    void remove();

private:
    std::string path_;
};
