#include "app/WindowIdentity.h"

// The page names the game itself, with its title and its icon as the favicon.
namespace WindowIdentity {

int apply()
{
    return 0;
}

} // namespace WindowIdentity
