#include "LevelSlice.h"

#include "base/RegularFile.h"
#include "puzzle/DiagnosticList.h"
#include "puzzle/Level.h"
#include "puzzle/LevelReader.h"
#include "puzzle/LevelSet.h"

#include <cstdio>
#include <sstream>

LevelSlice::LevelSlice(const std::string& path) : path_(path)
{
    DiagnosticList said;
    RegularFile file(path.c_str(), LevelSet::mostFileBytes);
    if (file.readAll(text_)) {
        readable_ = true;
        std::istringstream in(text_);
        LevelSet set(in, path.c_str(), said);
        blockCount_ = set.blockCount;
        for (const Level* level : set.levels) {
            playable_.push_back(level->blockNumber);
            blocks_.push_back({level->blockNumber, level->blockLine});
        }
    } else {
        // The game's own reading of the file says what is wrong with it, in its words.
        LevelSet set(path.c_str(), said);
    }
    for (const Diagnostic& item : said.items)
        complaints_.push_back(diagnosticLine(path.c_str(), item));
}

int LevelSlice::playableFrom(int first) const
{
    for (int number : playable_)
        if (number >= first)
            return number;
    return 0;
}

std::string LevelSlice::hash() const
{
    std::uint64_t h = 14695981039346656037ull;
    for (unsigned char c : text_) {
        h ^= c;
        h *= 1099511628211ull;
    }
    char digits[17];
    std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(h));
    return digits;
}

std::string LevelSlice::from(int first) const
{
    const Block* block = nullptr;
    for (const Block& b : blocks_)
        if (b.number == first)
            block = &b;
    if (!block)
        return "";

    // The header as written up to its level count, which shrinks; whatever follows the count on
    // its line belongs to the first block.
    std::istringstream in(text_);
    DiagnosticList quiet;
    LevelReader reader(in, path_.c_str(), quiet);
    float area = 0;
    for (int k = 0; k < 4; ++k)
        reader.readFloat(area);
    reader.atEnd();
    const auto countStart = static_cast<size_t>(in.tellg());
    int count = 0;
    reader.readInt(count);
    const int countLine = reader.line();

    size_t start = 0;
    for (int line = 1; line < block->line; ++line)
        start = text_.find('\n', start) + 1;
    return text_.substr(0, countStart) + std::to_string(blockCount_ - first + 1) +
           std::string(static_cast<size_t>(block->line - countLine), '\n') + text_.substr(start);
}
