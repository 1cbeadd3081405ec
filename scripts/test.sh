#!/usr/bin/env bash
# Builds Prism with the sanitizers, warnings as errors, and runs every test.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build-test"
bash "$root/scripts/setup.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DPRISM_SANITIZE=ON -DPRISM_WERROR=ON >/dev/null
cmake --build "$build" -- -j"$(nproc)"
ctest --test-dir "$build" --output-on-failure -j"$(nproc)"
