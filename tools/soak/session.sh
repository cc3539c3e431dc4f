#!/usr/bin/env bash
# One long session in one game process: K times menu, PLAY, the map, level 1, its
# conversation, the run, the pause dialog and its exit back to the menu. Prints the resident
# memory after each cycle (read while the game waits on the menu) and the ratio of the last
# to the first, and the depth of the scene stack, which should not grow from cycle to cycle.
# Usage: tools/soak/session.sh [--cycles K] [--game PATH]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
cycles=40 game=""
while [[ $# -gt 0 ]]; do
  case $1 in
    --cycles) cycles=$2; shift 2 ;;
    --game) game=$2; shift 2 ;;
    *) echo "session: unknown argument $1" >&2; exit 2 ;;
  esac
done
game=${game:-$root/build/release/host/desktop/skyvane}
[[ -x $game ]] || { echo "session: no game at $game" >&2; exit 2; }
assets="$(cd "$(dirname "$game")/../.." && pwd)/assets"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export SDL_AUDIODRIVER=dummy
cp "$game" "$work/skyvane"

# The menu is in by frame 420. A cycle: PLAY, level 1 on the map, the conversation tapped
# through, then (without a finger she would reach the first obstacle after about 17 s) the
# pause button after 5 s of flight and the dialog's exit; the menu plays its entrance again
# before the next PLAY.
cycle=1230
{
  for ((c = 0; c < cycles; c++)); do
    t=$((470 + c * cycle))
    echo "$t tap 683 384"
    echo "$((t + 150)) tap 635 524"
    for ((k = 250; k <= 430; k += 20)); do echo "$((t + k)) tap 600 300"; done
    echo "$((t + 730)) tap 30 740"
    echo "$((t + 790)) tap 1350 20"
    echo "$((t + 930)) dump $work/menu-$c.json"
  done
  echo "$((470 + cycles * cycle + 1200)) quit" # time on the menu for the last reading
} >"$work/script.txt"

"$work/skyvane" --headless --assets "$assets" --data-dir "$work" --set saved_accept=1 --set saved_levels=1 \
  --script "$work/script.txt" --dump-state "$work/final.json" 2>"$work/log.txt" &
pid=$!
declare -a rss
next=0
# The game waits on the menu for a few milliseconds only, so the watch uses builtins alone:
# a read with a timeout on a pipe nobody writes to sleeps without starting a process.
exec {tick}<> <(:)
while kill -0 "$pid" 2>/dev/null; do
  if [[ -e $work/menu-$next.json ]]; then
    rss[next]=0
    while read -r key value _; do
      if [[ $key == VmRSS: ]]; then rss[next]=$value; fi
    done <"/proc/$pid/status" 2>/dev/null || true
    next=$((next + 1))
  else
    read -r -t 0.001 -u "$tick" _ || true
  fi
done
status=0
wait "$pid" || status=$?
if ((status != 0)) || grep -qE "Sanitizer|runtime error:" "$work/log.txt"; then
  echo "session: the game failed (status $status); last lines of its log:" >&2
  tail -n 20 "$work/log.txt" >&2
  exit 1
fi
python3 - "$work" "$cycles" "${rss[@]}" <<'EOF'
import json, os, sys
work, cycles, rss = sys.argv[1], int(sys.argv[2]), [int(x or 0) for x in sys.argv[3:]]
depths, problems = [], []
for c in range(cycles):
    try:
        dump = json.load(open(os.path.join(work, f"menu-{c}.json")))
    except Exception as e:
        problems.append(f"cycle {c}: no dump ({type(e).__name__})")
        continue
    scenes = dump.get("scenes") or []
    depths.append(len(scenes))
    if not scenes or scenes[-1] != "MenuScene":
        problems.append(f"cycle {c}: on {scenes[-1] if scenes else 'nothing'}, not the menu")
for c in sorted({0, 1, cycles // 2, cycles - 1}):
    if c < len(rss) and c < len(depths):
        print(f"after cycle {c + 1:3d}: resident {rss[c] / 1024:6.1f} MB, {depths[c]} scenes on the stack")
if len(rss) < cycles or 0 in rss:
    print(f"session: memory read after {sum(1 for r in rss if r)} of {cycles} cycles")
if len(rss) >= 2 and rss[0] > 0 and rss[-1] > 0:
    print(f"session: {cycles} cycles; resident memory final / after the first cycle {rss[-1] / rss[0]:.3f}")
# Each cycle's time: between the game's writes of menu dumps (their modification times, which
# the file system keeps to a few milliseconds, so ten cycles are averaged).
stamps = {}
for c in range(cycles):
    try:
        stamps[c] = os.stat(os.path.join(work, f"menu-{c}.json")).st_mtime_ns
    except OSError:
        pass
def per_cycle(first, last):
    return (stamps[last] - stamps[first]) / (last - first) / 1e6 if first in stamps and last in stamps else None
early, late = per_cycle(4, 14), per_cycle(cycles - 11, cycles - 1)
if cycles >= 30 and early and late:
    print(f"session: time per cycle {early:.1f} ms over cycles 6-15, {late:.1f} ms over the last ten; "
          f"ratio {late / early:.2f}")
# Over the second half, past the start-up's own growth.
half = cycles // 2
if cycles >= 30 and len(rss) == cycles and len(depths) == cycles and rss[half] and rss[-1] and depths[-1] > depths[half]:
    per_scene = (rss[-1] - rss[half]) / (depths[-1] - depths[half])
    print(f"session: resident memory grows by {per_scene:.0f} kB per kept scene over cycles {half + 1}-{cycles} "
          f"({depths[half]} to {depths[-1]} scenes)")
if len(depths) >= 2 and depths[-1] > depths[0]:
    problems.append(f"the scene stack grew from {depths[0]} to {depths[-1]} scenes")
for p in problems[:5]:
    print("  " + p)
sys.exit(1 if problems else 0)
EOF
