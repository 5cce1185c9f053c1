#!/usr/bin/env bash
# scripts/backend start and stop, again and again, on a backend of its own: every start must
# report the server running only once it answers its health check, never call a running
# server stopped, and every stop must leave nothing running. KITCHEN_BACKEND_RESTARTS rounds
# (default 3; 20 for a thorough run). The first round starts from an empty folder.
set -euo pipefail
if [ "${KITCHEN_BACKEND_TESTS:-1}" = "0" ]; then echo "backend tests disabled"; exit 77; fi
root="$(cd "$(dirname "$0")/../.." && pwd)"
: "${KITCHEN_BACKEND_DIR:?}"
rounds="${KITCHEN_BACKEND_RESTARTS:-3}"
[[ "$rounds" =~ ^[1-9][0-9]*$ ]] || { echo "KITCHEN_BACKEND_RESTARTS must be a whole number from 1" >&2; exit 2; }
export XDG_CONFIG_HOME="$KITCHEN_BACKEND_DIR/config"
fail() { echo "FAIL (round $round): $*" >&2; exit 1; }
round=0
bash "$root/scripts/backend" stop >/dev/null 2>&1 || true
rm -rf "$KITCHEN_BACKEND_DIR"
trap 'bash "$root/scripts/backend" stop >/dev/null 2>&1 || true' EXIT

started=$SECONDS
for ((round = 1; round <= rounds; round++)); do
  output=$(bash "$root/scripts/backend" start 2>&1) || fail "start failed: $output"
  [[ "$output" == *"backend: running at"* ]] || fail "start said: $output"
  # shellcheck disable=SC1091
  . "$KITCHEN_BACKEND_DIR/ports.env"
  answer=$(curl -fsS --max-time 10 "http://127.0.0.1:$SERVER_PORT/api/health") || fail "no health answer after start"
  [[ "$answer" == *'"ok"'* ]] || fail "health answered $answer"
  pid=$(cat "$KITCHEN_BACKEND_DIR/server.pid")
  bash "$root/scripts/backend" status >/dev/null || fail "status does not see the running backend"
  bash "$root/scripts/backend" stop >/dev/null || fail "stop failed"
  if kill -0 "$pid" 2>/dev/null; then fail "the server ($pid) still runs after stop"; fi
  if curl -fsS --max-time 2 "http://127.0.0.1:$SERVER_PORT/api/health" >/dev/null 2>&1; then fail "something still answers"; fi
done
echo "backend restarts: $rounds start/stop rounds in $((SECONDS - started)) s"
