/*
 * Grades the levels of one file and writes each result as a line of text, a JSON object or a row
 * of a Markdown table. The run reads the file, then takes the levels one at a time: grade, replay
 * the solution, and hand the report and any failure reason to the writer for the chosen format. An
 * empty reason means success throughout, so it picks the full result over the error form and also
 * feeds the exit code. Where a search was cut short, the report's flags turn its counts into
 * bounds, and the wording follows them.
 */
#include "GradeCommand.h"

#include "Grader.h"
#include "LevelChecker.h"
#include "LevelProof.h"
#include "MazeModel.h"
#include "RunBudget.h"
#include "Progress.h"
#include "Technique.h"
#include "Wording.h"
#include "puzzle/Level.h"
#include "puzzle/LevelSet.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

// "1, 2 and 4" in a line, "1, 2, 4" in JSON.
std::string templateList(int mask, bool json)
{
    std::vector<int> numbers;
    for (int t = 0; t < PieceCatalog::templates; ++t) {
        // Bit t stands for template t + 1, so mask 11 (binary 1011) gives 1, 2 and 4.
        if (mask >> t & 1)
            numbers.push_back(t + 1);
    }
    std::string text;
    // The separator goes before each number but the first. In prose the last one gets " and "
    // instead of a comma, so two numbers read "1 and 2"; JSON needs commas throughout.
    for (size_t i = 0; i < numbers.size(); ++i)
        text += (i == 0 ? "" : json || i + 1 < numbers.size() ? ", " : " and ") + std::to_string(numbers[i]);
    return text;
}

// std::to_string would turn a bool into 1 or 0, which JSON reads as a number.
const char* truth(bool value)
{
    return value ? "true" : "false";
}

std::string jsonString(const std::string& text)
{
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\')
            quoted += '\\';
        // Where char is signed, bytes of UTF-8 sequences are negative; without the cast they would
        // count as below 0x20 and be escaped.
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

std::string decimal(double value, int places)
{
    // Room for 31 characters; snprintf cuts a longer number short rather than write past the end.
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", places, value);
    return text;
}

// Each term's value, in the formula's order, to two places.
std::string termValues(const Grader::Report& r)
{
    std::string text;
    for (const Grader::Term& term : Grader::terms)
        text += (text.empty() ? "" : ", ") + decimal(term.value(r), 2);
    return text;
}

// At most two places, no trailing zeros: "7", "0.55", "1.2".
std::string shortNumber(double value)
{
    std::string text = decimal(value, 2);
    // Stripping stops once the point is gone, so "10.00" ends as "10" and not as "1".
    while (text.find('.') != std::string::npos && (text.back() == '0' || text.back() == '.'))
        text.pop_back();
    // A tiny negative value such as -0.001 prints as "-0.00" and is stripped to "-0".
    return text == "-0" ? "0" : text;
}

// "pieces 7 + ways 0.55 + ... - base 1": the grade's terms by name, as they add up.
std::string namedTerms(const Grader::Report& r)
{
    std::string text;
    for (const Grader::Term& term : Grader::terms) {
        const double value = term.value(r);
        // A minus term's value is already negative, so it is flipped for printing: -1 reads as " -
        // base 1" rather than " - base -1". The first term gets no sign in front, which relies on
        // the formula opening with a plus term.
        const bool minus = term.sign == '-';
        if (!text.empty())
            text += minus ? " - " : " + ";
        text += std::string(term.name) + " " + shortNumber(minus ? -value : value);
    }
    return text;
}

// The share as a person reads it: "24%", "0.09%", "under 0.01%".
std::string percent(double share)
{
    if (share >= 1)
        return "100%";
    // Below this, two decimal places could round the percentage to "0%". A share of exactly zero
    // reads the same way.
    if (share < 1e-4)
        return "under 0.01%";
    // From 10% up the share is rounded to a whole percent (0.237 gives "24%"); below that it keeps
    // up to two places (0.0009 gives "0.09%").
    return shortNumber(share >= 0.1 ? std::round(share * 100) : share * 100) + "%";
}

// Each fewest-piece solution's pieces as the shapes' letters, "IIJLSZ", in JSON.
std::string pieceSets(const Grader::Report& r)
{
    std::string text;
    for (const std::vector<int>& set : r.pieceSets) {
        std::string letters;
        for (int t : set)
            letters += PieceCatalog::letters[t];
        text += (text.empty() ? "\"" : ", \"") + letters + "\"";
    }
    return text;
}

// The techniques of a mask as a JSON list of their names.
std::string techniqueList(int mask)
{
    std::string text;
    for (const technique::Entry& entry : technique::table)
        if (mask & technique::bit(entry.id))
            text += (text.empty() ? "" : ", ") + jsonString(entry.name);
    return "[" + text + "]";
}

// What the player's solver found, as a line about a level begins.
std::string rungWords(const Grader::Report& r)
{
    // Tested before the rung itself, because a negative rung means that no technique will do only
    // when the search ran to its end.
    if (!r.rungKnown)
        return "rung not known (a limit cut the player's solver short)";
    return r.rung >= 0 ? technique::table[r.rung].name : "no technique will do";
}

// The shapes every fewest-piece solution uses, as letters: "I, J, S".
std::string shapesIn(int mask)
{
    std::string text;
    for (int t = 0; t < PieceCatalog::templates; ++t)
        if (mask >> t & 1)
            text += (text.empty() ? "" : ", ") + std::string(1, PieceCatalog::letters[t]);
    return text.empty() ? "none" : text;
}

// The straight pieces' share of the fewest-piece solutions, "25%" or "13-25%".
std::string straightShare(const Grader::Report& r)
{
    // lround takes halves away from zero: 1 straight piece of 8 is 12.5 and reads 13, 2 of 8 read
    // 25, giving "13-25%". The division needs a piece count above zero, so this is called only for
    // a level that has passed its checks.
    const auto share = [&](int straight) { return std::to_string(static_cast<int>(std::lround(100.0 * straight / r.pieces))); };
    return r.straightLeast == r.straightMost ? share(r.straightMost) + "%"
                                             : share(r.straightLeast) + "-" + share(r.straightMost) + "%";
}

std::string routeWords(const Grader::Report& r)
{
    // The two counts have separate flags, since either can be exact while the other is only a
    // lower bound.
    return std::string(r.routesExact ? "" : "at least ") + plural(r.routes, "route") + ", " +
           (r.tileableExact ? "" : "at least ") + std::to_string(r.tileableRoutes) + " tileable";
}

} // namespace

GradeCommand::GradeCommand(std::FILE* out, std::FILE* complaints) : out(out), complaints(complaints) {}

std::string GradeCommand::formula()
{
    return Grader::formula();
}

// Returns why the level fails, or an empty string when it is solved and its solution also holds in
// the replay. The solvable test comes first because only then is there a solution to replay.
std::string GradeCommand::why(Level& level, const Grader::Report& r) const
{
    if (!r.solvable)
        return LevelProof::unsolved(r.gaveUp, r.unsolvable, r.outOfTime, r.nodes, timeLimit).explanation();
    // The fewest pieces are played through the game's own code before the grade is believed:
    // the grader's own solution, so the level's time is not spent twice.
    return LevelProof::replayed(level, r.solution).explanation();
}

std::string GradeCommand::jsonObject(const Level& level, const Grader::Report& r, const std::string& why)
{
    // "solvable" follows the reason, not the report's own flag, so a level whose solution fails
    // the replay is written as false too.
    std::string text = "{\"level\": " + std::to_string(level.blockNumber) + ", \"line\": " + std::to_string(level.blockLine) +
                       ", \"columns\": " + std::to_string(level.columns) + ", \"rows\": " + std::to_string(level.rows) +
                       ", \"solvable\": " + truth(why.empty());
    // A failed level gets a shorter object without grade or counts of solutions, so readers must
    // test "solvable" before looking for those keys.
    if (!why.empty())
        return text + ", \"error\": " + jsonString(why) + ", \"openSquares\": " + std::to_string(r.openSquares) +
               ", \"deadSquares\": " + std::to_string(r.deadSquares) + "}";
    // A null rung has two meanings that "rungKnown" tells apart: false when the search was cut
    // short, true when no technique will do. The "AtLeast" and "AtMost" keys are the exact flags
    // negated, so true marks a bound.
    return text + ", \"rung\": " + (r.rungKnown && r.rung >= 0 ? jsonString(technique::table[r.rung].name) : "null") +
           ", \"rungKnown\": " + truth(r.rungKnown) + ", \"playerSteps\": " + std::to_string(r.playerSteps) + ", \"techniques\": " + techniqueList(r.techniques) +
           ", \"grade\": " + std::to_string(r.grade) + ", \"pieces\": " + std::to_string(r.pieces) +
           ", \"piecesWithoutBlock\": " + std::to_string(r.piecesWithoutBlock) +
           ", \"blockBinds\": " + truth(r.blockBinds) + ", \"solutions\": " + std::to_string(r.solutions) +
           ", \"solutionsAtLeast\": " + truth(!r.solutionsExact) +
           ", \"solutionsWithOneMore\": " + std::to_string(r.solutionsOneMore) +
           ", \"solutionsWithOneMoreAtLeast\": " + truth(!r.solutionsOneMoreExact) +
           ", \"openSquares\": " + std::to_string(r.openSquares) + ", \"decoys\": " + std::to_string(r.decoys) +
           ", \"decoysAtMost\": " + truth(!r.decoysExact) + ", \"deadSquares\": " + std::to_string(r.deadSquares) +
           ", \"turnsNeeded\": " + truth(r.turnsNeeded) + ", \"templatesInEvery\": [" +
           templateList(r.templatesInEvery, true) + "], \"nodes\": " + std::to_string(r.nodes) +
           ", \"routes\": " + std::to_string(r.routes) + ", \"routesAtLeast\": " + truth(!r.routesExact) +
           ", \"tileableRoutes\": " + std::to_string(r.tileableRoutes) +
           ", \"packings\": " + std::to_string(r.packings) + ", \"packingsAtLeast\": " + truth(!r.packingsExact) +
           ", \"firstFitCuts\": " + truth(r.firstFitCuts) + ", \"cuttingShare\": " + decimal(r.cuttingShare, 6) +
           ", \"claims\": " + techniqueList(r.claims) + ", \"straightMost\": " + std::to_string(r.straightMost) +
           ", \"straightLeast\": " + std::to_string(r.straightLeast) + ", \"trapRoutes\": " + std::to_string(r.trapRoutes) +
           ", \"longerTrapRoutes\": " + std::to_string(r.longerTrapRoutes) + ", \"shortestTileable\": " + truth(r.shortestTileable) +
           ", \"pieceSets\": [" + pieceSets(r) + "]" + ", \"terms\": [" + termValues(r) + "]" + ", \"complete\": " + truth(r.complete) + "}";
}

std::string GradeCommand::textLine(const char* path, const Level& level, const Grader::Report& r, const std::string& why)
{
    const std::string at = levelAt(path, level) + ": ";
    if (!why.empty())
        return at + "error: " + why;
    std::string text = at + rungWords(r) + ", grade " + std::to_string(r.grade) + " = " + namedTerms(r) + ": " +
                       std::to_string(level.columns) + " x " + std::to_string(level.rows) + ", fewest " +
                       plural(r.pieces, "piece");
    text += r.blockBinds ? " (" + std::to_string(r.piecesWithoutBlock) + " without the block: the block binds)" : "";
    text += "; " + std::string(r.solutionsExact ? "" : "at least ") + plural(r.solutions, "solution") +
            ", " + (r.solutionsOneMoreExact ? "" : "at least ") + std::to_string(r.solutionsOneMore) + " with " +
            plural(r.pieces + 1, "piece");
    // Decoys are bounded from above when the search is cut short, unlike the solutions, routes and
    // packings, which are bounded from below.
    text += "; " + std::string(r.decoysExact ? "" : "at most ") + plural(r.decoys, "decoy") + ", " +
            plural(r.deadSquares, "dead square");
    text += "; " + routeWords(r);
    text += "; " + std::string(r.packingsExact ? "" : "at least ") + plural(static_cast<long>(r.packings), "packing") +
            " in the block, first-fit cutting " + (r.firstFitCuts ? "works" : "fails") + ", " +
            percent(r.cuttingShare) + " of careless cutting orders work";
    text += r.turnsNeeded ? "; quarter turns needed" : "; no quarter turn needed";
    // Clearing the lowest set bit leaves something only when two or more are set: 6 & 5 is 4, so
    // "templates"; 4 & 3 is 0, so "template".
    if (r.templatesInEvery)
        text += std::string("; every solution uses template") + (r.templatesInEvery & (r.templatesInEvery - 1) ? "s " : " ") +
                templateList(r.templatesInEvery, false);
    if (r.rungKnown && r.rung >= 0)
        text += "; the player's solver uses " + technique::names(r.techniques);
    text += "; " + plural(r.nodes, "node");
    if (!r.complete)
        text += "; some searches were cut short, so less is claimed";
    return text;
}

std::string GradeCommand::tableRow(const Level& level, const Grader::Report& r, const std::string& why)
{
    const std::string size = std::to_string(level.columns) + " x " + std::to_string(level.rows);
    std::string row = "| " + std::to_string(level.blockNumber) + " | " + size + " | " + shortNumber(level.cellSize) + " | ";
    // The reason takes the Rung column and seven empty cells follow, which keeps the row at the
    // heading's eleven columns.
    if (!why.empty())
        return row + why + " | | | | | | | |";
    return row + rungWords(r) + " | " + std::to_string(r.pieces) + " | " + (r.solutionsExact ? "" : "at least ") +
           std::to_string(r.solutions) + " | " + (r.shortestTileable ? "yes" : "no") + " | " + straightShare(r) + " | " +
           shapesIn(r.templatesInEvery) + " | " + percent(r.cuttingShare) + " | " + std::to_string(r.grade) + " = " +
           namedTerms(r) + " |";
}

// The columns must match tableRow in number and order, for failed rows as well; a new column means
// changing the heading, the dashes and both of its returns.
const char* const GradeCommand::tableHeading =
    "| Level | Size | Cell | Rung | Fewest pieces | Solutions | Shortest route built | Straight | Shapes needed | "
    "Careless cutting works | Grade |\n|---|---|---|---|---|---|---|---|---|---|---|\n";

// Fills text whether or not the level passes, so a failure is still written out; the result says
// only whether the reason was empty. Each level gets a new Grader and the full per-level time
// limit.
bool GradeCommand::gradeOne(const char* path, Level& level, Format format, std::string& text)
{
    Grader grader;
    grader.timeLimit = timeLimit;
    const Grader::Report r = grader.grade(MazeModel::of(level));
    const std::string reason = why(level, r);
    text = format == Format::json    ? jsonObject(level, r, reason)
           : format == Format::table ? tableRow(level, r, reason)
                                     : textLine(path, level, r, reason);
    return reason.empty();
}

// Without a level number, goes through every level in the set. Returns 0 when all went well, 2 for
// a level number outside the file's range, and 1 for any other failure: an unreadable file, reader
// complaints, a failed level, or levels left ungraded or not found.
int GradeCommand::run(const char* path, std::optional<long> levelNumber, Format format)
{
    const bool json = format == Format::json;
    // Beside JSON or the table, the reader's complaints go where they do not spoil it.
    std::FILE* lines = format == Format::lines ? out : complaints;
    LevelChecker reader(lines, complaints);
    std::unique_ptr<LevelSet> set(reader.read(path));
    if (!set)
        return 1;
    // Checked before anything goes to out, so a bad number does not leave half a JSON document
    // behind.
    if (levelNumber && (*levelNumber < 1 || *levelNumber > set->blockCount)) {
        std::fprintf(complaints, "%s\n", noSuchLevel(path, *levelNumber, set->blockCount).c_str());
        return 2;
    }
    // Complaints from reading the file make the exit code 1 even if every level then grades well.
    bool good = set->complaints == 0;
    bool any = false;
    if (json)
        std::fprintf(out, "{\"file\": %s, \"levels\": [", jsonString(path).c_str());
    if (format == Format::table)
        std::fprintf(out, "%s", tableHeading);
    // This budget covers the whole run, while timeLimit applies to each level. It is looked at
    // between levels, so a level begun just before it runs out is still graded and written.
    const RunBudget budget(totalTimeLimit);
    long ungraded = 0;
    Progress progress(stderr);
    for (Level* level : set->levels) {
        if (levelNumber && level->blockNumber != *levelNumber)
            continue;
        // The loop goes on instead of stopping so that the remaining levels are counted for the
        // message below. The number filter comes first, so levels nobody asked for are not
        // counted.
        if (budget.spent()) {
            ++ungraded;
            continue;
        }
        progress.say("grading level " + std::to_string(level->blockNumber) + " of " + std::to_string(set->blockCount));
        std::string text;
        // gradeOne must stay on the left of &&: the other way round, the first failure would stop
        // later levels from being graded.
        good = gradeOne(path, *level, format, text) && good;
        Progress::clear();
        // In JSON the comma goes before each object but the first, so the list never ends in one;
        // the other formats end each level with a newline. The flush after it lets finished levels
        // be seen while a long run goes on.
        std::fprintf(out, "%s%s%s", json && any ? ",\n  " : json ? "\n  " : "", text.c_str(), json ? "" : "\n");
        std::fflush(out);
        any = true;
    }
    // Closes the document even when levels were left ungraded, so the JSON still parses; with none
    // written the list is simply [].
    if (json)
        std::fprintf(out, "%s]}\n", any ? "\n" : "");
    if (ungraded > 0) {
        std::fprintf(lines, "%s: error: %s\n", path, runOutOfTime(budget.seconds(), ungraded).c_str());
        good = false;
    }
    // The number can be within the block count and still match no level in the set, which the
    // range check above does not catch.
    if (levelNumber && !any) {
        std::fprintf(lines, "%s\n", notPlayed(path, *levelNumber).c_str());
        return 1;
    }
    return good ? 0 : 1;
}
