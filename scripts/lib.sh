# Shared by the scripts of scripts/; sourced, never run:
#   . scripts/lib.sh   (or "$(dirname "$0")/lib.sh" before any cd)
#
# as_root CMD...           runs CMD as root: directly when this is root,
#                          else through sudo; fails, naming CMD, without either.
# install_packages [PKG]   the Debian packages of the build and the tests, and
#                          PKG..., through scripts/install-packages.sh: once
#                          per command, however many scripts it calls ask.
# start_test_postgres      a throw-away PostgreSQL cluster for the robot's
#                          tests, removed when the calling script ends.
if [ "${BASH_SOURCE[0]}" = "$0" ]; then
  echo "${0##*/}: source this file from a script, do not run it" >&2
  exit 1
fi

velmora_scripts=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

# Decided once, when the script starts.
if [ "$(id -u)" -eq 0 ]; then
  velmora_root_mode=direct
elif command -v sudo >/dev/null; then
  velmora_root_mode=sudo
else
  velmora_root_mode=none
fi

as_root() {
  case $velmora_root_mode in
    direct) "$@" ;;
    sudo) sudo "$@" ;;
    *)
      echo "${0##*/}: this step needs root or sudo: $*" >&2
      return 1
      ;;
  esac
}

# VELMORA_PACKAGES_READY, exported, is set once the base list is installed and
# holds the extra packages installed with it, padded by blanks (" zip qemu-user ").
# The scripts a command calls inherit it and skip what is already there, so
# apt runs at most once per command. A script that calls others asks for their
# extras in its own first call.
install_packages() {
  local wanted=() package
  for package in "$@"; do
    case " ${VELMORA_PACKAGES_READY-} " in
      *" $package "*) ;;
      *) wanted+=("$package") ;;
    esac
  done
  if [ -n "${VELMORA_PACKAGES_READY+set}" ] && [ ${#wanted[@]} -eq 0 ]; then
    return 0
  fi
  "$velmora_scripts/install-packages.sh" "${wanted[@]}" || return
  VELMORA_PACKAGES_READY="${VELMORA_PACKAGES_READY:- }${wanted[*]}${wanted[*]:+ }"
  export VELMORA_PACKAGES_READY
}

# start_test_postgres: a throw-away PostgreSQL cluster for the robot's tests
# on that engine (scripts/postgres-cluster.sh), its socket folder exported as
# VELMORA_TEST_POSTGRES_HOST; stopped and removed however the calling script
# ends (this sets its EXIT trap).
start_test_postgres() {
  velmora_postgres_folder=$(mktemp -d /tmp/velmora-postgres.XXXXXX)
  # Work left going on in the background (a failed stage's neighbours) stops too.
  trap 'jobs -p | xargs -r kill 2>/dev/null || true
        "$velmora_scripts/postgres-cluster.sh" stop "$velmora_postgres_folder" || true
        rm -rf "$velmora_postgres_folder"' EXIT
  VELMORA_TEST_POSTGRES_HOST=$("$velmora_scripts/postgres-cluster.sh" start "$velmora_postgres_folder")
  export VELMORA_TEST_POSTGRES_HOST
}
