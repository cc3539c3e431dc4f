#!/usr/bin/env bash
# Soak: plays N headless runs over all 32 levels, alternately flown by the pilot and by seeded
# random taps, each through its end (deaths, the card game and its revive, the results or lost
# screen), then the store and back to the menu. Every run must exit with status 0, leave a
# well-formed dump of its last frame on the menu, and print no sanitizer report. Prints the
# resident memory of each game process and the figures over all runs.
#
# Usage: tools/soak/soak.sh [--runs N] [--jobs J] [--first-seed S] [--game PATH] [--keep DIR]
#   --game: the skyvane binary to run (default: the release build); give the asan build's
#           build/asan/host/desktop/skyvane to soak under the sanitizers.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
runs=64 jobs=$(nproc) first_seed=1 game="" keep=""
while [[ $# -gt 0 ]]; do
  case $1 in
    --runs) runs=$2; shift 2 ;;
    --jobs) jobs=$2; shift 2 ;;
    --first-seed) first_seed=$2; shift 2 ;;
    --game) game=$2; shift 2 ;;
    --keep) keep=$2; shift 2 ;;
    *) echo "soak: unknown argument $1" >&2; exit 2 ;;
  esac
done
game=${game:-$root/build/release/host/desktop/skyvane}
assets="$(cd "$(dirname "$game")/../.." && pwd)/assets" # the build the game belongs to
[[ -x $game ]] || { echo "soak: no game at $game" >&2; exit 2; }
if [[ -n $keep ]]; then work=$keep; mkdir -p "$work"; else work=$(mktemp -d); trap 'rm -rf "$work"' EXIT; fi
export SDL_AUDIODRIVER=dummy
# A copy of the game, so that a rebuild while the runs go on cannot pull it away.
cp "$game" "$work/skyvane"
given_game=$game
game="$work/skyvane"

# Taps that move every end screen on without knowing which one is up: a card of the bottom
# row, the results arrow (also the lost screen's and the pause dialog's exit, bottom right),
# the middle of a conversation, and the back arrow of the map, the store and the trophies
# (top left). Where no button sits a tap is a flap or nothing.
macro_taps=("511 174" "1340 25" "600 300" "40 728")

# Writes the script of run $1 (seed) into $2; mode 0 is the pilot, 1 random taps.
write_script() {
  local seed=$1 file=$2 mode=$3 end_of_run frame i
  RANDOM=$seed
  {
    if ((mode == 1)); then
      # Holds and gaps of a quarter to two thirds of a second, anywhere below the pause button.
      frame=30
      while ((frame < 3000)); do
        echo "$frame down $((RANDOM % 1300 + 30)) $((RANDOM % 640 + 40))"
        frame=$((frame + RANDOM % 25 + 15))
        echo "$frame up 700 400"
        frame=$((frame + RANDOM % 25 + 15))
      done
      end_of_run=3600
    else
      end_of_run=9000 # the longest level flown by the pilot takes under 8800 frames
    fi
    echo "$end_of_run dump $(dirname "$file")/after-run.json"
    i=0
    for ((frame = end_of_run + 30; frame < end_of_run + 2400; frame += 30)); do
      echo "$frame tap ${macro_taps[i % 4]}"
      i=$((i + 1))
    done
    frame=$((end_of_run + 2400))
    echo "$frame tap 40 728"          # back to the menu from wherever the taps left it
    echo "$((frame + 420)) tap 683 264" # SHOP, once the menu has played its entrance
    echo "$((frame + 520)) dump $(dirname "$file")/store.json"
    echo "$((frame + 540)) tap 40 728"  # back
    echo "$((frame + 700)) quit"
  } >"$file"
}

# One run: level, mode, seed. Prints one line: status fields for the summary.
play_one() {
  local n=$1 level=$2 mode=$3 seed=$4 dir="$work/run-$1" pid status=0 hwm=0 rss=0 after=0
  mkdir -p "$dir"
  # Each run writes a file of its own: lines written by parallel runs to one stream were lost.
  exec >"$dir/result.txt"
  write_script "$seed" "$dir/script.txt" "$mode"
  local pilot=()
  ((mode == 0)) && pilot=(--autopilot)
  "$game" --headless --assets "$assets" --data-dir "$dir" --set saved_accept=1 --seed "$seed" --level "$level" "${pilot[@]}" \
    --script "$dir/script.txt" --dump-state "$dir/final.json" 2>"$dir/log.txt" &
  pid=$!
  # Until the game is waited for, the shell's own word on it (a game killed by a signal between
  # two samples) goes to the run's log; the summary reports the exit status.
  local shell_err
  exec {shell_err}>&2 2>>"$dir/log.txt"
  # Builtins only, so the watch keeps up with a game that steps thousands of frames a second:
  # a read with a timeout on a pipe nobody writes to sleeps without starting a process.
  local tick key value
  exec {tick}<> <(:)
  while kill -0 "$pid" 2>/dev/null; do
    while read -r key value _; do
      case $key in
        VmHWM:) hwm=$value ;;
        VmRSS:) rss=$value ;;
      esac
    done <"/proc/$pid/status" 2>/dev/null || true
    if [[ $after == 0 && -e $dir/after-run.json ]]; then after=$rss; fi
    read -r -t 0.005 -u "$tick" _ || true
  done
  exec {tick}<&-
  wait "$pid" || status=$?
  exec 2>&"$shell_err" {shell_err}>&-
  python3 - "$dir" "$n" "$level" "$mode" "$seed" "$status" "$hwm" "$rss" "$after" <<'EOF'
import json, os, re, sys
d, n, level, mode, seed, status, hwm, rss, after = sys.argv[1:]
problems = []
if status != "0":
    problems.append(f"exit status {status}")
log = open(os.path.join(d, "log.txt"), errors="replace").read()
if re.search(r"Sanitizer|runtime error:", log):
    problems.append("sanitizer report")
def load(name):
    try:
        return json.load(open(os.path.join(d, name)))
    except Exception as e:
        problems.append(f"{name}: {type(e).__name__}")
        return None
after_run, store, final = load("after-run.json"), load("store.json"), load("final.json")
outcome = "?"
if after_run:
    run = after_run.get("run") or {}
    outcome = "won" if run.get("ended") and not run.get("dead") else "lost" if run.get("dead") or run.get("ended") else "flying"
    if run.get("revived"):
        outcome += "+revived"
top = lambda dump: (dump.get("scenes") or ["none"])[-1] if dump else "none"
if store and top(store) != "StoreScene":
    problems.append(f"store visit found {top(store)}")
if final and top(final) != "MenuScene":
    problems.append(f"ended on {top(final)}")
print(f"{n} {level} {'pilot' if mode == '0' else 'taps'} {seed} {outcome} {hwm} {rss} {after} "
      + ("ok" if not problems else "FAIL:" + ";".join(problems).replace(" ", "_")))
EOF
}
export -f play_one write_script
export work game assets

started=$SECONDS
echo "soak: $runs runs on $jobs jobs with $given_game"
for ((i = 0; i < runs; i++)); do
  echo "$i $(((i / 2) % 32 + 1)) $((i % 2)) $((first_seed + i))"
done | xargs -P "$jobs" -L 1 bash -c 'macro_taps=("511 174" "1340 25" "600 300" "40 728"); play_one "$@"' _
cat "$work"/run-*/result.txt >"$work/results.txt"

sort -n "$work/results.txt" | awk -v seconds=$((SECONDS - started)) '
  { total++; hwm = $6 / 1024; rss = $7 / 1024; after = $8 / 1024
    if ($9 != "ok") { failed++; print "  run " $1 " level " $2 " " $3 " seed " $4 ": " $9 }
    outcomes[$3 " " $5]++
    if (hwm > peak) peak = hwm
    if (after > 0) { ratio = rss / after; if (ratio > worst) worst = ratio; sum += ratio; counted++ }
    if (total == 1) firstPeak = hwm
    lastPeak = hwm }
  END {
    for (o in outcomes) printf "  %-22s %d\n", o, outcomes[o]
    printf "soak: %d runs, %d failed, %d s\n", total, failed, seconds
    printf "resident memory: peak %.1f MB; first run peak %.1f MB, last run peak %.1f MB\n", peak, firstPeak, lastPeak
    if (counted) printf "resident memory at exit / after the run, per process: mean %.3f, worst %.3f\n", sum / counted, worst
    exit failed > 0 }'
