#!/usr/bin/env bash
# The game in a real X11 window on a virtual X server (Xvfb): the window shows the game
# (not a black or flat picture), a click and the back key reach it, and SIGTERM (the window
# closing) ends it cleanly. Then, at each screen class (1280x720, 1024x768, 960x640), the
# window resized to another shape keeps the class's picture undistorted between black bars,
# and a click on the map's button in each corner region (inbox, settings, menu, market) goes
# through the bars to the right design point and opens its dialog; F11 and --fullscreen fill
# the screen the same way, and F11 with no window manager to carry it out leaves the window's
# picture whole both ways. The game runs with --verbose: the test follows its info lines
# (how the window was made, the map on screen, the picture's place) and waits on them and
# on the window's picture, never for a fixed time; the launch itself warns of nothing. The X
# tools are scripts/setup's: without them the test fails.
#
# usage: real_window_test.sh KITCHEN [RESOURCES]
set -uo pipefail
kitchen=$1
resources=${2:-}
here=$(cd "$(dirname "$0")" && pwd)

fail() {
  echo "FAIL: $*"
  for log in "$work"/*.log; do
    echo "--- $(basename "$log")"
    cat "$log"
  done
  exit 1
}
work_name=kitchen-window
# shellcheck source=x_session.sh
source "$here/x_session.sh"

args=(--documents "$work/documents")
[ -n "$resources" ] && args+=(--resources "$resources")
# In a sanitizer build the leak check at exit ignores what the desktop's libraries keep.
export LSAN_OPTIONS="suppressions=$here/lsan_suppressions.txt${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
KITCHEN_TRACE_INPUT=1 SDL_AUDIODRIVER=dummy "$kitchen" --verbose "${args[@]}" >"$work/game.log" 2>&1 &
game=$!
wait_for 60 find_window || fail "no game window appeared"
wait_for 30 grep -q "X11 window through" "$work/game.log" || fail "the game did not say how it made its window"
grep -q "X11 window through EGL" "$work/game.log" || fail "the window was not made through EGL"

# The loading or map screen, drawn: retried while the first frames come up.
picture() {
  x_step "capture the window" xwd -id "$window" -silent >"$work/window.xwd" 2>/dev/null \
    && x_step "judge the window's picture" python3 "$here/window_picture.py" "$work/window.xwd" >"$work/picture.txt"
}
wait_for 60 picture || fail "the window shows no picture: $(cat "$work/picture.txt" 2>/dev/null)"
echo "window: $(cat "$work/picture.txt")"
# A normal launch up to the map has nothing for the player to act on.
wait_for 120 grep -q "map: map 1 on screen" "$work/game.log" || fail "the map did not come on screen"
if grep -q "^WARN: " "$work/game.log"; then
  fail "a normal windowed launch logs warnings: $(grep "^WARN: " "$work/game.log" | head -5)"
fi

# A click in the middle of the window and the back key, as the game receives them (in
# design points, y down; the window is the 1280x720 design size).
x_step "focus the window" xdotool windowfocus --sync "$window" 2>/dev/null || true
x_step "click the middle of the window" xdotool mousemove --window "$window" 640 360 click 1
x_step "press Escape" xdotool key Escape
received() {
  grep -Eq "^input: [0-9]+ down 640 360$" "$work/game.log" \
    && grep -Eq "^input: [0-9]+ up 640 360$" "$work/game.log" \
    && grep -Eq "^input: [0-9]+ back$" "$work/game.log"
}
wait_for 30 received || fail "the click and the back key did not reach the game"

# SIGTERM ends the game as closing its window does: it shuts down normally.
end_game 10
[ "$code" -eq 0 ] || fail "the game ended with code $code"
grep -q "MainLoop: SIGTERM: the game ends as when its window closes" "$work/game.log" \
  || fail "the quit request did not reach the game"

# Where EGL gives nothing (here: no EGL vendor library), the window comes through GLX.
__EGL_VENDOR_LIBRARY_FILENAMES=/nonexistent.json SDL_AUDIODRIVER=dummy \
  "$kitchen" --verbose "${args[@]}" >"$work/glx.log" 2>&1 &
game=$!
wait_for 60 grep -q "X11 window through" "$work/glx.log" || fail "no window without EGL"
grep -q "X11 window through GLX" "$work/glx.log" || fail "the window without EGL was not made through GLX"
kill -KILL "$game"
wait "$game" 2>/dev/null
game=""
# --- screen classes, bars and corners -----------------------------------------------------

# The picture's place in the window, from the game's own line after a size change:
# "CCEGLView: window 1792x720, picture at 256,0 size 1280x720" -> "256 0 1280 720".
picture_area() {
  grep -E "CCEGLView: window $1x$2, picture at" "$3" | tail -n 1 \
    | sed -E 's/.*picture at ([0-9.]+),([0-9.]+) size ([0-9.]+)x([0-9.]+).*/\1 \2 \3 \4/'
}

capture() {
  x_step "capture the window ($2)" xwd -id "$window" -silent >"$1" 2>/dev/null
}

# Clicks the design point (x, y: y down) of a w x h design shown at the picture area, checks
# that the game got that point and that the picture changed (a dialog opened), then closes
# the dialog with the back key.
click_design_point() {
  local name=$1 x=$2 y=$3 w=$4 h=$5 log=$6
  read -r ax ay aw ah <<<"$area"
  local wx wy
  wx=$(py_value "place the $name click" "round($ax + $x * $aw / $w)")
  wy=$(py_value "place the $name click" "round($ay + $y * $ah / $h)")
  capture "$work/before.xwd" "before the $name click" || fail "no capture before the $name click"
  # How much the map's own animations change the picture between two captures.
  capture "$work/idle.xwd" "before the $name click" || fail "no capture before the $name click"
  local idle
  idle=$(x_step "compare the captures before the $name click" \
    python3 "$here/window_compare.py" changed "$work/before.xwd" "$work/idle.xwd")
  local downs
  downs=$(grep -c "^input: [0-9]* down" "$log")
  x_step "click $name" xdotool mousemove --window "$window" "$wx" "$wy" click 1
  clicked() { [ "$(grep -c "^input: [0-9]* down" "$log")" -gt "$downs" ]; }
  wait_for 20 clicked || fail "the $name click did not reach the game"
  local got
  got=$(grep "^input: [0-9]* down" "$log" | tail -n 1 | awk '{print $4, $5}')
  read -r gx gy <<<"$got"
  py_check "check where the $name click reached the game" "abs($gx - $x) <= 2 and abs($gy - $y) <= 2" \
    || fail "the $name click at window ($wx, $wy) reached the game at ($got), not at ($x, $y)"
  reacted() {
    capture "$work/after.xwd" "after the $name click" || return 1
    local change
    change=$(x_step "compare the captures after the $name click" \
      python3 "$here/window_compare.py" changed "$work/before.xwd" "$work/after.xwd")
    py_check "judge the change after the $name click" "$change > max(0.15, $idle + 0.1)"
  }
  wait_for 30 reacted || fail "the $name button (design $x, $y) did not open anything"
  x_step "press Escape on the $name dialog" xdotool key Escape
  # The dialog closes: the picture comes back to the map's.
  closed() {
    capture "$work/after.xwd" "after Escape on the $name dialog" || return 1
    local change
    change=$(x_step "compare the captures after Escape on the $name dialog" \
      python3 "$here/window_compare.py" changed "$work/before.xwd" "$work/after.xwd")
    py_check "judge the change after Escape on the $name dialog" "$change <= max(0.15, $idle + 0.1)"
  }
  [ "$name" = menu ] || wait_for 30 closed || fail "the $name dialog did not close on the back key"
  echo "  $name: design ($x, $y) at window ($wx, $wy): reached and opened"
}

# One screen class: the map, the window resized to a wider shape, a click in each corner.
run_class() {
  local w=$1 h=$2 s=$3
  local log="$work/class-${w}x${h}.log"
  KITCHEN_TRACE_INPUT=1 SDL_AUDIODRIVER=dummy "$kitchen" --verbose --screen "${w}x${h}" --documents "$work/doc-$w" \
    ${resources:+--resources "$resources"} >"$log" 2>&1 &
  game=$!
  wait_for 60 find_window || fail "no game window at ${w}x${h}"
  wait_for 60 picture || fail "no picture at ${w}x${h}"
  x_step "focus the ${w}x${h} window" xdotool windowfocus --sync "$window" 2>/dev/null || true
  wait_for 120 grep -q "map: map 1 on screen" "$log" || fail "the map did not come on screen at ${w}x${h}"
  # The title panel's play button leads to the map; clicked again while its button still
  # pops in.
  play() {
    grep -q "map: the title panel is left" "$log" && return 0
    x_step "click play on the title panel at ${w}x${h}" xdotool mousemove --window "$window" \
      "$(py_value "place the play click" "round($w / 2)")" \
      "$(py_value "place the play click" "round($h - ({1280: 180, 1024: 192, 960: 160}[$w]))")" click 1
    wait_for 5 grep -q "map: the title panel is left" "$log"
  }
  wait_for 60 play || fail "the title panel's play button did not lead to the map at ${w}x${h}"
  # A 1200x700 window on the 1280x720 screen: of another shape than every class, so there
  # are black bars (top and bottom for 16:9, left and right for 4:3 and 3:2).
  local ww=1200 wh=700
  x_step "move the ${w}x${h} window" xdotool windowmove "$window" 0 0 2>/dev/null || true
  x_step "resize the ${w}x${h} window" xdotool windowsize --sync "$window" "$ww" "$wh" 2>/dev/null \
    || x_step "resize the ${w}x${h} window" xdotool windowsize "$window" "$ww" "$wh"
  resized() { [ -n "$(picture_area "$ww" "$wh" "$log")" ]; }
  wait_for 20 resized || fail "the ${w}x${h} window resized to ${ww}x${wh} did not say where its picture is"
  area=$(picture_area "$ww" "$wh" "$log")
  read -r ax ay aw ah <<<"$area"
  py_check "check the picture's place at ${w}x${h}" \
    "abs($aw / $ah - $w / $h) < 0.01 and abs($ax * 2 + $aw - $ww) <= 2 and abs($ay * 2 + $ah - $wh) <= 2 and ($aw == $ww or $ah == $wh)" \
    || fail "${w}x${h} in a ${ww}x${wh} window: picture at $area is not the largest centred one of the class's aspect"
  # Drawn at the new size: the picture fills its area and black bars the rest.
  barred() {
    capture "$work/bars.xwd" "for the bars at ${w}x${h}" \
      && x_step "judge the bars at ${w}x${h}" \
        python3 "$here/window_compare.py" bars "$work/bars.xwd" "${ax%.*}" "${ay%.*}" "${aw%.*}" "${ah%.*}" \
        >"$work/bars.txt"
  }
  wait_for 20 barred || fail "${w}x${h} in a ${ww}x${wh} window: no clean black bars beside the picture: $(cat "$work/bars.txt")"
  echo "${w}x${h} in a ${ww}x${wh} window: picture at $area"
  # The map's corner buttons (MapScene: inbox and menu on the left, settings and market on
  # the right), in design points, y down.
  click_design_point inbox "$(py_value "place inbox" "70 * $s")" "$(py_value "place inbox" "180 * $s")" "$w" "$h" "$log"
  click_design_point settings "$(py_value "place settings" "$w - 63 * $s")" "$(py_value "place settings" "63 * $s")" \
    "$w" "$h" "$log"
  click_design_point market "$(py_value "place market" "$w - 70 * $s")" "$(py_value "place market" "$h - 55 * $s")" \
    "$w" "$h" "$log"
  # Last: the menu opens the title panel, which the back key does not close.
  click_design_point menu "$(py_value "place menu" "70 * $s")" "$(py_value "place menu" "$h - 55 * $s")" "$w" "$h" "$log"
  end_game 10
}

run_class 1280 720 1
run_class 1024 768 0.8
run_class 960 640 0.75

# Fullscreen: --fullscreen fills the (1280x720) screen with the 4:3 class between bars, F11
# gives the window back.
log="$work/fullscreen.log"
SDL_AUDIODRIVER=dummy "$kitchen" --verbose --screen 1024x768 --fullscreen --documents "$work/doc-full" \
  ${resources:+--resources "$resources"} >"$log" 2>&1 &
game=$!
wait_for 60 find_window || fail "no fullscreen window"
wait_for 30 grep -q "CCEGLView: fullscreen on" "$log" || fail "--fullscreen did not switch fullscreen on"
filled() { [ -n "$(picture_area 1280 720 "$log")" ]; }
wait_for 20 filled || fail "the fullscreen window did not fill the 1280x720 screen"
area=$(picture_area 1280 720 "$log")
[ "$area" = "160 0 960 720" ] || fail "fullscreen 1024x768 in 1280x720: picture at $area, not 160 0 960 720"
x_step "focus the fullscreen window" xdotool windowfocus --sync "$window" 2>/dev/null || true
x_step "press F11 in fullscreen" xdotool key F11
wait_for 20 grep -q "CCEGLView: fullscreen off" "$log" || fail "F11 did not leave fullscreen"
end_game 10
echo "fullscreen: picture at $area; F11 leaves it"

# F11 in a window with no window manager to carry it out (this X server has none): the window
# keeps its size, and the picture stays laid out for it, both ways. SDL takes the switch for done
# at once and reports the screen's size; a picture laid out for that is cut off in the window
# and stays so after F11 again, until a resize.
log="$work/switch.log"
SDL_AUDIODRIVER=dummy "$kitchen" --verbose --screen 960x640 --documents "$work/doc-switch" \
  ${resources:+--resources "$resources"} >"$log" 2>&1 &
game=$!
wait_for 60 find_window || fail "no window to switch"
wait_for 120 grep -q "map: map 1 on screen" "$log" || fail "the map did not come on screen at 960x640"
wait_for 60 picture || fail "no picture at 960x640"
x_step "focus the 960x640 window" xdotool windowfocus --sync "$window" 2>/dev/null || true
geometry() {
  x_step "ask the window's geometry" xdotool getwindowgeometry "$window" \
    | sed -nE 's/.*Geometry: ([0-9]+)x([0-9]+).*/\1 \2/p'
}
capture "$work/switch-before.xwd" "before F11" || fail "no capture before F11"
for state in on off; do
  x_step "press F11 to switch fullscreen $state" xdotool key F11
  wait_for 20 grep -q "CCEGLView: fullscreen $state" "$log" || fail "F11 did not switch fullscreen $state"
  read -r gw gh <<<"$(geometry)"
  # The last picture place the game says: laid out for the window it really has.
  followed() {
    local last
    last=$(grep -E "CCEGLView: window [0-9]+x[0-9]+, picture at" "$log" | tail -n 1)
    [[ "$last" == *"window ${gw}x${gh}, picture at 0,0 size ${gw}x${gh}"* ]]
  }
  wait_for 20 followed || fail "fullscreen $state without a window manager: the ${gw}x${gh} window's picture is laid out as $(grep -E "CCEGLView: window" "$log" | tail -n 1)"
  # And drawn so: the window shows the map as before the switch, not a part of a larger picture.
  same() {
    capture "$work/switch-after.xwd" "after F11 $state" || return 1
    local change
    change=$(x_step "compare the captures after F11 $state" \
      python3 "$here/window_compare.py" changed "$work/switch-before.xwd" "$work/switch-after.xwd")
    py_check "judge the change after F11 $state" "$change < 0.25"
  }
  wait_for 20 same || fail "fullscreen $state without a window manager: the window does not show the whole map"
  echo "F11 $state without a window manager: the ${gw}x${gh} window keeps its whole picture"
done
end_game 10

echo "ok: picture, click, back key and quit in a real window; GLX when EGL fails; bars, corners and fullscreen at every screen class; F11 without a window manager"
