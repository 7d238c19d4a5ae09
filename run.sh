#!/usr/bin/env bash
# Installs what is missing, builds, makes the packs and starts the game.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/setup.sh
./scripts/build.sh
if [[ -x build/bin/wimmelo ]]; then
  exec build/bin/wimmelo
fi
echo "run.sh: everything is built (tools and packs in build/bin); the game window is not part of this build yet."
