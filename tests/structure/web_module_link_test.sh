#!/usr/bin/env bash
# The executable and its web module fit each other: the executable needs none of the web
# engine's libraries to start (they come with the module, when a page is first shown), the module
# carries them, and every symbol the module takes from the executable is exported by it. Without
# the last, the first web view of a role would fail to load the engine.
# Usage: web_module_link_test.sh <executable> <module>
set -euo pipefail
exe="$1"
module="$2"
failed=0

needed() { readelf -d "$1" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'; }

if engine=$(needed "$exe" | grep -E '^lib(webkit2gtk|javascriptcoregtk)'); then
    echo "web_module_link_test: $exe needs the web engine at start: $engine" >&2
    failed=1
fi
if ! needed "$module" | grep -q '^libwebkit2gtk'; then
    echo "web_module_link_test: $module does not bring the web engine" >&2
    failed=1
fi

# What the module leaves undefined must come from the executable or from a library it loads.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
nm -D --undefined-only "$module" | awk '$1 == "U" {sub(/@.*/, "", $2); print $2}' | sort -u >"$work/wanted"
{
    nm -D --defined-only "$exe" | awk '{print $3}'
    for lib in $(ldd "$module" | awk '/=>/ {print $3}'); do
        nm -D --defined-only "$lib" 2>/dev/null | awk '{sub(/@.*/, "", $3); print $3}'
    done
} | sort -u >"$work/offered"
if missing=$(comm -23 "$work/wanted" "$work/offered" | grep .); then
    echo "web_module_link_test: the module needs symbols that neither $exe nor a library gives:" >&2
    c++filt <<<"$missing" | sed 's/^/  /' >&2
    failed=1
fi
[[ $failed -eq 0 ]] && echo "web_module_link_test: $(wc -l <"$work/wanted") symbols of the module all found"
exit $failed
