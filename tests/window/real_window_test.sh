#!/usr/bin/env bash
# The game in a real X11 window on a virtual X server (Xvfb): the window shows the game
# (not a black or flat picture), a click and the back key reach it, and SIGTERM (the window
# closing) ends it cleanly. Skipped (exit 77) where the X tools are missing; scripts/setup
# installs them.
#
# usage: real_window_test.sh KITCHEN [RESOURCES]
set -uo pipefail
kitchen=$1
resources=${2:-}
here=$(cd "$(dirname "$0")" && pwd)

for tool in Xvfb xdotool xwd python3; do
  if ! command -v "$tool" >/dev/null; then
    echo "skipped: $tool is not installed (scripts/setup installs it)"
    exit 77
  fi
done

work=$(mktemp -d "${TMPDIR:-/tmp}/kitchen-window-XXXXXX")
xvfb=""
game=""
cleanup() {
  [ -n "$game" ] && kill "$game" 2>/dev/null
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*"
  for log in "$work"/*.log; do
    echo "--- $(basename "$log")"
    cat "$log"
  done
  exit 1
}

# Waits up to $1 seconds for the command after it to succeed.
wait_for() {
  local seconds=$1
  shift
  local end=$((SECONDS + seconds))
  until "$@"; do
    [ $SECONDS -ge $end ] && return 1
    sleep 0.2
  done
}

# A free display number of the server's own choosing, written to fd 3. -noreset: the server
# must not restart when its last client leaves (the GLX fallback reconnects at that moment).
Xvfb -displayfd 3 -screen 0 1280x720x24 -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
wait_for 20 test -s "$work/display" || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
export DISPLAY=":$(cat "$work/display")"

args=(--documents "$work/documents")
[ -n "$resources" ] && args+=(--resources "$resources")
# In a sanitizer build the leak check at exit ignores what the desktop's libraries keep.
export LSAN_OPTIONS="suppressions=$here/lsan_suppressions.txt${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
KITCHEN_TRACE_INPUT=1 SDL_AUDIODRIVER=dummy "$kitchen" "${args[@]}" >"$work/game.log" 2>&1 &
game=$!

window=""
find_window() {
  window=$(xdotool search --onlyvisible --name '^Kitchen$' 2>/dev/null | head -n 1)
  [ -n "$window" ]
}
wait_for 60 find_window || fail "no game window appeared"
wait_for 30 grep -q "X11 window through" "$work/game.log" || fail "the game did not say how it made its window"
grep -q "X11 window through EGL" "$work/game.log" || fail "the window was not made through EGL"

# The loading or map screen, drawn: retried while the first frames come up.
picture() {
  xwd -id "$window" -silent >"$work/window.xwd" 2>/dev/null \
    && python3 "$here/window_picture.py" "$work/window.xwd" >"$work/picture.txt"
}
wait_for 60 picture || fail "the window shows no picture: $(cat "$work/picture.txt" 2>/dev/null)"
echo "window: $(cat "$work/picture.txt")"

# A click in the middle of the window and the back key, as the game receives them (in
# design points, y down; the window is the 1280x720 design size).
xdotool windowfocus --sync "$window" 2>/dev/null || true
xdotool mousemove --window "$window" 640 360 click 1
xdotool key Escape
received() {
  grep -Eq "^input: [0-9]+ down 640 360$" "$work/game.log" \
    && grep -Eq "^input: [0-9]+ up 640 360$" "$work/game.log" \
    && grep -Eq "^input: [0-9]+ back$" "$work/game.log"
}
wait_for 30 received || fail "the click and the back key did not reach the game"

# SDL turns SIGTERM into a quit request: the game shuts down normally.
kill -TERM "$game"
wait "$game"
code=$?
game=""
[ "$code" -eq 0 ] || fail "the game ended with code $code"
grep -Eq "^input: [0-9]+ quit$" "$work/game.log" || fail "the quit request did not reach the game"

# Where EGL gives nothing (here: no EGL vendor library), the window comes through GLX.
__EGL_VENDOR_LIBRARY_FILENAMES=/nonexistent.json SDL_AUDIODRIVER=dummy \
  "$kitchen" "${args[@]}" >"$work/glx.log" 2>&1 &
game=$!
wait_for 60 grep -q "X11 window through" "$work/glx.log" || fail "no window without EGL"
grep -q "X11 window through GLX" "$work/glx.log" || fail "the window without EGL was not made through GLX"
kill -KILL "$game"
wait "$game" 2>/dev/null
game=""
echo "ok: picture, click, back key and quit in a real window; GLX when EGL fails"
