// The runner's script reader: script text to records, or to the line at fault.

#include "SQLEngine/LogicTest/LogicScript.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace LogicScriptTestScope
{
using namespace LogicTest;

namespace
{
    // One record as a line: its line and kind, then what the reader took from it.
    std::string Describe(const Record& in_record)
    {
        // A record that failed before its kind was read keeps the default kind, so a bad
        // hash-threshold is described as "statement ok malformed".
        std::string text = std::to_string(in_record.line) + " " + KindName(in_record.kind);
        // The fault replaces the rest of the description, so the cases do not pin down what SQL,
        // types or values a malformed record holds.
        if (!in_record.malformed.empty())
        {
            return text + " malformed at " + std::to_string(in_record.malformedLine) + ": " + in_record.malformed;
        }
        if (in_record.skipped)
        {
            text += " skipped";
        }
        // The brackets show where the SQL starts and ends, so a stray newline or blank at either
        // end makes a case fail visibly.
        text += " [" + in_record.sql + "]";
        if (RecordKind::QUERY == in_record.kind)
        {
            // Indexed by the enum's value, so the order has to match SortMode; a mode added there
            // needs an entry here, or the index runs past the array.
            static const char* modes[] = {"nosort", "rowsort", "valuesort"};
            text += " " + in_record.types + " " + modes[static_cast<int>(in_record.sortMode)];
            if (!in_record.label.empty())
            {
                text += " label=" + in_record.label;
            }
            // With a hash the reader leaves the expected values empty, so the loop below adds
            // nothing.
            if (in_record.expectsHash)
            {
                text += " hash " + std::to_string(in_record.hashedCount) + " " + in_record.hash;
            }
            // A row of 1, x and 2.000 comes out as " <1> <x> <2.000>". Where one row ends and the
            // next begins is not shown, since the record keeps one flat list.
            for (const std::string& value : in_record.expected)
            {
                text += " <" + value + ">";
            }
        }
        if (0 != in_record.hashThreshold)
        {
            text += " threshold=" + std::to_string(in_record.hashThreshold);
        }
        return text;
    }

    // A script and the lines Describe must give for its records, in order. Line numbers in them
    // count from 1 over the whole script, blank and comment lines included.
    struct Case
    {
        const char* name;
        const char* script;
        std::vector<std::string> records;
    };

    const Case kCases[] = {
        {"statements and comments",
         "# a comment\n\nstatement ok\nCREATE TABLE t\n  (a INTEGER)\n\n\nstatement error\nDROP TABLE u\n",
         {"3 statement ok [CREATE TABLE t\n  (a INTEGER)]", "8 statement error [DROP TABLE u]"}},
        {"CRLF line ends", "statement ok\r\nSELECT 1\r\n", {"1 statement ok [SELECT 1]"}},
        {"a query, values one per line",
         "query IT rowsort\nSELECT a, b FROM t\n----\n1\nx\n2\n(empty)\n",
         {"1 query [SELECT a, b FROM t] IT rowsort <1> <x> <2> <(empty)>"}},
        {"a query, a row per line", "query ITR\nSELECT *\n----\n1\tx\t2.000\nNULL\t@\t-1.500\n",
         {"1 query [SELECT *] ITR nosort <1> <x> <2.000> <NULL> <@> <-1.500>"}},
        {"an empty result", "query I valuesort\nSELECT a FROM t\n----\n", {"1 query [SELECT a FROM t] I valuesort"}},
        {"a label", "query I nosort same\nSELECT 1\n----\n1\n", {"1 query [SELECT 1] I nosort label=same <1>"}},
        {"an expected hash", "query I nosort\nSELECT a\n----\n3 values hashing to 0123456789abcdef0123456789abcdef\n",
         {"1 query [SELECT a] I nosort hash 3 0123456789abcdef0123456789abcdef"}},
        {"hash-threshold holds for the records after it",
         "statement ok\nSELECT 0\n\nhash-threshold 8\n\nquery I\nSELECT 1\n----\n1\n",
         {"1 statement ok [SELECT 0]", "6 query [SELECT 1] I nosort <1> threshold=8"}},
        {"hash-threshold without a count", "hash-threshold many\n\nstatement ok\nSELECT 1\n",
         {"1 statement ok malformed at 1: hash-threshold takes a count", "3 statement ok [SELECT 1]"}},
        {"halt ends the script", "statement ok\nSELECT 1\n\nhalt\n\nstatement ok\nSELECT 2\n", {"1 statement ok [SELECT 1]"}},
        {"a halt for another engine does not",
         "onlyif sqlite\nhalt\n\nstatement ok\nSELECT 2\n", {"4 statement ok [SELECT 2]"}},
        {"a halt for this engine does", "skipif sqlite\nhalt\n\nstatement ok\nSELECT 2\n", {}},
        {"skipif and onlyif",
         "skipif engine\nstatement ok\nA\n\nskipif sqlite\nstatement ok\nB\n\nonlyif engine\nstatement ok\nC\n\n"
         "onlyif mysql\nstatement ok\nD\n\nonlyif engine\nskipif engine\nstatement ok\nE\n",
         {"2 statement ok skipped [A]", "6 statement ok [B]", "10 statement ok [C]", "14 statement ok skipped [D]",
          "19 statement ok skipped [E]"}},
        {"a comment after the engine name",
         "skipif mysql # not compatible\nstatement ok\nA\n\nonlyif mysql # DIV for integer division\nstatement ok\nB\n\n"
         "skipif engine # not here\nstatement ok\nC\n",
         {"2 statement ok [A]", "6 statement ok skipped [B]", "10 statement ok skipped [C]"}},
        {"a condition without a name", "skipif\nstatement ok\nA\n", {"2 statement ok malformed at 1: skipif takes an engine name"}},
        {"a condition without a record", "onlyif engine\n\nstatement ok\nA\n",
         {"1 statement ok malformed at 1: a condition without a record", "3 statement ok [A]"}},
        {"a record running into the next",
         "statement ok\nCREATE TABLE t (a INTEGER)\nstatement ok\nDROP TABLE t\n",
         {"1 statement ok malformed at 3: the record runs into the next one", "3 statement ok [DROP TABLE t]"}},
        {"expected values running into the next record", "query I\nSELECT 1\n----\n1\nquery I\nSELECT 2\n----\n2\n",
         {"1 query malformed at 5: the record runs into the next one", "5 query [SELECT 2] I nosort <2>"}},
        {"---- missing", "query I nosort\nSELECT 1\n\nstatement ok\nSELECT 2\n",
         {"1 query malformed at 1: ---- missing", "4 statement ok [SELECT 2]"}},
        {"values short of the column count", "query II\nSELECT 1, 2\n----\n1\n2\n3\n",
         {"1 query malformed at 6: values short of the column count"}},
        {"a row short of the column count", "query III\nSELECT 1, 2, 3\n----\n1\t2\n",
         {"1 query malformed at 4: 2 values in a row of 3 columns"}},
        {"an unknown type letter", "query IX nosort\nSELECT 1, 2\n----\n1\n2\n",
         {"1 query malformed at 1: unknown type letter X"}},
        {"an unknown sort mode", "query I sorted\nSELECT 1\n----\n1\n", {"1 query malformed at 1: unknown sort mode sorted"}},
        {"query without types", "query\nSELECT 1\n----\n1\n",
         {"1 query malformed at 1: query takes types, a sort mode and a label"}},
        {"statement without ok or error", "statement maybe\nSELECT 1\n",
         {"1 statement ok malformed at 1: statement takes ok or error"}},
        {"a statement without SQL", "statement ok\n\nstatement ok\nSELECT 1\n",
         {"1 statement ok malformed at 1: no SQL", "3 statement ok [SELECT 1]"}},
        {"an unknown record", "select 1\n\nstatement ok\nSELECT 2\n",
         {"1 statement ok malformed at 1: not a record: select", "3 statement ok [SELECT 2]"}},
    };

    // Reads with the default runner name, so in these conditions "engine" is the runner itself,
    // and sqlite and mysql are others.
    TEST(LogicScriptTest, ReadsRecordsOrNamesTheLineAtFault)
    {
        for (const Case& c : kCases)
        {
            // Puts the case's name into a failure message, as the whole table shares one
            // expectation.
            SCOPED_TRACE(c.name);
            std::vector<std::string> described;
            for (const Record& record : ReadScript(c.script))
            {
                described.push_back(Describe(record));
            }
            // Comparing whole lists also catches a record too many or too few; a script halted at
            // its start expects an empty list. A failed EXPECT lets the remaining cases run.
            EXPECT_EQ(c.records, described);
        }
    }

    // The differential test reads the scripts as "sqlite": its conditions and halts are the ones
    // that name it.
    TEST(LogicScriptTest, ConditionsAndHaltsFollowTheRunnersName)
    {
        const std::string script = "skipif sqlite\nstatement ok\nA\n\nonlyif sqlite\nstatement ok\nB\n\n"
                                   "skipif engine\nhalt\n\nstatement ok\nC\n";
        // The script is the same for both runners, so a difference between the lists comes from
        // the name alone.
        const struct
        {
            const char* runner;
            std::vector<std::string> records;
        } cases[] = {
            {"engine", {"2 statement ok [A]", "6 statement ok skipped [B]", "12 statement ok [C]"}},
            {"sqlite", {"2 statement ok skipped [A]", "6 statement ok [B]"}},
        };
        for (const auto& c : cases)
        {
            SCOPED_TRACE(c.runner);
            std::vector<std::string> described;
            for (const Record& record : ReadScript(script, c.runner))
            {
                described.push_back(Describe(record));
            }
            EXPECT_EQ(c.records, described);
        }
    }

    // The project's own scripts read without a malformed record, so that a typing slip in a
    // script fails here and not as a record of the engine.
    TEST(LogicScriptTest, ProjectScriptsAreWellFormed)
    {
        const char* root = std::getenv("TALVO_TEST_SOURCE_DIR");
        // Has to be an ASSERT, which leaves the test: building a std::string from a null pointer
        // below would be undefined.
        ASSERT_NE(nullptr, root);
        const std::string folder = std::string(root) + "/tests/SQLEngine/LogicTest/scripts";
        size_t scripts = 0;
        // Takes in subfolders as well. A folder that does not exist makes this constructor throw,
        // which fails the test.
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        {
            // The extension includes its dot.
            if (".test" != entry.path().extension())
            {
                continue;
            }
            ++scripts;
            SCOPED_TRACE(entry.path().string());
            std::ifstream file(entry.path());
            // Leaves the whole test and not just this turn of the loop, so the scripts after an
            // unreadable one are not checked.
            ASSERT_TRUE(file.is_open());
            // The extra parentheses around the first argument keep this from being parsed as a
            // function declaration.
            const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
            const std::vector<Record> records = ReadScript(text);
            // Without this a script that yields no records would pass, as the loop below would
            // have nothing to check.
            EXPECT_FALSE(records.empty());
            for (const Record& record : records)
            {
                // Comparing with "" instead of asking for emptiness puts the reader's reason into
                // the failure message, next to the line.
                EXPECT_EQ("", record.malformed) << "line " << record.malformedLine;
                // The scripts are read under the default name, so a condition that leaves a record
                // out for "engine" fails here even when it is well formed.
                EXPECT_FALSE(record.skipped);
            }
        }
        // Keeps the test from passing when the loop finds too few scripts, or none. Going below
        // four scripts means lowering this number as well.
        EXPECT_GE(scripts, 4u);
    }
}
}
