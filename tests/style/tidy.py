#!/usr/bin/env python3
"""tidy.py SOURCE BUILD: clang-tidy finds nothing in the tree's sources, under .clang-tidy.

Runs clang-tidy over every source file of the tree in BUILD's compile
database (compile_commands.json), one process per file, as many at once as
there are processors; a finding of any check the configuration turns on
fails the test. A file that passed is not checked again until it, a header
it includes (as ninja last saw them), its compile command, .clang-tidy or
clang-tidy changes. Exit 0 passed, 1 failed, 77 skipped (no clang-tidy).
"""
import concurrent.futures
import hashlib
import json
import os
import re
import shlex
import shutil
import subprocess
import sys

FINDING = re.compile(r"^(\S+:\d+:\d+: (?:warning|error): .*)$", re.MULTILINE)


def tidy_binary():
    for name in ("clang-tidy", "clang-tidy-14"):
        if shutil.which(name):
            return name
    return None


def sources(top, build):
    """The tree's files in the compile database, each with the first entry that compiles it (the sanitized
    copies compile some again)."""
    with open(os.path.join(build, "compile_commands.json"), encoding="utf-8") as database:
        entries = json.load(database)
    top, build = os.path.realpath(top), os.path.realpath(build)
    files = {}
    for entry in entries:
        path = os.path.realpath(os.path.join(entry["directory"], entry["file"]))
        inside = os.path.relpath(path, top).split(os.sep)
        # The tree's own, not what a build folder (this one or another inside the tree) generated.
        if inside[0] not in ("..", "") and not inside[0].startswith("build") and not path.startswith(build + os.sep):
            files.setdefault(path, entry)
    return dict(sorted(files.items()))


def inputs_of_objects(build):
    """Each object file's inputs as ninja last saw them: its source and every header it read."""
    if not os.path.exists(os.path.join(build, "build.ninja")) or not shutil.which("ninja"):
        return {}
    run = subprocess.run(["ninja", "-C", build, "-t", "deps"], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                         text=True)
    inputs, current = {}, None
    for line in run.stdout.splitlines():
        if not line.strip():
            continue
        if not line[0].isspace():
            name, _, status = line.partition(": #deps")
            current = [] if "(VALID)" in status else None
            if current is not None:
                inputs[os.path.normpath(os.path.join(build, name))] = current
        elif current is not None:
            current.append(line.strip())
    return inputs


def passed_key(entry, inputs, settings):
    """What a file's pass depends on, as one digest; None when it cannot be told."""
    words = entry["arguments"] if "arguments" in entry else shlex.split(entry["command"])
    if "-o" not in words or words.index("-o") + 1 >= len(words):
        return None
    object_file = os.path.normpath(os.path.join(entry["directory"], words[words.index("-o") + 1]))
    if object_file not in inputs:
        return None
    digest = hashlib.sha256(settings.encode())
    digest.update(" ".join(words).encode())
    for path in inputs[object_file]:
        try:
            status = os.stat(os.path.join(entry["directory"], path))
        except OSError:
            return None
        digest.update(f"\0{path}\0{status.st_mtime_ns}\0{status.st_size}".encode())
    return digest.hexdigest()


def configuration_works(tidy, top, build):
    """A .clang-tidy that does not parse makes clang-tidy fall back to checks of its own, silently."""
    run = subprocess.run([tidy, "--list-checks", "-p", build, os.path.join(top, "core", "platform.cpp")],
                         stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    if run.returncode != 0 or "Error" in run.stdout or "readability-function-cognitive-complexity" not in run.stdout:
        print(run.stdout)
        return False
    return True


def main():
    top, build = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    tidy = tidy_binary()
    if tidy is None:
        print("SKIP: clang-tidy is not installed (tools/setup.sh installs it)")
        return 77
    if not configuration_works(tidy, top, build):
        print("FAIL: .clang-tidy does not give the checks it names")
        return 1
    files = sources(top, build)
    if not files:
        print("FAIL: no source of the tree in", os.path.join(build, "compile_commands.json"))
        return 1
    version = subprocess.run([tidy, "--version"], stdout=subprocess.PIPE, text=True).stdout
    with open(os.path.join(top, ".clang-tidy"), encoding="utf-8") as configuration:
        settings = version + configuration.read()
    inputs = inputs_of_objects(build)
    keys = {path: passed_key(entry, inputs, settings) for path, entry in files.items()}
    record = os.path.join(build, "style-tidy-passed.json")
    try:
        with open(record, encoding="utf-8") as kept:
            passed_before = json.load(kept)
    except (OSError, ValueError):
        passed_before = {}
    to_check = [path for path in files if not keys[path] or passed_before.get(path) != keys[path]]

    def check(path):
        run = subprocess.run([tidy, "--quiet", "-p", build, path], stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                             text=True)
        return path, run.returncode, run.stdout

    findings, broken, passed = set(), [], {p: k for p, k in passed_before.items() if p in files and p not in to_check}
    workers = len(os.sched_getaffinity(0)) if hasattr(os, "sched_getaffinity") else os.cpu_count()
    with concurrent.futures.ThreadPoolExecutor(max_workers=workers or 1) as pool:
        for path, code, output in pool.map(check, to_check):
            found = FINDING.findall(output)
            findings.update(found)
            if code != 0 and not found:
                broken.append((path, output))
            elif code == 0 and keys[path]:
                passed[path] = keys[path]
    with open(record + ".tmp", "w", encoding="utf-8") as kept:
        json.dump(passed, kept)
    os.replace(record + ".tmp", record)
    for path, output in broken:
        print(output[-3000:])
        print("FAIL: clang-tidy could not check", path)
    for finding in sorted(findings):
        print(finding)
    if findings:
        print(f"FAIL: {len(findings)} findings; fix them, or say in a NOLINT comment beside the line why it stays")
    if findings or broken:
        return 1
    print(f"{len(files)} files, no finding ({len(to_check)} checked now, the others unchanged since they passed)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
