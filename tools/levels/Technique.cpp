/*
 * Keeps the table of solving techniques and answers questions about it: the highest-ranked one in
 * a bit mask, the id behind a typed name, and text for messages and help. A technique's id serves
 * as its bit in a mask, its index in the table and, plus one, its printed rank, so all the lookups
 * rest on one ordering.
 */
#include "Technique.h"

#include <algorithm>
#include <cctype>
#include <cstddef>

namespace technique {

// Entries must stand in id order, since title() indexes by id. Names must stay lower case, or
// named() can't match them.
const Entry table[total] = {
    {count, "count off fours", "lay pieces along the shortest route from one end, four squares each"},
    {pocket, "a spare in a pocket", "where a piece cannot take four squares of the route, its spare goes on an open square off it"},
    {turn, "turn the shape", "turn pieces a quarter turn or more with Z and X"},
    {closed, "a spare on a closed square", "a spare goes on a closed square the route is open to"},
    {ends, "count from both ends", "count from the start and from the end, and patch the middle with one piece"},
    {care, "cut with care", "cut the awkward shapes first (S, Z, T, J, L, then the square and the straight pieces), each at the first free place of the block"},
    {shift, "shift the count", "lay spares early, so that the count passes a turn where four squares do not fit"},
    {detour, "reject the shortest route", "take a longer route when the block cannot build the shortest"},
    {plan, "plan the whole block", "work out where and how every piece is cut before the first cut"},
    {binds, "the block binds", "lay more pieces than the route needs when the fewest do not fit in the block"},
};

// Scans from the highest id down, so the first bit found wins; a mask with none of the bits gives
// -1.
int hardest(int mask)
{
    for (int id = total - 1; id >= 0; --id)
        if (mask & bit(id))
            return id;
    return -1;
}

namespace {

std::string lower(const std::string& text)
{
    std::string out;
    // The cast to unsigned char matters: tolower is undefined for negative char values other than
    // EOF.
    for (char c : text)
        out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

} // namespace

// Only case is forgiven: "Turn The Shape" matches, but an extra space gives -1.
int named(const std::string& name)
{
    for (const Entry& entry : table)
        if (lower(name) == entry.name)
            return entry.id;
    return -1;
}

// The id must be a valid index; the -1 from hardest() or named() must be ruled out first.
std::string title(int id)
{
    std::string name = table[id].name;
    name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    return name;
}

std::string names(int mask)
{
    std::string text;
    for (const Entry& entry : table)
        if (mask & bit(entry.id))
            text += (text.empty() ? "" : ", ") + std::string(entry.name);
    return text;
}

std::string list()
{
    // "  1  name: what it does", wrapped at the help's width under the name.
    const size_t width = 78;
    const std::string indent(6, ' ');
    std::string text;
    for (const Entry& entry : table) {
        const std::string rank = std::to_string(entry.id + 1);
        // Padding plus rank fills four columns and two spaces follow, so names start at column six
        // for both 1 and 10, matching the indent.
        std::string line = std::string(4 - rank.size(), ' ') + rank + "  " + entry.name + ":";
        std::string words = entry.does;
        for (size_t at = 0; at < words.size();) {
            size_t next = words.find(' ', at);
            if (next == std::string::npos)
                next = words.size();
            const std::string word = words.substr(at, next - at);
            // The 1 counts the joining space, so a line may fill exactly 78 characters.
            if (line.size() + 1 + word.size() > width) {
                text += line + "\n";
                line = indent + word;
            } else {
                line += " " + word;
            }
            // After the last word this passes the end and stops the loop.
            at = next + 1;
        }
        text += line + "\n";
    }
    return text;
}

} // namespace technique
