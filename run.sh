#!/usr/bin/env bash
# Installs what is missing, builds, makes the packs and starts the game.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/setup.sh
./scripts/build.sh
if [[ -x build/bin/wimmelo ]]; then
  exec build/bin/wimmelo
fi
echo "run.sh: build/bin/wimmelo was not built; see the build output above." >&2
exit 1
