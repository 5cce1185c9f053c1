#!/usr/bin/env bash
# The scripts that run many audit walks side by side (scripts/gallery, scripts/audit-allowlist),
# stopped by SIGTERM or SIGINT (Ctrl+C, `timeout`, a logout), end the walks they started within
# seconds, start no other, and say they stopped, instead of leaving the walks to run on. The
# audit is a stand-in that lists three walks and waits in each.
#
# usage: runners_stop_test.sh SOURCE_DIR
set -uo pipefail
source_dir=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/kitchen-runners-stop-XXXXXX")
trap 'cat "$work"/pids* 2>/dev/null | while read -r pid; do kill -KILL "$pid" 2>/dev/null; done; rm -rf "$work"' EXIT
failures=0
problem() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
mkdir -p "$work/build/tests" "$work/build/Resources"
cat >"$work/build/tests/layout_audit" <<EOF2
#!/usr/bin/env bash
if [ "\${1:-}" = --gtest_list_tests ]; then
  printf 'Screens/AuditWalk.\n  EveryScreen/c1280x720_en\n  EveryScreen/c1280x720_de\n  EveryScreen/c1280x720_fr\n'
  exit 0
fi
echo \$\$ >>"$work/pids"
exec sleep 600
EOF2
chmod +x "$work/build/tests/layout_audit"
cp "$source_dir/tests/audit/layout_allow.txt" "$work/allow.txt"

running() {
  local state
  state=$(awk '{print $3}' "/proc/$1/stat" 2>/dev/null) && [ "$state" != Z ]
}

runners=(
  "gallery|$source_dir/scripts/gallery --build $work/build --out $work/out --jobs 2"
  "audit-allowlist|$source_dir/scripts/audit-allowlist --build $work/build --allow $work/allow.txt --jobs 2"
)
# Job control: each runner starts as from a terminal, not with SIGINT ignored as a script's
# background job is (a shell cannot trap a signal ignored at its start).
set -m
for runner in "${runners[@]}"; do
  IFS='|' read -r name command <<<"$runner"
  for signal in TERM INT; do
    [ -s "$work/pids" ] && mv "$work/pids" "$work/pids-$name-$signal"
    : >"$work/pids"
    # shellcheck disable=SC2086
    $command >"$work/runner.log" 2>&1 &
    pid=$!
    end=$((SECONDS + 30))
    until [ "$(wc -l <"$work/pids")" -ge 2 ] || [ $SECONDS -ge $end ]; do sleep 0.05; done
    [ "$(wc -l <"$work/pids")" -ge 2 ] || problem "$name, SIG$signal: the walks did not start"
    kill "-$signal" "$pid"
    end=$((SECONDS + 10))
    while running "$pid" && [ $SECONDS -lt $end ]; do sleep 0.05; done
    if running "$pid"; then
      problem "$name, SIG$signal: it did not end within 10 s"
      kill -KILL "$pid"
    fi
    wait "$pid"
    code=$?
    [ "$code" -ne 0 ] || problem "$name, SIG$signal: it ended with 0 though it was stopped"
    grep -q "stopped" "$work/runner.log" || problem "$name, SIG$signal: it did not say it stopped: $(cat "$work/runner.log")"
    sleep 0.3
    while read -r walk; do
      running "$walk" && problem "$name, SIG$signal: walk $walk still runs after the stop"
    done <"$work/pids"
    [ "$(wc -l <"$work/pids")" -eq 2 ] || problem "$name, SIG$signal: a walk started after the stop"
  done
done
cmp -s "$work/allow.txt" "$source_dir/tests/audit/layout_allow.txt" || problem "a stopped audit-allowlist changed the list"

[ $failures -eq 0 ] || { echo "$failures failure(s)"; exit 1; }
echo "ok: stopped runners end their walks"
