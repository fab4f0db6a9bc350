#include "app/SwapControl.h"

// The browser shows a page's frame at each of the display's refreshes: there is nothing to set.
namespace SwapControl {

const char* enable()
{
    return "the browser's animation frames";
}

} // namespace SwapControl
