#!/usr/bin/env bash
# The console's zip, unpacked as a player would onto the card: it holds
# klondike.gpe and readme.txt and nothing else; the program is the static
# ARM one, stripped; the readme names the version, the buttons, the hand-over
# and what the program runs on; and the unpacked program starts, deals and
# hands over under the emulator (gpeSmoke.sh).
#
# Usage: consoleZip.sh ZIP EMULATOR VERSION
set -uo pipefail

zip="$1"
emulator="$2"
version="$3"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT

fail() {
    echo "console zip: $*" >&2
    exit 1
}

[ "$(basename "$zip")" = "klondike-$version-console.zip" ] || fail "the zip is called $(basename "$zip")"
[ -f "$zip" ] || fail "no $zip: cmake --build BUILD --target console-zip makes it"
(cd "$dir" && cmake -E tar xf "$zip") || fail "the zip does not unpack"
[ "$(cd "$dir" && find . -mindepth 1 | LC_ALL=C sort | tr '\n' ' ')" = "./klondike.gpe ./readme.txt " ] ||
    fail "the zip holds $(cd "$dir" && find . -mindepth 1 | tr '\n' ' '), not klondike.gpe and readme.txt"

kind="$(file -b "$dir/klondike.gpe")"
case "$kind" in
    "ELF 32-bit LSB executable, ARM, EABI5"*"statically linked"*", stripped") ;;
    *) fail "klondike.gpe is not a stripped static ARM executable: $kind" ;;
esac
[ -x "$dir/klondike.gpe" ] || fail "klondike.gpe is not executable once unpacked"

readme="$dir/readme.txt"
file -b "$readme" | grep -q '^ASCII text' || fail "readme.txt is not plain text: $(file -b "$readme")"
for words in "version $version" "START" "SELECT" "/usr/gp2x/gp2xmenu" "What the program in this zip runs on"; do
    grep -qF -- "$words" "$readme" || fail "readme.txt does not say '$words'"
done
# what it says it runs on is what the program is
case "$kind" in
    *"for GNU/Linux 3.2.0"*)
        grep -q "Linux 3.2 or later" "$readme" && grep -q "2.4 kernel" "$readme" ||
            fail "readme.txt does not say that the program needs Linux 3.2 and not the console's 2.4" ;;
esac

bash "$here/gpeSmoke.sh" "$dir/klondike.gpe" "$emulator" || fail "the unpacked klondike.gpe failed its smoke test"
echo "console zip: $(basename "$zip") unpacked, checked and run"
