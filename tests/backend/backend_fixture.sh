#!/usr/bin/env bash
# CTest's set-up and clean-up of the backend tests: scripts/backend start|stop [options].
set -euo pipefail
exec bash "$(dirname "$0")/../../scripts/backend" "$@"
