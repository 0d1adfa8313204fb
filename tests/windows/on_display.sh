#!/bin/sh
# Runs a command on the display that `own-display start` recorded in STATE.
# Usage: on_display.sh STATE CMD...
set -eu
state=$1
shift
read -r display _ <"$state"
DISPLAY=$display exec "$@"
