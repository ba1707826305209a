#!/usr/bin/env bash
# windows_packages.sh: the Windows zip and installer of a release under Wine. The zip holds the stripped
# program, its read-me and the notices, for Notepad; the installer shows English pages in an English
# prefix and Japanese ones in a Japanese prefix (photographed into SCREENSHOTS), installs for this user
# without asking (/S), puts a shortcut in the Start menu; the program started from it says where its
# records are, plays game 8 and saves them in %APPDATA%; neither the installer nor the uninstaller
# touches a copy that is running; the silent uninstall takes the program away and leaves the records.
#   windows_packages.sh DIST_DIR SCREENSHOTS        exit 0 passed, 1 failed, 77 skipped
set -uo pipefail
dist="$1" screenshots="$2"
skip() { echo "SKIP: $*"; exit 77; }
for tool in wine wineserver Xvfb openbox xdotool xprop unzip import localedef x86_64-w64-mingw32-objdump; do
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

# The zip: one folder named with the version, the program, the read-me in CR LF with both languages and
# the notices, both with a byte-order mark.
version="${zip[0]##*/yubisaki-}"
version="${version%-windows-x64.zip}"
unpacked="$work/ゆびさき 展開"
mkdir -p "$unpacked"
unzip -q "${zip[0]}" -d "$unpacked" || fail "the zip does not unpack"
folder="$unpacked/yubisaki-$version"
[ "$(cd "$unpacked" && find . -type f | sort | tr '\n' ' ')" = "./yubisaki-$version/NOTICES.txt ./yubisaki-$version/README.txt ./yubisaki-$version/yubisaki.exe " ] ||
    fail "the zip holds: $(cd "$unpacked" && find . -type f | tr '\n' ' ')"
readme="$folder/README.txt"
grep -q $'ゆびさき横丁 '"$version"$'\r$' "$readme" && grep -q $'^Yubisaki '"$version"$'\r$' "$readme" ||
    fail "the read-me has no Japanese and English heading with the version in CR LF lines"
for text in README.txt NOTICES.txt; do
    [ "$(head -c3 "$folder/$text" | od -An -tx1 | tr -d ' ')" = efbbbf ] || fail "$text has no byte-order mark"
    [ "$(grep -c $'\r$' "$folder/$text")" = "$(wc -l <"$folder/$text")" ] || fail "$text has lines without CR LF"
done
for part in "Licence: MIT" CLI11 nlohmann-json winpthreads "GCC runtime" "MinGW-w64 runtime" libsodium; do
    grep -qF "$part" "$folder/NOTICES.txt" || fail "the notices do not name $part"
done
x86_64-w64-mingw32-objdump -h "$folder/yubisaki.exe" | grep -q '\.debug' && fail "yubisaki.exe has debug sections"
x86_64-w64-mingw32-objdump -t "$folder/yubisaki.exe" | grep -q '^\[' && fail "yubisaki.exe has a symbol table"
grep -q -a -F -e "--world-forget" "$folder/yubisaki.exe" || fail "yubisaki.exe has no world board (libsodium was not built for it)"
echo "ok: zip ($(stat -c %s "$folder/yubisaki.exe") bytes of stripped program)"
grep -q -a 'dpiAware' "${setup[0]}" || fail "the installer's manifest does not declare it DPI-aware"

# photograph EXE TITLE NAME: EXE started, its window, whose title starts with TITLE, photographed into
# NAME.png and closed.
photograph() {
    wine "$1" &
    local installer=$!
    wait_for starts "$2" 60
    sleep 1
    mkdir -p "$screenshots"
    import -window root "$screenshots/$3.png"
    press Escape
    wait "$installer" 2>/dev/null
    for _ in $(seq 50); do [ -z "$(titles | grep -F "$2")" ] && break; sleep 0.1; done
    echo "ok: $2 photographed: $screenshots/$3.png"
}

export WINEPREFIX="$work/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree=;mshtml="
# An English system: C.UTF-8 is there on every Debian, and Wine needs the locale for non-ASCII file names.
export LANG=C.UTF-8
unset LC_ALL
start_wine_session
photograph "${setup[0]}" "Yubisaki Setup" installer-english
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
for file in README.txt NOTICES.txt yubisaki.installed uninstall.exe; do
    [ -f "$installed/$file" ] || fail "the install has no $file"
done
cmp -s "$installed/yubisaki.exe" "$unpacked/yubisaki-$version/yubisaki.exe" || fail "the installer and the zip hold different programs"
shortcut="$(find "$users" -path '*/Start Menu/Programs/ゆびさき横丁.lnk' | head -n1)"
[ -n "$shortcut" ] || fail "no Start menu shortcut: $(find "$users" -path "*Start Menu*")"
size="$(wine reg query 'HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\yubisaki' /v EstimatedSize 2>/dev/null |
    tr -d '\r' | awk '$1 == "EstimatedSize" { print $3 }')"
[ -n "$size" ] && [ $((size)) -ge $(($(stat -c %s "$installed/yubisaki.exe") / 1024)) ] ||
    fail "the uninstall entry has no EstimatedSize that covers the program: '$size'"
echo "ok: installed into ${installed#"$WINEPREFIX/"}, shortcut ${shortcut##*/}, $((size)) KB"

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

# While it runs, neither a silent install nor a silent uninstall goes on.
before="$(sha256sum <"$installed/yubisaki.exe")"
timeout 120 wine "${setup[0]}" /S && fail "the installer went on while the program ran"
# _?= runs the uninstaller where it is, not from a copy, so that its status is the uninstall's.
timeout 120 wine "$installed/uninstall.exe" /S "_?=$(winepath -w "$installed" 2>/dev/null)" &&
    fail "the uninstaller went on while the program ran"
sleep 2
[ -f "$installed/yubisaki.exe" ] && [ "$(sha256sum <"$installed/yubisaki.exe")" = "$before" ] ||
    fail "the running program was touched"
echo "ok: the installer and the uninstaller leave a running copy alone"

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

photograph "$installed/uninstall.exe" "Yubisaki Uninstall" uninstaller-english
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

# A Japanese system gets the Japanese pages. Its locale is compiled into the work folder, as this
# machine need not have it.
wineserver -k >/dev/null 2>&1
mkdir -p "$work/locales"
localedef -i ja_JP -f UTF-8 "$work/locales/ja_JP.UTF-8" 2>/dev/null || fail "no Japanese locale (package locales)"
export WINEPREFIX="$work/prefix-ja" LOCPATH="$work/locales" LANG=ja_JP.UTF-8
timeout 120 wineboot -i >/dev/null 2>&1 || echo "note: wineboot did not finish cleanly"
wine "${setup[0]}" &
wait_for starts "ゆびさき横丁 セットアップ" 60
sleep 1
import -window root "$screenshots/installer-japanese.png"
press Return
users="$WINEPREFIX/drive_c/users"
for _ in $(seq 200); do
    installed="$(find "$users" -path '*/AppData/Local/Programs/yubisaki/uninstall.exe' | head -n1)"
    [ -n "$installed" ] && break
    sleep 0.1
done
[ -n "$installed" ] || fail "the Japanese installer installed nothing"
sleep 2
import -window root "$screenshots/installer-japanese-finish.png"
press Escape
for _ in $(seq 50); do [ -z "$(titles | grep -F "ゆびさき横丁 セットアップ")" ] && break; sleep 0.1; done
echo "ok: the Japanese installer photographed: $screenshots/installer-japanese.png, installer-japanese-finish.png"
photograph "$installed" "ゆびさき横丁 アンインストール" uninstaller-japanese
echo PASS
