#!/usr/bin/env bash
# build.sh <build-dir> [cmake options...]: configures and builds everything in <build-dir>.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build_dir="$1"; shift
cmake -S "$root/project" -B "$build_dir" -G Ninja "$@"
cmake --build "$build_dir" --parallel "$(nproc)"
