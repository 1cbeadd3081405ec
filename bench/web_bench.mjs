// What the web edition costs, measured in headless Chromium on the built
// site: the page's weight, the time to its first frame, and the CPU it
// takes while the magazine waits at the main menu and while the intro
// scrolls. Each figure is the median of several page loads.
//   bash scripts/web.sh && node bench/web_bench.mjs [build-web] [runs]
import { readFileSync, readdirSync, statSync } from "node:fs";
import { gzipSync } from "node:zlib";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";

const here = dirname(fileURLToPath(import.meta.url));
const { openSite } = await import(join(here, "../tests/web/browser.mjs"));
const site = resolve(process.argv[2] ?? join(here, "../build-web"));
const runs = Number(process.argv[3] ?? 5);
const sleep = (ms) => new Promise((done) => setTimeout(done, ms));
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const kb = (bytes) => (bytes / 1024).toFixed(0) + " KB";

console.log("page weight (as served / gzipped):");
let total = 0, totalGzipped = 0;
// The precompressed copies beside the files are what a server may send instead.
for (const name of readdirSync(site).filter((n) => !/\.(gz|br)$/.test(n)).sort()) {
  const bytes = statSync(join(site, name)).size;
  const gzipped = gzipSync(readFileSync(join(site, name)), { level: 9 }).length;
  total += bytes;
  totalGzipped += gzipped;
  console.log(`  ${name.padEnd(14)} ${kb(bytes).padStart(8)} ${kb(gzipped).padStart(8)}`);
}
console.log(`  ${"all".padEnd(14)} ${kb(total).padStart(8)} ${kb(totalGzipped).padStart(8)}`);

// The CPU time of this browser's processes (the one puppeteer started and
// everything below it), in clock ticks.
function browserTicks(rootPid) {
  const processes = new Map();
  for (const pid of readdirSync("/proc").filter((entry) => /^\d+$/.test(entry))) {
    try {
      const stat = readFileSync(`/proc/${pid}/stat`, "utf8");
      const fields = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
      processes.set(Number(pid), { parent: Number(fields[1]), ticks: Number(fields[11]) + Number(fields[12]) });
    } catch {}
  }
  const ours = (pid) => {
    for (let at = pid; at > 1; at = processes.get(at)?.parent ?? 0) if (at === rootPid) return true;
    return false;
  };
  let ticks = 0;
  for (const [pid, { ticks: used }] of processes) if (ours(pid)) ticks += used;
  return ticks;
}
const ticksPerSecond = 100;

async function cpuOver(session, seconds) {
  const root = session.browser.process().pid;
  const before = await session.page.metrics(), ticksBefore = browserTicks(root);
  await sleep(seconds * 1000);
  const after = await session.page.metrics(), ticksAfter = browserTicks(root);
  return {
    page: (after.TaskDuration - before.TaskDuration) / seconds,
    browser: (ticksAfter - ticksBefore) / ticksPerSecond / seconds,
  };
}

// The intro left alone, from its first frame to its "press any key": the
// pacing, to hold against the native program's delays.
{
  const session = await openSite(site);
  await session.page.waitForFunction(() => performance.getEntriesByName("prism-first-frame").length > 0, { timeout: 10000 });
  const start = await session.page.evaluate(() => performance.getEntriesByName("prism-first-frame")[0].startTime);
  await session.waitForScreen((text) => text.includes("press any key"), "the intro's end", 60000);
  const end = await session.page.evaluate(() => performance.now());
  console.log(`the intro untouched, first frame to its "press any key": ${((end - start) / 1000).toFixed(2)} s`);
  await session.close();
}

// Over a slow line (200 KB/s for prism.dat): the first frame against the
// moment the whole issue has arrived.
{
  const frames = [], arrivals = [];
  for (let run = 0; run < Math.min(runs, 3); ++run) {
    const session = await openSite(site, { slow: { piece: 8192, pause: 40 } });
    const times = await session.page.waitForFunction(() => {
      const issue = performance.getEntriesByType("resource").find((entry) => entry.name.endsWith("/prism.dat"));
      const first = performance.getEntriesByName("prism-first-frame")[0];
      return issue && first && issue.responseEnd > 0 && { first: first.startTime, issue: issue.responseEnd };
    }, { timeout: 30000 }).then((handle) => handle.jsonValue());
    frames.push(times.first);
    arrivals.push(times.issue);
    await session.close();
  }
  console.log(`at 200 KB/s: first frame median ${median(frames).toFixed(0)} ms, the whole issue in at median ` +
              `${median(arrivals).toFixed(0)} ms`);
}

const firstFrames = [], idlePage = [], idleBrowser = [], introPage = [], introBrowser = [];
for (let run = 0; run < runs; ++run) {
  const session = await openSite(site);
  const { page } = session;
  await page.waitForFunction(() => performance.getEntriesByName("prism-first-frame").length > 0, { timeout: 10000 });
  firstFrames.push(await page.evaluate(() => performance.getEntriesByName("prism-first-frame")[0].startTime));
  await sleep(1500);  // the intro's fade in is over; it scrolls
  const intro = await cpuOver(session, 3);
  introPage.push(intro.page);
  introBrowser.push(intro.browser);
  await session.press("KeyA", "a");
  await session.press("KeyB", "b");
  await session.waitForScreen((text) => text.includes("menu looks"), "the theme chooser");
  await session.press("Enter", "Enter");
  await session.waitForScreen((text) => text.includes("Exit Prism") && text.includes("F1 help"), "the main menu");
  await sleep(1000);
  const idle = await cpuOver(session, 5);
  idlePage.push(idle.page);
  idleBrowser.push(idle.browser);
  await session.close();
}
const percent = (share) => (100 * share).toFixed(2) + " %";
console.log(`first frame after navigation start: median ${median(firstFrames).toFixed(0)} ms ` +
            `(${firstFrames.map((t) => t.toFixed(0)).join(", ")})`);
console.log(`idle at the main menu, page main thread: median ${percent(median(idlePage))} of a core`);
console.log(`idle at the main menu, all Chromium processes: median ${percent(median(idleBrowser))} of a core`);
console.log(`intro scrolling, page main thread: median ${percent(median(introPage))} of a core`);
console.log(`intro scrolling, all Chromium processes: median ${percent(median(introBrowser))} of a core`);
