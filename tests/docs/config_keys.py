#!/usr/bin/env python3
"""Checks docs/configuration.md against the connection keys the driver's sources read.

The keys are taken from the settings readers' call sites: the first argument of every
Read...Setting call and of the local lambdas that wrap one (a literal or a named constant), the
key tables those readers loop over ({ L"Key", &s.m_member } pairs and lists of key names), the
port reader's key, the key names given to the credential, TLS and proxy property objects, and
the driver-wide reads (TalvoSettingReader::ReadSetting("Key")). A key's default is, where one is
written as a literal: the value a defaults table or a reading lambda gives it, the value its
member is set to just before the read, or the member's initial value.

The page lists each key as one table row whose first cell is the key in backticks:
| `Key` | aliases | default | allowed values | effect |

Fails, naming each key, when the sources read a key the page does not list, the page lists a key
the sources do not read or lists one twice, or a default or the aliases differ (the alias table
in Fenro/Utils/FenroKeys.cpp). `--list` prints what the sources read.
"""

import os
import re
import sys

LIBRARIES = ["DriverSupport", "DriverOAuthSupport", "ThriftExtension", "Fenro", "Support", "DSI", "ODBC"]
IDENT = r"[A-Za-z][A-Za-z0-9_]*"

# Reader calls and the local lambdas that wrap them; the key is the first argument.
READER_CALL = re.compile(
    r"\b(?:Read\w*Setting|ReadSetting|ReadSwitch|read\w*|VerifyOptionalSetting|VerifyRequiredSetting)\(\s*"
    r"(?:talvo_wstring\(|\w+\.Key\()?"
    r"(L?\"(" + IDENT + r")\"|([A-Z][A-Z0-9_]+))")
# { L"Key", &member } or { CONSTANT, ... } rows of a key table.
TABLE_ROW = re.compile(r"\{\s*(?:L\"(" + IDENT + r")\"|([A-Z][A-Z0-9_]*_KEY[A-Z0-9_]*))\s*,\s*([^{}]*?)\}")
# Lists of key names handed to a reader loop: FOO_KEYS[] = { ... } and optional({ ... }).
KEY_LIST = re.compile(r"(?:\b(?!\w*ERROR)[A-Z_]+_KEYS\[\]\s*=|optional\()\s*\{([^{}]*)\}", re.S)
# Key names given to the credential, TLS and proxy readers' property objects, and key names put
# after a prefix.
PROPERTIES = re.compile(r"\bDS\w*Properties\s+s_\w+\(([^;]*)\);")
# The alternate key a reader is given after its properties, and the HTTP retry readers' keys.
ALTERNATE = re.compile(r"(?:in_properties|\*properties|props|DSConnectionSettingProperties\(\)|enableKey\s*=)\s*,?\s*"
                       r"(?:talvo_wstring\()?L\"(" + IDENT + r")\"")
# ReadPort(settings, member, required, log, properties, key).
READ_PORT = re.compile(r"\bReadPort\(\s*\w+\s*,\s*(?:\w+(?:\.|->))*(m_\w+)[^;]*?talvo_wstring\(L\"("
                       + IDENT + r")\"\)\)")
FIND_SETTING = re.compile(r"\bFindSetting\(\s*\w+\s*,\s*L\"(" + IDENT + r")\"\)")
PREFIXED = re.compile(r"\+\s*talvo_wstring\(L\"(" + IDENT + r")\"\)")
# The alias table: { L"Key", { L"Alias", ... } } rows and io_aliases[L"Key"] = { L"Alias" }.
ALIAS_ROW = re.compile(r"(?:\{\s*L\"(" + IDENT + r")\"\s*,|io_aliases\[L\"(" + IDENT + r")\"\]\s*=)\s*\{([^{}]*)\}")
CONSTANT = re.compile(r"\b([A-Z][A-Z0-9_]+)\s*=\s*(L?)\"(" + IDENT + r")\"")
MEMBER_ARG = re.compile(r"&?\s*\*?\s*(?:[A-Za-z_][A-Za-z0-9_]*(?:\.|->))*(m_[A-Za-z0-9_]+)")
LITERAL = r"(true|false|-?\d+(?:\.\d+)?|L?\"[^\"]*\")"
MEMBER_INIT = re.compile(r"\b(m_[A-Za-z0-9_]+)\s*(?:=\s*" + LITERAL + r"\s*;|\{\s*" + LITERAL + r"\s*\}|\(\s*"
                         + LITERAL + r"\s*\))")


def sources(root):
    for library in LIBRARIES:
        for folder, _, files in os.walk(os.path.join(root, library)):
            for name in sorted(files):
                if name.endswith((".cpp", ".h")):
                    with open(os.path.join(folder, name), encoding="utf-8") as f:
                        yield os.path.join(folder, name), re.sub(r"//[^\n]*", "", f.read())


def split_args(text):
    """The top-level arguments of the call whose '(' text starts after."""
    depth, args, current = 0, [], ""
    for ch in text:
        if ch in "([{":
            depth += 1
        elif ch in ")]}":
            if depth == 0:
                args.append(current)
                return args
            depth -= 1
        if ch == "," and depth == 0:
            args.append(current)
            current = ""
        else:
            current += ch
    return args


def normalise(value):
    value = value.strip()
    if value.startswith(("L\"", "\"")):
        return value[value.index("\"") + 1:-1]
    return {"true": "1", "false": "0"}.get(value, value)


KINDS = {}  # key -> the first reader seen reading it, for --list
COMPUTED = object()  # a default the connect computes


def read_keys(root):
    files = list(sources(root))
    constants, narrow = {}, {}
    for _, text in files:
        for name, wide, value in CONSTANT.findall(text):
            (constants if wide else narrow)[name] = value
    numbers = {}  # named numeric constants
    for _, text in files:
        numbers.update(re.findall(r"\b([A-Z][A-Z0-9_]+)\s*=\s*(-?\d+)\s*;", text))
    initial = {}
    for path, text in files:
        for m in MEMBER_INIT.finditer(text):
            # In a source file only a constructor's initialiser list gives a default; an
            # assignment there is code acting on a value read.
            if path.endswith(".cpp") and not m.group(4):
                continue
            member, value = m.group(1), next(v for v in m.groups()[1:] if v)
            # A member initialised differently in two places has no single default.
            initial[member] = None if initial.get(member, value) != value else value

    keys = {}  # key -> member it is read into, or None
    defaults = {}  # key -> the default a reading lambda is given

    def add(key, member=None):
        if key and (member or key not in keys):
            keys[key] = member or keys.get(key)

    def resolve(literal, constant):
        return literal or constants.get(constant or "")

    for _, text in files:
        for m in READER_CALL.finditer(text):
            # Narrow names are read from the driver-wide configuration only.
            is_driver_wide = re.match(r"Read(\w*Setting|Switch)\(", m.group(0)) is not None
            if m.group(1).startswith("\""):
                if not is_driver_wide:
                    continue
                key = m.group(2)
            elif m.group(1).startswith("L\""):
                key = m.group(2)
            else:
                key = constants.get(m.group(3)) or (narrow.get(m.group(3)) if is_driver_wide else None)
            if not key:
                continue
            args = split_args(text[m.start(1):])
            member = None
            for arg in args[1:4]:
                found = MEMBER_ARG.fullmatch(arg.strip())
                if found:
                    member = found.group(1)
                    break
            # A member set shortly before the read starts from that value: a literal is its
            # default, an expression (a value the server reported) leaves it none.
            if member:
                window = text[max(0, m.start() - 400):m.start()]
                window = window[window.rfind("\n}") + 1:]  # not past the start of this function
                before = list(re.finditer(r"^([ \t]*)[^\n]*\b" + member + r"\s*=\s*([^;=]+?)\s*;", window, re.M))
                if before:
                    last = before[-1]
                    value = numbers.get(last.group(2), last.group(2))
                    # Set inside a block that closes before the read (a condition), or to an
                    # expression: the default depends on the server.
                    closes = re.search(r"^[ \t]{0,%d}\}" % max(0, len(last.group(1)) - 1), window[last.end():], re.M)
                    defaults[key] = value if (re.fullmatch(LITERAL, value) and not closes) else COMPUTED
            # The reading lambdas that take a default take it third.
            if (not m.group(0).startswith(("Read", "Verify")) and len(args) > 2
                    and re.fullmatch(LITERAL, args[2].strip())):
                defaults[key] = args[2].strip()
            add(key, member)
            KINDS.setdefault(key, re.match(r"\w+", m.group(0)).group(0))
        for m in READ_PORT.finditer(text):
            add(m.group(2), m.group(1))
        for m in TABLE_ROW.finditer(text):
            # { CONSTANT_KEY, L"value" }: a table of defaults.
            if m.group(2) and re.fullmatch(r"\s*" + LITERAL + r"\s*", m.group(3)) and m.group(2) in constants:
                defaults[constants[m.group(2)]] = m.group(3).strip()
            found = re.match(r"\s*&\s*(?:\w+(?:\.|->))*(m_\w+)", m.group(3))
            # A literal in the first place is a key only where a member (or a named entry of the
            # token endpoints' map) is read from it.
            if m.group(2) or found or re.fullmatch(r"\s*[A-Z_]+_KEY\s*", m.group(3)):
                add(resolve(m.group(1), m.group(2)), found.group(1) if found else None)
        for m in KEY_LIST.finditer(text):
            for literal, constant in re.findall(r"L\"(" + IDENT + r")\"|\b([A-Z][A-Z0-9_]+)\b", m.group(1)):
                add(resolve(literal, constant))
        for m in PROPERTIES.finditer(text):
            for key in re.findall(r"L\"(" + IDENT + r")\"", m.group(1)):
                if not key.endswith("_"):
                    add(key)
        for m in PREFIXED.finditer(text):
            add(m.group(1))
        for m in ALTERNATE.finditer(text):
            add(m.group(1))
        for m in FIND_SETTING.finditer(text):
            add(m.group(1))
    values = {key: defaults.get(key, initial.get(member) if member else None) for key, member in keys.items()}
    return {key: (None if value is COMPUTED else value) for key, value in values.items()}


def read_aliases(root):
    aliases = {}
    for path in ("Fenro/Utils/FenroKeys.cpp", "DriverSupport/Core/DSConnectionUtils.cpp"):
        with open(os.path.join(root, path), encoding="utf-8") as f:
            for m in ALIAS_ROW.finditer(f.read()):
                aliases[m.group(1) or m.group(2)] = re.findall(r"L\"([^\"]+)\"", m.group(3))
    return aliases


ROW = re.compile(r"^\|\s*`(" + IDENT + r")`\s*\|([^|]*)\|([^|]*)\|")


def page_keys(path, faults):
    rows = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            m = ROW.match(line)
            if m:
                if m.group(1) in rows:
                    faults.append("listed twice: " + m.group(1))
                default = m.group(3).strip().strip("`")
                rows[m.group(1)] = ("" if default in ("", "(none)", "-") else default,
                                    re.findall(r"`([^`]+)`", m.group(2)))
    return rows


def main():
    root = os.environ.get("TALVO_TEST_SOURCE_DIR") or os.path.dirname(os.path.dirname(os.path.dirname(
        os.path.abspath(__file__))))
    read = read_keys(root)
    if "--list" in sys.argv:
        for key in sorted(read, key=str.lower):
            print("%s\t%s\t%s" % (key, "" if read[key] is None else read[key], KINDS.get(key, "")))
        return 0
    faults = []
    listed = page_keys(os.path.join(root, "docs", "configuration.md"), faults)
    faults += ["read by the driver, missing from the page: " + k for k in sorted(set(read) - set(listed))]
    faults += ["listed on the page, not read by the driver: " + k for k in sorted(set(listed) - set(read))]
    aliases = read_aliases(root)
    for key in sorted(set(read) & set(listed)):
        default, page_aliases = listed[key]
        # A required key has no default: the connect fails without it.
        if read[key] is not None and default != "required" and normalise(read[key]) != default:
            faults.append("default of %s: the driver starts from %s, the page says %s"
                          % (key, normalise(read[key]), default or "nothing"))
        if aliases.get(key, []) != page_aliases:
            faults.append("aliases of %s: the driver takes %s, the page says %s"
                          % (key, aliases.get(key, []), page_aliases))
    for fault in faults:
        print(fault)
    print("%d keys read, %d listed, %d faults" % (len(read), len(listed), len(faults)))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
