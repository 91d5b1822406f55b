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
  # A settings file that selects every clip, so that /p plays them one after another.
  {
    printf '[FILES]\r\n'
    for clip in "$demo"/*.avi; do
      printf '%s,NONE,0,False,0,0,True,500,0,0,True,True\r\n' "$clip"
    done
  } > "$demo/demo.Zelmor"
  set -- /p "$demo/demo.Zelmor"
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found: starting the player under Xvfb" >&2
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$here/build/app/zelmor" "$@"
fi
exec "$here/build/app/zelmor" "$@"
