#!/usr/bin/env bash
# The solver's figures over deals FIRST to LAST (0 to 9999 by default), in
# JOBS processes (6 by default), each deal on one core within 1 s and 64 MB,
# every won line played through the real game; then the hint's figures over
# HINTS deals (1000 by default, 0 for none), each played partway by a random
# player through the game and solved from there; those positions go to
# build/bench/solver-bench/hint-positions.txt with the verdicts, for the
# page's bench (bench/pageHint.mjs). Builds build/bench first.
#   bash bench/solverBench.sh [FIRST LAST [JOBS [HINTS]]]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
first="${1:-0}" last="${2:-9999}" jobs="${3:-6}" hints="${4:-1000}"
build="$root/build/bench"
cmake -S "$root" -B "$build" -DKLONDIKE_BENCH=ON -DKLONDIKE_TESTS=OFF -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j"$jobs" --target klondike_solver_bench >/dev/null
out="$build/solver-bench"
rm -rf "$out" && mkdir -p "$out"

# Runs the bench over deals $2..$3 in $jobs processes into $out/$1.txt.
run() {
    local name="$1" a0="$2" b0="$3" mode="${4:-}"
    local span=$(( (b0 - a0 + jobs) / jobs ))
    for ((j = 0; j < jobs; ++j)); do
        local a=$(( a0 + j * span )) b
        b=$(( a + span - 1 )); (( b > b0 )) && b=$b0
        (( a > b0 )) && break
        local options=()
        [ -n "$mode" ] && options=("$mode" --positions "$out/$name-positions-part-$j.txt")
        SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$build/bench/klondike_solver_bench" ${options[@]+"${options[@]}"} "$a" "$b" \
            >"$out/$name-part-$j.txt" &
    done
    wait
    sort -n "$out/$name"-part-*.txt >"$out/$name.txt"
    [ -z "$mode" ] || sort -n "$out/$name"-positions-part-*.txt >"$out/hint-positions.txt"
}

# The figures of one run: verdicts, times (median, 95th percentile), the won
# share with its 95 % (Wilson) interval, the won lines played, peak memory.
summarise() {
    awk '
    function pct(list, k, q) { return list[(k * q == int(k * q)) ? k * q : int(k * q) + 1] }
    function sortlist(list, k,   i, j, t) {
        for (i = 2; i <= k; ++i) { t = list[i]; for (j = i - 1; j >= 1 && list[j] > t; --j) list[j + 1] = list[j]; list[j + 1] = t }
    }
    { n++; v[$2]++; if ($5 > peak) peak = $5; if ($2 != "unknown") decided++
      all[n] = $3; if ($2 == "won") won[++nw] = $3; if ($2 == "lost") lost[++nl] = $3
      if ($7 == "1") played++; if ($7 == "0") failed++ }
    END {
      sortlist(all, n); sortlist(won, nw); sortlist(lost, nl)
      w = v["won"]; z = 1.96; p = w / n
      centre = (p + z * z / (2 * n)) / (1 + z * z / n)
      half = z * sqrt(p * (1 - p) / n + z * z / (4 * n * n)) / (1 + z * z / n)
      printf "positions %d: won %d, lost %d, unknown %d\n", n, w, v["lost"], v["unknown"]
      printf "decided within 1 s: %.2f %%\n", 100 * decided / n
      printf "time: median %d ms, 95th percentile %d ms, 99th %d ms", pct(all, n, 0.5), pct(all, n, 0.95), pct(all, n, 0.99)
      if (nw) printf "; won: median %d ms, 95th %d ms", pct(won, nw, 0.5), pct(won, nw, 0.95)
      if (nl) printf "; lost: median %d ms, 95th %d ms", pct(lost, nl, 0.5), pct(lost, nl, 0.95)
      printf "\n"
      printf "won: %.2f %% (95 %% interval %.2f to %.2f %%)\n", 100 * p, 100 * (centre - half), 100 * (centre + half)
      if (decided) printf "won among the decided: %.2f %%\n", 100 * w / decided
      printf "won lines played through the game: %d, ended with 52 up: %d, failed: %d\n", w, played + 0, failed + 0
      printf "peak memory of a search: %.1f MB\n", peak / 1048576
    }' "$1"
}

run deals "$first" "$last"
echo "deals $first to $last, from the deal:"
summarise "$out/deals.txt"
if (( hints > 0 )); then
    run hints 0 $(( hints - 1 )) --hints
    echo "hints, deals 0 to $(( hints - 1 )) played partway by a random player:"
    summarise "$out/hints.txt"
fi
