#!/usr/bin/env bash
# Redraws the pictures under res/img/VT40A_PC/ with draw_images.cpp and
# rewrites res/resources.qrc from the sheets and pictures present.
# Usage: res/tools/draw_images.sh [build folder]   (default: build-images)
set -euo pipefail
cd "$(dirname "$0")/../.."
build="${1:-build-images}"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVT40_SANITIZE=OFF \
  -DVT40_BUILD_TESTS=OFF -DVT40_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" --target vt40_draw_images
rm -f res/img/VT40A_PC/*.png
QT_QPA_PLATFORM=offscreen "$build/res/vt40_draw_images" res/img/VT40A_PC
bash res/tools/write_qrc.sh
