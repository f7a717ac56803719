#!/usr/bin/env bash
# Sets up, builds and starts Quorvane. Without a display it starts under Xvfb.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/tools/setup.sh"
"$root/tools/build.sh"
program="${QVN_BUILD_DIR:-$root/build}/Quorvane/bin/linux/x86_64/quorvane"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  exec xvfb-run -a "$program" "$@"
fi
exec "$program" "$@"
