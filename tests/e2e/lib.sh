# Shared steps of the end-to-end tests: the real program in a window on a virtual X display,
# driven by xdotool, checked by screenshots of its window against expected pictures.
#
# A test script sources this file, then:
#   e2e_begin OUT_FOLDER            fresh output folder, a virtual display of its own
#   e2e_game SAMPLE_GAME_TOOL START.qss | e2e_copy_game FOLDER
#                                   the game folder the program plays ($E2E_GAME)
#   e2e_expect NAME PICTURE         an expected picture (any size ImageMagick reads) by name
#   e2e_start PROGRAM               starts the program on the game folder, finds its window
#   e2e_wait NAME [SECONDS]         waits until the window shows the picture (and still does a
#                                   moment later); fails with what the window showed instead
#   e2e_holds NAME SECONDS          the window keeps showing the picture for that long
#   e2e_click X Y [BUTTON]          client coordinates of the 800x600 picture
#   e2e_move X Y, e2e_key KEY, e2e_keydown KEY, e2e_keyup KEY   (xdotool key names)
#   e2e_expect_at TOOL CHECKPOINT   the sample game's picture at a checkpoint (its tool's
#                                   --expected-at), named after the checkpoint
#   e2e_settle, e2e_advance [X Y [BUTTON]]  waits until the window is still; a click that must change it
#   e2e_wait_change WHAT            after e2e_settle: waits until the window shows something else
#   e2e_expect_shot NAME            the last screenshot becomes an expected picture
#   e2e_saved_slots QVSAVE          the save file's slots that hold a saved game
#   e2e_close                       closes the program as a player does, answering the quit
#                                   question when one is asked; fails on a bad exit status
# Pictures are compared scaled down to 200x150, so the window's exact scaling and the text's
# anti-aliasing do not matter; E2E_REGION="X Y W H" (client coordinates) limits the comparison
# to a part of the window for the pictures named after it is set. Every screenshot and the
# program's output stay in the output folder; a failure names the expected picture nearest to
# what was on the screen and keeps that screenshot as last-shot.png.
# The SECONDS of the waits are what a quiet machine needs at most; each wait allows E2E_PATIENCE
# times as long (3 by default), since the sanitizer build on a machine running every test at
# once draws the step-by-step effects several times slower. A wait ends as soon as its picture
# shows, so the patience costs nothing when all goes well; holding times (e2e_holds) are kept.
set -euo pipefail

E2E_OUT=""
E2E_GAME=""
E2E_PID=""
E2E_XPID=""
E2E_WID=""
E2E_RUN=0
E2E_THRESHOLD=${E2E_THRESHOLD:-0.03}
E2E_REGION=${E2E_REGION:-}
E2E_PATIENCE=${E2E_PATIENCE:-3}

e2e_log() { echo "[$(date +%H:%M:%S)] $*"; }

e2e_fail() {
  echo "FAILED: $*" >&2
  e2e_describe_screen >&2 || true
  if [ -n "$E2E_PID" ] && [ -f "$E2E_OUT/program-$E2E_RUN.log" ]; then
    echo "--- the program's output (last lines) ---" >&2
    tail -n 30 "$E2E_OUT/program-$E2E_RUN.log" >&2 || true
  fi
  exit 1
}

e2e_cleanup() {
  if [ -n "$E2E_PID" ] && kill -0 "$E2E_PID" 2>/dev/null; then
    kill -KILL "$E2E_PID" 2>/dev/null || true
  fi
  if [ -n "$E2E_XPID" ]; then kill -TERM "$E2E_XPID" 2>/dev/null || true; fi
}

e2e_begin() {
  E2E_OUT=$1
  rm -rf "$E2E_OUT"
  mkdir -p "$E2E_OUT/expected"
  trap e2e_cleanup EXIT
  # No sound device and no GPU here; the display and font libraries loaded at run time leak
  # on their own, so leak checks stay with the unit tests.
  export SDL_AUDIODRIVER=dummy SDL_RENDER_DRIVER=software XDG_RUNTIME_DIR="$E2E_OUT"
  export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0
  # A display of our own: the server picks a free number and writes it on descriptor 3.
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$E2E_OUT/display" \
    >"$E2E_OUT/xvfb.log" 2>&1 &
  E2E_XPID=$!
  local i
  for i in $(seq 1 100); do
    [ -s "$E2E_OUT/display" ] && break
    kill -0 "$E2E_XPID" 2>/dev/null || e2e_fail "the virtual display did not start"
    sleep 0.1
  done
  [ -s "$E2E_OUT/display" ] || e2e_fail "the virtual display did not start"
  export DISPLAY=":$(head -1 "$E2E_OUT/display")"
  unset XAUTHORITY
}

# The game folder made by the sample game's tool around the scenario START.qss.
e2e_game() {
  E2E_GAME="$E2E_OUT/game"
  "$1" "$E2E_GAME" "$2" || e2e_fail "cannot make the game folder from $2"
}

# A copy of a game folder: the program writes its setup and save files into it.
e2e_copy_game() {
  E2E_GAME="$E2E_OUT/game"
  cp -r "$1" "$E2E_GAME"
}

# The comparison form of a picture: scaled to 200x150, cut to E2E_REGION when set.
e2e_small() {
  local in=$1 out=$2 crop=()
  if [ -n "$E2E_REGION" ]; then
    local x y w h
    read -r x y w h <<<"$E2E_REGION"
    crop=(-crop "$((w / 4))x$((h / 4))+$((x / 4))+$((y / 4))" +repage)
  fi
  convert "$in" -resize '200x150!' "${crop[@]}" "$out"
}

e2e_expect() {
  e2e_small "$2" "$E2E_OUT/expected/$1.png" || e2e_fail "cannot read the expected picture $2"
  # The region goes with the picture, for the screenshots compared with it.
  echo "$E2E_REGION" >"$E2E_OUT/expected/$1.region"
}

# The window as the last screenshot shows it becomes an expected picture.
e2e_expect_shot() {
  cp "$E2E_OUT/shot.ppm" "$E2E_OUT/expected/$1-full.ppm"
  e2e_expect "$1" "$E2E_OUT/expected/$1-full.ppm"
  rm -f "$E2E_OUT/expected/$1-full.ppm"
}

# A checkpoint of the sample game, as its tool computes the picture shown there.
e2e_expect_at() {
  local tool=$1 name=$2
  "$tool" --expected-at "$name" "$E2E_OUT/expected/$name.ppm" ||
    e2e_fail "the sample game's tool has no checkpoint $name"
  e2e_expect "$name" "$E2E_OUT/expected/$name.ppm"
  rm -f "$E2E_OUT/expected/$name.ppm"
}

e2e_start() {
  local exe=$1
  E2E_RUN=$((E2E_RUN + 1))
  e2e_log "start $E2E_RUN of the program"
  "$exe" "$E2E_GAME" >"$E2E_OUT/program-$E2E_RUN.log" 2>&1 &
  E2E_PID=$!
  # A search fails outright when a window goes away while it looks (the program's own passing
  # windows), so it is asked again until the window is there.
  # The window counts once the same one is found twice in a row and takes the pointer (keys
  # go to the window under the pointer and to the focused one).
  local i found last=""
  E2E_WID=""
  for i in $(seq 1 $((120 * E2E_PATIENCE))); do
    found=$(timeout 5 xdotool search --onlyvisible --name '^Quorvane$' 2>/dev/null | head -1) || true
    if [ -n "$found" ] && [ "$found" = "$last" ] &&
      timeout 10 xdotool mousemove --window "$found" 400 20 2>/dev/null; then
      E2E_WID=$found
      break
    fi
    last=$found
    e2e_alive
    sleep 0.5
  done
  [ -n "$E2E_WID" ] || e2e_fail "no window appeared"
  timeout 10 xdotool windowfocus "$E2E_WID" 2>/dev/null || true
}

e2e_alive() {
  kill -0 "$E2E_PID" 2>/dev/null || e2e_fail "the program ended early"
}

# Takes a screenshot of the window into $E2E_OUT/shot.ppm.
e2e_shot() {
  timeout 10 import -window "$E2E_WID" "$E2E_OUT/shot.ppm" 2>/dev/null
}

# xdotool, failing when the display does not answer (a program's message box can hold it).
e2e_xdo() {
  timeout 10 xdotool "$@" || e2e_fail "xdotool $* did not answer"
}

# The difference of the last screenshot from the named picture: 0 (same) to 1.
e2e_difference() {
  local name=$1 region
  region=$(cat "$E2E_OUT/expected/$name.region")
  E2E_REGION=$region e2e_small "$E2E_OUT/shot.ppm" "$E2E_OUT/shot-$name.ppm" || { echo 1; return; }
  compare -metric RMSE "$E2E_OUT/shot-$name.ppm" "$E2E_OUT/expected/$name.png" null: 2>&1 |
    sed -n 's/.*(\(.*\)).*/\1/p'
}

e2e_matches() {
  local d
  d=$(e2e_difference "$1")
  E2E_LAST_DIFFERENCE=$d
  awk -v d="$d" -v t="$E2E_THRESHOLD" 'BEGIN { exit !(d != "" && d < t) }'
}

# What the last screenshot showed, as its difference from each expected picture.
e2e_describe_screen() {
  [ -f "$E2E_OUT/shot.ppm" ] || { echo "no screenshot was taken"; return; }
  convert "$E2E_OUT/shot.ppm" "$E2E_OUT/last-shot.png"
  echo "the window showed $E2E_OUT/last-shot.png; its difference from each expected picture:"
  local f name
  for f in "$E2E_OUT"/expected/*.png; do
    [ -e "$f" ] || continue
    name=$(basename "$f" .png)
    printf '  %-24s %s\n' "$name" "$(e2e_difference "$name")"
  done
}

e2e_wait() {
  local name=$1 seconds=$((${2:-20} * E2E_PATIENCE)) start=$SECONDS matched=0
  while :; do
    e2e_alive
    if e2e_shot && e2e_matches "$name"; then
      matched=$((matched + 1))
      if [ $matched -ge 2 ]; then
        e2e_log "shows $name (difference $E2E_LAST_DIFFERENCE)"
        return 0
      fi
    else
      matched=0
    fi
    [ $((SECONDS - start)) -lt "$seconds" ] || e2e_fail "the window did not show $name within ${seconds} s"
    sleep 0.2
  done
}

e2e_holds() {
  local name=$1 seconds=$2 start=$SECONDS
  while [ $((SECONDS - start)) -lt "$seconds" ]; do
    e2e_alive
    e2e_shot && e2e_matches "$name" || e2e_fail "the window stopped showing $name"
    sleep 0.2
  done
  e2e_log "still shows $name after ${seconds} s"
}

# The difference of two pictures of the same size: 0 (same) to 1.
e2e_compare() {
  compare -metric RMSE "$1" "$2" null: 2>&1 | sed -n 's/.*(\(.*\)).*/\1/p'
}

e2e_below() { awk -v d="$1" -v t="$2" 'BEGIN { exit !(d != "" && d < t) }'; }

# The screenshot scaled for e2e_settle and e2e_advance, without the rectangles of
# E2E_ANIMATED ("LEFT,TOP,RIGHT,BOTTOM ..." in client coordinates: a waiting cursor that blinks
# is not a change of the picture).
e2e_still_form() {
  local draw=() r
  for r in ${E2E_ANIMATED:-}; do draw+=(-draw "rectangle ${r//,/ }"); done
  if [ ${#draw[@]} -gt 0 ]; then
    convert "$E2E_OUT/shot.ppm" -fill black "${draw[@]}" -resize '200x150!' "$1"
  else
    convert "$E2E_OUT/shot.ppm" -resize '200x150!' "$1"
  fi
}

# Waits until the window stops changing (typing done, transitions over): two screenshots in a
# row the same; the still picture is kept as still.ppm (scaled).
e2e_settle() {
  local seconds=$((${1:-15} * E2E_PATIENCE)) start=$SECONDS
  rm -f "$E2E_OUT/still.ppm"
  while :; do
    e2e_alive
    if e2e_shot && e2e_still_form "$E2E_OUT/now.ppm"; then
      if [ -f "$E2E_OUT/still.ppm" ] &&
        e2e_below "$(e2e_compare "$E2E_OUT/now.ppm" "$E2E_OUT/still.ppm")" 0.002; then
        return 0
      fi
      mv "$E2E_OUT/now.ppm" "$E2E_OUT/still.ppm"
    fi
    [ $((SECONDS - start)) -lt "$seconds" ] || e2e_fail "the window kept changing for ${seconds} s"
    sleep 0.05
  done
}

# Waits until the window differs from the still picture the last e2e_settle kept.
e2e_wait_change() {
  local what=$1 seconds=$((${2:-10} * E2E_PATIENCE)) start=$SECONDS
  while :; do
    e2e_alive
    if e2e_shot && e2e_still_form "$E2E_OUT/now.ppm" &&
      ! e2e_below "$(e2e_compare "$E2E_OUT/now.ppm" "$E2E_OUT/still.ppm")" 0.004; then
      return 0
    fi
    [ $((SECONDS - start)) -lt "$seconds" ] || e2e_fail "$what changed nothing on the window"
    sleep 0.1
  done
}

# One step of the story: once the window is still, a click (at X Y, the middle of the picture
# by default; BUTTON 1 left by default, 3 right), and the window must change.
e2e_advance() {
  local x=${1:-400} y=${2:-300} button=${3:-1}
  e2e_settle
  e2e_click "$x" "$y" "$button"
  e2e_wait_change "the click at ($x, $y)"
}

e2e_move() { e2e_xdo mousemove --window "$E2E_WID" "$1" "$2"; }

e2e_click() {
  e2e_xdo mousemove --window "$E2E_WID" "$1" "$2"
  sleep 0.05
  e2e_xdo click "${3:-1}"
}

e2e_keydown() { e2e_xdo keydown "$1"; }
e2e_keyup() { e2e_xdo keyup "$1"; }
e2e_key() {
  e2e_xdo keydown "$1"
  sleep 0.05
  e2e_xdo keyup "$1"
}

# The slots of the save file that hold a saved game, one a line, as the project's save tool
# lists them (its whole listing goes to saves-N.txt, N counting the calls).
E2E_SAVES=0
e2e_saved_slots() {
  local tool=$1
  E2E_SAVES=$((E2E_SAVES + 1))
  local list="$E2E_OUT/saves-$E2E_SAVES.txt"
  "$tool" list "$E2E_GAME/MOLDAN.SAV" >"$list" 2>&1 || e2e_fail "the save tool cannot read the save file: $(cat "$list")"
  sed -n 's/^slot *\([0-9]*\): .*saved.*/\1/p' "$list"
}

# Closes the window as the desktop does; when the program asks whether to quit, Enter answers
# yes (the question's default). The program must end by itself with status 0.
e2e_close() {
  e2e_alive
  kill -TERM "$E2E_PID"
  local i
  for i in $(seq 1 $((60 * E2E_PATIENCE))); do
    kill -0 "$E2E_PID" 2>/dev/null || break
    # Not e2e_key: the program may end between the check and the key, and that is no failure.
    if [ $((i % 5)) -eq 0 ]; then timeout 10 xdotool key Return 2>/dev/null || true; fi
    sleep 0.2
  done
  if kill -0 "$E2E_PID" 2>/dev/null; then
    e2e_shot || true
    e2e_fail "the program did not close"
  fi
  local status=0
  wait "$E2E_PID" || status=$?
  local pid=$E2E_PID
  E2E_PID=""
  if [ $status -ne 0 ]; then
    echo "--- the program's output ---" >&2
    tail -n 40 "$E2E_OUT/program-$E2E_RUN.log" >&2
    e2e_fail "the program (pid $pid) ended with status $status"
  fi
  e2e_log "closed"
}
