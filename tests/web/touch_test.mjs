// The web edition read without a keyboard: on a phone with taps, swipes, a
// long press and the key bar, and on a laptop with the mouse. Both run over
// a slow line, so the first screen has to come before the issue has arrived.
// They check the text a screen reader gets, links that open a place in a
// fresh tab, and a reader's own art file shown in the viewer (wide art at
// its own width).
//   node touch_test.mjs SITE_FOLDER
import { readdirSync, readFileSync } from "node:fs";
import { brotliDecompressSync, gunzipSync } from "node:zlib";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import assert from "node:assert/strict";
import { laptop, openSite, phone, steps } from "./browser.mjs";

const here = dirname(fileURLToPath(import.meta.url));
const siteFolder = process.argv[2] && resolve(process.argv[2]);
if (!siteFolder) {
  console.error("usage: node touch_test.mjs SITE_FOLDER");
  process.exit(2);
}
const sleep = (ms) => new Promise((done) => setTimeout(done, ms));
const artFixture = join(here, "..", "fixtures", "art", "lantern.ans");
// The issue comes in 8 KB every 40 ms: about 200 KB a second, three seconds for all of it.
const slow = { piece: 8192, pause: 40 };

const menuShown = (text) => text.includes("Introduction") && text.includes("Exit Prism") && text.includes("F1 help");
const sectionShown = (text) => text.includes("Welcome to Prism") && text.includes("Coder's Notes");
const readerShown = (text) => text.includes("title ; Welcome to Prism!") && text.includes("% viewed");
const windowRows = (rows) => rows.slice(5, 23).join("\n");  // the reader's text, rows 6-23

const { step, failed } = steps();

// An ANSI file `columns` wide (its SAUCE record says so): each row starts
// with its name and ends in a run of full blocks at the far right.
function wideArt(columns, rows = 25) {
  const bytes = [];
  const text = (string) => { for (const character of string) bytes.push(character.charCodeAt(0)); };
  for (let row = 1; row <= rows; ++row) {
    const name = `wide row ${row}`;
    text(name + " ".repeat(columns - 20 - name.length));
    for (let i = 0; i < 19; ++i) bytes.push(0xDB);
    text("\r\n");
  }
  const size = bytes.length;
  bytes.push(0x1A);
  const record = new Uint8Array(128);
  const put = (at, string) => { for (let i = 0; i < string.length; ++i) record[at + i] = string.charCodeAt(i); };
  const word = (at, value, length) => { for (let i = 0; i < length; ++i) record[at + i] = (value >> (8 * i)) & 0xFF; };
  put(0, "SAUCE00");
  put(7, "wide".padEnd(35, " "));
  put(82, "20261225");
  word(90, size, 4);
  record[94] = 1;  // character art
  record[95] = 1;  // ANSI
  word(96, columns, 2);
  word(98, rows, 2);
  bytes.push(...record);
  return bytes;
}

// Everything a screen reader is given, from the browser's accessibility tree.
async function spokenText(page) {
  const tree = await page.accessibility.snapshot({ interestingOnly: false });
  const names = [];
  const walk = (node) => { if (node.name) names.push(node.name); for (const child of node.children ?? []) walk(child); };
  walk(tree);
  return names.join("\n");
}

async function run(mode) {
  const touch = mode === "phone";
  const site = await openSite(siteFolder, { viewport: touch ? phone : laptop, slow });
  const { page } = site;
  const label = (name) => `${mode}: ${name}`;
  // A tap with a finger or a click with the mouse, on a cell or on a text shown.
  const hit = async (where) => {
    const { row, column } = typeof where === "string" ? await site.find(where) : where;
    if (touch) await site.tap(row, column);
    else await site.click(row, column);
  };
  const back = async () => {
    if (touch) await page.click('#keys button[aria-label^="Escape"]');
    else await site.click(12, 40, "right");
  };

  await step(label("the first frame comes before the issue has fully arrived"), async () => {
    await page.waitForFunction(() => performance.getEntriesByName("prism-first-frame").length > 0, { timeout: 10000 });
    await site.waitForScreen((text) => /[█▓▒░]/.test(text), "the intro's art");
    const times = await page.waitForFunction(() => {
      const issue = performance.getEntriesByType("resource").find((entry) => entry.name.endsWith("/prism.dat"));
      const first = performance.getEntriesByName("prism-first-frame")[0];
      return issue && issue.responseEnd > 0 && { first: first.startTime, issueDone: issue.responseEnd };
    }, { timeout: 20000 }).then((handle) => handle.jsonValue());
    assert.ok(times.first < times.issueDone - 1000,
              `the first frame at ${times.first} ms, the whole issue at ${times.issueDone} ms`);
  });

  await step(label(touch ? "the key bar is there with a name on every key" : "no key bar without touch"), async () => {
    const keys = await page.$$eval("#keys button", (buttons) => buttons.map((b) => ({
      name: b.getAttribute("aria-label"), shown: b.offsetParent !== null })));
    assert.ok(keys.length >= 11);
    for (const key of keys) {
      assert.ok(key.name, "a key without a name");
      assert.equal(key.shown, touch, key.name);
    }
    if (!touch) return;
    const names = keys.map((k) => k.name.split(",")[0]);
    for (const name of ["Escape", "Enter", "Up", "Down", "Left", "Right", "Page up", "Page down", "F1", "Plus", "Minus"])
      assert.ok(names.includes(name), name + " missing from " + names);
  });

  await step(label("taps stop the intro and reach a text through the chooser, the menu and the section"), async () => {
    await hit({ row: 12, column: 40 });  // the intro lets one key go
    await sleep(100);
    await hit({ row: 12, column: 40 });  // the next stops the scroll
    await sleep(100);
    await hit({ row: 12, column: 40 });  // and one more leaves it
    await site.waitForScreen((text) => text.includes("cobalt <kin>"), "the theme chooser");
    await sleep(500);
    await hit("cobalt <kin>");
    await site.waitForScreen(menuShown, "the main menu");
    await sleep(500);
    await hit("Introduction");
    await site.waitForScreen(sectionShown, "the section's list");
    await sleep(300);
    await hit("Welcome to Prism");
    await site.waitForScreen(readerShown, "the reader");
    assert.equal(await page.evaluate(() => location.hash), "#cobalt/introduction/1");
  });

  await step(label("a swipe scrolls the text a row at a time, a fling a page"), async () => {
    await sleep(500);
    const before = await site.screen();
    if (touch) await site.swipe(18, 40, -3, { steps: 6, ms: 60 });  // three rows up, slowly
    else await site.wheel(18, 40, 3 * 33);
    const after = await site.waitForScreen((text, rows) => rows[5] === before[8], "the text three rows on");
    assert.equal(after[5], before[8]);
    if (touch) await site.swipe(20, 40, -12, { steps: 1, ms: 0 });  // a flick
    else await site.press("PageDown", "PageDown");
    await site.waitForScreen((text, rows) => !windowRows(rows).includes(after[22]), "a page on");
  });

  await step(label("the accessibility tree holds the screen's words and says what opened"), async () => {
    // The screen has settled when the paging is over; the text follows it.
    let spoken = "", line = "";
    for (const until = Date.now() + 8000; Date.now() < until; await sleep(200)) {
      const rows = await site.screen();
      line = rows[10].trim().split(/\s+/).slice(0, 3).join(" ");
      spoken = await spokenText(page);
      if (spoken.includes(line)) break;
    }
    for (const word of ["Welcome", "viewed"]) assert.ok(spoken.includes(word), word + " is not in:\n" + spoken);
    // A line of the text itself, as it stands on the screen.
    assert.ok(spoken.includes(line), `"${line}" is not in:\n${spoken}`);
    const said = await page.$eval("#said", (region) => ({ live: region.getAttribute("aria-live"), text: region.textContent }));
    assert.equal(said.live, "polite");
  });

  await step(label(touch ? "the key bar's Esc goes back to the section" : "a right click goes back to the section"), async () => {
    await back();
    await site.waitForScreen((text) => sectionShown(text) && !text.includes("% viewed"), "the section's list again");
    assert.equal(await page.evaluate(() => location.hash), "#cobalt/introduction");
  });

  await step(label("the highlighted item is marked for a screen reader and said when it moves"), async () => {
    if (touch) await page.click('#keys button[aria-label="Down"]');
    else await site.press("ArrowDown", "ArrowDown");
    await page.waitForFunction(() => document.querySelector('#text [aria-current="true"]')?.textContent.includes("Member"),
                               { timeout: 5000 });
    await page.waitForFunction(() => document.getElementById("said").textContent.includes("Member & Site List"), { timeout: 5000 });
    const spoken = await spokenText(page);
    assert.ok(spoken.includes("Member & Site List"), spoken);
    // The section's entries read together and in order, not mixed with the main menu beside them.
    const entries = await page.$$eval("#text li", (items) => items.map((item) => item.textContent));
    assert.deepEqual(entries, ["Welcome to Prism", "Member & Site List", "Greetings & Beatings", "Coder's Notes"]);
    const order = ["Welcome to Prism", "Member & Site List", "Greetings & Beatings", "Coder's Notes"].map((e) => spoken.indexOf(e));
    assert.deepEqual([...order].sort((a, b) => a - b), order, spoken);
    if (touch) await page.click('#keys button[aria-label="Up"]');
    else await site.press("ArrowUp", "ArrowUp");
  });

  await step(label(touch ? "a long press goes back to the main menu" : "Esc from the keyboard still works"), async () => {
    await sleep(300);
    if (touch) await site.hold(12, 40, 900);
    else await site.press("Escape", "Escape");
    await site.waitForScreen((text) => menuShown(text) && !text.includes("Coder's Notes"), "the main menu again");
    assert.equal(await page.evaluate(() => location.hash), "#cobalt");
  });

  await step(label("a reader's own art file is shown in the viewer, and Esc brings the magazine back"), async () => {
    const menu = (await site.screen()).join("\n");
    if (touch) {
      // Dropped on the page.
      const bytes = [...readFileSync(artFixture)];
      await page.evaluate((data) => {
        const transfer = new DataTransfer();
        transfer.items.add(new File([new Uint8Array(data)], "lantern.ans"));
        document.dispatchEvent(new DragEvent("drop", { dataTransfer: transfer, bubbles: true, cancelable: true }));
      }, bytes);
    } else {
      // Picked with the button.
      const [chooser] = await Promise.all([page.waitForFileChooser(), page.click("#open-art")]);
      await chooser.accept([artFixture]);
    }
    await site.waitForScreen((text) => text.includes("the lantern"), "the lantern in the viewer");
    await back();
    await site.waitForScreen((text) => text === menu, "the main menu as it was");
  });

  await step(label("wide art fills a canvas of its own width, pans past 400 columns, and Esc brings back 640x400"), async () => {
    const menu = (await site.screen()).join("\n");
    const drop = (name, data) => page.evaluate((name, data) => {
      const transfer = new DataTransfer();
      transfer.items.add(new File([new Uint8Array(data)], name));
      document.dispatchEvent(new DragEvent("drop", { dataTransfer: transfer, bubbles: true, cancelable: true }));
    }, name, data);
    const canvasWidth = () => page.$eval("#screen", (canvas) => canvas.width);
    // Grey where a column's blocks are drawn (1-based column, top row), black left of them.
    // (Read through a copy made for reading, so the page's own canvas
    // stays as the page keeps it.)
    const litAt = (column) => page.$eval("#screen", (canvas, x) => {
      const copy = document.createElement("canvas");
      copy.width = copy.height = 1;
      const context = copy.getContext("2d", { willReadFrequently: true });
      context.drawImage(canvas, x, 8, 1, 1, 0, 0, 1, 1);
      return context.getImageData(0, 0, 1, 1).data[0] > 0;
    }, (column - 1) * 8 + 4);
    for (const { columns, shown } of [{ columns: 160, shown: 160 }, { columns: 440, shown: 400 }]) {
      await drop(`wide${columns}.ans`, wideArt(columns));
      await site.waitForScreen((text) => text.startsWith("wide row 1 "), `the ${columns}-column art`);
      await page.waitForFunction((pixels) => document.getElementById("screen").width === pixels, { timeout: 5000 }, shown * 8);
      assert.equal(await page.$eval("#screen", (canvas) => canvas.height), 400);
      const box = await page.$eval("#screen", (canvas) => { const r = canvas.getBoundingClientRect(); return r.width / r.height; });
      assert.ok(Math.abs(box - shown * 8 / 400) < 0.02, `the canvas is drawn in its shape (${box})`);
      if (columns === shown) {
        assert.ok(await litAt(columns - 2), "the right edge's blocks");
        assert.ok(!(await litAt(columns - 25)), "black left of them");
      } else {
        assert.ok(!(await litAt(shown)), "the blocks are past the right edge");
        // Right pans a column; Ctrl+Right a screen, which brings the far end in.
        await site.press("ArrowRight", "ArrowRight");
        await site.waitForScreen((text) => text.startsWith("ide row 1 "), "the art a column on");
        await site.press("ArrowRight", "ArrowRight", 2);
        const end = Date.now() + 5000;
        while (!(await litAt(shown - 2)) && Date.now() < end) await sleep(100);
        assert.ok(await litAt(shown - 2), "the far end's blocks at the right edge");
        assert.equal(await canvasWidth(), shown * 8);
      }
      await back();
      await site.waitForScreen((text) => text === menu, "the main menu as it was");
      await page.waitForFunction(() => document.getElementById("screen").width === 640, { timeout: 5000 });
      const shape = await page.$eval("#screen", (canvas) => { const r = canvas.getBoundingClientRect(); return r.width / r.height; });
      assert.ok(Math.abs(shape - 1.6) < 0.02, `the magazine's 8:5 again (${shape})`);
    }
  });

  await step(label("a form's field raises a text field whose typing goes in as keys"), async () => {
    await hit("Applications");
    await site.waitForScreen((text) => text.includes("Distro Site"), "the applications' list");
    await sleep(300);
    await hit("Artist");
    await site.waitForScreen((text) => !text.includes("Distro Site"), "the artist's form");
    if (touch) {
      await page.waitForSelector("#typing:not([hidden])", { timeout: 5000 });
      assert.ok(await page.evaluate(() => document.activeElement === document.getElementById("typing")), "the field has the focus");
      await sleep(300);
      await site.cdp.send("Input.insertText", { text: "Zorro" });
      await site.waitForScreen((text) => text.includes("Zorro"), "the typed handle");
    } else {
      assert.ok(await page.$eval("#typing", (field) => field.hidden), "no text field with a keyboard at hand");
    }
  });

  await step(label("an address opens its place in a fresh page, with Esc leading back as if walked there"), async () => {
    const friend = await site.openAnother("#amber/gallery/9");
    const started = Date.now();
    await friend.waitForScreen((text) => text.includes("% viewed") && !text.includes("Overall Winner"), "the ninth piece", 20000);
    const took = Date.now() - started;
    const rows = await friend.screen();
    assert.ok(!rows.join("\n").includes("menu looks"), "the theme chooser is passed by");
    if (touch) await friend.page.click('#keys button[aria-label^="Escape"]');
    else await friend.click(12, 40, "right");
    // The list, with the ninth piece still highlighted as it would be after walking there.
    await friend.waitForScreen((text) => /Overall Ranking -  9 -/.test(text), "the gallery list on the ninth piece");
    await friend.page.waitForFunction(() => location.hash === "#amber/gallery", { timeout: 5000 });
    assert.deepEqual(friend.problems, []);
    // While the piece was on its way the page said so.
    const said = await friend.page.evaluate(() => window.prismStatusLog);
    assert.ok(said.some((text) => /^Reading the issue…( \d+ %)?$/.test(text)), JSON.stringify(said));
    assert.equal(await friend.page.$eval("#status", (status) => status.textContent), "");
    // The piece lies at the far end of the issue: asked for by its range, not waited for behind the rest.
    assert.ok(site.requests.some((request) => request.includes("/prism.dat bytes=")), site.requests.join("\n"));
    console.log(`     (${mode}: the link's place showed ${took} ms after opening)`);
    await friend.page.close();
  });

  await step(label("nothing went wrong on the page meanwhile"), async () => {
    assert.deepEqual(site.problems, []);
  });
  await site.close();
}

await step("every file of the site has its gzip and brotli copies beside it, holding the same bytes", async () => {
  for (const name of readdirSync(siteFolder).filter((n) => /\.(html|js|wasm|dat)$/.test(n))) {
    const bytes = readFileSync(join(siteFolder, name));
    assert.ok(gunzipSync(readFileSync(join(siteFolder, name + ".gz"))).equals(bytes), name + ".gz");
    assert.ok(brotliDecompressSync(readFileSync(join(siteFolder, name + ".br"))).equals(bytes), name + ".br");
  }
});

await run("phone");
await run("laptop");
process.exit(failed() ? 1 : 0);
