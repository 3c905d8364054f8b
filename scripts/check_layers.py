#!/usr/bin/env python3
"""check_layers.py [ROOT]: fails on an include that points up the layers.

Every folder of the product is a layer, and a file may include only its own
layer and the layers below it (LAYERS, lowest first; layers of one rank do not
include each other). tools/ and tests/ may include anything. The portable
layers never include the Win32 kit (base/win) or a Windows system header,
except in a file whose name ends in _win.cpp, the Windows sibling of a
portable interface. Prints one line per offending include; exit status 1 on
any, 0 for a clean tree.
"""
import os
import re
import sys

# (folder, rank): a file may include folders of a lower rank, and its own.
LAYERS = [
    ("base", 0),
    ("base/win", 1),
    ("recovery", 2),
    ("contacts", 3),
    ("deepscan", 4),
    ("export", 5),
    ("adb", 6),
    ("platform", 7),
    ("ui/framework", 8),
    ("ui/controls", 9),
    ("ui/dialogs", 10),
    ("app", 11),
    ("updater", 11),
]
PORTABLE = {"base", "recovery", "contacts", "deepscan", "export", "adb"}
WINDOWS_HEADERS = {
    "windows.h", "winsock2.h", "ws2tcpip.h", "winhttp.h", "shellapi.h", "shlobj.h", "commctrl.h",
    "objbase.h", "gdiplus.h", "tchar.h", "winreg.h", "winuser.h", "wingdi.h",
}
SOURCE_SUFFIXES = (".h", ".hpp", ".c", ".cpp", ".rc")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.MULTILINE)
# Longest folder first, so base/win wins over base.
BY_LENGTH = sorted(LAYERS, key=lambda layer: -len(layer[0]))


def layer_of(path):
    for folder, rank in BY_LENGTH:
        if path == folder or path.startswith(folder + "/"):
            return folder, rank
    return None


def problems_in(root):
    found = []
    for folder, _ in LAYERS:
        top = os.path.join(root, folder)
        if not os.path.isdir(top):
            found.append(f"{folder}/: layer folder missing")
            continue
        for dirpath, _, names in os.walk(top):
            for name in sorted(names):
                if not name.endswith(SOURCE_SUFFIXES):
                    continue
                path = os.path.relpath(os.path.join(dirpath, name), root).replace(os.sep, "/")
                own = layer_of(path)
                if own is None or own[0] != folder:
                    continue  # a nested layer's file, checked as that layer's
                with open(os.path.join(dirpath, name), encoding="utf-8", errors="replace") as f:
                    text = f.read()
                for match in INCLUDE.finditer(text):
                    line = text.count("\n", 0, match.start()) + 1
                    where = f"{path}:{line}"
                    bracket, target = match.group(1), match.group(2)
                    windows_sibling = name.endswith("_win.cpp")
                    if bracket == "<":
                        if (folder in PORTABLE and not windows_sibling
                                and target.lower() in WINDOWS_HEADERS):
                            found.append(f"{where}: portable layer {folder}/ includes <{target}>")
                        continue
                    other = layer_of(target)
                    if other is None:
                        top_folder = target.split("/")[0]
                        if top_folder in ("tools", "tests"):
                            found.append(f"{where}: {folder}/ includes {target}")
                        continue
                    if other[0] == folder:
                        continue
                    if other[1] >= own[1]:
                        found.append(f"{where}: {folder}/ includes {target} of {other[0]}/, "
                                     f"which is not below it")
                    elif (other[0] == "base/win" and folder in PORTABLE and not windows_sibling):
                        found.append(f"{where}: portable layer {folder}/ includes {target}")
    return found


def main(argv):
    root = argv[1] if len(argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    found = problems_in(root)
    for line in found:
        print(line)
    print(f"check_layers: {len(found)} include(s) against the layers")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
