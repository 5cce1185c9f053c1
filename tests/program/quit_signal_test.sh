#!/usr/bin/env bash
# A quit signal (SIGTERM from a service manager, `timeout`, a logout or a shutdown; SIGINT)
# ends the game as closing its window does, whatever the mode and however the game was
# started, with a recording under way (the demo level, which the game records): the game exits
# 0 within 10 s, the recording is finished (it decodes whole), and no temporary file is left.
# Signals come in bursts: `timeout` signals the game and then its process group, a terminal
# and its shell each send theirs. A burst is one request for that orderly stop; only a third
# signal (or one well after the first) ends the game at once, and even then the recording is
# whole or not there and no record is half written. After each end the next launch reads
# every record back whole. The launch's sweep of the recordings folder leaves a folder named
# like a temporary file. Prints how long each end took.
#
# usage: quit_signal_test.sh headless|window|first-launch KITCHEN VIDEO_CHECK [RESOURCES]
#   VIDEO_CHECK: kitchen_video_check (server/checker), the game's own decoder over every frame
#   first-launch: a new player's first launch, signalled as each of its first temporary files
#   appears (a stand-in for "at any moment" of the start-up): each ends in order.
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
  if [ "$mode" = first-launch ] && ! command -v inotifywait >/dev/null; then
    echo "FAIL: inotifywait is not installed (scripts/setup installs inotify-tools)"
    exit 1
  fi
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
case_number=0
new_player() {
  local home="$work/$1"
  mkdir -p "$home/documents/$planted" "$home/config" "$home/data" "$home/cache"
  player=(env HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" XDG_CACHE_HOME="$home/cache"
    SDL_AUDIODRIVER=dummy)
  documents="$home/documents"
  log="$home/game.log"
  : >"$log"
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
    grep -Eq "MainLoop: SIG($signal): the game ends as when its window closes" "$log" \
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
  records_read_back "$name"
}

# The next launch of the same player reads every record back whole (a damaged one is logged).
records_read_back() {
  local name=$1 again="$log.again"
  "${player[@]}" "$kitchen" --headless --frames 30 "${game_args[@]}" >"$again" 2>&1 \
    || fail "$name: the next launch failed: $(tail -n 5 "$again")"
  if grep -q "is damaged" "$again"; then
    fail "$name: the next launch found a damaged record: $(grep "is damaged" "$again")"
  fi
}

# The record files a player has (names), for comparing two ends.
records_of() { ls "$documents/UserDB" 2>/dev/null | grep -v kitchen-tmp | sort | tr '\n' ' '; }

# Starts the new player's game on the demo script in the background, in a session of its own
# (its pid is its process group's), setting `game`; with "ignored", SIGTERM is left ignored as a
# starter may leave it; with "timeout", under `timeout`, which then is `game`: signalled, it
# signals the game and then its process group, the burst the game must take as one request.
start_game() {
  local how=${1:-plain}
  local run=("${player[@]}" "$kitchen" --headless --frames 100000 --script "$work/demo.txt" "${game_args[@]}")
  case "$how" in
    ignored) (trap '' TERM && exec setsid "${run[@]}") >"$log" 2>&1 & ;;
    timeout) setsid timeout -s TERM 900 "${run[@]}" >"$log" 2>&1 & ;;
    *) setsid "${run[@]}" >"$log" 2>&1 & ;;
  esac
  game=$!
}

if [ "$mode" = headless ]; then
  # name | how the game is started | the signals that end it ("group:" to its process group) |
  # how it ends: "in order" (exit 0, the recording finished) or "at once" (by the last signal).
  # A background job of a script, as here, starts with SIGINT ignored anyway.
  cases=(
    "SIGTERM|plain|TERM|in order"
    "SIGINT|plain|INT|in order"
    "SIGTERM, ignored by the starter|ignored|TERM|in order"
    "SIGTERM to the game and then its process group|plain|TERM group:TERM|in order"
    "SIGTERM and SIGINT at once|plain|TERM INT|in order"
    "under timeout, signalled|timeout|TERM|in order"
    "three signals at once|plain|HUP INT TERM|at once"
  )
  reference=""
  for c in "${cases[@]}"; do
    IFS='|' read -r name how signals ending <<<"$c"
    new_player "case-$((++case_number))"
    start_game "$how"
    wait_for 240 said "play: level 0 begins" || fail "$name: the demo level did not begin"
    said "video: recording " || fail "$name: the demo level is not recorded"
    read -r -a sent <<<"$signals"
    if [ "$ending" = "at once" ]; then
      # Stopped while they come, so that all three are there when it goes on.
      kill -STOP "$game"
      for signal in "${sent[@]}"; do kill "-$signal" "$game"; done
      end_game 10 CONT
      # Ended by the third (128 + its number), whichever that was.
      [ "$code" -eq 129 ] || [ "$code" -eq 130 ] || [ "$code" -eq 143 ] || fail "$name: the game ended with code $code"
      check_end "$name" TERM "at once"
    else
      end_game 10 "${sent[@]}"
      [ "$code" -eq 0 ] || fail "$name: the game ended with code $code"
      # Whichever of the burst's signals came first.
      check_end "$name" "$(IFS='|' && echo "${sent[*]#group:}")"
      # The same records as one SIGTERM at the same moment.
      if [ -z "$reference" ]; then
        reference=$(records_of)
      elif [ "$(records_of)" != "$reference" ]; then
        fail "$name: the records differ from one signal's: $(records_of) (one signal: $reference)"
      fi
    fi
    echo "headless, $name mid-recording: exit $code after $end_seconds s"
  done

  # With no display a windowed start runs headless: a burst ends it in order too.
  new_player no-display
  (unset DISPLAY WAYLAND_DISPLAY && exec setsid "${player[@]}" "$kitchen" --frames 100000 "${game_args[@]}") >"$log" 2>&1 &
  game=$!
  wait_for 240 said "map: map 1 on screen" || fail "no display: the map did not come up"
  said "no display available; running headless" || fail "no display: the game did not fall back to headless"
  end_game 10 TERM group:TERM
  [ "$code" -eq 0 ] || fail "no display: the game ended with code $code"
  grep -q "MainLoop: SIGTERM: the game ends as when its window closes" "$log" || fail "no display: SIGTERM was not taken for a quit"
  records_read_back "no display"
  echo "no display, SIGTERM to the game and then its process group: exit 0 after $end_seconds s"
elif [ "$mode" = first-launch ]; then
  # The first launch writes the player's first records, one temporary file each, then the
  # title panel's and the demo level's. A signal as each of the first eight appears ends the
  # game in order: taken for a quit, records whole at the next launch, nothing left half written.
  for n in 1 2 3 4 5 6 7 8; do
    new_player "first-$n"
    # No record yet; the records' and recordings' folders are there, so that the watch sees
    # every file made in them (a folder made while watching is watched a moment late).
    rm -rf "${documents:?}"/*
    mkdir -p "$documents/UserDB" "$documents/Videos"
    mkfifo "$work/events-$n"
    inotifywait -m -r -q -e create --format '%w%f' "$documents" >"$work/events-$n" 2>/dev/null &
    watcher=$!
    exec {events}<"$work/events-$n"
    # Watching before the game starts: no file of it is missed.
    sleep 0.2
    start_game plain
    seen=0
    file=""
    while [ $seen -lt $n ] && read -r -t 240 file <&"$events"; do
      case "$file" in *.kitchen-tmp-*) seen=$((seen + 1)) ;; esac
    done
    [ $seen -eq $n ] || fail "first launch: temporary file $n never appeared (saw $seen)"
    end_game 10 TERM
    kill "$watcher" 2>/dev/null
    wait "$watcher" 2>/dev/null
    exec {events}<&-
    [ "$code" -eq 0 ] || fail "first launch, at temporary file $n (${file##*/}): the game ended with code $code"
    grep -q "MainLoop: SIGTERM: the game ends as when its window closes" "$log" \
      || fail "first launch, at temporary file $n (${file##*/}): the signal was lost"
    left=$(find "$documents" -name '*.kitchen-tmp-*' -type f)
    [ -z "$left" ] || fail "first launch, at temporary file $n: temporary files left: $left"
    for video in "$documents"/Videos/rec-*.webm; do
      [ -f "$video" ] || continue
      verdict=$("$video_check" "$video" 2>&1) || fail "first launch, at temporary file $n: the recording does not decode: $verdict"
    done
    records_read_back "first launch, at temporary file $n"
    echo "first launch, SIGTERM as temporary file $n (${file##*/}) appeared: exit 0 after $end_seconds s"
  done
else
  new_player window
  "${player[@]}" "$kitchen" "${game_args[@]}" >"$log" 2>&1 &
  game=$!
  wait_for 60 find_window || fail "no game window appeared"
  x_step "focus the window" xdotool windowfocus --sync "$window" 2>/dev/null || true
  open_demo_level
  # A burst (a terminal's and its shell's): one request.
  end_game 10 TERM INT
  [ "$code" -eq 0 ] || fail "window: the game ended with code $code"
  check_end window "TERM|INT"
  echo "window, SIGTERM and SIGINT at once mid-recording: exit 0 after $end_seconds s"
fi
echo "ok"
