#!/usr/bin/env bash
# kill_while_saving.sh SAVE COMMAND...: starts COMMAND (a game that saves SAVE over and over),
# waits until SAVE has changed once, then kills it with SIGKILL after a random 0 to 0.3 s and
# reaps it. Prints what happened; exits 1 if the game ended by itself or never saved in a minute.
set -u
save=$1
shift
contents() { cksum "$save" 2>/dev/null || echo none; }
before=$(contents)
"$@" >/dev/null 2>&1 &
pid=$!
saved=no
for _ in $(seq 3000); do
  if [ "$(contents)" != "$before" ]; then
    saved=yes
    break
  fi
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.02
done
if [ "$saved" = no ]; then
  if kill -KILL "$pid" 2>/dev/null; then
    wait "$pid"
    echo "no save within a minute"
  else
    wait "$pid"
    echo "the game ended by itself before it saved, exit $?"
  fi
  exit 1
fi
delay=$(printf '0.%03d' $((RANDOM % 300)))
sleep "$delay"
kill -KILL "$pid" 2>/dev/null
wait "$pid"
code=$?
echo "killed ${delay} s after its first save, exit ${code}"
[ "$code" -eq 137 ]
