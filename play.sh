#!/usr/bin/env bash
# Sets up, builds a release build and plays the game in GAME_FOLDER (default: the sample game).
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
"$root/scripts/setup.sh"
cmake -S "$root" -B "$root/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQV_TESTS=OFF >/dev/null
cmake --build "$root/build/release"
game=${1:-"$root/build/release/sample"}
if [ ! -d "$game" ]; then
  echo "play.sh: no game folder at $game; name one: ./play.sh GAME_FOLDER" >&2
  exit 2
fi
exec "$root/build/release/quorvane" "$game"
