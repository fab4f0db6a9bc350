#!/bin/sh
# windowless_links.sh GAME PROGRAM...
# The programs that never open a window need none of the window's, the pictures' or the sound's
# libraries. The game itself must need them all, or the pattern below would pass anything.
set -eu
window_libraries='^lib(GL|GLX|OpenGL|EGL|glut|IL|ILU|ILUT|X11|SDL2|SDL2_mixer-2\.0)[.-]'

needed() {
  readelf -d "$1" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'
}

game="$1"
shift
status=0
for library in libOpenGL libGLX libglut libIL libILU libILUT libX11 libSDL2_mixer; do
  if ! needed "$game" | grep -q "^$library[.-]"; then
    echo "$game: does not need $library; the check below would not see it either" >&2
    status=1
  fi
done
for program in "$@"; do
  found="$(needed "$program" | grep -E "$window_libraries" || true)"
  if [ -n "$found" ]; then
    echo "$program: needs $(echo $found), though it never opens a window" >&2
    status=1
  fi
done
exit $status
