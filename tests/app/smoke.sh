#!/usr/bin/env bash
# Starts the real program on a virtual X display with a minimal game folder, checks that it
# opens an 800x600 window and that a second start is refused, asks it to close (SIGTERM
# arrives as a close request) and checks that the setup file was written back. Bounded in time
# throughout.
set -euo pipefail
exe=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/game/QSX" "$work/game/PXM"
# A start scenario that only halts (header H = 12, inverted type, body FF 02 stored inverted).
printf '\x0c\x00\x00\x00\x97\xd1\x00\x00\x00\x00\x00\x00\x00\xfd' >"$work/game/QSX/START.qsx"
printf '[StartUpInfo]\r\nHELP=help.hlp\r\n[GameInfo]\r\nUserSetup=0,1,1,1,300,100,50,5,0\r\n' >"$work/game/MOLDAN.SUF"

# No sound device and no GPU here; the display libraries SDL loads at run time leak on their
# own, so leak checks stay with the unit tests.
export SDL_AUDIODRIVER=dummy SDL_RENDER_DRIVER=software XDG_RUNTIME_DIR="$work"
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0

timeout 90 xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
  set -u
  "$1" "$2/game" &
  pid=$!
  wid=$(timeout 30 xdotool search --sync --name "^Quorvane$" | head -1)
  if [ -z "$wid" ]; then echo "no window appeared"; kill -KILL $pid; exit 1; fi
  xwininfo -id "$wid" >"$2/info"
  # A second start is refused at once and asks the first to come to the front, which lives on.
  if ! timeout 30 "$1" "$2/game"; then echo "second start failed"; kill -KILL $pid; exit 1; fi
  sleep 0.5
  if ! kill -0 $pid 2>/dev/null; then echo "first instance died"; exit 1; fi
  kill -TERM $pid
  for i in $(seq 1 100); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
  if kill -0 $pid 2>/dev/null; then echo "did not close"; kill -KILL $pid; exit 1; fi
  wait $pid
' smoke "$exe" "$work"

grep -q 'Width: 800' "$work/info" || { echo "window is not 800 wide"; cat "$work/info"; exit 1; }
grep -q 'Height: 600' "$work/info" || { echo "window is not 600 high"; cat "$work/info"; exit 1; }
setup=$(tr -d '\r' <"$work/game/MOLDAN.SUF")
echo "$setup"
# No voice archive: voices are written back off; 300 keeps its low byte; other lines stay.
grep -qx 'UserSetup=0,0,1,1,44,100,50,5,0' <<<"$setup" || { echo "setup not written back"; exit 1; }
grep -qx 'HELP=help.hlp' <<<"$setup" || { echo "other lines lost"; exit 1; }
grep -qx 'WndPos=110,74' <<<"$setup" || { echo "window position not written"; exit 1; }
