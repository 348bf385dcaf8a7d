#!/usr/bin/env python3
"""Runs tools/check-translations over small trees: lookups that all have
rows, and ones that miss a row.

Usage: check_translations_test.py PATH/TO/check-translations
"""

import os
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


def run_check(extra_source="", extra_table=""):
    with tempfile.TemporaryDirectory() as root:
        os.makedirs(os.path.join(root, "resources/data/translations"))
        os.makedirs(os.path.join(root, "src/app"))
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

    def test_a_key_repeated_with_other_translations_is_named(self):
        # The same row again is harmless; another translation of the key is
        # a row the program never shows.
        code, output = run_check(extra_table="保存\tSave\t保存\t저장\n"
                                             "%d 個の音\t%d tones\t%d 个音\t음 %d개\n")
        self.assertEqual(code, 1)
        self.assertNotIn('"保存"', output)
        self.assertIn('resources/data/translations/later.tsv:2: "%d 個の音" is translated '
                      'otherwise in resources/data/translations/app.tsv:3', output)


if __name__ == "__main__":
    CHECK = sys.argv.pop(1)
    unittest.main()
