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
whatever its name or the way the definition names it (a template's, a nested class's, through a
namespace alias or a typedef, a static data member): clang's own parser reads every source outside
ETree/ and the headers they include (python3-clang-14), so a definition is found as the compiler
finds it, and a source clang cannot read fails the check. Only a source that can see an ETree/
header is read: one whose includes, followed through the files they name, reach ETree/, or that
includes through a macro.
Headers outside SQLEngine/ (DSI/, Support/, ...) are free. Every include line of every source is
read, "SQLEngine/Folder/..." and paths relative to the including file alike; a failure names the
file, the line and the include. A folder missing from READS fails too, so a new one gets its place.
Usage: check-sqlengine-layers.py [source root] [-I folder ...]; the root defaults to this checkout,
and each -I folder (the build's generated headers) is searched for includes besides the root.
"""

import multiprocessing
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from include_layers import INCLUDE, include_lines, main as run, sources  # noqa: E402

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


# Declarations that define a member of a class outside its body; the class kinds they belong to.
MEMBER_KINDS = ("CXX_METHOD", "CONSTRUCTOR", "DESTRUCTOR", "CONVERSION_FUNCTION", "FUNCTION_TEMPLATE", "VAR_DECL")
CLASS_KINDS = ("CLASS_DECL", "STRUCT_DECL", "UNION_DECL", "CLASS_TEMPLATE", "CLASS_TEMPLATE_PARTIAL_SPECIALIZATION")
# Scopes a definition outside a class body can stand in.
SCOPE_KINDS = ("NAMESPACE", "LINKAGE_SPEC", "UNEXPOSED_DECL")


def in_folder(path, folder):
    """Whether path lies below folder."""
    return path.startswith(folder + os.sep)


def execution_class(cursor, etree):
    """The classes around a member (outer::inner) when an ETree/ header declares one of them, or None."""
    classes = []
    while cursor is not None and cursor.kind.name in CLASS_KINDS:
        classes.insert(0, cursor)
        cursor = cursor.semantic_parent
    for cursor in classes:
        # Where the class is defined; a forward declaration in ETree/ declares nothing.
        definition = cursor.get_definition()
        place = (definition if definition is not None else cursor.canonical).location.file
        if place is not None and in_folder(os.path.realpath(place.name), etree):
            return "::".join(outer.spelling for outer in classes)
    return None


def read_unit(job):
    """What clang reads of one source: (the failures it finds, the files it included)."""
    import clang.cindex as cindex

    path, engine, include_dirs = job
    etree = os.path.join(engine, "ETree")
    arguments = ["-x", "c++", "-std=c++17"] + ["-I" + folder for folder in include_dirs]
    try:
        unit = cindex.Index.create().parse(path, args=arguments,
                                           options=cindex.TranslationUnit.PARSE_SKIP_FUNCTION_BODIES)
    except cindex.TranslationUnitLoadError as error:
        return [(os.path.realpath(path), 0, "clang could not read it: %s" % error)], []
    failures = [(os.path.realpath(d.location.file.name if d.location.file else path), d.location.line,
                 "clang could not read it: %s" % d.spelling)
                for d in unit.diagnostics if d.severity >= cindex.Diagnostic.Error]
    # A definition lies in the file of the scope around it, so only the scopes of the engine's
    # sources outside ETree/ are walked (not the standard library's, nor other libraries').
    outside = {}
    pending = list(unit.cursor.get_children())
    while pending:
        cursor = pending.pop()
        place = cursor.location.file
        if place is None:
            continue
        if place.name not in outside:
            file = os.path.realpath(place.name)
            outside[place.name] = file if in_folder(file, engine) and not in_folder(file, etree) else None
        file = outside[place.name]
        if file is None:
            continue
        kind = cursor.kind.name
        if kind in SCOPE_KINDS:
            pending.extend(cursor.get_children())
            continue
        # A member declared outside its class's body is defined there (clang reports a skipped
        # body as no definition).
        if kind not in MEMBER_KINDS:
            continue
        owner = execution_class(cursor.semantic_parent, etree)
        if owner:
            line = cursor.extent.start.line
            failures.append((file, line, "a member of %s is defined outside ETree/" % owner))
    included = [os.path.realpath(inclusion.include.name) for inclusion in unit.get_includes()]
    return failures, included


MACRO_INCLUDE = re.compile(r"^\s*#\s*include\s*[A-Za-z_]")


def execution_reach(engine, folders):
    """A test of whether a file can see an ETree/ header: whether its includes, followed through the
    files they name (beside the includer, then in folders), reach ETree/. An include found nowhere
    there is a system or another library's header, which names none; an include through a macro
    cannot be followed and counts as reaching."""
    etree = os.path.join(engine, "ETree")
    named = {}

    def includes(path):
        if path not in named:
            found = []
            with open(path, encoding="utf-8", errors="replace") as stream:
                for line in stream:
                    if MACRO_INCLUDE.match(line):
                        found.append(None)
                        continue
                    match = INCLUDE.match(line)
                    if not match:
                        continue
                    places = ([os.path.dirname(path)] if match.group(1) == '"' else []) + folders
                    for place in places:
                        candidate = os.path.realpath(os.path.join(place, match.group(2)))
                        if os.path.isfile(candidate):
                            found.append(candidate)
                            break
            named[path] = found
        return named[path]

    def reaches(path):
        seen = set()
        pending = [os.path.realpath(path)]
        while pending:
            current = pending.pop()
            if current is None or in_folder(current, etree):
                return True
            if current not in seen:
                seen.add(current)
                pending.extend(includes(current))
        return False

    return reaches


def member_failures(root, engine, outside, include_dirs):
    """The members of classes that ETree/ headers declare which sources outside ETree/ define."""
    try:
        import clang.cindex  # noqa: F401
    except ImportError:
        return ["SQLEngine/: clang's Python bindings are missing: install python3-clang-14 (scripts/install-deps.sh)"]
    folders = [os.path.realpath(root)] + [os.path.realpath(folder) for folder in include_dirs]
    # A file that cannot see an execution class cannot define its members.
    reaches = execution_reach(engine, folders)
    outside = [path for path in outside if reaches(path)]
    units = [path for path in outside if not path.endswith((".h", ".hpp", ".inl"))]
    found = []
    # One process a core this process may run on: the walk of each unit holds the interpreter's
    # lock.
    with multiprocessing.get_context("fork").Pool(len(os.sched_getaffinity(0)) or 1) as pool:
        results = pool.map(read_unit, [(path, engine, folders) for path in units], chunksize=4)
        included = {path for _, paths in results for path in paths}
        # A header no source includes is read on its own.
        alone = [path for path in outside if path.endswith((".h", ".hpp", ".inl")) and path not in included]
        results += pool.map(read_unit, [(path, engine, folders) for path in alone])
    for failures, _ in results:
        found.extend(failures)
    texts = {}
    shown = []
    for file, line, what in sorted(set(found)):
        if file not in texts:
            texts[file] = lines(file) if os.path.isfile(file) else []
        text = texts[file][line - 1].strip() if 0 < line <= len(texts[file]) else ""
        shown.append("%s:%d: %s: %s" % (os.path.relpath(file, os.path.realpath(root)), line, text, what))
    return shown


def check(root, include_dirs=()):
    """The failures under root/SQLEngine, one line each."""
    engine = os.path.realpath(os.path.join(root, "SQLEngine"))
    failures = []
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
        else:
            outside.append(path)
    if outside:
        failures.extend(member_failures(root, engine, outside, include_dirs))
    return failures


def main():
    arguments = sys.argv[1:]
    include_dirs = [arguments[i + 1] for i, argument in enumerate(arguments[:-1]) if argument == "-I"]
    roots = [a for i, a in enumerate(arguments) if a != "-I" and (i == 0 or arguments[i - 1] != "-I")]
    sys.argv[1:] = roots
    return run("SQLEngine", lambda root: check(root, include_dirs), "includes in SQLEngine/ run down its pipeline",
               "includes in SQLEngine/ must run down its pipeline (see SQLEngine/README.md)")


if __name__ == "__main__":
    sys.exit(main())
