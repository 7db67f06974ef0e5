#!/usr/bin/env bash
# The X server of the test command: each run gets a server with a window
# manager on a display that is free, leaves nothing running, and a server or
# window manager that cannot start fails the run before its command.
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

# A TERM or INT to the script ends the command, the server and the window
# manager with it, and the script ends by the signal.
for signal in TERM INT; do
  # Started in the background the script would ignore INT.
  env --default-signal=INT bash "$script" sleep 100 &
  run=$!
  children=""
  for ((k = 0; k < 100; k++)); do
    if pgrep -P "$run" -x sleep >/dev/null; then
      children="$(pgrep -P "$run" -d ' ')"
      break
    fi
    sleep 0.1
  done
  [ -n "$children" ] || { kill "$run"; echo "the command did not start"; exit 1; }
  kill -s "$signal" "$run"
  for ((k = 0; k < 100; k++)); do
    kill -0 "$run" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$run" 2>/dev/null; then
    kill $children "$run" 2>/dev/null || true
    echo "the script still runs 10 s after $signal"
    exit 1
  fi
  set +e
  wait "$run"
  rc=$?
  set -e
  expected=$((128 + $(kill -l "$signal")))
  [ "$rc" -eq "$expected" ] || { echo "the script ended with $rc after $signal, not $expected"; exit 1; }
  for pid in $children; do
    ! kill -0 "$pid" 2>/dev/null || { echo "$(ps -o comm= -p "$pid") is still running after $signal"; exit 1; }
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
echo "Each run has an X server with a window manager of its own."
