#!/usr/bin/env python3
"""check_waiting.py: the engine's list of functions that may wait misses none that calls one of them.

    check_waiting.py ENGINE.WAT ENGINE.JS      exit 0 sound, 1 a function left out

The text form of the engine built with its function names. A function
waits when it calls one of the page's waiting imports (EM_ASYNC_JS) or a
function that waits, or when it is one of ours that Asyncify instruments
and calls a function indirectly (a window's handler, the platform's box):
the library's indirect calls (destructors, a std::function's copy) never
lead back to a box. One that
Asyncify does not instrument (it reads no state global), yet calls a waiting
one directly, would carry on as if a box had been answered while the engine
waits for it: its name belongs in app/web.cmake's list.
"""
import re
import sys

# The runtime that starts and stops the waits, and main, which only makes
# the program before the page calls anything.
RUNTIME = re.compile(r"^(asyncify_|main$)")


def ours(name):
    return re.match(r"^(\S+ )?yubisaki::", demangled(name)) is not None or name.startswith("yubisaki_")


def demangled(name):
    return re.sub(r"\\([0-9a-f]{2})", lambda match: chr(int(match.group(1), 16)), name)


def imports(lines, script):
    """The internal names of the imports that wait: the script hands them over under their own names."""
    waiting = set(re.findall(r'"([^"]+)":\s*__asyncjs__\w+', script))
    found = set()
    for line in lines:
        match = re.match(r'^ \(import "[^"]+" "([^"]+)" \(func \$(\S+)', line)
        if match and (match.group(1) in waiting or match.group(1).startswith("__asyncjs__")):
            found.add(match.group(2))
    return found


def functions(lines):
    """Yields (name, body lines) of each function of the module text."""
    name, body = None, []
    for line in lines:
        start = re.match(r"^ \(func \$(\S+)", line)
        if start or (line.startswith(" (") and name):
            if name:
                yield name, body
            name, body = (start.group(1), []) if start else (None, [])
            continue
        if name:
            body.append(line)
    if name:
        yield name, body


def main():
    with open(sys.argv[1], encoding="utf-8") as text:
        lines = text.readlines()
    with open(sys.argv[2], encoding="utf-8") as script:
        waiting_imports = imports(lines, script.read())
    bodies = dict(functions(lines))
    stop = bodies.get("asyncify_stop_unwind")
    if stop is None:
        print("FAIL: no asyncify_stop_unwind: the engine is not built with Asyncify")
        return 1
    state = re.search(r"global\.set (\$\S+)", "".join(stop)).group(1)
    reads_state = re.compile(r"global\.get " + re.escape(state) + r"\b")
    instrumented = {name for name, body in bodies.items() if any(reads_state.search(line) for line in body)}
    calls = re.compile(r"\(call \$(\S+)")
    callees = {name: {callee for line in body for callee in calls.findall(line)} for name, body in bodies.items()}
    waits = set(waiting_imports)
    waits |= {
        name
        for name, body in bodies.items()
        if name in instrumented and ours(name) and any("call_indirect" in line for line in body)
    }
    for grown in iter(lambda: {name for name in bodies if name not in waits and callees[name] & waits}, set()):
        waits |= grown
    missing = []
    for name in bodies:
        if name in instrumented or RUNTIME.match(name):
            continue
        waiting = sorted(callee for callee in callees[name] & waits if not RUNTIME.match(callee))
        if waiting:
            missing.append((demangled(name), [demangled(callee) for callee in waiting]))
    if not waiting_imports:
        print("FAIL: the engine imports nothing that waits")
        return 1
    print(f"{len(waits & set(bodies))} of {len(bodies)} functions may wait, {len(instrumented)} are instrumented")
    for name, waiting in missing:
        print(f"FAIL: {name[:200]}\n      calls {', '.join(callee[:120] for callee in waiting)}")
    return 1 if missing else 0


if __name__ == "__main__":
    sys.exit(main())
