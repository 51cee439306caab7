# Sourced by the CI steps: install_missing ITEM... installs from Debian
# what this machine lacks, with one apt-get install. An ITEM is a package,
# missing when dpkg does not know it as installed, or PACKAGE@COMMAND,
# missing only when no COMMAND is on the PATH: a command another packaging
# may provide (Node and npm from a non-Debian nodejs, whose npm conflicts
# with Debian's).
# shellcheck shell=bash
install_missing() {
  local item missing=()
  for item in "$@"; do
    case $item in
      *@*) command -v "${item#*@}" >/dev/null || missing+=("${item%%@*}") ;;
      *) dpkg -s "$item" >/dev/null 2>&1 || missing+=("$item") ;;
    esac
  done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update
    apt-get install -y --no-install-recommends "${missing[@]}"
  fi
}
