// The page's side of the web backend: the canvas and its fit, the keys, the
// pointer and the touch key bar, the text a screen reader reads, the link in
// the address, the issue streamed in as it is read, the beep, the files the
// magazine writes and the end. Everything here waits for events; nothing runs
// on a timer or an animation frame while the screen is still.
"use strict";

(() => {
  // The canvas is the magazine's 640x400, or wider while the viewer shows
  // art wider than 80 columns (the program says so with each picture).
  const height = 400, rows = 25, columns = 80;
  let width = 640;
  const $ = (id) => document.getElementById(id);
  const canvas = $("screen"), stage = $("stage"), bar = $("bar"), keyBar = $("keys"), typing = $("typing");
  const context = canvas.getContext("2d", { alpha: false });
  const status = $("status"), ended = $("ended"), endedText = $("ended-text"), restart = $("restart");
  const files = $("files"), textLayer = $("text"), said = $("said");
  const cellWidth = 8, cellHeight = 16;
  const dataFile = "prism.dat";

  // --- the screen: whole device pixels per text-mode pixel where that
  // fills nearly all the room, else a smooth scale that fills it (the width
  // of a phone held upright, the height of a laptop's full screen), always
  // in the shape of the picture (8:5 for the 640x400 screen; wide art is
  // as wide as the room allows and as high as that leaves it).
  const wholeScaleShare = 0.9;
  function fit() {
    const ratio = window.devicePixelRatio || 1;
    const below = [keyBar, typing, bar].reduce((sum, part) => sum + (part.hidden ? 0 : part.offsetHeight), 0);
    const room = { w: stage.clientWidth * ratio, h: Math.max(0, window.innerHeight - below) * ratio };
    const fits = Math.min(room.w / width, room.h / height);
    const whole = Math.floor(fits);
    const scale = whole >= 1 && whole >= fits * wholeScaleShare ? whole : fits;
    canvas.classList.toggle("smooth", scale !== whole);
    canvas.style.width = (width * scale / ratio) + "px";
    canvas.style.height = (height * scale / ratio) + "px";
  }
  window.addEventListener("resize", fit);
  document.addEventListener("fullscreenchange", fit);
  // The parts under the screen change height as they fill (a status line,
  // a download link, the key bar wrapping): the screen makes room each time.
  if (window.ResizeObserver) {
    const watcher = new ResizeObserver(() => fit());
    for (const part of [keyBar, typing, bar]) watcher.observe(part);
  }

  $("fullscreen").addEventListener("click", () => {
    if (document.fullscreenElement) document.exitFullscreen();
    else document.documentElement.requestFullscreen().catch(() => {});
    canvas.focus();
  });

  // --- drawing, and the text layer behind it
  let firstFrame = true, textPending = 0;
  function draw(pixels, pictureWidth, spans, count) {
    if (pictureWidth !== width) {
      // A new shape: the program has just painted every cell of it.
      width = pictureWidth;
      canvas.width = width;
      fit();
    }
    const image = new ImageData(new Uint8ClampedArray(Module.HEAPU8.buffer, pixels, width * height * 4), width, height);
    const at = spans >> 2;
    for (let i = 0; i < count; ++i) {
      const row = Module.HEAP32[at + 3 * i], first = Module.HEAP32[at + 3 * i + 1], last = Module.HEAP32[at + 3 * i + 2];
      context.putImageData(image, 0, 0, first * cellWidth, row * cellHeight, (last - first + 1) * cellWidth, cellHeight);
    }
    if (firstFrame) {
      firstFrame = false;
      performance.mark("prism-first-frame");
      if (!waitingForBytes) status.textContent = "";
    }
    // The text follows the picture once it has settled for a moment, so a
    // fade or a scroll does not rebuild it a hundred times.
    if (!textPending) textPending = setTimeout(() => { textPending = 0; mirrorText(); }, 120);
  }

  // --- waiting: one promise, settled by a key or by the timer asked for.
  let wake = null;
  function wait(milliseconds) {
    return new Promise((resolve) => {
      let timer = 0;
      wake = () => { clearTimeout(timer); wake = null; resolve(); };
      if (milliseconds >= 0) timer = setTimeout(wake, milliseconds);
    });
  }

  // --- keys
  let running = true;
  function modifiers(event) {
    return (event.shiftKey ? 1 : 0) | (event.ctrlKey ? 2 : 0) | (event.altKey ? 4 : 0) |
           (event.metaKey ? 8 : 0) | (event.getModifierState && event.getModifierState("AltGraph") ? 16 : 0);
  }
  // Straight into the program's own buffers: the program is asleep in a
  // wait, and ccall would take this call for part of that wait.
  function sendKey(key, code, mods = 0) {
    if (!Module.calledRun) return false;
    const fields = Module._prism_key_fields(), size = 64;
    Module.stringToUTF8(key, fields, size);
    Module.stringToUTF8(code, fields + size, size);
    const taken = Module._prism_key(fields, fields + size, mods);
    if (taken && wake) wake();
    return !!taken;
  }
  document.addEventListener("keydown", (event) => {
    if (event.target instanceof HTMLButtonElement && (event.key === "Enter" || event.key === " ")) return;
    if (!running) {
      if (event.key === "Enter") { event.preventDefault(); startAgain(); }
      return;
    }
    if (event.isComposing) return;
    if (sendKey(event.key, event.code, modifiers(event))) event.preventDefault();
  });

  // --- the pointer: a tap or click opens what it lands on, a swipe or the
  // wheel scrolls a row at a time, a fling a page, a long press or a right
  // click is Esc. The program's screens say what each of these means there.
  const gesture = { tap: 0, back: 1, rows: 2, pages: 3 };
  function cellOf(event) {
    const box = canvas.getBoundingClientRect();
    const x = (event.clientX - box.left) * width / box.width, y = (event.clientY - box.top) * height / box.height;
    return { row: Math.floor(y / cellHeight) + 1, column: Math.floor(x / cellWidth) + 1 };
  }
  function point(kind, event, amount = 0) {
    if (!running) {
      if (kind === gesture.tap) startAgain();
      return;
    }
    if (!Module.calledRun) return;
    const { row, column } = cellOf(event);
    if (Module._prism_pointer(kind, row, column, amount) && wake) wake();
  }
  const rowHeight = () => canvas.getBoundingClientRect().height / rows;
  const longPress = 600, moved = 10, flingSpeed = 0.8;  // ms, CSS px, CSS px per ms
  let press = null;
  canvas.addEventListener("pointerdown", (event) => {
    if (event.button !== 0) return;
    if (event.pointerType !== "mouse") showKeyBar();
    canvas.focus();
    canvas.setPointerCapture(event.pointerId);
    press = { id: event.pointerId, x: event.clientX, y: event.clientY, rowsSent: 0, swiping: false, done: false,
              track: [{ t: event.timeStamp, y: event.clientY }], timer: 0 };
    if (event.pointerType !== "mouse") {
      const held = press;
      held.timer = setTimeout(() => { held.done = true; point(gesture.back, event); }, longPress);
    }
  });
  canvas.addEventListener("pointermove", (event) => {
    if (!press || event.pointerId !== press.id || press.done) return;
    const dy = event.clientY - press.y;
    if (!press.swiping && Math.hypot(event.clientX - press.x, dy) > moved) {
      press.swiping = true;
      clearTimeout(press.timer);
    }
    press.track.push({ t: event.timeStamp, y: event.clientY });
    while (press.track.length > 2 && event.timeStamp - press.track[0].t > 100) press.track.shift();
    if (!press.swiping) return;
    // A finger moving up brings the text below into view: the keys go down.
    const rowsNow = Math.trunc(-dy / rowHeight());
    if (rowsNow !== press.rowsSent) {
      point(gesture.rows, event, rowsNow - press.rowsSent);
      press.rowsSent = rowsNow;
    }
  });
  canvas.addEventListener("pointerup", (event) => {
    if (!press || event.pointerId !== press.id) return;
    const ending = press;
    press = null;
    clearTimeout(ending.timer);
    if (ending.done) return;
    if (!ending.swiping) {
      point(gesture.tap, event);
      return;
    }
    const first = ending.track[0];
    const speed = (event.clientY - first.y) / Math.max(1, event.timeStamp - first.t);
    if (Math.abs(speed) >= flingSpeed) point(gesture.pages, event, speed < 0 ? 1 : -1);
  });
  canvas.addEventListener("pointercancel", () => { if (press) clearTimeout(press.timer); press = null; });
  canvas.addEventListener("contextmenu", (event) => {
    event.preventDefault();
    if (event.pointerType === "touch" || (press && !press.done)) return;  // the long press speaks for itself
    point(gesture.back, event);
  });
  let wheelRows = 0;
  canvas.addEventListener("wheel", (event) => {
    event.preventDefault();
    // A notch of the wheel is about a row; a touchpad's slide, its rows.
    wheelRows += event.deltaMode === 1 ? event.deltaY : event.deltaMode === 2 ? event.deltaY * rows
                                                      : event.deltaY / Math.max(rowHeight(), 33);
    const whole = Math.trunc(wheelRows);
    if (whole) {
      wheelRows -= whole;
      point(gesture.rows, event, whole);
    }
  }, { passive: false });

  // --- the key bar, for a screen with no keyboard under it
  const touchDevice = () => navigator.maxTouchPoints > 0 || matchMedia("(pointer: coarse)").matches;
  function showKeyBar() {
    if (!keyBar.hidden) return;
    keyBar.hidden = false;
    fit();
  }
  if (touchDevice()) showKeyBar();
  keyBar.addEventListener("pointerdown", (event) => event.preventDefault());  // the focus stays where it is
  keyBar.addEventListener("click", (event) => {
    const button = event.target.closest("button");
    if (!button) return;
    if (!running) {
      if (button.dataset.key === "Enter") startAgain();
      return;
    }
    sendKey(button.dataset.key, button.dataset.code ?? button.dataset.key);
  });

  // While a form's field is edited, a text field raises the phone's own
  // keyboard; what it types goes in as keys, one a character.
  let typingWanted = false;
  function showTyping(wanted) {
    if (wanted === typingWanted) return;
    typingWanted = wanted;
    const shown = wanted && !keyBar.hidden;
    if (typing.hidden === !shown) return;
    typing.hidden = !shown;
    if (shown) typing.focus({ preventScroll: true });
    else if (document.activeElement === typing) canvas.focus();
    fit();
  }
  typing.addEventListener("beforeinput", (event) => {
    event.preventDefault();
    if (event.inputType === "deleteContentBackward") sendKey("Backspace", "Backspace");
    else if (event.inputType === "insertLineBreak" || event.inputType === "insertParagraph") sendKey("Enter", "Enter");
    else if (event.data) for (const character of event.data) sendKey(character, "");
  });

  // --- the text layer: the 25 rows as text for screen readers, in reading
  // order, the highlighted item marked, and what changed said politely.
  let areas = { items: [], selected: 0, scrolls: false, typing: false, title: "", withdrawn: true };
  let shownRows = [], spokenTitle = "", spokenItem = "", sayTimer = 0, sayParts = [];
  // Lines, frames and shading are pictures, not words.
  const words = (text) => text.replace(/[\u2500-\u259f\u25a0-\u25ff]/g, " ").replace(/\s+/g, " ").trim();
  function hotAreas(next) {
    areas = next;
    // Withdrawn while a key is at work: the typing field stays until the
    // next screen says, so a phone's keyboard does not drop between letters.
    if (next.withdrawn) return;
    if (next.title && next.title !== spokenTitle) say(next.title);
    spokenTitle = next.title;
    showTyping(next.typing);
  }
  function say(text) {
    if (!text) return;
    sayParts.push(text);
    clearTimeout(sayTimer);
    // One announcement for a burst of changes: the latest few of them.
    sayTimer = setTimeout(() => { said.textContent = sayParts.slice(-6).join(". "); sayParts = []; }, 400);
  }
  // A list's items stand together in the text, in their order, where the
  // first of them stands on the screen; the rest of each row reads as it is.
  function mirrorText() {
    const now = screen();
    if (now.length !== rows) return;
    const cells = now.map((row) => [...row]);
    const items = [...(areas.items ?? [])].sort((a, b) => a.position - b.position);
    let list = null, item = "";
    if (items.length) {
      list = document.createElement("ul");
      list.setAttribute("aria-label", "choices");
      for (const { row, column, width, position } of items) {
        const entry = document.createElement("li");
        entry.textContent = words(cells[row - 1].slice(column - 1, column - 1 + width).join(""));
        if (position === areas.selected) {
          entry.setAttribute("aria-current", "true");
          item = entry.textContent;
        }
        list.append(entry);
      }
      // What is left of the rows is read without the items.
      for (const { row, column, width } of items) cells[row - 1].fill(" ", column - 1, column - 1 + width);
    }
    const firstRow = items.length ? Math.min(...items.map((i) => i.row)) : 0;
    const lines = [];
    for (let r = 0; r < rows; ++r) {
      const text = words(cells[r].join(""));
      if (text) {
        const line = document.createElement("p");
        line.textContent = text;
        lines.push(line);
      }
      if (r + 1 === firstRow) lines.push(list);
    }
    textLayer.replaceChildren(...lines);
    if (item && item !== spokenItem) say(item);
    spokenItem = item;
    if (areas.scrolls && shownRows.length === rows) {
      // The lines that came into view, as the reader scrolls.
      const before = new Map();
      for (const row of shownRows) { const w = words(row); before.set(w, (before.get(w) ?? 0) + 1); }
      const fresh = [];
      for (const row of now) {
        const w = words(row);
        if (!w) continue;
        if (before.get(w)) before.set(w, before.get(w) - 1);
        else fresh.push(w);
      }
      if (fresh.length && fresh.length <= rows / 2) say(fresh.join("\n"));
    }
    shownRows = now;
  }

  // --- links: the address names where the reader is.
  function place(name) {
    const here = location.pathname + location.search;
    history.replaceState(null, "", name ? here + "#" + name : here);
  }
  const link = () => decodeURIComponent(location.hash.slice(1));
  // A new address typed over this one opens its place, as a fresh visit would.
  window.addEventListener("hashchange", () => location.reload());

  // --- the beep: a square wave, one tone after another as the speaker
  // played them, never more than a second queued.
  let audio = null, queuedUntil = 0;
  function beep(frequency, seconds) {
    try {
      if (!audio) audio = new AudioContext();
      if (audio.state === "suspended") audio.resume();
      const start = Math.max(audio.currentTime, queuedUntil);
      if (start - audio.currentTime > 1) return;
      const tone = audio.createOscillator(), level = audio.createGain();
      tone.type = "square";
      tone.frequency.value = frequency;
      level.gain.value = 0.08;
      tone.connect(level).connect(audio.destination);
      tone.start(start);
      tone.stop(start + seconds);
      queuedUntil = start + seconds;
    } catch (e) {
      // No sound here: the beep stays silent, as without a speaker.
    }
  }

  // --- files the magazine wrote: offered as downloads, byte for byte.
  function offerFile(name, bytes) {
    const url = URL.createObjectURL(new Blob([bytes], { type: "application/octet-stream" }));
    let item = [...files.children].find((li) => li.dataset.name === name);
    if (item) URL.revokeObjectURL(item.firstChild.href);
    else {
      item = document.createElement("li");
      item.dataset.name = name;
      item.appendChild(document.createElement("a"));
      files.appendChild(item);
    }
    const anchor = item.firstChild;
    anchor.href = url;
    anchor.download = name;
    anchor.textContent = "Download " + name;
  }

  // --- the end: the last screen stays, with a way to start again.
  let startAgain = () => {};
  function endedNow(code, failure) {
    running = false;
    place("");
    showTyping(false);
    endedText.textContent = failure ? "Prism stopped: " + failure : "Prism has ended.";
    ended.hidden = false;
    restart.focus();
    return new Promise((resolve) => {
      startAgain = () => {
        startAgain = () => {};
        ended.hidden = true;
        running = true;
        canvas.focus();
        resolve();
      };
    });
  }
  restart.addEventListener("click", () => startAgain());

  // --- art of the reader's own: dropped on the page or picked with the
  // button, read here and shown in the program's viewer. Nothing is sent
  // anywhere; the file lives in the page's memory until it has been shown.
  const openArt = $("open-art"), artFile = $("art-file");
  let artCount = 0;
  async function showArt(file) {
    if (!file) return;
    if (file.size > 4 << 20) { status.textContent = file.name + " is too big to be art (over 4 MB)"; return; }
    const bytes = new Uint8Array(await file.arrayBuffer());
    await started;
    if (!running) return;
    // The name keeps its extension, which tells the viewer the format.
    const name = "/art/" + (++artCount) + "-" + file.name.replace(/[^A-Za-z0-9._-]/g, "_").slice(-60);
    try { Module.FS.mkdir("/art"); } catch (e) { /* there already */ }
    Module.FS.writeFile(name, bytes);
    status.textContent = "";
    // The name is short plain ASCII: the key event's buffer holds it.
    const path = Module._prism_key_fields();
    Module.stringToUTF8(name, path, 128);
    Module._prism_show_file(path);
    if (wake) wake();
    canvas.focus();
  }
  function artFailed(message) { status.textContent = message; }
  openArt.hidden = false;
  openArt.addEventListener("click", () => artFile.click());
  artFile.addEventListener("change", () => { showArt(artFile.files[0]); artFile.value = ""; });
  let dragDepth = 0;
  document.addEventListener("dragenter", (event) => { event.preventDefault(); if (++dragDepth === 1) document.body.classList.add("dropping"); });
  document.addEventListener("dragleave", () => { if (--dragDepth <= 0) { dragDepth = 0; document.body.classList.remove("dropping"); } });
  document.addEventListener("dragover", (event) => { event.preventDefault(); event.dataTransfer.dropEffect = "copy"; });
  document.addEventListener("drop", (event) => {
    event.preventDefault();
    dragDepth = 0;
    document.body.classList.remove("dropping");
    showArt(event.dataTransfer.files[0]);
  });

  // --- the issue: streamed in from the first byte while the program runs,
  // written straight into its file. A read of bytes still on their way
  // waits for them; one far ahead of the stream asks the server for just
  // its part, where the server can answer for parts.
  const issue = { arrived: 0, size: -1, done: false, parts: new Set(), ranges: true, waiting: [], file: null, failure: "" };
  let startedNow;
  const started = new Promise((resolve) => { startedNow = resolve; });
  const partSize = 1 << 16, farAhead = 4 * partSize;
  let waitingForBytes = false;
  const response = fetch(dataFile);
  const partsOf = (start, end) => { const list = []; for (let p = Math.floor(start / partSize); p * partSize < end; ++p) list.push(p); return list; };
  function hasBytes(start, end) {
    if (end <= issue.arrived || (issue.done && start >= issue.arrived)) return true;
    return partsOf(Math.max(start, issue.arrived), end).every((p) => issue.parts.has(p));
  }
  function store(bytes, at) {
    Module.FS.write(issue.file, bytes, 0, bytes.length, at);
  }
  function progress() {
    issue.waiting = issue.waiting.filter((w) => {
      if (!hasBytes(w.start, w.end) && !issue.failure) return true;
      w.resolve();
      return false;
    });
    waitingForBytes = issue.waiting.length > 0;
    if (issue.failure) status.textContent = "Prism cannot load its issue (" + dataFile + "): " + issue.failure;
    else if (waitingForBytes) {
      status.textContent = "Reading the issue…" + (issue.size > 0 ? " " + Math.floor(100 * issue.arrived / issue.size) + " %" : "");
    } else if (!firstFrame && status.textContent.startsWith("Reading")) status.textContent = "";
  }
  async function stream() {
    try {
      const answer = await response;
      if (!answer.ok) throw new Error("the server answered " + answer.status);
      const length = Number(answer.headers.get("Content-Length"));
      if (length > 0 && !answer.headers.get("Content-Encoding")) {
        // Room for the whole file at once, so it is never copied as it grows.
        issue.size = length;
        Module.FS.truncate("/" + dataFile, length);
      }
      const reader = answer.body.getReader();
      for (;;) {
        const { done, value } = await reader.read();
        if (done) break;
        store(value, issue.arrived);
        issue.arrived += value.length;
        progress();
      }
      issue.done = true;
      issue.size = issue.arrived;
    } catch (failure) {
      issue.failure = failure.message;
    }
    progress();
  }
  async function fetchPart(p) {
    if (!issue.ranges || issue.parts.has(p) || p * partSize < issue.arrived) return;
    issue.parts.add(p);
    const stop = new AbortController();
    try {
      const answer = await fetch(dataFile, { headers: { Range: `bytes=${p * partSize}-${(p + 1) * partSize - 1}` }, signal: stop.signal });
      if (answer.status !== 206) {
        // This server sends the whole file: the stream brings the part in time.
        issue.ranges = false;
        stop.abort();
        issue.parts.delete(p);
        return;
      }
      store(new Uint8Array(await answer.arrayBuffer()), p * partSize);
    } catch (failure) {
      issue.parts.delete(p);
    }
    progress();
  }
  function needBytes(start, end) {
    if (hasBytes(start, end) || issue.failure) return Promise.resolve();
    if (start >= issue.arrived + farAhead) for (const p of partsOf(start, end)) fetchPart(p);
    return new Promise((resolve) => { issue.waiting.push({ start, end, resolve }); progress(); });
  }

  window.Module = {
    prismPage: { draw, wait, beep, offerFile, ended: endedNow, hotAreas, place, link, needBytes, hasBytes, artFailed },
    onRuntimeInitialized: () => startedNow(),
    // prism.dat goes where the program looks first, the current folder,
    // which is / here; it fills as the stream brings it in.
    preRun: [() => {
      Module.FS.writeFile("/" + dataFile, new Uint8Array(0));
      issue.file = Module.FS.open("/" + dataFile, "r+");
      stream();
    }],
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
    onAbort: (what) => { status.textContent = "Prism failed: " + what; },
  };

  // Read-only: what the screen shows, 25 rows of 80 characters.
  const screen = () => Module.calledRun ? Module.UTF8ToString(Module._prism_screen_text()).split("\n") : [];
  window.prism = Object.freeze({ screen });
  fit();
  canvas.focus();
})();
