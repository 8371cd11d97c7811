#!/usr/bin/env bash
# Plays the sample game with the real program on a virtual X display: waits for its title,
# presses the start button and waits for the first line of the dialogue, comparing screenshots
# of its window with the pictures the game shows there, scaled down so that the comparison does
# not depend on the window's exact scaling. A picture counts as shown once two screenshots a
# second apart both match. Then it closes the window and answers yes to the quit question.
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

for checkpoint in title dialogue; do
  "$tool" --expected-at $checkpoint "$work/$checkpoint.ppm"
  convert "$work/$checkpoint.ppm" -resize '200x150!' "$work/$checkpoint.png"
done

timeout 400 xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
  set -u
  exe=$1 work=$2
  "$exe" "$work/game" &
  pid=$!
  # A search fails outright when one of the passing windows of the program goes away while it
  # looks, so it is asked again until the window is there.
  wid=""
  for i in $(seq 1 120); do
    wid=$(timeout 5 xdotool search --onlyvisible --name "^Quorvane$" 2>/dev/null | head -1) || true
    [ -n "$wid" ] && break
    kill -0 $pid 2>/dev/null || break
    sleep 0.5
  done
  if [ -z "$wid" ]; then echo "no window appeared"; kill -KILL $pid; exit 1; fi
  # Root-mean-square difference of the scaled screenshot from a checkpoint, 0 (same) to 1.
  difference() {
    import -window "$wid" "$work/shot.png" 2>/dev/null || { echo 1; return; }
    convert "$work/shot.png" -resize "200x150!" "$work/shot-small.png"
    compare -metric RMSE "$work/shot-small.png" "$work/$1.png" null: 2>&1 |
      sed -n "s/.*(\(.*\)).*/\1/p"
  }
  # Waits until the window shows the checkpoint; false after three minutes (the opening takes
  # some eight seconds, several times that in the sanitizer build on a busy machine).
  shows() {
    local matched=0 last=1
    for i in $(seq 1 180); do
      if ! kill -0 $pid 2>/dev/null; then echo "the program ended early"; return 1; fi
      last=$(difference "$1")
      if awk -v d="$last" "BEGIN { exit !(d < 0.03) }"; then
        matched=$((matched + 1))
        [ $matched -ge 2 ] && { echo "$1 shown (difference $last)"; return 0; }
      else
        matched=0
      fi
      sleep 1
    done
    echo "the window never showed $1 (difference $last)"
    return 1
  }
  ok=1
  # The cursor stays away from the title buttons until it presses start at (640, 350).
  xdotool mousemove --window "$wid" 100 100
  if shows title; then
    xdotool mousemove --window "$wid" 640 350 click 1
    xdotool mousemove --window "$wid" 400 200
    shows dialogue || ok=0
  else
    ok=0
  fi
  # Closing asks the quit question; Enter answers yes.
  kill -TERM $pid
  sleep 1
  xdotool key --window "$wid" Return 2>/dev/null || true
  for i in $(seq 1 100); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
  if kill -0 $pid 2>/dev/null; then echo "did not close"; kill -KILL $pid; exit 1; fi
  wait $pid || true
  [ $ok -eq 1 ]
' window "$exe" "$work"
