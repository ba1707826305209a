#!/usr/bin/env python3
"""extract_messages.py SOURCE_ROOT OUTPUT.pot: the template of every text a player reads, taken from the tree.

The texts are the Japanese ones, marked in the code by localized(...) where
they are shown and translatable(...) where a table holds them; xgettext finds
them. A translator starts a catalog from the template (msginit) and keeps it
current with msgmerge; see CONTRIBUTING.md.
"""

import os
import subprocess
import sys

FOLDERS = ["core", "shell", "games", "frontends", "app"]
KEYWORDS = ["localized:1,1t", "localized:1c,2,2t", "translatable:1"]


def sources(root):
    found = []
    for folder in FOLDERS:
        for top, folders, files in os.walk(os.path.join(root, folder)):
            folders.sort()
            for name in sorted(files):
                if name.endswith((".cpp", ".h")):
                    found.append(os.path.relpath(os.path.join(top, name), root))
    return found


def main(argv):
    if len(argv) != 2:
        raise SystemExit("usage: extract_messages.py SOURCE_ROOT OUTPUT.pot")
    root, output = argv
    command = ["xgettext", "--from-code=UTF-8", "--language=C++", "--keyword", "--add-comments=TRANSLATORS:",
               "--package-name=yubisaki", "--sort-by-file",
               "--no-wrap", "-o", os.path.abspath(output)]
    command += [f"--keyword={keyword}" for keyword in KEYWORDS]
    subprocess.run(command + sources(root), cwd=root, check=True)
    if not os.path.exists(output):  # xgettext writes nothing when the tree marks no text
        with open(output, "w", encoding="utf-8") as template:
            template.write('msgid ""\nmsgstr ""\n"Content-Type: text/plain; charset=UTF-8\\n"\n')


if __name__ == "__main__":
    main(sys.argv[1:])
