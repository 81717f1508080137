#!/usr/bin/env bash
# Fails, naming file and line, on every include of a project header from a
# higher layer. The layers, lowest first: core, world, pilots, cockpit,
# shell; a file may include headers of its own layer and the ones below.
# tools/, tests/, bench/ and assets/ sit on top and may include anything.
#
# An include counts however it is written: "..." or <...>, through ../ or
# ./, through a link, as #include_next or #import. Each is resolved as the
# compiler does (a quoted name beside the including file first, then from
# the top of the tree, the only project include directory) and the layer is
# the folder of the file it reaches; a name found in neither place is a
# system header. An include whose name is made by a macro cannot be told
# and fails. Every file in a layer's folder is read, whatever its name ends
# with. A use of a higher layer's name without an include does not compile,
# or, for a declaration written out by hand, fails to link: the world and
# the pilots are linked whole without the layers above (the *_links_alone
# programs and voidrake_world_tests of the build).
# Run from anywhere: bash tools/check-layers.sh [TREE]
# (TREE: the top of the source tree to check; this script's own by default).
set -uo pipefail
cd "${1:-$(dirname "${BASH_SOURCE[0]}")/..}" || exit 2
top=$(pwd -P)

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

# The file an include reaches, relative to the top of the tree; nothing for
# a header from outside it.
resolve() {
    local from_dir=$1 form=$2 name=$3 candidate
    local places=("$top")
    [ "$form" = quoted ] && places=("$from_dir" "$top")
    for place in "${places[@]}"; do
        candidate=$(realpath -q -e -- "$place/$name") || continue
        [ -f "$candidate" ] || continue
        case $candidate in
        "$top"/*) echo "${candidate#"$top"/}" ;;
        esac
        return
    done
}

directive='^[[:space:]]*#[[:space:]]*(include_next|include|import)([^[:alnum:]_]|$)'
parse='^[[:space:]]*#[[:space:]]*(include_next|include|import)[[:space:]]*(.*)$'
faults=0
for layer in "${layers[@]}"; do
    own=$(rank_of "$layer")
    while IFS= read -r -d '' file; do
        # A link in a layer's folder to another layer's file is that file.
        real=$(realpath -q -e -- "$file") || real=
        case $real in
        "$top"/*)
            real_layer=${real#"$top"/}
            real_layer=${real_layer%%/*}
            if [ "$(rank_of "$real_layer")" -gt "$own" ]; then
                echo "$file: $layer holds a link to ${real#"$top"/} in $real_layer, a higher layer"
                faults=$((faults + 1))
            fi
            ;;
        esac
        while IFS=: read -r line text; do
            [[ $text =~ $parse ]]
            rest=${BASH_REMATCH[2]}
            case $rest in
            \"*) form=quoted; name=${rest#\"}; name=${name%%\"*} ;;
            \<*) form=angled; name=${rest#<}; name=${name%%>*} ;;
            *)
                echo "$file:$line: $layer has an include whose name cannot be told: $text"
                faults=$((faults + 1))
                continue
                ;;
            esac
            reached=$(resolve "$top/${file%/*}" "$form" "$name")
            [ -n "$reached" ] || continue
            included_layer=${reached%%/*}
            rank=$(rank_of "$included_layer")
            if [ "$rank" -gt "$own" ]; then
                echo "$file:$line: $layer includes $name, which is $reached in $included_layer, a higher layer"
                faults=$((faults + 1))
            fi
        done < <(grep -InE "$directive" -- "$file" || true)
    done < <(find "$layer" \( -type f -o -type l \) -print0 | sort -z)
done

if [ "$faults" -ne 0 ]; then
    echo "check-layers: $faults fault(s) against the layers" >&2
    exit 1
fi
echo "check-layers: every include runs downwards"
