#!/usr/bin/env bash
# Sets everything up, builds, runs every test, runs the unit tests again under AddressSanitizer
# and UndefinedBehaviorSanitizer and the audio tests under ThreadSanitizer, then runs each fuzz
# target briefly. Any sanitizer report fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh

jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy

# A stage whose tests fail does not stop the later ones; the script fails at the end.
failed=()

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs" || failed+=("tests")

# Second build: every unit test under AddressSanitizer + UndefinedBehaviorSanitizer (the
# tests' sanitizer options come with them from CMake).
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DORVANA_SANITIZE=address,undefined -DORVANA_BENCH=OFF
cmake --build build-asan -j "$jobs"
ctest --test-dir build-asan --output-on-failure -j "$jobs" || failed+=("tests under ASan+UBSan")

# Third build: the audio tests (a device thread mixes while the window thread calls in)
# under ThreadSanitizer.
audio_tests=(sound_audio_library_test sound_decode_sample_data_test sound_audio_engine_test)
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DORVANA_SANITIZE=thread -DORVANA_WITH_QT=OFF -DORVANA_BENCH=OFF
cmake --build build-tsan -j "$jobs" --target "${audio_tests[@]}"
ctest --test-dir build-tsan --output-on-failure -j "$jobs" \
  -R "^($(IFS='|'; echo "${audio_tests[*]}"))\$" || failed+=("audio tests under TSan")

# Fuzz targets: clang with sanitizers, a short bounded run over each seed corpus. A run that
# stops on a report (or finds a crash) shows the whole report, and the script fails at the end.
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DORVANA_FUZZ=ON -DORVANA_TESTS=ON -DORVANA_BENCH=OFF
cmake --build build-fuzz -j "$jobs" --target fuzzers
seconds=${ORVANA_FUZZ_SECONDS:-30}
artifacts=build-fuzz/artifacts  # inputs that stopped a run, kept for reproducing it
mkdir -p "$artifacts"
for fuzzer in build-fuzz/tests/fuzz/*_fuzz; do
  [ -x "$fuzzer" ] || continue
  name=$(basename "$fuzzer")
  corpus=tests/fuzz/corpus/${name%_fuzz}
  work=$(mktemp -d)
  log=$(mktemp)
  [ -d "$corpus" ] && cp -r "$corpus"/. "$work"/
  echo "fuzzing $name for ${seconds}s"
  status=0
  UBSAN_OPTIONS=print_stacktrace=1 LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0" \
  "$fuzzer" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 -print_final_stats=1 \
    -artifact_prefix="$artifacts/$name-" "$work" >"$log" 2>&1 || status=$?
  report='runtime error:|==[0-9]+==ERROR|ERROR: libFuzzer|WARNING: .*Sanitizer'
  if [ "$status" -eq 0 ] && ! grep -Eq "$report" "$log"; then
    tail -n 12 "$log"
  else
    echo "FAILED: $name (exit status $status); the report:"
    # From the first report line to the end; the whole tail when no line names one.
    if grep -Eq "$report" "$log"; then
      sed -n "$(grep -En "$report" "$log" | head -n 1 | cut -d: -f1),\$p" "$log"
    else
      tail -n 60 "$log"
    fi
    failed+=("fuzzing $name")
  fi
  rm -rf "$work" "$log"
done
echo "fuzzing done"
if ((${#failed[@]})); then
  printf 'FAILED: %s\n' "${failed[@]}"
  exit 1
fi
