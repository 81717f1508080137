#!/usr/bin/env bash
# Fails, naming file and line, on every #include of a project header from a
# higher layer. The layers, lowest first: core, world, pilots, cockpit,
# shell; a file may include headers of its own layer and the ones below.
# tools/, tests/, bench/ and assets/ sit on top and may include anything.
# Run from anywhere: bash tools/check-layers.sh
set -uo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

layers=(core world pilots cockpit shell)

rank_of() {
    local k
    for k in "${!layers[@]}"; do
        if [ "${layers[$k]}" = "$1" ]; then
            echo "$k"
            return
        fi
    done
    echo -1
}

faults=0
for layer in "${layers[@]}"; do
    own=$(rank_of "$layer")
    while IFS=: read -r file line text; do
        included=${text#*\"}
        included=${included%%\"*}
        included_layer=${included%%/*}
        rank=$(rank_of "$included_layer")
        if [ "$rank" -gt "$own" ]; then
            echo "$file:$line: $layer includes $included from $included_layer, a higher layer"
            faults=$((faults + 1))
        fi
    done < <(grep -n '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' -r "$layer" --include='*.h' --include='*.cpp' || true)
done

if [ "$faults" -ne 0 ]; then
    echo "check-layers: $faults include(s) against the layers" >&2
    exit 1
fi
echo "check-layers: every include runs downwards"
