#!/usr/bin/env bash
# Checks that the client's code depends one way:
#   - no cycle between the client folders, counting both `#include "folder/..."` lines and the
#     client libraries each folder's CMakeLists.txt links (client_<folder>);
#   - no cycle between the units (x.h with x.cpp) inside install/ and shared/;
#   - the platform layer includes no client header.
# Prints every cycle it finds and exits 1; exits 0 when there is none.
#
# usage: scripts/check-deps.sh [repository root]    (default: the repository of this script)
set -uo pipefail

root="${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}"
cd "$root" || exit 2

client_folders=(shared ui install app login gamepage frame)
unit_checked_folders=(shared install)
failed=0

is_client_folder() {
    local f
    for f in "${client_folders[@]}"; do [[ "$f" == "$1" ]] && return 0; done
    return 1
}

# Reads "from to" lines on stdin; reports a cycle (tsort names its members) under a title.
report_cycles() {
    local title="$1" out
    if ! out=$(tsort 2>&1 >/dev/null); then
        echo "check-deps: $title:" >&2
        grep -v 'input contains a loop' <<<"$out" | sed 's/^tsort: /  /' | awk '!seen[$0]++' >&2
        failed=1
    fi
}

# The client headers a file includes, as "folder/name.h".
included_client_headers() {
    sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$1"
}

# The client libraries a folder's CMakeLists.txt names, comments left out.
linked_client_libraries() {
    sed 's/#.*//' "$1/CMakeLists.txt" | grep -o '\bclient_[a-z_]*' | sort -u
}

# ---- Folders: includes and CMake links ----
folder_edges() {
    local folder file header target linked
    for folder in "${client_folders[@]}"; do
        [[ -d "$folder" ]] || continue
        echo "$folder $folder"
        for file in "$folder"/*.h "$folder"/*.cpp; do
            [[ -f "$file" ]] || continue
            while read -r header; do
                target="${header%%/*}"
                if [[ "$header" == */* && "$target" != "$folder" ]] && is_client_folder "$target"; then
                    echo "$folder $target"
                fi
            done < <(included_client_headers "$file")
        done
        if [[ -f "$folder/CMakeLists.txt" ]]; then
            while read -r linked; do
                target="${linked#client_}"
                [[ "$target" != "$folder" ]] && is_client_folder "$target" && echo "$folder $target"
            done < <(linked_client_libraries "$folder")
        fi
    done
}
report_cycles "cycle between client folders (includes and links)" < <(folder_edges)

# Every client library is named after its folder (client_<folder>), so the links above are
# read right.
for folder in "${client_folders[@]}"; do
    [[ -f "$folder/CMakeLists.txt" ]] || continue
    while read -r linked; do
        if ! is_client_folder "${linked#client_}"; then
            echo "check-deps: $folder/CMakeLists.txt links $linked, which is no client folder's library" >&2
            failed=1
        fi
    done < <(linked_client_libraries "$folder")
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
        done < <(included_client_headers "$file")
    done
}
for folder in "${unit_checked_folders[@]}"; do
    [[ -d "$folder" ]] || continue
    report_cycles "cycle between the units of $folder/" < <(unit_edges "$folder")
done

# ---- The platform layer stays below the client ----
for folder in "${client_folders[@]}"; do
    if hits=$(grep -rn --include='*.h' --include='*.cpp' "#[[:space:]]*include[[:space:]]*\"$folder/" platform 2>/dev/null); then
        echo "check-deps: the platform layer includes client headers:" >&2
        sed 's/^/  /' <<<"$hits" >&2
        failed=1
    fi
done

if [[ $failed -eq 0 ]]; then
    echo "check-deps: no dependency cycle between client folders or inside ${unit_checked_folders[*]}"
fi
exit $failed
