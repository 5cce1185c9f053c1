#!/usr/bin/env bash
# The backend's own tests (server/test/*.test.js, Node's test runner): the video, photo and
# inbox quotas, the login throttle, the body limits, the uploads in flight, the upload checks
# (with the programs in KITCHEN_MEDIA_CHECKS, on the recording KITCHEN_TEST_RECORDING) and the
# checked readers, on the database and the server of the running test backend
# (KITCHEN_BACKEND_DIR).
set -euo pipefail
if [ "${KITCHEN_BACKEND_TESTS:-1}" = "0" ]; then echo "backend tests disabled"; exit 77; fi
root="$(cd "$(dirname "$0")/../.." && pwd)"
: "${KITCHEN_BACKEND_DIR:?}"
cd "$root/server"
# The services the tests run in-process keep uploads as they arrive beside the backend's.
export KITCHEN_BACKEND_TEMP="$KITCHEN_BACKEND_DIR/test-tmp"
exec node --test --test-reporter=tap test/*.test.js
