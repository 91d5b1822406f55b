#!/usr/bin/env bash
# Installs what is missing, builds, and starts the player.
# With no arguments it opens a small demo play list of generated clips.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/setup.sh"
"$here/scripts/build.sh" build -DZELMOR_BUILD_BENCH=OFF
if [ $# -eq 0 ]; then
  demo="$here/build/demo"
  mkdir -p "$demo"
  "$here/build/tests/fixtures/zelmor-testvideo" --demo "$demo"
  set -- "$demo"/*.avi
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found: starting the player under Xvfb on :99" >&2
  exec xvfb-run -n 99 -s "-screen 0 1280x1024x24" "$here/build/app/zelmor" "$@"
fi
exec "$here/build/app/zelmor" "$@"
