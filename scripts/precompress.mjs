// Writes precompressed copies of a site's files beside them (NAME.gz and
// NAME.br), for servers that send those to browsers that accept them. The
// copies are made the same way every time, so a build is repeatable.
//   node scripts/precompress.mjs FOLDER
import { readdirSync, readFileSync, statSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { brotliCompressSync, constants, gzipSync } from "node:zlib";

const folder = process.argv[2];
if (!folder) {
  console.error("usage: node scripts/precompress.mjs FOLDER");
  process.exit(2);
}
const worth = /\.(html|js|wasm|dat|css|svg)$/;
for (const name of readdirSync(folder)) {
  const path = join(folder, name);
  if (!worth.test(name) || !statSync(path).isFile()) continue;
  const bytes = readFileSync(path);
  const copies = {
    gz: gzipSync(bytes, { level: 9 }),
    br: brotliCompressSync(bytes, {
      params: { [constants.BROTLI_PARAM_QUALITY]: 11, [constants.BROTLI_PARAM_SIZE_HINT]: bytes.length },
    }),
  };
  for (const [suffix, packed] of Object.entries(copies))
    if (packed.length < bytes.length) writeFileSync(path + "." + suffix, packed);
}
