#!/usr/bin/env bash
# compile_batch.sh COMPILER ARGS...: the C++ compiler launcher of a build that compiles files in
# batches (CAMINHOS_UNITY_LIBRARIES, CAMINHOS_UNITY_TESTS in cmake/Caminhos.cmake). Any other file
# is compiled as asked. A batch (CMake's Unity/unity_N_cxx.cxx, which includes a few files of one
# target) that fails is compiled again file by file, each alone as it would be without batches,
# into the same object (ld -r): so two files whose file-local names clash ("redefinition of ...")
# cost only time, and the build names them, to be listed in CAMINHOS_UNITY_ALONE. A fault of a
# file itself fails it alone too, and only its own messages are shown.
set -uo pipefail
args=("$@")
source="" out="" depfile="" target=""
for ((i = 0; i < ${#args[@]} - 1; i++)); do
  case "${args[i]}" in
    -c) source="${args[i + 1]}" ;;
    -o) out="${args[i + 1]}" ;;
    -MF) depfile="${args[i + 1]}" ;;
    -MT) target="${args[i + 1]}" ;;
  esac
done
case "$source" in
  */Unity/unity_*_cxx.cxx) ;;
  *) exec "$@" ;;
esac

messages="$(mktemp)"
parts=()
trap 'rm -f "$messages"; for part in "${parts[@]}"; do rm -f "$part" "$part.d"; done' EXIT
if "$@" 2>"$messages"; then
  cat "$messages" >&2
  exit 0
fi

# The batch's files, in its order: CMake writes one #include "PATH" line for each.
mapfile -t files < <(sed -En 's/^#include "(.*)"$/\1/p' "$source")
if [ "${#files[@]}" -eq 0 ]; then
  cat "$messages" >&2
  exit 1
fi
status=0
for ((n = 0; n < ${#files[@]}; n++)); do
  part="$out.alone$n.o"
  parts+=("$part")
  one=()
  for ((i = 0; i < ${#args[@]}; i++)); do
    case "${args[i]}" in
      -c) one+=(-c "${files[n]}") && i=$((i + 1)) ;;
      -o) one+=(-o "$part") && i=$((i + 1)) ;;
      -MF) one+=(-MF "$part.d") && i=$((i + 1)) ;;
      -MT) one+=(-MT "$part") && i=$((i + 1)) ;;
      *) one+=("${args[i]}") ;;
    esac
  done
  "${one[@]}" || status=1
done
[ "$status" -eq 0 ] || exit 1
ld -r -o "$out" "${parts[@]}" || exit 1
# One dependency file for the object: every header any of the files read (no path here holds a
# space).
if [ -n "$depfile" ]; then
  deps="$(for part in "${parts[@]}"; do sed -e '1s/^[^:]*://' -e 's/\\$//' "$part.d"; done |
    tr -s ' \t' '\n' | sed '/^$/d' | sort -u | tr '\n' ' ')"
  printf '%s: %s\n' "${target:-$out}" "$deps" >"$depfile"
fi
{
  echo "compile_batch.sh: the files of $source failed together and were each compiled alone:"
  grep -E 'error' "$messages" | head -n 4
  echo "compile_batch.sh: name the file that clashes in CAMINHOS_UNITY_ALONE (cmake/Caminhos.cmake)."
} >&2
exit 0
