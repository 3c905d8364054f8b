#!/usr/bin/env python3
"""The layer check on the real tree (clean) and on copies of it with one
include against the layers added on purpose (each must be reported)."""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.abspath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
SCRIPT = os.path.join(ROOT, "scripts", "check_layers.py")
LAYER_TOPS = ["base", "recovery", "contacts", "deepscan", "export", "adb", "platform", "ui", "app", "updater"]


sys.path.insert(0, os.path.dirname(SCRIPT))
import check_layers  # noqa: E402


def run_check(root):
    return subprocess.run([sys.executable, SCRIPT, root], capture_output=True, text=True)


class CheckLayersTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.scratch = tempfile.mkdtemp(prefix="check_layers_")
        cls.tree = os.path.join(cls.scratch, "tree")
        for top in LAYER_TOPS:
            shutil.copytree(os.path.join(ROOT, top), os.path.join(cls.tree, top),
                            ignore=shutil.ignore_patterns("*.png", "*.bmp", "*.gif", "*.ico", "*.md"))
        # The cases look only at what their include adds (the tree's own state
        # is the real-tree test's business).
        cls.baseline = set(check_layers.problems_in(cls.tree))

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.scratch, ignore_errors=True)

    def problems_with(self, path, include):
        """What the check finds in the copy once `include` is added to `path`."""
        target = os.path.join(self.tree, path)
        with open(target, encoding="utf-8") as f:
            original = f.read()
        try:
            with open(target, "w", encoding="utf-8") as f:
                f.write(original + f"\n#include {include}\n")
            return [p for p in check_layers.problems_in(self.tree) if p not in self.baseline]
        finally:
            with open(target, "w", encoding="utf-8") as f:
                f.write(original)

    def test_the_repository_passes(self):
        result = run_check(ROOT)
        self.assertEqual(result.returncode, 0, result.stdout)

    def test_an_include_against_the_layers_fails(self):
        cases = [
            # (file, include): each points up, sideways or out of the product.
            ("base/codepage.h", '"contacts/type_labels.h"'),
            ("base/codepage_win.cpp", '"base/win/app_icon.h"'),
            ("recovery/carved_text.cpp", '"contacts/type_labels.h"'),
            ("contacts/loading.cpp", '"deepscan/deep_scan.h"'),
            ("deepscan/deep_scan.cpp", '"export/deep_txt.h"'),
            ("adb/byte_stream.cpp", '"platform/droidgate/commands.h"'),
            ("platform/siftdb/siftdb_reader.cpp", '"ui/framework/geometry.h"'),
            ("ui/framework/geometry.cpp", '"ui/controls/strip.h"'),
            ("ui/controls/strip.cpp", '"ui/dialogs/text_wrap.h"'),
            ("ui/dialogs/text_wrap.cpp", '"app/acquisition_plan.h"'),
            ("app/acquisition_plan.cpp", '"updater/updater_args.h"'),
            ("updater/updater_args.cpp", '"app/acquisition_plan.h"'),
            ("contacts/loading.cpp", '"tools/cli/cli_command.h"'),
            # The portable layers stay free of Windows outside _win.cpp siblings.
            ("adb/byte_stream.cpp", "<windows.h>"),
            ("contacts/loading.cpp", "<Windows.h>"),
            ("recovery/btree_page.h", '"base/win/app_icon.h"'),
        ]
        for path, include in cases:
            with self.subTest(path=path, include=include):
                problems = self.problems_with(path, include)
                self.assertEqual(len(problems), 1, problems)
                self.assertTrue(problems[0].startswith(path + ":"), problems)

    def test_an_include_down_the_layers_passes(self):
        cases = [
            ("app/acquisition_plan.cpp", '"ui/dialogs/text_wrap.h"'),
            ("updater/updater_args.cpp", '"platform/qzutility/update_manifest.h"'),
            ("export/deep_txt.cpp", '"recovery/btree_page.h"'),
            ("contacts/tk_txt_file_win.cpp", "<windows.h>"),
            ("contacts/tk_txt_file_win.cpp", '"base/win/app_icon.h"'),
            ("ui/framework/window.cpp", "<windows.h>"),
        ]
        for path, include in cases:
            with self.subTest(path=path, include=include):
                self.assertEqual(self.problems_with(path, include), [])

    def test_the_program_fails_on_an_upward_include(self):
        target = os.path.join(self.tree, "base/codepage.h")
        with open(target, encoding="utf-8") as f:
            original = f.read()
        try:
            with open(target, "a", encoding="utf-8") as f:
                f.write('\n#include "app/acquisition_plan.h"\n')
            result = run_check(self.tree)
        finally:
            with open(target, "w", encoding="utf-8") as f:
                f.write(original)
        self.assertEqual(result.returncode, 1, result.stdout)
        self.assertIn("base/codepage.h:", result.stdout)

    def test_a_missing_layer_folder_fails(self):
        shutil.move(os.path.join(self.tree, "adb"), os.path.join(self.scratch, "adb"))
        try:
            result = run_check(self.tree)
        finally:
            shutil.move(os.path.join(self.scratch, "adb"), os.path.join(self.tree, "adb"))
        self.assertEqual(result.returncode, 1)
        self.assertIn("adb/: layer folder missing", result.stdout)


if __name__ == "__main__":
    unittest.main()
