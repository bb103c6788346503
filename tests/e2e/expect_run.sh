#!/usr/bin/env bash
# Runs a program in a fresh work folder and checks its exit status and output.
#   expect_run.sh WORKDIR STATUS PATTERN [--file NAME FILEPATTERN]... PROGRAM [ARGS...]
# PATTERN is an extended regular expression the output (stdout and stderr) must
# match; each --file names a file the program must have written in WORKDIR
# (its working folder) and a pattern its contents must match.
set -u
work="$1" want="$2" pattern="$3"
shift 3
files=()
while [ "${1:-}" = "--file" ]; do
  files+=("$2" "$3")
  shift 3
done
rm -rf "$work"
mkdir -p "$work"
cd "$work" || exit 2
"$@" >output.txt 2>&1
got=$?
fail=0
if [ "$got" -ne "$want" ]; then
  echo "exit status $got, expected $want"
  fail=1
fi
if ! grep -Eq -- "$pattern" output.txt; then
  echo "output does not match: $pattern"
  fail=1
fi
for ((i = 0; i < ${#files[@]}; i += 2)); do
  name="${files[i]}" fpat="${files[i + 1]}"
  if [ ! -f "$name" ]; then
    echo "no file $name"
    fail=1
  elif ! grep -Eq -- "$fpat" "$name"; then
    echo "$name does not match: $fpat"
    fail=1
  fi
done
if [ "$fail" -ne 0 ]; then
  echo "--- output of: $*"
  cat output.txt
  exit 1
fi
exit 0
