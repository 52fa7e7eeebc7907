#!/usr/bin/env bash
# Installs the dependencies, builds the library and the Java host, and runs
# the host's demo: library start, version check, the sample buildings as
# features, identifier look-ups, points read back, meshes written as Open
# Inventor files, and a repair run that writes its mesh, Inventor and STEP
# files of the bodies before and after (into out/demo).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build/release -j "$(nproc)"

bridge=build/release/TS2_cppInterfaceSanavo
java -Xcheck:jni -cp "$bridge/kelvo_host.jar" de.vlx.brennfeld.tessaro2.demo.KelvoDemo \
  "$PWD/$bridge/libTS2_cppInterfaceSanavo.so" TS2_cppInterfaceSanavo/samples out/demo
