// The game's page in Debian's Chromium, headless, over the DevTools protocol
// (playwright-core drives /usr/bin/chromium; no browser is downloaded).
// Needs build-web/web (scripts/web-build.sh) and the desktop game in build/
// for its screenshots. Run: node --test tests/web/
"use strict";

const { test, before, after } = require("node:test");
const assert = require("node:assert");
const { spawn, execFileSync } = require("node:child_process");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const { chromium } = require("playwright-core");

const root = path.resolve(__dirname, "../..");
const webDir = path.join(root, "build-web/web");
const desktopGame = path.join(root, "build/pinwheel");
const work = fs.mkdtempSync(path.join(os.tmpdir(), "pinwheel-web-"));

// The demo's screenshots against the desktop's, the same frames drawn by
// WebGL on SwiftShader and by GLES2 on llvmpipe: their filtering and blending
// round a level apart here and there (a mean of 0.03 to 0.22 levels, no pixel
// off by more than 48). A mean over 1 level, or more than 0.1% of the pixels
// off by more than 48, is a different picture.
const kMeanLevels = 1;
const kFarShare = 0.001;
const kFarLevels = 48;

// WebGL through SwiftShader.
const launchArgs = ["--use-angle=swiftshader", "--enable-unsafe-swiftshader"];
// Chromium refuses to run as root with its sandbox.
if (process.getuid && process.getuid() === 0) launchArgs.push("--no-sandbox");

let server, address, browser;

before(async () => {
  assert.ok(fs.existsSync(path.join(webDir, "pinwheel.wasm")), "build the page: bash scripts/web-build.sh");
  server = spawn("python3", [path.join(root, "platform/web/serve.py"), webDir, "0"],
                 { stdio: ["ignore", "pipe", "inherit"] });
  address = await new Promise((resolve, reject) => {
    server.stdout.once("data", (chunk) => resolve(String(chunk).trim()));
    server.once("exit", (code) => reject(new Error("the server ended: " + code)));
  });
  browser = await chromium.launch({ executablePath: "/usr/bin/chromium", args: launchArgs });
});

after(async () => {
  if (browser) await browser.close();
  if (server) server.kill();
  fs.rmSync(work, { recursive: true, force: true });
});

// A page whose console errors, uncaught errors and WebGL complaints are kept.
async function openPage(context, query) {
  const page = await context.newPage();
  await page.setViewportSize({ width: 1024, height: 768 });
  const problems = [];
  page.on("console", (m) => {
    if (m.type() === "error" || /GL_INVALID|WebGL:/.test(m.text())) problems.push(m.type() + ": " + m.text());
  });
  page.on("pageerror", (e) => problems.push("uncaught: " + e.message));
  await page.goto(address + query);
  return { page, problems };
}

const record = (page) => page.evaluate(() => ({
  scenes: window.pinwheel.scenes.map((s) => s[0]), calls: window.pinwheel.hostCalls,
  failed: window.pinwheel.failed, ended: window.pinwheel.ended, persisted: window.pinwheel.persisted,
}));

async function waitFor(page, what, predicate, arg, timeoutMs = 60000) {
  try {
    await page.waitForFunction(predicate, arg, { timeout: timeoutMs, polling: 100 });
  } catch (e) {
    throw new Error("waited for " + what + ": " + JSON.stringify(await record(page)));
  }
}
const waitForScene = (page, name, timeoutMs) => waitFor(page, "the screen " + name,
  (n) => window.pinwheel.scenes.length && window.pinwheel.scenes[window.pinwheel.scenes.length - 1][0] === n,
  name, timeoutMs);

// A tap at a point of the game's 1024x768 canvas, y up (as the demo writes them).
async function tap(page, x, y) {
  const box = await page.locator("#canvas").boundingBox();
  const px = box.x + (x * box.width) / 1024, py = box.y + ((768 - y) * box.height) / 768;
  await page.mouse.move(px, py);
  await page.mouse.down();
  await page.waitForTimeout(100);
  await page.mouse.up();
}

// How far apart two PNGs are, worked out in the page.
function difference(page, a, b) {
  return page.evaluate(async ([a, b, farLevels]) => {
    const pixels = async (base64) => {
      const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
      const image = await createImageBitmap(new Blob([bytes], { type: "image/png" }));
      const canvas = new OffscreenCanvas(image.width, image.height);
      const context = canvas.getContext("2d");
      context.drawImage(image, 0, 0);
      return context.getImageData(0, 0, image.width, image.height);
    };
    const [p, q] = [await pixels(a), await pixels(b)];
    if (p.width !== q.width || p.height !== q.height)
      return { size: [p.width, p.height, q.width, q.height] };
    let sum = 0, far = 0;
    for (let i = 0; i < p.data.length; i += 4) {
      let worst = 0;
      for (let c = 0; c < 3; ++c) {
        const d = Math.abs(p.data[i + c] - q.data[i + c]);
        sum += d;
        worst = Math.max(worst, d);
      }
      if (worst > farLevels) far += 1;
    }
    const n = p.width * p.height;
    return { mean: sum / (3 * n), far: far / n };
  }, [a, b, kFarLevels]);
}

test("the demo plays in the page, its screenshots are the desktop's, and the console stays clean", async () => {
  const desktopShots = path.join(work, "desktop");
  fs.mkdirSync(desktopShots);
  execFileSync(desktopGame, ["--headless", "--demo", "--draw-only-screenshots", "--screenshot-dir", desktopShots],
               { stdio: "ignore", env: { ...process.env, PINWHEEL_PROBE_URL: address + "index.html" } });
  const context = await browser.newContext();
  const { page, problems } = await openPage(context, "?demo&fast&probe=index.html");
  await waitFor(page, "the demo's end", () => window.pinwheel.ended !== null || window.pinwheel.failed, null, 240000);
  const state = await record(page);
  assert.strictEqual(state.failed, null);
  const names = fs.readdirSync(desktopShots).filter((f) => f.endsWith(".png")).sort();
  assert.strictEqual(names.length, 17);
  const shots = await page.evaluate(() => Object.keys(window.pinwheel.shots).sort());
  assert.deepStrictEqual(shots, names);
  const report = [];
  for (const name of names) {
    const web = await page.evaluate((n) => window.pinwheel.shotBase64(n), name);
    if (process.env.PINWHEEL_WEB_SHOTS)
      fs.writeFileSync(path.join(process.env.PINWHEEL_WEB_SHOTS, name), Buffer.from(web, "base64"));
    const d = await difference(page, web, fs.readFileSync(path.join(desktopShots, name)).toString("base64"));
    report.push(name + " mean " + (d.mean ?? NaN).toFixed(2) + " far " + ((d.far ?? NaN) * 100).toFixed(2) + "%");
    assert.ok(d.mean <= kMeanLevels && d.far <= kFarShare, name + " differs from the desktop's: " + JSON.stringify(d));
  }
  console.log(report.join("\n"));
  // The demo asked the page's host for car 2's advertisement.
  assert.ok(state.calls.includes("AppLovin_FullAd"), JSON.stringify(state.calls));
  assert.deepStrictEqual(problems, []);
  await context.close();
});

// The store's files as IndexedDB keeps them (the module's file system's
// records, key by path), written into a folder of their own.
async function storeFiles(page) {
  const files = await page.evaluate(() => new Promise((resolve, reject) => {
    const open = indexedDB.open("/store");
    open.onerror = () => reject(open.error);
    open.onsuccess = () => {
      const os = open.result.transaction("FILE_DATA").objectStore("FILE_DATA");
      const keys = os.getAllKeys();
      keys.onsuccess = () => {
        const out = {};
        let left = keys.result.length;
        for (const key of keys.result) {
          const get = os.get(key);
          get.onsuccess = () => {
            if (get.result.contents) out[key] = btoa(String.fromCharCode(...get.result.contents));
            if (--left === 0) resolve(out);
          };
        }
      };
    };
  }));
  const dir = fs.mkdtempSync(path.join(work, "store-"));
  for (const [key, base64] of Object.entries(files))
    fs.writeFileSync(path.join(dir, path.basename(key)), Buffer.from(base64, "base64"));
  return dir;
}

// A value of the store, read by SQLite itself (which takes in its log).
function storedValue(dir, key) {
  return execFileSync("python3", ["-c", `
import sqlite3, sys
row = sqlite3.connect(sys.argv[1]).execute("SELECT value FROM kv WHERE key = ?", (sys.argv[2],)).fetchone()
print(row[0] if row else "none")`, path.join(dir, "store.db"), key]).toString().trim();
}

// Opens cars 1 to 3 in the store the page keeps (as washing two cars would),
// through SQLite itself.
async function openThreeCars(page) {
  const dir = await storeFiles(page);
  execFileSync("python3", ["-c", `
import sqlite3, sys
db = sqlite3.connect(sys.argv[1])
db.execute("UPDATE kv SET value = 3 WHERE key = 'car_level'")
db.commit()
db.execute("PRAGMA journal_mode = DELETE")
db.close()`, path.join(dir, "store.db")]);
  const bytes = fs.readFileSync(path.join(dir, "store.db")).toString("base64");
  await page.evaluate((b64) => new Promise((resolve, reject) => {
    const open = indexedDB.open("/store");
    open.onerror = () => reject(open.error);
    open.onsuccess = () => {
      const tx = open.result.transaction("FILE_DATA", "readwrite");
      const os = tx.objectStore("FILE_DATA");
      os.delete("/store/store.db-wal");
      os.put({ timestamp: new Date(), mode: 33206,
               contents: Uint8Array.from(atob(b64), (c) => c.charCodeAt(0)) }, "/store/store.db");
      tx.oncomplete = resolve;
      tx.onerror = () => reject(tx.error);
    };
  }), bytes);
}

// On car selection's first page: the arrow to the next page, the car in the middle.
const kNextPage = [930, 406];
const kMiddleCar = [512, 284];
const kPlay = [510, 220];

// A browser of its own on a profile folder, so that the test can kill it.
async function ownBrowser(profile) {
  const child = spawn("/usr/bin/chromium", ["--headless=new", "--remote-debugging-port=0",
    "--user-data-dir=" + profile, "--no-first-run", ...launchArgs, "about:blank"],
    { stdio: ["ignore", "ignore", "pipe"] });
  const ws = await new Promise((resolve, reject) => {
    let text = "";
    child.stderr.on("data", (chunk) => {
      text += chunk;
      const m = /DevTools listening on (ws:\S+)/.exec(text);
      if (m) resolve(m[1]);
    });
    child.once("exit", (code) => reject(new Error("chromium ended: " + code + " " + text)));
  });
  const connected = await chromium.connectOverCDP(ws);
  return { child, connected, context: connected.contexts()[0] };
}

test("taps reach car selection, a locked car asks for its video, the reward unlocks it, and it survives a killed browser", async () => {
  const profile = fs.mkdtempSync(path.join(work, "profile-"));
  let own = await ownBrowser(profile);
  let context = own.context;
  try {
  let opened = await openPage(context, "?ad=1&probe=index.html");
  let page = opened.page;
  // A first visit writes the store's first-run values, which reach IndexedDB.
  await waitForScene(page, "Loading_Screen");
  await waitFor(page, "the store in IndexedDB", () => window.pinwheel.persisted > 0);
  // Another page of the same origin, where the game does not run.
  await page.goto(address + "pinwheel-page.css");
  await openThreeCars(page);

  opened = await openPage(context, "?ad=1&probe=index.html");
  page = opened.page;
  await waitForScene(page, "MainScreen", 30000);
  await page.waitForTimeout(1500);  // the title's buttons grow in
  const sound = () => page.evaluate(() => Module.SDL2.audioContext.state);
  await tap(page, ...kPlay);
  await waitForScene(page, "LevelScreen");
  assert.strictEqual(await sound(), "running", "the sound plays from the first touch on");
  await page.waitForTimeout(1500);  // the flip ends
  await tap(page, ...kNextPage);
  await page.waitForTimeout(800);
  await tap(page, ...kNextPage);
  await page.waitForTimeout(800);
  const persistedBefore = (await record(page)).persisted;
  await tap(page, ...kMiddleCar);
  await waitFor(page, "the page's video overlay",
    () => !document.getElementById("overlay").classList.contains("hidden"));
  assert.strictEqual(await page.locator("#overlay-title").textContent(), "Advertisement");
  await page.screenshot({ path: path.join(work, "video-overlay.png") });
  await waitFor(page, "the overlay to close after its countdown",
    () => document.getElementById("overlay").classList.contains("hidden"));
  assert.ok((await record(page)).calls.includes("displayVideoAds"));
  // The unlock and the reward's write reach IndexedDB; then the browser dies.
  await waitFor(page, "the unlock in IndexedDB", (n) => window.pinwheel.persisted >= n + 2, persistedBefore);
  assert.deepStrictEqual(opened.problems, []);
  const gone = new Promise((resolve) => own.child.once("exit", resolve));
  own.child.kill("SIGKILL");
  await gone;

  own = await ownBrowser(profile);
  context = own.context;
  opened = await openPage(context, "?ad=1&probe=index.html");
  page = opened.page;
  await waitForScene(page, "MainScreen", 30000);
  await page.waitForTimeout(1500);
  await tap(page, ...kPlay);
  await waitForScene(page, "LevelScreen");
  await page.waitForTimeout(1500);
  await tap(page, ...kNextPage);
  await page.waitForTimeout(800);
  await tap(page, ...kNextPage);
  await page.waitForTimeout(800);
  await tap(page, ...kMiddleCar);
  // Unlocked: the car is chosen at once, with no advertisement.
  await waitForScene(page, "Walk_car");
  const state = await record(page);
  assert.ok(!state.calls.includes("displayVideoAds"), JSON.stringify(state.calls));
  // Escape is the back key: from the drive-in back to the title.
  await page.waitForTimeout(1500);
  await page.keyboard.press("Escape");
  await waitForScene(page, "MainScreen");
  assert.deepStrictEqual(opened.problems, []);
  } finally {
    own.child.kill("SIGKILL");
  }
});

test("a missing content package gives the page's message, not a blank canvas", async () => {
  const context = await browser.newContext();
  const page = await context.newPage();
  await page.route("**/pinwheel.data", (route) => route.fulfill({ status: 404, body: "" }));
  await page.goto(address + "?probe=index.html");
  await page.waitForFunction(() => window.pinwheel.failed, null, { timeout: 30000 });
  const text = await page.locator("#message-text").textContent();
  assert.match(text, /content could not be loaded/);
  assert.ok(await page.locator("#message").isVisible());
  await context.close();
});

test("the page's parameter switches the grown-ups' gate, kept in the store", async () => {
  const context = await browser.newContext();
  const { page, problems } = await openPage(context, "?grownups=on&probe=index.html");
  await waitFor(page, "the gate in IndexedDB", () => window.pinwheel.persisted > 0 &&
    window.pinwheel.scenes.length > 0);
  await page.waitForTimeout(500);  // the first frame's writes are flushed one by one
  await page.goto(address + "pinwheel-page.css");
  assert.strictEqual(storedValue(await storeFiles(page), "grown_up_gate"), "1");
  assert.deepStrictEqual(problems, []);
  await context.close();
});

test("a damaged store is kept aside and the game starts empty; refused storage plays on and says so", async () => {
  const context = await browser.newContext();
  let opened = await openPage(context, "?probe=index.html");
  await waitFor(opened.page, "the store in IndexedDB", () => window.pinwheel.persisted > 0);
  await opened.page.goto(address + "pinwheel-page.css");
  await opened.page.evaluate(() => new Promise((resolve, reject) => {
    const open = indexedDB.open("/store");
    open.onsuccess = () => {
      const tx = open.result.transaction("FILE_DATA", "readwrite");
      const os = tx.objectStore("FILE_DATA");
      os.delete("/store/store.db-wal");
      os.put({ timestamp: new Date(), mode: 33206, contents: new TextEncoder().encode("not a database") },
             "/store/store.db");
      tx.oncomplete = resolve;
      tx.onerror = () => reject(tx.error);
    };
  }));
  const said = [];
  opened = await openPage(context, "?probe=index.html");
  opened.page.on("console", (m) => said.push(m.text()));
  await waitForScene(opened.page, "Loading_Screen");
  await waitFor(opened.page, "the new store in IndexedDB", () => window.pinwheel.persisted > 0);
  await opened.page.goto(address + "pinwheel-page.css");
  const dir = await storeFiles(opened.page);
  assert.ok(fs.existsSync(path.join(dir, "store.db.corrupt-1")), fs.readdirSync(dir).join(" "));
  assert.strictEqual(fs.readFileSync(path.join(dir, "store.db.corrupt-1"), "utf8"), "not a database");
  assert.strictEqual(storedValue(dir, "car_level"), "1");
  assert.deepStrictEqual(opened.problems, []);
  await context.close();

  // A browser that keeps nothing (IndexedDB refused, as in some private modes).
  const refusing = await browser.newContext();
  await refusing.addInitScript(() => Object.defineProperty(window, "indexedDB", { get: () => undefined }));
  const page = await refusing.newPage();
  const warnings = [];
  page.on("console", (m) => { if (m.type() === "warning") warnings.push(m.text()); });
  await page.goto(address + "?probe=index.html");
  await waitForScene(page, "Loading_Screen");
  assert.strictEqual(await page.evaluate(() => window.pinwheel.storage), "refused");
  assert.ok(warnings.some((w) => /keeps no storage/.test(w)), warnings.join("\n"));
  await refusing.close();
});

test("the back key on the title asks the page whether to leave; Quit ends the game cleanly", async () => {
  const context = await browser.newContext();
  const { page, problems } = await openPage(context, "?probe=index.html");
  await waitForScene(page, "MainScreen", 30000);
  await page.waitForTimeout(1500);  // the fade to the title ends
  await page.keyboard.press("Escape");
  await waitFor(page, "the exit question",
    () => document.getElementById("overlay-title").textContent === "Leave the game?" &&
          !document.getElementById("overlay").classList.contains("hidden"));
  assert.ok((await record(page)).calls.includes("extiDialog"));
  await page.getByRole("button", { name: "Quit" }).click();
  await waitFor(page, "the game's end", () => window.pinwheel.ended !== null);
  assert.strictEqual(await page.locator("#message-text").textContent(), "Thank you for playing!");
  assert.deepStrictEqual(problems, []);
  await context.close();
});
