#!/usr/bin/env bash
# The installed package as an integrator uses it: installs the library built
# in BUILD into a temporary prefix and moves that prefix elsewhere (the
# package must not depend on where it was installed). Then:
#
# - builds consumer.cpp through find_package(rzcgi), in a project that asks
#   for C++14 (the rzcgi::rzcgi target's own C++17 requirement must win),
#   and through pkg-config with the README's command lines: once linked with
#   the rpath of `pkg-config --variable=libdir rzcgi`, once without it and run
#   with LD_LIBRARY_PATH. Each program runs against the fake device of BUILD
#   and checks the version macros against the version of the package.
# - compiles small programs against the installed headers: one whose C++
#   set-up differs from the library's (the other _GLIBCXX_USE_CXX11_ABI,
#   _GLIBCXX_DEBUG, libc++, C++14) must stop with the message of rzcgi/abi.h,
#   from every public header; the allowed set-ups must compile.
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

# The version every check below expects: the one of the installed CMake package.
version=$(sed -n 's/^set(PACKAGE_VERSION "\([0-9.]*\)")$/\1/p' "$(find "$prefix" -name rzcgiConfigVersion.cmake)")
[[ $version =~ ^[0-9]+\.[0-9]+\.[0-9]+$ ]] || { echo "no version in the installed rzcgiConfigVersion.cmake" >&2; exit 1; }

# The fake device, for the checks that talk to one.
"$build/tests/rzcgi_fake_device" --replies "$here/replies.json" >"$work/device.out" &
device=$!
for _ in $(seq 100); do grep -q '^port ' "$work/device.out" && break; sleep 0.05; done
port=$(sed -n 's/^port //p' "$work/device.out" | head -n1)
[[ -n $port ]] || { echo "the fake device did not start" >&2; exit 1; }
url="http://admin:123456@127.0.0.1:$port/kmrcgi"

echo "-- find_package(rzcgi) from $prefix, in a project that asks for C++14"
cmake -S "$here" -B "$work/cmake" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_STANDARD=14 >/dev/null
found=$(sed -n 's/^rzcgi_DIR:PATH=//p' "$work/cmake/CMakeCache.txt")
[[ $found == "$prefix"/* ]] || { echo "find_package found rzcgi in $found, not in $prefix" >&2; exit 1; }
cmake --build "$work/cmake" >/dev/null
"$work/cmake/rzcgi_consumer" --version "$version" "$url"

echo "-- pkg-config from $prefix"
pcdir=$(dirname "$(find "$prefix" -name rzcgi.pc | head -n1)")
export PKG_CONFIG_PATH=$pcdir
includedir=$(pkg-config --variable=includedir rzcgi)
libdir=$(pkg-config --variable=libdir rzcgi)
# The flags name the moved prefix, whatever the prefix was at configure time.
[[ $(realpath "$includedir") == "$prefix/include" && -f $includedir/RZCGI.h ]] \
  || { echo "pkg-config includedir $includedir is not $prefix/include" >&2; exit 1; }
[[ $(realpath "$libdir") == "$(realpath "$pcdir/..")" && -e $libdir/librzcgi.so ]] \
  || { echo "pkg-config libdir $libdir does not hold librzcgi.so" >&2; exit 1; }
[[ $(pkg-config --modversion rzcgi) == "$version" ]] \
  || { echo "pkg-config --modversion rzcgi is $(pkg-config --modversion rzcgi), not $version" >&2; exit 1; }
echo "pkg-config --cflags --libs rzcgi: $(pkg-config --cflags --libs rzcgi)"
cd "$work"
cp "$here/consumer.cpp" app.cpp
# The README's lines, as they stand there.
# shellcheck disable=SC2046
c++ -std=c++17 app.cpp -o app $(pkg-config --cflags --libs rzcgi) -Wl,-rpath,"$(pkg-config --variable=libdir rzcgi)"
./app --version "$version" "$url"
echo "-- the same without the rpath, run with LD_LIBRARY_PATH"
# shellcheck disable=SC2046
c++ -std=c++17 app.cpp -o app-norpath $(pkg-config --cflags --libs rzcgi)
LD_LIBRARY_PATH="$(pkg-config --variable=libdir rzcgi)" ./app-norpath --version "$version" "$url"

echo "-- the C++ set-up guard of the installed headers"
cflags=$(pkg-config --cflags rzcgi)
built_abi=$(sed -n 's/^#define RZCGI_BUILT_CXX11_ABI //p' "$includedir/rzcgi/version.h")
[[ $built_abi == [01] ]] || { echo "no RZCGI_BUILT_CXX11_ABI in the installed rzcgi/version.h" >&2; exit 1; }
other_abi=$((1 - built_abi))
clang=$(command -v clang++ || command -v clang++-14 || true)
libcxx=
if [[ -n $clang ]] && echo '#include <cstddef>' | "$clang" -stdlib=libc++ -std=c++17 -fsyntax-only -x c++ - 2>/dev/null; then
  libcxx=$clang
fi

failed=0
# Compiles `#include <HEADER>` with COMPILER and FLAGS; EXPECTED is "compiles"
# or a part of the message the compile must stop with.
guard() {
  local header=$1 compiler=$2 flags=$3 expected=$4 out rc=0
  # shellcheck disable=SC2086
  out=$(printf '#include <%s>\nint main() { return 0; }\n' "$header" |
    "$compiler" $flags $cflags -fsyntax-only -x c++ - 2>&1) || rc=$?
  if [[ $expected == compiles ]]; then
    if ((rc == 0)); then return 0; fi
    echo "FAILED: $header with $compiler $flags does not compile:"; echo "$out" | head -n 5
  else
    if ((rc != 0)) && grep -qF -- "$expected" <<<"$out"; then return 0; fi
    echo "FAILED: $header with $compiler $flags: want the error \"$expected\", got (exit $rc):"
    echo "$out" | head -n 5
  fi
  failed=1
  return 1
}
# header | compiler | flags | what must happen
cases=(
  "RZCGI.h|c++|-std=c++17|compiles"
  "RZCGI.h|c++|-std=c++20|compiles"
  "RZCGI.h|c++|-std=c++17 -D_GLIBCXX_ASSERTIONS|compiles"
  "RZCGI.h|c++|-std=c++17 -D_GLIBCXX_USE_CXX11_ABI=$built_abi|compiles"
  "RZCGI.h|c++|-std=c++17 -D_GLIBCXX_USE_CXX11_ABI=$other_abi|librzcgi was built with _GLIBCXX_USE_CXX11_ABI=$built_abi"
  "RZCGI.h|c++|-std=c++17 -D_GLIBCXX_DEBUG|librzcgi was built without _GLIBCXX_DEBUG"
  "RZCGI.h|c++|-std=c++14|librzcgi needs C++17 or later"
  "rzcgi/RZString.h|c++|-std=c++14|librzcgi needs C++17 or later"
)
if [[ -n $clang ]]; then
  cases+=("RZCGI.h|$clang|-std=c++17|compiles")
else
  echo "skipped: clang with libstdc++ (no clang++ installed)"
fi
if [[ -n $libcxx ]]; then
  cases+=("RZCGI.h|$libcxx|-std=c++17 -stdlib=libc++|librzcgi was built with GNU libstdc++")
else
  echo "skipped: clang++ -stdlib=libc++ (libc++ is not installed: Debian's libc++-14-dev)"
fi
for row in "${cases[@]}"; do
  IFS='|' read -r header compiler flags expected <<<"$row"
  guard "$header" "$compiler" "$flags" "$expected" && echo "ok: $header with $compiler $flags: $expected"
done
# Every public header reaches the guard on its own.
headers=0 stopped=0
while read -r header; do
  [[ $header == rzcgi/abi.h || $header == rzcgi/version.h ]] && continue
  headers=$((headers + 1))
  guard "$header" c++ "-std=c++17 -D_GLIBCXX_USE_CXX11_ABI=$other_abi" \
    "librzcgi was built with _GLIBCXX_USE_CXX11_ABI=$built_abi" && stopped=$((stopped + 1))
done < <(cd "$includedir" && find . -name '*.h' | sed 's|^\./||' | sort)
echo "$( ((stopped == headers)) && echo ok || echo FAILED ):" \
  "$stopped of $headers public headers stop a -D_GLIBCXX_USE_CXX11_ABI=$other_abi build on their own"
((failed == 0)) || { echo "the C++ set-up guard failed" >&2; exit 1; }
