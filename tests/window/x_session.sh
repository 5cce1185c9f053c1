# Sourced by the real-window tests: a private X server (Xvfb) for the game's window.
# Before sourcing, the test sets `work_name` (its scratch folder's name) and defines fail().
# Leaves: the X tools checked (a missing one fails the test), `work` (a scratch
# folder removed at exit, when `game` and `xvfb` are stopped), DISPLAY on the new server,
# wait_for, said and end_game (tests/program/game_process.sh), x_step (every X tool call under a
# time limit, x_step.sh), find_window (sets `window` to the game's visible window), and click,
# click_until and open_demo_level (on the game's log, which the test names in `log`).

for tool in Xvfb xdotool xwd python3 timeout; do
  if ! command -v "$tool" >/dev/null; then
    echo "FAIL: $tool is not installed (scripts/setup installs it)"
    exit 1
  fi
done

work=$(mktemp -d "${TMPDIR:-/tmp}/$work_name-XXXXXX")
# shellcheck source=x_step.sh
source "$(dirname "${BASH_SOURCE[0]}")/x_step.sh"
# shellcheck source=../program/game_process.sh
source "$(dirname "${BASH_SOURCE[0]}")/../program/game_process.sh"
xvfb=""
game=""
cleanup() {
  [ -n "$game" ] && kill "$game" 2>/dev/null
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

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

# A click at a design point (1280x720, y down: the window is the design size).
click() {
  x_step "click at $1 $2" xdotool mousemove --window "$window" "$1" "$2" click 1
}
# Clicks the point again and again until the game says what the click leads to.
click_until() {
  local x=$1 y=$2 seconds=$3 text=$4
  local end=$((SECONDS + seconds))
  until said "$text"; do
    [ $SECONDS -ge $end ] && return 1
    click "$x" "$y"
    wait_for 2 said "$text" && return 0
  done
}

# From the launch to the demo level, which the game records: the title panel's play, the demo
# level's button on its stage beside level 1, the book's play.
open_demo_level() {
  wait_for 90 said "map: map 1 on screen" || fail "the map did not come up"
  click_until 640 540 30 "map: the title panel is left" || fail "the title panel's play button did not lead to the map"
  click_until 720 480 30 "map: the book of level 0 opens" || fail "the demo level's button opened no book"
  # The level loads its pictures before it says it opens, with frames held meanwhile: on a
  # heavily loaded machine that took more than 30 s.
  click_until 945 637 90 "play: level 0 of map 1 opens" || fail "the book's play did not open the demo level"
  wait_for 20 said "video: recording " || fail "the demo level is not recorded"
}
