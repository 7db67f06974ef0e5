#!/usr/bin/env bash
# Runs a command with an X server of its own (Xvfb) and a window manager
# (openbox) on it, and stops both afterwards. The command finds the server in
# KAVRO_X_DISPLAY, not in DISPLAY, so that only what asks for it uses it: the
# window tests run on it when no platform is chosen for them (in ctest, those
# of how windows stack). Fails, without running the command, when the server
# or the window manager cannot be started. A TERM or INT to this script goes
# on to the command and to all it started; once they have ended the servers
# are stopped.
#   scripts/with_x.sh COMMAND [ARGUMENT...]
set -euo pipefail
if [ $# -eq 0 ]; then
  echo "usage: $0 COMMAND [ARGUMENT...]" >&2
  exit 2
fi

work="$(mktemp -d "${TMPDIR:-/tmp}/kavro-x.XXXXXX")"
server=""
manager=""
stop() {
  local pid
  for pid in $manager $server; do
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  rm -rf "$work"
}
trap stop EXIT

# Whether a process of the group still runs. One that has ended may stay a
# zombie when nothing reaps the orphans, so a zombie does not count.
group_runs() {
  ps -A -o pgid=,stat= | awk -v group="$1" '$1 == group && $2 !~ /^Z/ { found = 1 } END { exit !found }'
}

# A signal goes on to the command's process group, so that what the command
# started in the background gets it too. The command is waited for, then the
# rest of its group for five seconds, before the servers stop; what still runs
# then is killed.
command=""
pass_on() {
  local signal=$1 code=$2 k
  if [ -n "$command" ]; then
    kill -s "$signal" -- "-$command" 2>/dev/null || true
    while kill -0 "$command" 2>/dev/null; do wait "$command" 2>/dev/null || true; done
    for ((k = 0; k < 50; k++)); do
      group_runs "$command" || break
      sleep 0.1
    done
    ! group_runs "$command" || kill -s KILL -- "-$command" 2>/dev/null || true
  fi
  exit "$code"
}
trap 'pass_on TERM 143' TERM
trap 'pass_on INT 130' INT

fail() {
  echo "with_x.sh: $1" >&2
  [ -s "$2" ] && sed 's/^/  /' "$2" >&2
  exit 1
}

# Waits up to ten seconds for a file to have content, while `pid` runs.
await() {
  local file=$1 pid=$2 k
  for ((k = 0; k < 100; k++)); do
    [ -s "$file" ] && return 0
    kill -0 "$pid" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}

# The server takes the first display number that is free (another server,
# a lock file left behind) and writes it to descriptor 3. Two servers that
# start at the same moment may both take one number and the later one gives
# up ("server already running"): it is started again. A server that still
# runs after ten seconds without naming its display is stopped, not waited
# for, and not tried again.
for ((attempt = 1; ; attempt++)); do
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >"$work/server.log" 2>&1 &
  server=$!
  await "$work/display" "$server" && break
  if kill -0 "$server" 2>/dev/null; then
    kill "$server" 2>/dev/null || true
    wait "$server" 2>/dev/null || true
    server=""
    fail "Xvfb named no display within 10 s" "$work/server.log"
  fi
  wait "$server" 2>/dev/null || true
  server=""
  if ((attempt == 5)) || ! grep -q "already running" "$work/server.log"; then
    fail "Xvfb did not start" "$work/server.log"
  fi
  sleep 0.$((RANDOM % 9 + 1))
done
number="$(head -n 1 "$work/display")"
[[ "$number" =~ ^[0-9]+$ ]] || fail "Xvfb named no display" "$work/server.log"

# Openbox runs its start-up command once it manages the screen.
DISPLAY=":$number" openbox --sm-disable --startup "touch '$work/managing'" >"$work/manager.log" 2>&1 &
manager=$!
for ((k = 0; k < 100; k++)); do
  [ -e "$work/managing" ] && break
  kill -0 "$manager" 2>/dev/null || fail "openbox did not start on :$number" "$work/manager.log"
  sleep 0.1
done
[ -e "$work/managing" ] || fail "openbox did not take the screen of :$number" "$work/manager.log"

# In the background, so that a signal to this script is taken at once, and as
# a job, in a process group of its own (its id is the command's), so that a
# signal can reach all the command started. It stays in this session: a
# session of its own would also be a scheduling group of its own, and the
# servers would then get another share of the processor than the tests that
# wait on them. A command started in the background ignores INT unless it is
# given back its default; its standard input stays this script's.
set -m
KAVRO_X_DISPLAY=":$number" env --default-signal=INT,QUIT "$@" <&0 &
command=$!
set +m
set +e
wait "$command"
status=$?
set -e
exit "$status"
