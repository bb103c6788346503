#!/usr/bin/env bash
# Checks scripts/run as a user meets it, on the programs already built.
#   run_script.sh CASE WORKDIR SOURCE_DIR BUILD_DIR
# CASE is one of:
#   help          --help answers without set-up or a build, and its copies of
#                 the programs' options are those the built programs give
#   side_by_side  two runs at once: a devserver, a port and a log each, and the
#                 one that ends first leaves the other's devserver running
#   relative      relative --script, --out and --data are taken from the
#                 folder scripts/run is started in
#   signals       SIGINT or SIGTERM to scripts/run ends it, the client and the
#                 devserver at once
set -u
case_name="$1" work="$2" src="$3" build="$4"
run="$src/scripts/run"
rm -rf "$work"
mkdir -p "$work"
cd "$work" || exit 2
export TMPDIR="$work" SKIP_BUILD=1 BUILD_DIR="$build" TANK_NO_SOUND=1
unset DEVSERVER_ARGS

fail=0
failed() {
  echo "$*"
  fail=1
}

# The processes whose parent is $1, as "PID NAME" lines.
children_of() {
  local stat pid comm state ppid rest
  for stat in /proc/[0-9]*/stat; do
    { read -r pid comm state ppid rest <"$stat"; } 2>/dev/null || continue
    [ "$ppid" = "$1" ] && echo "$pid ${comm//[()]/}"
  done
  return 0
}

# Standard input without its trailing blank lines.
trim() { sed -e :a -e '/^\n*$/{$d;N;ba' -e '}'; }

# Waits (up to $2 seconds) until the file $1 matches the pattern $3.
wait_for_line() {
  local i
  for ((i = 0; i < $2 * 20; i++)); do
    grep -Eq -- "$3" "$1" 2>/dev/null && return 0
    sleep 0.05
  done
  return 1
}

case "$case_name" in
  help)
    # A cmake or apt-get called would leave its mark.
    mkdir -p fakebin
    for tool in cmake apt-get sudo dpkg-query; do
      printf '#!/bin/sh\ntouch %s/called-%s\nexit 1\n' "$work" "$tool" >"fakebin/$tool"
      chmod +x "fakebin/$tool"
    done
    start=$SECONDS
    PATH="$work/fakebin:$PATH" BUILD_DIR="$work/no-build" SKIP_BUILD= "$run" --help >help.txt 2>&1
    status=$?
    [ "$status" -eq 0 ] || failed "scripts/run --help: exit status $status"
    [ $((SECONDS - start)) -le 10 ] || failed "scripts/run --help took $((SECONDS - start)) s"
    compgen -G "called-*" >/dev/null && failed "scripts/run --help called $(echo called-* | sed 's/called-//g')"
    [ -e no-build ] && failed "scripts/run --help made the build folder"
    for word in BUILD_DIR JOBS BUILD_TYPE DEVSERVER_ARGS SKIP_BUILD "tankclient options" "tank-devserver options"; do
      grep -q -- "$word" help.txt || failed "the help does not name $word"
    done
    # -h answers as --help does, wherever it stands.
    PATH="$work/fakebin:$PATH" BUILD_DIR="$work/no-build" SKIP_BUILD= "$run" --headless -h >h.txt 2>&1
    cmp -s help.txt h.txt || failed "scripts/run --headless -h differs from scripts/run --help"

    # The copies against the programs: their help from its options on, with
    # the defaults that depend on the machine named as the copy names them.
    awk '/^tankclient options/ {on = 1; next} /^tank-devserver options/ {on = 0} on' help.txt | trim >client-copy.txt
    awk 'on; /^tank-devserver options/ {on = 1}' help.txt | trim >server-copy.txt
    env -u XDG_DATA_HOME HOME='~' "$build/src/tankclient" --help | sed -n "/^Options:/,\$p" |
      sed "s#=$build/src/bundle\$#=BUILD_DIR/src/bundle#" | trim >client-help.txt
    "$build/devserver/tank-devserver" --help | sed -n "/^Options:/,\$p" | trim >server-help.txt
    diff -u client-help.txt client-copy.txt >client.diff || failed "scripts/run's copy of the client's options differs from tankclient --help:
$(cat client.diff)"
    diff -u server-help.txt server-copy.txt >server.diff || failed "scripts/run's copy of the devserver's options differs from tank-devserver --help:
$(cat server.diff)"
    ;;

  side_by_side)
    cat >first.txt <<'EOF'
scene LoginScene 60
quit
EOF
    # The second logs in after the first has ended, through its own devserver.
    cat >second.txt <<'EOF'
scene LoginScene 60
wait Button_guestlogin 60
sleep 4
wait listview_announcement 20
tap btn_confirm
tap Button_guestlogin
wait Button_create 60
quit
EOF
    "$run" --headless --data second-data --script second.txt >second.out 2>&1 &
    second=$!
    "$run" --headless --data first-data --script first.txt >first.out 2>&1 &
    first=$!
    wait_for_line second.out 60 '^run: devserver http=' || failed "the second run reported no devserver"
    server_of_second="$(children_of "$second" | awk '$2 == "tank-devserver" {print $1}')"
    wait "$first"
    status=$?
    [ "$status" -eq 0 ] || failed "the first run: exit status $status"
    if [ -n "$server_of_second" ] && kill -0 "$second" 2>/dev/null; then
      kill -0 "$server_of_second" 2>/dev/null || failed "the second run's devserver ended with the first run"
    fi
    wait "$second"
    status=$?
    [ "$status" -eq 0 ] || failed "the second run: exit status $status"
    line1="$(grep -a -m1 '^run: devserver http=' first.out)"
    line2="$(grep -a -m1 '^run: devserver http=' second.out)"
    port1="$(sed -n 's/.*http=\([^ ]*\) .*/\1/p' <<<"$line1")"
    port2="$(sed -n 's/.*http=\([^ ]*\) .*/\1/p' <<<"$line2")"
    log1="$(sed -n 's/.*(log \(.*\))$/\1/p' <<<"$line1")"
    log2="$(sed -n 's/.*(log \(.*\))$/\1/p' <<<"$line2")"
    [[ "$port1" == 127.0.0.1:[0-9]* ]] || failed "the first run's line names no port: $line1"
    [[ "$port2" == 127.0.0.1:[0-9]* ]] || failed "the second run's line names no port: $line2"
    [ "$port1" != "$port2" ] || failed "both runs name the devserver at $port1"
    [ -n "$log1" ] && [ -n "$log2" ] && [ "$log1" != "$log2" ] || failed "the runs do not name logs of their own: $log1, $log2"
    grep -q "^devserver http=$port1 " "$log1" 2>/dev/null || failed "the first run's log $log1 is not its devserver's"
    grep -q "^devserver http=$port2 " "$log2" 2>/dev/null || failed "the second run's log $log2 is not its devserver's"
    [ -e "$build/devserver.log" ] && [ "$build/devserver.log" -nt first.txt ] && failed "a run wrote $build/devserver.log"
    if [ "$fail" -ne 0 ]; then
      for f in first.out second.out; do
        echo "--- $f"
        cat "$f"
      done
    fi
    ;;

  relative)
    mkdir -p caller
    cat >caller/here.txt <<'EOF'
scene UpdateScene 60
dump tree.json
quit
EOF
    (cd caller && "$run" --headless --script here.txt --out shots --data data) >run.out 2>&1
    status=$?
    [ "$status" -eq 0 ] || failed "scripts/run from another folder: exit status $status"
    [ -f caller/shots/tree.json ] || failed "--out shots did not land in the folder the run was started in"
    [ -d caller/data ] || failed "--data data did not land in the folder the run was started in"
    [ -e "$src/shots" ] && failed "--out shots landed in the checkout"
    [ "$fail" -ne 0 ] && cat run.out
    ;;

  signals)
    # Job control: the run gets its own process group and sees SIGINT, as
    # from a terminal.
    set -m
    for sig in INT TERM; do
      "$run" --headless --data "data-$sig" --quit-after 300 >"run-$sig.out" 2>&1 &
      pid=$!
      wait_for_line "run-$sig.out" 60 '^run: devserver http=' || failed "SIG$sig: the run reported no devserver"
      kids=""
      for _ in $(seq 1 200); do
        kids="$(children_of "$pid")"
        grep -q tankclient <<<"$kids" && break
        sleep 0.05
      done
      grep -q tankclient <<<"$kids" || failed "SIG$sig: no client started: $kids"
      grep -q tank-devserver <<<"$kids" || failed "SIG$sig: no devserver started: $kids"
      # Let the client come up before the signal.
      wait_for_line "run-$sig.out" 60 'tankclient: bundle' || failed "SIG$sig: the client did not start"
      kill -"$sig" "$pid"
      ended=0
      for _ in $(seq 1 300); do
        kill -0 "$pid" 2>/dev/null || { ended=1; break; }
        sleep 0.05
      done
      if [ "$ended" -eq 0 ]; then
        failed "SIG$sig: scripts/run still runs 15 s after the signal"
        kill -KILL "$pid" 2>/dev/null
      fi
      wait "$pid"
      status=$?
      want=$((128 + $(kill -l "$sig")))
      [ "$status" -eq "$want" ] || failed "SIG$sig: exit status $status, expected $want"
      while read -r kid name; do
        if [ -n "$kid" ] && kill -0 "$kid" 2>/dev/null; then
          failed "SIG$sig: $name ($kid) still runs"
          kill -KILL "$kid"
        fi
      done <<<"$kids"
      [ "$fail" -ne 0 ] && cat "run-$sig.out"
    done
    ;;

  *)
    echo "unknown case $case_name"
    exit 2
    ;;
esac
exit "$fail"
