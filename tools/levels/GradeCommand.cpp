/*
 * Grades the levels of one file and writes a text line or a JSON object for each. run reads the
 * file through LevelChecker, picks the wanted levels and hands them to gradeOne, which measures a
 * level with a Grader and then has SolutionReplay play a solution before a grade is reported.
 * Results go to out. With JSON the reader's messages go to complaints instead, so that they do not
 * break up the JSON. The exit status combines the reader's complaints with the outcome of the
 * levels graded.
 */
#include "GradeCommand.h"

#include "Grader.h"
#include "LevelChecker.h"
#include "LevelSearch.h"
#include "MazeModel.h"
#include "SolutionReplay.h"
#include "Wording.h"
#include "puzzle/Level.h"
#include "puzzle/LevelSet.h"

#include <memory>
#include <string>
#include <vector>

namespace {

// "1, 2 and 4" in a line, "1, 2, 4" in JSON.
std::string templateList(int mask, bool json)
{
    std::vector<int> numbers;
    for (int t = 0; t < PieceCatalog::templates; ++t) {
        // Bit t stands for template t + 1, so mask 11 (bits 0, 1 and 3) lists 1, 2 and 4.
        if (mask >> t & 1)
            numbers.push_back(t + 1);
    }
    std::string text;
    for (size_t i = 0; i < numbers.size(); ++i)
        text += (i == 0 ? "" : json || i + 1 < numbers.size() ? ", " : " and ") + std::to_string(numbers[i]);
    return text;
}

const char* truth(bool value)
{
    return value ? "true" : "false";
}

std::string jsonString(const std::string& text)
{
    std::string quoted = "\"";
    for (char c : text) {
        // A quote or backslash gets its escape here and is then added itself at the end of the
        // loop.
        if (c == '"' || c == '\\')
            quoted += '\\';
        if (static_cast<unsigned char>(c) < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            quoted += escaped;
            continue;
        }
        quoted += c;
    }
    return quoted + "\"";
}

} // namespace

GradeCommand::GradeCommand(std::FILE* out, std::FILE* complaints) : out(out), complaints(complaints) {}

const char* GradeCommand::formula()
{
    // This text restates the arithmetic of Grader::difficulty by hand, so a change to either must
    // be made in both.
    return "  grade = pieces x (1 + (2 - log10 ways) / 4) + log10 nodes + decoys / 8\n"
           "          + 2 if the block binds + 1 if a quarter turn is needed - 1,\n"
           "  rounded to the nearest whole number, at least 1, where ways is the number of\n"
           "  solutions with the fewest pieces and with one more, counted from 1 to 100.";
}

// Fills text on failure too, with the reason in place of the grade, so the caller can print it
// whatever the return value.
bool GradeCommand::gradeOne(const char* path, Level& level, bool json, std::string& text)
{
    const MazeModel maze = MazeModel::of(level);
    Grader grader;
    grader.timeLimit = timeLimit;
    const Grader::Report r = grader.grade(maze);
    // The fewest pieces are played through the game's own code before the grade is believed.
    std::string refused;
    if (r.solvable) {
        // The grader reports measures but no pieces, so the solution is searched for again. This
        // search gets the whole timeLimit afresh, on top of what grading took.
        LevelSearch search(maze);
        search.solver.timeLimit = timeLimit;
        Solver::Solution solution;
        if (search.solver.solve(solution) != Solver::Result::Solved || !SolutionReplay::play(level, solution, refused))
            refused = refused.empty() ? "the search disagreed with itself" : refused;
    }
    // The grader's own verdict comes first; a refusal can arise only for a level it called
    // solvable. An empty reason means the level passed, and the rest of the method tests for that.
    const std::string why = !r.solvable ? (r.gaveUp ? searchGaveUp(r.outOfTime, timeLimit, r.nodes) : "not solvable")
                            : !refused.empty() ? "the game refused the solution found (" + refused + ")"
                                               : "";
    if (json) {
        text = "{\"level\": " + std::to_string(level.blockNumber) + ", \"line\": " + std::to_string(level.blockLine) +
               ", \"columns\": " + std::to_string(level.columns) + ", \"rows\": " + std::to_string(level.rows) +
               ", \"solvable\": " + truth(why.empty());
        if (!why.empty()) {
            // Open and dead squares are reported even here because the grader counts them before
            // its main search. The other measures would still hold their defaults.
            text += ", \"error\": " + jsonString(why) + ", \"openSquares\": " + std::to_string(r.openSquares) +
                    ", \"deadSquares\": " + std::to_string(r.deadSquares) + "}";
            return false;
        }
        text += ", \"grade\": " + std::to_string(r.grade) + ", \"pieces\": " + std::to_string(r.pieces) +
                ", \"piecesWithoutBlock\": " + std::to_string(r.piecesWithoutBlock) +
                ", \"blockBinds\": " + truth(r.blockBinds) + ", \"solutions\": " + std::to_string(r.solutions) +
                ", \"solutionsAtLeast\": " + truth(!r.solutionsExact) +
                ", \"solutionsWithOneMore\": " + std::to_string(r.solutionsOneMore) +
                ", \"solutionsWithOneMoreAtLeast\": " + truth(!r.solutionsOneMoreExact) +
                ", \"openSquares\": " + std::to_string(r.openSquares) + ", \"decoys\": " + std::to_string(r.decoys) +
                ", \"decoysAtMost\": " + truth(!r.decoysExact) + ", \"deadSquares\": " + std::to_string(r.deadSquares) +
                ", \"turnsNeeded\": " + truth(r.turnsNeeded) + ", \"templatesInEvery\": [" +
                templateList(r.templatesInEvery, true) + "], \"nodes\": " + std::to_string(r.nodes) +
                ", \"complete\": " + truth(r.complete) + "}";
        return true;
    }
    const std::string at = std::string(path) + ":" + std::to_string(level.blockLine) + ": level " +
                           std::to_string(level.blockNumber) + ": ";
    if (!why.empty()) {
        text = at + "error: " + why;
        return false;
    }
    text = at + "grade " + std::to_string(r.grade) + ": " + std::to_string(level.columns) + " x " +
           std::to_string(level.rows) + ", fewest " + plural(r.pieces, "piece");
    text += r.blockBinds ? " (" + std::to_string(r.piecesWithoutBlock) + " without the block: the block binds)" : "";
    text += "; " + std::string(r.solutionsExact ? "" : "at least ") + plural(r.solutions, "solution") +
            ", " + (r.solutionsOneMoreExact ? "" : "at least ") + std::to_string(r.solutionsOneMore) + " with " +
            plural(r.pieces + 1, "piece");
    text += "; " + std::string(r.decoysExact ? "" : "at most ") + plural(r.decoys, "decoy") + ", " +
            plural(r.deadSquares, "dead square");
    text += r.turnsNeeded ? "; quarter turns needed" : "; no quarter turn needed";
    // Clearing the lowest set bit leaves something only when two or more are set: 6 & 5 is 4,
    // giving "templates 2 and 3", while 4 & 3 is 0, giving "template 3".
    if (r.templatesInEvery)
        text += std::string("; every solution uses template") + (r.templatesInEvery & (r.templatesInEvery - 1) ? "s " : " ") +
                templateList(r.templatesInEvery, false);
    text += "; " + plural(r.nodes, "node");
    if (!r.complete)
        text += "; some searches were cut short, so less is claimed";
    return true;
}

int GradeCommand::run(const char* path, int levelNumber, bool json)
{
    LevelChecker reader(json ? complaints : out);
    std::unique_ptr<LevelSet> set(reader.read(path));
    if (!set)
        return 1;
    // 0 means all levels, so it skips the range test. The range is the number of blocks in the
    // file, which can exceed the levels kept in the set; a block in range but not kept is caught
    // after the loop.
    if (levelNumber != 0 && (levelNumber < 1 || levelNumber > set->blockCount)) {
        std::fprintf(complaints, "%s: there is no level %d (the file has %s)\n", path, levelNumber,
                     plural(set->blockCount, "level").c_str());
        return 2;
    }
    // A complaint from the reader makes the exit status 1 even if all the levels graded below
    // succeed.
    bool good = set->complaints == 0;
    bool any = false;
    if (json)
        std::fprintf(out, "{\"file\": %s, \"levels\": [", jsonString(path).c_str());
    for (Level* level : set->levels) {
        if (levelNumber != 0 && level->blockNumber != levelNumber)
            continue;
        std::string text;
        // gradeOne stands before && so that it still runs after an earlier level has failed.
        good = gradeOne(path, *level, json, text) && good;
        std::fprintf(out, "%s%s%s", json && any ? ",\n  " : json ? "\n  " : "", text.c_str(), json ? "" : "\n");
        // Grading can take long, so each result is pushed out before the next level starts.
        std::fflush(out);
        any = true;
    }
    // The array is closed before the check below, so the JSON is complete even when the wanted
    // level was not found.
    if (json)
        std::fprintf(out, "%s]}\n", any ? "\n" : "");
    if (levelNumber != 0 && !any) {
        std::fprintf(complaints, "%s: level %d is not one the game plays; see the lines above\n", path, levelNumber);
        return 1;
    }
    return good ? 0 : 1;
}
