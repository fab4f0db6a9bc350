#!/usr/bin/env bash
# Makes the Debian package build-deb/package/orvandel_<version>_<arch>.deb: the game built with
# Debian's own compiler flags (hardening included), installed in the Debian games layout, stripped,
# its library dependencies worked out by dpkg-shlibdeps. Every file in it carries the time of the
# newest changelog entry (SOURCE_DATE_EPOCH, unless set), so two builds make the same bytes.
#   scripts/package.sh                  build the package
#   scripts/package.sh --test           build it and test it: lintian, the metadata validators, the
#                                       manuals, the unpacked package played to its splash screen,
#                                       and a second build that must match it byte for byte
#   scripts/package.sh --build-dir DIR  build the package in DIR instead of build-deb
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build-deb"
tests=OFF setup=--package
accepted="accepted: --test, --build-dir DIR, --help"
while [ $# -gt 0 ]; do
  case $1 in
    --test) tests=ON; setup=--test; shift ;;
    --build-dir) [ $# -ge 2 ] || { echo "package.sh: --build-dir needs a folder; $accepted" >&2; exit 2; }
      build=$(realpath -m "$2"); shift 2 ;;
    -h | --help) sed -n '2,10p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "package.sh: unknown option '$1'; $accepted" >&2; exit 2 ;;
  esac
done
"$root/scripts/setup.sh" "$setup"

# Debian's flags with every hardening feature; CMake reads no CPPFLAGS, so the preprocessor's go
# with the compiler's.
cd "$root"
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
: "${SOURCE_DATE_EPOCH:=$(dpkg-parsechangelog -l packaging/changelog -STimestamp)}"
export SOURCE_DATE_EPOCH
cflags="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CFLAGS)"
cxxflags="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
ldflags="$(dpkg-buildflags --get LDFLAGS)"

echo "== package build in $build"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=None \
  -DCMAKE_C_FLAGS="$cflags" -DCMAKE_CXX_FLAGS="$cxxflags" \
  -DCMAKE_EXE_LINKER_FLAGS="$ldflags" -DCMAKE_SHARED_LINKER_FLAGS="$ldflags" \
  -DCMAKE_INSTALL_PREFIX=/usr -DCMAKE_INSTALL_BINDIR=games -DCMAKE_INSTALL_LIBEXECDIR=libexec \
  -DCMAKE_INSTALL_DATADIR=share/games \
  -DORVANDEL_TESTS=OFF -DORVANDEL_BENCH=OFF -DORVANDEL_FUZZ=OFF -DORVANDEL_SANITIZE= \
  -DORVANDEL_PACKAGE_TESTS="$tests" >/dev/null
cmake --build "$build" -j"$(nproc)"

if [ "$tests" = ON ]; then
  # The first test makes the package; the others check it.
  (cd "$build" && ctest --output-on-failure --timeout 600)
else
  (cd "$build" && cpack -G DEB >/dev/null)
fi
echo "package.sh: $(ls "$build"/package/*.deb)"
