#!/usr/bin/env bash
# Installs the Debian packages that building, playing and testing need.
#
# The packages are listed in scripts/packages/*.txt, one file per purpose and
# one package per line ('#' starts a comment). To need a new package, add it
# to the list of its purpose, or add a new list; nothing here changes.
#
# Usage: bash scripts/setup.sh [purpose...]   (default: every list)
#
# A list line 'npm:DIR' names a folder of the project with a package.json
# and its package-lock.json instead: its node_modules is installed with
# 'npm ci' when it is missing or older than the lock file.
#
# Only what dpkg does not report as installed (or as replaced by an installed
# package that provides it and conflicts with it) is installed. As root the
# missing packages are installed with apt-get (after one 'apt-get update');
# as any other user the one command to run is printed and the script fails.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
lists="$here/packages"

if [ "$#" -gt 0 ]; then
    files=()
    for purpose in "$@"; do
        if [ ! -f "$lists/$purpose.txt" ]; then
            echo "setup: no package list $lists/$purpose.txt" >&2
            exit 2
        fi
        files+=("$lists/$purpose.txt")
    done
else
    files=("$lists"/*.txt)
fi

wanted=()
npm_dirs=()
for file in "${files[@]}"; do
    while read -r line; do
        line="${line%%#*}"
        for package in $line; do
            case "$package" in
                npm:*) npm_dirs+=("$(dirname "$here")/${package#npm:}") ;;
                *) wanted+=("$package") ;;
            esac
        done
    done <"$file"
done

# The npm folders, once the Debian packages are there.
install_npm() {
    local dir
    for dir in ${npm_dirs[@]+"${npm_dirs[@]}"}; do
        if [ -d "$dir/node_modules" ] && [ "$dir/node_modules" -nt "$dir/package-lock.json" ]; then
            continue
        fi
        if ! command -v npm >/dev/null; then
            echo "setup: npm is needed for $dir: install Node.js with npm (Debian: apt-get install npm)" >&2
            exit 1
        fi
        echo "setup: installing the npm packages of $dir"
        (cd "$dir" && npm ci --no-audit --no-fund) || exit 1
        touch "$dir/node_modules"
    done
}

# An installed package that provides another and conflicts with it stands in
# for it: a Node.js with npm built in provides npm and conflicts with Debian's
# npm, which is then not wanted.
replaced=" $(dpkg-query -W -f='${db:Status-Status}|${Provides}|${Conflicts}\n' 2>/dev/null |
    awk -F'|' '$1 == "installed" {
        n = split($2, provides, ","); split($3, conflicts, ",")
        for (c in conflicts) { sub(/\(.*/, "", conflicts[c]); gsub(/ /, "", conflicts[c]); conflicting[conflicts[c]] = 1 }
        for (i = 1; i <= n; i++) { sub(/\(.*/, "", provides[i]); gsub(/ /, "", provides[i]); if (provides[i] in conflicting) print provides[i] }
        delete conflicting
    }' | tr '\n' ' ') "
installed() {
    case "$replaced" in
        *" $1 "*) return 0 ;;
    esac
    [ "$(dpkg-query -W -f='${db:Status-Status}' "$1" 2>/dev/null)" = "installed" ]
}

missing=()
for package in "${wanted[@]}"; do
    if ! installed "$package"; then
        case " ${missing[*]-} " in
            *" $package "*) ;;
            *) missing+=("$package") ;;
        esac
    fi
done

if [ "${#missing[@]}" -eq 0 ]; then
    install_npm
    exit 0
fi

if [ "$(id -u)" -ne 0 ]; then
    echo "setup: missing packages: ${missing[*]}" >&2
    echo "setup: install them with:" >&2
    echo "sudo apt-get update && sudo apt-get install -y ${missing[*]}"
    exit 1
fi

echo "setup: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -q
apt-get install -y -q "${missing[@]}" </dev/null

still=()
for package in "${missing[@]}"; do
    installed "$package" || still+=("$package")
done
if [ "${#still[@]}" -ne 0 ]; then
    echo "setup: still not installed: ${still[*]}" >&2
    exit 1
fi
install_npm
