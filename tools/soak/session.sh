#!/usr/bin/env bash
# One long session in one game process: K times menu, PLAY, the map, level 1, its
# conversation, the run, the pause dialog and its exit back to the menu. Prints the resident
# memory after a few cycles (read while the game waits on the menu) and the ratio of the last
# to the first, the time per cycle early and late, and the depth of the scene stack, which
# grows by the two scenes each cycle leaves beneath (the map and the menu it was opened from).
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
# In memory where there is a memory file system, so that the time per cycle is the game's and
# not the disk's: the game syncs its store at the end of each run and each dump it writes.
work=$(mktemp -d -p /dev/shm 2>/dev/null || mktemp -d)
trap 'rm -rf "$work"' EXIT
export SDL_AUDIODRIVER=dummy
cp "$game" "$work/skyvane"

# The menu is in by frame 420. A cycle: PLAY, level 1 on the map, the conversation tapped
# through, then (without a finger she would reach the first obstacle after about 17 s) the
# pause button after 5 s of flight and the dialog's exit; the menu plays its entrance again
# before the next PLAY.
cycle=1230
# The state dump holds every analytics event and host call made and a name for every kept
# scene, so it grows with the session: written after every cycle, it took 40 % of a cycle's
# time by cycle 1,000. It is written only after the cycles read below, and where a timed
# stretch ends it is written twice, a frame apart, so that the time of one dump can be taken
# off the stretch. The stretches are of 50 cycles in a long session: the file system keeps
# the times of the dumps to 4 ms, a cycle's time or so.
half=$((cycles / 2))
span=$((cycles >= 200 ? 50 : 10))
declare -A read_after=() timed=()
for c in 4 $((4 + span)) $((cycles - 1 - span)) $((cycles - 1)); do
  ((cycles >= 30)) && timed[$c]=1
done
for c in 0 1 $((half - 1)) $((cycles - 1)) "${!timed[@]}"; do
  ((c >= 0 && c < cycles)) && read_after[$c]=1
done
mapfile -t checkpoints < <(printf '%s\n' "${!read_after[@]}" | sort -n)
{
  for ((c = 0; c < cycles; c++)); do
    t=$((470 + c * cycle))
    echo "$t tap 683 384"
    echo "$((t + 150)) tap 635 524"
    for ((k = 250; k <= 430; k += 20)); do echo "$((t + k)) tap 600 300"; done
    echo "$((t + 730)) tap 30 740"
    echo "$((t + 790)) tap 1350 20"
    if [[ -n ${read_after[$c]:-} ]]; then echo "$((t + 930)) dump $work/menu-$c.json"; fi
    if [[ -n ${timed[$c]:-} ]]; then echo "$((t + 931)) dump $work/again-$c.json"; fi
  done
  echo "$((470 + cycles * cycle + 1200)) quit" # time on the menu for the last reading
} >"$work/script.txt"

"$work/skyvane" --headless --assets "$assets" --data-dir "$work" --set saved_accept=1 --set saved_levels=1 \
  --script "$work/script.txt" --dump-state "$work/final.json" 2>"$work/log.txt" &
pid=$!
declare -a rss
next=0 # index into checkpoints
# The game waits on the menu for a few milliseconds only, so the watch uses builtins alone:
# a read with a timeout on a pipe nobody writes to sleeps without starting a process.
exec {tick}<> <(:)
while kill -0 "$pid" 2>/dev/null; do
  if ((next < ${#checkpoints[@]})) && [[ -e $work/menu-${checkpoints[next]}.json ]]; then
    c=${checkpoints[next]}
    rss[c]=0
    while read -r key value _; do
      if [[ $key == VmRSS: ]]; then rss[c]=$value; fi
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
readings=()
for c in "${checkpoints[@]}"; do readings+=("$c=${rss[c]:-0}"); done
python3 - "$work" "$cycles" "$span" "${readings[@]}" <<'EOF'
import json, os, sys
dumps, cycles, span = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
rss = {int(c): int(kb) for c, kb in (r.split("=") for r in sys.argv[4:])}
depths, problems = {}, []
for c in sorted(rss):
    try:
        dump = json.load(open(os.path.join(dumps, f"menu-{c}.json")))
    except Exception as e:
        problems.append(f"cycle {c}: no dump ({type(e).__name__})")
        continue
    scenes = dump.get("scenes") or []
    depths[c] = len(scenes)
    if not scenes or scenes[-1] != "MenuScene":
        problems.append(f"cycle {c}: on {scenes[-1] if scenes else 'nothing'}, not the menu")
half, last = cycles // 2, cycles - 1
for c in sorted({0, 1, half - 1, last}):
    if rss.get(c) and c in depths:
        print(f"after cycle {c + 1:3d}: resident {rss[c] / 1024:6.1f} MB, {depths[c]} scenes on the stack")
if 0 in rss.values():
    print(f"session: memory read after {sum(1 for r in rss.values() if r)} of {len(rss)} cycles read")
if rss.get(0) and rss.get(last):
    print(f"session: {cycles} cycles; resident memory final / after the first cycle {rss[last] / rss[0]:.3f}")
# Each cycle's time: between the game's writes of menu dumps (their modification times, which
# the file system keeps to a few milliseconds, so a stretch of cycles is averaged). A stretch
# runs from the second dump of its first cycle to the first of its last, less the time from
# that first dump to the second (one dump and one idle frame), which stands for the stretch's
# own dump.
def stamp(name):
    try:
        return os.stat(os.path.join(dumps, name)).st_mtime_ns
    except OSError:
        return None
def per_cycle(first, last):
    start, end, again = stamp(f"again-{first}.json"), stamp(f"menu-{last}.json"), stamp(f"again-{last}.json")
    if None in (start, end, again):
        return None, None
    return ((end - start) - (again - end)) / (last - first) / 1e6, (again - end) / 1e6
(early, early_dump), (late, late_dump) = per_cycle(4, 4 + span), per_cycle(cycles - 1 - span, cycles - 1)
if cycles >= 30 and early and late:
    print(f"session: time per cycle {early:.2f} ms over cycles 6-{5 + span}, {late:.2f} ms over the last {span}; "
          f"ratio {late / early:.2f} (a dump and a frame taken off each: {early_dump:.0f} and {late_dump:.0f} ms)")
# Over the second half, past the start-up's own growth.
if cycles >= 30 and rss.get(half - 1) and rss.get(last) and depths.get(last, 0) > depths.get(half - 1, 0):
    per_scene = (rss[last] - rss[half - 1]) / (depths[last] - depths[half - 1])
    print(f"session: resident memory grows by {per_scene:.0f} kB per kept scene over cycles {half + 1}-{cycles} "
          f"({depths[half - 1]} to {depths[last]} scenes)")
# Each cycle leaves the map and the menu it was opened from beneath: a cycle that did not
# come back through the map shows here as a stack of another depth.
if 0 in depths:
    for c, depth in sorted(depths.items()):
        if depth != depths[0] + 2 * c:
            problems.append(f"after cycle {c + 1}: {depth} scenes on the stack, not {depths[0] + 2 * c}")
for p in problems[:5]:
    print("  " + p)
sys.exit(1 if problems else 0)
EOF
