# Sourced by scripts/run, scripts/test, scripts/check-install and
# scripts/windows: makes sure the Debian packages they need are installed. As
# root it installs what is missing with apt-get; otherwise it names the
# missing packages and the one command that installs them, and fails.
dramlet_packages_build=(cmake g++ make qt6-base-dev qt6-multimedia-dev libgl-dev libgtest-dev
  libbenchmark-dev python3 pkg-config libavahi-client-dev
  libnatpmp-dev libminiupnpc-dev
  # Reaching a friend anywhere: the secure layer (TLS-SRP), the code's keys
  # and sealed records, the DHT, and a path through both networks (ICE in
  # its reliable mode).
  libgnutls28-dev libsodium-dev libtorrent-rasterbar-dev libnice-dev
  # The translations: lrelease and lupdate, and Qt's own texts (the standard
  # buttons) in the user's language when the program runs.
  qt6-l10n-tools qt6-translations-l10n)
dramlet_packages_test=(clang libclang-rt-14-dev xvfb xdotool x11-utils imagemagick
  desktop-file-utils appstream dpkg-dev file lintian netbase
  # The NAT bed: routers' NAT in nftables and a STUN/TURN server, in namespaces the tests make.
  coturn
  # Port mapping: a real router daemon and its firewall in namespaces the tests make.
  miniupnpd-nftables nftables
  # Local network games: real daemons in namespaces the tests make. Installed
  # without recommends, so libnss-mdns leaves /etc/nsswitch.conf alone.
  avahi-daemon avahi-utils dbus-daemon python3-zeroconf iproute2 util-linux procps
  # The meeting place: a private DHT of libtorrent's nodes, and a capture of its packets.
  python3-libtorrent tcpdump
  # Another program that reads the games Dramlet saves.
  kcheckers
  # The window read and played as a screen reader does.
  at-spi2-core dbus-bin python3-pyatspi gir1.2-atspi-2.0)
# The Windows build (scripts/windows): mingw-w64 with posix threads, the host's
# Qt tools for the cross-built Qt, wine to run the tests, NSIS for the installer.
dramlet_packages_windows=(g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix
  binutils-mingw-w64-x86-64 mingw-w64-tools cmake ninja-build dpkg-dev qt6-base-dev
  qt6-base-dev-tools googletest wine64 wine nsis xvfb x11-utils imagemagick
  fonts-dejavu-core fonts-wine python3 iproute2 util-linux)

ensure_packages() {
  local missing=() seen=" "
  local p
  for p in "$@"; do
    [[ $seen == *" $p "* ]] && continue
    seen+="$p "
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local apt=(apt-get -o DPkg::Lock::Timeout=600)
  if [ "$(id -u)" -ne 0 ]; then
    echo "Missing Debian packages: ${missing[*]}" >&2
    echo "Install them as root with this one command, then run this again:" >&2
    echo "  su -c 'apt-get update && apt-get install -y --no-install-recommends ${missing[*]}'" >&2
    echo "or, where sudo is set up for you, with this one:" >&2
    echo "  sudo sh -c 'apt-get update && apt-get install -y --no-install-recommends ${missing[*]}'" >&2
    return 1
  fi
  echo "Installing: ${missing[*]}"
  "${apt[@]}" update -qq || return 1
  DEBIAN_FRONTEND=noninteractive "${apt[@]}" install -y -qq --no-install-recommends "${missing[@]}" ||
    return 1
}
