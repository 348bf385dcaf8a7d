#!/usr/bin/env python3
"""Runs tools/check-layers over small source trees: one that keeps the
layers, and ones with a single include that breaks them.

Usage: check_layers_test.py PATH/TO/check-layers
"""

import os
import subprocess
import sys
import tempfile
import unittest

CHECK = None

# A tree that keeps the layers: every area includes itself and lower ones,
# a ui folder includes core areas and lower ui folders, main.cpp anything.
CLEAN = {
    "src/base/text.h": [],
    "src/lyrics/kana.h": ["base/text.h"],
    "src/model/song.h": ["lyrics/kana.h", "base/text.h", "model/ticks.h"],
    "src/model/ticks.h": [],
    "src/import/reader.cpp": ["model/song.h", "validation/rules.h"],
    "src/synthesis/engine.cpp": ["audio/mixer.h", "validation/rules.h"],
    "src/audio/mixer.h": ["model/song.h"],
    "src/validation/rules.h": ["model/song.h"],
    "src/editor/canvas.h": ["import/reader.h", "synthesis/engine.h"],
    "src/app/state.h": ["editor/canvas.h"],
    "src/web/server.cpp": ["app/state.h"],
    "src/base/ui/button.h": ["app/state.h", "web/server.h"],
    "src/synthesis/ui/progress.h": ["base/ui/button.h", "synthesis/engine.h"],
    "src/editor/ui/canvas_view.h": ["synthesis/ui/progress.h", "validation/ui/list.h"],
    "src/app/ui/window.h": ["editor/ui/canvas_view.h", "base/ui/button.h"],
    "src/help/ui/guide.h": ["app/ui/window.h", "help/guide.h"],
    "src/main.cpp": ["help/ui/guide.h", "ai/ui/chat.h", "app/state.h"],
}


def write_tree(root, files):
    for path, includes in files.items():
        full = os.path.join(root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w", encoding="utf-8") as stream:
            stream.write("#pragma once\n")
            for include in includes:
                if include.startswith("<"):
                    stream.write(f"#include {include}\n")
                else:
                    stream.write(f'#include "{include}"\n')
            stream.write("#include <QString>\n")


def run_check(files, readme=None):
    with tempfile.TemporaryDirectory() as root:
        write_tree(root, files)
        if readme is not None:
            with open(os.path.join(root, "src", "README.md"), "w", encoding="utf-8") as stream:
                stream.write(readme)
        result = subprocess.run([sys.executable, CHECK, root], capture_output=True, text=True)
        return result.returncode, result.stdout


class CheckLayersTest(unittest.TestCase):
    def test_a_tree_that_keeps_the_layers_passes(self):
        code, output = run_check(CLEAN)
        self.assertEqual(code, 0, output)

    def test_each_broken_include_fails_with_its_place_and_both_areas(self):
        cases = [
            # (file, includes, expected line)
            ("src/model/song.h", ["model/ticks.h", "app/state.h"],
             "src/model/song.h:3: model includes app, a higher layer (app/state.h)"),
            ("src/import/reader.cpp", ["synthesis/engine.h"],
             "src/import/reader.cpp:2: import includes synthesis, an area beside it"),
            ("src/web/server.cpp", ["help/guide.h"],
             "src/web/server.cpp:2: web includes help, an area beside it"),
            ("src/editor/canvas.h", ["editor/ui/canvas_view.h"],
             "src/editor/canvas.h:2: editor includes editor/ui, a higher layer"),
            ("src/base/ui/button.h", ["app/ui/window.h"],
             "src/base/ui/button.h:2: base/ui includes app/ui, a higher layer"),
            ("src/validation/ui/list.h", ["synthesis/ui/progress.h"],
             "src/validation/ui/list.h:2: validation/ui includes synthesis/ui, an area beside it"),
            ("src/lyrics/kana.h", ["shelf/thing.h"],
             "src/lyrics/kana.h:2: lyrics includes shelf, which is not in the layer table"),
            # Quoted includes are found beside the including file first, as
            # the compiler finds them, so a relative path counts as the
            # area it reaches.
            ("src/model/song.h", ["../app/state.h"],
             "src/model/song.h:2: model includes app, a higher layer (../app/state.h)"),
            ("src/editor/canvas.h", ["ui/canvas_view.h"],
             "src/editor/canvas.h:2: editor includes editor/ui, a higher layer (ui/canvas_view.h)"),
            ("src/audio/mixer.h", ["./../editor/canvas.h"],
             "src/audio/mixer.h:2: audio includes editor, a higher layer"),
            # A header the tree does not hold yet still counts by where it
            # would be.
            ("src/validation/rules.h", ["ui/panel.h"],
             "src/validation/rules.h:2: validation includes validation/ui, a higher layer"),
            ("src/lyrics/kana.h", ["../model/not_written_yet.h"],
             "src/lyrics/kana.h:2: lyrics includes model, a higher layer"),
            # src/ is on every target's include path, so an angle-bracket
            # include of an area compiles anywhere and counts the same.
            ("src/editor/canvas.h", ["<app/state.h>"],
             "src/editor/canvas.h:2: editor includes app, a higher layer (app/state.h)"),
            ("src/base/ui/button.h", ["<vector>", "<app/ui/window.h>"],
             "src/base/ui/button.h:3: base/ui includes app/ui, a higher layer (app/ui/window.h)"),
            ("src/import/reader.cpp", ["<synthesis/engine.h>"],
             "src/import/reader.cpp:2: import includes synthesis, an area beside it"),
            ("src/model/song.h", ["<app/not_written_yet.h>"],
             "src/model/song.h:2: model includes app, a higher layer"),
            ("src/lyrics/kana.h", ["<shelf/thing.h>"],
             "src/lyrics/kana.h:2: lyrics includes shelf, which is not in the layer table"),
        ]
        for path, includes, expected in cases:
            with self.subTest(path=path, includes=includes):
                files = dict(CLEAN)
                files[path] = includes
                if expected.endswith("not in the layer table"):
                    files["src/shelf/thing.h"] = []
                code, output = run_check(files)
                self.assertEqual(code, 1, output)
                self.assertIn(expected, output)

    def test_relative_includes_that_keep_the_layers_pass(self):
        files = dict(CLEAN)
        # Beside the file, up to a lower area, and down into its own ui
        # folder from a ui file; a path that leaves src/ is not checked.
        files["src/model/song.h"] = ["ticks.h", "../lyrics/kana.h", "./ticks.h"]
        files["src/editor/ui/canvas_view.h"] = ["../canvas.h", "../../base/ui/button.h"]
        files["src/app/state.h"] = ["../../tests/helper.h", "editor/canvas.h"]
        files["src/app/ui/window.h"] = ["../state.h", "window_parts.h"]
        code, output = run_check(files)
        self.assertEqual(code, 0, output)

    def test_angle_bracket_includes_that_keep_the_layers_pass(self):
        files = dict(CLEAN)
        # Areas reached through the include path, and outside libraries
        # (their first folder is no folder of src/).
        files["src/editor/canvas.h"] = ["<import/reader.h>", "<synthesis/engine.h>", "<editor/ui_free.h>"]
        files["src/app/ui/window.h"] = ["<editor/ui/canvas_view.h>", "<QtWidgets/QWidget>", "<gtest/gtest.h>",
                                        "<vector>"]
        code, output = run_check(files)
        self.assertEqual(code, 0, output)

    def test_sub_folders_belong_to_their_area(self):
        # A concern's folder inside an area (src/<area>/<concern>/, and
        # src/<area>/ui/<concern>/ for its views) has the area's layer: it
        # includes its neighbours and lower layers freely, never upwards.
        files = dict(CLEAN)
        files["src/editor/canvas/grid.h"] = ["editor/rulers/bars.h", "../canvas.h", "model/song.h"]
        files["src/editor/rulers/bars.h"] = ["editor/canvas/grid.h"]
        files["src/editor/ui/canvas/grid_view.h"] = ["editor/canvas/grid.h", "editor/ui/canvas_view.h",
                                                     "../rulers/ruler_view.h", "base/ui/button.h"]
        files["src/editor/ui/rulers/ruler_view.h"] = ["editor/ui/canvas/grid_view.h"]
        files["src/app/ui/home/home_view.h"] = ["editor/ui/canvas/grid_view.h", "app/ui/window.h"]
        code, output = run_check(files)
        self.assertEqual(code, 0, output)

        cases = [
            ("src/editor/canvas/grid.h", ["editor/ui/canvas/grid_view.h"],
             "src/editor/canvas/grid.h:2: editor includes editor/ui, a higher layer"),
            ("src/editor/canvas/grid.h", ["../ui/canvas/grid_view.h"],
             "src/editor/canvas/grid.h:2: editor includes editor/ui, a higher layer"),
            ("src/editor/ui/canvas/grid_view.h", ["app/ui/home/home_view.h"],
             "src/editor/ui/canvas/grid_view.h:2: editor/ui includes app/ui, a higher layer"),
            ("src/editor/ui/canvas/grid_view.h", ["app/state.h"], None),
        ]
        for path, includes, expected in cases:
            with self.subTest(path=path, includes=includes):
                broken = dict(files)
                broken[path] = includes
                code, output = run_check(broken)
                if expected is None:
                    self.assertEqual(code, 0, output)
                else:
                    self.assertEqual(code, 1, output)
                    self.assertIn(expected, output)

    def test_a_folder_missing_from_the_table_fails(self):
        files = dict(CLEAN)
        files["src/shelf/thing.h"] = []
        code, output = run_check(files)
        self.assertEqual(code, 1, output)
        self.assertIn("src/shelf/thing.h: area shelf is not in the layer table", output)


# The map of CLEAN's folders that src/README.md must name.
MAP = "`app/ui/`, `base/ui/`, `synthesis/ui/`, `editor/ui/`, `help/ui/`\n"


class CheckMapTest(unittest.TestCase):
    def test_a_readme_naming_every_app_and_ui_folder_passes(self):
        files = dict(CLEAN)
        files["src/app/autosave/manager.h"] = ["app/state.h"]
        files["src/editor/ui/canvas/grid_view.h"] = []
        code, output = run_check(files, MAP + "`app/autosave/` and `editor/ui/canvas/`\n")
        self.assertEqual(code, 0, output)

    def test_an_unnamed_folder_and_a_crowded_app_top_fail(self):
        cases = [
            ({"src/app/lifecycle/end.h": []}, "src/app/lifecycle/: not named in src/README.md"),
            ({"src/app/ui/mixer/strip.h": []}, "src/app/ui/mixer/: not named in src/README.md"),
            ({"src/web/ui/sheet.h": []}, "src/web/ui/: not named in src/README.md"),
            ({f"src/app/part_{n}.h": [] for n in range(45)},
             "src/app/: 46 source files at its top, over 45"),
        ]
        for extra, expected in cases:
            with self.subTest(expected=expected):
                files = dict(CLEAN)
                files.update(extra)
                code, output = run_check(files, MAP)
                self.assertEqual(code, 1, output)
                self.assertIn(expected, output)

    def test_forty_five_files_at_the_app_top_pass(self):
        files = dict(CLEAN)
        files.update({f"src/app/part_{n}.h": [] for n in range(44)})
        code, output = run_check(files, MAP)
        self.assertEqual(code, 0, output)


if __name__ == "__main__":
    CHECK = sys.argv.pop(1)
    unittest.main()
