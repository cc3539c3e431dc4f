"""Makes the README's pictures of the browser build: the menu and a run of level 1 flown by the
pilot, as headless Chromium shows the page at 1024 x 576, written to
docs/screenshots/browser-menu.png and browser-run.png.
Usage: scripts/web --build-only && python3 tools/web-screenshots.py"""
import os
import sys
import time

root = os.path.normpath(os.path.join(os.path.dirname(__file__), ".."))
sys.path.insert(0, os.path.join(root, "tests", "web"))
from browser import Browser, SiteServer  # noqa: E402

SITE = os.path.join(root, "build", "web", "site")
OUT = os.path.join(root, "docs", "screenshots")
MENU_SETTLED_FRAME = 480
RUN_FRAMES = 300


def shoot(server, query, ready, name):
    browser = Browser(1024, 576)
    try:
        browser.navigate(server.url + "?" + query)
        browser.wait_for("window.skyvane && Module.calledRun && (s => %s)(skyvane.state())" % ready,
                         120)
        time.sleep(0.2)
        browser.screenshot(os.path.join(OUT, name))
    finally:
        browser.close()


def main():
    server = SiteServer(SITE)
    try:
        returning = "ads=manual&seed=1&set=saved_accept=1&set=saved_levels=1"
        shoot(server, returning, "s.frame >= %d" % MENU_SETTLED_FRAME, "browser-menu.png")
        shoot(server, returning + "&level=1&autopilot",
              "s.run && s.frame >= %d" % RUN_FRAMES, "browser-run.png")
    finally:
        server.close()


if __name__ == "__main__":
    main()
