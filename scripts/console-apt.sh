#!/usr/bin/env bash
# A private apt for the console build: Debian's main suite of this machine's
# release, its source lists and its armel binary lists, with its own source
# list, lists, cache and an empty status file under build/console-sysroot/apt.
# The machine's own apt configuration and state are never changed; the
# mirror is the one of the machine's own entry for that suite (the security
# and updates suites have no source lists there).
#
# Usage: bash scripts/console-apt.sh    updates the lists and prints the
#        configuration's path: APT_CONFIG="$(...)" apt-get source ...
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
apt_dir="$root/build/console-sysroot/apt"

fail() {
    echo "console-apt: $*" >&2
    exit 1
}

codename="$(. /etc/os-release && echo "${VERSION_CODENAME:-}")"
[ -n "$codename" ] || fail "/etc/os-release names no release (VERSION_CODENAME): not a Debian machine?"
# what the machine's apt would fetch for that suite (its lists need not be there)
mirror="$(apt-get --print-uris update 2>/dev/null |
    sed -n "s|^'\(.*/\)dists/$codename/main/binary-[^/]*/Packages.*|\1|p" | head -n 1)"
[ -n "$mirror" ] || fail "this machine's apt sources have no entry for Debian $codename main"
keyring=/usr/share/keyrings/debian-archive-keyring.gpg
[ -f "$keyring" ] || fail "$keyring is missing (debian-archive-keyring): apt-get install debian-archive-keyring"

mkdir -p "$apt_dir/sources.list.d" "$apt_dir/preferences.d" "$apt_dir/lists/partial" \
    "$apt_dir/cache/archives/partial"
cat >"$apt_dir/sources.list" <<LIST
deb-src [signed-by=$keyring] $mirror $codename main
deb [arch=armel signed-by=$keyring] $mirror $codename main
LIST
: >"$apt_dir/status"
cat >"$apt_dir/apt.conf" <<CONF
Dir::Etc::sourcelist "$apt_dir/sources.list";
Dir::Etc::sourceparts "$apt_dir/sources.list.d";
Dir::Etc::preferencesparts "$apt_dir/preferences.d";
Dir::State::lists "$apt_dir/lists";
Dir::State::status "$apt_dir/status";
Dir::Cache "$apt_dir/cache";
APT::Architecture "armel";
APT::Architectures { "armel"; };
APT::Sandbox::User "root";
CONF
APT_CONFIG="$apt_dir/apt.conf" apt-get update -q >"$apt_dir/update.log" 2>&1 ||
    fail "apt-get update of Debian $codename main (sources and armel) failed: see ${apt_dir#"$root"/}/update.log"
echo "$apt_dir/apt.conf"
