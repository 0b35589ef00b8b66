#!/usr/bin/env bash
# Starts the staged program headless: it must come up with its window and keep running,
# store its version in the registry, refuse a second start at once, and end on SIGTERM.
set -u
program=$1
config=$(mktemp -d)
trap 'rm -rf "$config"' EXIT
export XDG_CONFIG_HOME=$config QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy

"$program" > "$config/first.log" 2>&1 &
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

timeout 20 "$program" > "$config/second.log" 2>&1
second=$?
[ "$second" -eq 0 ] || { echo "second start: exit $second"; cat "$config/second.log"; exit 1; }
kill -0 "$first" 2>/dev/null || { echo "the first instance ended with the second start"; exit 1; }

kill -TERM "$first"
wait "$first"
echo "1 passed, 0 failed"
