"""Photographs every screen of the game headless, in several languages and window shapes, and
lays each screen's pictures out on one contact sheet (a row per language, a column per shape),
so the screens can be looked over as a player would see them.

Usage: /usr/bin/python3 tools/screen-tour.py OUT_DIR [--game PATH] [--only NAME,...]
       [--languages 0,7,12] [--sizes 1366x768,1024x768,2400x1080] [--jobs N]
Writes OUT_DIR/<screen>/<language>-<size>.png, OUT_DIR/<screen>/<language>-<size>.json (the state
dump when the picture was taken) and OUT_DIR/sheet-<screen>.png. A shot whose top scene is not
the one the tour expected is listed at the end."""
import argparse
import json
import os
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

from PIL import Image, ImageDraw

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), ".."))
GAME = os.path.join(ROOT, "build", "release", "host", "desktop", "skyvane")
ASSETS = os.path.join(ROOT, "build", "release", "assets")

# The menu of a returning player has finished its entrance by this frame.
MENU = 430
ACCEPTED = ["--set", "saved_accept=1"]
SHOP_GEMS = ["--set", "saved_coins=2500"]
# Every gadget in stock, so the run's buttons and the store's counters show.
STOCKED = ["--set", "saved_atomic=3", "--set", "saved_shot=3", "--set", "saved_shield=3",
           "--set", "saved_stabilizer=3", "--set", "saved_wings=3", "--set", "saved_mystery=3"]


def keys(start, *names, every=6):
    """Key presses from frame `start`, `every` frames apart; returns (lines, next frame)."""
    lines = []
    frame = start
    for name in names:
        lines.append("%d key %s" % (frame, name))
        frame += every
    return lines, frame


def menu_button(index, then=()):
    """The menu's button `index` in reading order (PLAY 0, SHOP 1, then the bar's four) pressed
    with keys: the first Tab shows the ring on PLAY, each further one moves it on."""
    lines, frame = keys(MENU, *(["tab"] * (index + 1) + ["enter"]))
    return lines, frame


def shots():
    """(screen, expected top scene, script lines with {shot} for the picture, game arguments,
    frames); every language and shape plays the same lines."""
    out = []

    def add(name, scene, lines, args, frames=None, at=None):
        out.append((name, scene, lines, args, frames, at))

    add("logo", "LogoScene", ["100 screenshot {shot}"], [])
    add("terms", "MenuScene", ["450 screenshot {shot}"], [])
    add("terms-focus", "MenuScene", ["450 key down", "460 screenshot {shot}"], [])
    add("terms-focus-gold", "MenuScene",
        ["450 key down", "456 key up", "462 key up", "470 screenshot {shot}"], [])
    add("menu", "MenuScene", ["%d screenshot {shot}" % MENU], ACCEPTED)
    lines, f = keys(MENU, "down")
    add("menu-focus-play", "MenuScene", lines + ["%d screenshot {shot}" % (f + 4)], ACCEPTED)
    lines, f = keys(MENU, "tab", "tab")
    add("menu-focus-shop", "MenuScene", lines + ["%d screenshot {shot}" % (f + 4)], ACCEPTED)
    lines, f = keys(MENU, "tab", "tab", "tab")
    add("menu-focus-bar", "MenuScene", lines + ["%d screenshot {shot}" % (f + 4)], ACCEPTED)
    lines, f = menu_button(5)
    add("exit-question", "MenuScene", lines + ["%d screenshot {shot}" % (f + 40)], ACCEPTED)
    add("exit-question-ad", "MenuScene", lines + ["%d screenshot {shot}" % (f + 10)],
        ACCEPTED + ["--ads", "sim"])
    lines, f = menu_button(2)
    add("achievements", "Achievements", lines + ["%d screenshot {shot}" % (f + 60)], ACCEPTED)
    lines, f = menu_button(3)
    add("options", "OptionsScene", lines + ["%d screenshot {shot}" % (f + 70)], ACCEPTED)
    add("options-focus", "OptionsScene",
        lines + ["%d key tab" % (f + 70), "%d key tab" % (f + 76), "%d screenshot {shot}" % (f + 82)],
        ACCEPTED)
    # The forward arrow in the top-right corner opens the switches; its place needs the width.
    add("options-access", "OptionsScene",
        lines + ["%d tap {w_40} 740" % (f + 70), "%d screenshot {shot}" % (f + 130)], ACCEPTED)
    lines, f = menu_button(4)
    add("help-1", "HelpScene", lines + ["%d screenshot {shot}" % (f + 60)], ACCEPTED)
    for page in range(2, 11):
        taps = ["%d tap {w_40} 30" % (f + 60 + 20 * i) for i in range(page - 1)]
        add("help-%d" % page, "HelpScene",
            lines + taps + ["%d screenshot {shot}" % (f + 60 + 20 * (page - 1) + 40)], ACCEPTED)
    lines, f = menu_button(1)
    add("store", "StoreScene", lines + ["%d screenshot {shot}" % (f + 60)], ACCEPTED + SHOP_GEMS)
    add("store-stocked", "StoreScene", lines + ["%d screenshot {shot}" % (f + 60)],
        ACCEPTED + SHOP_GEMS + STOCKED)
    add("store-buy", "StoreScene",
        lines + ["%d key enter" % (f + 60), "%d screenshot {shot}" % (f + 100)],
        ACCEPTED + SHOP_GEMS)
    # Short of gems focus starts on the back button; the next one is the first gadget.
    add("store-short", "StoreScene",
        lines + ["%d key tab" % (f + 60), "%d key enter" % (f + 66),
                 "%d screenshot {shot}" % (f + 100)], ACCEPTED)
    add("store-focus", "StoreScene",
        lines + ["%d key tab" % (f + 60), "%d screenshot {shot}" % (f + 70)], ACCEPTED + SHOP_GEMS)
    lines, f = menu_button(0)
    add("menu-loading", "MenuScene", lines + ["%d screenshot {shot}" % (f + 35)], ACCEPTED)
    for name, levels in (("map-fresh", 0), ("map-1", 1), ("map-16", 16), ("map-17", 17),
                         ("map-32", 32)):
        add(name, "LevelSelectionScene", lines + ["%d screenshot {shot}" % (f + 330)],
            ACCEPTED + ["--set", "saved_levels=%d" % levels])
    add("map-focus", "LevelSelectionScene",
        lines + ["%d key tab" % (f + 130), "%d screenshot {shot}" % (f + 140)],
        ACCEPTED + ["--set", "saved_levels=3"])
    # The intro is the newest open place for a fresh player; Enter starts it.
    add("intro", "IntroScene", lines + ["%d key enter" % (f + 130), "%d screenshot {shot}" % (f + 250)],
        ACCEPTED + ["--set", "saved_levels=0"])
    add("intro-late", "IntroScene",
        lines + ["%d key enter" % (f + 130)] +
        ["%d tap 600 300" % (f + 250 + 20 * i) for i in range(4)] +
        ["%d screenshot {shot}" % (f + 250 + 80 + 60)],
        ACCEPTED + ["--set", "saved_levels=0"])
    for level in (1, 17):
        add("conversation-%d" % level, "DialogScene",
            lines + ["%d key enter" % (f + 130), "%d screenshot {shot}" % (f + 260)],
            ACCEPTED + ["--set", "saved_levels=%d" % level])
    # With the simulated ads a video is ready, and the map offers it before the level.
    add("video-offer", "LevelSelectionScene",
        lines + ["%d key enter" % (f + 130), "%d screenshot {shot}" % (f + 170)],
        ACCEPTED + ["--set", "saved_levels=2", "--ads", "sim"])
    add("video-ad", "LevelSelectionScene",
        lines + ["%d key enter" % (f + 130), "%d key enter" % (f + 170),
                 "%d screenshot {shot}" % (f + 200)],
        ACCEPTED + ["--set", "saved_levels=2", "--ads", "sim"])
    add("tutorial", "MainScene", ["400 screenshot {shot}"], ["--level", "1", "--autopilot"])
    add("run", "MainScene", ["1500 screenshot {shot}"], ["--level", "1", "--autopilot"])
    add("run-stocked", "MainScene", ["900 screenshot {shot}"],
        ["--level", "9", "--autopilot", "--set", "tut_disable=1"] + STOCKED)
    add("run-late", "MainScene", ["2200 screenshot {shot}"],
        ["--level", "28", "--autopilot", "--set", "tut_disable=1"] + STOCKED)
    add("pause", "MainScene", ["900 key escape", "930 screenshot {shot}"],
        ["--level", "9", "--autopilot", "--set", "tut_disable=1"] + STOCKED)
    add("pause-focus", "MainScene", ["900 key escape", "930 key tab", "940 screenshot {shot}"],
        ["--level", "9", "--autopilot", "--set", "tut_disable=1"] + STOCKED)
    # Left alone she runs into the first low obstacle; on the widest window the cards are in
    # by frame 1400. Enter picks the first card.
    add("cards", "MainScene", ["1450 screenshot {shot}"], ["--level", "1"])
    add("cards-flipped", "MainScene", ["1450 key enter", "1530 screenshot {shot}"],
        ["--level", "1"])
    add("results-lost", "GameoverScene", ["1450 key enter", "2100 screenshot {shot}"],
        ["--level", "1"])
    add("results-lost-ad", "GameoverScene", ["1450 key enter", "2100 screenshot {shot}"],
        ["--level", "1", "--ads", "sim"])
    add("results-won", "GameoverScene", ["7190 screenshot {shot}"],
        ["--level", "1", "--autopilot"])
    add("results-won-focus", "GameoverScene", ["7180 key tab", "7190 screenshot {shot}"],
        ["--level", "1", "--autopilot"])
    return out


def run_shot(game, out_dir, shot, language, size):
    name, scene, lines, args, _, _ = shot
    width, height = (int(v) for v in size.split("x"))
    visible_w = 768.0 * width / height
    directory = os.path.join(out_dir, name)
    os.makedirs(directory, exist_ok=True)
    stem = os.path.join(directory, "%d-%s" % (language, size))
    picture = stem + ".png"
    dump = stem + ".json"
    for path in (picture, dump):
        if os.path.exists(path):
            os.remove(path)
    last = 0
    script = []
    for line in lines:
        line = line.replace("{w_40}", str(int(visible_w - 40)))
        if "{shot}" in line:
            frame = int(line.split()[0])
            script.append(line.replace("{shot}", picture))
            script.append("%d dump %s" % (frame, dump))
        else:
            script.append(line)
        last = max(last, int(line.split()[0]))
    with tempfile.TemporaryDirectory(prefix="skyvane-tour-") as data:
        script_file = os.path.join(data, "script.txt")
        with open(script_file, "w") as f:
            f.write("\n".join(script) + "\n")
        command = [game, "--headless", "--assets", ASSETS, "--data-dir", data, "--size", size,
                   "--language", str(language), "--script", script_file,
                   "--frames", str(last + 5)] + args
        result = subprocess.run(command, capture_output=True, text=True)
    problem = None
    if result.returncode != 0:
        problem = "exit %d: %s" % (result.returncode, result.stderr.strip()[-300:])
    elif not os.path.exists(picture):
        problem = "no picture"
    else:
        with open(dump) as f:
            scenes = json.load(f).get("scenes", [])
        if not scenes or scenes[-1] != scene:
            problem = "top scene %s, not %s" % (scenes[-1:] or "none", scene)
    return name, language, size, problem


def contact_sheet(out_dir, name, languages, sizes, cell_height=360):
    cells = []
    for language in languages:
        row = []
        for size in sizes:
            path = os.path.join(out_dir, name, "%d-%s.png" % (language, size))
            row.append(Image.open(path).convert("RGB") if os.path.exists(path) else None)
        cells.append(row)
    widths = []
    for column, size in enumerate(sizes):
        w, h = (int(v) for v in size.split("x"))
        widths.append(int(cell_height * w / h))
    gap, caption = 6, 18
    sheet = Image.new("RGB", (sum(widths) + gap * (len(sizes) + 1),
                              (cell_height + caption + gap) * len(languages) + gap), (40, 40, 40))
    draw = ImageDraw.Draw(sheet)
    y = gap
    for r, language in enumerate(languages):
        x = gap
        for c, size in enumerate(sizes):
            draw.text((x, y), "%s  language %d  %s" % (name, language, size), fill=(230, 230, 230))
            image = cells[r][c]
            if image:
                sheet.paste(image.resize((widths[c], cell_height), Image.LANCZOS), (x, y + caption))
            x += widths[c] + gap
        y += cell_height + caption + gap
    sheet.save(os.path.join(out_dir, "sheet-%s.png" % name))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("out")
    parser.add_argument("--game", default=GAME)
    parser.add_argument("--only", default="")
    parser.add_argument("--languages", default="0,7,12")
    parser.add_argument("--sizes", default="1366x768,1024x768,2400x1080")
    parser.add_argument("--jobs", type=int, default=6)
    options = parser.parse_args()
    languages = [int(v) for v in options.languages.split(",")]
    sizes = options.sizes.split(",")
    wanted = set(filter(None, options.only.split(",")))
    tour = [s for s in shots() if not wanted or s[0] in wanted]
    jobs = [(s, l, z) for s in tour for l in languages for z in sizes]
    with ThreadPoolExecutor(options.jobs) as pool:
        results = list(pool.map(lambda j: run_shot(options.game, options.out, *j), jobs))
    for s in tour:
        contact_sheet(options.out, s[0], languages, sizes)
    problems = [r for r in results if r[3]]
    for name, language, size, problem in problems:
        print("%s language %d %s: %s" % (name, language, size, problem))
    print("%d shots, %d sheets, %d problems" % (len(results), len(tour), len(problems)))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
