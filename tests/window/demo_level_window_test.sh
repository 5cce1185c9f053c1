#!/usr/bin/env bash
# The demo level in a real X11 window on a virtual X server (Xvfb), as a new player meets it:
# "play" on the title panel, the demo level's button on the map's first screen, its book and
# "play", the level played with the mouse (eggs into the pan, salads on the board, the dishes
# offered to the seats, what nobody takes into the trash) to its win while the game records it,
# then the win
# dialog's replay of that recording. Each step waits for what the game says in its log
# (KITCHEN_LOG=debug) before the next click; nothing waits for a fixed time. Fails where the
# X tools are missing; scripts/setup installs them.
#
# usage: demo_level_window_test.sh KITCHEN [RESOURCES]
set -uo pipefail
kitchen=$1
resources=${2:-}
here=$(cd "$(dirname "$0")" && pwd)

log=""
fail() {
  echo "FAIL: $*"
  echo "--- game log (last 80 lines)"
  [ -n "$log" ] && tail -n 80 "$log" 2>/dev/null
  exit 1
}
work_name=kitchen-demo-window
# shellcheck source=x_session.sh
source "$here/x_session.sh"
log="$work/game.log"

count() { grep -c -- "$1" "$log"; }
more_than() { [ "$(count "$1")" -gt "$2" ]; }

args=(--documents "$work/documents")
[ -n "$resources" ] && args+=(--resources "$resources")
export LSAN_OPTIONS="suppressions=$here/lsan_suppressions.txt${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
KITCHEN_LOG=debug KITCHEN_TRACE_INPUT=1 SDL_AUDIODRIVER=dummy "$kitchen" "${args[@]}" >"$log" 2>&1 &
game=$!
wait_for 60 find_window || fail "no game window appeared"
x_step "focus the window" xdotool windowfocus --sync "$window" 2>/dev/null || true

open_demo_level
# The goal dialog: a click anywhere once it has dropped in.
click_until 640 360 30 "play: level 0 begins" || fail "the goal dialog did not let the level begin"

# Fried eggs and salads: the egg into the pan (cw1), lettuce and tomato onto the board (cw2),
# both dishes offered to the four seats, what nobody took into the trash.
egg=(140 520) lettuce=(275 520) tomato=(140 605) pan=(254 398) board=(430 398) trash=(1190 420)
seats=(296 456 616 766) seat_y=318
ready="has a dish ready"
# The level has ended when its recording stops (the chef's bow and the result follow).
ended() { said "video: recorded "; }
for round in $(seq 1 40); do
  ended && break
  cooked=$(count "$ready")
  click "${egg[@]}"
  click "${pan[@]}"
  click "${lettuce[@]}"
  click "${tomato[@]}"
  click "${board[@]}"
  both_cooked() { more_than "$ready" $((cooked + 1)) || ended; }
  # Generous: on a busy machine the game's frames, and with them its cooking clock, slow down.
  wait_for 120 both_cooked || fail "the pan and the board cooked nothing in round $round"
  ended && break
  click "${pan[@]}"
  click "${board[@]}"
  for x in "${seats[@]}"; do click "$x" "$seat_y"; done
  click "${trash[@]}"
done
wait_for 90 said "play: level 0 ends" || fail "the demo level did not end"
grep -q "play: level 0 ends with [0-9]* points and [1-3] star" "$log" \
  || fail "the demo level was not won: $(grep "play: level 0 ends" "$log")"
wait_for 60 said "video: recorded " || fail "the recording was not finished"
recorded=$(sed -n 's/.*video: recorded \([^ ]*\) .*/\1/p' "$log" | tail -n 1)
[ -s "$recorded" ] || fail "the recording $recorded is not there"

# The win dialog's replay button plays that recording over the game (after the rate prompt a
# first win brings, closed by its corner button, which lies over nothing of the win dialog).
replay_clicked() {
  click 944 203
  click 985 415
  wait_for 2 said "video: playing "
}
wait_for 30 replay_clicked || fail "the win dialog's replay did not play"
played=$(sed -n 's/.*video: playing \(.*\)$/\1/p' "$log" | tail -n 1)
[ "$played" = "$recorded" ] || fail "the replay played $played, not the recording $recorded"
capture() { x_step "capture the replay" xwd -id "$window" -silent >"$1" 2>/dev/null; }
capture "$work/replay1.xwd" || fail "no capture of the replay"
moved() {
  capture "$work/replay2.xwd" || return 1
  local change
  change=$(x_step "compare the replay's captures" \
    python3 "$here/window_compare.py" changed "$work/replay1.xwd" "$work/replay2.xwd")
  py_check "judge the replay's change" "$change > 0.01"
}
wait_for 30 moved || fail "the replay's picture does not move"
x_step "judge the replay's picture" python3 "$here/window_picture.py" "$work/replay2.xwd" >/dev/null \
  || fail "the replay shows no picture"

end_game 10
[ "$code" -eq 0 ] || fail "the game ended with code $code"
echo "ok: title panel, map, the demo level's book and play, won with the mouse: $(grep -o "level 0 ends with .*" "$log"), recorded and replayed in the window"
