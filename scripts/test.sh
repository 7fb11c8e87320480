#!/usr/bin/env bash
# Builds the dev and sanitizer builds and runs the whole test suite on both.
# Ends with CTest's summary of each; the exit code is non-zero when any test failed.
set -uo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh || exit 1

JOBS="${CAMINHOS_TEST_JOBS:-2}"
status=0
summaries=()
for preset in dev asan; do
  echo "==> configure and build: $preset"
  if ! cmake --preset "$preset" >/dev/null || ! cmake --build --preset "$preset"; then
    echo "test: the $preset build failed" >&2
    exit 1
  fi
  echo "==> tests: $preset"
  log="build/$preset/ctest-summary.log"
  ctest --preset "$preset" -j "$JOBS" 2>&1 | tee "$log"
  code=${PIPESTATUS[0]}
  [ "$code" -ne 0 ] && status=$code
  summaries+=("[$preset] $(grep -E 'tests passed|tests failed' "$log" | tail -1)")
done

echo
echo "==> summary"
for line in "${summaries[@]}"; do echo "$line"; done
exit "$status"
