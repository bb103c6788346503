#!/usr/bin/env bash
# Runs the client headless against a fresh tank-devserver and checks the road
# it took through the game server.
#   road.sh WORKDIR CLIENT SERVER SCRIPT EXPECTED...
# The client runs the script in WORKDIR (its own writable folder there, its
# dumps in WORKDIR) and must exit 0. EXPECTED are the first game requests of
# the session start and the city's pages, in order, as "Action method" or "Action method -field"
# (the request must not carry that field); they are compared with the
# devserver's record.
set -u
here="$(cd "$(dirname "$0")" && pwd)"
work="$1" client="$2" server="$3" script="$4"
shift 4
rm -rf "$work"
mkdir -p "$work"
cd "$work" || exit 2

. "$here/devserver.sh"
start_devserver "$server" --record record.txt

"$client" --headless --data "$work/data" --out "$work" --entrance "$entrance" --script "$script" >output.txt 2>&1
status=$?
stop_server
fail=0
if [ "$status" -ne 0 ]; then
  echo "client exit status $status, expected 0"
  fail=1
fi

# The session start's requests and the city's page requests, in the order the server saw them.
# ROAD_REQUESTS, when set, names the requests to compare instead (an extended regular expression).
requests="${ROAD_REQUESTS:-LoginAction (initLogin|createPlayer|loadPlayer)|InterfaceAction (loadInterface|changeOutskirtsInterface)|WorldAction intoWorld}"
mapfile -t got < <(grep -E "^game (${requests}) " record.txt)
i=0
for want in "$@"; do
  line="${got[$i]:-}"
  name="${want%% -*}"
  if [[ "$line" != "game $name fields="* ]]; then
    echo "request $((i + 1)): expected \"$name\", got \"${line:-nothing}\""
    fail=1
  elif [[ "$want" == *" -"* ]]; then
    field="${want##* -}"
    if [[ ",${line#*fields=}," == *",$field,"* ]]; then
      echo "request $((i + 1)) ($name) carries $field"
      fail=1
    fi
  fi
  i=$((i + 1))
done

if [ "$fail" -ne 0 ]; then
  echo "--- client output"
  cat output.txt
  echo "--- devserver record"
  cat record.txt 2>/dev/null
  exit 1
fi
grep -E 'usage ' output.txt
exit 0
