#!/bin/sh
# Builds the scene loader fuzzer with clang (not part of the normal build):
#   tools/fuzz/build.sh && build/fuzz/scene_loader_fuzz -max_total_time=600 build/fuzz/corpus tools/fuzz/seeds
set -e
root=$(cd "$(dirname "$0")/../.." && pwd)
out="$root/build/fuzz"
mkdir -p "$out/corpus"
# The loader needs the core and data sources only (the scene manager also reaches into physics).
data=$(ls "$root"/src/platform/data/*.cpp | grep -v SceneManager.cpp)
clang++ -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -I"$root/src" -I"$root/tests/platform/data" -isystem /usr/include/bullet \
  "$root"/src/platform/core/*.cpp $data \
  "$root/tests/platform/data/DataTestTypes.cpp" "$root/tools/fuzz/SceneLoaderFuzz.cpp" \
  -lsqlite3 -o "$out/scene_loader_fuzz"
echo "$out/scene_loader_fuzz"
