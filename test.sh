#!/bin/sh
# Builds Mirtanel 2000 with its tests and runs every test headless, then the end-to-end suite
# (the built program under Xvfb, driven by key presses and clicks).
set -e
MT_ROOT=$(cd "$(dirname "$0")" && pwd)
. "$MT_ROOT/scripts/setup.sh"
mt_install_packages $MT_PACKAGES $MT_E2E_PACKAGES
mt_build -DMT_BUILD_TESTS=ON -DMT_BUILD_BENCH=ON
cd "$MT_ROOT/build"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$(nproc 2>/dev/null || echo 4)" "$@"
python3 "$MT_ROOT/tests/e2e/run.py"
