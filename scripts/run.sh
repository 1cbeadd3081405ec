#!/usr/bin/env bash
# Builds Prism (and its prism.dat) and starts it in this terminal.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$root/scripts/setup.sh"
log="$root/build/build.log"
mkdir -p "$root/build"
echo "prism: building (log in build/build.log)..." >&2
if ! { cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPRISM_TESTS=OFF -DPRISM_BENCH=OFF &&
       cmake --build "$root/build" -- -j"$(nproc)"; } >"$log" 2>&1; then
  tail -n 40 "$log" >&2
  echo "prism: the build failed; the whole log is in $log" >&2
  exit 1
fi
exec "$root/build/src/prism" "$@"
