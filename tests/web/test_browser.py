"""The browser build in headless Chromium: touches on the canvas, saves in the browser's
storage, the page's lifecycle, the picture against the desktop's, and a missing package.
Usage: python3 tests/web/test_browser.py SITE_DIR DESKTOP_PROGRAM"""
import json
import os
import subprocess
import sys
import tempfile
import time
import unittest

from PIL import Image, ImageChops, ImageStat

from browser import Browser, SiteServer

SITE = DESKTOP = None
# Where the screens put their buttons on a 1366 x 768 window, in design points (y up).
ACCEPT = (683, 153)
PLAY = (683, 384)
LEVEL_ONE = (635, 524)
STORY = (600, 300)  # anywhere on a conversation moves it on
# A returning player: terms accepted and the story's opening seen, so PLAY leads to level 1;
# ads only recorded, so no offer of a video comes over the map.
RETURNING = "ads=manual&set=saved_accept=1&set=saved_levels=1"
# The menu's entrance is over by this frame; with reduced motion nothing on it moves after.
MENU_SETTLED_FRAME = 480
# Mean difference per channel (0..255) allowed between the browser's WebGL picture of the
# menu and the desktop's software-rendered one: filtering and blending differ by a few levels.
PICTURE_TOLERANCE = 6.0


def flying(state):
    run = state.get("run")
    return bool(run) and run["distance"] > 0 and not run["dead"] and not run["paused"]


def scenes(state):
    return [s["name"] if isinstance(s, dict) else s for s in state["scenes"]]


class BrowserCase(unittest.TestCase):
    def setUp(self):
        self.server = SiteServer(SITE)
        self.browser = Browser()

    def tearDown(self):
        self.browser.close()
        self.server.close()

    def open(self, query=""):
        self.browser.navigate(self.server.url + ("?" + query if query else ""))
        return self.browser.wait_for("window.skyvane && window.Module && Module.calledRun"
                                     " && skyvane.state().frame > 0", 120)

    def wait_state(self, test, what, seconds=60):
        deadline = time.time() + seconds
        state = None
        while time.time() < deadline:
            state = self.browser.state()
            if state and test(state):
                return state
            time.sleep(0.05)
        self.fail("never %s; last state: %s" % (what, json.dumps(state)[:2000]))

    def wait_menu(self):
        return self.wait_state(lambda s: scenes(s) == ["MenuScene"] and "PLAY" in s["labels"]
                               and s["frame"] >= MENU_SETTLED_FRAME, "reached the settled menu")

    def saved_and_stored(self, key):
        return self.browser.evaluate("!skyvane.storage.pending()") and key not in \
            self.browser.state()["unsaved"]


class PageTests(BrowserCase):
    def test_given_a_fresh_browser_when_the_page_loads_then_it_reaches_the_main_menu(self):
        self.open()
        state = self.wait_menu()
        self.assertIn("Accept", state["labels"])  # a fresh player is shown the terms

    def test_given_no_data_package_when_the_page_loads_then_it_says_so_in_one_message(self):
        self.browser.navigate(self.server.url + "nodata/")
        message = self.browser.wait_for("window.skyvane && skyvane.failure", 60)
        self.assertIn("skyvane.data", message)
        self.assertIn("404", message)
        self.assertFalse(self.browser.evaluate("document.getElementById('message').hidden"))


class PortraitTests(BrowserCase):
    def setUp(self):
        self.server = SiteServer(SITE)
        self.browser = Browser(412, 915, 2.625)  # a phone held upright

    def test_given_a_phone_held_upright_then_the_page_asks_to_turn_it(self):
        self.open()
        shown = "getComputedStyle(document.getElementById('turn')).display !== 'none'"
        self.assertTrue(self.browser.evaluate(shown))
        self.browser.send("Emulation.setDeviceMetricsOverride", width=915, height=412,
                          deviceScaleFactor=2.625, mobile=False)
        self.browser.wait_for("!(%s)" % shown, 5)
        # Turned, the canvas fills the window at the device's pixel ratio (whole pixels).
        size = self.browser.wait_for("(c => c.width > c.height && [c.width, c.height])"
                                     "(document.getElementById('canvas'))", 10)
        for got, css in zip(size, (915, 412)):
            self.assertAlmostEqual(got, css * 2.625, delta=1)


class TouchTests(BrowserCase):
    def test_given_a_returning_player_when_she_taps_play_and_level_one_then_the_run_starts(self):
        self.open(RETURNING)
        self.wait_menu()
        self.browser.tap(*PLAY)
        self.wait_state(lambda s: "LevelSelectionScene" in scenes(s), "opened the map")
        time.sleep(1.5)  # the map slides in
        self.browser.tap(*LEVEL_ONE)
        state = self.wait_state(lambda s: scenes(s)[-1] == "DialogScene", "opened level 1")
        self.assertIn("LevelStart", [e["name"] for e in state["analytics"]])
        for _ in range(30):  # through the conversation
            if self.browser.state().get("run"):
                break
            self.browser.tap(*STORY)
            time.sleep(0.4)
        self.wait_state(flying, "started the run")

    def test_given_a_run_when_a_touch_is_held_then_her_height_rises(self):
        self.open("ads=manual&level=1&seed=3")
        start = self.wait_state(flying, "started the run")
        self.assertLessEqual(start["run"]["velocity"], 0)  # she falls while nothing holds her
        self.browser.touch("touchStart", [(1, *STORY)])
        rising = self.wait_state(lambda s: s["run"]["velocity"] > 0, "lifted her", 3)
        time.sleep(0.2)
        held = self.browser.state()["run"]
        self.browser.touch("touchEnd", [])
        self.assertGreater(held["y"], rising["run"]["y"])


class FetchTests(BrowserCase):
    """The game's feed of a promoted game, fetched through the browser from this server."""
    FEED_LIMIT = 64 * 1024  # what the game takes of a feed at most
    PAGE = "https://games.example/kiv"

    def setUp(self):
        with open(os.path.join(os.path.dirname(__file__), "..", "fixtures", "feed", "icon_a.png"),
                  "rb") as f:
            icon = f.read()
        self.server_extra = {"/icon.png": icon}
        self.server = SiteServer(SITE, self.server_extra)
        self.browser = Browser()

    def feed(self, body):
        self.server_extra["/feed.json"] = body
        self.open("ads=manual&set=saved_accept=1&feed-url=" + self.server.url + "feed.json")
        self.wait_menu()

    def test_given_a_feed_when_the_menu_asks_then_its_game_and_icon_are_saved(self):
        body = '{"url": "%s", "icon": "%sicon.png", "game": "Kiv"}' % (self.PAGE, self.server.url)
        self.feed(body.encode())
        state = self.wait_state(lambda s: s["saved"].get("saved_kiv_icon_url"), "saved the icon")
        self.assertEqual(state["saved"]["saved_kiv_url"], self.PAGE)
        self.assertEqual(state["saved"]["saved_kiv_game"], "Kiv")

    def test_given_a_feed_over_the_size_limit_then_nothing_of_it_is_saved(self):
        body = '{"url": "%s", "icon": "%sicon.png", "pad": "%s"}' % (
            self.PAGE, self.server.url, "x" * self.FEED_LIMIT)
        self.feed(body.encode())
        time.sleep(2)
        self.assertNotIn("saved_kiv_url", self.browser.state()["saved"])
        self.browser.state()  # takes in the console lines logged so far
        self.assertTrue(any("body too large" in line for line in self.browser.console),
                        self.browser.console[-10:])


class LifecycleTests(BrowserCase):
    def test_given_progress_written_when_the_page_is_reloaded_then_it_is_still_there(self):
        self.open()
        self.wait_menu()
        self.browser.tap(*ACCEPT)
        self.wait_state(lambda s: s["saved"].get("saved_accept") == 1, "saved the acceptance")
        self.browser.wait_for("!skyvane.storage.pending()", 10)
        self.assertTrue(self.saved_and_stored("saved_accept"))
        self.open()  # the same address again: a reload
        state = self.wait_menu()
        self.assertEqual(state["saved"].get("saved_accept"), 1)
        self.assertNotIn("Accept", state["labels"])

    def test_given_storage_refused_when_progress_is_written_then_one_notice_and_it_is_kept(self):
        self.browser.send("Page.addScriptToEvaluateOnNewDocument",
                          source="Object.defineProperty(window, 'indexedDB', {value: undefined})")
        self.open()
        self.wait_menu()
        self.browser.tap(*ACCEPT)
        self.wait_state(lambda s: s["saved"].get("saved_accept") == 1, "kept the acceptance")
        notice = self.browser.evaluate("document.getElementById('notice').hidden ? '' :"
                                       " document.getElementById('notice').textContent")
        self.assertIn("cannot be saved", notice)
        self.assertTrue(self.browser.evaluate("document.getElementById('message').hidden"))

    def test_given_a_live_run_when_the_page_is_hidden_then_the_run_pauses(self):
        self.open("ads=manual&level=1&seed=3")
        self.wait_state(flying, "started the run")
        self.browser.evaluate("Object.defineProperty(document, 'hidden', {value: true, configurable: true});"
                              "Object.defineProperty(document, 'visibilityState', {value: 'hidden', configurable: true});"
                              "document.dispatchEvent(new Event('visibilitychange'))")
        self.wait_state(lambda s: s["run"]["paused"], "paused the run", 10)


class PictureTests(BrowserCase):
    def test_given_the_settled_menu_then_the_browser_draws_what_the_desktop_draws(self):
        settings = ["saved_accept=1", "saved_levels=1", "saved_reduced_motion=true"]
        with tempfile.TemporaryDirectory() as work:
            desktop_png = os.path.join(work, "desktop.png")
            script = os.path.join(work, "menu.script")
            with open(script, "w") as out:
                out.write("%d screenshot %s\n%d quit\n" % (MENU_SETTLED_FRAME + 60, desktop_png,
                                                            MENU_SETTLED_FRAME + 61))
            command = [DESKTOP, "--headless", "--size", "1366x768", "--seed", "1",
                       "--data-dir", os.path.join(work, "data"), "--script", script]
            for s in settings:
                command += ["--set", s]
            subprocess.run(command, check=True, capture_output=True, timeout=120)

            self.open("seed=1&" + "&".join("set=" + s for s in settings))
            self.wait_state(lambda s: s["frame"] >= MENU_SETTLED_FRAME + 60, "settled the menu")
            browser_png = os.path.join(work, "browser.png")
            self.browser.screenshot(browser_png)
            desktop = Image.open(desktop_png).convert("RGB")
            browser = Image.open(browser_png).convert("RGB").resize(desktop.size)
            difference = ImageStat.Stat(ImageChops.difference(desktop, browser)).mean
            self.assertLess(max(difference), PICTURE_TOLERANCE, difference)


if __name__ == "__main__":
    SITE, DESKTOP = sys.argv[1], sys.argv[2]
    unittest.main(argv=sys.argv[:1], verbosity=2)
