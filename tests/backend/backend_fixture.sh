#!/usr/bin/env bash
# CTest's set-up and clean-up of the backend tests: scripts/backend start|stop [options], or a skip
# (exit 77) when KITCHEN_BACKEND_TESTS=0.
set -euo pipefail
if [ "${KITCHEN_BACKEND_TESTS:-1}" = "0" ]; then
  echo "backend tests disabled (KITCHEN_BACKEND_TESTS=0)"
  exit 77
fi
exec bash "$(dirname "$0")/../../scripts/backend" "$@"
