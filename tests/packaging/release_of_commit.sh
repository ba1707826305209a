#!/usr/bin/env bash
# release_of_commit.sh: a release of the commit a tree is at, from a clone of its own, as a player or a
# distributor would build it. Changes not yet committed are not in it: a release refuses them.
#   release_of_commit.sh TREE FOLDER [RELEASE OPTIONS]...     the packages land in FOLDER/dist
set -euo pipefail
tree="$1" folder="$2"
shift 2
rm -rf "$folder/src" "$folder/dist"
mkdir -p "$folder"
git clone --quiet "$tree" "$folder/src"
echo "release of commit $(git -C "$folder/src" log -1 --format='%h %s')"
"$folder/src/release" --build "$folder/build" --out "$folder/dist" "$@"
