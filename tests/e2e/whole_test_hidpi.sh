#!/usr/bin/env bash
# The whole test again on a high-DPI screen (QT_SCALE_FACTOR=2): the same clicks, scaled, must give
# the same export; the screenshots are whole_test_x2_*.png.
# Usage: whole_test_hidpi.sh <path of the hurtohraf binary>
set -euo pipefail
E2E_SCALE=2 exec bash "$(dirname "$0")/whole_test.sh" "$@"
