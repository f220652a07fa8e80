"""What the include checks of scripts/check-*-layers.py share: reading include lines and the command."""

import os
import re
import sys

SOURCE_SUFFIXES = (".h", ".hpp", ".inl", ".c", ".cc", ".cpp")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^">]+)[">]')


def sources(base):
    """(folder, its first folder below base, path) of every source in the sub-folders of base, sorted."""
    for folder, _, files in sorted(os.walk(base)):
        relative = os.path.relpath(folder, base)
        if relative == ".":
            continue
        for name in sorted(files):
            if name.endswith(SOURCE_SUFFIXES):
                yield folder, relative.split(os.sep)[0], os.path.join(folder, name)


def include_lines(path):
    """(line number, the line stripped, the included name, whether it is quoted) of every include."""
    with open(path, encoding="utf-8", errors="replace") as stream:
        for number, line in enumerate(stream, 1):
            match = INCLUDE.match(line)
            if match:
                yield number, line.strip(), match.group(2), match.group(1) == '"'


def main(folder, check, passed, failed):
    """Runs check(root) over the root named on the command line (default: this checkout); prints each
    failure, then failed or passed. Returns 1 on a failure, 2 when root has no such folder."""
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    if not os.path.isdir(os.path.join(root, folder)):
        print("no %s/ under %s" % (folder, root))
        return 2
    failures = check(root)
    for failure in failures:
        print(failure)
    print(failed if failures else passed)
    return 1 if failures else 0
