#!/bin/sh
# The libraries the web module needs, by the names the dynamic loader finds them under, the
# deepest first (the reverse of the loader's own breadth-first order), one a line.
# usage: list_engine_libraries.sh MODULE OUTPUT
set -eu
ldd "$1" | awk '$2 == "=>" && $3 ~ /^\// {print $1}' | tac >"$2.tmp"
if [ ! -s "$2.tmp" ]; then
  echo "list_engine_libraries.sh: ldd lists no library of $1" >&2
  exit 1
fi
mv "$2.tmp" "$2"
