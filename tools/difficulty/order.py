#!/usr/bin/env python3
"""Proposes an order of the block file for a smooth difficulty curve.

Every level meets fixed places of the file (its cursor start and stride); which block stands
at each place is ours to choose. From the figures of a report (figures.json: each level's
places, each block's deaths per pass, measured by report.sh) this predicts each level's win
rate for any order as the product of the survival of the blocks it meets, and searches
(simulated annealing over swaps) for the order nearest a straight fall from --first to
--last, with a block measured gentle at every level's first place. With --write it rewrites
the block file in that order, each block with its comment.
"""
import argparse
import json
import math
import random
import re
import sys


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


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("figures")
    ap.add_argument("--blocks", required=True)
    ap.add_argument("--first", type=float, default=0.97)
    ap.add_argument("--last", type=float, default=0.60)
    ap.add_argument("--gentle", type=float,
                    help="deaths per pass a first block may have (default: as gentle as the blocks allow)")
    ap.add_argument("--steps", type=int, default=400000)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--write", action="store_true")
    args = ap.parse_args()

    fig = json.load(open(args.figures))
    blocks = fig["blocks"]
    n = len(blocks)
    levels = sorted(int(k) for k in fig["levels"])
    seqs = {l: fig["levels"][str(l)]["blocks"] for l in levels}
    if any(not s for s in seqs.values()):
        print("order: a level has no won run to show its places", file=sys.stderr)
        return 1
    # Deaths per pass, smoothed so that an unseen death is not taken for none.
    rate = [(b["deaths"] + 0.25) / (b["passes"] + 1) for b in blocks]
    life = [math.log(1 - min(r, 0.9)) for r in rate]
    counts = {l: [0] * n for l in levels}
    for l in levels:
        for p in seqs[l]:
            counts[l][p] += 1
    first_places = {seqs[l][0] for l in levels}
    target = {l: args.first + (args.last - args.first) * (l - levels[0]) / max(1, levels[-1] - levels[0]) for l in levels}

    # The gentlest blocks stand at the first places; a swap never brings another there.
    by_rate = sorted(range(n), key=lambda b: rate[b])
    gentle = args.gentle if args.gentle is not None else rate[by_rate[len(first_places) - 1]]
    firsts = sorted(first_places)
    others = [p for p in range(n) if p not in first_places]
    perm = [0] * n  # perm[place] = block standing there
    for place, block in zip(firsts + others, by_rate):
        perm[place] = block

    def log_survival(l):
        return sum(c * life[perm[p]] for p, c in enumerate(counts[l]) if c)

    def cost(ls):
        return sum((math.exp(ls[l]) - target[l]) ** 2 for l in levels)

    ls = {l: log_survival(l) for l in levels}
    now = cost(ls)
    rng = random.Random(args.seed)
    temp = 0.01
    for step in range(args.steps):
        p, q = rng.randrange(n), rng.randrange(n)
        if p == q or (p in first_places and rate[perm[q]] > gentle) or (q in first_places and rate[perm[p]] > gentle):
            continue
        d = life[perm[q]] - life[perm[p]]
        trial = {l: ls[l] + (counts[l][p] - counts[l][q]) * d for l in levels}
        perm[p], perm[q] = perm[q], perm[p]
        c = cost(trial)
        if c <= now or rng.random() < math.exp((now - c) / temp):
            now, ls = c, trial
        else:
            perm[p], perm[q] = perm[q], perm[p]
        temp = max(1e-6, temp * 0.99997)

    print("level  predicted  target")
    for l in levels:
        print(f"{l:5d}  {100 * math.exp(ls[l]):8.1f} %  {100 * target[l]:5.1f} %")
    print(f"cost {now:.4f}; first places hold blocks of at most {100 * gentle:.1f} % deaths per pass: "
          + " ".join(blocks[perm[p]]["name"] for p in firsts))
    print("order:", " ".join(blocks[b]["name"] for b in perm))

    if args.write:
        preamble, sections = read_sections(args.blocks)
        if len(sections) != n:
            print(f"order: {args.blocks} has {len(sections)} blocks, the figures {n}", file=sys.stderr)
            return 1
        out = preamble + [line for b in perm for line in sections[b]]
        open(args.blocks, "w", encoding="utf-8").write("\n".join(out))
        print(f"order: {args.blocks} rewritten")
    return 0


if __name__ == "__main__":
    sys.exit(main())
