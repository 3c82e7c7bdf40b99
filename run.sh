#!/bin/sh
# Builds Mirtanel 2000 and starts it; arguments go to the program.
set -e
MT_ROOT=$(cd "$(dirname "$0")" && pwd)
. "$MT_ROOT/scripts/setup.sh"
mt_install_packages
mt_build -DMT_BUILD_TESTS=OFF -DMT_BUILD_BENCH=OFF
exec "$MT_ROOT/build/mirtanel2000" "$@"
