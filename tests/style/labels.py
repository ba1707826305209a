#!/usr/bin/env python3
"""labels.py BUILD: every test of the build carries a label, so `ctest -L LABEL` finds it.

A test program's cases get theirs from yubisaki_add_test and their folder;
any other test from its folder's LABELS or its own. Exit 0 passed, 1 failed.
"""
import json
import subprocess
import sys


def main():
    build = sys.argv[1]
    run = subprocess.run(["ctest", "--show-only=json-v1"], cwd=build, stdout=subprocess.PIPE, text=True, check=True)
    tests = json.loads(run.stdout)["tests"]
    unlabelled = []
    for test in tests:
        labels = [p["value"] for p in test.get("properties", []) if p["name"] == "LABELS"]
        if not labels or not labels[0]:
            unlabelled.append(test["name"])
    for name in unlabelled:
        print("no label:", name)
    if unlabelled:
        print(f"FAIL: {len(unlabelled)} of {len(tests)} tests carry no label; give their folder one "
              "(set_property(DIRECTORY PROPERTY LABELS ...)) or set LABELS on the test")
        return 1
    print(f"{len(tests)} tests, each with a label")
    return 0


if __name__ == "__main__":
    sys.exit(main())
