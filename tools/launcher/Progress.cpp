/*
 * Matches the keys saved for a level file against the levels it holds now, and works out what to
 * play and what to save. The constructor lists the playable levels, take() then sets the solved
 * keys and the last one solved, and solve(), finish() and startOver() change them until toSave()
 * hands them back. Levels are matched by key, so a solved level that moves within the file stays
 * solved.
 */
#include "Progress.h"

#include "base/Fnv.h"

#include <algorithm>

Progress::Progress(const LevelFile& file, const std::string& what)
    : what_(what), bytes_(file.hash()), blockCount_(file.blockCount())
{
    for (const LevelSet::Place& place : file.playable())
        levels_.push_back({place.number, fnvDigits(place.key)});
}

std::string Progress::order() const
{
    // Hashes the keys in file order, so swapping two levels with different keys changes the
    // result, while an edit to an unplayable block that leaves the keys alone does not.
    std::uint64_t h = fnvStart;
    for (const Level& level : levels_)
        fnvAdd(h, (level.key + "\n").data(), level.key.size() + 1);
    return fnvDigits(h);
}

std::string Progress::tally() const
{
    return "you have solved " + std::to_string(solvedCount()) + " of " + std::to_string(levelCount());
}

std::string Progress::take(const ProgressFile::Saved& saved)
{
    change_.clear();
    changeInShort_.clear();
    if (saved.format == 1) {
        const bool same = saved.bytes == bytes_;
        if (same && saved.next > blockCount_)
            return "the saved place, level " + std::to_string(saved.next) + ", is past the last level of " + what_ +
                   " (" + std::to_string(blockCount_) + "); starting at level 1";
        for (const Level& level : levels_)
            if (level.number < saved.next) {
                solved_.insert(level.key);
                last_ = level.key;
            }
        if (!same) {
            change_ = what_ + " has changed since your place was saved; " +
                      (saved.next > 1 ? "levels 1 to " + std::to_string(std::min(saved.next - 1, blockCount_)) +
                                            " count as solved"
                                      : "starting at level 1");
            changeInShort_ = what_ + " has changed; " + tally();
        }
        return "";
    }
    if (saved.format != 2)
        return "";
    solved_ = saved.solved;
    last_ = saved.last;
    if (saved.levels == order())
        return "";
    bool added = false;
    // New means neither solved nor seen at the last save: with A solved and B seen, a file of A,
    // B, C has new levels, while one of B, A has merely changed.
    for (const Level& level : levels_)
        added = added || (!saved.solved.count(level.key) && !saved.seen.count(level.key));
    change_ = changeInShort_ = what_ + (added ? " has new levels; " : " has changed; ") + tally();
    return "";
}

void Progress::startOver()
{
    solved_.clear();
    last_.clear();
}

void Progress::solve(const std::string& key)
{
    solved_.insert(key);
    last_ = key;
}

bool Progress::everySolved() const
{
    for (const Level& level : levels_)
        if (!isSolved(level))
            return false;
    return !levels_.empty();
}

int Progress::solvedCount() const
{
    // Counts levels, not keys: solved_ may hold keys the file no longer has, and two levels with
    // the same key are solved together.
    int count = 0;
    for (const Level& level : levels_)
        count += isSolved(level) ? 1 : 0;
    return count;
}

std::vector<int> Progress::numbers(bool solved) const
{
    std::vector<int> out;
    for (const Level& level : levels_)
        if (isSolved(level) == solved)
            out.push_back(level.number);
    return out;
}

LevelList Progress::toPlay() const
{
    if (levels_.empty() || solvedCount() == 0)
        return LevelList();
    if (!everySolved())
        return LevelList::of(numbers(false));
    // Every level solved: played again in order, from the one after the level solved last.
    for (size_t i = 0; i + 1 < levels_.size(); ++i)
        if (levels_[i].key == last_)
            return LevelList::from(levels_[i + 1].number);
    // Reached when the file's last level was the one solved last, as nothing follows it, or when
    // finish() cleared last_; an empty list plays all levels.
    return LevelList();
}

ProgressFile::Saved Progress::toSave() const
{
    ProgressFile::Saved saved;
    saved.format = ProgressFile::format;
    saved.levels = order();
    std::set<std::string> here;
    for (const Level& level : levels_) {
        here.insert(level.key);
        if (!isSolved(level))
            saved.seen.insert(level.key);
    }
    size_t gone = 0;
    // ++gone runs just for keys not in the file, so levels still there do not use up the
    // allowance. Past it, keys drop out by the set's sorted order, not by age.
    for (const std::string& key : solved_)
        if (here.count(key) || ++gone <= mostGone)
            saved.solved.insert(key);
    saved.last = last_;
    return saved;
}
