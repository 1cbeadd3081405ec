// A static file server for the built site, as any static host would serve
// it: the folder's files with their types, parts of a file when asked for a
// range, nothing else. For the slow-line tests it can send the data file in
// small pieces with a pause after each.
import { createServer } from "node:http";
import { readFile } from "node:fs/promises";
import { extname, join, normalize, sep } from "node:path";

const types = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".wasm": "application/wasm",
  ".dat": "application/octet-stream",
};

const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

// Serves `folder` on a free port of 127.0.0.1; resolves to { url, close, log }.
// `slow`: { piece, pause } sends .dat files `piece` bytes at a time, `pause`
// ms apart. `log` lists every request as "METHOD path [range]".
export function serveSite(folder, { slow } = {}) {
  const log = [];
  const server = createServer(async (request, response) => {
    const path = decodeURIComponent(new URL(request.url, "http://localhost").pathname);
    const relative = normalize(path === "/" ? "/index.html" : path).replace(/^[/\\]+/, "");
    const file = join(folder, relative);
    log.push(`${request.method} ${path}${request.headers.range ? " " + request.headers.range : ""}`);
    if (relative.startsWith("..") || !file.startsWith(folder + sep)) {
      response.writeHead(403).end();
      return;
    }
    let body;
    try {
      body = await readFile(file);
    } catch {
      response.writeHead(404).end();
      return;
    }
    const headers = { "Content-Type": types[extname(file)] ?? "application/octet-stream", "Accept-Ranges": "bytes" };
    let status = 200;
    const range = /^bytes=(\d+)-(\d*)$/.exec(request.headers.range ?? "");
    if (range) {
      const start = Number(range[1]), end = Math.min(body.length - 1, range[2] ? Number(range[2]) : body.length - 1);
      if (start > end) {
        response.writeHead(416, { "Content-Range": `bytes */${body.length}` }).end();
        return;
      }
      headers["Content-Range"] = `bytes ${start}-${end}/${body.length}`;
      body = body.subarray(start, end + 1);
      status = 206;
    }
    headers["Content-Length"] = body.length;
    response.writeHead(status, headers);
    if (!slow || extname(file) !== ".dat") {
      response.end(body);
      return;
    }
    for (let at = 0; at < body.length && !response.destroyed; at += slow.piece) {
      response.write(body.subarray(at, at + slow.piece));
      await sleep(slow.pause);
    }
    response.end();
  });
  return new Promise((resolve) => {
    server.listen(0, "127.0.0.1", () => {
      resolve({
        url: `http://127.0.0.1:${server.address().port}/`, log,
        close: () => new Promise((done) => { server.closeAllConnections?.(); server.close(done); }),
      });
    });
  });
}
