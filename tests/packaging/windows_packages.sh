#!/usr/bin/env bash
# windows_packages.sh: the Windows zip and installer of a release under Wine. The zip holds the program and
# its read-me; the installer installs for this user without asking (/S), puts a shortcut in the Start menu,
# the program started from it says where its records are, plays game 8 and saves them in %APPDATA%, and
# the silent uninstall takes the program away and leaves the records.
#   windows_packages.sh DIST_DIR        exit 0 passed, 1 failed, 77 skipped
set -uo pipefail
dist="$1"
skip() { echo "SKIP: $*"; exit 77; }
for tool in wine wineserver Xvfb openbox xdotool xprop unzip; do
    command -v "$tool" >/dev/null 2>&1 || skip "$tool is not installed"
done
zip=("$dist"/yubisaki-*-windows-x64.zip)
setup=("$dist"/yubisaki-*-windows-x64-setup.exe)
[ -f "${zip[0]}" ] && [ -f "${setup[0]}" ] || skip "no Windows packages in $dist (no cross compiler or nsis)"
wine --version >/dev/null 2>&1 || skip "wine does not start"

work="$(mktemp -d)"
pids=()
fail() {
    echo "FAIL: $*"
    echo "visible windows:"; titles | sed 's/^/  /'
    exit 1
}
. "$(dirname "${BASH_SOURCE[0]}")/../windows/wine_session.sh"
trap cleanup EXIT

# The zip: one folder named with the version, the program and a read-me in CR LF with both languages.
version="${zip[0]##*/yubisaki-}"
version="${version%-windows-x64.zip}"
unpacked="$work/ゆびさき 展開"
mkdir -p "$unpacked"
unzip -q "${zip[0]}" -d "$unpacked" || fail "the zip does not unpack"
[ "$(cd "$unpacked" && find . -type f | sort | tr '\n' ' ')" = "./yubisaki-$version/README.txt ./yubisaki-$version/yubisaki.exe " ] ||
    fail "the zip holds: $(cd "$unpacked" && find . -type f | tr '\n' ' ')"
readme="$unpacked/yubisaki-$version/README.txt"
grep -q $'ゆびさき横丁 '"$version"$'\r$' "$readme" && grep -q $'^Yubisaki '"$version"$'\r$' "$readme" ||
    fail "the read-me has no Japanese and English heading with the version in CR LF lines"
echo "ok: zip"

export WINEPREFIX="$work/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree=;mshtml="
start_wine_session
# From the menu at ゆびさき横丁: X, Yes to the quit question, OK to the staff box, and the program gone.
quit_saving() {
    press x
    wait_for is "終了？" 5
    press Return
    wait_for is "スタッフ" 5
    press Return
    for _ in $(seq 100); do [ -z "$(titles | grep -F '右[Z]')" ] && break; sleep 0.1; done
}

# Silent install for this user: no administrator, the program in %LOCALAPPDATA%\Programs.
timeout 120 wine "${setup[0]}" /S || fail "the silent install failed"
users="$WINEPREFIX/drive_c/users"
installed="$(find "$users" -path '*/AppData/Local/Programs/yubisaki' -type d | head -n1)"
[ -n "$installed" ] && [ -f "$installed/yubisaki.exe" ] || fail "no yubisaki.exe in %LOCALAPPDATA%\\Programs\\yubisaki"
for file in README.txt yubisaki.installed uninstall.exe; do
    [ -f "$installed/$file" ] || fail "the install has no $file"
done
cmp -s "$installed/yubisaki.exe" "$unpacked/yubisaki-$version/yubisaki.exe" || fail "the installer and the zip hold different programs"
shortcut="$(find "$users" -path '*/Start Menu/Programs/ゆびさき横丁.lnk' | head -n1)"
[ -n "$shortcut" ] || fail "no Start menu shortcut"
echo "ok: installed into ${installed#"$WINEPREFIX/"}, shortcut ${shortcut##*/}"

# Started from the shortcut: the first start says where the records are.
appdata_records="$(dirname "$(dirname "$installed")")/../Roaming/yubisaki/ゆびさき帳 .Txt"
appdata_records="$(realpath -m "$appdata_records")"
wine start /unix "$shortcut" &
pids+=($!)
wait_for is "記録ファイル" 60
press Return
wait_for is "$(menu ゆびさき横丁)" 30
[ -f "$appdata_records" ] || fail "no records file in %APPDATA%\\yubisaki"
ls "$installed" | grep -q 'Txt$' && fail "records were made beside the installed program"
echo "ok: the first start said where the records are, in %APPDATA%\\yubisaki"

# Game 8: C eight times, X, the rules, X mashed, the result and the new record.
press c 8
wait_for is "$(menu '連DADADA(中央連打）')" 5
press x
wait_for is "ゆびさき横丁" 5
press Return
sleep 3.5
hits=12
press x "$hits"
wait_for is "終了" 20
press Return
wait_for is "成績" 5
press Return
wait_for is "記録更新" 5
press Return
wait_for is "$(menu '連DADADA(中央連打）')" 5
press z 8
wait_for is "$(menu ゆびさき横丁)" 5
quit_saving
[ "$(sed -n 8p "$appdata_records" | tr -d '\r')" = "$hits" ] || fail "game 8's record of $hits was not saved"
echo "ok: played game 8 and saved $hits hits"

# A second start says nothing more: the menu comes at once.
wine start /unix "$shortcut" &
pids+=($!)
wait_for is "$(menu ゆびさき横丁)" 30
titles | grep -qx "記録ファイル" && fail "the second start said where the records are again"
quit_saving
echo "ok: the second start went straight to the menu"

# Silent uninstall: the program, the shortcut and the uninstall entry go; the records stay.
timeout 120 wine "$installed/uninstall.exe" /S || fail "the silent uninstall failed"
# NSIS runs the uninstaller from a copy of itself that goes on after this
# call returns, removing uninstall.exe and the folder last: wait for the folder.
for _ in $(seq 150); do [ -e "$installed" ] || break; sleep 0.1; done
[ -e "$installed" ] && fail "the uninstall left $(ls "$installed")"
[ -e "$shortcut" ] && fail "the uninstall left the shortcut"
wine reg query 'HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\yubisaki' >/dev/null 2>&1 &&
    fail "the uninstall left its entry in the registry"
[ "$(sed -n 8p "$appdata_records" | tr -d '\r')" = "$hits" ] || fail "the uninstall took the records"
echo "ok: uninstalled; the records stay"
echo PASS
