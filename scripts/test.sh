#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite:
# once in a normal build with warnings as errors, once with ASan and UBSan.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/setup.sh"
jobs=$(nproc)

"$here/scripts/build.sh" build -DZELMOR_WERROR=ON
(cd "$here/build" && ctest --output-on-failure --parallel "$jobs" --timeout 600)

if [ "${ZELMOR_SKIP_SANITIZERS:-0}" != 1 ]; then
  "$here/scripts/build.sh" build-asan -DZELMOR_WERROR=ON -DZELMOR_SANITIZE=ON -DZELMOR_BUILD_BENCH=OFF
  (cd "$here/build-asan" && ASAN_OPTIONS=detect_leaks=0 ctest --output-on-failure --parallel "$jobs" --timeout 900)
fi
