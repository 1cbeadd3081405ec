#!/usr/bin/env bash
# Builds the web edition into build-web/: index.html, the page's script,
# prism.js and prism.wasm (the magazine compiled with emscripten) and
# prism.dat. The folder is a static site: serve it with any web server, e.g.
#   python3 -m http.server -d build-web
#
#   bash scripts/web.sh [--host BUILD] [--strict]
# --host takes the build machine's tools and prism.dat from an existing
# native build folder (scripts/test.sh passes its own) instead of making one;
# --strict treats warnings as errors, as the tests do.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
host=""
werror=OFF
while [ $# -gt 0 ]; do
  case "$1" in
    --host) host="$(cd "$2" && pwd)"; shift 2 ;;
    --strict) werror=ON; shift ;;
    *) echo "usage: bash scripts/web.sh [--host NATIVE_BUILD_FOLDER] [--strict]" >&2; exit 2 ;;
  esac
done

bash "$root/scripts/setup.sh" --web
# Debian's emscripten finds its JavaScript modules (the optimizer's) there.
export NODE_PATH=/usr/share/nodejs

site="$root/build-web"
objects="$root/build-web-objects"
log="$objects/build.log"
mkdir -p "$objects"
: >"$log"

# The tools run here while the page is built, so they are built for here.
if [ -z "$host" ]; then
  host="$root/build-web-host"
  echo "prism: building the native tools (log in build-web-objects/build.log)..." >&2
  if ! { cmake -S "$root" -B "$host" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPRISM_TESTS=OFF -DPRISM_BENCH=OFF &&
         cmake --build "$host" --target prism-crunch prism-font-compile prism_data -- -j"$(nproc)"; } >>"$log" 2>&1; then
    tail -n 40 "$log" >&2
    echo "prism: the native build failed; the whole log is in $log" >&2
    exit 1
  fi
fi
tools="$objects/host-tools"
mkdir -p "$tools"
for tool in prism-crunch prism-font-compile prism.dat; do
  found="$(find "$host" -name "$tool" -type f -not -path "*/host-tools/*" -print -quit)"
  if [ -z "$found" ]; then
    echo "prism: $host has no $tool; build it there first (or leave out --host)" >&2
    exit 1
  fi
  ln -sf "$found" "$tools/$tool"
done

echo "prism: compiling the page (log in build-web-objects/build.log)..." >&2
if ! { emcmake cmake -S "$root" -B "$objects/cmake" -G Ninja -DCMAKE_BUILD_TYPE=Release \
         -DPRISM_TESTS=OFF -DPRISM_BENCH=OFF -DPRISM_WERROR="$werror" -DPRISM_HOST_TOOLS="$tools" &&
       cmake --build "$objects/cmake" --target prism-web -- -j"$(nproc)"; } >>"$log" 2>&1; then
  tail -n 40 "$log" >&2
  echo "prism: the web build failed; the whole log is in $log" >&2
  exit 1
fi

rm -rf "$site"
mkdir -p "$site"
cp "$root/web/index.html" "$root/web/prism-page.js" "$objects/cmake/src/prism.js" "$objects/cmake/src/prism.wasm" "$site/"
cp -L "$tools/prism.dat" "$site/prism.dat"
node "$root/scripts/precompress.mjs" "$site"
echo "prism: the site is in build-web/ (serve it with: python3 -m http.server -d build-web)" >&2
