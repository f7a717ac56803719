#!/usr/bin/env bash
# Configures and builds Quorvane in build/ (or $QVN_BUILD_DIR), warnings as errors;
# later arguments override the defaults.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${QVN_BUILD_DIR:-$root/build}"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQVN_WERROR=ON "$@" >/dev/null
cmake --build "$build" --parallel "$(nproc)"
