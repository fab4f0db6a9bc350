#!/usr/bin/env bash
# Watches ./play.sh in a clean root until the game's splash screen is on the X server, then ends it:
#   ../shared/tools/freshroot.sh --xvfb --hook tests/scripts/play_shows_splash.sh . ./play.sh
# freshroot runs this on the host's files beside the command, with DISPLAY, FRESHROOT_ROOT and
# FRESHROOT_PID set. It passes when a window titled Orvandel shows the splash picture of the clone
# in the root, and saves what it saw as ${SPLASH_SHOT:-/tmp/play-splash.png}.
set -u
shot=${SPLASH_SHOT:-/tmp/play-splash.png}
splash="$FRESHROOT_ROOT/root/project/data/img/splash.jpg"
for _ in $(seq 1 1200); do # the set-up and the build come first
  kill -0 "$FRESHROOT_PID" 2>/dev/null || { echo "splash: play.sh ended before the splash showed"; exit 1; }
  window=$(xdotool search --onlyvisible --name '^Orvandel$' 2>/dev/null | head -1)
  if [ -n "$window" ] && import -window "$window" "$shot" 2>/dev/null; then
    # The splash as the game shows it: the middle 768 rows of the 1024 x 1024 picture on 800 x 600,
    # both seen at 200 x 150; a mean difference under 8 of 255 is the splash.
    diff=$(/usr/bin/python3 - "$shot" "$splash" <<'PY'
import sys
from PIL import Image, ImageChops, ImageStat
shot = Image.open(sys.argv[1]).convert("RGB").resize((200, 150), Image.BOX)
splash = Image.open(sys.argv[2]).convert("RGB").crop((0, 128, 1024, 896)).resize((200, 150), Image.BOX)
print("%.1f" % (sum(ImageStat.Stat(ImageChops.difference(shot, splash)).mean) / 3))
PY
)
    if [ -n "$diff" ] && [ "${diff%.*}" -lt 8 ]; then
      echo "splash: on screen (mean difference $diff of 255), saved as $shot"
      tool="$FRESHROOT_ROOT/root/project/build-play/orvandel-levels"
      [ -x "$tool" ] || { echo "splash: the level tool is not at $tool, where play.sh says it is"; kill "$FRESHROOT_PID"; exit 1; }
      kill "$FRESHROOT_PID"
      exit 0
    fi
  fi
  sleep 1
done
echo "splash: never showed"
kill "$FRESHROOT_PID"
exit 1
