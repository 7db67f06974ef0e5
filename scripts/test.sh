#!/usr/bin/env bash
# Sets up, builds everything and runs the whole test suite, then builds the
# Qt-free core and its tests again under AddressSanitizer and
# UndefinedBehaviorSanitizer and runs them. The window tests run offscreen,
# those of how windows stack on an X server (Xvfb) with a window manager
# (openbox) that scripts/with_x.sh starts for the run and stops after it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
jobs="$(nproc)"

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKAVRO_WERROR=ON
cmake --build build -j"$jobs"

# A locale with a decimal comma of our own, so the tests can show that numbers
# in files never follow the process locale. Nothing system-wide is changed.
if [ -d /usr/share/i18n/locales ] && command -v localedef >/dev/null; then
  mkdir -p build/locales
  if localedef -i cs_CZ -f UTF-8 build/locales/cs_CZ.UTF-8 2>/dev/null || [ -d build/locales/cs_CZ.UTF-8 ]; then
    export LOCPATH="$PWD/build/locales"
  fi
fi
QT_QPA_PLATFORM=offscreen bash scripts/with_x.sh ctest --test-dir build --output-on-failure -j"$jobs"

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKAVRO_SANITIZE=ON -DKAVRO_WERROR=ON \
      -DKAVRO_BUILD_GUI=OFF -DKAVRO_BUILD_BENCH=OFF
cmake --build build-asan -j"$jobs" --target kavro_core_tests
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp" \
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-asan --output-on-failure -j"$jobs"
echo "All tests passed."
