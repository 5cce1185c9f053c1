# Sourced by the real-window tests: a private X server (Xvfb) for the game's window.
# Before sourcing, the test sets `work_name` (its scratch folder's name) and defines fail().
# Leaves: the X tools checked (a missing one fails the test), `work` (a scratch
# folder removed at exit, when `game` and `xvfb` are stopped), wait_for, DISPLAY on the new
# server, x_step (every X tool call under a time limit, x_step.sh), find_window (sets
# `window` to the game's visible window) and end_game (tests/program/end_game.sh).

for tool in Xvfb xdotool xwd python3 timeout; do
  if ! command -v "$tool" >/dev/null; then
    echo "FAIL: $tool is not installed (scripts/setup installs it)"
    exit 1
  fi
done

work=$(mktemp -d "${TMPDIR:-/tmp}/$work_name-XXXXXX")
# shellcheck source=x_step.sh
source "$(dirname "${BASH_SOURCE[0]}")/x_step.sh"
# shellcheck source=../program/end_game.sh
source "$(dirname "${BASH_SOURCE[0]}")/../program/end_game.sh"
xvfb=""
game=""
cleanup() {
  [ -n "$game" ] && kill "$game" 2>/dev/null
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# Waits up to $1 seconds for the command after it to succeed (polling, not a pause).
wait_for() {
  local seconds=$1
  shift
  local end=$((SECONDS + seconds))
  until "$@"; do
    [ $SECONDS -ge $end ] && return 1
    sleep 0.1
  done
}

# A free display number of the server's own choosing, written to fd 3. -noreset: the server
# must not restart when its last client leaves (the GLX fallback reconnects at that moment).
Xvfb -displayfd 3 -screen 0 1280x720x24 -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
wait_for 20 test -s "$work/display" || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
export DISPLAY=":$(cat "$work/display")"

window=""
find_window() {
  window=$(x_step "find the game's window" xdotool search --onlyvisible --name '^Kitchen$' 2>/dev/null | head -n 1)
  [ -n "$window" ]
}
