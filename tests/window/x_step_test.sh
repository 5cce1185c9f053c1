#!/usr/bin/env bash
# The real-window tests' time limit on their X tool calls (x_step.sh): a call that hangs fails
# the test within seconds, naming its step, wherever it is made (in the test's shell, in a
# $(...), in a pipeline), and leaves no process behind; a call that ends passes its output and
# exit code through. The hanging X tool is a stand-in that sleeps.
#
# usage: x_step_test.sh
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
scratch=$(mktemp -d "${TMPDIR:-/tmp}/kitchen-x-step-XXXXXX")
trap 'rm -rf "$scratch"' EXIT
failures=0
problem() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# A stand-in xdotool: says it started, then hangs (its child too) unless asked to answer.
mkdir -p "$scratch/bin"
cat >"$scratch/bin/xdotool" <<'EOF'
#!/usr/bin/env bash
echo $$ >>"$STAND_IN_PIDS"
if [ "${1:-}" = answer ]; then echo 12345; exit 3; fi
sleep 600 &
echo $! >>"$STAND_IN_PIDS"
wait
EOF
chmod +x "$scratch/bin/xdotool"

# Whether a process runs (a zombie, killed and waiting to be reaped, does not).
running() {
  local state
  state=$(awk '{print $3}' "/proc/$1/stat" 2>/dev/null) && [ "$state" != Z ]
}

# One test body in a shell of its own, as a window test runs it, its X calls limited to
# `limit` seconds (1 by default); prints its output, sets `code` and `seconds`.
run_body() {
  local body=$1 limit=${2:-1}
  cat >"$scratch/body.sh" <<EOF
set -uo pipefail
fail() { echo "FAIL: \$*"; exit 1; }
work=$scratch/work
mkdir -p "\$work"
source "$here/x_step.sh"
$body
echo "the test went on"
EOF
  : >"$scratch/pids"
  local start=$SECONDS
  output=$(PATH="$scratch/bin:$PATH" STAND_IN_PIDS="$scratch/pids" KITCHEN_X_STEP_SECONDS=$limit \
    timeout 60 bash "$scratch/body.sh" 2>&1)
  code=$?
  seconds=$((SECONDS - start))
}

hanging=(
  'x_step "focus the window" xdotool windowfocus --sync 1'
  'window=$(x_step "find the window" xdotool search --name Kitchen)'
  'first() { x_step "find the window" xdotool search --name Kitchen | head -n 1; }; window=$(first)'
  'until x_step "focus the window" xdotool windowfocus --sync 1; do sleep 0.1; done'
)
for body in "${hanging[@]}"; do
  run_body "$body"
  step=$(sed -n "s/.*x_step \"\([^\"]*\)\".*/\1/p" <<<"$body")
  [ "$code" -eq 1 ] || problem "[$body] ended with $code, not 1: $output"
  [ "$seconds" -le 15 ] || problem "[$body] took $seconds s to fail"
  grep -q "^FAIL: step '$step' did not end within 1 s: xdotool" <<<"$output" \
    || problem "[$body] does not name its step: $output"
  grep -q "the test went on" <<<"$output" && problem "[$body] let the test go on"
  sleep 0.5
  while read -r pid; do
    running "$pid" && problem "[$body] left process $pid running"
  done <"$scratch/pids"
done

# A call that ends in time: its output and exit code, and the test goes on. These calls get
# the default limit: a loaded machine can take more than a second to start Python.
run_body 'answer=$(x_step "ask" xdotool answer); echo "got $answer, code $?"' 30
grep -q "got 12345, code 3" <<<"$output" || problem "an answering call's output or code was lost: $output"
grep -q "the test went on" <<<"$output" || problem "an answering call stopped the test: $output"
run_body 'py_check "a condition" "1 + 1 == 2" && echo "value $(py_value "a value" "6 * 7")"' 30
grep -q "value 42" <<<"$output" || problem "the Python helpers do not answer: $output"

[ $failures -eq 0 ] || { echo "$failures failure(s)"; exit 1; }
echo "ok: a hanging X call fails in seconds naming its step, from the shell, a \$(...) and a pipeline"
