/*
 * Keeps a set of level numbers as ascending runs and converts it from and to text. parse, of and
 * from each build the runs, and contains, first and text read them back. Two values carry a
 * special meaning throughout: an upper end of 0 leaves a run open, and no runs at all stands for
 * every level.
 */
#include "base/LevelList.h"

#include <algorithm>
#include <cstdlib>

namespace {

// A level number: 1 to 9 digits without a leading zero, so no int can wrap.
bool number(const std::string& text, int& value)
{
    if (text.empty() || text.size() > 9 || text[0] == '0' || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    value = std::atoi(text.c_str());
    return true;
}

} // namespace

bool LevelList::parse(const std::string& text)
{
    std::vector<Run> runs;
    size_t at = 0;
    // Equality is let in so that an empty last item is still checked: "5," leaves at on 2, the
    // text's size, and number refuses the empty item.
    while (at <= text.size()) {
        const size_t comma = std::min(text.find(',', at), text.size());
        const std::string item = text.substr(at, comma - at);
        const size_t dash = item.find('-');
        Run run{0, 0};
        if (!number(item.substr(0, dash), run.from))
            return false;
        // "5" gives the run 5 to 5, while "12-" passes both tests and keeps the 0 that marks it
        // open.
        if (dash == std::string::npos)
            run.to = run.from;
        else if (dash + 1 < item.size() && (!number(item.substr(dash + 1), run.to) || run.to < run.from))
            return false;
        // Each run lies past the one before, and only the last is open.
        if (!runs.empty() && (runs.back().to == 0 || run.from <= runs.back().to))
            return false;
        runs.push_back(run);
        at = comma + 1;
    }
    // Stored only once every item has passed, so a refused text leaves the old list.
    runs_ = runs;
    return true;
}

bool LevelList::contains(int level) const
{
    if (runs_.empty())
        return true;
    for (const Run& run : runs_)
        if (level >= run.from && (run.to == 0 || level <= run.to))
            return true;
    return false;
}

int LevelList::first() const
{
    return runs_.empty() ? 1 : runs_.front().from;
}

std::string LevelList::text() const
{
    std::string out;
    for (const Run& run : runs_) {
        if (!out.empty())
            out += ",";
        out += std::to_string(run.from);
        if (run.to == 0)
            out += "-";
        else if (run.to > run.from)
            out += "-" + std::to_string(run.to);
    }
    return out;
}

LevelList LevelList::of(std::vector<int> levels)
{
    std::sort(levels.begin(), levels.end());
    LevelList list;
    for (int level : levels) {
        if (level < 1)
            continue;
        // Sorted input lets a repeat or a direct neighbour extend the last run: 4, 7, 3, 4 becomes
        // 3-4 and 7.
        if (!list.runs_.empty() && level <= list.runs_.back().to + 1)
            list.runs_.back().to = std::max(list.runs_.back().to, level);
        else
            list.runs_.push_back({level, level});
    }
    return list;
}

LevelList LevelList::from(int first)
{
    LevelList list;
    list.runs_.push_back({first < 1 ? 1 : first, 0});
    return list;
}
