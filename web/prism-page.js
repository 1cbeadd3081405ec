// The page's side of the web backend: the canvas, the keys, the beep, the
// files the magazine writes and the end. Everything here waits for events;
// nothing runs on a timer or an animation frame while the screen is still.
"use strict";

(() => {
  const width = 640, height = 400;
  const canvas = document.getElementById("screen");
  const stage = document.getElementById("stage");
  const bar = document.getElementById("bar");
  const context = canvas.getContext("2d", { alpha: false });
  const status = document.getElementById("status");
  const ended = document.getElementById("ended");
  const endedText = document.getElementById("ended-text");
  const restart = document.getElementById("restart");
  const files = document.getElementById("files");
  const cellWidth = 8, cellHeight = 16;

  // --- the screen: whole device pixels per text-mode pixel, centred. A
  // window smaller than the screen itself (a phone held upright) gets the
  // whole screen shrunk to fit, smoothed so that the text stays legible.
  function fit() {
    const ratio = window.devicePixelRatio || 1;
    const room = { w: stage.clientWidth * ratio, h: (window.innerHeight - bar.offsetHeight) * ratio };
    const fits = Math.min(room.w / width, room.h / height);
    const scale = fits >= 1 ? Math.floor(fits) : fits;
    canvas.classList.toggle("shrunk", fits < 1);
    canvas.style.width = (width * scale / ratio) + "px";
    canvas.style.height = (height * scale / ratio) + "px";
  }
  window.addEventListener("resize", fit);
  fit();

  document.getElementById("fullscreen").addEventListener("click", () => {
    if (document.fullscreenElement) document.exitFullscreen();
    else stage.requestFullscreen().catch(() => {});
    canvas.focus();
  });
  document.addEventListener("fullscreenchange", fit);

  let firstFrame = true;
  function draw(pixels, spans, count) {
    const image = new ImageData(new Uint8ClampedArray(Module.HEAPU8.buffer, pixels, width * height * 4), width, height);
    const at = spans >> 2;
    for (let i = 0; i < count; ++i) {
      const row = Module.HEAP32[at + 3 * i], first = Module.HEAP32[at + 3 * i + 1], last = Module.HEAP32[at + 3 * i + 2];
      context.putImageData(image, 0, 0, first * cellWidth, row * cellHeight, (last - first + 1) * cellWidth, cellHeight);
    }
    if (firstFrame) {
      firstFrame = false;
      performance.mark("prism-first-frame");
      status.textContent = "";
    }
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
  document.addEventListener("keydown", (event) => {
    if (event.target instanceof HTMLButtonElement && (event.key === "Enter" || event.key === " ")) return;
    if (!running) {
      if (event.key === "Enter") { event.preventDefault(); startAgain(); }
      return;
    }
    if (!Module.calledRun || event.isComposing) return;
    // Straight into the program's own buffers: the program is asleep in a
    // wait, and ccall would take this call for part of that wait.
    const fields = Module._prism_key_fields(), size = 64;
    Module.stringToUTF8(event.key, fields, size);
    Module.stringToUTF8(event.code, fields + size, size);
    const taken = Module._prism_key(fields, fields + size, modifiers(event));
    if (taken) {
      event.preventDefault();
      if (wake) wake();
    }
  });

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
    const link = item.firstChild;
    link.href = url;
    link.download = name;
    link.textContent = "Download " + name;
  }

  // --- the end: the last screen stays, with a way to start again.
  let startAgain = () => {};
  function endedNow(code, failure) {
    running = false;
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

  // Fetched at once, side by side with the program itself.
  const issue = fetch("prism.dat").then((response) => {
    if (!response.ok) throw new Error("the server answered " + response.status);
    return response.arrayBuffer();
  }).then((buffer) => new Uint8Array(buffer));

  window.Module = {
    prismPage: { draw, wait, beep, offerFile, ended: endedNow },
    // prism.dat arrives beside the program and goes where it looks first:
    // the current folder, which is / here.
    preRun: [() => {
      Module.addRunDependency("prism.dat");
      issue.then((bytes) => {
        Module.FS.writeFile("/prism.dat", bytes);
        Module.removeRunDependency("prism.dat");
      }, (failure) => { status.textContent = "Prism cannot load its issue (prism.dat): " + failure.message; });
    }],
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
    onAbort: (what) => { status.textContent = "Prism failed: " + what; },
  };

  // Read-only: what the screen shows, 25 rows of 80 characters.
  const screen = () => Module.calledRun ? Module.UTF8ToString(Module._prism_screen_text()).split("\n") : [];
  window.prism = Object.freeze({ screen });
  canvas.focus();
})();
