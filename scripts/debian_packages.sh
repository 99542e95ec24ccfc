# Sourced by the set-up scripts: installs the Debian packages a step needs
# when they are missing (as root, or through password-less sudo), or says
# which to install.
#
#   ensure_debian_packages <label> <package>...
ensure_debian_packages() {
  local label=$1
  shift
  command -v dpkg-query >/dev/null 2>&1 || return 0
  local missing=() p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  ((${#missing[@]})) || return 0
  echo "$label: installing ${missing[*]}"
  local sudo=()
  if [ "$(id -u)" != 0 ]; then
    if command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
      sudo=(sudo)
    else
      echo "$label: these packages are missing: ${missing[*]}" >&2
      echo "$label: install them (apt-get install ${missing[*]}) or run this as root" >&2
      exit 1
    fi
  fi
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}
