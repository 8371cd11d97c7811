#!/usr/bin/env bash
# The sample game played through the real program in a window, as a player plays it; the
# window is compared with the pictures the sample's tool computes for its checkpoints, and with
# pictures it showed itself where a saved game must bring them back.
#   quick    F3 saves a quick slot (the save tool reads it back), F4 loads it: the same picture
#   slots    the menu saves into slot 3, the window's title button returns to the title, the
#            title's load screen loads slot 3: the saved picture
#   backlog  the backlog opens at the newest page (Down closes it from there at once)
#   play     from the title to the end: a choice, a save, quitting, starting again, loading the
#            save, the choice of areas and the end
# Usage: sample.sh CASE QUORVANE SAMPLE_FOLDER SAMPLE_GAME_TOOL QVSAVE OUT_FOLDER
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib.sh"
case_name=$1 exe=$2 sample=$3 tool=$4 qvsave=$5
e2e_begin "$6"
e2e_copy_game "$sample"
for checkpoint in title dialogue answer0 answer1 river area1 area2 area3 area4 end; do
  e2e_expect_at "$tool" "$checkpoint"
done

# The places the game is clicked at (client coordinates; the sample's own layout).
title_start="640 350"
title_load="640 404"
answer_point=("238 525" "538 525")
area_point=("" "168 301" "338 315" "508 329" "680 96")
away="400 200"            # off the areas of the river and the title's buttons
menu_save="570 170"
window_title="287 438"    # the message window's title button
confirm_yes="310 350"
slot_row=("190 122" "190 226" "190 330" "190 434" "190 538")  # rows 0-4 of a slot page
slot_yes="335 440"        # the save and load screens' question
slot_back="730 36"
# The waiting cursor blinks at the bottom right of the message window.
E2E_ANIMATED="725,555,760,590"

# The program started on the game, at its title, the story begun: its first line shown.
start_story() {
  e2e_start "$exe"
  e2e_move $away
  e2e_wait title 30
  e2e_click $title_start
  # The opening runs for about eight seconds; the sanitizer build takes longer.
  e2e_wait dialogue 60
}

# From the first line of the dialogue (shown) through its seven lines to the choice, and the
# answer.
play_to_answer() {
  local answer=$1 i
  for i in 1 2 3 4 5 6 7; do e2e_advance; done
  e2e_settle
  e2e_click ${answer_point[$answer]}
  e2e_wait "answer$answer"
}

# From the first line after the answer (shown) to the river, the area picked, the end and back
# to the title.
play_to_end() {
  local area=$1 i
  for i in 1 2 3; do e2e_advance; done
  e2e_advance $away
  e2e_wait river
  e2e_click ${area_point[$area]}
  e2e_wait "area$area"
  for i in 1 2 3; do e2e_advance; done
  e2e_wait end
  # The last click goes back to the title.
  e2e_click 400 300
  e2e_wait title 20
}

# A click that must open something on the screen (a screen, a question): the window changes
# and comes to rest.
open_with() {
  e2e_settle
  e2e_advance "$@"
  e2e_settle
}

# Saves through the menu into a row of the first page of the save screen (it asks first), then
# goes back to the game.
save_into_row() {
  local row=$1
  open_with $away 3        # the right button opens the menu
  open_with $menu_save     # the save screen
  open_with ${slot_row[$row]}
  open_with $slot_yes
  e2e_click $slot_back
}

# The slot the save tool lists, or fail.
expect_saved_slot() {
  local slot=$1
  e2e_saved_slots "$qvsave" | grep -qx "$slot" ||
    e2e_fail "the save file has no game in slot $slot: $(cat "$E2E_OUT/saves-$E2E_SAVES.txt")"
  e2e_log "the save tool reads slot $slot back"
}

case $case_name in
  quick)
    start_story
    e2e_advance
    e2e_advance
    e2e_settle
    e2e_expect_shot saved
    e2e_key F3
    # The notice that the game was saved shows, then closes by itself.
    e2e_wait_change F3
    e2e_wait saved 10
    quick=$(e2e_saved_slots "$qvsave")
    [ "$(echo "$quick" | head -1)" = 50 ] ||
      e2e_fail "the quick save is not in slot 50: $(cat "$E2E_OUT/saves-$E2E_SAVES.txt")"
    e2e_log "the save tool reads quick slot 50 back"
    e2e_advance
    e2e_settle
    e2e_key F4
    # The question whether to load.
    e2e_wait_change F4
    e2e_settle
    e2e_click $confirm_yes
    e2e_wait saved 10
    ;;
  slots)
    start_story
    e2e_advance
    e2e_advance
    e2e_settle
    e2e_expect_shot saved
    save_into_row 3
    e2e_wait saved 10
    expect_saved_slot 3
    # The window's title button asks first.
    open_with $window_title
    e2e_click $confirm_yes
    e2e_wait title 10
    open_with $title_load
    open_with ${slot_row[3]}
    e2e_click $slot_yes
    e2e_wait saved 10
    ;;
  backlog)
    start_story
    e2e_advance
    e2e_advance
    e2e_settle
    e2e_expect_shot dialogue-now
    e2e_key Prior           # Page Up opens the backlog
    e2e_wait_change "Page Up (the backlog)"
    e2e_settle
    e2e_matches dialogue-now && e2e_fail "Page Up did not open the backlog"
    e2e_key Down            # on the newest page Down closes it
    e2e_wait dialogue-now 10
    ;;
  play)
    start_story
    play_to_answer 1
    save_into_row 0
    e2e_wait answer1 10
    expect_saved_slot 0
    e2e_close
    e2e_start "$exe"
    e2e_move $away
    e2e_wait title 30
    open_with $title_load
    open_with ${slot_row[0]}
    e2e_click $slot_yes
    e2e_wait answer1 10
    play_to_end 3
    ;;
  *) e2e_fail "no case $case_name" ;;
esac
e2e_close
