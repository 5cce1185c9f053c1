#!/usr/bin/env bash
# A quit signal (SIGTERM from a service manager, `timeout`, a logout or a shutdown; SIGINT)
# ends the game as closing its window does, whatever the mode and however the game was
# started, with a recording under way (the demo level, which the game records): the game exits
# 0 within 10 s, the recording is finished (it decodes whole), and no temporary file is left.
# A second signal during that shutdown may end the game at once, but it too leaves no
# temporary file. The launch's sweep of the recordings folder leaves a folder named like a
# temporary file. Prints how long each signal took to end the game.
#
# usage: quit_signal_test.sh headless|window KITCHEN VIDEO_CHECK [RESOURCES]
#   VIDEO_CHECK: kitchen_video_check (server/checker), the game's own decoder over every frame
set -uo pipefail
mode=$1
kitchen=$2
video_check=$3
resources=${4:-}
here=$(cd "$(dirname "$0")" && pwd)

log=""
fail() {
  echo "FAIL: $*"
  if [ -n "$log" ]; then
    echo "--- game log (last 40 lines)"
    tail -n 40 "$log" 2>/dev/null
  fi
  exit 1
}
if [ "$mode" = window ]; then
  work_name=kitchen-quit-window
  # shellcheck source=../window/x_session.sh
  source "$here/../window/x_session.sh"
  export LSAN_OPTIONS="suppressions=$here/../window/lsan_suppressions.txt${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
else
  # shellcheck source=game_process.sh
  source "$here/game_process.sh"
  work=$(mktemp -d "${TMPDIR:-/tmp}/kitchen-quit-XXXXXX")
  game=""
  trap '[ -n "$game" ] && kill -KILL "$game" 2>/dev/null; rm -rf "$work"' EXIT
fi

# The demo level headless: the title panel's play, the demo level's button, the book's play and
# the goal dialog, each tapped twice (the frames are the same in every run).
cat >"$work/demo.txt" <<'EOF'
400 tap 640 540
500 tap 640 540
700 tap 720 480
800 tap 720 480
1000 tap 945 637
1100 tap 945 637
1400 tap 640 360
1500 tap 640 360
EOF

# A fresh player (records, settings, caches) in $work/$1, with a folder named like an
# interrupted recording's temporary file among the recordings: not the game's, so it stays.
planted="Videos/rec-20250101-000000-00.webm.kitchen-tmp-Ab12Cd"
new_player() {
  local home="$work/$1"
  mkdir -p "$home/documents/$planted" "$home/config" "$home/data" "$home/cache"
  player=(env HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" XDG_CACHE_HOME="$home/cache"
    SDL_AUDIODRIVER=dummy)
  documents="$home/documents"
  log="$home/game.log"
  game_args=(--verbose --documents "$documents")
  [ -n "$resources" ] && game_args+=(--resources "$resources")
}

# What a signal leaves: the game said why it ended and finished the recording, which decodes
# whole ("at once": a game ended at once says nothing and may have removed the recording), no
# temporary file, the planted folder.
check_end() {
  local name=$1 signal=$2 how=${3:-}
  local videos=("$documents"/Videos/rec-*.webm)
  if [ "$how" != "at once" ]; then
    grep -q "MainLoop: SIG$signal: the game ends as when its window closes" "$log" \
      || fail "$name: the game did not take SIG$signal for a quit"
    [ -f "${videos[0]}" ] || fail "$name: no recording: $(ls "$documents/Videos")"
    grep -q "video: recorded " "$log" || fail "$name: the recording was not finished"
  fi
  for video in "${videos[@]}"; do
    [ -f "$video" ] || continue
    verdict=$("$video_check" "$video" 2>&1) || fail "$name: the recording $video does not decode: $verdict"
  done
  local left
  left=$(find "$documents" "$work" -name '*.kitchen-tmp-*' -type f)
  [ -z "$left" ] || fail "$name: temporary files left: $left"
  [ -d "$documents/$planted" ] || fail "$name: the launch removed the folder $planted"
}

if [ "$mode" = headless ]; then
  # name, signal, how the game is started (plain; with the signal ignored, as a starter may
  # leave it; a background job of a script, as here, starts with SIGINT ignored anyway).
  cases=(
    "SIGTERM|TERM|plain"
    "SIGINT|INT|plain"
    "SIGTERM, ignored by the starter|TERM|ignored"
  )
  for c in "${cases[@]}"; do
    IFS='|' read -r name signal start <<<"$c"
    new_player "${signal}-$start"
    if [ "$start" = ignored ]; then
      (trap '' TERM && exec "${player[@]}" "$kitchen" --headless --frames 100000 --script "$work/demo.txt" \
        "${game_args[@]}") >"$log" 2>&1 &
    else
      "${player[@]}" "$kitchen" --headless --frames 100000 --script "$work/demo.txt" "${game_args[@]}" >"$log" 2>&1 &
    fi
    game=$!
    wait_for 240 said "play: level 0 begins" || fail "$name: the demo level did not begin"
    said "video: recording " || fail "$name: the demo level is not recorded"
    end_game 10 "$signal"
    [ "$code" -eq 0 ] || fail "$name: the game ended with code $code"
    check_end "$name" "$signal"
    echo "headless, $name mid-recording: exit 0 after $end_seconds s"
  done

  # A second signal before the first one's shutdown is over may end the game at once. The game
  # is stopped while both come, so that the second surely finds the first noted.
  new_player second
  "${player[@]}" "$kitchen" --headless --frames 100000 --script "$work/demo.txt" "${game_args[@]}" >"$log" 2>&1 &
  game=$!
  wait_for 240 said "play: level 0 begins" || fail "two signals: the demo level did not begin"
  kill -STOP "$game"
  kill -TERM "$game"
  kill -INT "$game"
  end_game 10 CONT
  # Ended by the second signal (128 + its number), whichever of the two came second.
  [ "$code" -eq 143 ] || [ "$code" -eq 130 ] || fail "two signals: the game ended with code $code"
  check_end "two signals" TERM "at once"
  echo "headless, SIGTERM and SIGINT at once mid-recording: ended by the second ($code) after $end_seconds s"
else
  new_player window
  "${player[@]}" "$kitchen" "${game_args[@]}" >"$log" 2>&1 &
  game=$!
  wait_for 60 find_window || fail "no game window appeared"
  x_step "focus the window" xdotool windowfocus --sync "$window" 2>/dev/null || true
  open_demo_level
  end_game 10 TERM
  [ "$code" -eq 0 ] || fail "window: the game ended with code $code"
  check_end window TERM
  echo "window, SIGTERM mid-recording: exit 0 after $end_seconds s"
fi
echo "ok"
