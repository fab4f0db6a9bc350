#!/bin/sh
# same_verdicts.sh DESKTOP WEB MAKE_HOSTILE_FILES FILE...
# The desktop's and the browser's picture checks and decoders print the same line for each file:
# the hostile pictures (made here), and the files given.
set -eu
desktop="$1"
web="$2"
make="$3"
shift 3
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
/usr/bin/python3 "$make" "$scratch/made"
"$desktop" "$scratch"/made/pictures/* "$@" >"$scratch/desktop.txt"
"$web" "$scratch"/made/pictures/* "$@" >"$scratch/web.txt"
cat "$scratch/web.txt"
if ! diff -u "$scratch/desktop.txt" "$scratch/web.txt"; then
  echo "same_verdicts.sh: the browser's lines (+) differ from the desktop's (-)" >&2
  exit 1
fi
