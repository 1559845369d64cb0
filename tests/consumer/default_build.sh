#!/usr/bin/env bash
# The build type of a hand build: configures SOURCE the way the README's
# build line does, with no CMAKE_BUILD_TYPE, and checks that it builds
# RelWithDebInfo (-O2) and exports the targets file of that configuration;
# then checks that a build type given on the command line is kept.
#
#   tests/consumer/default_build.sh SOURCE
set -euo pipefail
source=$(cd "${1:?usage: tests/consumer/default_build.sh SOURCE}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
unset CMAKE_BUILD_TYPE  # CMake takes a build type from the environment too

failed=0
# given  expected type  whether the library's sources get -O2
cases=(
  "|RelWithDebInfo|yes"
  "Debug|Debug|no"
)
for row in "${cases[@]}"; do
  IFS='|' read -r given expected optimised <<<"$row"
  dir=$work/${given:-none}
  args=(-S "$source" -B "$dir" -DRZCGI_BUILD_TESTS=OFF)
  [[ -n $given ]] && args+=("-DCMAKE_BUILD_TYPE=$given")
  cmake "${args[@]}" >"$dir.log" 2>&1 || { cat "$dir.log"; echo "FAILED: configure with '${given}'"; failed=1; continue; }

  type=$(sed -n 's/^CMAKE_BUILD_TYPE:STRING=//p' "$dir/CMakeCache.txt")
  lower=$(tr '[:upper:]' '[:lower:]' <<<"$expected")
  # install(EXPORT) installs the files generated here, one per configuration.
  exports=$(cd "$dir"/CMakeFiles/Export/*/ && printf '%s\n' rzcgiTargets-*.cmake | paste -sd ' ')
  sources=$(grep -c '"file": "'"$source"'/src/' "$dir/compile_commands.json")
  with_o2=$(grep '"command": ' "$dir/compile_commands.json" | grep -F -- "$source/src/" | grep -c -- ' -O2 ' || true)
  [[ $optimised == yes ]] && want_o2=$sources || want_o2=0
  if [[ $type == "$expected" && $exports == "rzcgiTargets-$lower.cmake" && $sources -gt 0 &&
        $with_o2 -eq $want_o2 ]]; then
    echo "ok: build type '${given}' configures $type, exports $exports, $with_o2 of $sources sources with -O2"
  else
    echo "FAILED: build type '${given}' configures '$type' (want $expected), exports '$exports'" \
      "(want rzcgiTargets-$lower.cmake), $with_o2 of $sources sources with -O2 (want $want_o2)"
    failed=1
  fi
done
exit $failed
