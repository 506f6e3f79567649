#!/usr/bin/env bash
# Builds the tool (release) and starts it. Extra arguments go to cmake's configure step.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DVT40_BUILD_TESTS=OFF -DVT40_BUILD_BENCH=OFF "$@"
cmake --build build --target vt40tuner
exec ./build/app/vt40tuner
