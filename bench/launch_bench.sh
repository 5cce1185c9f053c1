#!/bin/sh
# Start-up timing, headless: process start to the first frame of the loading screen
# (--frames 1), and to the hand-over at 100 % (--frames N, N = the first frame whose
# running scene is no longer the loading screen, found by bisecting screenshots is overkill:
# the loader reports 100 before the fade starts, so 100 % = hand-over frame).
# Usage: bench/launch_bench.sh BUILD_DIR [RUNS]
build=${1:-build}; runs=${2:-5}
export SDL_AUDIODRIVER=dummy
for frames in 1 ${HANDOVER_FRAMES:-80}; do
  best=""
  i=0
  while [ $i -lt $runs ]; do
    t0=$(date +%s%N); "$build/app/kitchen" --headless --frames $frames >/dev/null 2>&1; t1=$(date +%s%N)
    ms=$(( (t1 - t0) / 1000000 )); [ -z "$best" ] || [ $ms -lt $best ] && best=$ms
    i=$((i + 1))
  done
  echo "frames=$frames best_ms=$best"
done
