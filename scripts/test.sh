#!/usr/bin/env bash
# The whole check of the tree, as CI runs it (.ci/run):
#   format   clang-format --dry-run --Werror over every tracked C++ file
#   dev      clang with -Wshadow-field, warnings as errors; the test suite
#   asan     gcc with AddressSanitizer and UndefinedBehaviorSanitizer, warnings as errors; the test suite
#   release  gcc, optimised with link-time optimisation, as players build it; warnings as errors; the test suite
# Every step runs even when an earlier one failed; the summary at the end says how each went and
# how long it took, and the exit code is non-zero when any failed.
#   CAMINHOS_TEST_JOBS   tests run at once (default 2)
#   CAMINHOS_BUILD_JOBS  compilers run at once (default: the processors this may use, at most 8)
#   CAMINHOS_PRESETS     the builds to check (default "dev asan release")
set -uo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh || exit 1

TEST_JOBS="${CAMINHOS_TEST_JOBS:-2}"
cpus="$(nproc)"
BUILD_JOBS="${CAMINHOS_BUILD_JOBS:-$((cpus < 8 ? cpus : 8))}"
PRESETS="${CAMINHOS_PRESETS:-dev asan release}"
status=0
summaries=()

# Adds a line to the summary: step, result, seconds since start.
note() {
  summaries+=("$(printf '[%-7s] %-60s %4ds' "$1" "$2" "$(($SECONDS - $3))")")
}

echo "==> format"
start=$SECONDS
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t sources < <(git ls-files -- '*.cpp' '*.cc' '*.h' '*.hpp')
  if clang-format --dry-run --Werror "${sources[@]}"; then
    note format "${#sources[@]} files formatted" "$start"
  else
    note format "FAILED: run clang-format -i on the files above" "$start"
    status=1
  fi
else
  note format "skipped: not a git checkout" "$start"
fi

for preset in $PRESETS; do
  start=$SECONDS
  # The release preset is also the players' build: warnings fail it here, not on their machines.
  extra=()
  [ "$preset" = release ] && extra=(-DCMAKE_COMPILE_WARNING_AS_ERROR=ON)
  echo "==> configure and build: $preset"
  if ! cmake --preset "$preset" "${extra[@]}" >/dev/null || ! cmake --build --preset "$preset" --parallel "$BUILD_JOBS"; then
    echo "test: the $preset build failed" >&2
    note "$preset" "FAILED: the build" "$start"
    status=1
    continue
  fi
  echo "==> tests: $preset"
  log="build/$preset/ctest-summary.log"
  # A failing test runs once more; a second failure fails. (The leak checker's tracer crashed at the
  # exit of window tests while the software renderer's drawing threads ran; the asan preset now has
  # that renderer draw on the calling thread, LP_NUM_THREADS=0.)
  ctest --preset "$preset" -j "$TEST_JOBS" --repeat until-pass:2 2>&1 | tee "$log"
  code=${PIPESTATUS[0]}
  [ "$code" -ne 0 ] && status=$code
  note "$preset" "$(grep -E 'tests passed|tests failed|No tests were found' "$log" | tail -1)" "$start"
done

echo
echo "==> summary"
for line in "${summaries[@]}"; do echo "$line"; done
echo "total ${SECONDS}s"
exit "$status"
