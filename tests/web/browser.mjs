// Headless Chromium on the built site, with the few things the page's tests
// do: press keys as a keyboard would, read the screen, wait for it.
import puppeteer from "puppeteer-core";
import { serveSite } from "./site_server.mjs";

const chromium = process.env.PRISM_CHROMIUM ?? "/usr/bin/chromium";

// A phone held upright (touch only) and a laptop (mouse and keyboard).
export const phone = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
export const laptop = { width: 1366, height: 768, deviceScaleFactor: 1, isMobile: false, hasTouch: false };

// `viewport` as puppeteer takes it; `slow` as serveSite takes it; `at` is
// what follows the site's address ("#cobalt/articles/5").
export async function openSite(folder, { downloads, viewport, slow, at = "" } = {}) {
  const site = await serveSite(folder, { slow });
  const browser = await puppeteer.launch({
    executablePath: chromium,
    headless: true,
    // Root (as in CI) has no sandbox to drop into.
    args: ["--no-sandbox", "--autoplay-policy=no-user-gesture-required", "--mute-audio"],
  });
  const opened = await openPage(browser, site.url + at, { downloads, viewport });
  return {
    ...opened, browser, url: site.url, requests: site.log,
    async close() { await browser.close(); await site.close(); },
    // Another tab of the same browser on the site, as a friend opens a link.
    async openAnother(at, options = {}) { return openPage(browser, site.url + at, { viewport, ...options }); },
  };
}

async function openPage(browser, url, { downloads, viewport }) {
  const page = await browser.newPage();
  await page.setViewport(viewport ?? { width: 1400, height: 900 });
  const problems = [];
  page.on("pageerror", (error) => problems.push("page error: " + error.message));
  page.on("console", (message) => {
    if (["error", "warn", "warning"].includes(message.type())) problems.push("console " + message.type() + ": " + message.text());
  });
  page.on("requestfailed", (request) => {
    // A range the page gave up on because the stream brought it first is no failure.
    if (!(request.headers().range && request.failure()?.errorText === "net::ERR_ABORTED")) problems.push("request failed: " + request.url());
  });
  page.on("response", (response) => {
    if (response.status() >= 400) problems.push("HTTP " + response.status() + ": " + response.url());
  });
  const cdp = await page.createCDPSession();
  if (downloads)
    await cdp.send("Browser.setDownloadBehavior", { behavior: "allow", downloadPath: downloads, eventsEnabled: true });
  // Every draw on the canvas, every animation frame asked for and every tone
  // played, counted from the first script on.
  await page.evaluateOnNewDocument(() => {
    window.prismTestCounts = { draws: 0, pixelsDrawn: 0, animationFrames: 0, tones: [] };
    const start = OscillatorNode.prototype.start;
    OscillatorNode.prototype.start = function (...args) {
      window.prismTestCounts.tones.push({ type: this.type, frequency: this.frequency.value });
      return start.apply(this, args);
    };
    const putImageData = CanvasRenderingContext2D.prototype.putImageData;
    CanvasRenderingContext2D.prototype.putImageData = function (...args) {
      ++window.prismTestCounts.draws;
      window.prismTestCounts.pixelsDrawn += args.length >= 7 ? args[5] * args[6] : args[0].width * args[0].height;
      return putImageData.apply(this, args);
    };
    // Every text the status line under the screen shows, in turn.
    window.prismStatusLog = [];
    document.addEventListener("DOMContentLoaded", () => {
      const status = document.getElementById("status");
      if (!status) return;
      new MutationObserver(() => window.prismStatusLog.push(status.textContent))
        .observe(status, { childList: true, characterData: true, subtree: true });
    });
    const requestAnimationFrame = window.requestAnimationFrame;
    window.requestAnimationFrame = function (...args) {
      ++window.prismTestCounts.animationFrames;
      return requestAnimationFrame.apply(this, args);
    };
  });
  await page.goto(url, { waitUntil: "load" });
  // The page coordinates of the middle of a cell (1-based), or of a point
  // `dy` cell heights below it.
  const pointOf = async (row, column, dy = 0) => {
    const box = await page.evaluate(() => {
      const r = document.getElementById("screen").getBoundingClientRect();
      return { left: r.left, top: r.top, width: r.width, height: r.height };
    });
    return { x: box.left + (column - 0.5) * box.width / 80, y: box.top + (row - 0.5 + dy) * box.height / 25 };
  };
  return {
    page, problems, cdp,
    // One key press: `code` is the physical key, `key` what it types or its name.
    async press(code, key, modifiers = 0) {
      const typed = [...key].length === 1 ? key : undefined;
      await cdp.send("Input.dispatchKeyEvent", { type: typed ? "keyDown" : "rawKeyDown", code, key, text: typed, modifiers });
      await cdp.send("Input.dispatchKeyEvent", { type: "keyUp", code, key, modifiers });
    },
    // A finger's tap on a cell, or a mouse's click (right: the other button).
    async tap(row, column) {
      const { x, y } = await pointOf(row, column);
      await page.touchscreen.tap(x, y);
    },
    async click(row, column, button = "left") {
      const { x, y } = await pointOf(row, column);
      await page.mouse.click(x, y, { button });
    },
    // A finger held still on a cell for `ms`.
    async hold(row, column, ms) {
      const { x, y } = await pointOf(row, column);
      await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [{ x, y }] });
      await new Promise((done) => setTimeout(done, ms));
      await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
    },
    // A finger drawn from a cell over `rows` cell heights (negative: up), in
    // `steps` moves `ms` apart.
    async swipe(row, column, rows, { steps = 8, ms = 40 } = {}) {
      const from = await pointOf(row, column);
      await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [from] });
      for (let i = 1; i <= steps; ++i) {
        const at = await pointOf(row, column, rows * i / steps);
        await new Promise((done) => setTimeout(done, ms));
        await cdp.send("Input.dispatchTouchEvent", { type: "touchMove", touchPoints: [at] });
      }
      await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
    },
    async wheel(row, column, deltaY) {
      const { x, y } = await pointOf(row, column);
      await page.mouse.move(x, y);
      await page.mouse.wheel({ deltaY });
    },
    // Where on the screen (row, column of its first cell) a text stands.
    async find(text) {
      const rows = await this.screen();
      for (let r = 0; r < rows.length; ++r) {
        const at = [...rows[r]].join("").indexOf(text);
        if (at >= 0) return { row: r + 1, column: at + 1 + Math.floor(text.length / 2) };
      }
      throw new Error(`${text} is not on the screen:\n${rows.join("\n")}`);
    },
    screen() { return page.evaluate(() => window.prism.screen()); },
    counts() { return page.evaluate(() => ({ ...window.prismTestCounts })); },
    async waitForScreen(test, what, timeout = 15000) {
      const until = Date.now() + timeout;
      let rows = [];
      while (Date.now() < until) {
        rows = await this.screen();
        if (rows.length === 25 && test(rows.join("\n"), rows)) return rows;
        await new Promise((resolve) => setTimeout(resolve, 50));
      }
      throw new Error("the screen never showed " + what + "; it shows:\n" + rows.join("\n"));
    },
  };
}

// A test's steps, each named as it passes or fails; after the first failure
// the rest are skipped, since they build on it.
export function steps() {
  let failedOnce = false;
  return {
    async step(name, body) {
      if (failedOnce) return;
      try {
        await body();
        console.log("ok   " + name);
      } catch (error) {
        failedOnce = true;
        console.log("FAIL " + name + "\n" + (error.stack ?? error));
      }
    },
    failed: () => failedOnce,
  };
}

// Keys as the page's tests and the native reference both read them: one
// press a line, the KeyboardEvent's code, a tab, and its key (the rest of
// the line, so a space is a space). Lines starting with # are comments.
export function readKeyLines(text) {
  return text.split("\n").filter((line) => line && !line.startsWith("#")).map((line) => {
    const tab = line.indexOf("\t");
    return { code: line.slice(0, tab), key: line.slice(tab + 1) };
  });
}
