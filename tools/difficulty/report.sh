#!/usr/bin/env bash
# How hard does each level feel? Flies every level with the human-like pilot (40 seeds) and
# the perfect one (10 seeds) headless, in parallel, and prints for each level the win rate
# with its 95 % interval, deaths per km and what kills, then each block's deaths per pass
# against the band its comment in assets/blocks/blocks.txt states. Writes the tables to
# build/difficulty/report.md, the curve to build/difficulty/curve.png and the figures for
# tools/difficulty/order.py to build/difficulty/figures.json (--out DIR elsewhere).
# Usage: tools/difficulty/report.sh [--game PATH] [--jobs J] [--seeds N] [--perfect-seeds N]
#                                   [--levels "1 2 ..."] [--out DIR] [--label TEXT]
#                                   [--blocks FILE: the authored block file the game was built from]
#                                   [--annotate: write each block's measured band into its comment]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
game="" jobs=$(nproc) seeds=40 perfect=10 levels=$(seq 1 32) out="$root/build/difficulty" label="" annotate=()
blocks="$root/assets/blocks/blocks.txt"
while [[ $# -gt 0 ]]; do
  case $1 in
    --game) game=$2; shift 2 ;;
    --jobs) jobs=$2; shift 2 ;;
    --seeds) seeds=$2; shift 2 ;;
    --perfect-seeds) perfect=$2; shift 2 ;;
    --levels) levels=$2; shift 2 ;;
    --out) out=$2; shift 2 ;;
    --label) label=$2; shift 2 ;;
    --blocks) blocks=$2; shift 2 ;;
    --annotate) annotate=(--annotate); shift ;;
    *) echo "difficulty: unknown argument $1" >&2; exit 2 ;;
  esac
done
game=${game:-$root/build/release/host/desktop/skyvane}
[[ -x $game ]] || { echo "difficulty: no game at $game (scripts/build release first)" >&2; exit 2; }
assets="$(cd "$(dirname "$game")/../.." && pwd)/assets"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"
export SDL_AUDIODRIVER=dummy
# A copy of the game, so that a rebuild while the runs go on cannot pull it away.
cp "$game" "$work/skyvane"
game="$work/skyvane"

fly() { # pilot level seed: leaves the run's state dump in its own directory
  local dir="$work/$1/$2-$3"
  mkdir -p "$dir"
  local kind=()
  [[ $1 == human ]] && kind=(human)
  # 12000 frames hold the longest level with room to spare; a death leaves the cards waiting.
  if ! "$game" --headless --assets "$assets" --data-dir "$dir" --level "$2" --seed "$3" --autopilot "${kind[@]}" \
    --frames 12000 --dump-state "$dir/state.json" 2>"$dir/log.txt"; then
    echo "difficulty: $1 pilot, level $2 seed $3 did not run: $(tail -n 1 "$dir/log.txt")" >&2
    rm -f "$dir/state.json"
  fi
  rm -rf "$dir"/*.sqlite* "$dir"/*.jsonl
}
export -f fly
export game assets work

started=$SECONDS
{
  for level in $levels; do
    for seed in $(seq 1 "$seeds"); do echo "human $level $seed"; done
    for seed in $(seq 1 "$perfect"); do echo "perfect $level $seed"; done
  done
} | xargs -P "$jobs" -L 1 bash -c 'fly "$@"' _
echo "difficulty: $(find "$work" -name state.json | wc -l) runs in $((SECONDS - started)) s on $jobs jobs" >&2

/usr/bin/python3 "$root/tools/difficulty/report.py" --runs "$work" --blocks "$blocks" \
  --table "$out/report.md" --plot "$out/curve.png" --json "$out/figures.json" --label "$label" "${annotate[@]}"
