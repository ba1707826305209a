#!/usr/bin/env python3
"""check_catalogs.py SOURCE_ROOT WORK_FOLDER: every catalog in po/ is sound and translates every text of the tree.

For each po/LANG.po: msgfmt --check passes; msgcmp finds every message of a
template freshly extracted from the tree translated (a fuzzy one counts as
not); no translation carries a Japanese character (kana, or full-width
forms) into a language that is not Japanese, but for the
records file's name; and every translation fills in the same %1, %2… as its
text, which the web pages and the desktop fill. Exit 0 passed, 1 failed.
"""

import functools
import glob
import os
import re
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
from po_to_cpp import entries  # noqa: E402

JAPANESE = re.compile("[\u3040-\u30ff\u3000-\u303f\uff01-\uff9f\u4e00-\u9fff]")
# Names that are Japanese in every language: the records file's.
NAMES = ["ゆびさき帳 .Txt"]


def translations(path):
    """(line number, text) of every msgstr of a catalog, header left out."""
    found, current, start = [], None, 0
    with open(path, encoding="utf-8") as catalog:
        for number, line in enumerate(catalog, 1):
            line = line.strip()
            if line.startswith("msgstr"):
                current, start = [line[line.index('"'):]], number
            elif line.startswith('"') and current is not None:
                current.append(line)
            else:
                if current is not None:
                    found.append((start, "".join(part[1:-1] for part in current)))
                current = None
    if current is not None:
        found.append((start, "".join(part[1:-1] for part in current)))
    return found[1:] if found else []


PLACES = re.compile(r"%(\d)")


def places_differ(path):
    """(text, translation) of every translated message whose %1, %2… differ from its text's."""
    return [(e["msgid"], e["msgstr"]) for e in entries(path)
            if e["msgid"] and e.get("msgstr") and sorted(PLACES.findall(e["msgid"])) != sorted(PLACES.findall(e["msgstr"]))]


def main(argv):
    root, work = argv
    os.makedirs(work, exist_ok=True)
    # In a folder that is not there yet, as the build's po/ on a fresh build folder.
    template = os.path.join(tempfile.mkdtemp(dir=work), "po", "yubisaki.pot")
    subprocess.run([sys.executable, os.path.join(root, "tools", "extract_messages.py"), root, template], check=True)
    catalogs = sorted(glob.glob(os.path.join(root, "po", "*.po")))
    failures = 0
    for catalog in catalogs:
        name = os.path.relpath(catalog, root)
        checks = [["msgfmt", "--check", "--statistics", "-o", os.devnull, catalog], ["msgcmp", catalog, template]]
        for command in checks:
            run = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
            if run.returncode != 0:
                print(f"FAIL {' '.join(command[:1])} {name}:\n{run.stdout}")
                failures += 1
            elif command[0] == "msgfmt":
                print(f"{name}: {run.stdout.strip()}")
        for text, translation in places_differ(catalog):
            print(f"FAIL {name}: the translation fills in other places than its text: {text!r} -> {translation!r}")
            failures += 1
        if os.path.basename(catalog) != "ja.po":
            for line, text in translations(catalog):
                if JAPANESE.search(functools.reduce(lambda rest, name: rest.replace(name, ""), NAMES, text)):
                    print(f"FAIL {name}:{line}: a Japanese character in a translation: {text}")
                    failures += 1
    shutil.rmtree(os.path.dirname(os.path.dirname(template)), ignore_errors=True)
    print(f"{len(catalogs)} catalogs, {failures} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
