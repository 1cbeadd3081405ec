// The README's pictures of the web edition on a phone: held upright at the
// main menu and in a text (with the key bar), and on its side in a text.
// Walked there by links, as a reader sent one would be.
//   node tests/web/phone_screenshots.mjs SITE_FOLDER OUTPUT_FOLDER
import { resolve, join } from "node:path";
import { openSite, phone } from "./browser.mjs";

const [site, out] = process.argv.slice(2).map((p) => p && resolve(p));
if (!site || !out) {
  console.error("usage: node phone_screenshots.mjs SITE_FOLDER OUTPUT_FOLDER");
  process.exit(2);
}
const upright = { ...phone, deviceScaleFactor: 2 };
const onItsSide = { ...upright, width: upright.height, height: upright.width, isLandscape: true };
const shots = [
  ["phone-menu", "#cobalt", upright, (text) => text.includes("Exit Prism")],
  ["phone-reader", "#amber/articles/5", upright, (text) => text.includes("% viewed")],
  ["phone-landscape", "#phantom/gallery/1", onItsSide, (text) => text.includes("% viewed")],
];
for (const [name, at, viewport, ready] of shots) {
  const opened = await openSite(site, { viewport, at });
  await opened.waitForScreen(ready, name);
  await new Promise((done) => setTimeout(done, 1200));  // the fade in is over
  await opened.page.screenshot({ path: join(out, name + ".png") });
  console.log(join(out, name + ".png"));
  await opened.close();
}
