#!/usr/bin/env bash
# Every dynamic symbol the library defines must be one of the names of the
# version script, with C linkage.
set -euo pipefail
lib=$1 map=$2
allowed=$(grep -E '^\s+[A-Za-z_][A-Za-z0-9_]*;' "$map" | tr -d ' ;' | sort -u)
have=$(nm -D --defined-only "$lib" | awk '$2 ~ /^[TtWiDdBbVvRr]$/ {print $3}' | sed 's/@.*//' \
       | grep -v -E '^(_init|_fini)$' | sort -u)
extra=$(comm -13 <(echo "$allowed") <(echo "$have"))
if [[ -n $extra ]]; then
  echo "exported but not listed:"; echo "$extra" | head -n 40; exit 1
fi
echo "exports: $(echo "$have" | grep -c . || true) defined, none unlisted"
