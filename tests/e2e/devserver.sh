# Sourced by the e2e scripts: starts a tank-devserver in the current folder on
# free ports and stops it when the script exits.
#   start_devserver SERVER [ARGS...]   sets server_pid and entrance; exits 1
#                                      (showing its log) when it does not come up
server_pid=""
entrance=""
stop_server() {
  if [ -n "$server_pid" ]; then
    kill -TERM "$server_pid" 2>/dev/null
    wait "$server_pid" 2>/dev/null
    server_pid=""
  fi
}
trap stop_server EXIT
start_devserver() {
  local program="$1"
  shift
  "$program" --http-port 0 --game-port 0 --chat-port 0 "$@" >server.txt 2>&1 &
  server_pid=$!
  for _ in $(seq 1 200); do
    entrance="$(sed -n 's/^entrance \(http[^ ]*\).*/\1/p' server.txt | head -n 1)"
    [ -n "$entrance" ] && return 0
    kill -0 "$server_pid" 2>/dev/null || break
    sleep 0.05
  done
  echo "the devserver did not start:"
  cat server.txt
  exit 1
}
