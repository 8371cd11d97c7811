#!/usr/bin/env bash
# A player's input on small games of plain colours, through the real program in a window:
#   click        the dialogue waits for a click, and each click turns the page
#   skip         Ctrl held skips the dialogue to its end
#   auto         in auto mode the dialogue turns its pages by itself
#   choice-mouse the first answer clicked with the mouse leads to its picture
#   choice-keys  the second answer picked with the arrow keys and Enter leads to its picture
# Usage: interaction.sh CASE QUORVANE SAMPLE_GAME_TOOL OUT_FOLDER
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib.sh"
case_name=$1 exe=$2 tool=$3
e2e_begin "$4"

colour() { convert -size 800x600 "xc:rgb($1)" "$E2E_OUT/$2.png"; }
colour 200,40,40 red
colour 40,180,40 green
colour 40,40,200 blue
# The pages are told apart by the picture above the message window; the ends have no window.
E2E_REGION="0 0 800 440" e2e_expect red-page "$E2E_OUT/red.png"
E2E_REGION="0 0 800 440" e2e_expect green-page "$E2E_OUT/green.png"
E2E_REGION="0 0 800 440" e2e_expect blue-page "$E2E_OUT/blue.png"
e2e_expect blue-end "$E2E_OUT/blue.png"
e2e_expect green-end "$E2E_OUT/green.png"

case $case_name in
  click)
    e2e_game "$tool" "$here/games/dialogue.qss"
    e2e_start "$exe"
    e2e_wait red-page
    e2e_holds red-page 2
    e2e_click 400 300
    e2e_wait green-page
    e2e_holds green-page 1
    # Enter is a click too.
    e2e_key Return
    e2e_wait blue-page
    e2e_holds blue-page 1
    e2e_click 700 100
    e2e_wait blue-end 10
    ;;
  skip)
    e2e_game "$tool" "$here/games/dialogue.qss"
    e2e_start "$exe"
    e2e_wait red-page
    e2e_keydown Control_L
    e2e_wait blue-end 10
    e2e_keyup Control_L
    ;;
  auto)
    # The same dialogue with auto mode turned on before it starts. The auto delay grows with
    # the page's text, so the first two pages get a longer line: each then stays some seconds,
    # which the screenshots catch even on a busy machine.
    line="灯籠の夜、川のほとりでページが自分でめくられるのを待っています。"
    { echo "SetOption v:12 v:1"
      sed -e "s/「一ページ目。クリックを待っています。」/「一ページ目。$line」/" \
          -e "s/「二ページ目。」/「二ページ目。$line」/" "$here/games/dialogue.qss"
    } >"$E2E_OUT/auto.qss"
    grep -c "$line" "$E2E_OUT/auto.qss" | grep -qx 2 || e2e_fail "the auto game did not get its long lines"
    e2e_game "$tool" "$E2E_OUT/auto.qss"
    e2e_start "$exe"
    e2e_wait red-page
    e2e_wait green-page 20
    e2e_wait blue-end 20
    ;;
  choice-mouse)
    e2e_game "$tool" "$here/games/choice.qss"
    e2e_start "$exe"
    e2e_wait red-page
    e2e_holds red-page 1
    # The middle of the first answer: the window at (40, 448), its text area at (26, 12),
    # the answer's rectangle at (40, 36) of it, 260 x 30.
    e2e_click 236 511
    e2e_wait green-end 10
    ;;
  choice-keys)
    e2e_game "$tool" "$here/games/choice.qss"
    e2e_start "$exe"
    e2e_wait red-page
    # The first arrow finds the first answer, the second moves right to the next one.
    e2e_key Right
    e2e_key Right
    e2e_key Return
    e2e_wait blue-end 10
    ;;
  *) e2e_fail "no case $case_name" ;;
esac
e2e_close
