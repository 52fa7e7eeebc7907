#!/usr/bin/env bash
# Installs the dependencies, builds the library and runs the demo.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build/release -j "$(nproc)"
./build/release/kelvo_base/kelvo_demo
