#!/usr/bin/env bash
# The whole check of the tree, as CI runs it (.ci/run). Each check is paid for once:
#   format      clang-format --dry-run --Werror over every tracked C++ file
#   asan        clang with AddressSanitizer and UndefinedBehaviorSanitizer, -Wshadow-field and
#               warnings as errors; the test suite, and each benchmark once, briefly
#   ci-release  gcc, optimised with link-time optimisation as players build it, warnings as errors
#               (in its own folder, build/ci-release: the players' build/release is left alone;
#               its files compiled in batches, but those the web edition does not build each
#               alone); the test suite
#   web         the web edition compiles each of its files alone: with ci-release's, every file of
#               the game's libraries is compiled alone in CI, so one that lacks an include fails
# The dev preset (clang, debug) is for working on the game; CAMINHOS_PRESETS="dev" checks it too.
# Every step runs even when an earlier one failed; the summary at the end says how each went and
# how long it took, names every test that passed only when run again and every test skipped, and
# the exit code is non-zero when any failed.
#   CAMINHOS_TEST_JOBS   tests run at once (default 2)
#   CAMINHOS_BUILD_JOBS  compilers run at once (default: the processors this may use, at most 8)
#   CAMINHOS_PRESETS     the builds to check (default "asan ci-release")
#   CAMINHOS_CI          1 (set by .ci/run): a skipped test fails the run, since CI's machine has
#                        everything the tests need (a display through xvfb-run, PostgreSQL, ...)
#   CAMINHOS_WEB         0 leaves out the web edition's step (scripts/web.sh --ci: its quicker
#                        build and the browser tests), which runs after the C++ builds by default
set -uo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh || exit 1

TEST_JOBS="${CAMINHOS_TEST_JOBS:-2}"
cpus="$(nproc)"
BUILD_JOBS="${CAMINHOS_BUILD_JOBS:-$((cpus < 8 ? cpus : 8))}"
PRESETS="${CAMINHOS_PRESETS:-asan ci-release}"
CI="${CAMINHOS_CI:-0}"
status=0
summaries=()

# The processor seconds of every command this script has run and waited for so far (their user and
# system time, as the kernel adds them up for it).
ticks="$(getconf CLK_TCK)"
cpu_seconds() {
  sed 's/^.*) //' "/proc/$$/stat" | awk -v hz="$ticks" '{ print int(($14 + $15) / hz) }'
}
last_cpu="$(cpu_seconds)"

# Adds a line to the summary: step, result, seconds since start, and the processor seconds since the
# last line (on a machine others load too, a step's wall time swings far more than its processor time).
note() {
  local cpu
  cpu="$(cpu_seconds)"
  summaries+=("$(printf '[%-10s] %-60s %4ds %6s' "$1" "$2" "$(($SECONDS - $3))" "cpu $((cpu - last_cpu))s")")
  last_cpu="$cpu"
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

# The names of the tests CTest's output lists as not run for the given reason ("Skipped").
not_run() {
  sed -En "s/^[[:space:]]*[0-9]+ - (.*) \(($2)\)\$/\1/p" "$1" | sort -u
}

for preset in $PRESETS; do
  start=$SECONDS
  echo "==> configure and build: $preset"
  if ! cmake --preset "$preset" >/dev/null || ! cmake --build --preset "$preset" --parallel "$BUILD_JOBS"; then
    echo "test: the $preset build failed" >&2
    note "$preset" "FAILED: the build" "$start"
    status=1
    continue
  fi
  note "$preset" "built" "$start"
  start=$SECONDS
  echo "==> tests: $preset"
  dir="build/$preset"
  log="$dir/ctest-summary.log"
  ctest --preset "$preset" -j "$TEST_JOBS" 2>&1 | tee "$log"
  code=${PIPESTATUS[0]}
  result="$(grep -E 'tests passed|tests failed|No tests were found' "$log" | tail -1)"
  skipped="$(not_run "$log" Skipped)"
  details=()
  # A failing test runs once more; a second failure fails. Each one that passed only then is named.
  if [ "$code" -ne 0 ] && [ -s "$dir/Testing/Temporary/LastTestsFailed.log" ]; then
    first="$(sed 's/^[0-9]*://' "$dir/Testing/Temporary/LastTestsFailed.log" | sort -u)"
    echo "==> tests: $preset, the failed ones once more"
    retry_log="$dir/ctest-retry.log"
    ctest --preset "$preset" -j "$TEST_JOBS" --rerun-failed 2>&1 | tee "$retry_log"
    code=${PIPESTATUS[0]}
    still=""
    [ "$code" -ne 0 ] && still="$(sed 's/^[0-9]*://' "$dir/Testing/Temporary/LastTestsFailed.log" | sort -u)"
    while IFS= read -r name; do
      [ -n "$name" ] || continue
      if ! grep -qxF "$name" <<<"$still"; then
        details+=("$(printf '[%-10s]   passed only when run again: %s' "$preset" "$name")")
      fi
    done <<<"$first"
    result="$result; run again: $(grep -E 'tests passed|tests failed' "$retry_log" | tail -1)"
  fi
  [ "$code" -ne 0 ] && status=$code
  if [ -n "$skipped" ]; then
    while IFS= read -r name; do
      details+=("$(printf '[%-10s]   skipped: %s' "$preset" "$name")")
    done <<<"$skipped"
    if [ "$CI" = 1 ]; then
      result="FAILED: $(wc -l <<<"$skipped") tests skipped in CI; $result"
      status=1
    fi
  fi
  note "$preset" "$result" "$start"
  summaries+=("${details[@]}")
done

# The web edition: its quicker build (the libraries kept in the user's cache folder) and the browser tests.
if [ "${CAMINHOS_WEB:-1}" != 0 ]; then
  start=$SECONDS
  echo "==> web edition: build and browser tests"
  if CAMINHOS_BUILD_JOBS="$BUILD_JOBS" bash scripts/web.sh --ci; then
    note web "built, browser tests passed" "$start"
  else
    note web "FAILED: scripts/web.sh --ci" "$start"
    status=1
  fi
fi

echo
echo "==> summary"
for line in "${summaries[@]}"; do echo "$line"; done
echo "total ${SECONDS}s"
exit "$status"
