#!/usr/bin/env python3
"""page_texts.py: the texts of the web pages (the browser page, the world board's page) in every language.

The pages are written in Japanese, as the program is. In their HTML every
text with a Japanese character is a message, and so is every title and
aria-label with one; in their scripts a call of localized with a quoted text
marks one (%1, %2 stand for what the call fills in), and a call of
localizedFor with a quoted context first (gettext's msgctxt) one whose
translation depends on where it stands; in the web manifest its name,
short_name and description are. extract_messages.py puts them into the
catalogs' template beside the program's texts; from the catalogs this
script makes what the pages read, with no gettext at run time:

    page_texts.py browser SOURCE_ROOT BUNDLE_DIR CATALOG.po...
        yubisaki_language.js (the page's messages of every catalog, and the
        choice of the language) and manifest.LANG.webmanifest for each catalog
    page_texts.py server SOURCE_ROOT OUTPUT_DIR CATALOG.po...
        index.LANG.html for Japanese and each catalog, and board.js with the
        messages of every catalog
"""

import html.parser
import json
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from po_to_cpp import entries, header_field  # noqa: E402

BROWSER_PAGE = "frontends/web/page"
SERVER_PAGE = "server/page"
BROWSER_HTML = [f"{BROWSER_PAGE}/index.html"]
BROWSER_SCRIPTS = [f"{BROWSER_PAGE}/yubisaki_storage.js", f"{BROWSER_PAGE}/yubisaki_page.js"]
BROWSER_MANIFEST = f"{BROWSER_PAGE}/manifest.webmanifest"
SERVER_HTML = [f"{SERVER_PAGE}/index.html"]
SERVER_SCRIPTS = [f"{SERVER_PAGE}/board.js"]
PAGE_LOOKUP = "tools/page_lookup.js"
# Every file whose texts the template takes.
SOURCES = BROWSER_HTML + BROWSER_SCRIPTS + [BROWSER_MANIFEST] + SERVER_HTML + SERVER_SCRIPTS

JAPANESE = re.compile("[\u3040-\u30ff\u3000-\u303f\uff01-\uff9f\u4e00-\u9fff]")
TRANSLATED_ATTRIBUTES = ("title", "aria-label")
MANIFEST_FIELDS = ("name", "short_name", "description")
# Shown only when scripts are off, so in every language at once: not translated.
UNTRANSLATED_ELEMENTS = ("noscript", "script", "style")
SOURCE_LANGUAGE = "ja"


class Message:
    def __init__(self, text, path, line, context=None):
        self.text, self.path, self.line, self.context = text, path, line, context

    def key(self):
        """How the pages' tables name it: as gettext does, the context and the text joined by EOT."""
        return self.text if self.context is None else f"{self.context}\x04{self.text}"


# ---- HTML ----

class _Pieces(html.parser.HTMLParser):
    """The translatable pieces of an HTML file: (start, end, text) of its source."""

    def __init__(self, source, where):
        super().__init__(convert_charrefs=False)
        self.source, self.where = source, where
        self.line_starts = [0] + [match.end() for match in re.finditer("\n", source)]
        self.pieces, self.skipping = [], []

    def position(self):
        line, column = self.getpos()
        return self.line_starts[line - 1] + column

    def handle_starttag(self, tag, attributes):
        if tag in UNTRANSLATED_ELEMENTS:
            self.skipping.append(tag)
        start = self.position()
        tag_text = self.get_starttag_text()
        for name, value in attributes:
            if name in TRANSLATED_ATTRIBUTES and value and JAPANESE.search(value) and not self.skipping:
                found = re.search(r'\s%s="([^"]*)"' % re.escape(name), tag_text)
                if not found or found.group(1) != value:
                    raise SystemExit(f"{self.where}:{self.getpos()[0]}: write {name} in double quotes, with no entity")
                self.pieces.append((start + found.start(1), start + found.end(1), value))

    def handle_endtag(self, tag):
        if self.skipping and self.skipping[-1] == tag:
            self.skipping.pop()

    def handle_data(self, data):
        if self.skipping or not JAPANESE.search(data):
            return
        start = self.position()
        text = data.strip()
        lead = len(data) - len(data.lstrip())
        self.pieces.append((start + lead, start + lead + len(text), text))

    def handle_entityref(self, name):
        self.refuse()

    def handle_charref(self, name):
        self.refuse()

    def refuse(self):
        if not self.skipping:
            raise SystemExit(f"{self.where}:{self.getpos()[0]}: write the character itself, not a reference")


def html_pieces(source, where):
    parser = _Pieces(source, where)
    parser.feed(source)
    parser.close()
    return parser.pieces


def html_messages(root, path):
    with open(os.path.join(root, path), encoding="utf-8") as file:
        source = file.read()
    return [Message(text, path, source.count("\n", 0, start) + 1) for start, _, text in html_pieces(source, path)]


def translated_html(source, where, language, messages):
    """The HTML with its pieces translated and its lang set to `language`."""
    out, at = [], 0
    for start, end, text in html_pieces(source, where):
        out.append(source[at:start])
        out.append(escaped(messages.get(text, text)))
        at = end
    out.append(source[at:])
    return re.sub(r'<html lang="[^"]*">', f'<html lang="{language}">', "".join(out), count=1)


def escaped(text):
    return text.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;").replace('"', "&quot;")


# ---- scripts ----

CALL = re.compile(r"(?<![\w.$])(?<!function )(localized|localizedFor)\(")
ESCAPES = {"n": "\n", "t": "\t", "r": "\r", "\\": "\\", "'": "'", '"': '"', "0": "\0"}


def literal_at(source, at, where):
    """The quoted text that starts at `at`, decoded, and where it ends."""
    quote = source[at] if at < len(source) else ""
    if quote not in ("'", '"'):
        raise SystemExit(f"{where}: localized takes a quoted text, written out whole")
    out, index = [], at + 1
    while index < len(source) and source[index] != quote:
        char = source[index]
        if char == "\n":
            break
        if char == "\\":
            index += 1
            escape = source[index]
            if escape == "u":
                out.append(chr(int(source[index + 1:index + 5], 16)))
                index += 4
            elif escape in ESCAPES:
                out.append(ESCAPES[escape])
            else:
                raise SystemExit(f"{where}: unknown escape \\{escape}")
        else:
            out.append(char)
        index += 1
    if index >= len(source) or source[index] != quote:
        raise SystemExit(f"{where}: the quoted text does not end on its line")
    return "".join(out), index + 1


def script_messages(root, path):
    with open(os.path.join(root, path), encoding="utf-8") as file:
        source = file.read()
    found = []
    for call in CALL.finditer(source):
        line = source.count("\n", 0, call.start()) + 1
        where = f"{path}:{line}"
        text, end = literal_at(source, re.compile(r"\s*").match(source, call.end()).end(), where)
        context = None
        if call.group(1) == "localizedFor":
            comma = re.compile(r"\s*,\s*").match(source, end)
            if not comma:
                raise SystemExit(f"{where}: localizedFor takes a quoted context, then a quoted text")
            context, text = text, literal_at(source, comma.end(), where)[0]
        found.append(Message(text, path, line, context))
    return found


# ---- the manifest ----

def manifest_messages(root, path):
    with open(os.path.join(root, path), encoding="utf-8") as file:
        source = file.read()
    manifest = json.loads(source)
    found = []
    for field in MANIFEST_FIELDS:
        at = source.find(f'"{field}"')
        found.append(Message(manifest[field], path, source.count("\n", 0, at) + 1))
    return found


def messages_of(root, paths):
    found = []
    for path in paths:
        if path.endswith(".html"):
            found += html_messages(root, path)
        elif path.endswith(".js"):
            found += script_messages(root, path)
        else:
            found += manifest_messages(root, path)
    return found


# ---- the template ----

def po_quoted(text):
    body = text.replace("\\", "\\\\").replace('"', '\\"').replace("\n", "\\n").replace("\t", "\\t")
    return f'"{body}"'


def write_template(root, output):
    """The pages' messages as a template, each with every place it stands."""
    places = {}
    for message in messages_of(root, SOURCES):
        places.setdefault((message.context, message.text), []).append(f"{message.path}:{message.line}")
    with open(output, "w", encoding="utf-8") as template:
        template.write('msgid ""\nmsgstr ""\n"Content-Type: text/plain; charset=UTF-8\\n"\n')
        for (context, text), where in places.items():
            template.write(f"\n#: {' '.join(where)}\n")
            if "%" in text:
                template.write("#, no-c-format\n")
            if context is not None:
                template.write(f"msgctxt {po_quoted(context)}\n")
            template.write(f"msgid {po_quoted(text)}\nmsgstr \"\"\n")


# ---- from the catalogs into the pages ----

def catalogs_of(paths):
    """{code: (name, {japanese: translation})} of every catalog; untranslated and fuzzy messages left out."""
    found = {}
    for path in sorted(paths):
        code = os.path.splitext(os.path.basename(path))[0]
        all_entries = entries(path)
        header = next((e["msgstr"] for e in all_entries if e["msgid"] == "" and "msgctxt" not in e), "")
        messages = {Message(e["msgid"], path, 0, e.get("msgctxt")).key(): e["msgstr"] for e in all_entries
                    if e["msgid"] and e.get("msgstr") and not e.get("fuzzy")}
        found[code] = (header_field(header, "X-Language-Name") or code, messages)
    return found


def table(root, sources, catalogs):
    """The catalogs' translations of the messages of `sources`, as the pages read them."""
    wanted = {message.key() for message in messages_of(root, sources)}
    return {code: {"name": name, "messages": {text: messages[text] for text in sorted(wanted) if text in messages}}
            for code, (name, messages) in catalogs.items()}


def write_if_changed(path, text):
    try:
        with open(path, encoding="utf-8") as existing:
            if existing.read() == text:
                return  # unchanged: nothing depending on it is made again
    except FileNotFoundError:
        pass
    with open(path, "w", encoding="utf-8") as out:
        out.write(text)


def filled(root, template_path, catalogs_table):
    with open(os.path.join(root, template_path), encoding="utf-8") as template:
        source = template.read()
    if source.count("'@CATALOGS@'") != 1:
        raise SystemExit(f"{template_path}: '@CATALOGS@' should stand once, where the catalogs go")
    # The one catalog lookup every page shares, written in where its mark stands.
    lookup_mark = re.search(r"^  /\* @LOOKUP@[^\n]*\*/\n", source, re.M)
    if lookup_mark is None:
        raise SystemExit(f"{template_path}: a '/* @LOOKUP@ */' line should stand where the lookup goes")
    with open(os.path.join(root, PAGE_LOOKUP), encoding="utf-8") as file:
        lookup = file.read()
    source = source[:lookup_mark.start()] + lookup + source[lookup_mark.end():]
    return source.replace("'@CATALOGS@'", json.dumps(catalogs_table, ensure_ascii=False, sort_keys=True))


def make_browser(root, bundle, catalogs):
    write_if_changed(os.path.join(bundle, "yubisaki_language.js"),
                     filled(root, f"{BROWSER_PAGE}/yubisaki_language.js",
                            table(root, BROWSER_HTML + BROWSER_SCRIPTS, catalogs)))
    with open(os.path.join(root, BROWSER_MANIFEST), encoding="utf-8") as file:
        manifest = json.load(file)
    for code, (_, messages) in catalogs.items():
        own = dict(manifest)
        for field in MANIFEST_FIELDS:
            own[field] = messages.get(manifest[field], manifest[field])
        own["lang"] = code.replace("_", "-")
        write_if_changed(os.path.join(bundle, f"manifest.{code}.webmanifest"),
                         json.dumps(own, ensure_ascii=False, indent=2) + "\n")


def make_server(root, output, catalogs):
    os.makedirs(output, exist_ok=True)
    for html_path in SERVER_HTML:
        with open(os.path.join(root, html_path), encoding="utf-8") as file:
            source = file.read()
        stem = os.path.splitext(os.path.basename(html_path))[0]
        write_if_changed(os.path.join(output, f"{stem}.{SOURCE_LANGUAGE}.html"), source)
        for code, (_, messages) in catalogs.items():
            write_if_changed(os.path.join(output, f"{stem}.{code}.html"),
                             translated_html(source, html_path, code.replace("_", "-"), messages))
    for script in SERVER_SCRIPTS:
        write_if_changed(os.path.join(output, os.path.basename(script)),
                         filled(root, script, table(root, SERVER_SCRIPTS, catalogs)))


def main(argv):
    if len(argv) < 3 or argv[0] not in ("browser", "server"):
        raise SystemExit("usage: page_texts.py browser|server SOURCE_ROOT OUTPUT_DIR CATALOG.po...")
    what, root, output, catalogs = argv[0], argv[1], argv[2], catalogs_of(argv[3:])
    (make_browser if what == "browser" else make_server)(root, output, catalogs)


if __name__ == "__main__":
    main(sys.argv[1:])
