#!/usr/bin/env python3
"""The difficulty report counts wins and deaths per pass from run dumps, and flags a block
comment whose stated band the measurement contradicts."""
import json
import os
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
TOOL = os.path.join(HERE, "..", "..", "..", "tools", "difficulty", "report.py")
sys.path.insert(0, os.path.dirname(TOOL))
import report  # noqa: E402

BLOCKS = """# preamble

# 01 Open sky.
# Measured deaths per pass: none.
<block>
B01|256
Lance.png|250|448|0|0|0|0

# 02 A post.
# Measured deaths per pass: none.
<block>
B02|256
Elettrico_0001.png|250|418|0|0|0|0
"""


def write_runs(root, deaths_in_second):
    """Ten human-like runs of level 1 meeting both blocks; the first few die in the second."""
    for seed in range(1, 11):
        died = seed <= deaths_in_second
        run = {"distance": 500.0 if died else 1000.0, "dead": died, "ended": not died, "blocks": [0, 1],
               "deaths": [{"kind": "grid", "picture": "Elettrico_0001.png", "block": 1}] if died else []}
        d = os.path.join(root, "human", f"1-{seed}")
        os.makedirs(d)
        json.dump({"run": run}, open(os.path.join(d, "state.json"), "w"))


class DifficultyReport(unittest.TestCase):
    def test_bands_have_their_edges(self):
        for rate, band in [(0, "none"), (0.005, "under 1 %"), (0.01, "1-3 %"), (0.029, "1-3 %"),
                           (0.03, "3-6 %"), (0.06, "over 6 %"), (0.5, "over 6 %")]:
            self.assertEqual(report.band_of(rate), band, rate)

    def test_an_interval_of_none_or_all_seen_reaches_the_end(self):
        for n in (10, 476, 1000):
            self.assertEqual(report.wilson(0, n)[0], 0.0, n)
            self.assertEqual(report.wilson(n, n)[1], 1.0, n)

    def test_counts_wins_and_flags_the_comment_the_measurement_contradicts_until_annotated(self):
        with tempfile.TemporaryDirectory() as tmp:
            runs, blocks = os.path.join(tmp, "runs"), os.path.join(tmp, "blocks.txt")
            write_runs(runs, 5)
            open(blocks, "w").write(BLOCKS)

            def run(*extra):
                table = os.path.join(tmp, "report.md")
                subprocess.run([sys.executable, TOOL, "--runs", runs, "--blocks", blocks, "--table", table, *extra],
                               check=True, capture_output=True)
                return {line.split("|")[1].strip(): line for line in open(table) if line.startswith("| ")}

            rows = run()
            self.assertIn("5/10 = 50 %", rows["1"])
            self.assertIn("| 10 | 0 | 0.0 % |", rows["B01"])
            self.assertNotIn("DISAGREES", rows["B01"])
            self.assertIn("| 10 | 5 | 50.0 % |", rows["B02"])
            self.assertIn("DISAGREES", rows["B02"])

            run("--annotate")
            text = open(blocks).read()
            self.assertIn("# 02 A post.\n# Measured deaths per pass: over 6 %.\n<block>", text)
            self.assertEqual(text.count("Measured deaths per pass"), 2)
            self.assertNotIn("DISAGREES", "".join(run().values()))


if __name__ == "__main__":
    unittest.main()
