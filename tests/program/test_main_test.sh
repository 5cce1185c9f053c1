#!/usr/bin/env bash
# The test programs' main (tests/support/test_main.cpp) through its probe: a listed skip
# passes, an unlisted one (or a suite that skipped whole) fails the run and is named, a run
# without skips keeps GoogleTest's own result.
# usage: test_main_test.sh SKIP_PROBE
set -uo pipefail
probe=$1
failed=0

# filter | exit code | text the output must hold
cases=(
  "SkippedTestList.*|0|PASSED"
  "SkipProbe.Passes|0|PASSED"
  "SkipProbe.Passes:SkipProbe.SkipsListed|0|skips: 1 on the reviewed list"
  "SkipProbe.SkipsUnlisted|1|skipped without a reviewed reason: SkipProbe.SkipsUnlisted: the probe's unlisted skip"
  "SkipProbe.SkipsListed:SkipProbe.SkipsUnlisted|1|skips: 1 on the reviewed list"
  "SkipProbeSuite.*|1|skipped without a reviewed reason: SkipProbeSuite.Second: the whole suite skips"
)
for c in "${cases[@]}"; do
  IFS='|' read -r filter code text <<<"$c"
  out=$("$probe" --gtest_filter="$filter" 2>&1)
  got=$?
  if [ "$got" -ne "$code" ] || ! grep -qF -- "$text" <<<"$out"; then
    echo "FAIL: --gtest_filter=$filter: exit $got (expected $code), output without \"$text\":"
    echo "$out"
    failed=1
  else
    echo "ok: --gtest_filter=$filter: exit $got"
  fi
done
exit "$failed"
