#!/usr/bin/env python3
"""Checks that includes in SQLEngine/ run one way, down the pipeline that SQLEngine/README.md shows.

Each folder may include itself and the folders READS lists for it, nothing else of the engine:
- Core/ (errors, names, stack guards) reads none; DSIExt/ (the data-engine bases, interfaces and
  contexts) reads Core/; Metadata/ (catalog row sources) and Parser/ read those two.
- The algebra side: AETree/ reads Parser/; AEManipulator/ the tree; AEOptimizer/ the manipulator;
  AEBuilder/ the parser, the tree, the manipulator and Metadata/; Indexes/ (the indexable
  predicates) the tree and the manipulator.
- ETree/, its operators' own tables (ETree/Tables/) included, reads only DSIExt/ and Core/; of
  ETree/Relational/ its tables read only the operators' interface (TABLES_READ); and
  no ETree file names an algebra-tree type, even in a comment: an execution node takes plain
  data. The AE names that Core/ declares (AEJoinType) are the ground's, shared by both trees.
- Materializer/ turns algebra trees into execution trees and reads both sides; Pipeline/, which
  drives a statement through the stages, reads every folder and is read by none.
Besides, no source outside ETree/ defines a member of a class that an ETree/ header declares,
whatever its name, a template's (Name<T>::Member) included.
Headers outside SQLEngine/ (DSI/, Support/, ...) are free. Every include line of every source is
read, "SQLEngine/Folder/..." and paths relative to the including file alike; a failure names the
file, the line and the include. A folder missing from READS fails too, so a new one gets its place.
Usage: check-sqlengine-layers.py [source root]; the root defaults to this checkout.
"""

import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from include_layers import include_lines, main as run, sources  # noqa: E402

GROUND = {"Core", "DSIExt"}
READS = {
    "Core": set(),
    "DSIExt": {"Core"},
    "Metadata": GROUND,
    "Parser": GROUND,
    "AETree": GROUND | {"Parser"},
    "AEManipulator": GROUND | {"Parser", "AETree"},
    "AEOptimizer": GROUND | {"Parser", "AETree", "AEManipulator"},
    "AEBuilder": GROUND | {"Metadata", "Parser", "AETree", "AEManipulator"},
    "Indexes": GROUND | {"Parser", "AETree", "AEManipulator"},
    "ETree": GROUND,
    "Materializer": GROUND | {"Parser", "AETree", "AEManipulator", "AEOptimizer", "Indexes", "ETree"},
}
READS["Pipeline"] = set(READS)
# ETree/Tables/ and ETree/Relational/ are one layer, joined only by the operators' interface: a
# table reads these headers of Relational/ and no other.
TABLES_READ = {"ETree/Relational/ETRelationalExpr.h", "ETree/Relational/ETRelationalRetriever.h"}
AE_NAME = re.compile(r"\bAE[A-Z][A-Za-z0-9_]*")
# A class or struct an ETree/ header defines at namespace scope (indented at most one level; not a
# forward declaration), whatever its name, templates included. A nested class's member is
# defined through its outer class's name.
CLASS = re.compile(r"^ {0,4}(?:template\s*<.*>\s*)?(?:class|struct)\s+(?:alignas\s*\([^)]*\)\s*)?(\w+)\b[^;]*$")
DECLARED = re.compile(r"\b(?:enum(?:\s+class)?|class|struct|using|typedef)\s+(AE\w+)")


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


def lines(path):
    with open(path, encoding="utf-8", errors="replace") as stream:
        return stream.read().splitlines()


def check(root):
    """The failures under root/SQLEngine, one line each."""
    engine = os.path.join(root, "SQLEngine")
    failures = []
    execution_classes = set()
    outside = []
    shared = set()
    for _, own, path in sources(engine):
        if own == "Core":
            for text in lines(path):
                shared.update(DECLARED.findall(text))
    for folder, own, path in sources(engine):
        shown = os.path.relpath(path, root)
        if own not in READS:
            failures.append("%s: folder SQLEngine/%s has no place in the pipeline" % (shown, own))
            continue
        for number, line, include, quoted in include_lines(path):
            target = target_path(include, quoted, folder, engine)
            if not target:
                continue
            reached = target.split("/")[0]
            if (os.path.relpath(path, engine).startswith("ETree/Tables/") and target.startswith("ETree/Relational/")
                    and target not in TABLES_READ):
                failures.append("%s:%d: %s: ETree/Tables/ reads only the operators' interface of ETree/Relational/"
                                % (shown, number, line))
            if reached == own:
                continue
            if reached not in READS:
                failures.append("%s:%d: %s: SQLEngine/%s has no place in the pipeline" % (shown, number, line, reached))
            elif reached not in READS[own]:
                failures.append("%s:%d: %s: %s/ may not include %s/, which it does not read" % (shown, number, line, own, reached))
        if own == "ETree":
            for number, text in enumerate(lines(path), 1):
                for name in AE_NAME.findall(text):
                    if name not in shared:
                        failures.append("%s:%d: %s: ETree/ names the algebra-tree type %s" % (shown, number, text.strip(), name))
                        break
                if path.endswith(".h"):
                    match = CLASS.match(text)
                    if match:
                        execution_classes.add(match.group(1))
        else:
            outside.append((shown, path))
    if execution_classes:
        # Name::Member( or, for a template, Name<T>::Member(, after a return type if any.
        member = re.compile(r"^(?:[\w:<>,*&][\w:<>,*& ]*[\s*&])?(%s)(?:<[^()]*>)?::~?\w+\s*\("
                            % "|".join(sorted(execution_classes)))
        for shown, path in outside:
            for number, text in enumerate(lines(path), 1):
                match = member.match(text)
                if match:
                    failures.append("%s:%d: %s: a member of %s is defined outside ETree/" % (shown, number, text.strip(), match.group(1)))
    return failures


def main():
    return run("SQLEngine", check, "includes in SQLEngine/ run down its pipeline",
               "includes in SQLEngine/ must run down its pipeline (see SQLEngine/README.md)")


if __name__ == "__main__":
    sys.exit(main())
