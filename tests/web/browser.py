"""Headless Chromium from Debian driven through its DevTools protocol, and a local server
for the browser build's site. Used by the browser tests and the browser benchmark."""
import functools
import http.server
import json
import os
import re
import shutil
import subprocess
import tempfile
import threading
import time
import urllib.request

import websocket  # Debian's python3-websocket

CHROMIUM = "/usr/bin/chromium"
STARTUP_SECONDS = 30


class SiteServer:
    """Serves the site on 127.0.0.1 at a free port. Below /nodata/ the same site is served
    without its data package, as a server missing it would; `extra` maps further paths to the
    bytes they answer with."""

    def __init__(self, site, extra=None):
        handler = functools.partial(_SiteHandler, directory=site)
        handler.keywords["extra"] = extra or {}
        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        self.url = "http://127.0.0.1:%d/" % self.httpd.server_address[1]
        self.thread = threading.Thread(target=self.httpd.serve_forever, daemon=True)
        self.thread.start()

    def close(self):
        self.httpd.shutdown()
        self.httpd.server_close()


class _SiteHandler(http.server.SimpleHTTPRequestHandler):
    def __init__(self, *args, extra=None, **kwargs):
        self.extra = extra
        super().__init__(*args, **kwargs)

    def do_GET(self):
        body = self.extra.get(self.path.split("?")[0])
        if body is None:
            return super().do_GET()
        self.send_response(200)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def translate_path(self, path):
        if path.startswith("/nodata/"):
            if path.split("?")[0].endswith(".data"):
                return "/nonexistent"
            path = path[len("/nodata"):]
        return super().translate_path(path)

    def log_message(self, *args):
        pass


class Browser:
    """One headless Chromium with a new empty profile, and one page in it."""

    def __init__(self, width=1366, height=768, scale=1):
        self.profile = tempfile.mkdtemp(prefix="skyvane-chromium-")
        args = [CHROMIUM, "--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                "--disable-background-networking", "--disable-component-update",
                "--disable-sync", "--user-data-dir=" + self.profile,
                "--remote-debugging-port=0", "--window-size=%d,%d" % (width, height),
                "--force-device-scale-factor=%g" % scale,
                "--autoplay-policy=no-user-gesture-required", "about:blank"]
        if os.geteuid() == 0:
            args.insert(1, "--no-sandbox")  # Chromium refuses to run as root with it
        self.process = subprocess.Popen(args, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.PIPE, text=True)
        port = self._devtools_port()
        pages = json.load(urllib.request.urlopen("http://127.0.0.1:%d/json/list" % port))
        page = next(p for p in pages if p["type"] == "page")
        self.ws = websocket.create_connection(page["webSocketDebuggerUrl"], timeout=60,
                                              suppress_origin=True)
        self.next_id = 0
        self.events = []
        self.console = []
        self.send("Runtime.enable")
        self.send("Page.enable")
        # The page's viewport is exactly the asked size (the window's own frame takes some).
        self.send("Emulation.setDeviceMetricsOverride", width=width, height=height,
                  deviceScaleFactor=scale, mobile=False)
        self.send("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)
        # A headless window has no focus to give; the game would take its absence as being
        # sent to the background.
        self.send("Emulation.setFocusEmulationEnabled", enabled=True)

    def _devtools_port(self):
        deadline = time.time() + STARTUP_SECONDS
        while time.time() < deadline:
            line = self.process.stderr.readline()
            match = re.search(r"DevTools listening on ws://[^:]+:(\d+)/", line)
            if match:
                threading.Thread(target=self._drain_stderr, daemon=True).start()
                return int(match.group(1))
            if not line and self.process.poll() is not None:
                break
        raise RuntimeError("Chromium did not start")

    def _drain_stderr(self):
        for _ in self.process.stderr:
            pass

    def close(self):
        try:
            self.ws.close()
        finally:
            self.process.terminate()
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
            shutil.rmtree(self.profile, ignore_errors=True)

    def send(self, method, **params):
        self.next_id += 1
        wanted = self.next_id
        self.ws.send(json.dumps({"id": wanted, "method": method, "params": params}))
        while True:
            message = json.loads(self.ws.recv())
            if message.get("id") == wanted:
                if "error" in message:
                    raise RuntimeError("%s: %s" % (method, message["error"]))
                return message.get("result", {})
            self._event(message)

    def _event(self, message):
        if message.get("method") == "Runtime.consoleAPICalled":
            args = message["params"]["args"]
            self.console.append(" ".join(str(a.get("value", a.get("description", ""))) for a in args))
        else:
            self.events.append(message)

    def evaluate(self, expression, await_promise=False):
        result = self.send("Runtime.evaluate", expression=expression, returnByValue=True,
                           awaitPromise=await_promise)
        if "exceptionDetails" in result:
            raise RuntimeError("%s: %s" % (expression, result["exceptionDetails"]))
        return result["result"].get("value")

    def navigate(self, url):
        self.send("Page.navigate", url=url)

    def wait_for(self, expression, seconds=60, poll=0.05):
        """Waits until the expression is truthy in the page; returns its value."""
        deadline = time.time() + seconds
        while time.time() < deadline:
            try:
                value = self.evaluate(expression)
            except RuntimeError:
                value = None
            if value:
                return value
            time.sleep(poll)
        raise TimeoutError("the page never had " + expression)

    def state(self):
        return self.evaluate("window.skyvane && window.Module && Module._skyvane_state_dump"
                             " ? skyvane.state() : null")

    def design_to_page(self, x, y):
        """Page (CSS) pixels of a design point (origin bottom left, as the script lines use)."""
        size = self.evaluate("[innerWidth, innerHeight]")
        visible = self.evaluate("skyvane.state().visible || null")
        vw, vh = (visible["width"], visible["height"]) if visible else (size[0] * 768 / size[1], 768)
        return x * size[0] / vw, (vh - y) * size[1] / vh

    def touch(self, kind, points):
        """kind: touchStart, touchMove or touchEnd; points: [(id, design x, design y)]."""
        touch_points = []
        for ident, x, y in points:
            px, py = self.design_to_page(x, y)
            touch_points.append({"x": px, "y": py, "id": ident})
        self.send("Input.dispatchTouchEvent", type=kind,
                  touchPoints=[] if kind == "touchEnd" else touch_points)

    def tap(self, x, y, hold_seconds=0.1):
        self.touch("touchStart", [(1, x, y)])
        time.sleep(hold_seconds)
        self.touch("touchEnd", [(1, x, y)])

    def screenshot(self, path):
        import base64
        data = self.send("Page.captureScreenshot", format="png")["data"]
        with open(path, "wb") as out:
            out.write(base64.b64decode(data))
