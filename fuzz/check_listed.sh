#!/usr/bin/env bash
# Every exported function that reads a device reply is run by a fuzz target:
# prints the exports of src/rzcgi.map that no fuzz/exports_*.cpp names in a
# FUZZ_EXPORT, and fails when there is one.
#
#   fuzz/check_listed.sh
set -euo pipefail
cd "$(dirname "$0")/.."
# These read no reply: they release what the library handed over, or copy a
# value the session already holds.
not_readers='^(RZCGIConfigDelete|RZCGIConfigGetExistKey|RZCGIConfigCloudAccountFree|RZCGIConfigHeatmapSearchFree)$'
exported=$(sed -n 's/^ *\([A-Za-z_][A-Za-z0-9_]*\);$/\1/p' src/rzcgi.map | grep -v -E "$not_readers" | sort -u)
listed=$(cat fuzz/exports_*.cpp 2>/dev/null | sed -n 's/^FUZZ_EXPORT(\([A-Za-z0-9_]*\)).*/\1/p' | sort -u)
missing=$(comm -23 <(echo "$exported") <(echo "$listed"))
unknown=$(comm -13 <(echo "$exported") <(echo "$listed"))
[[ -n $unknown ]] && { echo "listed but no reading export:"; echo "$unknown"; }
if [[ -n $missing ]]; then
  echo "$(echo "$missing" | wc -l) exports that read a reply have no fuzz run:"
  echo "$missing"
  exit 1
fi
[[ -z $unknown ]] || exit 1
echo "every one of the $(echo "$exported" | wc -l) exports that read a reply has a fuzz run"
