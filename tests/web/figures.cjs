// The page's figures, by hand (not a test): the download as served, the time
// from navigation to the first frame and to the title, and the demo's frame
// times in the page (WebGL on SwiftShader) beside the desktop's (GLES2 on
// llvmpipe), both played at once. Needs build-web/web and build/pinwheel.
//   node tests/web/figures.cjs
"use strict";

const { spawn, execFile } = require("node:child_process");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const { chromium } = require("playwright-core");

const root = path.resolve(__dirname, "../..");
const webDir = path.join(root, "build-web/web");
const args = ["--use-angle=swiftshader", "--enable-unsafe-swiftshader"];
if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");

function percentile(sorted, p) {
  return sorted[Math.min(sorted.length - 1, Math.floor((p / 100) * sorted.length))];
}

(async () => {
  const server = spawn("python3", [path.join(root, "platform/web/serve.py"), webDir, "0"],
                       { stdio: ["ignore", "pipe", "inherit"] });
  const address = await new Promise((resolve) => server.stdout.once("data", (c) => resolve(String(c).trim())));
  const browser = await chromium.launch({ executablePath: "/usr/bin/chromium", args });
  try {
    // As served: what the browser received, gzip where the server sent it.
    const context = await browser.newContext();
    const page = await context.newPage();
    await page.setViewportSize({ width: 1024, height: 768 });
    const sizes = {};
    page.on("response", async (response) => {
      const name = new URL(response.url()).pathname.split("/").pop() || "index.html";
      const headers = await response.allHeaders();
      sizes[name] = { bytes: Number(headers["content-length"] || 0), encoding: headers["content-encoding"] || "none" };
    });
    await page.goto(address + "?probe=index.html");
    await page.waitForFunction(() => window.pinwheel.scenes.some((s) => s[0] === "MainScreen"),
                               null, { timeout: 60000 });
    const times = await page.evaluate(() => ({
      firstFrame: window.pinwheel.firstFrameAt,
      title: window.pinwheel.scenes.find((s) => s[0] === "MainScreen")[2],
    }));
    console.log("served:");
    for (const [name, s] of Object.entries(sizes))
      console.log("  " + name.padEnd(20) + String(s.bytes).padStart(10) + " bytes (" + s.encoding + ")");
    console.log("navigation to first frame " + times.firstFrame.toFixed(0) + " ms, to the title " +
                times.title.toFixed(0) + " ms (the loading screen plays 10 s)");
    await context.close();

    // The demo drawn in full in the page and headless on the desktop, at once.
    const trace = path.join(fs.mkdtempSync(path.join(os.tmpdir(), "pinwheel-figures-")), "frames.txt");
    const desktop = new Promise((resolve) => execFile(path.join(root, "build/pinwheel"),
      ["--headless", "--demo", "--frame-times", trace, "--screenshot-dir", path.dirname(trace)], { env: { ...process.env, PINWHEEL_PROBE_URL: address } },
      (error, stdout) => resolve(stdout)));
    const demo = await (await browser.newContext()).newPage();
    await demo.setViewportSize({ width: 1024, height: 768 });
    await demo.goto(address + "?demo&probe=index.html");
    await demo.waitForFunction(() => window.pinwheel.ended !== null, null, { timeout: 600000, polling: 1000 });
    const frames = await demo.evaluate(() => window.pinwheel.frames);
    const ms = frames.filter((f) => !f[5]).map((f) => f[2] + f[3] + f[4]).sort((a, b) => a - b);
    const gaps = [];
    for (let i = 1; i < frames.length; ++i) gaps.push(frames[i][6] - frames[i - 1][6]);
    gaps.sort((a, b) => a - b);
    console.log("page, SwiftShader: " + ms.length + " frames, p50 " + percentile(ms, 50).toFixed(2) + " ms, p99 " +
                percentile(ms, 99).toFixed(2) + " ms, longest " + ms[ms.length - 1].toFixed(2) +
                " ms; between animation frames p50 " + percentile(gaps, 50).toFixed(1) + " ms, p99 " +
                percentile(gaps, 99).toFixed(1) + " ms, longest " + gaps[gaps.length - 1].toFixed(1) + " ms");
    console.log("desktop, llvmpipe:\n" + (await desktop).split("\n").filter((l) => /p50|p99|longest/.test(l)).join("\n"));
  } finally {
    await browser.close();
    server.kill();
  }
})();
