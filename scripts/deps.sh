# Debian packages the build, the tests, the demo and the tools need
# (libc++-14-dev: the consumer test shows that a libc++ build is stopped).
RZCGI_PACKAGES=(cmake g++ make pkg-config libcurl4-openssl-dev libssl-dev libpugixml-dev
  nlohmann-json3-dev libgtest-dev libgmock-dev libtsan2 clang-14 libclang-rt-14-dev libc++-14-dev
  zlib1g-dev python3)

install_deps() {
  local missing=()
  for p in "${RZCGI_PACKAGES[@]}" "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  ((${#missing[@]} == 0)) && return 0
  if [[ $(id -u) -ne 0 ]]; then
    echo "missing packages: ${missing[*]} (install them, or run as root)" >&2
    return 1
  fi
  echo "installing: ${missing[*]}"
  DEBIAN_FRONTEND=noninteractive apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}
