#!/usr/bin/env bash
# Sets up, builds and starts KAVRO.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$(nproc)" --target kavro
exec ./build/src/gui/kavro "$@"
