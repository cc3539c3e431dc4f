#!/usr/bin/env python3
"""Difficulty figures from the state dumps of many headless runs (see report.sh).

Each run directory holds state.json; its "run" object says whether she won, how far she
flew, which blocks she met and what killed her. Prints, and writes as Markdown:
- per level: human-like win rate with a 95 % Wilson interval, the perfect pilot's, deaths
  per km, and what kills (kind, picture, block);
- the curve's shape: a smooth fit, each level's distance from it, page 2 against page 1;
- per block: passes, deaths per pass with its interval, the band its comment states, and a
  flag where the two disagree.
Draws level against win rate for both pilots as a PNG.
"""
import argparse
import collections
import json
import math
import os
import re
import sys

# Death-rate bands a block's comment states, as "Measured deaths per pass: <band>."
BANDS = [("none", 0.0, 0.0), ("under 1 %", 0.0, 0.01), ("1-3 %", 0.01, 0.03), ("3-6 %", 0.03, 0.06),
         ("over 6 %", 0.06, 1.0)]
BAND_NOTE = re.compile(r"Measured deaths per pass:\s*(none|under 1 %|1-3 %|3-6 %|over 6 %)\.", re.I)
BAND_LINE = "# Measured deaths per pass: {}."
# Guessed difficulty words the measurement replaces.
GUESS = re.compile(r"^(# \d+ )(?:Gentle|Easy|Hard|Medium): ")


def band_of(rate):
    if rate == 0:
        return "none"
    for name, lo, hi in BANDS[1:]:
        if lo <= rate < hi or (hi == 1.0 and rate >= lo):
            return name
    return BANDS[-1][0]


def wilson(wins, n, z=1.96):
    if n == 0:
        return 0.0, 1.0
    p = wins / n
    centre = (p + z * z / (2 * n)) / (1 + z * z / n)
    half = z * math.sqrt(p * (1 - p) / n + z * z / (4 * n * n)) / (1 + z * z / n)
    # None or all seen: the interval reaches the end exactly (rounding would leave it a hair short).
    return (0.0 if wins == 0 else max(0.0, centre - half)), (1.0 if wins == n else min(1.0, centre + half))


def read_blocks(path):
    """Block names and the band each one's comment states, in file order."""
    blocks, comment = [], []
    lines = open(path, encoding="utf-8").read().splitlines()
    for i, line in enumerate(lines):
        if line.startswith("#"):
            comment.append(line[1:].strip())
        elif line == "<block>":
            header = lines[i + 1].split("|") if i + 1 < len(lines) else [""]
            text = " ".join(comment)
            m = BAND_NOTE.search(text)
            blocks.append({"name": header[0], "comment": text, "band": m.group(1).lower() if m else None})
            comment = []
        elif not line.strip():
            comment = []
    return blocks


def read_runs(root):
    runs = collections.defaultdict(list)  # (pilot, level) -> list of run objects
    for pilot in ("human", "perfect"):
        base = os.path.join(root, pilot)
        if not os.path.isdir(base):
            continue
        for name in os.listdir(base):
            level = int(name.split("-")[0])
            path = os.path.join(base, name, "state.json")
            if not os.path.exists(path):
                continue
            run = json.load(open(path)).get("run") or {}
            runs[(pilot, level)].append(run)
    return runs


def won(run):
    return bool(run.get("ended")) and not run.get("dead")


def fit_curve(xs, ys):
    """Least-squares quadratic through the points; returns the fitted values."""
    n = len(xs)
    if n < 3:
        return list(ys)
    sums = [sum(x ** k for x in xs) for k in range(5)]
    rhs = [sum(y * x ** k for x, y in zip(xs, ys)) for k in range(3)]
    a = [[sums[i + j] for j in range(3)] + [rhs[i]] for i in range(3)]
    for c in range(3):  # Gauss-Jordan
        p = max(range(c, 3), key=lambda r: abs(a[r][c]))
        a[c], a[p] = a[p], a[c]
        for r in range(3):
            if r != c and a[c][c]:
                f = a[r][c] / a[c][c]
                a[r] = [u - f * v for u, v in zip(a[r], a[c])]
    coef = [a[i][3] / a[i][i] if a[i][i] else 0 for i in range(3)]
    return [coef[0] + coef[1] * x + coef[2] * x * x for x in xs]


def annotate(path, bands):
    """Puts each block's measured band as the last line of its comment (a guess word goes)."""
    lines = open(path, encoding="utf-8").read().split("\n")
    out, comment, b = [], [], 0
    for line in lines:
        if line.startswith("#"):
            if not BAND_NOTE.search(line):
                comment.append(line)
            continue
        if line == "<block>" and comment:
            comment[0] = GUESS.sub(lambda m: m.group(1), comment[0])
            comment[0] = re.sub(r"^(# \d+ )(\w)", lambda m: m.group(1) + m.group(2).upper(), comment[0])
            if b < len(bands) and bands[b]:
                comment.append(BAND_LINE.format(bands[b]))
        if line == "<block>":
            b += 1
        out.extend(comment)
        comment = []
        out.append(line)
    out.extend(comment)
    open(path, "w", encoding="utf-8").write("\n".join(out))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--runs", required=True)
    ap.add_argument("--blocks", required=True)
    ap.add_argument("--table", required=True)
    ap.add_argument("--plot")
    ap.add_argument("--label", default="")
    ap.add_argument("--annotate", action="store_true",
                    help="write each block's measured band into its comment in --blocks")
    ap.add_argument("--json", help="the figures for tools (tools/difficulty/order.py)")
    args = ap.parse_args()

    blocks = read_blocks(args.blocks)
    runs = read_runs(args.runs)
    levels = sorted({level for (_, level) in runs})
    if not levels:
        print("difficulty: no runs to report", file=sys.stderr)
        return 1
    out = []
    say = out.append

    say("| Level | Human-like wins | 95 % interval | Deaths per km | Perfect pilot wins | What kills (kind, picture, block: deaths) |")
    say("|---|---|---|---|---|---|")
    rates, perfect_rates = {}, {}
    passes = collections.Counter()
    deaths_in = collections.Counter()
    killers_all = collections.Counter()
    first_blocks = {}
    for level in levels:
        human = runs.get(("human", level), [])
        perfect = runs.get(("perfect", level), [])
        wins = sum(won(r) for r in human)
        lo, hi = wilson(wins, len(human))
        km = sum(max(0.0, r.get("distance", 0)) for r in human) / 1000
        deaths = sum(len(r.get("deaths", [])) or (1 if r.get("dead") else 0) for r in human)
        killers = collections.Counter()
        for r in human:
            met = r.get("blocks", [])
            if met:
                first_blocks[level] = met[0]
            for b in met:
                passes[b] += 1
            for d in r.get("deaths", []):
                b = d.get("block", -1)
                deaths_in[b] += 1
                name = blocks[b]["name"] if 0 <= b < len(blocks) else "none"
                killers[(d.get("kind", "?"), d.get("picture", "?"), name)] += 1
                killers_all[(d.get("kind", "?"), d.get("picture", "?"))] += 1
        rates[level] = wins / len(human) if human else 0
        pw = sum(won(r) for r in perfect)
        perfect_rates[level] = pw / len(perfect) if perfect else None
        kills = ", ".join(f"{k} {p} {b}: {n}" for (k, p, b), n in killers.most_common(3)) or "-"
        say(f"| {level} | {wins}/{len(human)} = {100 * rates[level]:.0f} % | {100 * lo:.0f}-{100 * hi:.0f} % | "
            f"{deaths / km if km else 0:.2f} | {pw}/{len(perfect)} | {kills} |")

    xs = list(levels)
    ys = [100 * rates[l] for l in xs]
    fit = fit_curve(xs, ys)
    worst = max(range(len(xs)), key=lambda i: abs(ys[i] - fit[i]))
    say("")
    say(f"Curve{(' (' + args.label + ')') if args.label else ''}: level {xs[0]} {ys[0]:.0f} %, level {xs[-1]} "
        f"{ys[-1]:.0f} %; farthest from a smooth (quadratic) fit: level {xs[worst]}, "
        f"{ys[worst] - fit[worst]:+.0f} points; levels more than 8 points off: "
        + (", ".join(str(xs[i]) for i in range(len(xs)) if abs(ys[i] - fit[i]) > 8) or "none") + ".")
    pairs = [(l, l + 16) for l in xs if l <= 16 and l + 16 in rates]
    if pairs:
        harder = sum(rates[b] < rates[a] for a, b in pairs)
        say(f"Page 2 harder than the same place on page 1 (win rate lower): {harder} of {len(pairs)} "
            "(" + ", ".join(f"{b}:{100 * rates[b]:.0f}<{a}:{100 * rates[a]:.0f}" if rates[b] < rates[a]
                          else f"{b}:{100 * rates[b]:.0f}>={a}:{100 * rates[a]:.0f}" for a, b in pairs) + ").")
    firsts = sorted(set(first_blocks.values()))
    say("First blocks met: " + ", ".join(
        f"{blocks[b]['name'] if b < len(blocks) else b} ({band_of(deaths_in[b] / passes[b]) if passes[b] else '?'})"
        for b in firsts) + ".")
    if killers_all:
        say("What kills overall: " + ", ".join(f"{k} {p}: {n}" for (k, p), n in killers_all.most_common(8)) + ".")

    say("")
    say("| Block | Passes | Deaths | Deaths per pass | 95 % interval | Measured band | Comment says | |")
    say("|---|---|---|---|---|---|---|---|")
    flagged = 0
    for b, block in enumerate(blocks):
        n, d = passes[b], deaths_in[b]
        rate = d / n if n else 0
        lo, hi = wilson(d, n)
        # With --annotate the comment is about to state what was measured.
        stated = band_of(rate) if args.annotate and n else block["band"]
        flag = ""
        if n == 0:
            flag = "never met"
        elif stated is None:
            flag = "NO BAND"
            flagged += 1
        else:
            s_lo, s_hi = next((lo_, hi_) for name, lo_, hi_ in BANDS if name == stated)
            # Disagrees when the stated band lies wholly outside the interval.
            if (stated == "none" and d > 0) or s_hi < lo or s_lo > hi:
                flag = "DISAGREES"
                flagged += 1
        say(f"| {block['name']} | {n} | {d} | {100 * rate:.1f} % | {100 * lo:.1f}-{100 * hi:.1f} % | "
            f"{band_of(rate) if n else '-'} | {stated or '-'} | {flag} |")
    say("")
    say(f"Comments that disagree with the measurement or state no band: {flagged} of {len(blocks)}.")

    if args.annotate:
        annotate(args.blocks, [band_of(deaths_in[b] / passes[b]) if passes[b] else None
                               for b in range(len(blocks))])
        say(f"Comments in {args.blocks} now state the measured bands.")

    text = "\n".join(out) + "\n"
    print(text, end="")
    with open(args.table, "w", encoding="utf-8") as f:
        f.write(text)

    if args.json:
        sequences = {}
        for level in levels:
            met = [r.get("blocks", []) for r in runs.get(("human", level), []) if won(r)]
            sequences[level] = max(met, key=len) if met else []
        json.dump({"levels": {str(l): {"won": rates[l], "runs": len(runs.get(("human", l), [])),
                                       "perfect": perfect_rates[l], "blocks": sequences[l]} for l in levels},
                   "blocks": [{"name": b["name"], "passes": passes[i], "deaths": deaths_in[i]}
                              for i, b in enumerate(blocks)]},
                  open(args.json, "w"), indent=1)

    if args.plot:
        try:
            import matplotlib
            matplotlib.use("Agg")
            import matplotlib.pyplot as plt
        except ImportError:
            print("difficulty: no matplotlib (python3-matplotlib), no plot", file=sys.stderr)
            return 0
        fig, ax = plt.subplots(figsize=(8, 4.2), dpi=100)
        ax.plot(xs, ys, "o-", color="#d04a2a", label="human-like pilot")
        lows = [100 * wilson(round(rates[l] * len(runs[("human", l)])), len(runs[("human", l)]))[0] for l in xs]
        highs = [100 * wilson(round(rates[l] * len(runs[("human", l)])), len(runs[("human", l)]))[1] for l in xs]
        ax.fill_between(xs, lows, highs, color="#d04a2a", alpha=0.15, label="95 % interval")
        ax.plot(xs, fit, "--", color="#888888", label="smooth fit")
        px = [l for l in xs if perfect_rates[l] is not None]
        ax.plot(px, [100 * perfect_rates[l] for l in px], "s-", color="#2a6fd0", label="perfect pilot", ms=4)
        ax.axvline(16.5, color="#cccccc", lw=1)
        ax.set_xlabel("level")
        ax.set_ylabel("runs won (%)")
        ax.set_ylim(0, 102)
        ax.set_xticks(range(1, 33, 2) if xs[-1] > 16 else xs)
        ax.set_title("Win rate by level" + (f" ({args.label})" if args.label else ""))
        ax.legend(loc="lower left", fontsize=8)
        ax.grid(alpha=0.3)
        fig.tight_layout()
        fig.savefig(args.plot)
        print(f"difficulty: curve drawn to {args.plot}", file=sys.stderr)
    return 0


if __name__ == "__main__":
    sys.exit(main())
