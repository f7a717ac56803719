#!/usr/bin/env bash
# Starts Quorvane under Xvfb and saves a picture of the screen with its main window.
# Usage: tools/screenshot.sh [out.png] [program options...]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="$(realpath -m "${1:-$root/build/screenshot.png}")"
shift || true
program="${QVN_BUILD_DIR:-$root/build}/Quorvane/bin/linux/x86_64/quorvane"
[ -x "$program" ] || "$root/tools/build.sh"
QVN_SCREENSHOT="$out" xvfb-run -a -s "-screen 0 800x600x24" "$program" "$@"
echo "$out"
