#!/usr/bin/env bash
# Installs what the fuzz targets need on top of install-dependencies.sh: clang and its libFuzzer
# and sanitizer runtimes. Optional: only scripts/fuzz.sh needs it. Does nothing when all is there.
set -euo pipefail

packages=(clang libclang-rt-14-dev)
missing=()

for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done

[ "${#missing[@]}" -eq 0 ] && exit 0

run_as_root() {
    if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

run_as_root apt-get update
run_as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
