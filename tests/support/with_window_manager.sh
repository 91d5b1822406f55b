#!/usr/bin/env bash
# with_window_manager.sh PROGRAM [ARGS...]: runs a test program on a private X server (Xvfb,
# 96 dpi) with the openbox window manager, so that windows get real frames, and get them after
# the program placed them, as on a desktop. Without Xvfb or openbox the program runs on the
# offscreen platform with ZELMOR_NO_WINDOW_MANAGER saying why, and its tests skip.
set -u
program=$1
shift
if ! command -v Xvfb >/dev/null || ! command -v openbox >/dev/null; then
  export ZELMOR_NO_WINDOW_MANAGER="Xvfb or openbox is not installed (scripts/setup.sh installs both)"
  exec "$program" "$@"
fi

dir=$(mktemp -d)
xvfb=
wm=
cleanup() {
  [ -n "$wm" ] && kill "$wm" 2>/dev/null
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$dir"
}
trap cleanup EXIT

# Xvfb picks a free display and writes its number to descriptor 3.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -dpi 96 -nolisten tcp 3>"$dir/display" \
  >"$dir/xvfb.log" 2>&1 &
xvfb=$!
for _ in $(seq 300); do
  [ -s "$dir/display" ] && break
  kill -0 "$xvfb" 2>/dev/null || break
  sleep 0.1
done
if [ ! -s "$dir/display" ]; then
  echo "Xvfb did not start:" >&2
  cat "$dir/xvfb.log" >&2
  exit 1
fi
export DISPLAY=":$(tr -dc 0-9 <"$dir/display")"
# openbox runs its startup command once it manages the screen: the program starts after that,
# so that its windows are mapped under a running window manager (a window mapped while openbox
# is still starting may never be framed).
HOME="$dir" openbox --sm-disable --startup "touch $dir/wm-ready" >"$dir/openbox.log" 2>&1 &
wm=$!
for _ in $(seq 600); do
  [ -e "$dir/wm-ready" ] && break
  kill -0 "$wm" 2>/dev/null || break
  sleep 0.1
done
if [ ! -e "$dir/wm-ready" ]; then
  echo "openbox did not start:" >&2
  cat "$dir/openbox.log" >&2
  exit 1
fi

# The program waits until the window manager frames a window before its tests start.
QT_QPA_PLATFORM=xcb "$program" "$@"
status=$?
if [ "$status" -ne 0 ]; then
  echo "--- openbox log:" >&2
  cat "$dir/openbox.log" >&2
fi
exit "$status"
