#!/usr/bin/env bash
# Makes the README's screenshots with the headless game: the menu, its exit confirmation, the
# store, a run flown by the pilot and its results screen, the store in Russian and a level's
# conversation in Arabic, written to docs/screenshots/*.png at 1024 x 576, and the menu on a
# 4:3 window (1024 x 768).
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

shoot() { # name, script text, then game arguments (a later --size wins)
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
# The exit button is the last of the bar's four, 120 points left of the right edge.
shoot confirm "$(printf '%s\n' '420 tap 1245 60' "460 screenshot $out/confirm.png")" \
  --set saved_accept=1 --frames 470
expect_scene confirm MenuScene
shoot menu-4x3 "450 screenshot $out/menu-4x3.png" --set saved_accept=1 --frames 460 --size 1024x768
expect_scene menu-4x3 MenuScene
# Language 7 is Russian, 12 Arabic (the device language numbers).
shoot store-ru "$(printf '%s\n' '420 tap 683 264' "500 screenshot $out/store-ru.png")" \
  --set saved_accept=1 --set saved_coins=2500 --language 7 --frames 510
expect_scene store-ru StoreScene
# PLAY, then level 1 on the map; its conversation is under way by frame 700.
shoot dialog-ar "$(printf '%s\n' '420 tap 683 384' '560 tap 635 524' "700 screenshot $out/dialog-ar.png")" \
  --set saved_accept=1 --set saved_levels=1 --language 12 --frames 710
expect_scene dialog-ar DialogScene
# Level 1 from a fresh save: in flight after 25 s, on the results screen by two minutes.
shoot run "$(printf '%s\n' "1500 screenshot $out/run.png" "7190 screenshot $out/results.png")" \
  --level 1 --autopilot --frames 7200
expect_scene run GameoverScene
ls -l "$out"/*.png | awk '{print $5, $NF}'
