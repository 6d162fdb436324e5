# Sourced by the scripts that run the programs against the virtual exchange:
# a work folder removed at exit, and stnsim started (ready once it printed its
# port) and stopped by its process id.
#   start_exchange STNSIM [options...]  sets $port and $sim_pid
#   stop_exchange
work=$(mktemp -d)
sim_pid=""
stop_exchange() {
  if [ -n "$sim_pid" ] && kill -0 "$sim_pid" 2>/dev/null; then
    kill -TERM "$sim_pid" 2>/dev/null || true
    wait "$sim_pid" 2>/dev/null || true
  fi
  sim_pid=""
}
trap 'stop_exchange; rm -rf "$work"' EXIT

start_exchange() {
  local fifo="$work/ready.$$.$RANDOM"
  mkfifo "$fifo"
  "$@" >"$fifo" &
  sim_pid=$!
  exec 3<"$fifo"
  read -r -t 10 port <&3 || { echo "stnsim did not start" >&2; exit 1; }
  rm -f "$fifo"
}
