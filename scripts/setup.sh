#!/usr/bin/env bash
# Installs the Debian 12 packages Orvandel needs, if any are missing: to build and play; with
# --package also to make the Debian package; with --web also to build the browser edition; with
# --test also to test it all (the browser edition in a real Chromium included) and to regenerate
# the content. With everything present it changes nothing and asks for no password. One line per
# step; apt's own output goes to a log file.
set -euo pipefail

usage="usage: scripts/setup.sh [--package | --web | --test]"

play=(
  cmake g++ make pkg-config
  freeglut3-dev libgl-dev libglu1-mesa-dev libgl1-mesa-dri
  libdevil-dev libsdl2-mixer-dev libx11-dev zlib1g-dev
)
package=(dpkg-dev file)
# the browser edition: the compiler and its GL, GLUT and OpenAL, stb_image's headers, GoogleTest's
# sources for the tests built to WebAssembly, and the browser and its driver that test the page
web=(emscripten libstb-dev googletest chromium chromium-driver)
test=(
  # unit and window tests: Xvfb, synthetic input (XTest), reading the screen back
  libgtest-dev libgmock-dev libbenchmark-dev libxtst-dev
  xvfb xauth xdotool x11-utils imagemagick
  # window managers the window tests meet the game under, and a way to drive them
  matchbox-window-manager openbox wmctrl
  # the sound tests and the content generators: DejaVu Sans, Serif Bold and Serif Italic
  sox libsox-fmt-mp3 lame python3 python3-pil fonts-dejavu-core fonts-dejavu-extra
  # the sanitizer build; llvm-symbolizer names the functions the leak suppressions match
  clang libclang-rt-14-dev llvm-14 valgrind
  # the package's checks
  lintian appstream desktop-file-utils man-db
  # a run's peak memory, for the hostile-file tests
  time
)

case "${1:-}" in
  "") packages=("${play[@]}") ;;
  --package) packages=("${play[@]}" "${package[@]}") ;;
  --web) packages=("${play[@]}" "${web[@]}") ;;
  --test) packages=("${play[@]}" "${package[@]}" "${test[@]}" "${web[@]}") ;;
  -h | --help) echo "$usage"; exit 0 ;;
  *) echo "setup: unknown option '$1'; $usage" >&2; exit 2 ;;
esac

say() { echo "setup: $*"; }

# Sets `absent` to those of the named packages that dpkg has not fully installed.
find_absent() {
  local have p
  have=" $({ dpkg-query -W -f='${Package} ${db:Status-Status}\n' "$@" 2>/dev/null || true; } |
    awk '$2 == "installed" { printf "%s ", $1 }') "
  absent=()
  for p in "$@"; do
    [[ "$have" == *" $p "* ]] || absent+=("$p")
  done
}

find_absent "${packages[@]}"
missing=("${absent[@]}")
if [ ${#missing[@]} -eq 0 ]; then
  say "all ${#packages[@]} packages are installed"
  exit 0
fi
say "${#missing[@]} of ${#packages[@]} packages missing: ${missing[*]}"

if [ "$(id -u)" -eq 0 ]; then
  as_root=()
elif command -v sudo >/dev/null 2>&1; then
  as_root=(sudo)
else
  say "you are not root and sudo is not installed; as root, run:"
  say "  apt-get install ${missing[*]}"
  exit 1
fi

if [ ${#as_root[@]} -gt 0 ]; then
  # Asks for the password once, on the terminal, before apt's output goes to the log.
  sudo -v || { say "sudo did not give root rights; run this as root, or as a user who may use sudo."; exit 1; }
fi

log="$(mktemp --tmpdir orvandel-setup.XXXXXX.log)"
say "apt transcript: $log"

# Runs one step with its output in the log; on failure shows the log's end and what to do.
step() { # step "what it does" command...
  local what="$1" t0=$SECONDS rc=0
  shift
  echo "== $what: $*" >>"$log"
  "$@" </dev/null >>"$log" 2>&1 || rc=$?
  if [ $rc -eq 0 ]; then
    say "$what: done ($((SECONDS - t0)) s)"
    return 0
  fi
  say "$what: failed (exit $rc); the last lines of $log:"
  tail -n 15 "$log" | sed 's/^/  | /'
  if grep -qE 'Could not get lock|Unable to acquire the dpkg frontend lock' "$log"; then
    say "another package manager is running: wait for it to finish, then run this again."
  elif grep -qE 'Unable to locate package|has no installation candidate' "$log"; then
    say "apt does not know a package: check that /etc/apt/sources.list names Debian 12 (bookworm) main, then run this again."
  elif grep -qE 'a password is required|a terminal is required' "$log"; then
    say "sudo needs your password: run this again from a terminal, or as root."
  else
    say "fix what the log shows (network, apt sources, disk space), then run this again; or install by hand:"
    say "  ${as_root[*]:+${as_root[*]} }apt-get install ${missing[*]}"
  fi
  exit 1
}

step "updating the package lists" "${as_root[@]}" apt-get update
noun=packages; [ ${#missing[@]} -eq 1 ] && noun=package
step "installing ${#missing[@]} $noun" "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
  apt-get install -y --no-install-recommends "${missing[@]}"

find_absent "${missing[@]}"
if [ ${#absent[@]} -gt 0 ]; then
  say "apt finished but these are still not installed: ${absent[*]}; see $log"
  exit 1
fi
