#!/usr/bin/env python3
"""Runs tools/check-translations over small trees: lookups that all have
rows, ones that miss a row (called directly or through a wrapper that looks
its key up later), and rows that miss a language.

Usage: check_translations_test.py PATH/TO/check-translations
"""

import os
import runpy
import subprocess
import sys
import tempfile
import unittest

CHECK = None

TABLE = (
    "# comment\n"
    "保存\tSave\t保存\t저장\n"
    "%d 個の音\t%d notes\t%d 个音\t음 %d개\n"
    "二行\\nです\tTwo\\nlines\t两行\t두 줄\n"
)

SOURCE = """
QString a() { return AppLanguage::shared().localized(QStringLiteral("保存")); }
QString b(int n) { return localizedFormat(QStringLiteral("%d 個の音"), n); }
QString c() { return tr("二行\\nです"); }
// localized(QStringLiteral("例の文")) in a comment is no lookup
QString d() { return text("NEUTRINO"); } // Latin only: not a key
QString e() { return localized(QStringLiteral("主の表")); } // in the main table
"""


def files_named_by_the_check():
    """The files the check's wrappers and key files name."""
    named = runpy.run_path(CHECK)
    paths = {entry.rpartition(":")[0] for entry in named["WRAPPERS"]} | set(named["KEY_FILES"])
    return sorted(path for path in paths if path)


def run_check(extra_source="", extra_table="", absent=()):
    with tempfile.TemporaryDirectory() as root:
        os.makedirs(os.path.join(root, "resources/data/translations"))
        os.makedirs(os.path.join(root, "src/app"))
        # The files the check names, empty, but for those left absent.
        for path in files_named_by_the_check():
            if path not in absent:
                os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
                open(os.path.join(root, path), "w").close()
        with open(os.path.join(root, "resources/data/translations/app.tsv"), "w",
                  encoding="utf-8") as f:
            f.write(TABLE)
        with open(os.path.join(root, "resources/data/translations/later.tsv"), "w",
                  encoding="utf-8") as f:
            f.write(extra_table)
        with open(os.path.join(root, "resources/data/translations.tsv"), "w",
                  encoding="utf-8") as f:
            f.write("主の表\tMain table\t主表\t주 표\n")
        with open(os.path.join(root, "src/app/texts.cpp"), "w", encoding="utf-8") as f:
            f.write(SOURCE + extra_source)
        result = subprocess.run([sys.executable, CHECK, root], capture_output=True, text=True)
        return result.returncode, result.stdout


class CheckTranslationsTest(unittest.TestCase):
    def test_every_lookup_with_a_row_passes(self):
        code, output = run_check()
        self.assertEqual(code, 0, output)

    def test_a_lookup_without_a_row_is_named(self):
        code, output = run_check(
            'QString e() {\n    return localized(\n        QStringLiteral("合成中です"));\n}\n')
        self.assertEqual(code, 1)
        self.assertIn('src/app/texts.cpp:9: no translation row for "合成中です"', output)

    def test_a_lookup_in_a_context_needs_the_row_of_its_context(self):
        # The key's own row does not serve: the context is there because the
        # place reads otherwise.
        lookup = ('QString t() {\n    return AppLanguage::shared().localizedIn(QStringLiteral("title"),\n'
                  '        QStringLiteral("保存"));\n}\n')
        code, output = run_check(lookup)
        self.assertEqual(code, 1)
        self.assertIn('src/app/texts.cpp:9: no translation row for "title|保存"', output)
        code, output = run_check(lookup, extra_table="title|保存\tSaved\t已保存\t저장됨\n")
        self.assertEqual(code, 0, output)

    def test_a_key_repeated_with_other_translations_is_named(self):
        # The same row again is harmless; another translation of the key is
        # a row the program never shows.
        code, output = run_check(extra_table="保存\tSave\t保存\t저장\n"
                                             "%d 個の音\t%d tones\t%d 个音\t음 %d개\n")
        self.assertEqual(code, 1)
        self.assertNotIn('"保存"', output)
        self.assertIn('resources/data/translations/later.tsv:2: "%d 個の音" is translated '
                      'otherwise in resources/data/translations/app.tsv:3', output)

    def test_a_key_handed_to_a_wrapper_without_a_row_is_named(self):
        # Keys that reach the lookup later: a looked-up label, an undo step,
        # a notice table, a helper named for one file. Each stands on its own
        # line, so the line names which one was missed.
        code, output = run_check(
            'void f(Model &model) {\n'
            '    new StudioLabel(QStringLiteral("新しい札"), StudioLabel::Text::LookedUp, 13, c);\n'
            '    model.pushUndo(QStringLiteral("新しい操作"));\n'
            '    ORVEL_KIND(newKind, Severity::info, Handling::kept, Category::symbols,\n'
            '               "新しい知らせ %d 音", nullptr, {"保存", "新しいボタン"})\n'
            '    new StudioLabel(QStringLiteral("書いたまま"), StudioLabel::Text::AsWritten, 13, c);\n'
            '    model.pushUndo(QStringLiteral("保存"));\n'
            '    model.editSong(label(QStringLiteral("入れ子の呼び出し")), [] { return u"中身"; });\n'
            '}\n')
        self.assertEqual(code, 1)
        first = len(SOURCE.splitlines()) + 1  # the line of "void f"
        for offset, key in ((1, "新しい札"), (2, "新しい操作"), (4, "新しい知らせ %d 音"),
                            (4, "新しいボタン")):
            self.assertIn(f'src/app/texts.cpp:{first + offset}: no translation row for "{key}"',
                          output)
        # Shown as written, already in the table, or not the wrapper's own
        # argument: no report.
        for key in ("書いたまま", "保存", "入れ子の呼び出し", "中身"):
            self.assertNotIn(f'"{key}"', output)
        self.assertEqual(len(output.splitlines()), 4, output)

    def test_a_wrapper_or_key_file_that_names_no_file_is_refused(self):
        # A file moved away takes its wrapper's keys out of the check unseen.
        for absent, expected in (
                ("src/app/ui/shell/app_menu_bar.cpp",
                 'the wrapper "addItem" names src/app/ui/shell/app_menu_bar.cpp, which is no file'),
                ("src/synthesis/progress_parser.cpp",
                 "the key file src/synthesis/progress_parser.cpp is no file")):
            with self.subTest(absent):
                code, output = run_check(absent=(absent,))
                self.assertEqual(code, 1)
                self.assertIn(expected, output)

    def test_a_row_with_an_empty_or_missing_language_is_named(self):
        code, output = run_check(extra_table="空の英語\t\t空的英语\t빈 영어\n"
                                             "空の中国語\tEmpty Chinese\t \t빈 중국어\n"
                                             "韓国語なし\tNo Korean\t没有韩语\n")
        self.assertEqual(code, 1)
        self.assertIn('resources/data/translations/later.tsv:1: "空の英語" has no English text', output)
        self.assertIn('resources/data/translations/later.tsv:2: "空の中国語" has no Chinese text', output)
        self.assertIn('resources/data/translations/later.tsv:3: "韓国語なし" has no Korean text', output)
        self.assertEqual(len(output.splitlines()), 3, output)


if __name__ == "__main__":
    CHECK = sys.argv.pop(1)
    unittest.main()
