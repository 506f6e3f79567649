#!/usr/bin/env bash
# Starts the tool under Xvfb against the simulated VT40, clicks its connect
# button (unless --no-connect) and writes a PNG of the screen.
# Usage: scripts/screenshot.sh [--no-connect] [--english] [out.png] [seconds to wait]
set -euo pipefail
cd "$(dirname "$0")/.."
connect=1
english=0
while [ $# -gt 0 ]; do
  case "$1" in
    --no-connect) connect=0; shift ;;
    --english) english=1; shift ;;
    *) break ;;
  esac
done
out="${1:-screenshot.png}"
wait_s="${2:-3}"
bash scripts/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DVT40_BUILD_TESTS=OFF -DVT40_BUILD_BENCH=OFF >/dev/null
cmake --build build --target vt40tuner
out_abs="$(realpath -m "$out")"
VT40_HID_BACKEND=simulated xvfb-run -a -s "-screen 0 1280x800x24" bash -c "
  ./build/app/vt40tuner & pid=\$!
  sleep 2
  win=\$(xdotool search --sync --onlyvisible --name '^VT40\$' | head -n 1)
  eval \$(xdotool getwindowgeometry --shell \"\$win\")
  if [ $english = 1 ]; then
    # Options menu, Language entry, English.
    xdotool mousemove \$((X + 984)) \$((Y + 14)) click 1; sleep 0.5
    xdotool key Down Return; sleep 0.3; xdotool key Right Return; sleep 0.5
  fi
  if [ $connect = 1 ]; then
    # The connect button: bottom strip (13, 463) + column (809, 0) + button (0, 195), 127 x 34.
    xdotool mousemove \$((X + 885)) \$((Y + 675)) click 1
    xdotool mousemove \$((X + 600)) \$((Y + 300))
  fi
  sleep $wait_s
  xwd -root -silent | convert xwd:- png:'$out_abs'
  kill \$pid; wait \$pid 2>/dev/null || true
"
echo "wrote $out_abs"
