#!/usr/bin/env python3
"""extract_messages.py SOURCE_ROOT OUTPUT.pot: the template of every text a player reads, taken from the tree.

The texts are the Japanese ones, marked in the code by localized(...) where
they are shown and translatable(...) where a table holds them; xgettext finds
them. The web pages' texts (page_texts.py says which) join them. A translator starts a catalog from the template (msginit) and keeps it
current with msgmerge; see CONTRIBUTING.md.
"""

import os
import subprocess
import sys
import tempfile

import page_texts

FOLDERS = ["core", "shell", "games", "frontends", "app", "server"]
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
               "--no-wrap"]
    command += [f"--keyword={keyword}" for keyword in KEYWORDS]
    os.makedirs(os.path.dirname(os.path.abspath(output)), exist_ok=True)
    with tempfile.TemporaryDirectory() as work:
        program, pages = os.path.join(work, "program.pot"), os.path.join(work, "pages.pot")
        subprocess.run(command + ["-o", program] + sources(root), cwd=root, check=True)
        page_texts.write_template(root, pages)
        # The program's header first; a text in both keeps the places of both.
        parts = [program, pages] if os.path.exists(program) else [pages]  # xgettext writes nothing when no text is marked
        subprocess.run(["msgcat", "--use-first", "--no-wrap", "--sort-by-file", "-o", os.path.abspath(output)] + parts,
                       check=True)


if __name__ == "__main__":
    main(sys.argv[1:])
