#!/usr/bin/env bash
# Installs what is missing, builds the viewer and starts it on the sample submission (or on
# the folder given). Without a display it says so and validates the sample instead.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$(nproc)" --target varnolet tarrowin

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "run: no display found, so no window; validating the sample submission instead:"
  echo "run:   build/bin/varnolet --validate app/sample-submission --all"
  exec build/bin/varnolet --validate app/sample-submission --all
fi
exec build/bin/varnolet "$@"
