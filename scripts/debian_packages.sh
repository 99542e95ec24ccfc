# Sourced by the set-up scripts: installs the Debian packages a step needs
# when they are missing (as root, or through password-less sudo), or says
# which to install.
#
#   ensure_debian_packages <label> <package>...
#       Exits when they are missing and cannot be installed.
#   offer_debian_packages <label> <package>...
#       The same for packages only a part of the project needs (the samba
#       backend and its tests): a machine that cannot install them goes on
#       without them, and that part is not built or its tests skip.  The
#       services such packages bring (a Samba server) are neither started
#       nor enabled: the tests start their own, in a namespace of their own.
ensure_debian_packages() {
  _install_debian_packages required "$@"
}

offer_debian_packages() {
  _install_debian_packages offered "$@" || true
}

_install_debian_packages() {
  local kind=$1 label=$2
  shift 2
  command -v dpkg-query >/dev/null 2>&1 || return 0
  local missing=() p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  ((${#missing[@]})) || return 0
  local sudo=()
  if [ "$(id -u)" != 0 ]; then
    if command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
      sudo=(sudo)
    elif [ "$kind" = offered ]; then
      echo "$label: going on without ${missing[*]} (install them, or run this as root, for the parts that need them)" >&2
      return 1
    else
      echo "$label: these packages are missing: ${missing[*]}" >&2
      echo "$label: install them (apt-get install ${missing[*]}) or run this as root" >&2
      exit 1
    fi
  fi
  echo "$label: installing ${missing[*]}"
  local policy=/usr/sbin/policy-rc.d placed=
  if [ "$kind" = offered ] && [ ! -e "$policy" ]; then
    # Debian's maintainer scripts start no service while this answers 101.
    printf '#!/bin/sh\nexit 101\n' | "${sudo[@]}" tee "$policy" >/dev/null && "${sudo[@]}" chmod 755 "$policy" && placed=1
  fi
  local status=0
  { "${sudo[@]}" apt-get update -qq &&
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null; } ||
    status=$?
  if [ -n "$placed" ]; then
    "${sudo[@]}" rm -f "$policy"
    # Nor started at the next boot: only the services of packages installed
    # here, never one the machine had before.
    local units=()
    for p in "${missing[@]}"; do
      case $p in
        samba) units+=(smbd nmbd samba-ad-dc) ;;
        winbind) units+=(winbind) ;;
      esac
    done
    if ((${#units[@]})) && command -v systemctl >/dev/null 2>&1; then
      for p in "${units[@]}"; do "${sudo[@]}" systemctl disable --quiet "$p" 2>/dev/null || true; done
    fi
  fi
  if ((status)); then
    [ "$kind" = offered ] && { echo "$label: going on without ${missing[*]}" >&2; return 1; }
    exit "$status"
  fi
}
