#pragma once

#include <string>

// The ways a person reasons about a level, ranked from first learned to last. The player's solver
// (PlayerSolver) applies only the techniques it is allowed; a level's rung is the hardest one it
// needs. This table is the one list: the help, the README, the manual and the campaign's notes
// name the techniques as it does.
namespace technique {

enum Id : int {
    count,  // count off fours along the shortest route, from one end
    pocket, // a piece's spare square on an open square off the route
    turn,   // pieces turned a quarter turn or more
    closed, // a piece's spare square on a closed square
    ends,   // count from both ends and patch the middle with one piece
    care,   // the awkward shapes cut first, each piece at the first free place
    shift,  // spares laid early so that the count passes a turn that jams it
    detour, // a longer route, when the block cannot build the shortest
    plan,   // where every piece is cut from the block, worked out before the first cut
    binds,  // more pieces than the route needs, when the fewest do not fit in the block
};
constexpr int total = binds + 1;

struct Entry {
    Id id;
    const char* name; // lower case, as a sentence goes on: "shift the count"
    const char* does; // what a player does with it, in one line for the help
};
extern const Entry table[total];

constexpr int bit(int id)
{
    return 1 << id;
}
constexpr int all = (1 << total) - 1;
// The techniques up to this one, itself included.
constexpr int upTo(int id)
{
    return (1 << (id + 1)) - 1;
}
// The hardest technique of the mask, -1 when it is empty.
int hardest(int mask);
// The technique of that name (as the table writes it, any case), -1 when there is none.
int named(const std::string& name);
// The name with its first letter upper case, as a table cell or a line begins.
std::string title(int id);
// The names of the mask's techniques, easiest first: "count off fours, turn the shape".
std::string names(int mask);
// The table as the help prints it: each technique's rank, name and what it does, wrapped under the
// name at 78 columns, every line ended.
std::string list();

} // namespace technique
