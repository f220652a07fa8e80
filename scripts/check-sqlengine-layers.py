#!/usr/bin/env python3
"""Checks that includes in SQLEngine/ run down its pipeline, each stage reading the ones before it.

The engine's folders form a pipeline: Parser/ -> AETree/ and AEBuilder/ -> AEOptimizer/ ->
Materializer/ -> ETree/. The execution side keeps to these rules:
- Materializer/ includes only AETree/ with the indexable predicates read from it (Indexes/), the
  optimizer (AEOptimizer/, AEManipulator/), ETree/, DSIExt/, Core/ and itself;
- ETree/ (its operators' own tables in ETree/Tables/ too) includes only DSIExt/, Core/, Memory/ and itself, never
  AETree/ or AEBuilder/;
- the other folders reach Materializer/ through one header: every include of Materializer/ from
  outside it names the same header;
- AETree/ reads AEBuilder/ only through the builder's scope and names (AEQueryScope, AEQTableName)
  and the scalar-function metadata it already calls back; no further header of the builder.
Headers outside SQLEngine/ (DSI/, Support/, ...) are free. Every include line of every source under
SQLEngine/ is read, "SQLEngine/Folder/..." and paths relative to the including file alike; a failure
names the file, the line and the include.
Usage: check-sqlengine-layers.py [source root]; the root defaults to this checkout.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from include_layers import include_lines, main as run, sources  # noqa: E402

ALLOWED = {
    "Materializer": {"Materializer", "AETree", "Indexes", "AEOptimizer", "AEManipulator", "ETree", "DSIExt", "Core"},
    "ETree": {"ETree", "DSIExt", "Core", "Memory"},
}
ENTRY_FOLDER = "Materializer"
# Headers of a folder above that a folder may still read, each a call-back of the design.
CALL_BACKS = {
    ("AETree", "AEBuilder"): {"AEBuilder/AEQueryScope.h", "AEBuilder/AEQTableName.h",
                              "AEBuilder/Value/AEScalarFnMetadataFactory.h"},
}


def target_path(include, quoted, folder, engine):
    """The include as a path below SQLEngine/ ("ETree/X.h"), or None for a header outside it."""
    parts = include.split("/")
    if len(parts) > 2 and parts[0] == "SQLEngine":
        return "/".join(parts[1:])
    if quoted:
        relative = os.path.relpath(os.path.normpath(os.path.join(folder, include)), engine).split(os.sep)
        if len(relative) > 1 and relative[0] != "..":
            return "/".join(relative)
    return None


def includes(engine):
    """(shown file, its folder below SQLEngine/, line number, line, target path) of every include."""
    for folder, own, path in sources(engine):
        for number, line, include, quoted in include_lines(path):
            target = target_path(include, quoted, folder, engine)
            if target:
                yield os.path.relpath(path, os.path.dirname(engine)), own, number, line, target


def check(root):
    """The failures under root/SQLEngine, one line each."""
    failures = []
    entries = {}
    for shown, own, number, line, target in includes(os.path.join(root, "SQLEngine")):
        folder = target.split("/")[0]
        place = "%s:%d: %s" % (shown, number, line)
        if own in ALLOWED and folder not in ALLOWED[own]:
            failures.append("%s: %s/ may not include %s/, which it does not read" % (place, own, folder))
        call_backs = CALL_BACKS.get((own, folder))
        if call_backs is not None and target not in call_backs:
            failures.append("%s: %s/ reads %s/ only through %s" % (place, own, folder, ", ".join(sorted(call_backs))))
        if folder == ENTRY_FOLDER and own != ENTRY_FOLDER:
            entries.setdefault(target, []).append(place)
    if len(entries) > 1:
        seen = ", ".join(sorted(entries))
        for target in sorted(entries):
            for place in entries[target]:
                failures.append("%s: %s/ is reached through one header, not several (%s)" % (place, ENTRY_FOLDER, seen))
    return failures


def main():
    return run("SQLEngine", check, "includes in SQLEngine/ run down its pipeline",
               "includes in SQLEngine/ must run down its pipeline (see scripts/check-sqlengine-layers.py)")


if __name__ == "__main__":
    sys.exit(main())
