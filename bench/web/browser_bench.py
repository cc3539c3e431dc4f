"""Figures of the browser build in headless Chromium (software GL), printed, never asserted:
time from navigation to the first menu frame, the busiest frame of a level-32 run flown by the
pilot at 1366 x 768, the download (program and data package, compressed) against its budget,
and memory. Usage: python3 bench/web/browser_bench.py SITE_DIR"""
import gzip
import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "tests", "web"))
from browser import Browser, SiteServer  # noqa: E402

FRAME_BUDGET_MS = 1000 / 60
# What a phone on a slow connection may fairly be asked to download before it plays.
DOWNLOAD_BUDGET_MB = 16.0
RUN_SECONDS = 40
DOWNLOADED = ("skyvane.js", "skyvane.wasm", "skyvane.data")

# Notes, in the page, the moments of its first step (the logo) and first menu frame.
FIRST_MENU_PROBE = """
(function watch() {
  const s = window.skyvane, m = window.Module;
  if (s && m && m.calledRun && m._skyvane_state_dump) {
    try {
      const state = s.state();
      if (state.frame > 0 && !window.firstFrameAt) window.firstFrameAt = performance.now();
      if (state.scenes.includes("MenuScene")) { window.firstMenuAt = performance.now(); return; }
    } catch (e) {}
  }
  requestAnimationFrame(watch);
})();
"""


def megabytes(n):
    return n / (1024 * 1024)


def download_size(site):
    plain = packed = 0
    for name in DOWNLOADED:
        with open(os.path.join(site, name), "rb") as f:
            data = f.read()
        plain += len(data)
        packed += len(gzip.compress(data, 9))
    return plain, packed


def first_menu(server):
    browser = Browser()
    try:
        browser.send("Page.addScriptToEvaluateOnNewDocument", source=FIRST_MENU_PROBE)
        browser.navigate(server.url)
        menu = browser.wait_for("window.firstMenuAt", 120)
        return browser.evaluate("window.firstFrameAt"), menu
    finally:
        browser.close()


def level_32(server):
    browser = Browser()
    try:
        browser.navigate(server.url + "?level=32&autopilot&seed=1")
        browser.wait_for("window.skyvane && Module.calledRun && skyvane.state().run", 120)
        browser.evaluate("Module.skyvaneFrames = {count: 0, busiest: 0, total: 0}")
        time.sleep(RUN_SECONDS)
        frames = browser.evaluate("Module.skyvaneFrames")
        memory = browser.evaluate("[wasmMemory.buffer.byteLength, performance.memory ?"
                                  " performance.memory.usedJSHeapSize : 0]")
        state = browser.state()
        return frames, memory, state
    finally:
        browser.close()


def main():
    site = sys.argv[1]
    server = SiteServer(site)
    try:
        plain, packed = download_size(site)
        print("download: %.1f MB, %.1f MB compressed (gzip -9), budget %.1f MB: %s" %
              (megabytes(plain), megabytes(packed), DOWNLOAD_BUDGET_MB,
               "within" if megabytes(packed) <= DOWNLOAD_BUDGET_MB else "OVER"))
        first, menu = first_menu(server)
        print("navigation to the first frame (the logo): %.0f ms; to the first menu frame: %.0f ms"
              " (the logo shows for 3.4 s between)" % (first, menu))
        frames, memory, state = level_32(server)
        mean = frames["total"] / max(1, frames["count"])
        print("level 32 with the pilot, %d s at 1366x768: %d frames presented (%.0f a second), each"
              " frame's steps and drawing on the main thread: mean %.2f ms, busiest %.2f ms"
              " (budget %.1f ms)" % (RUN_SECONDS, frames["count"], frames["count"] / RUN_SECONDS,
                                     mean, frames["busiest"], FRAME_BUDGET_MS))
        run = state.get("run") or {}
        print("run reached distance %.0f%s" % (run.get("distance", 0),
                                               ", ended" if run.get("ended") else ""))
        print("memory after the run: wasm heap %.1f MB (it starts at 32 MB and grows as needed),"
              " JavaScript heap %.1f MB" %
              (megabytes(memory[0]), megabytes(memory[1])))
    finally:
        server.close()


if __name__ == "__main__":
    main()
