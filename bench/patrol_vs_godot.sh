#!/bin/bash
# Runs our patrol and empty-update benchmarks interleaved with the Godot 3 peer project
# (godot3-server), REPS rounds, and prints the median ns per mover (or per component) per frame
# of each. The peer's figure is its whole frame divided by its node count, as ours is.
# usage: bench/patrol_vs_godot.sh BUILD_DIR PEER_DIR [REPS]
set -euo pipefail
build=$1
peer=$2
reps=${3:-3}
export HOME=$(mktemp -d) LANG=en_US.UTF-8
results=$(mktemp)

ours() {  # filter, column, label, binary; counters come in seconds per item, times in the run's unit
    "$build/$4" --benchmark_filter="$1" --benchmark_min_time=0.5 --benchmark_format=csv 2>/dev/null |
        awk -F, -v label="$3" -v column="$2" '
            /^name,/ { for (i = 1; i <= NF; ++i) { gsub(/"/, "", $i); if ($i == column) c = i }; next }
            c { print label, (column ~ /^ns_/) ? $c * 1e9 : $c }' >> "$results"
}

godot() {  # nodes, mode, label
    local frames=$((2000000 / $1))
    ((frames < 50)) && frames=50
    ((frames > 2000)) && frames=2000
    N=$1 MODE=$2 FRAMES=$frames WARM=20 godot3-server --path "$peer" --fixed-fps 60 2>/dev/null |
        awk -v label="$3" -v n="$1" '/^RESULT/ { for (i = 1; i <= NF; ++i) if ($i ~ /^mean_us=/) { split($i, kv, "="); print label, kv[2] * 1000 / n } }' >> "$results"
}

for rep in $(seq 1 "$reps"); do
    for n in 1000 10000 100000; do
        ours "PatrolMovers/movers:$n/colliders:0\$" ns_per_mover "patrol $n, ours, no colliders" patrol_bench
        ours "PatrolMovers/movers:$n/colliders:1\$" ns_per_mover "patrol $n, ours, box colliders" patrol_bench
        godot "$n" waypoint "patrol $n, Godot 3 peer"
        ours "EmptyUpdate/$n\$" ns_per_component "empty update $n, ours" engine_bench
        godot "$n" empty "empty update $n, Godot 3 peer"
    done
    ours "LevelSceneFrame" real_time "level 15 frame (us), ours" level_bench
done

echo "median over $reps rounds, ns per mover (or component) per frame:"
awk '{ v = $NF; $NF = ""; sub(/ $/, ""); values[$0] = values[$0] " " v; order[$0] = order[$0] ? order[$0] : NR }
     END { for (k in values) print order[k] "\t" k "\t" values[k] }' "$results" | sort -n |
    while IFS=$'\t' read -r _ label list; do
        median=$(tr ' ' '\n' <<< "$list" | grep . | sort -g | awk '{ a[NR] = $1 } END { print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2 }')
        printf '%-40s %10.1f\n' "$label" "$median"
    done
rm -f "$results"
