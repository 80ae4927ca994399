#!/usr/bin/env bash
# The solver's figures over deals FIRST to LAST (0 to 9999 by default), in
# JOBS processes (6 by default), each deal on one core within 1 s and 64 MB,
# every won line played through the real game. Builds build/bench first.
#   bash bench/solverBench.sh [FIRST LAST [JOBS]]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
first="${1:-0}" last="${2:-9999}" jobs="${3:-6}"
build="$root/build/bench"
cmake -S "$root" -B "$build" -DKLONDIKE_BENCH=ON -DKLONDIKE_TESTS=OFF -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j"$jobs" --target klondike_solver_bench >/dev/null
out="$build/solver-bench"
rm -rf "$out" && mkdir -p "$out"
span=$(( (last - first + jobs) / jobs ))
for ((j = 0; j < jobs; ++j)); do
    a=$(( first + j * span )); b=$(( a + span - 1 )); (( b > last )) && b=$last
    (( a > last )) && break
    SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$build/bench/klondike_solver_bench" "$a" "$b" >"$out/part-$j.txt" &
done
wait
sort -n "$out"/part-*.txt >"$out/deals.txt"
# each deal's time, sorted, for the median and the percentiles
cut -d' ' -f3 "$out/deals.txt" | sort -n >"$out/times.txt"
awk -v times="$out/times.txt" '
BEGIN { while ((getline t < times) > 0) ms[++k] = t }
{ n++; v[$2]++; if ($5 > peak) peak = $5; if ($2 != "unknown" && $3 < 1000) decided++
  if ($7 == "1") played++; if ($7 == "0") failed++ }
END {
  median = n % 2 ? ms[(n + 1) / 2] : (ms[n / 2] + ms[n / 2 + 1]) / 2
  p90 = ms[int(n * 0.9)]; p99 = ms[int(n * 0.99)]
  w = v["won"]; z = 1.96; p = w / n
  centre = (p + z * z / (2 * n)) / (1 + z * z / n)
  half = z * sqrt(p * (1 - p) / n + z * z / (4 * n * n)) / (1 + z * z / n)
  printf "deals %d: won %d, lost %d, unknown %d\n", n, w, v["lost"], v["unknown"]
  printf "decided within 1 s: %.2f %%\n", 100 * decided / n
  printf "time a deal: median %d ms, 90th percentile %d ms, 99th %d ms\n", median, p90, p99
  printf "won: %.2f %% (95 %% interval %.2f to %.2f %%)\n", 100 * p, 100 * (centre - half), 100 * (centre + half)
  printf "won among the decided: %.2f %%\n", 100 * w / (w + v["lost"])
  printf "won lines played through the game: %d, ended with 52 up: %d, failed: %d\n", w, played, failed
  printf "peak memory of a search: %.1f MB\n", peak / 1048576
}' "$out/deals.txt"
