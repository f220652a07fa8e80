#!/usr/bin/env python3
"""Checks that includes between the sub-folders of Fenro/ run one way.

The sub-folders, from the bottom:
- Utils/: the settings record, the connection keys, product settings and small text helpers.
- Core/: the driver objects (driver, environment, connection, statement), the settings readers,
  and the interfaces through which they reach the layers above: the backend client and its
  factory (IFenroHiveClient, IFenroHiveClientFactory) and the data engine's services
  (IFenroEngineServices). The layers above install their implementations from the driver's entry.
- SQLizer/: statement texts in the server's dialect, and the result columns of its type names.
- HiveClient/: backend connections, the client's RPCs and result fetching.
- DataEngine/: the data engine, query executor, result sets and catalog metadata.

A file may include headers of its own folder and of the folders below it, never of one above.
Every include line of every source under Fenro/ is read, "Fenro/Folder/..." and paths relative to
the including file alike; a failure names the file, the line and the include. A sub-folder missing from LAYERS fails too, so a new one gets its place here.
Usage: check-fenro-layers.py [source root]; the root defaults to this checkout.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from include_layers import include_lines, main as run, sources  # noqa: E402

LAYERS = ["Utils", "Core", "SQLizer", "HiveClient", "DataEngine"]


def target_folder(include, quoted, folder, fenro):
    """The sub-folder of Fenro/ that an include names, or None for a header outside Fenro/."""
    parts = include.split("/")
    if len(parts) > 2 and parts[0] == "Fenro":
        return parts[1]
    if quoted:
        relative = os.path.relpath(os.path.normpath(os.path.join(folder, include)), fenro).split(os.sep)
        if len(relative) > 1 and relative[0] != "..":
            return relative[0]
    return None


def check(root):
    """The failures under root/Fenro, one line each."""
    fenro = os.path.join(root, "Fenro")
    rank = {name: index for index, name in enumerate(LAYERS)}
    failures = []
    for folder, own, path in sources(fenro):
        shown = os.path.relpath(path, root)
        if own not in rank:
            failures.append("%s: folder Fenro/%s has no place in the layer order" % (shown, own))
            continue
        for number, line, include, quoted in include_lines(path):
            target = target_folder(include, quoted, folder, fenro)
            if not target:
                continue
            if target not in rank:
                failures.append("%s:%d: %s: Fenro/%s has no place in the layer order" % (shown, number, line, target))
            elif rank[target] > rank[own]:
                failures.append("%s:%d: %s: %s/ may not include %s/, which lies above it"
                                % (shown, number, line, own, target))
    return failures


def main():
    return run("Fenro", check, "includes inside Fenro/ run one way: %s" % " <- ".join(LAYERS),
               "includes inside Fenro/ must run %s (see scripts/check-fenro-layers.py)" % " <- ".join(LAYERS))


if __name__ == "__main__":
    sys.exit(main())
