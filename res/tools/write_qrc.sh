#!/usr/bin/env bash
# Writes res/resources.qrc: every sheet under qss/VT40A_PC/ and every picture
# under img/VT40A_PC/, at :/res/qss/VT40A_PC/<name>.qss and
# :/res/img/VT40A_PC/<name>.png.
set -euo pipefail
cd "$(dirname "$0")/.."
{
  echo '<!DOCTYPE RCC>'
  echo '<RCC version="1.0">'
  echo '<qresource prefix="/res">'
  for f in $(cd . && ls qss/VT40A_PC/*.qss img/VT40A_PC/*.png | LC_ALL=C sort); do
    echo "    <file>$f</file>"
  done
  echo '</qresource>'
  echo '</RCC>'
} > resources.qrc
echo "resources.qrc: $(grep -c '<file>' resources.qrc) files"
