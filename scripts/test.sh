#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite:
# once in a normal build with warnings as errors, once with ASan and UBSan, and the tests of
# the media device (its decoder, presenter, sound and event threads) once more with TSan, and
# the fuzz targets, built with clang, on their seeds and a few thousand inputs each.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/setup.sh"
jobs=$(nproc)

"$here/scripts/build.sh" build -DZELMOR_WERROR=ON
(cd "$here/build" && ctest --output-on-failure --parallel "$jobs" --timeout 600)

if [ "${ZELMOR_SKIP_SANITIZERS:-0}" != 1 ]; then
  "$here/scripts/build.sh" build-asan -DZELMOR_WERROR=ON -DZELMOR_SANITIZE=ON -DZELMOR_BUILD_BENCH=OFF
  (cd "$here/build-asan" && ASAN_OPTIONS=detect_leaks=0 ctest --output-on-failure --parallel "$jobs" --timeout 900)

  # Only the media tests' binaries are built; ctest in their folder runs only their tests.
  # Binaries outside tests_platform_media (the PulseAudio test, which measures real-time sound
  # and cannot keep time under the sanitizer) are left out.
  cmake -S "$here" -B "$here/build-tsan" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DZELMOR_WERROR=ON -DZELMOR_TSAN=ON -DZELMOR_BUILD_BENCH=OFF
  cmake --build "$here/build-tsan" --parallel "$jobs" --target tests_platform_media
  (cd "$here/build-tsan/tests/platform/media" &&
    TSAN_OPTIONS="suppressions=$here/tests/tsan.supp second_deadlock_stack=1" \
      ctest --output-on-failure --parallel "$jobs" --timeout 900 -E '_NOT_BUILT$')

  # clang and libFuzzer: only the fuzz targets and their seeds are built, and only their tests
  # run (fuzz/CMakeLists.txt).
  CC=clang CXX=clang++ cmake -S "$here" -B "$here/build-fuzz" -G Ninja \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZELMOR_WERROR=ON -DZELMOR_SANITIZE=ON -DZELMOR_FUZZ=ON \
    -DZELMOR_BUILD_BENCH=OFF
  cmake --build "$here/build-fuzz" --parallel "$jobs" \
    --target fuzz_settings_reader fuzz_mci_commands fuzz_media_engine fuzz_media_seeds
  (cd "$here/build-fuzz" && ctest --output-on-failure --parallel "$jobs" --timeout 900 -R '^fuzz\.')
fi
