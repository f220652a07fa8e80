#!/usr/bin/env python3
"""Checks bison's report (.output) of the SQL grammar against the automaton it must give.

Usage: CheckGrammarReport.py REPORT [CONFLICT_LIST]

The list of expected conflicts defaults to GrammarConflicts.txt beside this script. Fails, quoting
the report, unless it shows the expected state, rule and symbol counts, no useless rule or
non-terminal, no reduce/reduce conflict and exactly the listed shift/reduce conflicts.

A different count means the grammar differs from the rules it is written from: find the rule.
Never adjust the expected numbers, or add generator settings, to make this pass.
"""

import collections
import os
import re
import sys

# Five more than the rules first written give: a sign before a signed factor is taken for both
# signs (rules 448 and 718), and a join on the right of a qualified join needs no parentheses
# (rule 719).
EXPECTED_STATES = 1352

# Rules and symbols are counted as the grammar's own numbering counts them, which here matches
# bison's: bison writes the start rule "$accept: TopLevel $end" as its rule 0 (the grammar's rule
# 1), so its 719 rules include it; its terminals include $end, error and $undefined, and its
# non-terminals include $accept.
EXPECTED_RULES = 719
EXPECTED_TERMINALS = 178
EXPECTED_NONTERMINALS = 305

# The grammar numbers its rules from 1, bison from 0.
RULE_NUMBER_OFFSET = 1

USELESS_SECTIONS = (
    "Nonterminals useless in grammar",
    "Rules useless in grammar",
    "Rules useless in parser due to conflicts",
)

STATE_RE = re.compile(r"^State (\d+)$")
CONFLICT_SUMMARY_RE = re.compile(r"^State (\d+) conflicts: (.*)$")
GRAMMAR_RULE_RE = re.compile(r"^\s*(\d+) (?:\S+:|\s*\|)")
SYMBOL_RE = re.compile(r"^    (\S+)(?: <\w+>)? \((\d+)\)")
LOST_REDUCTION_RE = re.compile(r"^\s+(\S+)\s+\[reduce using rule (\d+) \((\S+)\)\]$")


class Report:
    """The parts of bison's report that the check reads."""

    def __init__(self, text):
        self.lines = text.splitlines()
        self.sections = self._split_sections()

    def _split_sections(self):
        """Top-level sections by title: a line at column 0 followed by an empty line."""
        sections = collections.OrderedDict()
        title = None
        for index, line in enumerate(self.lines):
            next_line = self.lines[index + 1] if index + 1 < len(self.lines) else ""
            if line and not line[0].isspace() and not next_line.strip() and not STATE_RE.match(line):
                title = line
                sections[title] = []
            elif title is not None and not STATE_RE.match(line):
                sections[title].append(line)
            if STATE_RE.match(line):
                title = None
        return sections

    def state_count(self):
        return sum(1 for line in self.lines if STATE_RE.match(line))

    def rule_count(self):
        numbers = set()
        for line in self.sections.get("Grammar", []):
            match = GRAMMAR_RULE_RE.match(line)
            if match:
                numbers.add(int(match.group(1)))
        return len(numbers)

    def _symbols(self, title):
        return [(m.group(1), int(m.group(2)))
                for m in (SYMBOL_RE.match(line) for line in self.sections.get(title, []))
                if m]

    def terminal_count(self):
        # Bison numbers the terminals from 0 and $accept right after them; its list of terminals
        # leaves out $undefined, so the number of $accept is the count.
        for name, number in self._symbols("Nonterminals, with rules where they appear"):
            if name == "$accept":
                return number
        return None

    def nonterminal_count(self):
        return len(self._symbols("Nonterminals, with rules where they appear"))

    def useless_sections(self):
        return [(title, [line for line in self.sections[title] if line.strip()])
                for title in self.sections if title in USELESS_SECTIONS]

    def conflict_summaries(self):
        return [(int(m.group(1)), m.group(0))
                for m in (CONFLICT_SUMMARY_RE.match(line) for line in self.lines) if m]

    def lost_reductions(self, states):
        """(state, lookahead, rule in the grammar's numbering, report line) of every reduction
        that lost a conflict in the given states."""
        found = []
        state = None
        for line in self.lines:
            match = STATE_RE.match(line)
            if match:
                state = int(match.group(1))
                continue
            if state in states:
                match = LOST_REDUCTION_RE.match(line)
                if match:
                    found.append((state, match.group(1), int(match.group(2)) + RULE_NUMBER_OFFSET,
                                  line.strip()))
        return found


def read_expected_conflicts(path):
    """Counter of (lookahead, rule) from the conflict list."""
    expected = collections.Counter()
    with open(path, encoding="utf-8") as stream:
        for number, line in enumerate(stream, 1):
            text = line.strip()
            if not text or text.startswith("#"):
                continue
            fields = text.split()
            if len(fields) < 3 or not fields[1].isdigit() or not fields[2].isdigit():
                raise ValueError("%s:%d: expected 'lookahead rule states [reason]': %s"
                                 % (path, number, line.rstrip()))
            expected[(fields[0], int(fields[1]))] += int(fields[2])
    return expected


def check(report_text, expected_conflicts):
    """The list of failures, each quoting the report; empty when the report is as expected."""
    report = Report(report_text)
    failures = []

    def count(what, actual, wanted, quote):
        if actual != wanted:
            failures.append("%s: the report shows %s, expected %d\n    %s" % (what, actual, wanted, quote))

    states = report.state_count()
    count("states", states, EXPECTED_STATES, "last state: %s" % next(
        (line for line in reversed(report.lines) if STATE_RE.match(line)), "none"))
    count("rules", report.rule_count(), EXPECTED_RULES, "last rule: %s" % next(
        (line.strip() for line in reversed(report.sections.get("Grammar", [])) if GRAMMAR_RULE_RE.match(line)),
        "none"))
    count("terminals", report.terminal_count(), EXPECTED_TERMINALS, next(
        (line.strip() for line in report.lines if line.startswith("    $accept")), "no $accept"))
    count("non-terminals", report.nonterminal_count(), EXPECTED_NONTERMINALS,
          "the section 'Nonterminals, with rules where they appear'")

    for title, lines in report.useless_sections():
        failures.append("%s:\n    %s" % (title, "\n    ".join(lines)))

    summaries = report.conflict_summaries()
    for _, line in summaries:
        if "reduce/reduce" in line:
            failures.append("reduce/reduce conflict:\n    %s" % line)

    lost = report.lost_reductions({state for state, _ in summaries})
    actual = collections.Counter((lookahead, rule) for _, lookahead, rule, _ in lost)
    for key in sorted(set(actual) | set(expected_conflicts)):
        lookahead, rule = key
        if actual[key] == expected_conflicts[key]:
            continue
        quoted = ["State %d: %s" % (state, line) for state, token, number, line in lost
                  if (token, number) == key]
        failures.append("conflict on %s losing rule %d (bison's rule %d): %d in the report, %d expected%s"
                        % (lookahead, rule, rule - RULE_NUMBER_OFFSET, actual[key], expected_conflicts[key],
                           "".join("\n    " + line for line in quoted)))
    shift_reduce = sum(actual.values())
    wanted = sum(expected_conflicts.values())
    if shift_reduce != wanted:
        failures.append("shift/reduce conflicts: %d in the report, %d expected\n    %s"
                        % (shift_reduce, wanted, "\n    ".join(line for _, line in summaries)))
    return failures


def main(arguments):
    if len(arguments) not in (2, 3):
        sys.stderr.write("usage: %s REPORT [CONFLICT_LIST]\n" % os.path.basename(arguments[0]))
        return 2
    report_path = arguments[1]
    list_path = arguments[2] if len(arguments) == 3 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "GrammarConflicts.txt")
    with open(report_path, encoding="utf-8") as stream:
        report_text = stream.read()
    failures = check(report_text, read_expected_conflicts(list_path))
    if failures:
        sys.stderr.write("%s: the grammar's automaton is not the expected one:\n%s\n"
                         % (report_path, "\n".join("- " + failure for failure in failures)))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
