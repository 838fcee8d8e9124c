# Sourced by scripts/run and scripts/test: installs the Debian packages that
# are missing, through apt-get as root or sudo otherwise.
dramlet_packages_build=(cmake g++ make qt6-base-dev qt6-multimedia-dev libgl-dev libgtest-dev
  libbenchmark-dev python3 pkg-config libnatpmp-dev libminiupnpc-dev)
dramlet_packages_test=(clang libclang-rt-14-dev xvfb xdotool x11-utils imagemagick
  desktop-file-utils appstream dpkg-dev miniupnpd-nftables nftables iproute2)

ensure_packages() {
  local missing=()
  local p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=()
  [ "$(id -u)" -ne 0 ] && sudo=(sudo)
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}
