# Sourced by the real-window tests (through x_session.sh): every call of an X tool (xdotool,
# xwd) and of a helper that reads its captures runs through x_step, under a time limit. A call
# that does not end in time (an X server or tool that never answers, as on a heavily loaded
# machine) fails the test within seconds, naming the step, instead of holding it until CTest's
# limit with nothing said. The test defines fail() and `work` (a scratch folder) first.
#
#   x_step STEP COMMAND [ARG]...   runs COMMAND; its output and exit code are COMMAND's
#
# KITCHEN_X_STEP_SECONDS sets the limit (default 30: the slowest call, a capture on a loaded
# machine, takes a few seconds).
x_step_seconds=${KITCHEN_X_STEP_SECONDS:-30}
x_step_shell=$$

x_step() {
  local step=$1
  shift
  # timeout signals the command's whole process group, so a helper's own children go too.
  timeout -k 5 "$x_step_seconds" "$@"
  local code=$?
  if [ "$code" -eq 124 ] || [ "$code" -eq 137 ]; then
    x_step_hung "step '$step' did not end within ${x_step_seconds} s: $*"
  fi
  return "$code"
}

# In the test's own shell this fails at once. In a subshell (a $(...) or a pipeline) exiting
# would end the subshell only: the message goes to a file and the test's shell, signalled,
# fails with it as soon as the subshell is over.
x_step_hung() {
  if [ "${BASHPID:-$$}" = "$x_step_shell" ]; then
    fail "$1"
  fi
  printf '%s\n' "$1" >"$work/x-step-hung"
  kill -USR1 "$x_step_shell"
  exit 1
}
trap 'fail "$(cat "$work/x-step-hung" 2>/dev/null)"' USR1

# The value of a Python expression (the window's arithmetic), and a Python condition as an
# exit code, under the same limit.
py_value() {
  x_step "$1" python3 -c "print($2)"
}
py_check() {
  x_step "$1" python3 -c "import sys; sys.exit(0 if ($2) else 1)"
}
