#!/usr/bin/env bash
# The sample game played through the real program in a window, as a player plays it; the
# window is compared with the pictures the sample's tool computes for its checkpoints.
#   play   from the first line to the end, through a choice and a choice of areas
# Usage: sample.sh CASE QUORVANE SAMPLE_FOLDER SAMPLE_GAME_TOOL QVSAVE OUT_FOLDER
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib.sh"
case_name=$1 exe=$2 sample=$3 tool=$4 qvsave=$5
e2e_begin "$6"
e2e_copy_game "$sample"
for checkpoint in dialogue answer0 answer1 river area1 area2 area3 area4 end; do
  e2e_expect_at "$tool" "$checkpoint"
done

# The places the game is clicked at (client coordinates).
answer_point=("238 525" "538 525")
area_point=("" "168 301" "338 315" "508 329" "680 96")
away="400 200"  # off the areas of the river
# The waiting cursor blinks at the bottom right of the message window.
E2E_ANIMATED="725,555,760,590"

# From the first line of the dialogue (shown) through its seven lines to the choice, and the
# answer.
play_to_answer() {
  local answer=$1 i
  for i in 1 2 3 4 5 6 7; do e2e_advance; done
  e2e_settle
  e2e_click ${answer_point[$answer]}
  e2e_wait "answer$answer"
}

# From the first line after the answer (shown) to the river, the area picked and on to the end.
play_to_end() {
  local area=$1 i
  for i in 1 2 3; do e2e_advance; done
  e2e_advance $away
  e2e_wait river
  e2e_click ${area_point[$area]}
  e2e_wait "area$area"
  for i in 1 2 3; do e2e_advance; done
  e2e_wait end
  # The last click ends the script; the end picture stays.
  e2e_click 400 300
  e2e_holds end 1
}

case $case_name in
  play)
    e2e_start "$exe"
    e2e_wait dialogue 40
    play_to_answer 1
    play_to_end 3
    ;;
  *) e2e_fail "no case $case_name" ;;
esac
e2e_close
