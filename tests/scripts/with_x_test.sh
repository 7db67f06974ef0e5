#!/usr/bin/env bash
# The X server of the test command: each run gets a server with a window
# manager on a display that is free, leaves nothing running, and a server or
# window manager that cannot start fails the run before its command, at once
# or after ten seconds for a server that never names its display.
set -euo pipefail
script="$1/scripts/with_x.sh"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# Prints the display the command was given, once a window manager manages it.
cat >"$work/look" <<'LOOK'
#!/usr/bin/env bash
set -euo pipefail
xprop -display "$KAVRO_X_DISPLAY" -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id' || {
  echo "no window manager on $KAVRO_X_DISPLAY" >&2
  exit 1
}
echo "$KAVRO_X_DISPLAY"
[ $# -eq 0 ] || "$@"
LOOK
chmod +x "$work/look"

gone() {
  ! xprop -display "$1" -root >/dev/null 2>&1 || { echo "the server on $1 is still running"; exit 1; }
  [ ! -e "/tmp/.X${1#:}-lock" ] || { echo "the lock file of $1 is left behind"; exit 1; }
}

first="$(bash "$script" "$work/look")"
gone "$first"
second="$(bash "$script" "$work/look")"
gone "$second"

# One run inside another: the inner one finds the outer one's display taken.
both="$(bash "$script" "$work/look" bash "$script" "$work/look")"
outer="$(sed -n 1p <<<"$both")"
inner="$(sed -n 2p <<<"$both")"
[[ -n "$inner" && "$inner" != "$outer" ]] || { echo "an inner run got '$inner' beside '$outer'"; exit 1; }
gone "$outer"
gone "$inner"

# The command's own status comes back.
set +e
bash "$script" bash -c 'exit 7'
rc=$?
set -e
[ "$rc" -eq 7 ] || { echo "the command's status 7 came back as $rc"; exit 1; }

# Whether a process runs: one that has ended may stay a zombie when nothing
# reaps the orphans.
runs() {
  local state
  state="$(ps -o stat= -p "$1" 2>/dev/null)" && [[ "$state" != Z* ]]
}

# A TERM or INT to the script ends the command, what the command started in
# the background, the server and the window manager, and the script ends by
# the signal. A process of the command's that ignores the signal is killed.
for signal in TERM INT; do
  for ignoring in "" "trap '' TERM INT;"; do
    rm -f "$work/background"
    # Started in the background the script and the command's own background
    # process would ignore INT.
    env --default-signal=INT bash "$script" bash -c \
      "($ignoring exec env --default-signal=INT sleep 100) & echo \$! >'$work/background'; wait" &
    run=$!
    for ((k = 0; k < 100; k++)); do
      [ -s "$work/background" ] && break
      sleep 0.1
    done
    [ -s "$work/background" ] || { kill "$run"; echo "the command did not start"; exit 1; }
    sleep 0.2
    processes="$(pgrep -P "$run" -d ' ') $(cat "$work/background")"
    kill -s "$signal" "$run"
    for ((k = 0; k < 100; k++)); do
      kill -0 "$run" 2>/dev/null || break
      sleep 0.1
    done
    if kill -0 "$run" 2>/dev/null; then
      kill -s KILL $processes "$run" 2>/dev/null || true
      echo "the script still runs 10 s after $signal"
      exit 1
    fi
    set +e
    wait "$run"
    rc=$?
    set -e
    expected=$((128 + $(kill -l "$signal")))
    [ "$rc" -eq "$expected" ] || { echo "the script ended with $rc after $signal, not $expected"; exit 1; }
    for pid in $processes; do
      if runs "$pid"; then
        echo "$(ps -o args= -p "$pid") is still running after $signal${ignoring:+ that it ignores}"
        kill -s KILL "$pid"
        exit 1
      fi
    done
  done
done

# A server or a window manager that cannot start.
mkdir "$work/bin"
for program in Xvfb openbox; do
  rm -f "$work/bin/"*
  printf '#!/bin/sh\necho "%s: cannot open the screen" >&2\nexit 1\n' "$program" >"$work/bin/$program"
  chmod +x "$work/bin/$program"
  set +e
  out="$(PATH="$work/bin:$PATH" bash "$script" touch "$work/ran" 2>&1)"
  rc=$?
  set -e
  [ "$rc" -ne 0 ] || { echo "a run passed whose $program could not start"; exit 1; }
  [ ! -e "$work/ran" ] || { echo "the command ran without $program"; exit 1; }
  grep -q "$program did not start" <<<"$out" || { echo "no word that $program did not start: $out"; exit 1; }
  grep -q "cannot open the screen" <<<"$out" || { echo "$program's own message is not shown: $out"; exit 1; }
done

# A server that gives up because another one took its display at the same
# moment is started again, up to five times; one that gives up for another
# reason is not. A fake server counts its starts and, while the count is
# below its number of failures, fails with the given message.
real_server="$(command -v Xvfb)"
for case in "1 server already running|2 ran" "5 server already running|5 not" \
            "1 cannot open the screen|1 not"; do
  failures="${case%% *}"
  rest="${case#* }"
  message="${rest%|*}"
  expected_starts="${rest#*|}"
  expected_ran="${expected_starts#* }"
  expected_starts="${expected_starts%% *}"
  rm -f "$work/bin/"* "$work/starts" "$work/ran"
  cat >"$work/bin/Xvfb" <<FAKE
#!/bin/sh
echo started >>'$work/starts'
[ "\$(wc -l <'$work/starts')" -gt $failures ] && exec '$real_server' "\$@"
echo "_XSERVTransMakeAllCOTSServerListeners: $message" >&2
exit 1
FAKE
  chmod +x "$work/bin/Xvfb"
  set +e
  out="$(PATH="$work/bin:$PATH" bash "$script" touch "$work/ran" 2>&1)"
  set -e
  starts="$(wc -l <"$work/starts")"
  [ "$starts" -eq "$expected_starts" ] || {
    echo "a server failing $failures times with '$message' was started $starts times, not $expected_starts: $out"
    exit 1
  }
  if [ "$expected_ran" = ran ]; then
    [ -e "$work/ran" ] || { echo "the command did not run once the server started: $out"; exit 1; }
  else
    [ ! -e "$work/ran" ] || { echo "the command ran though no server started"; exit 1; }
    grep -q "Xvfb did not start" <<<"$out" || { echo "no word that Xvfb did not start: $out"; exit 1; }
  fi
done

# A server that runs but never names its display is stopped after ten
# seconds, and the run fails at once without starting it again.
rm -f "$work/bin/"* "$work/starts" "$work/ran"
cat >"$work/bin/Xvfb" <<FAKE
#!/bin/sh
echo \$\$ >>'$work/starts'
exec sleep 100
FAKE
chmod +x "$work/bin/Xvfb"
set +e
began=$SECONDS
out="$(PATH="$work/bin:$PATH" timeout 30 bash "$script" touch "$work/ran" 2>&1)"
rc=$?
set -e
took=$((SECONDS - began))
fake="$(head -n 1 "$work/starts")"
if runs "$fake"; then
  kill "$fake"
  echo "the server that named no display still runs (the run ended with $rc after $took s)"
  exit 1
fi
[ "$rc" -ne 0 ] && [ "$rc" -ne 124 ] || { echo "a run whose server named no display ended with $rc after $took s"; exit 1; }
[ "$took" -le 15 ] || { echo "a run whose server named no display took $took s"; exit 1; }
[ "$(wc -l <"$work/starts")" -eq 1 ] || { echo "a server that named no display was started again"; exit 1; }
[ ! -e "$work/ran" ] || { echo "the command ran though the server named no display"; exit 1; }
grep -q "Xvfb named no display within 10 s" <<<"$out" || { echo "no word that Xvfb named no display: $out"; exit 1; }
echo "Each run has an X server with a window manager of its own."
