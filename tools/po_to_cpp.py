#!/usr/bin/env python3
"""po_to_cpp.py: turns the translation catalogs (po/*.po) into one C++ table compiled into the program.

The program carries its catalogs inside it, so every build (MinGW and the
browser too) has the same texts and needs no gettext at run time.
Usage: po_to_cpp.py OUTPUT.cpp CATALOG.po...
"""

import os
import re
import sys

ESCAPES = {"n": "\n", "t": "\t", "r": "\r", '"': '"', "\\": "\\", "a": "\a", "b": "\b", "f": "\f", "v": "\v"}


def unquote(literal, where):
    if len(literal) < 2 or literal[0] != '"' or literal[-1] != '"':
        raise SystemExit(f"{where}: a quoted text was expected")
    body, out, index = literal[1:-1], [], 0
    while index < len(body):
        char = body[index]
        if char == "\\":
            index += 1
            if index >= len(body) or body[index] not in ESCAPES:
                raise SystemExit(f"{where}: unknown escape in {literal}")
            out.append(ESCAPES[body[index]])
        else:
            out.append(char)
        index += 1
    return "".join(out)


def entries(path):
    """The catalog's entries as dicts of msgctxt, msgid, msgstr and fuzzy."""
    entry, field, found = {}, None, []

    def finish():
        nonlocal entry, field
        if "msgid" in entry:
            found.append(entry)
        entry, field = {}, None

    with open(path, encoding="utf-8") as catalog:
        for number, line in enumerate(catalog, 1):
            where = f"{path}:{number}"
            line = line.strip()
            if not line:
                finish()
            elif line.startswith("#~"):
                continue  # an obsolete entry: no longer in the program
            elif line.startswith("#,"):
                if "msgid" in entry:
                    finish()
                entry["fuzzy"] = "fuzzy" in line
            elif line.startswith("#"):
                if "msgid" in entry and field == "msgstr":
                    finish()
            else:
                match = re.match(r'(msgctxt|msgid_plural|msgid|msgstr(?:\[\d+\])?)\s+(".*")$', line)
                if match:
                    field = match.group(1)
                    if field in ("msgctxt", "msgid") and "msgstr" in entry:
                        fuzzy = entry.get("fuzzy")
                        finish()
                        if fuzzy is not None:
                            entry["fuzzy"] = fuzzy
                    if field.startswith("msgstr["):
                        field = "msgstr" if field == "msgstr[0]" else None
                    if field == "msgid_plural":
                        field = None
                    if field:
                        entry[field] = unquote(match.group(2), where)
                elif line.startswith('"'):
                    if field:
                        entry[field] += unquote(line, where)
                else:
                    raise SystemExit(f"{where}: not a line of a catalog: {line}")
    finish()
    return found


def header_field(header, name):
    for line in header.split("\n"):
        key, _, value = line.partition(":")
        if key.strip().lower() == name.lower():
            return value.strip()
    return ""


def cpp_literal(text):
    out = ['"']
    for char in text:
        if char in '"\\':
            out.append("\\" + char)
        elif ord(char) < 0x20 or ord(char) == 0x7F:
            out.append("\\%03o" % ord(char))  # three digits: the next character is never taken in
        else:
            out.append(char)  # the sources are UTF-8
    return "".join(out) + '"'


def main(argv):
    if len(argv) < 2:
        raise SystemExit("usage: po_to_cpp.py OUTPUT.cpp CATALOG.po...")
    output, catalogs = argv[0], sorted(argv[1:])
    tables, languages = [], []
    for path in catalogs:
        code = os.path.splitext(os.path.basename(path))[0]
        if not re.fullmatch(r"[a-z]{2,3}(_[A-Z]{2})?", code):
            raise SystemExit(f"{path}: a catalog is named after its language code (en.po, pt_BR.po)")
        found = entries(path)
        header = next((e["msgstr"] for e in found if e["msgid"] == "" and "msgctxt" not in e), "")
        name = header_field(header, "X-Language-Name") or code
        messages = sorted(
            ((e.get("msgctxt", ""), e["msgid"], e["msgstr"]) for e in found
             if e["msgid"] and e.get("msgstr") and not e.get("fuzzy")),
            key=lambda m: (m[0].encode("utf-8"), m[1].encode("utf-8")))
        seen = set()
        for context, msgid, _ in messages:
            if (context, msgid) in seen:
                raise SystemExit(f"{path}: the message {msgid!r} stands twice")
            seen.add((context, msgid))
        symbol = "messages_" + code
        rows = "\n".join(f"    {{{cpp_literal(c)}, {cpp_literal(i)}, {cpp_literal(s)}}}," for c, i, s in messages)
        tables.append(f"constexpr CatalogMessage {symbol}[] = {{\n{rows}\n    {{}},\n}};\n")
        languages.append(f"    {{{cpp_literal(code)}, {cpp_literal(name)}, {symbol}, {len(messages)}}},")
    text = ("// Generated by tools/po_to_cpp.py from po/*.po: edit the catalogs, not this file.\n"
            '#include "core/catalog_table.h"\n\nnamespace yubisaki {\n\nnamespace {\n'
            + "\n".join(tables) + "}  // namespace\n\n"
            "const std::span<const Catalog> catalogs() {\n"
            "    static constexpr Catalog all[] = {\n" + "\n".join(languages) + "\n        {}};\n"
            f"    return {{all, {len(languages)}}};\n}}\n\n}}  // namespace yubisaki\n")
    try:
        with open(output, encoding="utf-8") as existing:
            if existing.read() == text:
                return  # unchanged: nothing rebuilds
    except FileNotFoundError:
        pass
    with open(output, "w", encoding="utf-8") as out:
        out.write(text)


if __name__ == "__main__":
    main(sys.argv[1:])
