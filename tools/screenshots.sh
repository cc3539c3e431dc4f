#!/usr/bin/env bash
# Makes the README's screenshots with the headless game: the menu, the store, a run flown by
# the pilot and its results screen, written to docs/screenshots/*.png at 1024 x 576.
# Usage: tools/screenshots.sh [path/to/skyvane]   (default: the release build, built first)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
game=${1:-}
if [[ -z $game ]]; then
  scripts/build release skyvane >/dev/null
  game="$root/build/release/host/desktop/skyvane"
fi
assets="$root/build/release/assets"
out="$root/docs/screenshots"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"

shoot() { # name, script text, then game arguments
  local name=$1 script=$2
  shift 2
  mkdir -p "$work/$name"
  printf '%s\n' "$script" >"$work/$name/script.txt"
  "$game" --headless --size 1024x576 --assets "$assets" --data-dir "$work/$name" \
    --script "$work/$name/script.txt" --dump-state "$work/$name/state.json" "$@" 2>"$work/$name/log.txt"
}
expect_scene() { # name, scene class the last screen must be
  grep -q "\"$2\"" "$work/$1/state.json" || { echo "screenshots: $1 did not reach $2" >&2; exit 1; }
}

# The menu is in by frame 420; SHOP sits at the middle, 120 points below the centre.
shoot menu "450 screenshot $out/menu.png" --set saved_accept=1 --frames 460
expect_scene menu MenuScene
shoot store "$(printf '%s\n' '420 tap 683 264' "500 screenshot $out/store.png")" \
  --set saved_accept=1 --set saved_coins=2500 --frames 510
expect_scene store StoreScene
# Level 1 from a fresh save: in flight after 25 s, on the results screen by two minutes.
shoot run "$(printf '%s\n' "1500 screenshot $out/run.png" "7190 screenshot $out/results.png")" \
  --level 1 --autopilot --frames 7200
expect_scene run GameoverScene
ls -l "$out"/*.png | awk '{print $5, $NF}'
