#include "LevelSlice.h"

#include "puzzle/DiagnosticList.h"
#include "puzzle/Level.h"
#include "puzzle/LevelSet.h"

#include <cstdio>
#include <fstream>
#include <iterator>

LevelSlice::LevelSlice(const std::string& path) : path_(path)
{
    std::ifstream in(path, std::ios::binary);
    readable_ = in.is_open();
    text_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());

    // The game prints its own complaints about the file when it reads the levels written here.
    DiagnosticList quiet;
    LevelSet set(path.c_str(), quiet);
    blockCount_ = set.blockCount;
    area_[0] = set.mazeCentre.x;
    area_[1] = set.mazeCentre.y;
    area_[2] = set.mazeSize.x;
    area_[3] = set.mazeSize.y;
    for (const Level* level : set.levels)
        playable_.push_back({level->blockNumber, level->blockLine});
}

int LevelSlice::write(const std::string& firstText, const std::string& out, std::string& error) const
{
    if (!readable_) {
        error = "cannot read the level file '" + path_ + "'";
        return 2;
    }
    if (blockCount_ < 1) {
        error = path_ + " has no levels; orvandel-levels check says why";
        return 2;
    }
    // Digits only; more than nine of them are past any file's last level.
    const bool digits = !firstText.empty() && firstText.size() <= 9 &&
                        firstText.find_first_not_of("0123456789") == std::string::npos;
    const int first = digits ? std::stoi(firstText) : 0;
    if (first < 1 || first > blockCount_) {
        error = path_ + " has levels 1 to " + std::to_string(blockCount_) + ", not " + firstText;
        return 2;
    }
    // A block the game leaves out is never played, so the slice may start at the next one.
    const Block* from = nullptr;
    for (const Block& block : playable_) {
        if (block.number >= first) {
            from = &block;
            break;
        }
    }
    if (!from) {
        error = path_ + " has no playable level from level " + std::to_string(first) +
                " on; orvandel-levels check says why";
        return 2;
    }

    // From the first block on, the file is all there is to play, as written.
    if (from->number == 1)
        return copy(text_, out, error);

    size_t start = 0;
    for (int line = 1; line < from->line && start != std::string::npos; ++line) {
        start = text_.find('\n', start);
        if (start != std::string::npos)
            ++start;
    }
    if (start == std::string::npos || start > text_.size()) {
        error = "cannot find level " + std::to_string(from->number) + " in " + path_;
        return 2;
    }

    // %.9g gives back every float exactly, so the slice has the same maze area.
    char header[160];
    std::snprintf(header, sizeof header, "%.9g %.9g %.9g %.9g\n%d\n", area_[0], area_[1], area_[2], area_[3],
                  blockCount_ - from->number + 1);
    return copy(header + text_.substr(start), out, error);
}

int LevelSlice::copy(const std::string& text, const std::string& out, std::string& error)
{
    std::ofstream file(out, std::ios::binary | std::ios::trunc);
    file.write(text.data(), static_cast<std::streamsize>(text.size()));
    file.close();
    if (!file) {
        error = "cannot write " + out;
        return 1;
    }
    return 0;
}
