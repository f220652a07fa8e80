// The held-out translation corpus reads whole: every file parses, every case is well formed, and
// the reader refuses what the format does not allow.

#include "TranslationCorpus.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <set>

namespace TranslationCorpusTestScope
{
    using TalvoTest::ParseTranslationCorpus;
    using TalvoTest::ReadTranslationCorpus;
    using TalvoTest::TranslationCase;

    // Without TALVO_TEST_SOURCE_DIR the path starts at the working directory, so the test must
    // then run from the source root. The null check is needed because a std::string may not be
    // built from a null pointer.
    std::string CorpusFolder()
    {
        const char* source = std::getenv("TALVO_TEST_SOURCE_DIR");
        return std::string(source ? source : ".") + "/tests/SQLizer/corpus";
    }

    // A text the server reads with every literal and back-quoted name closed: a literal in either
    // quote, whose backslash takes the character after it unless the literal is raw (r'...').
    bool IsClosed(const std::string& in_text)
    {
        // The quote that opened the current literal or name, or a zero character between them.
        char open = '\0';
        bool isRaw = false;
        for (std::size_t i = 0; i < in_text.size(); ++i)
        {
            const char c = in_text[i];
            if ('\0' == open)
            {
                open = (('\'' == c) || ('"' == c) || ('`' == c)) ? c : '\0';
                // An r makes the literal raw only when it stands alone: r'\' at the start of a
                // text is raw through 1 == i, while in bar'x' the r follows a letter and ends a
                // word. The value matters only when this character opens something. The cast keeps
                // isalnum defined for bytes above 127.
                isRaw = ('`' != c) && (0 < i) && ('r' == in_text[i - 1]) &&
                        ((1 == i) || !std::isalnum(static_cast<unsigned char>(in_text[i - 2])));
            }
            else if (('\\' == c) && ('`' != open) && !isRaw)
            {
                // Steps over the escaped character, so that in 'it\'s' the second quote does not
                // close the literal and the last one does. A backslash at the very end moves i
                // past the text, and the literal counts as open.
                ++i;
            }
            else if (c == open)
            {
                // A doubled back quote stands for one inside the name, so the name stays open
                // across the pair. A doubled ' or " needs no such look-ahead: the first closes the
                // literal and the second opens the next.
                const bool isDoubled = ('`' == c) && (i + 1 < in_text.size()) && ('`' == in_text[i + 1]);
                i += isDoubled ? 1 : 0;
                open = isDoubled ? open : '\0';
            }
        }
        return '\0' == open;
    }

    TEST(TranslationCorpusTest, EveryFileParsesAndEveryCaseIsWellFormed)
    {
        std::vector<std::string> errors;
        const std::vector<TranslationCase> cases = ReadTranslationCorpus(CorpusFolder(), errors);
        for (const std::string& error : errors)
        {
            // Does not end the test, so each read error is shown and the cases that were returned
            // are still checked.
            ADD_FAILURE() << error;
        }
        std::set<std::string> names;
        std::set<std::string> files;
        for (const TranslationCase& c : cases)
        {
            SCOPED_TRACE(c.m_file + ":" + std::to_string(c.m_line) + " " + c.m_name);
            files.insert(c.m_file);
            // The set spans all files, so a name must be unique in the whole corpus; the run test
            // finds its pending cases by name alone.
            EXPECT_TRUE(names.insert(c.m_name).second) << "a name used twice";
            EXPECT_FALSE(c.m_sql.empty());
            for (const std::string& text : c.m_expectedTexts)
            {
                EXPECT_FALSE(text.empty());
                EXPECT_TRUE(IsClosed(text)) << text;
                if (!c.m_parameterSets.empty())
                {
                    EXPECT_EQ(std::string::npos, text.find(" ?")) << "a marker left with values set: " << text;
                }
            }
            for (const auto& set : c.m_parameterSets)
            {
                // Every set fills the same markers, so each needs as many values as the first.
                // Without sets the loop does not run and front() is not reached.
                EXPECT_EQ(c.m_parameterSets.front().size(), set.size()) << "parameter sets of different sizes";
            }
        }
        // One file per area, each with cases.
        const std::set<std::string> AREAS = {"dml.txt", "escapes.txt", "expressions.txt", "faults.txt", "functions.txt",
                                             "joins.txt", "names.txt", "parameters.txt", "queries.txt",
                                             "set-operations.txt", "subqueries.txt"};
        // Equality works both ways: a listed file that gave no case is missing from files, and a
        // new corpus file fails here until AREAS names it.
        EXPECT_EQ(AREAS, files);
    }

    TEST(TranslationCorpusTest, ReadsACaseWhole)
    {
        std::vector<std::string> errors;
        const std::vector<TranslationCase> cases = ParseTranslationCorpus(
            "x.txt",
            "# a file comment\n"
            "### two sets\n"
            "# the rule followed\n"
            "@spark=2.4.8\n"
            "@SupportsInsertValues=0\n"
            "SELECT a FROM t\n"
            "WHERE a = ?\n"
            "--- params\n"
            "set INTEGER:5 VARCHAR:'it\\'s \\\\ \\x00\\xff' DATE:2020-01-31\n"
            "set INTEGER:NULL VARCHAR:'' DATE:NULL\n"
            "---\n"
            "text |SELECT  5  |\n"
            "text |SELECT NULL|\n"
            "\n"
            "### refused\n"
            "SELECT TOP 5 PERCENT a FROM t\n"
            "---\n"
            "error FenroTopPercentUsed\n",
            errors);
        EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : errors[0]);
        // Fatal, because the indexing below would run past the end of a shorter list; the size
        // checks on the parameter sets are fatal for the same reason.
        ASSERT_EQ(2u, cases.size());
        const TranslationCase& c = cases[0];
        EXPECT_EQ("two sets", c.m_name);
        // The line of the ### heading, counted from 1. The file comment on the line before it
        // belongs to no case, so m_comments holds only the comment after the heading.
        EXPECT_EQ(2u, c.m_line);
        EXPECT_EQ(std::vector<std::string>{"the rule followed"}, c.m_comments);
        EXPECT_EQ("SELECT a FROM t\nWHERE a = ?", c.m_sql);
        ASSERT_EQ(2u, c.m_parameterSets.size());
        ASSERT_EQ(3u, c.m_parameterSets[0].size());
        EXPECT_EQ("INTEGER", c.m_parameterSets[0][0].m_sqlType);
        EXPECT_EQ("5", c.m_parameterSets[0][0].m_value);
        EXPECT_EQ(std::string("it's \\ \0\xff", 9), c.m_parameterSets[0][1].m_value);
        EXPECT_TRUE(c.m_parameterSets[1][0].m_isNull);
        // NULL without quotes is a null value, while '' is an empty string that is not null.
        EXPECT_FALSE(c.m_parameterSets[1][1].m_isNull);
        EXPECT_EQ("", c.m_parameterSets[1][1].m_value);
        // Blanks between the bars count, so the two at the end of the first text are kept.
        EXPECT_EQ((std::vector<std::string>{"SELECT  5  ", "SELECT NULL"}), c.m_expectedTexts);
        EXPECT_EQ("FenroTopPercentUsed", cases[1].m_expectedError);

        // Named settings, then the defaults, some following the Spark version.
        EXPECT_EQ("2.4.8", c.Setting("spark"));
        EXPECT_EQ("0", c.Setting("SupportsInsertValues"));
        EXPECT_EQ("1", c.Setting("SupportsRightScalarFuncNatively"));
        EXPECT_EQ("255", c.Setting("DefaultStringColumnLength"));
        EXPECT_EQ("3.5.0", cases[1].Setting("spark"));
        // Filled by hand, as Setting needs only m_settings. The default is worked out at each
        // call: the same object answers 0 for SupportsInsertValues at 1.4.1 and 1 once spark is
        // 2.2.0.
        TranslationCase old;
        old.m_settings["spark"] = "1.4.1";
        EXPECT_EQ("0", old.Setting("SupportsInsertValues"));
        EXPECT_EQ("0", old.Setting("SupportsAtan2ScalarFuncNatively"));
        old.m_settings["spark"] = "2.2.0";
        EXPECT_EQ("1", old.Setting("SupportsInsertValues"));
        EXPECT_EQ("0", old.Setting("SupportsLeftScalarFuncNatively"));
    }

    TEST(TranslationCorpusTest, RefusesWhatTheFormatDoesNotAllow)
    {
        struct Case
        {
            const char* m_text;
            const char* m_error;
        };
        // An error about one line carries that line's number, such as 2 for a setting right under
        // the heading. An error about the case as a whole carries the heading's line, 1.
        const Case cases[] = {
            {"SELECT 1\n", "x.txt:1: text outside a case"},
            {"### c\n@sparky=1\nSELECT 1\n---\ntext |x|\n", "x.txt:2: a setting is"},
            {"### c\n@spark=3.5\nSELECT 1\n---\ntext |x|\n", "x.txt:2: a setting is"},
            {"### c\n@ServerSupportsCatalogs=2\nSELECT 1\n---\ntext |x|\n", "x.txt:2: a setting is"},
            {"### c\nSELECT 1\n---\ntext |x\n", "x.txt:4: an expectation is"},
            {"### c\nSELECT 1\n---\n", "x.txt:1: case \"c\" needs either texts or one error"},
            {"### c\nSELECT 1\n---\ntext |x|\nerror K\n", "x.txt:1: case \"c\" needs either texts or one error"},
            {"### c\n---\ntext |x|\n", "x.txt:1: case \"c\" has no SQL"},
            {"### c\nSELECT ?\n--- params\nset INTEGER:1\nset INTEGER:2\nset INTEGER:3\n---\ntext |1|\ntext |2|\n",
             "x.txt:1: case \"c\" has more than one text but not one per parameter set"},
            {"### c\nSELECT ?\n--- params\nset NUMBER:1\n---\ntext |1|\n", "x.txt:4: unknown parameter type NUMBER"},
            {"### c\nSELECT ?\n--- params\nset VARCHAR:'open\n---\ntext |1|\n", "x.txt:4: a quoted value"},
            {"### c\nSELECT ?\n--- params\nset VARCHAR:'\\q'\n---\ntext |1|\n", "x.txt:4: a quoted value"},
            {"### c\nSELECT ?\n--- params\nset \n---\ntext |1|\n", "x.txt:4: a parameter set without parameters"},
            {"--- params\n", "x.txt:1: text outside a case"},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.m_text);
            std::vector<std::string> errors;
            ParseTranslationCorpus("x.txt", c.m_text, errors);
            ASSERT_FALSE(errors.empty());
            // Position 0 means that the message starts with the expected text. Only the first
            // error is compared, and its remaining wording is free.
            EXPECT_EQ(0u, errors[0].find(c.m_error)) << errors[0];
        }
    }
}
