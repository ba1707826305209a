# wine_languages.sh: sourced by wine_smoke.sh once its own run is done: the program on a Windows whose
# user interface is English, then Japanese, told by the interface language alone (no LANG, LC_ALL,
# LC_MESSAGES nor LANGUAGE in the program's environment, as on Windows). In both, every caption is
# measured in pixels against its bar: each game's widest, the menu's 34, and a game played.
# Uses the smoke test's exe, work, program_folder, locales, fail, pids and the session's helpers.

# wine_in_interface LOCALE REPORT: the program started under Wine with LOCALE
# as the interface language. Wine takes it from the locale of its own
# process; cmd takes the variables out of the program's environment.
wine_in_interface() {
    (cd "$program_folder" && LOCPATH="$locales" LANG="$1" LC_ALL="$1" YUBISAKI_CAPTION_REPORT="$(winepath -w "$2")" \
        exec wine cmd /c "set LANG=&& set LC_ALL=&& set LC_MESSAGES=&& set LANGUAGE=&& yubisaki.exe")
}

# shot NAME: the screen as the player sees it, beside the build, to be looked at.
shot() {
    command -v import >/dev/null 2>&1 && import -display "$DISPLAY" -window root "$build_dir/wine-$1.png" 2>/dev/null
    return 0
}

# caption_table REPORT: each game's widest caption, in pixels, against the room of its bar.
caption_table() {
    awk -F'\t' '$1 ~ /^game / { split($1, g, " "); if ($3 + 0 >= widest[g[2]] + 0) { widest[g[2]] = $3; text[g[2]] = $2; room[g[2]] = $4 } }
        END { for (n = 1; n <= 33; ++n) printf "  game %2d: %4d px of %4d: %s\n", n, widest[n], room[n], text[n] }' "$1"
}

# play_in_interface LANGUAGE LOCALE MENU_TITLE BOX_TITLE QUIT_TITLE STAFF_TITLE MENU_FORMAT GAME_8_TITLE COUNTDOWN
play_in_interface() {
    local language="$1" locale="$2" report="$work/captions-$1.txt"
    : >"$report"
    wine_in_interface "$locale" "$report" &
    local started=$!
    pids+=("$started")
    # shellcheck disable=SC2059
    wait_for is "$(printf "$7" "$3")" 60
    echo "ok: an interface in $language shows the menu in $language: $found"
    shot "$language-menu"
    # Every title of the menu, once round; then game 8 to its play, and out.
    press c 34
    # shellcheck disable=SC2059
    wait_for is "$(printf "$7" "$3")" 10
    press c 8
    # shellcheck disable=SC2059
    wait_for is "$(printf "$7" "$8")" 5
    press x
    wait_for is "$4" 10
    press Return
    wait_for starts "$9" 5
    local game_id="$found_id" deadline=$((SECONDS + 10)) caption
    while caption=$(windows | sed -n "s/^$game_id\t//p") && [ "${caption#"$9"}" != "$caption" ]; do
        [ "$SECONDS" -lt "$deadline" ] || fail "$language: the countdown did not end"
        sleep 0.05
    done
    echo "ok: $language: playing: $caption"
    shot "$language-game"
    press alt+F4
    # shellcheck disable=SC2059
    wait_for is "$(printf "$7" "$8")" 10
    press z 8
    # shellcheck disable=SC2059
    wait_for is "$(printf "$7" "$3")" 5
    press alt+F4
    wait_for is "$5" 5
    shot "$language-quit"
    press Escape  # No: nothing is saved
    wait_for is "$6" 5
    press Return
    for _ in $(seq 100); do kill -0 "$started" 2>/dev/null || break; sleep 0.1; done
    kill -0 "$started" 2>/dev/null && fail "the $language program did not end"
    [ "$(grep -c '^game ' "$report")" -ge 33 ] || { cat "$report"; fail "not every game's widest captions were measured"; }
    grep -q '^shown' "$report" || fail "no caption shown was measured"
    grep -q '^bar' "$report" || fail "game 8's bar was not measured"
    if grep -P '\tcut$' "$report"; then fail "$language: a caption wider than its bar"; fi
    echo "ok: $language: $(wc -l <"$report") captions measured, none wider than its bar; each game's widest:"
    caption_table "$report"
}

if [ -n "${locales:-}" ] && [ -d "$locales/ja_JP.UTF-8" ] &&
    localedef -i en_GB -f UTF-8 "$locales/en_GB.UTF-8" >/dev/null 2>&1; then
    # British English: no catalog of its own, so the language alone (en) is taken.
    play_in_interface English en_GB.UTF-8 'Yubisaki Alley' 'Yubisaki Alley' 'Quit?' Staff '< [Z]  %s  [C] >   Play [X]' \
        'Rapid Fire (middle key)' 'Ready? '
    play_in_interface Japanese ja_JP.UTF-8 ゆびさき横丁 ゆびさき横丁 終了？ スタッフ '右[Z]  %s  左[C]　　決定[X]' \
        '連DADADA(中央連打）' 'Ready?　'
else
    echo "note: no English and Japanese locales could be made (localedef); the interface languages were not tried"
fi
