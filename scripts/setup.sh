#!/usr/bin/env bash
# Installs what Prism needs to build and test, on Debian and its kin.
# Safe to run again: it installs only what is missing.
set -euo pipefail

packages=(cmake ninja-build g++ pkg-config libgtest-dev libbenchmark-dev
          libtermkey-dev libvterm-dev clang libsdl2-dev)
# The fuzzers need clang's libFuzzer runtime, packaged per clang version:
# the one that goes with the distribution's clang.
if command -v apt-cache >/dev/null 2>&1; then
  clang_version=$(apt-cache depends clang 2>/dev/null | sed -n 's/^ *Depends: clang-\([0-9][0-9]*\)$/\1/p' | head -n 1)
  if [ -n "$clang_version" ]; then
    packages+=("libclang-rt-$clang_version-dev")
  fi
fi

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

[ ${#missing[@]} -eq 0 ] && exit 0

echo "prism: installing ${missing[*]}" >&2
if [ "$(id -u)" -eq 0 ]; then
  sudo_cmd=()
elif command -v sudo >/dev/null 2>&1; then
  sudo_cmd=(sudo)
else
  echo "prism: need root (or sudo) to install: ${missing[*]}" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
