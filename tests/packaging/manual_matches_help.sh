#!/usr/bin/env bash
# manual_matches_help.sh: the manual page names the options that --help lists, no more and no fewer, and
# offers --ui the front ends that --help offers.
#   manual_matches_help.sh PROGRAM MANUAL_PAGE        MANUAL_PAGE: the roff source (yubisaki.6)
set -uo pipefail
program="$1" page="$2"
fail() { echo "FAIL: $*"; exit 1; }
help="$("$program" --help)" || fail "--help failed"
# --help: each option on a line of its own, its names first ("  -h,--help", "  --ui 画面:{...}").
from_help="$(sed -n 's/^  \(-[^ ]*\).*/\1/p' <<<"$help" | tr ',' '\n' | sort)"
# The manual: the heading line after each .TP of OPTIONS.
from_manual="$(sed -n '/^\.SH OPTIONS/,/^\.SH /p' "$page" | sed -n '/^\.TP/{n;p}' | sed 's/\\-/-/g' |
    grep -o -- '--[a-z-]*[a-z]\|-[a-z]\b' | sort)"
[ -n "$from_help" ] || fail "no options in --help"
[ "$from_help" = "$from_manual" ] ||
    fail "--help and the manual name other options: $(diff <(echo "$from_help") <(echo "$from_manual") | grep '^[<>]' | tr '\n' ' ')"
echo "ok: both name $(echo $from_help)"

fronts_help="$(sed -n 's/^  --ui [^{]*{\([^}]*\)}.*/\1/p' <<<"$help" | tr ',' '\n' | grep -vx auto | sort)"
fronts_manual="$(sed -n '/^\.BI \\-\\-ui/,/^\.TP/p' "$page" | sed -n 's/^\.B \([a-z]*\)$/\1/p' | grep -vx auto | sort)"
[ -n "$fronts_help" ] && [ "$fronts_help" = "$fronts_manual" ] ||
    fail "--ui offers $(echo $fronts_help) in --help and $(echo $fronts_manual) in the manual"
echo "ok: --ui offers $(echo $fronts_help) in both"
echo PASS
