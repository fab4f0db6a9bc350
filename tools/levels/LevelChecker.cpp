/*
 * Turns a level file into a set of levels, reports what is wrong with them, and either proves the
 * levels solvable or prints one solution. Both commands reset the counters, read the set, which
 * already says and counts the reader's complaints, and then work on levels that the set owns.
 * Errors and warnings from the checks share one cap on the lines said, while the counters go on
 * past it. A search plays on its level, so the checks of a level come before it.
 */
#include "LevelChecker.h"

#include "LevelProof.h"
#include "RunBudget.h"
#include "Progress.h"
#include "ScreenLayout.h"
#include "SolutionPrinter.h"
#include "Wording.h"
#include "puzzle/DiagnosticList.h"
#include "puzzle/Level.h"
#include "puzzle/LevelReader.h"
#include "puzzle/LevelSet.h"
#include "puzzle/Maze.h"
#include "puzzle/MatterGrid.h"
#include "puzzle/Square.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

LevelChecker::LevelChecker(std::FILE* out, std::FILE* wrongLevel) : out(out), wrongLevel(wrongLevel) {}

LevelChecker::LevelChecker(std::string& kept) : out(nullptr), wrongLevel(nullptr), kept(&kept) {}

void LevelChecker::write(const std::string& text)
{
    Progress::clear();
    // With kept set, out is null, so the choice has to be made here before either is used.
    if (kept)
        *kept += text;
    else
        std::fputs(text.c_str(), out);
}

void LevelChecker::say(const std::string& line)
{
    write(line + "\n");
}

void LevelChecker::complain(const std::string& line)
{
    // Counts the complaint even when its line is held back, so check can later say how many went
    // unsaid; errors and warnings rise in the callers either way.
    if (++complaintsMade <= LevelReader::mostReported)
        say(line);
}

void LevelChecker::error(const std::string& at, const std::string& what)
{
    complain(at + ": error: " + what);
    ++errors;
}

void LevelChecker::warning(const std::string& at, const std::string& what)
{
    complain(at + ": warning: " + what);
    ++warnings;
}

namespace {

// A stream that ends after `most` bytes of its source, and tells whether the source had more.
class BoundedBuffer : public std::streambuf {
public:
    BoundedBuffer(std::streambuf& source, long long most) : source(source), left(most) {}
    bool overran() const { return more; }
    // Reads what is left, as far as the bound, so that a file's end is known.
    void drain()
    {
        // underflow hands back the same character while the block has unread bytes, so the
        // position is moved to the block's end each time; without that the loop would not end.
        while (underflow() != traits_type::eof())
            setg(eback(), egptr(), egptr()); // the block is read; the next one, please
    }

protected:
    int_type underflow() override
    {
        if (gptr() < egptr())
            return traits_type::to_int_type(*gptr());
        // Asks for no more than the bound leaves. With most at 100000 and a source that fills each
        // request, the requests are 65536, then 34464, then 0, which skips the read.
        const std::streamsize want = left < static_cast<long long>(sizeof block) ? left : sizeof block;
        const std::streamsize got = want > 0 ? source.sgetn(block, want) : 0;
        if (got <= 0) {
            // Peeks one byte past the bound without taking it: a source of exactly most bytes has
            // not overrun. Once true, the answer stays true.
            more = more || (left == 0 && source.sgetc() != traits_type::eof());
            return traits_type::eof();
        }
        left -= got;
        setg(block, block, block + got);
        return traits_type::to_int_type(*gptr());
    }

private:
    std::streambuf& source;
    long long left;
    bool more = false;
    char block[65536];
};

} // namespace

LevelSet* LevelChecker::read(const char* path)
{
    // Read as the game reads it, with its limit and its words.
    std::string text;
    bool missing = false;
    bool notRegular = false;
    const std::string problem = LevelSet::readText(path, text, missing, notRegular);
    // Tested before problem, so for such a path the text in problem is not reported.
    if (notRegular) {
        // A pipe serves as well as a file: it is read once, as it comes, and never past the limit.
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            say(std::string(path) + ": cannot open the file (" + std::strerror(errno) + ")");
            ++errors;
            return nullptr;
        }
        BoundedBuffer bounded(*in.rdbuf(), LevelSet::mostFileBytes);
        std::istream stream(&bounded);
        DiagnosticList diagnostics;
        // Held by a smart pointer because the set is dropped when the source turns out too long.
        std::unique_ptr<LevelSet> set(new LevelSet(stream, path, diagnostics));
        // The reader may stop before the stream's end, and overran is settled only once the bound
        // is reached, so the rest is read first.
        bounded.drain();
        if (!bounded.overran())
            return adopt(set.release(), diagnostics, path); // the caller's
        // What the reader said of the part it read is not what the game would say: only this.
        say(diagnosticLine(path, Diagnostic{0, LevelSet::tooLargeWords()}));
        ++errors;
        return nullptr;
    }
    if (!problem.empty()) {
        say(missing ? std::string(path) + ": cannot open the file (" + std::strerror(ENOENT) + ")"
                    : diagnosticLine(path, Diagnostic{0, problem}));
        ++errors;
        return nullptr;
    }
    std::istringstream in(text);
    return read(in, path);
}

LevelSet* LevelChecker::read(std::istream& in, const char* name)
{
    DiagnosticList diagnostics;
    LevelSet* set = new LevelSet(in, name, diagnostics);
    return adopt(set, diagnostics, name);
}

// These lines go through say, not complain, so they neither use up the cap on complaints nor are
// held back by it. The totals come from the set's own counters, not from the number of lines.
LevelSet* LevelChecker::adopt(LevelSet* set, const DiagnosticList& diagnostics, const char* name)
{
    for (const Diagnostic& diagnostic : diagnostics.items)
        say(diagnosticLine(name, diagnostic));
    errors += set->complaints;
    warnings += set->warnings;
    return set;
}

void LevelChecker::checkLayout(const std::string& at, const Level& level, const LevelSet& set)
{
    const ScreenLayout screen(set.mazeCentre, set.mazeSize, level.columns, level.rows, level.matterGrid->position,
                              level.matterGrid->cellSize, level.matterGrid->columns, level.matterGrid->rows);
    for (const std::string& problem : screen.problems())
        error(at, problem);
    for (const std::string& problem : screen.warnings())
        warning(at, problem);
}

void LevelChecker::checkWalls(const std::string& at, const Level& level)
{
    for (int c = 0; c < level.columns; ++c) {
        for (int r = 0; r < level.rows; ++r) {
            const int kind = level.squares[c][r]->kind;
            // Closed squares show no walls of their own, so only open neighbours can disagree.
            if (kind == maze::closed)
                continue;
            for (const maze::Step& step : maze::neighbours) {
                // Each pair once, from the square on its left or above it.
                if (step.columns < 0 || step.rows < 0)
                    continue;
                const int nc = c + step.columns;
                const int nr = r + step.rows;
                if (nc >= level.columns || nr >= level.rows || level.squares[nc][nr]->kind == maze::closed)
                    continue;
                // The two squares record the same wall under different bits, wall on this side and
                // facingWall on the other, so each is reduced to yes or no before comparing.
                const bool mine = maze::wallsThatStopPlacing(kind) & step.wall;
                const bool theirs = maze::wallsThatStopPlacing(level.squares[nc][nr]->kind) & step.facingWall;
                if (mine == theirs)
                    continue;
                // The current square is the left or upper one of the pair. If (3,1) records a wall
                // that (2,1) does not, the pair is met at (2,1), mine is false and the side is
                // "right".
                const char* side = step.columns ? (mine ? "left" : "right") : (mine ? "upper" : "lower");
                warning(at, "the wall between squares (" + std::to_string(c) + "," + std::to_string(r) + ") and (" +
                                std::to_string(nc) + "," + std::to_string(nr) + ") is marked on the " + side +
                                " side only");
            }
        }
    }
}

void LevelChecker::checkEnds(const std::string& at, const Level& level)
{
    int starts = 0;
    int ends = 0;
    for (const auto& column : level.squares) {
        for (const Square* square : column) {
            starts += square->kind == maze::start;
            ends += square->kind == maze::end;
        }
    }
    // Having none of either is not reported here; more than one is a warning, which leaves the
    // exit status alone.
    if (starts > 1 || ends > 1)
        warning(at, std::to_string(starts) + " start and " + std::to_string(ends) +
                        " end squares; the last of each counts");
}

void LevelChecker::checkLevel(const char* path, Level& level, const LevelSet& set, double searchLimit)
{
    const std::string at = levelAt(path, level);
    checkLayout(at, level, set);
    checkWalls(at, level);
    checkEnds(at, level);
    // Zero means a search without a bound, so only a negative limit can mean no search.
    if (searchLimit < 0)
        return;
    const LevelProof proof = LevelProof::of(level, searchLimit);
    if (!proof.solved())
        error(at, proof.explanation());
    else
        say(at + ": " + std::to_string(level.columns) + " x " + std::to_string(level.rows) + ", solvable with " +
            plural(static_cast<long>(proof.solution.pieces.size()), "piece"));
}

int LevelChecker::check(const char* path)
{
    // Cleared before reading, because read already adds to errors and warnings.
    levels = errors = warnings = complaintsMade = 0;
    return check(std::unique_ptr<LevelSet>(read(path)), path);
}

int LevelChecker::check(std::istream& in, const char* name)
{
    levels = errors = warnings = complaintsMade = 0;
    return check(std::unique_ptr<LevelSet>(read(in, name)), name);
}

int LevelChecker::check(std::unique_ptr<LevelSet> set, const char* path)
{
    // read has said and counted the failure by now.
    if (!set)
        return 1;
    const RunBudget run(totalTimeLimit);
    long unsearched = 0;
    Progress progress(stderr);
    for (Level* level : set->levels) {
        // Asked once per level: a level begun just inside the run's time still gets its whole
        // timeLimit. With the default limits, one begun at 119 seconds may be searched until about
        // 124.
        const bool searched = !run.spent();
        unsearched += !searched;
        progress.say("checking level " + std::to_string(level->blockNumber) + " of " + std::to_string(set->blockCount));
        checkLevel(path, *level, *set, searched ? timeLimit : -1);
    }
    levels = set->count();
    if (levels == 0)
        error(path, "no level to play; the game would go straight to its end screen");
    if (complaintsMade > LevelReader::mostReported)
        say(std::string(path) + ": " + LevelReader::moreProblems(complaintsMade - LevelReader::mostReported));
    // Said whatever was said before it: without it, the count below would look like the whole truth.
    if (unsearched > 0) {
        // Goes round error, whose line the cap might hold back, and counts once however many
        // levels were not searched.
        say(std::string(path) + ": error: " + runOutOfTime(run.seconds(), unsearched));
        ++errors;
    }
    say(std::string(path) + ": " + plural(levels, "level") + ", " + plural(errors, "error") + ", " +
        plural(warnings, "warning"));
    return errors == 0 ? 0 : 1;
}

Level* LevelChecker::find(LevelSet& set, const char* path, long levelNumber, int& status)
{
    if (levelNumber < 1 || levelNumber > set.blockCount) {
        const std::string line = noSuchLevel(path, levelNumber, set.blockCount);
        // Bypasses write, since this line has a stream of its own when reports are not kept.
        if (kept)
            *kept += line + "\n";
        else
            std::fprintf(wrongLevel, "%s\n", line.c_str());
        status = 2;
        return nullptr;
    }
    // Block numbers also count blocks the game leaves out, so a number is no index. Of blocks 1, 2
    // and 3 with 2 left out, block 3 is the second entry, and asking for 2 falls through to status
    // 1.
    for (Level* level : set.levels)
        if (level->blockNumber == levelNumber)
            return level;
    say(notPlayed(path, levelNumber));
    status = 1;
    return nullptr;
}

int LevelChecker::solve(const char* path, long levelNumber)
{
    levels = errors = warnings = complaintsMade = 0;
    std::unique_ptr<LevelSet> set(read(path));
    if (!set)
        return 1;
    int status = 0;
    Level* found = find(*set, path, levelNumber, status);
    if (!found)
        return status;
    Level& level = *found;
    Progress progress(stderr);
    progress.say("solving level " + std::to_string(levelNumber));
    // Only the limit for one level applies here; totalTimeLimit plays no part.
    const LevelProof proof = LevelProof::of(level, timeLimit);
    if (!proof.solved()) {
        error(levelAt(path, level), proof.explanation());
        return 1;
    }
    // The extra line end leaves an empty line between this heading and the printed solution.
    say("level " + std::to_string(levelNumber) + ", " + std::to_string(level.columns) + " x " +
        std::to_string(level.rows) + ": " + plural(static_cast<long>(proof.solution.pieces.size()), "piece") + "\n");
    write(SolutionPrinter::print(level, proof.solution));
    return 0;
}
