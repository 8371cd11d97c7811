#!/usr/bin/env bash
# Plays the sample game with the real program on a virtual X display and compares screenshots
# of its window with the picture the game ends on, scaled down so that the comparison does not
# depend on the window's exact scaling. Passes once two screenshots a second apart both match.
# Usage: window.sh QUORVANE SAMPLE_FOLDER SAMPLE_GAME_TOOL
set -euo pipefail
exe=$1
sample=$2
tool=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$sample" "$work/game"

# No sound device and no GPU here; the display and font libraries loaded at run time leak on
# their own, so leak checks stay with the unit tests.
export SDL_AUDIODRIVER=dummy SDL_RENDER_DRIVER=software XDG_RUNTIME_DIR="$work"
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0

"$tool" --expected "$work/expected.ppm"
convert "$work/expected.ppm" -resize '200x150!' "$work/expected.png"

timeout 150 xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
  set -u
  exe=$1 work=$2
  "$exe" "$work/game" &
  pid=$!
  wid=$(timeout 30 xdotool search --sync --name "^Quorvane$" | head -1)
  if [ -z "$wid" ]; then echo "no window appeared"; kill -KILL $pid; exit 1; fi
  # Root-mean-square difference of the scaled screenshot, 0 (same) to 1.
  difference() {
    import -window "$wid" "$work/shot.png" 2>/dev/null || { echo 1; return; }
    convert "$work/shot.png" -resize "200x150!" "$work/shot-small.png"
    compare -metric RMSE "$work/shot-small.png" "$work/expected.png" null: 2>&1 |
      sed -n "s/.*(\(.*\)).*/\1/p"
  }
  matched=0 last=1
  for i in $(seq 1 90); do
    if ! kill -0 $pid 2>/dev/null; then echo "the program ended early"; exit 1; fi
    last=$(difference)
    if awk -v d="$last" "BEGIN { exit !(d < 0.03) }"; then
      matched=$((matched + 1))
      [ $matched -ge 2 ] && break
    else
      matched=0
    fi
    sleep 1
  done
  cp "$work/shot.png" "$work/last-shot.png" 2>/dev/null || true
  kill -TERM $pid
  for i in $(seq 1 100); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
  if kill -0 $pid 2>/dev/null; then echo "did not close"; kill -KILL $pid; exit 1; fi
  wait $pid || true
  if [ $matched -lt 2 ]; then echo "the window never showed the final picture (difference $last)"; exit 1; fi
  echo "final picture shown (difference $last)"
' window "$exe" "$work"
