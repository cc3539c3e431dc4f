#!/usr/bin/env bash
# Does the pilot win every level from a fresh save? Flies each level 1 to 32 with seeds 1 to 5
# headless and prints a table: W won, L lost (with the metres flown), error when the game did not run. A level passes when
# the pilot wins it for at least 4 of the 5 seeds; the exit status is 1 when any level fails.
# Usage: tools/soak/pilot-levels.sh [--game PATH] [--jobs J] [--levels "1 2 ..."] [--seeds "1 2 ..."]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
game="" jobs=$(nproc) levels=$(seq 1 32) seeds="1 2 3 4 5"
while [[ $# -gt 0 ]]; do
  case $1 in
    --game) game=$2; shift 2 ;;
    --jobs) jobs=$2; shift 2 ;;
    --levels) levels=$2; shift 2 ;;
    --seeds) seeds=$2; shift 2 ;;
    *) echo "pilot-levels: unknown argument $1" >&2; exit 2 ;;
  esac
done
game=${game:-$root/build/release/host/desktop/skyvane}
[[ -x $game ]] || { echo "pilot-levels: no game at $game" >&2; exit 2; }
assets="$(cd "$(dirname "$game")/../.." && pwd)/assets"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export SDL_AUDIODRIVER=dummy
# A copy of the game, so that a rebuild while the runs go on cannot pull it away.
cp "$game" "$work/skyvane"
game="$work/skyvane"

fly() { # level seed: writes "level seed W|L metres" to the run's result.txt
  local dir="$work/$1-$2"
  mkdir -p "$dir"
  # Each run writes a file of its own: lines written by parallel runs to one stream were lost.
  exec >"$dir/result.txt"
  # 12000 frames hold the longest level with room to spare; a death leaves the cards waiting.
  if ! "$game" --headless --assets "$assets" --data-dir "$dir" --level "$1" --seed "$2" --autopilot \
    --frames 12000 --dump-state "$dir/state.json" 2>"$dir/log.txt"; then
    echo "$1 $2 X 0"
    echo "pilot-levels: level $1 seed $2 did not run: $(tail -n 1 "$dir/log.txt")" >&2
    return
  fi
  python3 - "$dir/state.json" "$1" "$2" <<'PY'
import json, sys
run = json.load(open(sys.argv[1])).get("run") or {}
won = run.get("ended") and not run.get("dead")
print(sys.argv[2], sys.argv[3], "W" if won else "L", int(run.get("distance", 0)))
PY
}
export -f fly
export game assets work

started=$SECONDS
for level in $levels; do for seed in $seeds; do echo "$level $seed"; done; done |
  xargs -P "$jobs" -L 1 bash -c 'fly "$@"' _
cat "$work"/*/result.txt >"$work/results.txt"

sort -k1,1n -k2,2n "$work/results.txt" | awk -v seeds="$seeds" -v seconds=$((SECONDS - started)) '
  BEGIN { n = split(seeds, s, " "); printf "level"; for (i = 1; i <= n; i++) printf "  seed %-6s", s[i]; print "  won" }
  { cell[$1, $2] = ($3 == "W" ? "W" : $3 == "X" ? "error" : $3 " " $4 " m"); if ($3 == "W") wins[$1]++; seen[$1] = 1 }
  END {
    for (level = 1; level <= 32; level++) {
      if (!(level in seen)) continue
      printf "%5d", level
      for (i = 1; i <= n; i++) printf "  %-11s", cell[level, s[i]]
      w = wins[level] + 0; total += w; levels++
      printf "  %d/%d%s\n", w, n, (w >= n - 1 ? "" : "  FAIL")
      if (w < n - 1) failed++
    }
    printf "pilot: %d of %d runs won; %d of %d levels won for at least %d seeds; %d s\n", total, levels * n,
           levels - failed, levels, n - 1, seconds
    exit failed > 0 }'
