#!/bin/sh
# Builds every fuzz target with clang into build/fuzz (not part of the normal build); README.md says
# how to run them.
set -e
root=$(cd "$(dirname "$0")/../.." && pwd)
cd "$root"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "${JOBS:-4}" --target scene_loader_fuzz scene_step_fuzz preferences_fuzz media_fuzz command_line_fuzz \
    replay_fuzz
ls build/fuzz/tools/fuzz/*_fuzz
