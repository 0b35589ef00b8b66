#!/usr/bin/env bash
# Sets everything up, builds, stages the runnable program folder and starts Orvana.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$(nproc)" --target stage
exec build/stage/orvana "$@"
