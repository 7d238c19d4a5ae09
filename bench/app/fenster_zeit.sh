#!/usr/bin/env bash
# Start → visible main window of the real program, in a private home and Xvfb.
#   bench/app/fenster_zeit.sh [BUILD_DIR] [RUNS]
# With TASKSET="taskset -c 0,1" the program runs on two cores; PROGRAM= another binary
# in the same folder (it finds its packs beside it) to compare with; PERF="perf record
# -o FILE --" profiles the runs.
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
runs=${2:-20}
home=$(mktemp -d)
trap 'rm -rf "$home"; [[ -n "${xpid:-}" ]] && kill "$xpid" 2>/dev/null || true' EXIT
mkdir -p "$home"/{config,data,cache,runtime,tmp,Documents}
chmod 700 "$home/runtime"
Xvfb -displayfd 1 -screen 0 1280x900x24 -nolisten tcp > "$home/display" 2>/dev/null &
xpid=$!
for _ in $(seq 100); do [[ -s "$home/display" ]] && break; sleep 0.05; done
export DISPLAY=":$(head -1 "$home/display")"
export HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" XDG_CACHE_HOME="$home/cache" \
  XDG_RUNTIME_DIR="$home/runtime" XDG_DOCUMENTS_DIR="$home/Documents" TMPDIR="$home/tmp" \
  QT_QPA_PLATFORM=xcb QT_MEDIA_BACKEND=gstreamer LANG=de_DE.UTF-8
unset AT_SPI_BUS_ADDRESS WAYLAND_DISPLAY
# shellcheck disable=SC2086
${PERF:-} "$build/bin/fenster_zeit" "$runs" Wimmelo ${TASKSET:-} "${PROGRAM:-$build/bin/wimmelo}"
