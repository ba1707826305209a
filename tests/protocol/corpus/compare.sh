#!/usr/bin/env bash
# compare.sh: plays every corpus script headlessly and compares the output byte for byte with
# what it gave when the corpus was made. Regenerate the .jsonl files only for a deliberate
# change of the protocol's output: "compare.sh BINARY --update".
set -euo pipefail
binary="$1"
update="${2:-}"
corpus="$(cd "$(dirname "$0")" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failed=0
for script in "$corpus"/*.txt; do
  name="$(basename "$script" .txt)"
  rm -rf "$work/run" && mkdir "$work/run"
  # A relative records path, so the path in the records events is the same everywhere.
  (cd "$work/run" && "$binary" --ui headless --records r.txt --seed 42 < "$script" > "$work/$name.jsonl")
  if [[ "$update" == "--update" ]]; then
    cp "$work/$name.jsonl" "$corpus/$name.jsonl"
  elif ! cmp -s "$work/$name.jsonl" "$corpus/$name.jsonl"; then
    echo "$name: output differs" >&2
    diff "$corpus/$name.jsonl" "$work/$name.jsonl" | head -20 >&2 || true
    failed=1
  fi
done
exit "$failed"
