#!/usr/bin/env python3
"""Proposes an order of the block file for a smooth difficulty curve.

Every level walks the file from its cursor start with its stride, meeting blocks until it has
flown its length; which block stands at each place is ours to choose. How far a level walks
depends on the lengths of the blocks it meets, so this walks each level through a proposed
order with the level table's length, spacing and stride, calibrated on the measured walks
(figures.json from report.sh: the blocks each level met). It predicts each level's win rate
as the product of the survival of the blocks it meets (their measured deaths per pass, pooled
by name over the figures of every order measured) and a per-level term for what the blocks do
not explain, and searches (simulated annealing over swaps) for the order nearest both a
straight fall from --first to --last and the report's smooth (quadratic) fit, with a block
measured gentle at every level's first place, each level of page 2 at least --margin below
the same place of page 1, and blocks --pin names held in place.
With --write it rewrites the block file in that order, each block with its comment.
"""
import argparse
import json
import math
import os
import random
import re
import sys

from report import fit_curve

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
PAGE = 16  # levels on a page of the map; the cursor starts at (level mod PAGE) - 1


def read_sections(path):
    """The file's preamble and its blocks, each from the comment lines above it to the next."""
    lines = open(path, encoding="utf-8").read().split("\n")
    starts = []
    for i, line in enumerate(lines):
        if line == "<block>":
            j = i
            while j > 0 and lines[j - 1].startswith("#"):
                j -= 1
            starts.append(j)
    if not starts:
        return lines, []
    ends = starts[1:] + [len(lines)]
    sections = [lines[a:b] for a, b in zip(starts, ends)]
    # The last section carries the file's end: keep every section ending in one blank line.
    while sections[-1] and not sections[-1][-1].strip():
        sections[-1].pop()
    sections[-1].append("")
    return lines[:starts[0]], sections


def section_header(section):
    """A block's name and length from its header line name|length."""
    header = section[section.index("<block>") + 1].split("|")
    return header[0], int(header[1])


def read_level_table(path):
    """Each level's (length in metres, start spacing in tenths, stride) from the game's table."""
    text = open(path, encoding="utf-8").read()
    body = text[text.index("kRows"):]
    body = body[body.index("{"):body.index("};")]
    rows = [[int(v) for v in re.findall(r"-?\d+", r)] for r in re.findall(r"\{([^{}]*)\}", body)]
    # heroine, world, length, speed, spacing, stride, button x, button y; row 0 is no level.
    return {l: (r[2], r[4], r[5]) for l, r in enumerate(rows) if l > 0}


class Walk:
    """Which places a level meets: blocks come one after another, each taking spacing x
    (length + 1024) with the spacing falling 0.1 a block to 0.8, plus a gap for the gem
    pattern between, until the level's length is flown. `scale` (points per metre of the
    walk) and `gap` are calibrated on measured walks."""
    SCREEN = 1024
    TIGHTEST = 0.8

    def __init__(self, table, n):
        self.table, self.n = table, n
        self.scale, self.gap = 12.5, 1100.0

    def places(self, level, lengths):
        length, spacing, stride = self.table[level]
        goal = self.scale * ((length * 50) // 1024) * 1024 / 50  # the run's goal in whole screens
        x, factor, cursor, met = 0.0, spacing / 10, level % PAGE - 1, []
        while x < goal and len(met) < 10 * self.n:
            cursor = (cursor + stride) % self.n
            factor = max(factor - 0.1, self.TIGHTEST)
            met.append(cursor)
            x += factor * (lengths[cursor] + self.SCREEN) + self.gap
        return met

    def calibrate(self, measured, lengths):
        """The scale and gap that walk each level as far as it was measured to walk."""
        best = None
        for gap in range(0, 2001, 50):
            for tenth in range(50, 300, 2):
                self.scale, self.gap = tenth / 10, float(gap)
                err = sum(abs(len(self.places(l, lengths)) - len(m)) for l, m in measured.items())
                if best is None or err < best[0]:
                    best = (err, self.scale, self.gap)
        _, self.scale, self.gap = best
        return best[0]


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("figures", nargs="+",
                    help="figures.json of the file as it stands, then any measured on earlier orders: "
                         "each block's deaths and passes are pooled by name")
    ap.add_argument("--blocks", required=True)
    ap.add_argument("--levels-table", default=os.path.join(ROOT, "common", "LevelTable.cpp"))
    ap.add_argument("--first", type=float, default=0.97)
    ap.add_argument("--last", type=float, default=0.60)
    ap.add_argument("--margin", type=float, default=0.10,
                    help="how much lower a level of page 2 should win than the same place of page 1")
    ap.add_argument("--smooth", type=float, default=1.0,
                    help="weight of the distance from a smooth (quadratic) fit against the straight fall")
    ap.add_argument("--gentle", type=float,
                    help="deaths per pass a first block may have (default: as gentle as the blocks allow)")
    ap.add_argument("--pin", action="append", default=[], metavar="NAME:PLACE",
                    help="keep block NAME at PLACE (0 is the file's first block)")
    ap.add_argument("--steps", type=int, default=300000)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--write", action="store_true")
    args = ap.parse_args()

    fig = json.load(open(args.figures[0]))
    blocks = fig["blocks"]
    for earlier in args.figures[1:]:
        seen = {b["name"]: b for b in json.load(open(earlier))["blocks"]}
        for b in blocks:
            if b["name"] in seen:
                b["passes"] += seen[b["name"]]["passes"]
                b["deaths"] += seen[b["name"]]["deaths"]
    n = len(blocks)
    levels = sorted(int(k) for k in fig["levels"])
    preamble, sections = read_sections(args.blocks)
    if len(sections) != n:
        print(f"order: {args.blocks} has {len(sections)} blocks, the figures {n}", file=sys.stderr)
        return 1
    headers = [section_header(s) for s in sections]
    if [h[0] for h in headers] != [b["name"] for b in blocks]:
        print(f"order: the figures were measured on another order than {args.blocks}'s", file=sys.stderr)
        return 1
    length_of = [h[1] for h in headers]  # by block
    measured = {l: fig["levels"][str(l)]["blocks"] for l in levels}
    if any(not s for s in measured.values()):
        print("order: a level has no won run to show its walk", file=sys.stderr)
        return 1
    walk = Walk(read_level_table(args.levels_table), n)
    miss = walk.calibrate(measured, length_of)
    print(f"walk calibrated: {walk.scale:.1f} points a metre, {walk.gap:.0f} points between blocks; "
          f"{miss} blocks off over {len(levels)} levels")

    # Deaths per pass, smoothed so that an unseen death is not taken for none.
    rate = [(b["deaths"] + 0.25) / (b["passes"] + 1) for b in blocks]
    life = [math.log(1 - min(r, 0.9)) for r in rate]
    # What the blocks do not explain (a level's missile waves and enemies, its speed): each
    # level's measured win rate against the one its walk predicts, averaged over the figures
    # and halved, so that one seed set's luck is not taken for the level's nature.
    rate_of = {b["name"]: r for b, r in zip(blocks, rate)}
    level_life = {l: 0.0 for l in levels}
    for path in args.figures:
        other = json.load(open(path))
        names = [b["name"] for b in other["blocks"]]
        for l in levels:
            seen = other["levels"].get(str(l))
            if not seen or not seen["blocks"]:
                continue
            walked = sum(math.log(1 - min(rate_of.get(names[p], 0), 0.9)) for p in seen["blocks"])
            level_life[l] += 0.5 * (math.log(max(seen["won"], 0.05)) - walked) / len(args.figures)
    span = max(1, levels[-1] - levels[0])
    target = {l: args.first + (args.last - args.first) * (l - levels[0]) / span for l in levels}
    pairs = [(l, l + PAGE) for l in levels if l + PAGE in target]
    # A level's first place does not depend on the order: its cursor start plus its stride.
    first_places = {walk.places(l, length_of)[0] for l in levels}

    pins = {}
    for pin in args.pin:
        name, _, place = pin.partition(":")
        names = [b["name"] for b in blocks]
        if name not in names or not place.isdigit() or int(place) >= n:
            print(f"order: --pin {pin}: no such block or place", file=sys.stderr)
            return 1
        pins[int(place)] = names.index(name)

    # The gentlest blocks stand at the first places; a swap never brings another there.
    by_rate = sorted((b for b in range(n) if b not in pins.values()), key=lambda b: rate[b])
    free_firsts = sorted(p for p in first_places if p not in pins)
    gentle = args.gentle if args.gentle is not None else rate[by_rate[len(free_firsts) - 1]]
    perm = [0] * n  # perm[place] = block standing there
    for place, block in pins.items():
        perm[place] = block
    others = [p for p in range(n) if p not in first_places and p not in pins]
    for place, block in zip(free_firsts + others, by_rate):
        perm[place] = block

    def evaluate(perm):
        lengths = [length_of[b] for b in perm]
        walks = {l: walk.places(l, lengths) for l in levels}
        return walks, {l: min(1.0, math.exp(level_life[l] + sum(life[perm[p]] for p in walks[l]))) for l in levels}

    def cost(won):
        ys = [won[l] for l in levels]
        off = [y - f for y, f in zip(ys, fit_curve(levels, ys))]
        c = args.smooth * sum(d * d for d in off) + sum((won[l] - target[l]) ** 2 for l in levels)
        c += 4 * sum(max(0.0, won[b] - won[a] + args.margin) ** 2 for a, b in pairs)
        return c + 20 * max(0.0, args.first - won[levels[0]]) ** 2

    walks, won = evaluate(perm)
    now = cost(won)
    rng = random.Random(args.seed)
    movable = [p for p in range(n) if p not in pins]
    temp = 0.01
    for step in range(args.steps):
        p, q = rng.choice(movable), rng.choice(movable)
        if p == q or (p in first_places and rate[perm[q]] > gentle) or (q in first_places and rate[perm[p]] > gentle):
            continue
        perm[p], perm[q] = perm[q], perm[p]
        trial_walks, trial = evaluate(perm)
        c = cost(trial)
        if c <= now or rng.random() < math.exp((now - c) / temp):
            now, walks, won = c, trial_walks, trial
        else:
            perm[p], perm[q] = perm[q], perm[p]
        temp = max(1e-6, temp * (1e-4 ** (1 / args.steps)))

    print("level  blocks  predicted  target")
    for l in levels:
        print(f"{l:5d}  {len(walks[l]):6d}  {100 * won[l]:8.1f} %  {100 * target[l]:5.1f} %")
    print(f"cost {now:.4f}; first places hold blocks of at most {100 * gentle:.1f} % deaths per pass: "
          + " ".join(blocks[perm[p]]["name"] for p in sorted(first_places)))
    print("order:", " ".join(blocks[b]["name"] for b in perm))

    if args.write:
        out = preamble + [line for b in perm for line in sections[b]]
        open(args.blocks, "w", encoding="utf-8").write("\n".join(out))
        print(f"order: {args.blocks} rewritten")
    return 0


if __name__ == "__main__":
    sys.exit(main())
