#!/usr/bin/env bash
# The installed package as an integrator uses it: installs the library built
# in BUILD into a temporary prefix, moves that prefix elsewhere (the package
# must not depend on where it was installed), then builds and runs
# consumer.cpp against it twice, through find_package(rzcgi) and through
# pkg-config, each time against the fake device of BUILD.
#
#   tests/consumer/run.sh BUILD
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:?usage: tests/consumer/run.sh BUILD}" && pwd)

work=$(mktemp -d)
device=
cleanup() {
  if [[ -n $device ]]; then kill "$device" 2>/dev/null || true; wait "$device" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

cmake --install "$build" --prefix "$work/installed" >/dev/null
mv "$work/installed" "$work/moved"
prefix=$work/moved

# The fake device, for the checks that talk to one.
"$build/tests/rzcgi_fake_device" --replies "$here/replies.json" >"$work/device.out" &
device=$!
for _ in $(seq 100); do grep -q '^port ' "$work/device.out" && break; sleep 0.05; done
port=$(sed -n 's/^port //p' "$work/device.out" | head -n1)
[[ -n $port ]] || { echo "the fake device did not start" >&2; exit 1; }
url="http://admin:123456@127.0.0.1:$port/kmrcgi"

echo "-- find_package(rzcgi) from $prefix"
cmake -S "$here" -B "$work/cmake" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
found=$(sed -n 's/^rzcgi_DIR:PATH=//p' "$work/cmake/CMakeCache.txt")
[[ $found == "$prefix"/* ]] || { echo "find_package found rzcgi in $found, not in $prefix" >&2; exit 1; }
cmake --build "$work/cmake" >/dev/null
"$work/cmake/rzcgi_consumer" "$url"

echo "-- pkg-config from $prefix"
pcdir=$(dirname "$(find "$prefix" -name rzcgi.pc | head -n1)")
export PKG_CONFIG_PATH=$pcdir
flags=$(pkg-config --cflags --libs rzcgi)
includedir=$(pkg-config --variable=includedir rzcgi)
libdir=$(pkg-config --variable=libdir rzcgi)
# The flags name the moved prefix, whatever the prefix was at configure time.
[[ $(realpath "$includedir") == "$prefix/include" && -f $includedir/RZCGI.h ]] \
  || { echo "pkg-config includedir $includedir is not $prefix/include" >&2; exit 1; }
[[ $(realpath "$libdir") == "$(realpath "$pcdir/..")" && -e $libdir/librzcgi.so ]] \
  || { echo "pkg-config libdir $libdir does not hold librzcgi.so" >&2; exit 1; }
echo "pkg-config --cflags --libs rzcgi: $flags"
# shellcheck disable=SC2086
c++ -std=c++17 -Wall -Wextra "$here/consumer.cpp" -o "$work/pkgconfig-consumer" $flags -Wl,-rpath,"$libdir"
"$work/pkgconfig-consumer" "$url"
