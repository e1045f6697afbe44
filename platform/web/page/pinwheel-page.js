// The page around the game: it fetches the content package with a progress
// bar, keeps the store folder in IndexedDB, is the game's host (the
// advertisements, the panels, the height factor, the grown-ups' gate), keeps
// the canvas at the game's aspect, and starts the sound at the first touch.
//
// Its parameters (?name=value):
//   lang=xx        the device's language (default: the browser's)
//   scale=F        the height factor the host answers (default 1: none yet)
//   grownups=on    the grown-ups' gate on (off switches it off)
//   ad=S           seconds an advertisement shows (default 5)
//   probe=URL      the page the loading screen probes for the connection
//   demo           the built-in demo, on the fixed clock; with fast it draws
//                  only its screenshots
//   seed=N, verbose (the log on the console)
// window.pinwheel holds what a test reads: the host's calls, the screens
// shown, the frames' times, the demo's screenshots.
"use strict";

(function () {
  const params = new URLSearchParams(location.search);
  const kKeptFrames = 20000;
  const $ = (id) => document.getElementById(id);
  const record = {
    hostCalls: [],
    scenes: [],
    frames: [],
    shots: {},
    persisted: 0,
    storage: "pending",
    firstFrameAt: null,
    ended: null,
    failed: null,
    setGrownUpGate: (on) => Module._pinwheel_set_grown_up_gate(on ? 1 : 0),
    shotBase64: (name) => {
      const bytes = record.shots[name];
      let text = "";
      for (let i = 0; i < bytes.length; i += 0x8000)
        text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
      return btoa(text);
    },
  };
  window.pinwheel = record;

  // What the page says instead of the game when the game cannot run.
  function fail(text) {
    if (record.failed) return;
    record.failed = text;
    $("loading").classList.add("hidden");
    $("overlay").classList.add("hidden");
    $("message-text").textContent = text;
    $("message").classList.remove("hidden");
  }

  window.addEventListener("error", (event) => {
    const text = String(event.message || event.error || "");
    if (/pinwheel\.data|NetworkError|Not Found/.test(text))
      fail("The game's content could not be loaded (" + text.replace(/^Uncaught (Error: )?/, "") +
           "). Please reload the page.");
    else
      fail("The game stopped: " + text);
  });

  // The canvas keeps the game's 4:3 in any window and on rotation.
  function fit() {
    const aspect = 1024 / 768;
    let w = window.innerWidth, h = window.innerHeight;
    if (w / h > aspect) w = h * aspect; else h = w / aspect;
    $("stage").style.width = Math.floor(w) + "px";
    $("stage").style.height = Math.floor(h) + "px";
  }
  window.addEventListener("resize", fit);
  window.addEventListener("orientationchange", fit);
  fit();

  // Browsers start sound only after a touch or a key: SDL's audio context
  // is resumed then (it was made suspended, which is no error).
  function startSound() {
    const sdl = Module["SDL2"];
    if (sdl && sdl.audioContext && sdl.audioContext.state === "suspended")
      sdl.audioContext.resume().catch(() => {});
  }
  for (const type of ["pointerdown", "touchstart", "keydown"])
    window.addEventListener(type, startSound, { capture: true });

  // The overlay: an advertisement with its countdown, or a panel.
  let overlayUp = false;
  let countdownTimer = null;
  function showOverlay(title, text, buttons, seconds, done) {
    overlayUp = true;
    $("overlay-title").textContent = title;
    $("overlay-text").textContent = text;
    $("overlay-buttons").replaceChildren();
    for (const [label, action] of buttons) {
      const button = document.createElement("button");
      button.textContent = label;
      button.addEventListener("click", () => { closeOverlay(); action(); });
      $("overlay-buttons").appendChild(button);
    }
    $("overlay-countdown").textContent = seconds > 0 ? String(seconds) : "";
    $("overlay").classList.remove("hidden");
    if (seconds > 0) {
      let left = seconds;
      countdownTimer = setInterval(() => {
        left -= 1;
        $("overlay-countdown").textContent = left > 0 ? String(left) : "";
        if (left <= 0) { closeOverlay(); if (done) done(); }
      }, 1000);
    }
  }
  function closeOverlay() {
    clearInterval(countdownTimer);
    countdownTimer = null;
    overlayUp = false;
    $("overlay").classList.add("hidden");
    $("canvas").focus();
  }
  // A key while a panel is up is the panel's, never the game's.
  window.addEventListener("keydown", (event) => {
    if (!overlayUp) return;
    event.stopImmediatePropagation();
    event.preventDefault();
    if ((event.key === "Escape" || event.key === "Backspace") && !countdownTimer) closeOverlay();
  }, { capture: true });
  window.addEventListener("keyup", (event) => {
    if (overlayUp) { event.stopImmediatePropagation(); event.preventDefault(); }
  }, { capture: true });

  const adSeconds = params.has("ad") ? Math.max(0, Number(params.get("ad"))) : 5;
  const scaleFactor = params.has("scale") ? Number(params.get("scale")) : 1.0;
  const close = [["Close", () => {}]];
  function panel(title, text) { return () => showOverlay(title, text, close, 0); }
  function advertisement(text, rewarded) {
    return () => showOverlay("Advertisement", text, [], Math.max(1, adSeconds), () => {
      // The reward call back, from this timer's turn: between two frames.
      if (rewarded) Module.ccall("pinwheel_reward", null, [], []);
    });
  }
  const host = {
    getScaleLevel: () => scaleFactor,
    showFullAd: advertisement("A short advertisement.", false),
    AppLovin_FullAd: advertisement("A short advertisement.", false),
    displayVideoAds: advertisement("A video: the car opens once it has played.", true),
    shareApp: panel("Share", "Share the game with this link: " + location.href.split("?")[0]),
    rateUs: panel("Rate us", "Thank you! Rating opens in the app store on a phone."),
    moreGames: panel("More games", "More games from Pinwheel are coming soon."),
    extiDialog: () => showOverlay("Leave the game?", "", [
      ["Quit", () => { host.quitting = true; }], ["Keep playing", () => {}]], 0),
    covering: () => overlayUp,
    quitting: false,
  };
  for (let i = 1; i <= 4; ++i)
    host["Game_" + i + "_clicked"] = panel("Game " + i, "This game is on the app store.");
  // Every call the game makes is written down before it is served.
  const served = {};
  for (const name of Object.keys(host)) {
    const method = host[name];
    if (typeof method !== "function" || name === "covering") { served[name] = method; continue; }
    served[name] = (...args) => {
      if (name !== "getScaleLevel") record.hostCalls.push(name);
      return method(...args);
    };
  }
  Object.defineProperty(served, "quitting", { get: () => host.quitting });

  // The store folder in IndexedDB: read before the game starts, written
  // back after every flush (one write at a time, the last one again).
  let storeReady = false, writing = false, again = false;
  function persist() {
    if (!storeReady) return;
    if (writing) { again = true; return; }
    writing = true;
    FS.syncfs(false, (error) => {
      writing = false;
      if (error) console.warn("pinwheel: the progress could not be saved in this browser:", error);
      else record.persisted += 1;
      if (again) { again = false; persist(); }
    });
  }

  const args = [];
  if (params.has("lang")) args.push("--language", params.get("lang"));
  if (params.get("grownups") === "on") args.push("--grown-up-gate");
  if (params.get("grownups") === "off") args.push("--grown-up-gate=off");
  if (params.has("seed")) args.push("--seed", params.get("seed"));
  if (params.has("scale")) args.push("--scale-factor", params.get("scale"));
  if (params.has("demo")) args.push("--demo");
  // The parser takes this only with --headless, which the page ignores: it
  // draws into its canvas all the same.
  if (params.has("demo") && params.has("fast")) args.push("--headless", "--draw-only-screenshots");
  if (params.has("verbose")) args.push("--verbose");
  if (params.has("seconds")) args.push("--seconds", params.get("seconds"));

  const page = {
    fail,
    persist,
    shot: (name, path, seconds) => { record.shots[name] = FS.readFile(path); },
    frame: (frame, seconds, update, draw, present, shot) => {
      if (record.firstFrameAt === null) {
        record.firstFrameAt = performance.now();
        $("loading").classList.add("hidden");
      }
      record.frames.push([frame, seconds, update, draw, present, shot, performance.now()]);
      // A player's hour would keep 200 000 of them: the last few minutes do.
      if (record.frames.length > kKeptFrames) record.frames.splice(0, kKeptFrames / 2);
    },
    scene: (name, seconds) => record.scenes.push([name, seconds, performance.now()]),
    ended: (frames) => {
      record.ended = frames;
      if (host.quitting) fail("Thank you for playing!");
    },
  };

  window.Module = {
    arguments: args,
    canvas: $("canvas"),
    pinwheelHost: served,
    pinwheelPage: page,
    print: (text) => console.log(text),
    printErr: (text) => console.log(text),
    setStatus: (text) => {
      const m = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text);
      if (!m) return;
      const done = Number(m[1]), total = Number(m[2]);
      $("progress").style.width = (total ? (100 * done) / total : 0) + "%";
      $("progress-text").textContent =
        "Loading " + (done / 1048576).toFixed(1) + " of " + (total / 1048576).toFixed(1) + " MB";
    },
    preRun: [() => {
      if (params.has("probe")) ENV.PINWHEEL_PROBE_URL = params.get("probe");
      FS.mkdir("/shots");
      FS.mkdir("/store");
      const refused = () => {
        record.storage = "refused";
        console.warn("pinwheel: this browser keeps no storage here (private mode?): " +
                     "the progress lasts for this visit only");
      };
      // Without IndexedDB at all the module's IDBFS would abort the game.
      let indexedDb = null;
      try { indexedDb = window.indexedDB; } catch (e) { indexedDb = null; }
      if (!indexedDb) { refused(); return; }
      FS.mount(IDBFS, {}, "/store");
      Module.addRunDependency("store");
      FS.syncfs(true, (error) => {
        if (error) {
          refused();
        } else {
          record.storage = "kept";
          storeReady = true;
        }
        Module.removeRunDependency("store");
      });
    }],
  };
})();
