#!/usr/bin/env bash
# Installs what Prism needs to build and test, on Debian and its kin.
# Safe to run again: it installs only what is missing.
set -euo pipefail

#   bash scripts/setup.sh              what the program and its tests need
#   bash scripts/setup.sh --web        and emscripten, for the web page
#   bash scripts/setup.sh --web-tests  and Chromium and puppeteer-core, to test the page
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
packages=(cmake ninja-build g++ pkg-config libgtest-dev libbenchmark-dev
          libtermkey-dev libvterm-dev clang libsdl2-dev libpng-dev
          python3-pil  # python3-pil: tools/art/preview.py
          # the packages and their tests (tests/packaging): cpack's
          # dpkg-shlibdeps, the man pages, the desktop entry and MIME types
          dpkg-dev groff-base man-db desktop-file-utils shared-mime-info
          xvfb xdotool)  # the window's pointer test
if [ "$(id -u)" -eq 0 ]; then
  sudo_cmd=()
elif command -v sudo >/dev/null 2>&1; then
  sudo_cmd=(sudo)
else
  sudo_cmd=(false)
fi
export DEBIAN_FRONTEND=noninteractive
apt_update_done=false
apt_update() {
  if [ "$apt_update_done" = false ]; then
    # Another installer may hold the lock for a while: wait for it.
    "${sudo_cmd[@]}" apt-get -o DPkg::Lock::Timeout=600 update -qq
    apt_update_done=true
  fi
}

# The fuzzers need clang's libFuzzer runtime, packaged per clang version:
# the one that goes with the distribution's clang. A fresh machine may have
# no package lists yet to ask.
clang_version_of_distribution() {
  apt-cache depends clang 2>/dev/null | sed -n 's/^ *Depends: clang-\([0-9][0-9]*\)$/\1/p' | head -n 1
}
if command -v apt-cache >/dev/null 2>&1; then
  clang_version=$(clang_version_of_distribution)
  if [ -z "$clang_version" ] && apt_update 2>/dev/null; then
    clang_version=$(clang_version_of_distribution)
  fi
  if [ -n "$clang_version" ]; then
    packages+=("libclang-rt-$clang_version-dev")
  else
    echo "prism: cannot tell the distribution's clang version; the fuzzers may not be built" >&2
  fi
fi
web_tests=false
case "${1:-}" in
  "") ;;
  --web) packages+=(emscripten) ;;
  --web-tests)
    packages+=(emscripten chromium)
    command -v npm >/dev/null 2>&1 || packages+=(npm)
    web_tests=true ;;
  *) echo "usage: bash scripts/setup.sh [--web | --web-tests]" >&2; exit 2 ;;
esac

# The page's tests drive Chromium with puppeteer-core, from npm, kept beside
# them (tests/web/node_modules) at the version package-lock.json names.
install_node_modules() {
  if [ "$web_tests" = true ] && [ ! -d "$root/tests/web/node_modules/puppeteer-core" ]; then
    echo "prism: installing puppeteer-core for the page's tests" >&2
    (cd "$root/tests/web" && npm ci --no-audit --no-fund --loglevel=error) >&2
  fi
  return 0
}

missing=()
if command -v dpkg-query >/dev/null 2>&1; then
  for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$package")
    fi
  done
else
  echo "prism: this set-up script knows Debian's apt only." >&2
  echo "prism: please install: ${packages[*]} (or your system's equivalents) and run again." >&2
  for tool in cmake ninja g++ pkg-config; do
    command -v "$tool" >/dev/null 2>&1 || exit 1
  done
  exit 0
fi

if [ ${#missing[@]} -eq 0 ]; then
  install_node_modules
  exit 0
fi

echo "prism: installing ${missing[*]}" >&2
if [ "${sudo_cmd[*]}" = false ]; then
  echo "prism: need root (or sudo) to install: ${missing[*]}" >&2
  exit 1
fi
apt_update
"${sudo_cmd[@]}" apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
install_node_modules
