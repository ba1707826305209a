#!/usr/bin/env python3
"""make_offline.py: the bundle's engine for pages opened from a file, and its offline worker.

    make_offline.py BUNDLE_DIR

Writes yubisaki_wasm.js (the engine's wasm as text, which a page opened
from the file system can load where it cannot fetch the wasm file) and
service_worker.js (the worker that keeps the bundle for playing offline),
named for a version made of every file's hash, so that a new bundle is a
new worker with a cache of its own.
"""
import base64
import glob
import hashlib
import json
import os
import sys

# What a player's browser needs of the bundle, the page first.
FILES = ["index.html", "yubisaki.css", "yubisaki_load.js", "yubisaki_language.js", "yubisaki_storage.js",
         "yubisaki_page.js", "yubisaki.js", "yubisaki.wasm", "manifest.webmanifest", "yubisaki.svg", "yubisaki.png"]


def main():
    bundle = sys.argv[1]
    with open(os.path.join(bundle, "yubisaki.wasm"), "rb") as wasm:
        engine = base64.b64encode(wasm.read()).decode("ascii")
    with open(os.path.join(bundle, "yubisaki_wasm.js"), "w", encoding="utf-8") as out:
        out.write("// yubisaki_wasm.js: the engine's wasm as text, for a page opened from a file.\n")
        out.write(f'window.yubisakiWasm = "{engine}";\n')
    files, whole = [], hashlib.sha256()
    # The manifest of each language, as the page's language names the app.
    manifests = sorted(os.path.basename(path) for path in glob.glob(os.path.join(bundle, "manifest.*.webmanifest")))
    for name in FILES + manifests:
        with open(os.path.join(bundle, name), "rb") as file:
            digest = hashlib.sha256(file.read()).digest()
        whole.update(name.encode() + digest)
        files.append({"url": name, "integrity": "sha256-" + base64.b64encode(digest).decode("ascii")})
    with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "page", "service_worker.js"), encoding="utf-8") as template:
        worker = template.read()
    worker = worker.replace("'@VERSION@'", json.dumps(whole.hexdigest()[:16])).replace("'@FILES@'", json.dumps(files))
    with open(os.path.join(bundle, "service_worker.js"), "w", encoding="utf-8") as out:
        out.write(worker)


if __name__ == "__main__":
    main()
