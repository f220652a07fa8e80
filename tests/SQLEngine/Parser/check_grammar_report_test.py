#!/usr/bin/python3
"""The grammar report check on the real grammar's report and on copies of it changed the way a
changed grammar would change it: each change fails the check, which names what changed."""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))))
PARSER = os.path.join(ROOT, "SQLEngine", "Parser")
sys.path.insert(0, PARSER)

import CheckGrammarReport  # noqa: E402


def lost_line(lookahead, bison_rule, name):
    return "    %-9s [reduce using rule %d (%s)]" % (lookahead, bison_rule, name)


class CheckGrammarReportTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.TemporaryDirectory()
        report = os.path.join(cls.folder.name, "grammar.output")
        subprocess.run([shutil.which("bison") or "bison", "--report=states,itemsets,lookaheads,solved",
                        "--report-file=" + report, "-o", os.path.join(cls.folder.name, "grammar.cpp"),
                        os.path.join(PARSER, "PSParseTreeGrammar.yy")],
                       check=True, stderr=subprocess.DEVNULL)
        with open(report, encoding="utf-8") as stream:
            cls.report = stream.read()
        cls.expected = CheckGrammarReport.read_expected_conflicts(os.path.join(PARSER, "GrammarConflicts.txt"))

    @classmethod
    def tearDownClass(cls):
        cls.folder.cleanup()

    def failures(self, report):
        return CheckGrammarReport.check(report, self.expected)

    def add_conflict(self, state, line, kind="1 shift/reduce"):
        """The report with one more conflict in a state: its summary line and its lost reduction."""
        report = self.report.replace("\n\nGrammar\n", "\nState %d conflicts: %s\n\nGrammar\n" % (state, kind), 1)
        return re.sub(r"(\nState %d\n(?:.*\n)*?)(\n)" % state, lambda m: m.group(1) + line + "\n" + m.group(2),
                      report, count=1)

    def test_the_grammar_passes(self):
        self.assertEqual([], self.failures(self.report))

    def test_the_list_holds_twenty_five_conflicts(self):
        self.assertEqual(25, sum(self.expected.values()))

    def test_one_conflict_too_many_is_named(self):
        failures = self.failures(self.add_conflict(3, lost_line("T_FROM", 98, "Identifier_No_Recursive")))
        self.assertTrue(any("conflict on T_FROM losing rule 99 (bison's rule 98): 1 in the report, 0 expected"
                            in failure and "State 3:" in failure for failure in failures), failures)
        self.assertTrue(any("shift/reduce conflicts: 26 in the report, 25 expected" in failure
                            for failure in failures), failures)

    def test_a_second_state_with_a_listed_conflict_is_one_too_many(self):
        failures = self.failures(self.add_conflict(3, lost_line("'('", 44, "RestrictedRelaxedLiteral")))
        self.assertTrue(any("conflict on '(' losing rule 45 (bison's rule 44): 2 in the report, 1 expected"
                            in failure for failure in failures), failures)

    def test_a_missing_conflict_is_named(self):
        report, removed = re.subn(r"\n +T_FORMAT +\[reduce using rule 23 \(Empty\)\]", "", self.report)
        self.assertEqual(1, removed)
        failures = self.failures(report)
        self.assertTrue(any("conflict on T_FORMAT losing rule 24 (bison's rule 23): 0 in the report, 1 expected"
                            in failure for failure in failures), failures)

    def test_a_reduce_reduce_conflict_fails(self):
        failures = self.failures(self.add_conflict(3, lost_line("T_FROM", 98, "Identifier_No_Recursive"),
                                                   "1 reduce/reduce"))
        self.assertTrue(any(failure.startswith("reduce/reduce conflict:") and "State 3 conflicts" in failure
                            for failure in failures), failures)

    def test_useless_rules_fail(self):
        report = self.report.replace("\n\nGrammar\n", "\n\nRules useless in grammar\n\n  716 Spare: T_SOME\n\n\nGrammar\n", 1)
        failures = self.failures(report)
        self.assertTrue(any(failure.startswith("Rules useless in grammar:") and "716 Spare: T_SOME" in failure
                            for failure in failures), failures)

    def test_counts_that_differ_fail(self):
        report = self.report.replace("\n    $accept (178)\n", "\n    $accept (177)\n", 1)
        expected = CheckGrammarReport.EXPECTED_STATES
        last_state = report.rindex("\nState %d\n" % (expected - 1))
        failures = self.failures(report[:last_state] + "\n")
        self.assertTrue(any(failure.startswith("states: the report shows %d, expected %d" % (expected - 1, expected))
                            for failure in failures), failures)
        self.assertTrue(any(failure.startswith("terminals: the report shows 177, expected 178")
                            for failure in failures), failures)

    def test_lalr_tables_merge_the_four_pairs_of_states(self):
        # The reason for IELR tables: LALR(1) merges four pairs of states, which turns into
        # reduce/reduce conflicts between these rules (numbered from 1).
        with open(os.path.join(PARSER, "PSParseTreeGrammar.yy"), encoding="utf-8") as stream:
            grammar = stream.read()
        grammar = grammar.replace("%define lr.type ielr", "%define lr.type lalr", 1)
        grammar = re.sub(r"^%expect(-rr)? \d+$", "", grammar, flags=re.M)
        path = os.path.join(self.folder.name, "lalr.yy")
        with open(path, "w", encoding="utf-8") as stream:
            stream.write(grammar)
        report = os.path.join(self.folder.name, "lalr.output")
        subprocess.run([shutil.which("bison") or "bison", "--report=states", "--report-file=" + report,
                        "-o", os.path.join(self.folder.name, "lalr.cpp"), path],
                       check=True, stderr=subprocess.DEVNULL)
        with open(report, encoding="utf-8") as stream:
            lines = stream.read().splitlines()
        self.assertEqual(CheckGrammarReport.EXPECTED_STATES - 4,
                         sum(1 for line in lines if CheckGrammarReport.STATE_RE.match(line)))
        conflicted = {int(m.group(1)) for m in map(CheckGrammarReport.CONFLICT_SUMMARY_RE.match, lines)
                      if m and "reduce/reduce" in m.group(2)}
        pairs = set()
        state, winners = None, {}
        for line in lines:
            match = CheckGrammarReport.STATE_RE.match(line)
            if match:
                state, winners = int(match.group(1)), {}
                continue
            if state not in conflicted:
                continue
            won = re.match(r"^\s+(\S+)\s+reduce using rule (\d+) ", line)
            if won:
                winners[won.group(1)] = int(won.group(2)) + 1
            lost = CheckGrammarReport.LOST_REDUCTION_RE.match(line)
            if lost and lost.group(1) in winners:
                pairs.add((winners[lost.group(1)], int(lost.group(2)) + 1))
        self.assertEqual({(89, 256), (90, 255), (147, 149), (148, 168)}, pairs)

    def test_the_command_fails_quoting_the_report(self):
        report = os.path.join(self.folder.name, "changed.output")
        with open(report, "w", encoding="utf-8") as stream:
            stream.write(self.add_conflict(3, lost_line("T_FROM", 98, "Identifier_No_Recursive")))
        result = subprocess.run([sys.executable, os.path.join(PARSER, "CheckGrammarReport.py"), report],
                                capture_output=True, text=True)
        self.assertEqual(1, result.returncode)
        self.assertIn("[reduce using rule 98 (Identifier_No_Recursive)]", result.stderr)


if __name__ == "__main__":
    unittest.main()
