// The page around the game: downloads its data package with a loading bar, mounts the
// persistent storage the saves live in, and tells the player in one message when the game
// cannot run. (The sound starts on the first touch or key: SDL asks the browser for that.)
"use strict";
(function () {
  const DATA_PACKAGE = "skyvane.data";
  const STORE_DIR = "/data";
  const STORAGE_REFUSED = "Progress cannot be saved in this browser (its storage is refused or " +
    "full). The game keeps it until the page is closed.";
  const $ = (id) => document.getElementById(id);
  let lastError = "";

  const page = {
    progress(done, total) {
      const share = total > 0 ? Math.min(1, done / total) : 0;
      $("loading-fill").style.width = (share * 100).toFixed(1) + "%";
      $("loading-text").textContent = total > 0
        ? "Loading… " + Math.round(share * 100) + " %" : "Loading…";
    },
    failed(message) {
      $("loading").hidden = true;
      $("message-text").textContent = message + (lastError ? " (" + lastError + ")" : "");
      $("message").hidden = false;
      window.skyvane.failure = $("message-text").textContent;
    },
    ended() { $("message-text").textContent = "The game has ended. Reload the page to play again.";
      $("message").hidden = false; },
    notice(text) { $("notice").textContent = text; $("notice").hidden = false; },
  };

  // The query string is the desktop's command line: ?seed=3&autopilot is --seed 3 --autopilot.
  function argumentsFromQuery(search) {
    const args = [];
    for (const [key, value] of new URLSearchParams(search)) {
      args.push("--" + key);
      if (value !== "") args.push(value);
    }
    return args;
  }

  // The store's folder lives in the browser's IndexedDB. Whatever a frame committed there is
  // written through at the end of that frame; a refusal is said once and the game plays on
  // with its values in memory.
  const storage = {
    ok: true, syncing: false, again: false, seen: new Map(),
    mount() {
      FS.mkdir(STORE_DIR);
      // Without IndexedDB the store's folder stays in memory (the file system's own check
      // would stop the whole program).
      let available = false;
      try { available = !!window.indexedDB; } catch (err) { /* forbidden: the same */ }
      if (!available) { this.refused("no IndexedDB"); return; }
      FS.mount(IDBFS, {}, STORE_DIR);
      addRunDependency("skyvane-storage");
      const mounted = (err) => {
        if (err) this.refused(err);
        this.changed();
        removeRunDependency("skyvane-storage");
      };
      // A browser without IndexedDB (or one that forbids it) fails here at once, not later.
      try { FS.syncfs(true, mounted); } catch (err) { mounted(err); }
    },
    changed() {
      let any = false;
      const names = FS.readdir(STORE_DIR).filter((n) => n !== "." && n !== "..");
      if (names.length !== this.seen.size) any = true;
      const now = new Map();
      for (const name of names) {
        const stamp = FS.stat(STORE_DIR + "/" + name).mtime.getTime();
        now.set(name, stamp);
        if (this.seen.get(name) !== stamp) any = true;
      }
      this.seen = now;
      return any;
    },
    afterFrame() { if (this.ok && this.changed()) this.sync(); },
    sync() {
      if (this.syncing) { this.again = true; return; }
      this.syncing = true;
      const written = (err) => {
        this.syncing = false;
        if (err) { this.refused(err); return; }
        if (this.again) { this.again = false; this.sync(); }
      };
      try { FS.syncfs(false, written); } catch (err) { written(err); }
    },
    // True while something committed has not yet reached IndexedDB.
    pending() { return this.syncing || this.again; },
    refused(err) {
      if (!this.ok) return;
      this.ok = false;
      console.warn("storage refused:", err);
      page.notice(STORAGE_REFUSED);
    },
  };

  window.skyvane = {
    failure: "",
    // The state dump, as the desktop's --dump-state writes it.
    state() { return JSON.parse(Module.UTF8ToString(Module._skyvane_state_dump())); },
    storage,
  };

  const Module = window.Module = {
    canvas: $("canvas"),
    arguments: argumentsFromQuery(location.search),
    skyvanePage: page,
    skyvaneStorage: storage,
    print: (line) => console.log(line),
    printErr: (line) => {
      console.error(line);
      if (line.startsWith("skyvane: ")) lastError = line.slice("skyvane: ".length);
    },
    preRun: [() => storage.mount()],
    onRuntimeInitialized: () => { $("loading").hidden = true; },
    onAbort: (what) => page.failed("The game stopped: " + what),
  };

  async function download(url) {
    const response = await fetch(url);
    if (!response.ok) throw new Error(response.status + " " + response.statusText);
    const total = Number(response.headers.get("Content-Length")) || 0;
    const reader = response.body.getReader();
    const parts = [];
    let done = 0;
    for (;;) {
      const { value, done: finished } = await reader.read();
      if (finished) break;
      parts.push(value);
      done += value.length;
      page.progress(done, total);
    }
    const bytes = new Uint8Array(done);
    let at = 0;
    for (const part of parts) { bytes.set(part, at); at += part.length; }
    return bytes.buffer;
  }

  async function start() {
    let data;
    try {
      data = await download(DATA_PACKAGE);
    } catch (err) {
      page.failed("The game's data (" + DATA_PACKAGE + ") could not be downloaded: " + err.message + ".");
      return;
    }
    // The package loader inside skyvane.js takes the bytes downloaded here.
    Module.getPreloadedPackage = (name) => (name.endsWith(DATA_PACKAGE) ? data : null);
    const script = document.createElement("script");
    script.src = "skyvane.js";
    script.onerror = () => page.failed("The game's program (skyvane.js) could not be downloaded.");
    document.body.appendChild(script);
  }
  start();
})();
