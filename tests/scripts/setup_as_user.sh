#!/usr/bin/env bash
# The set-up's path for a user who is not root, checked once in a clean root where nothing is
# installed yet:
#   ../shared/tools/freshroot.sh . tests/scripts/setup_as_user.sh
# As root it installs sudo and makes two users: "player", who may use sudo, and "guest", who may
# not. Then, as player, scripts/setup.sh --test must install everything through sudo and, run
# again, find it all and not call sudo at all; as guest it must fail with one line that says why.
set -euo pipefail
[ "$(id -u)" -eq 0 ] && [ "${CI:-}" = true ] || { echo "run this inside a clean root (freshroot.sh)" >&2; exit 2; }
project="$(cd "$(dirname "$0")/../.." && pwd)"
fail() { echo "FAILED: $*"; exit 1; }

apt-get update -qq >/dev/null && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq sudo >/dev/null
useradd -m player && useradd -m guest
echo "player ALL=(ALL) NOPASSWD: ALL" >/etc/sudoers.d/player
for who in player guest; do
  cp -r "$project" "/home/$who/project" && chown -R "$who:$who" "/home/$who/project"
done
as() { runuser -u "$1" -- env -i HOME="/home/$1" PATH=/usr/bin:/bin "${@:2}"; }

echo "== player, with sudo rights, on a machine that lacks everything"
as player /home/player/project/scripts/setup.sh --test | tee /tmp/first.txt || fail "setup.sh as player"
grep -q "packages missing" /tmp/first.txt || fail "the first run found nothing missing"
grep -q "^setup: apt transcript: /tmp/orvandel-setup\..*\.log$" /tmp/first.txt || fail "no log path printed"

echo "== player again: everything is there, and sudo must not be asked"
mkdir -p /home/player/nosudo && printf '#!/bin/sh\necho "sudo was called" >&2; exit 1\n' >/home/player/nosudo/sudo
chmod 755 /home/player/nosudo/sudo
out=$(runuser -u player -- env -i HOME=/home/player PATH=/home/player/nosudo:/usr/bin:/bin \
  /home/player/project/scripts/setup.sh --test 2>&1) || fail "second run: $out"
grep -q "^setup: all .* packages are installed$" <<<"$out" || fail "second run: $out"

echo "== guest, without sudo rights, with a package missing"
apt-get remove -y -qq lame >/dev/null
set +e
out=$(as guest /home/guest/project/scripts/setup.sh --test 2>&1)
rc=$?
set -e
echo "$out"
[ $rc -eq 1 ] || fail "guest: exit $rc, not 1"
grep -q "^setup: sudo did not give root rights; run this as root, or as a user who may use sudo.$" <<<"$out" ||
  fail "guest: no line saying why"
echo "setup as a user: all checks passed"
