#!/usr/bin/env bash
# Checks that the code depends only along the edges the README allows.
#
# The allowed edges are the block of the README that starts with "```dependencies": one line
# "from -> to to ..." per folder, client folders by name (`frame`), platform families as
# `platform/<family>` (`platform/backend` holds both backends), and `platform` for the families the
# client may use. A folder may depend on everything it reaches along those edges; a line
# "from => to ..." allows the edge to from alone, not to those that use from. Every
# `#include "folder/..."` of a .h or .cpp file and every client_<folder> or platform_<family>
# library a CMakeLists.txt links is an edge; any edge the table does not allow fails with its file
# and line. Besides:
#   - the table itself has no cycle and names only folders that exist;
#   - no cycle between the units (x.h with x.cpp) inside install/ and shared/;
#   - every client_ and platform_ library linked is a folder's own library.
# Exits 1 on any finding, 0 when there is none.
#
# usage: scripts/check-deps.sh [repository root]    (default: the repository of this script)
#        scripts/check-deps.sh --table [root]        prints what each folder may depend on
set -uo pipefail

print_table=0
if [[ "${1:-}" == "--table" ]]; then
    print_table=1
    shift
fi
root="${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}"
cd "$root" || exit 2

client_folders=(shared ui install app login gamepage frame)
platform_families=(core com gdi gdiplus inet user shell web web_loader afx backend startup)
unit_checked_folders=(shared install)
failed=0

fail() {
    echo "check-deps: $*" >&2
    failed=1
}

is_client_folder() {
    local f
    for f in "${client_folders[@]}"; do [[ "$f" == "$1" ]] && return 0; done
    return 1
}

is_platform_family() {
    local f
    for f in "${platform_families[@]}"; do [[ "$f" == "$1" ]] && return 0; done
    return 1
}

# ---- The table of allowed edges, read from the README ----
declare -A direct=()     # node -> "to to ..."
declare -A own=()        # node -> "to ...", allowed to that node alone
declare -A known=()      # every node the table names
if [[ ! -f README.md ]] || ! grep -q '^```dependencies' README.md; then
    echo "check-deps: README.md has no \"\`\`\`dependencies\" block of allowed edges" >&2
    exit 2
fi
while read -r line_no from arrow rest; do
    if [[ "$arrow" != "->" && "$arrow" != "=>" || -z "$from" ]]; then
        fail "README.md:$line_no: a dependency line reads \"from -> to ...\" or \"from => to ...\""
        continue
    fi
    known[$from]=1
    if [[ "$arrow" == "->" ]]; then
        direct[$from]="${direct[$from]:-} $rest"
    else
        own[$from]="${own[$from]:-} $rest"
    fi
    for to in $rest; do known[$to]=1; done
done < <(awk '/^```dependencies/ { inside = 1; next }
              inside && /^```/ { exit }
              inside { sub(/#.*/, ""); if (NF) print NR, $0 }' README.md)

for node in "${!known[@]}"; do
    case "$node" in
        platform) ;;
        platform/*) is_platform_family "${node#platform/}" || fail "README.md: the table names $node, which is no platform family" ;;
        *) is_client_folder "$node" || fail "README.md: the table names $node, which is no client folder" ;;
    esac
done

# The table runs one way.
if ! out=$(for from in "${!known[@]}"; do for to in ${direct[$from]:-} ${own[$from]:-}; do echo "$from $to"; done; done | tsort 2>&1 >/dev/null); then
    fail "the README's table of allowed edges has a cycle:"
    grep -v 'input contains a loop' <<<"$out" | sed 's/^tsort: /  /' | awk '!seen[$0]++' >&2
    exit 1
fi

# What a node may depend on: everything it reaches along the table's edges.
declare -A reach=()
reachable() {
    local node="$1" to seen=" " stack=("$1")
    while ((${#stack[@]})); do
        node="${stack[-1]}"
        unset 'stack[-1]'
        for to in ${direct[$node]:-}; do
            [[ "$seen" == *" $to "* ]] && continue
            seen+="$to "
            stack+=("$to")
        done
    done
    echo "$seen"
}
for node in "${!known[@]}"; do reach[$node]="$(reachable "$node")${own[$node]:+${own[$node]# } }"; done

if [[ $print_table -eq 1 ]]; then
    for node in $(printf '%s\n' "${!known[@]}" | sort); do
        [[ -n "${direct[$node]:-}${own[$node]:-}" ]] && printf '%-18s may use:%s\n' "$node" "$(tr ' ' '\n' <<<"${reach[$node]}" | sort | tr '\n' ' ' | sed 's/^ *//; s/^/ /')"
    done
    exit $failed
fi

allowed() {
    [[ "$1" == "$2" || "${reach[$1]:- }" == *" $2 "* ]]
}

# The node a path belongs to, in $node ("" for none): "frame/x.cpp" -> frame,
# "platform/backend/gtk/x.h" -> platform/backend. Sets a variable rather than printing, as it runs
# once for every include.
node_of() {
    local first="${1%%/*}" rest="${1#*/}"
    node=""
    if [[ "$first" == platform && "$rest" == */* ]]; then
        is_platform_family "${rest%%/*}" && node="platform/${rest%%/*}"
    elif [[ "$1" == */* ]] && is_client_folder "$first"; then
        node="$first"
    fi
    return 0
}

# ---- Includes ----
sources=()
for folder in "${client_folders[@]}" platform; do [[ -d "$folder" ]] && sources+=("$folder"); done
while IFS=: read -r file line text; do
    node_of "$file"
    from="$node"
    [[ -n "$from" ]] || continue
    header="${text#*\"}"
    header="${header%%\"*}"
    node_of "$header"
    to="$node"
    [[ -n "$to" ]] || continue
    if ! allowed "$from" "$to"; then
        fail "$file:$line: includes \"$header\": $from may not depend on $to"
    fi
done < <(grep -rnE --include='*.h' --include='*.cpp' '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^"]+"' "${sources[@]}" 2>/dev/null)

# ---- Links ----
# The node a linked library stands for: client_<folder>, platform_<family>[_<backend>], platform.
node_of_library() {
    case "$1" in
        platform) echo platform ;;
        platform_backend_*) echo platform/backend ;;
        platform_web_module) echo platform/web ;; # the web layer built as the client's module
        platform_*) echo "platform/${1#platform_}" ;;
        client_*) echo "${1#client_}" ;;
    esac
}
cmake_files=()
for folder in "${client_folders[@]}"; do [[ -f "$folder/CMakeLists.txt" ]] && cmake_files+=("$folder/CMakeLists.txt"); done
while read -r file; do cmake_files+=("$file"); done < <(find platform -name CMakeLists.txt 2>/dev/null | sort)
for file in "${cmake_files[@]}"; do
    node_of "$file"
    from="$node"
    [[ -n "$from" ]] || continue
    while IFS=: read -r line library; do
        to="$(node_of_library "$library")"
        if [[ "$library" == client_* ]] && ! is_client_folder "$to"; then
            fail "$file:$line: links $library, which is no client folder's library"
        elif [[ "$library" == platform_* ]] && ! is_platform_family "${to#platform/}"; then
            fail "$file:$line: links $library, which is no platform family's library"
        elif ! allowed "$from" "$to"; then
            fail "$file:$line: links $library: $from may not depend on $to"
        fi
    done < <(sed 's/#.*//' "$file" | grep -noP '\b(client_[a-z_]+|platform(_[a-z_]+)?)\b(?![/.])' | sort -s -u -t: -k2,2)
done

# ---- Units inside a folder: x.h and x.cpp are one unit ----
unit_edges() {
    local folder="$1" file unit header
    for file in "$folder"/*.h "$folder"/*.cpp; do
        [[ -f "$file" ]] || continue
        unit="$(basename "${file%.*}")"
        echo "$folder/$unit $folder/$unit"
        while read -r header; do
            [[ "$header" == "$folder/"* ]] || continue
            header="${header%.h}"
            [[ "$header" == "$folder/$unit" ]] || echo "$folder/$unit $header"
        done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file")
    done
}
for folder in "${unit_checked_folders[@]}"; do
    [[ -d "$folder" ]] || continue
    if ! out=$(unit_edges "$folder" | tsort 2>&1 >/dev/null); then
        fail "cycle between the units of $folder/:"
        grep -v 'input contains a loop' <<<"$out" | sed 's/^tsort: /  /' | awk '!seen[$0]++' >&2
    fi
done

if [[ $failed -eq 0 ]]; then
    echo "check-deps: every include and link follows the README's table; no cycle inside ${unit_checked_folders[*]}"
fi
exit $failed
