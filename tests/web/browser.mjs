// Headless Chromium on the built site, with the few things the page's tests
// do: press keys as a keyboard would, read the screen, wait for it.
import puppeteer from "puppeteer-core";
import { serveSite } from "./site_server.mjs";

const chromium = process.env.PRISM_CHROMIUM ?? "/usr/bin/chromium";

export async function openSite(folder, { downloads } = {}) {
  const site = await serveSite(folder);
  const browser = await puppeteer.launch({
    executablePath: chromium,
    headless: true,
    // Root (as in CI) has no sandbox to drop into.
    args: ["--no-sandbox", "--autoplay-policy=no-user-gesture-required", "--mute-audio"],
  });
  const page = await browser.newPage();
  await page.setViewport({ width: 1400, height: 900 });
  const problems = [];
  page.on("pageerror", (error) => problems.push("page error: " + error.message));
  page.on("console", (message) => {
    if (["error", "warn", "warning"].includes(message.type())) problems.push("console " + message.type() + ": " + message.text());
  });
  page.on("requestfailed", (request) => problems.push("request failed: " + request.url()));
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
    const requestAnimationFrame = window.requestAnimationFrame;
    window.requestAnimationFrame = function (...args) {
      ++window.prismTestCounts.animationFrames;
      return requestAnimationFrame.apply(this, args);
    };
  });
  await page.goto(site.url, { waitUntil: "load" });
  return {
    page, browser, problems, url: site.url,
    async close() { await browser.close(); await site.close(); },
    // One key press: `code` is the physical key, `key` what it types or its name.
    async press(code, key, modifiers = 0) {
      const typed = [...key].length === 1 ? key : undefined;
      await cdp.send("Input.dispatchKeyEvent", { type: typed ? "keyDown" : "rawKeyDown", code, key, text: typed, modifiers });
      await cdp.send("Input.dispatchKeyEvent", { type: "keyUp", code, key, modifiers });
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

// Keys as the page's tests and the native reference both read them: one
// press a line, the KeyboardEvent's code, a tab, and its key (the rest of
// the line, so a space is a space). Lines starting with # are comments.
export function readKeyLines(text) {
  return text.split("\n").filter((line) => line && !line.startsWith("#")).map((line) => {
    const tab = line.indexOf("\t");
    return { code: line.slice(0, tab), key: line.slice(tab + 1) };
  });
}
