#!/bin/sh
# The unpacked package's desktop entry, AppStream metainfo and manuals pass the desktop's own
# validators with nothing to say: no error, no warning.
# Usage: validate_metadata.sh ROOT APP_ID
set -u
root=$1 id=$2
share=$root/usr/share
failed=0
check() { # check WHAT command...: fails when the command fails or prints anything but its own verdict
    what=$1
    shift
    out=$(LC_ALL=C.UTF-8 "$@" 2>&1)
    rc=$?
    # Debian 12's AppStream (0.16) predates <developer id>, which Flathub asks for (AppStream 1.0);
    # that it does not know the tag is no fault.
    out=$(printf '%s\n' "$out" | grep -v -e 'Validation was successful' -e '^$' \
        -e '^I: [^ ]*:[0-9]*: unknown-tag developer$')
    if [ $rc -ne 0 ] || [ -n "$out" ]; then
        echo "FAILED: $what (exit $rc)"
        printf '%s\n' "$out"
        failed=1
    else
        echo "ok: $what"
    fi
}
check "desktop-file-validate" desktop-file-validate "$share/applications/$id.desktop"
# Pedantic remarks are shown but do not fail: the id's capital letters are one.
LC_ALL=C.UTF-8 appstreamcli validate --no-net --pedantic "$share/metainfo/$id.metainfo.xml"
check "appstreamcli validate" appstreamcli validate --no-net "$share/metainfo/$id.metainfo.xml"
for page in "$share"/man/man6/*.6.gz; do
    # The page itself is not shown; only what man and groff say about it.
    check "man --warnings $(basename "$page")" \
        sh -c 'MANWIDTH=80 man --warnings -l "$1" >/dev/null' sh "$page"
done
ls "$share"/man/man6/orvandel.6.gz "$share"/man/man6/orvandel-levels.6.gz >/dev/null || failed=1
exit $failed
