#!/usr/bin/env python3
"""format.py SOURCE: every C++ file of the tree is as clang-format lays it out under .clang-format.

The files are those git tracks (every .cpp and .h below SOURCE when the tree
is not a git checkout). Exit 0 passed, 1 failed, 77 skipped (no clang-format).
"""
import os
import shutil
import subprocess
import sys

SUFFIXES = (".cpp", ".h")


def sources(top):
    if shutil.which("git"):
        listed = subprocess.run(["git", "-C", top, "ls-files", "-z", "--", "*.cpp", "*.h"],
                                stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        if listed.returncode == 0:
            names = [os.path.join(top, name) for name in listed.stdout.decode().split("\0") if name]
            return [name for name in names if os.path.exists(name)]  # not those deleted but not yet committed
    found = []
    for folder, folders, names in os.walk(top):
        folders[:] = [f for f in folders if not f.startswith((".", "build"))]
        found += [os.path.join(folder, name) for name in names if name.endswith(SUFFIXES)]
    return found


def main():
    top = sys.argv[1]
    if shutil.which("clang-format") is None:
        print("SKIP: clang-format is not installed (tools/setup.sh installs it)")
        return 77
    files = sorted(sources(top))
    if not files:
        print("FAIL: no C++ file found under", top)
        return 1
    run = subprocess.run(["clang-format", "--dry-run", "-Werror", f"--style=file:{top}/.clang-format", *files],
                         stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    if run.returncode != 0:
        print(run.stdout[-20000:])
        print("FAIL: these files are not laid out as .clang-format says; `clang-format -i FILE` lays them out")
        return 1
    print(f"{len(files)} files as .clang-format lays them out")
    return 0


if __name__ == "__main__":
    sys.exit(main())
