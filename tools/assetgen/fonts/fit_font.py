#!/usr/bin/python3
"""Copies a font file, refitting its size and line to sit with the game's Latin faces.

    fit_font.py IN OUT SCALE ASCENT DESCENT

The outlines are drawn SCALE times their size on the same em, and the line is set to ASCENT
above and DESCENT below the baseline (font units after scaling: the reach of the highest and
lowest letter the game's texts use). A face whose letters are large for their em, or whose
line is twice its letters' height, then sets at a given point size about as high as the Latin
faces do, so every box sized for them holds it. (fix_font_metrics copies the faces that need
no more than a descender's sign mended.)
"""
import sys

from fontTools.ttLib import TTFont
from fontTools.ttLib.scaleUpem import scale_upem


def scale_outlines(font, scale):
    # Scaling the em with every coordinate, then giving back the old em, leaves the outlines,
    # advances and positioning rules smaller by `scale`.
    upem = font["head"].unitsPerEm
    scale_upem(font, round(upem * scale))
    font["head"].unitsPerEm = upem
    if "CFF " in font:
        top = font["CFF "].cff.topDictIndex[0]
        top.FontMatrix = [1.0 / upem, 0, 0, 1.0 / upem, 0, 0]


def set_line(font, ascent, descent):
    hhea, os2 = font["hhea"], font["OS/2"]
    hhea.ascent, hhea.descent, hhea.lineGap = ascent, -descent, 0
    os2.sTypoAscender, os2.sTypoDescender, os2.sTypoLineGap = ascent, -descent, 0
    os2.usWinAscent, os2.usWinDescent = ascent, descent


def main(argv):
    if len(argv) != 6:
        sys.stderr.write("usage: fit_font.py IN OUT SCALE ASCENT DESCENT\n")
        return 2
    try:
        scale, ascent, descent = float(argv[3]), int(argv[4]), int(argv[5])
    except ValueError:
        scale = 0
    if not 0 < scale <= 1 or ascent <= 0 or descent < 0:
        sys.stderr.write("fit_font: SCALE must be in (0, 1], ASCENT above 0 and DESCENT at least 0\n")
        return 2
    try:
        font = TTFont(argv[1])
        font["hhea"], font["OS/2"]
    except Exception as error:  # a missing file, or not a font with the tables we mend
        sys.stderr.write(f"fit_font: {argv[1]}: {error}\n")
        return 1
    scale_outlines(font, scale)
    set_line(font, ascent, descent)
    # A fixed build time keeps the output the same bytes for the same sources.
    font["head"].modified = font["head"].created
    font.recalcTimestamp = False
    font.save(argv[2])
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
