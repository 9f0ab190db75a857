#!/bin/sh
# The libraries the web module needs, by the names the dynamic loader finds them under, the
# deepest first (the reverse of the loader's own breadth-first order), one a line. A library with
# more than LATE_RELOCATIONS dynamic relocations is followed by " late": the loader holds its lock
# for milliseconds while it relocates one of those (WebKit's, JavaScriptCore's, the speech
# voices'), and the preload maps them only once the program's first windows are up.
# usage: list_engine_libraries.sh MODULE OUTPUT
set -eu
LATE_RELOCATIONS=20000
ldd "$1" | awk '$2 == "=>" && $3 ~ /^\// {print $1, $3}' | tac >"$2.pairs"
if [ ! -s "$2.pairs" ]; then
  echo "list_engine_libraries.sh: ldd lists no library of $1" >&2
  exit 1
fi
: >"$2.tmp"
while read -r name path; do
  # RELASZ: the bytes of the relocation table, 24 a relocation on x86-64 and the other 64-bit
  # targets the client is built for.
  bytes=$(readelf -d -W "$path" | awk '/\(RELASZ\)/ {print $3}')
  if [ -n "$bytes" ] && [ "$((bytes / 24))" -gt "$LATE_RELOCATIONS" ]; then
    echo "$name late" >>"$2.tmp"
  else
    echo "$name" >>"$2.tmp"
  fi
done <"$2.pairs"
rm -f "$2.pairs"
mv "$2.tmp" "$2"
