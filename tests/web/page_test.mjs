// The web edition in a real browser: the page loads cleanly, the intro
// draws, keys reach the theme chooser and the main menu, waiting draws
// nothing, a text opens in the reader and a gallery piece in the viewer, a
// form blinks its cursor, beeps and offers a download holding exactly the
// bytes the native program writes, and the end offers a new start.
//   node page_test.mjs SITE_FOLDER FORM_REFERENCE_PROGRAM
import { execFileSync } from "node:child_process";
import { mkdtempSync, readdirSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import assert from "node:assert/strict";
import { openSite, readKeyLines, steps } from "./browser.mjs";

const here = dirname(fileURLToPath(import.meta.url));
const [siteFolder, referenceProgram] = process.argv.slice(2).map((p) => resolve(p));
if (!siteFolder || !referenceProgram) {
  console.error("usage: node page_test.mjs SITE_FOLDER FORM_REFERENCE_PROGRAM");
  process.exit(2);
}
const formKeysFile = join(here, "artist_form.keys");
const artistForm = 1;
const sleep = (ms) => new Promise((done) => setTimeout(done, ms));
const scratch = mkdtempSync(join(tmpdir(), "prism-web-test-"));
const downloads = join(scratch, "downloads");
const reference = join(scratch, "reference");

const site = await openSite(siteFolder, { downloads });
const { page } = site;
const { step, failed } = steps();

const enter = () => site.press("Enter", "Enter");
const escape = () => site.press("Escape", "Escape");
const down = () => site.press("ArrowDown", "ArrowDown");
const menuShown = (text) => text.includes("Introduction") && text.includes("Exit Prism") && text.includes("F1 help");

await step("the page loads without errors and draws its first frame", async () => {
  await page.waitForFunction(() => performance.getEntriesByName("prism-first-frame").length > 0, { timeout: 10000 });
  assert.deepEqual(site.problems, []);
});

await step("the intro draws on the canvas and in the screen's text", async () => {
  await site.waitForScreen((text) => /[█▓▒░]/.test(text), "the intro's art");
  const rows = await site.screen();
  assert.equal(rows.length, 25);
  for (const row of rows) assert.equal([...row].length, 80);
  const lit = await page.evaluate(() => {
    const pixels = document.getElementById("screen").getContext("2d").getImageData(0, 0, 640, 400).data;
    let count = 0;
    for (let i = 0; i < pixels.length; i += 4) if (pixels[i] | pixels[i + 1] | pixels[i + 2]) ++count;
    return count;
  });
  assert.ok(lit > 1000, `only ${lit} pixels lit`);
});

await step("the screen is centred, whole and 8:5 in every window: a whole scale where one fills it, else smooth and filling", async () => {
  // [width, height, device pixels per CSS pixel, device pixels per screen pixel (0: a smooth scale)]
  const windows = [[1400, 900, 1, 2], [1300, 850, 1, 2], [1400, 900, 2, 4], [800, 600, 1, 0], [1920, 1080, 1, 0],
                   [1366, 768, 1, 0], [400, 800, 1, 0], [844, 390, 3, 0]];
  for (const [width, height, deviceScaleFactor, scale] of windows) {
    await page.setViewport({ width, height, deviceScaleFactor });
    await page.waitForFunction((w) => window.innerWidth === w, {}, width);
    await sleep(300);  // the page's resize handler has run
    const box = await page.evaluate(() => {
      const r = document.getElementById("screen").getBoundingClientRect();
      const below = ["keys", "typing", "bar"].reduce((sum, id) => sum + document.getElementById(id).offsetHeight, 0);
      return { left: r.left, top: r.top, right: r.right, bottom: r.bottom, width: r.width, height: r.height,
               room: window.innerHeight - below, smooth: document.getElementById("screen").classList.contains("smooth") };
    });
    const what = `${width}x${height}@${deviceScaleFactor}: ${JSON.stringify(box)}`;
    assert.ok(box.left >= 0 && box.top >= 0 && box.right <= width && box.bottom <= box.room + 0.5, "cut off in " + what);
    assert.ok(Math.abs(box.left - (width - box.right)) <= 1, "not centred in " + what);
    assert.ok(Math.abs(box.width / box.height - 1.6) < 0.01, "not 8:5 in " + what);
    assert.equal(box.smooth, scale === 0, "smoothing in " + what);
    if (scale) assert.equal(box.width * deviceScaleFactor, 640 * scale, "scale in " + what);
    else assert.ok(Math.abs(box.width - width) < 1 || Math.abs(box.height - box.room) < 1, "the room is not filled in " + what);
  }
  await page.setViewport({ width: 1400, height: 900 });
});

await step("keys stop the intro and reach the theme chooser, then the main menu", async () => {
  await site.press("KeyA", "a");  // the intro drops its first key
  await site.press("KeyB", "b");
  await site.waitForScreen((text) => text.includes("menu looks") && text.includes("cobalt <kin>"), "the theme chooser");
  await down();
  await enter();
  await site.waitForScreen(menuShown, "the main menu");
});

await step("waiting at the main menu draws nothing and asks for no animation frames", async () => {
  await sleep(500);  // the menu's fade in is over
  const before = await site.counts();
  await sleep(1500);
  const after = await site.counts();
  assert.equal(after.draws, before.draws, "the canvas was drawn while the screen stood still");
  assert.equal(after.animationFrames, 0);
});

await step("a text opens in the reader", async () => {
  await enter();  // Introduction
  await site.waitForScreen((text) => text.includes("Welcome to Prism") && text.includes("Coder's Notes"), "the section's list");
  await enter();
  await site.waitForScreen((text) => text.includes("title ; Welcome to Prism!") && text.includes("% viewed"), "the reader");
  await site.press("PageDown", "PageDown");
  await site.waitForScreen((text) => !text.includes("why another mag?"), "the next page of the text");
  await escape();
  await site.waitForScreen((text) => text.includes("Coder's Notes") && !text.includes("% viewed"), "the section's list again");
  await escape();
  await site.waitForScreen(menuShown, "the main menu again");
});

await step("a gallery piece opens in the viewer", async () => {
  for (let i = 0; i < 3; ++i) await down();  // ANSi Artwork
  await enter();
  const inList = (text) => text.includes("NIGHTCTY.ANS") && text.includes("Overall Winner");
  await site.waitForScreen(inList, "the gallery list");
  await enter();  // the first piece
  await site.waitForScreen((text) => !inList(text) && /[█▓▒░▀▄]{20}/.test(text), "the viewer with a piece");
  await escape();
  await site.waitForScreen(inList, "the gallery list again");
  await escape();
  await site.waitForScreen(menuShown, "the main menu again");
});

await step("a form's download holds exactly the bytes of the native program's file", async () => {
  for (let i = 0; i < 2; ++i) await down();  // Applications
  await enter();
  await site.waitForScreen((text) => text.includes("Distro Site"), "the applications' list");
  await enter();  // Artist
  await site.waitForScreen((text) => !text.includes("Distro Site"), "the artist's form");
  await sleep(500);  // the form fades in before its first field takes keys
  // The field's cursor blinks, and only its cell is drawn again.
  // Wait for three turns rather than a fixed time: a busy machine may give
  // the page fewer turns in a given second, and the check is what is drawn.
  const before = await site.counts();
  let after = before;
  for (let i = 0; i < 100 && after.draws - before.draws < 3; ++i) {
    await sleep(100);
    after = await site.counts();
  }
  const cell = 8 * 16;
  assert.ok(after.draws - before.draws >= 3, `the cursor turned ${after.draws - before.draws} times in 10 s`);
  assert.equal(after.pixelsDrawn - before.pixelsDrawn, (after.draws - before.draws) * cell);
  for (const { code, key } of readKeyLines(readFileSync(formKeysFile, "utf8"))) await site.press(code, key);
  const { tones } = await site.counts();
  assert.deepEqual(tones, [{ type: "square", frequency: 250 }], "the beep of the arrow key in the handle's field");
  await site.waitForScreen((text) => text.includes("Distro Site"), "the applications' list after the thank-you panel");

  const link = await page.waitForSelector("#files a", { timeout: 5000 });
  const name = await link.evaluate((a) => a.download);
  await link.click();
  let saved = [];
  for (let i = 0; i < 100 && !(saved.length === 1 && !saved[0].endsWith(".crdownload")); ++i) {
    await sleep(100);
    saved = readdirSync(downloads);
  }
  assert.equal(saved.length, 1, "one downloaded file: " + saved);

  execFileSync("mkdir", ["-p", reference]);
  execFileSync(referenceProgram, [String(artistForm), formKeysFile], { cwd: reference });
  const written = readdirSync(reference);
  assert.deepEqual(written, [name], "the native program wrote the file the page offers");
  assert.equal(saved[0], name);
  const expected = readFileSync(join(reference, name));
  const got = readFileSync(join(downloads, saved[0]));
  assert.ok(expected.length > 100, "the native file has the answers");
  assert.ok(got.equals(expected), "the downloaded bytes differ from the native file:\n" + got.toString("latin1") +
            "\n--- native:\n" + expected.toString("latin1"));
  await escape();
  await site.waitForScreen((text) => menuShown(text) && !text.includes("Distro Site"), "the main menu again");
});

await step("the exit box ends with the credits and the page offers a new start", async () => {
  await escape();
  await site.waitForScreen((text) => text.includes("YEAH") && text.includes("NAH"), "the exit box");
  await enter();
  await page.waitForSelector("#ended:not([hidden])", { timeout: 10000 });
  const credits = await site.screen();
  assert.ok(!menuShown(credits.join("\n")), "the credits replace the menu");
  await page.click("#restart");
  await page.waitForSelector("#ended[hidden]", { hidden: false, timeout: 5000 });
  await site.waitForScreen((text) => text !== credits.join("\n") && /[█▓▒░]/.test(text), "the intro again");
});

await step("nothing went wrong on the page meanwhile", async () => {
  assert.deepEqual(site.problems, []);
});

await site.close();
rmSync(scratch, { recursive: true, force: true });
process.exit(failed() ? 1 : 0);
