#!/usr/bin/env python3
# check_layers.py: fails when an include points from a lower layer to a higher one, or across front ends.
import pathlib
import re
import sys

root = pathlib.Path(sys.argv[1])
# What each folder may include, besides itself and the standard and third-party headers.
allowed = {
    "core": set(),
    "shell": {"core"},
    "games": {"core", "shell"},
    "frontends": {"core", "shell"},
    "server": {"core", "shell", "games"},
    "app": {"core", "shell", "games", "frontends", "app"},
}
include = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
faults = []
for layer, may in allowed.items():
    for source in (root / layer).rglob("*"):
        if source.suffix not in {".h", ".cpp"}:
            continue
        own = source.relative_to(root).parts
        for target in include.findall(source.read_text(encoding="utf-8")):
            parts = pathlib.PurePosixPath(target).parts
            if len(parts) < 2 or parts[0] == layer and (layer != "frontends" or parts[1] == own[1]):
                continue  # same folder, or the same front end
            if parts[0] not in may:
                faults.append(f"{source.relative_to(root)}: includes {target}")
for fault in faults:
    print(fault, file=sys.stderr)
sys.exit(1 if faults else 0)
