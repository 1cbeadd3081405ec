#!/usr/bin/env bash
# Builds Prism with the sanitizers, warnings as errors, builds the web page
# from the same sources, and runs every test (the page's in headless Chromium).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build-test"
bash "$root/scripts/setup.sh" --web-tests
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DPRISM_SANITIZE=ON -DPRISM_WERROR=ON \
  -DPRISM_WEB_SITE="$root/build-web" >/dev/null
cmake --build "$build" -- -j"$(nproc)"
# The page takes its build tools and prism.dat from the build above.
bash "$root/scripts/web.sh" --host "$build" --strict
ctest --test-dir "$build" --output-on-failure -j"$(nproc)"
