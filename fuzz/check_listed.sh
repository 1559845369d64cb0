#!/usr/bin/env bash
# Every exported function that reads a device reply is run by a fuzz target,
# and the seeds get it to read one:
#
#   fuzz/check_listed.sh [<seed folder> <replay driver> ...]
#
# Prints the exports of src/rzcgi.map that no fuzz/exports_*.cpp names in a
# FUZZ_EXPORT, and fails when there is one. With a seed folder and the
# replay drivers of the exports targets (fuzz_replay_<target>, built by
# tests/CMakeLists.txt), writes the generated seeds into the folder
# (fuzz/seeds.py) and replays them and those of fuzz/corpus/<target>
# through each driver, which fails when one of its exports has no seed on
# which it sends its request and reads the reply (support/replay_main.cpp),
# or when a seed breaks one of the harness's checks.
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
(($# == 0)) && exit 0

seeds=$1
shift
python3 fuzz/seeds.py "$seeds" >/dev/null
failed=0
replayed=0
for driver in "$@"; do
  target=$(basename "$driver")
  target=${target#fuzz_replay_}
  folders=("$seeds/$target")
  [[ -d fuzz/corpus/$target ]] && folders+=("fuzz/corpus/$target")
  if output=$("$driver" "${folders[@]}" 2>&1); then
    replayed=$((replayed + 1))
  else
    echo "---- $target"
    echo "$output" | tail -n 40
    failed=$((failed + 1))
  fi
done
((failed == 0)) || { echo "$failed of $# exports targets failed their replay"; exit 1; }
echo "in each of the $replayed exports targets every export reads a reply on one of its seeds"
