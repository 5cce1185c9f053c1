#!/usr/bin/env bash
# scripts/backend start and stop, again and again, on a backend of its own: every start must
# report the server running only once it answers its health check, never call a running
# server stopped, and every stop must leave nothing running. KITCHEN_BACKEND_RESTARTS rounds
# (default 3; 20 for a thorough run). The first round starts from an empty folder. Uploads'
# files a stopped server left behind are gone when it starts again, and those of a server
# process that dies are gone once it is replaced.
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
  if [ "$round" -gt 1 ]; then
    mkdir -p "$KITCHEN_BACKEND_DIR/tmp/999999" && echo left >"$KITCHEN_BACKEND_DIR/tmp/999999/body"
  fi
  output=$(bash "$root/scripts/backend" start 2>&1) || fail "start failed: $output"
  [[ "$output" == *"backend: running at"* ]] || fail "start said: $output"
  [ ! -e "$KITCHEN_BACKEND_DIR/tmp/999999" ] || fail "what the last server left in its uploads' folder is still there"
  [ "$(stat -c %a "$KITCHEN_BACKEND_DIR/tmp")" = 700 ] || fail "the uploads' folder is not 0700"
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
# A server process killed outright: the primary replaces it and removes its folder.
round=$((rounds + 1))
bash "$root/scripts/backend" start --workers 2 >/dev/null 2>&1 || fail "start with two processes failed"
primary=$(cat "$KITCHEN_BACKEND_DIR/server.pid")
victim=$(pgrep -P "$primary" -f server/index.js | head -n 1)
[ -n "$victim" ] || fail "no server process under $primary"
mkdir -p "$KITCHEN_BACKEND_DIR/tmp/$victim" && echo arriving >"$KITCHEN_BACKEND_DIR/tmp/$victim/body"
kill -KILL "$victim"
for _ in $(seq 1 300); do
  [ ! -e "$KITCHEN_BACKEND_DIR/tmp/$victim" ] && [ "$(pgrep -P "$primary" -f server/index.js | wc -l)" = 2 ] && break
  sleep 0.2
done
[ ! -e "$KITCHEN_BACKEND_DIR/tmp/$victim" ] || fail "the folder of a killed server process is still there"
bash "$root/scripts/backend" stop >/dev/null || fail "stop failed"
echo "backend restarts: $rounds start/stop rounds in $((SECONDS - started)) s"
