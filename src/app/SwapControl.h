#pragma once

// Vertical sync through GLX. Without it the idle-driven loop would spin a core at hundreds of
// frames a second on a real desktop.
namespace SwapControl {

// Sets a swap interval of 1 on the current window through GLX_EXT_swap_control,
// GLX_MESA_swap_control or GLX_SGI_swap_control, whichever the display offers first.
// Returns the extension's name, or null when none is offered (the loop then runs unthrottled).
const char* enable();

} // namespace SwapControl
