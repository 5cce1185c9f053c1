# Sourced by the tests that run the game as a process (the test defines fail() first):
# wait_for, said (on the game's log, in `log`) and end_game (the game's pid in `game`).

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

# Whether the game's log says $1.
said() { grep -q -- "$1" "$log"; }

# Sends the game a signal and waits for it to end:
#   end_game LIMIT [SIGNAL [SIGNAL...]]
#                             each SIGNAL in turn, at once (default TERM, as a service manager,
#                             `timeout` or a logout sends it; "group:TERM" sends it to the game's
#                             process group, as `timeout` does after signalling the game); a game
#                             still running LIMIT seconds later is killed and fails the test.
#                             Sets `code` to its exit code and `end_seconds` to how long it took
#                             (one decimal).
end_game() {
  local limit=$1 signal=${2:-TERM} start
  shift
  [ $# -gt 0 ] || set -- TERM
  start=$(date +%s%N)
  for signal in "$@"; do
    case "$signal" in
      group:*) signal=${signal#group:}; kill "-$signal" -- "-$game" ;;
      *) kill "-$signal" "$game" ;;
    esac
  done
  local end=$((SECONDS + limit + 1))
  # A zombie (ended, not yet waited for) counts as ended.
  while [ "$(awk '{print $3}' "/proc/$game/stat" 2>/dev/null || echo Z)" != Z ]; do
    if [ $SECONDS -ge $end ]; then
      kill -KILL "$game" 2>/dev/null
      wait "$game" 2>/dev/null
      game=""
      fail "the game did not end within $limit s of SIG$signal"
    fi
    sleep 0.05
  done
  wait "$game"
  code=$?
  local ms=$((($(date +%s%N) - start) / 1000000))
  end_seconds="$((ms / 1000)).$((ms % 1000 / 100))"
  game=""
  [ "$ms" -le $((limit * 1000)) ] || fail "the game took $end_seconds s to end after SIG$signal (more than $limit s)"
}
