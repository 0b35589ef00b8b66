#!/usr/bin/env bash
# Starts the staged program headless: it must come up with its window and keep running,
# store its version in the registry, refuse a second start at once, and end on SIGTERM.
# One instance per program folder: the second start has other temporary and runtime
# folders, and an instance that was killed leaves nothing that stops the next start.
set -u
program=$1
config=$(mktemp -d)
first= next=
trap 'kill -KILL $first $next 2>/dev/null; rm -rf "$config"' EXIT
export XDG_CONFIG_HOME=$config QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy
mkdir -p "$config/tmp-a" "$config/tmp-b" "$config/tmp-c" "$config/run-a" "$config/run-c"
chmod 700 "$config/run-a" "$config/run-c"

# Starts the program in the background with the given temporary and runtime folders.
start() {
  TMPDIR=$1 XDG_RUNTIME_DIR=$2 "$program" > "$3" 2>&1 &
}

# Fails unless a start with these folders ends at once, leaving the running one alone.
refused() {
  TMPDIR=$1 XDG_RUNTIME_DIR=$2 timeout 20 "$program" > "$config/refused.log" 2>&1
  local code=$?
  [ "$code" -eq 0 ] || { echo "start with TMPDIR=$1 XDG_RUNTIME_DIR=$2: exit $code"; cat "$config/refused.log"; exit 1; }
  kill -0 "$3" 2>/dev/null || { echo "the running instance ended with a refused start"; exit 1; }
}

start "$config/tmp-a" "$config/run-a" "$config/first.log"
first=$!
for _ in $(seq 1 100); do
  grep -q '^AppVersion=1\.0\.3\.' "$config/Orvana/registry.ini" 2>/dev/null && break
  sleep 0.1
done
sleep 1
if ! kill -0 "$first" 2>/dev/null; then
  echo "the program ended on its own:"; cat "$config/first.log"; exit 1
fi
grep -q '^AppVersion=1\.0\.3\.[0-9]' "$config/Orvana/registry.ini" || { echo "no AppVersion stored"; exit 1; }

refused "$config/tmp-a" "$config/run-a" "$first"
refused "$config/tmp-b" "$config/run-a" "$first"
refused "$config/tmp-b" "" "$first"

# Killed: whatever it left in the program folder and its private folder, a start with
# other folders is admitted, and refuses the next one in turn.
kill -KILL "$first"
wait "$first" 2>/dev/null
first=
start "$config/tmp-c" "$config/run-c" "$config/next.log"
next=$!
sleep 3
kill -0 "$next" 2>/dev/null || { echo "no start after a killed instance:"; cat "$config/next.log"; exit 1; }
refused "$config/tmp-a" "$config/run-a" "$next"

kill -TERM "$next"
wait "$next"
next=
echo "1 passed, 0 failed"
