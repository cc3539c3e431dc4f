#!/usr/bin/env python3
"""The order search walks each level as the game does (cursor start, stride, the file's end
wrapping to its start, fewer blocks when they are longer), and its rewrite of the block file
is a reordering: every block keeps its comment, a pinned block keeps its place and the
gentlest blocks stand where levels begin."""
import json
import os
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
TOOL = os.path.join(HERE, "..", "..", "..", "tools", "difficulty", "order.py")
TABLE = os.path.join(HERE, "..", "..", "..", "common", "LevelTable.cpp")
sys.path.insert(0, os.path.dirname(TOOL))
import order  # noqa: E402

# Six blocks; B04 and B06 kill, the rest are gentle.
DEATHS = {"B01": 0, "B02": 1, "B03": 0, "B04": 30, "B05": 2, "B06": 40}


def block_file():
    text = "# preamble\n"
    for name in DEATHS:
        text += f"\n# {name[1:]} The block {name}.\n# Measured deaths per pass: none.\n<block>\n{name}|256\n"
        text += "Lance.png|250|448|0|0|0|0\n"
    return text


class OrderSearch(unittest.TestCase):
    def test_reads_the_games_level_table(self):
        table = order.read_level_table(TABLE)
        self.assertEqual(sorted(table), list(range(1, 33)))
        self.assertEqual(table[1], (1000, 20, 2))  # length, spacing in tenths, stride
        self.assertEqual(table[32], (7000, 15, 5))

    def test_a_level_walks_from_its_cursor_with_its_stride_and_wraps(self):
        walk = order.Walk({1: (1000, 20, 2), 16: (1000, 20, 4), 17: (3000, 20, 2)}, 6)
        short = [256] * 6
        self.assertEqual(walk.places(1, short)[:4], [2, 4, 0, 2])  # from (1 mod 16) - 1 = 0
        self.assertEqual(walk.places(16, short)[:3], [3, 1, 5])  # from (16 mod 16) - 1 = -1
        self.assertGreater(len(walk.places(17, short)), len(walk.places(1, short)))
        self.assertLess(len(walk.places(1, [3744] * 6)), len(walk.places(1, short)))

    def test_rewrites_the_file_as_a_reordering_with_pins_and_gentle_first_places(self):
        with tempfile.TemporaryDirectory() as tmp:
            blocks, figures = os.path.join(tmp, "blocks.txt"), os.path.join(tmp, "figures.json")
            open(blocks, "w").write(block_file())
            # Levels 1 and 2 begin at places 2 and 3 (cursor start plus stride 2).
            json.dump({"levels": {"1": {"won": 0.9, "blocks": [2, 4, 0]}, "2": {"won": 0.8, "blocks": [3, 5, 1]}},
                       "blocks": [{"name": n, "passes": 100, "deaths": d} for n, d in DEATHS.items()]},
                      open(figures, "w"))
            subprocess.run([sys.executable, TOOL, figures, "--blocks", blocks, "--pin", "B06:0", "--steps", "2000",
                            "--write"], check=True, capture_output=True)
            preamble, sections = order.read_sections(blocks)
            self.assertEqual(preamble[0], "# preamble")
            names = [order.section_header(s)[0] for s in sections]
            self.assertEqual(sorted(names), sorted(DEATHS))
            self.assertEqual(names[0], "B06")
            self.assertTrue({names[2], names[3]} <= {"B01", "B03"}, names)
            for s in sections:
                name = order.section_header(s)[0]
                self.assertEqual(s[0], f"# {name[1:]} The block {name}.")


if __name__ == "__main__":
    unittest.main()
