#!/usr/bin/env bash
# Starts the tool under Xvfb against the simulated VT40 and writes a PNG of
# its screen.  Usage: scripts/screenshot.sh [out.png] [seconds to wait]
set -euo pipefail
cd "$(dirname "$0")/.."
out="${1:-screenshot.png}"
wait_s="${2:-3}"
bash scripts/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DVT40_BUILD_TESTS=OFF -DVT40_BUILD_BENCH=OFF >/dev/null
cmake --build build --target vt40tuner
out_abs="$(realpath -m "$out")"
VT40_HID_BACKEND=simulated xvfb-run -a -s "-screen 0 1280x800x24" bash -c "
  ./build/app/vt40tuner & pid=\$!
  sleep $wait_s
  xwd -root -silent | convert xwd:- png:'$out_abs'
  kill \$pid; wait \$pid 2>/dev/null || true
"
echo "wrote $out_abs"
