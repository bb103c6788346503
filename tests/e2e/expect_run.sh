#!/usr/bin/env bash
# Runs a program in a fresh work folder and checks its exit status and output.
#   expect_run.sh WORKDIR STATUS PATTERN [CHECK]... PROGRAM [ARGS...]
# PATTERN is an extended regular expression the output (stdout and stderr) must
# match. The CHECKs:
#   --not PATTERN         the output must not match PATTERN
#   --stderr PATTERN      standard error alone must match PATTERN
#   --file NAME PATTERN   the program must have written NAME (a glob) in WORKDIR,
#                         its working folder, and the file must match PATTERN
#   --no-file NAME        nothing may be at NAME in WORKDIR after the run
#   --server PROGRAM      a tank-devserver started in WORKDIR before the program;
#                         @ENTRANCE@ in the program's arguments is its entrance URL
#   --server-not PATTERN  the devserver's log must not match PATTERN
set -u
here="$(cd "$(dirname "$0")" && pwd)"
work="$1" want="$2" pattern="$3"
shift 3
nots=() stderr_pats=() files=() no_files=() server="" server_nots=()
while :; do
  case "${1:-}" in
    --not) nots+=("$2"); shift 2 ;;
    --stderr) stderr_pats+=("$2"); shift 2 ;;
    --file) files+=("$2" "$3"); shift 3 ;;
    --no-file) no_files+=("$2"); shift 2 ;;
    --server) server="$2"; shift 2 ;;
    --server-not) server_nots+=("$2"); shift 2 ;;
    *) break ;;
  esac
done
rm -rf "$work"
mkdir -p "$work"
cd "$work" || exit 2

. "$here/devserver.sh"
args=("$@")
if [ -n "$server" ]; then
  start_devserver "$server"
  args=("${args[@]//@ENTRANCE@/$entrance}")
fi

"${args[@]}" >stdout.txt 2>stderr.txt
got=$?
stop_server
cat stdout.txt stderr.txt >output.txt
fail=0
if [ "$got" -ne "$want" ]; then
  echo "exit status $got, expected $want"
  fail=1
fi
if ! grep -Eq -- "$pattern" output.txt; then
  echo "output does not match: $pattern"
  fail=1
fi
for p in "${nots[@]}"; do
  if grep -Eq -- "$p" output.txt; then
    echo "output matches what it must not: $p"
    fail=1
  fi
done
for p in "${stderr_pats[@]}"; do
  if ! grep -Eq -- "$p" stderr.txt; then
    echo "standard error does not match: $p"
    fail=1
  fi
done
for ((i = 0; i < ${#files[@]}; i += 2)); do
  name="${files[i]}" fpat="${files[i + 1]}"
  found="$(compgen -G "$name" | head -n 1)"
  if [ -z "$found" ] || [ ! -f "$found" ]; then
    echo "no file $name"
    fail=1
  elif ! grep -Eq -- "$fpat" "$found"; then
    echo "$found does not match: $fpat"
    fail=1
  fi
done
for name in "${no_files[@]}"; do
  if [ -e "$name" ]; then
    echo "$name was written"
    fail=1
  fi
done
for p in "${server_nots[@]}"; do
  if grep -Eq -- "$p" server.txt; then
    echo "the devserver's log matches what it must not: $p"
    fail=1
  fi
done
if [ "$fail" -ne 0 ]; then
  echo "--- standard output of: ${args[*]}"
  cat stdout.txt
  echo "--- standard error"
  cat stderr.txt
  if [ -n "$server" ]; then
    echo "--- devserver"
    cat server.txt
  fi
  exit 1
fi
exit 0
