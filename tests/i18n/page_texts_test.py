#!/usr/bin/env python3
"""page_texts_test.py SOURCE_ROOT: what page_texts.py reads from the pages' HTML and scripts, and what it refuses."""

import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(sys.argv.pop(1) if len(sys.argv) > 1 else ".", "tools"))
import page_texts  # noqa: E402


def script_messages(source):
    with tempfile.TemporaryDirectory() as root:
        with open(os.path.join(root, "page.js"), "w", encoding="utf-8") as file:
            file.write(source)
        return [(m.context, m.text, m.line) for m in page_texts.script_messages(root, "page.js")]


class Scripts(unittest.TestCase):
    def test_calls_and_their_literals(self):
        cases = [
            ("localized('読み込み中…')", [(None, "読み込み中…", 1)]),
            ('x = localized("二つ\\"目\\"");', [(None, '二つ"目"', 1)]),
            ("a\nlocalized('%1回', n) + localized('（中断%1回）', m)", [(None, "%1回", 2), (None, "（中断%1回）", 2)]),
            ("localized('It\\'s \\u00e9\\n')", [(None, "It's é\n", 1)]),
            ("localizedFor('board column', '名前')", [("board column", "名前", 1)]),
            ("localizedFor( 'c' ,\n 'two lines' )", [("c", "two lines", 1)]),
            # Not calls of it: a definition, a method of something else, a longer name.
            ("function localized(japanese, ...values) {}", []),
            ("function localizedFor(context, japanese) {}", []),
            ("page.localized('x'); notlocalized('y'); localizedText('z')", []),
        ]
        for source, expected in cases:
            with self.subTest(source=source):
                self.assertEqual(script_messages(source), expected)

    def test_a_text_the_template_cannot_take_is_refused(self):
        for source in ["localized(text)", "localized(`template ${x}`)", "localized('no end", "localized('a\\q')",
                       "localizedFor('context only')", "localizedFor('c', name)", "localized("]:
            with self.subTest(source=source), self.assertRaises(SystemExit):
                script_messages(source)


class Html(unittest.TestCase):
    SOURCE = ('<html lang="ja"><head><title>ゆびさき横丁</title></head><body>\n'
              '<p id="help">Z キーで遊びます。</p>\n'
              '<button title="記録表（F1）" aria-label="記録表">記録表</button>\n'
              '<p>記録ファイル:\n  <button>ダウンロード</button></p>\n'
              '<p>OK</p><button title="only Latin">X</button>\n'
              '<noscript>JavaScript を有効にしてください。</noscript><script>var s = "日本語";</script>\n'
              '</body></html>\n')

    def test_every_japanese_text_and_label_and_nothing_else(self):
        pieces = [text for _, _, text in page_texts.html_pieces(self.SOURCE, "index.html")]
        self.assertEqual(pieces, ["ゆびさき横丁", "Z キーで遊びます。", "記録表（F1）", "記録表", "記録表", "記録ファイル:",
                                  "ダウンロード"])

    def test_translated_in_place_and_escaped(self):
        messages = {"ゆびさき横丁": "Yubisaki Alley", "記録表": "Records & <more>", "記録ファイル:": "Records file:",
                    "記録表（F1）": 'Board "F1"'}
        out = page_texts.translated_html(self.SOURCE, "index.html", "en", messages)
        self.assertIn('<html lang="en">', out)
        self.assertIn("<title>Yubisaki Alley</title>", out)
        self.assertIn('<button title="Board &quot;F1&quot;" aria-label="Records &amp; &lt;more&gt;">'
                      "Records &amp; &lt;more&gt;</button>", out)
        self.assertIn("<p>Records file:\n  <button>ダウンロード</button></p>", out, "a text without translation stays")
        self.assertIn("<noscript>JavaScript を有効にしてください。</noscript>", out)
        self.assertEqual(page_texts.translated_html(self.SOURCE, "index.html", "ja", {}),
                         self.SOURCE, "Japanese is the page as written")

    def test_a_reference_inside_a_text_is_refused(self):
        for source in ["<p>記録&amp;表</p>", "<p>記録&#12354;</p>", "<b title='単引用符'>x</b>"]:
            with self.subTest(source=source), self.assertRaises(SystemExit):
                page_texts.html_pieces(source, "index.html")


if __name__ == "__main__":
    unittest.main()
