# Sourced by scripts/run and scripts/test: installs the Debian packages that
# are missing, through apt-get as root or sudo otherwise.
dramlet_packages_build=(cmake g++ make qt6-base-dev qt6-multimedia-dev libgl-dev libgtest-dev
  libbenchmark-dev python3 pkg-config libavahi-client-dev)
dramlet_packages_test=(clang libclang-rt-14-dev xvfb xdotool x11-utils imagemagick
  desktop-file-utils appstream dpkg-dev
  # Local network games: real daemons in namespaces the tests make. Installed
  # without recommends, so libnss-mdns leaves /etc/nsswitch.conf alone.
  avahi-daemon avahi-utils dbus-daemon python3-zeroconf iproute2 util-linux)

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
