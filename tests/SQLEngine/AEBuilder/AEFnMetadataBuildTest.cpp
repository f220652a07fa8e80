// String, conversion and date-time functions built from parsed statements: the result type and
// expected argument types the built call carries, or the refusal, also under a Turkish locale.

#include "FnMetadataTestSupport.h"
#include "SQLEngine/AEBuilder/BuilderTestSupport.h"

#include "SQLEngine/AETree/Statement/AEStatement.h"
#include "SQLEngine/AETree/Value/AEScalarFn.h"

#include <unicode/locid.h>

#include <sqlext.h>

namespace RelationalTest
{
namespace
{
    // Fixture that reduces a SQL text to one comparable string. Typed parses the text, builds it
    // against the table set up in the constructor, then walks the built tree to the first function
    // call and prints its types. Both tests only compare these strings, so a wrong type and an
    // unexpected refusal show up the same way, as a readable mismatch.
    class FnMetadataBuildTest : public BuilderTest
    {
    protected:
        FnMetadataBuildTest()
        {
            // Must be in place before a statement is built, since the builder resolves f and its
            // columns through m_tableEngine. The column types drive the cases: ts has the time
            // fields that EXTRACT(SECOND ...) needs, while d has none, so EXTRACT(HOUR FROM d) is
            // refused; c and w give narrow and wide text to mix.
            m_tableEngine.m_tables.push_back({"main",
                                              "s",
                                              "f",
                                              {{"d", SQL_TYPE_DATE},
                                               {"ts", SQL_TYPE_TIMESTAMP},
                                               {"c", SQL_VARCHAR},
                                               {"w", SQL_WVARCHAR},
                                               {"i", SQL_INTEGER}}});
        }

        /// "<result> <- <expected arguments>" of the first built-in function of in_sql's
        /// statement, or the refusal of building it.
        std::string Typed(const std::string& in_sql)
        {
            // Parsing stays outside the BuilderRefusal call, so only what the builder raises is
            // turned into a refusal string.
            std::unique_ptr<PSRootParseNode> root(
                PSParser::Parse(&m_parserConnection, TalvoTest::ParserWide(in_sql), false));
            // Declared outside the lambda and captured by reference, so the built tree is still
            // there once BuilderRefusal returns.
            AutoPtr<AEStatement> statement;
            const std::string refusal = BuilderRefusal(
                [&] { statement = AEAetBuilder::Build(root->GetRootNode(), &m_tableEngine); });
            // An empty string means the build went through; otherwise statement holds no tree to
            // walk, so leave before it is used.
            if (!refusal.empty())
            {
                return refusal;
            }
            // The raw pointer has to be taken before the move below hands the statement over. The
            // pointers in pending are borrowed; m_built owns the tree.
            std::vector<AENode*> pending{statement.Get()};
            // As a member of the derived fixture, m_built is destroyed before the inherited
            // m_tableEngine, so the statements go before the engine they were built over.
            m_built.push_back(std::move(statement));
            while (!pending.empty())
            {
                AENode* node = pending.back();
                pending.pop_back();
                // This test is what makes the unchecked cast below valid. A cast has a node type
                // of its own, so both types are accepted.
                if ((AE_NT_VX_SCALAR_FN == node->GetNodeType()) || (AE_NT_VX_CAST_FN == node->GetNodeType()))
                {
                    const AEScalarFn* function = static_cast<const AEScalarFn*>(node->GetAsValueExpr());
                    std::string expected;
                    // Each argument brings its own leading space, so the arrow is written without
                    // a trailing one, and a call with no expected arguments would end in "<-".
                    for (const Support::SqlTypeMetadata* arg : function->GetExpectedArgMetadata())
                    {
                        expected += " " + FnMetadataTest::Describe(*arg);
                    }
                    return FnMetadataTest::Describe(*function->GetMetadata()) + " <-" + expected;
                }
                // Children are pushed last to first, so the leftmost is popped next and the walk
                // visits nodes in statement order, a parent before its children. That makes an
                // outer call win over one nested in its arguments. Counting down to 1 and indexing
                // i - 1 keeps the unsigned index from wrapping.
                for (size_t i = node->GetChildCount(); i > 0; --i)
                {
                    // A child slot can be null; skipping it here lets the loop dereference every
                    // popped node.
                    if (AENode* child = node->GetChild(i - 1))
                    {
                        pending.push_back(child);
                    }
                }
            }
            // Matches no expected string, so a statement that builds without a function call fails
            // its case.
            return "no function";
        }

        // The engine's context lists the parameters of every statement built over it, so each
        // statement lives until the test ends.
        std::vector<AutoPtr<AEStatement>> m_built;
    };

    // CONCAT(c, w) shows the pattern: mixing narrow and wide text makes both arguments wide, and
    // the lengths add up, 1 + 1 = 2. For CAST and CONVERT the first expected argument repeats the
    // target type and the second is the value. Among the refusals, 18446744073709551616 is 2^64,
    // one more than an unsigned 64-bit integer can hold.
    TEST_F(FnMetadataBuildTest, CallsCarryTheirResultAndExpectedArgumentTypes)
    {
        const struct
        {
            const char* sql;
            // Either the type string or the refusal text with its parameters, since Typed returns
            // both through the same value.
            const char* expected;
        } cases[] = {
            // The table's text columns hold one character.
            {"SELECT {fn CONCAT(c, w)} FROM f", "SQL_WVARCHAR(2) <- SQL_WVARCHAR(1) SQL_WVARCHAR(1)"},
            {"SELECT {fn INSERT(c, 1, 2, c)} FROM f", "SQL_VARCHAR(2) <- SQL_VARCHAR(1) SQL_INTEGER SQL_INTEGER SQL_VARCHAR(1)"},
            {"SELECT {fn REPLACE(w, c, ?)} FROM f", "SQL_WVARCHAR(4096) <- SQL_WVARCHAR(1) SQL_WVARCHAR(1) SQL_WVARCHAR(255)"},
            {"SELECT {fn LCASE(?)} FROM f", "SQL_VARCHAR(255) <- SQL_VARCHAR(255)"},
            {"SELECT CAST(c AS VARCHAR(20)) FROM f", "SQL_VARCHAR(20) <- SQL_VARCHAR(20) SQL_VARCHAR(256)"},
            {"SELECT CAST('12.345' AS DECIMAL(10, 2)) FROM f", "SQL_DECIMAL(10,2) <- SQL_DECIMAL(10,2) SQL_VARCHAR(256)"},
            {"SELECT {fn CONVERT(i, SQL_VARCHAR)} FROM f", "SQL_VARCHAR(256) <- SQL_VARCHAR(256) SQL_VARCHAR(256)"},
            {"SELECT EXTRACT(SECOND FROM ts) FROM f", "SQL_NUMERIC(8,6) <- SQL_VARCHAR(256) SQL_TYPE_TIMESTAMP(6)"},
            {"SELECT {fn TIMESTAMPADD(SQL_TSI_DAY, 1, ts)} FROM f",
             "SQL_TYPE_TIMESTAMP(6) <- SQL_VARCHAR(256) SQL_BIGINT SQL_TYPE_TIMESTAMP(6)"},
            {"SELECT {fn TIMESTAMPDIFF(SQL_TSI_HOUR, d, ts)} FROM f",
             "SQL_BIGINT <- SQL_VARCHAR(256) SQL_TYPE_TIMESTAMP(9) SQL_TYPE_TIMESTAMP(9)"},
            {"SELECT CURRENT_TIMESTAMP(3) FROM f", "SQL_TYPE_TIMESTAMP(3) <- SQL_INTEGER"},
            {"SELECT CAST(i AS INTERVAL DAY) FROM f", "SQL_INTERVAL_DAY(9,0) <- SQL_INTERVAL_DAY(9,0) SQL_VARCHAR(256)"},
            // An interval target takes the widest precisions, whatever is written.
            {"SELECT CAST(c AS INTERVAL HOUR(2) TO SECOND(3)) FROM f",
             "SQL_INTERVAL_HOUR_TO_SECOND(9,9) <- SQL_INTERVAL_HOUR_TO_SECOND(9,9) SQL_VARCHAR(256)"},
            {"SELECT CAST(c AS TIME(2)) FROM f", "SQL_TYPE_TIME(2) <- SQL_TYPE_TIME(2) SQL_VARCHAR(256)"},
            {"SELECT CAST(c AS DOUBLE PRECISION) FROM f", "SQL_DOUBLE <- SQL_DOUBLE SQL_VARCHAR(256)"},
            {"SELECT CAST(c AS CHAR VARYING(7)) FROM f", "SQL_VARCHAR(7) <- SQL_VARCHAR(7) SQL_VARCHAR(256)"},
            // Refusals of the user's statement.
            {"SELECT {fn CONVERT(i, VARCHAR)} FROM f", "InvalidSecondArgForConvertFn"},
            {"SELECT CAST(i AS DECIMAL(10.5)) FROM f", "InvalidTypeParamForCastOrConvert 10.5 CAST"},
            {"SELECT EXTRACT(HOUR FROM d) FROM f", "InvalidExtractType SQL_TYPE_DATE HOUR"},
            {"SELECT CAST(i AS DECIMAL(40000)) FROM f", "InvalidTypeParamForCastOrConvert 40000 CAST"},
            {"SELECT CAST(c AS VARCHAR(18446744073709551616)) FROM f",
             "InvalidTypeParamForCastOrConvert 18446744073709551616 CAST"},
            {"SELECT \"timestampadd\"(?, 1, ts) FROM f", "InvalidFirstArgForTSAddFn"},
            {"SELECT \"TIMESTAMPADD\"(c, 1, ts) FROM f", "InvalidFirstArgForTSAddFn"},
            {"SELECT \"timestampdiff\"(?, ts, ts) FROM f", "InvalidFirstArgForTSDiffFn"},
            // A type name reaches CAST and CONVERT only as a literal, also through a quoted name.
            {"SELECT \"cast\"(c, ?) FROM f", "InvalidSecondArgForCastFn"},
            {"SELECT \"convert\"(c, 1 + 1) FROM f", "InvalidSecondArgForConvertFn"},
        };
        for (const auto& c : cases)
        {
            // One side is a std::string, so the contents are compared, not the pointers. The SQL
            // is appended because all cases share this line.
            EXPECT_EQ(c.expected, Typed(c.sql)) << c.sql;
        }
    }

    // Turkish case rules map "i" to a dotted capital, not to "I", so a locale-dependent
    // upper-casing of "minute" would not give "MINUTE". The lower-case keywords and type names
    // used here contain an "i" for that reason.
    TEST_F(FnMetadataBuildTest, KeywordsAndTypeNamesUnderATurkishLocale)
    {
        // ICU's default locale is shared by the whole process, so it is kept here and put back for
        // the tests that run afterwards.
        const icu::Locale saved = icu::Locale::getDefault();
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale::setDefault(icu::Locale("tr", "TR"), status);
        // The results are only collected while the Turkish locale is active; the comparisons wait
        // until the saved one is restored.
        const std::string minuteAdded = Typed("SELECT {fn timestampadd(sql_tsi_minute, 1, ts)} FROM f");
        const std::string minute = Typed("SELECT EXTRACT(minute FROM ts) FROM f");
        const std::string integer = Typed("SELECT CAST(c AS integer) FROM f");
        const std::string converted = Typed("SELECT {fn convert(c, sql_bigint)} FROM f");
        icu::Locale::setDefault(saved, status);
        EXPECT_EQ("SQL_TYPE_TIMESTAMP(6) <- SQL_VARCHAR(256) SQL_BIGINT SQL_TYPE_TIMESTAMP(6)", minuteAdded);
        // The result follows the extracted field: MINUTE gives an integer, while SECOND in the
        // test above gives SQL_NUMERIC(8,6) to carry the fraction.
        EXPECT_EQ("SQL_INTEGER <- SQL_VARCHAR(256) SQL_TYPE_TIMESTAMP(6)", minute);
        EXPECT_EQ("SQL_INTEGER <- SQL_INTEGER SQL_VARCHAR(256)", integer);
        EXPECT_EQ("SQL_BIGINT <- SQL_BIGINT SQL_VARCHAR(256)", converted);
    }
}
}
