#!/usr/bin/env bash
# Builds Prism (and its prism.dat) and starts it in this terminal.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$root/scripts/setup.sh"
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPRISM_TESTS=OFF -DPRISM_BENCH=OFF >/dev/null
cmake --build "$root/build" -- -j"$(nproc)" >/dev/null
exec "$root/build/src/prism" "$@"
