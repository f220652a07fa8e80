// CASE forms and function calls nested as deep as the parser accepts, built on a 1 MiB stack:
// each builds or is refused as nested too deeply, and never runs the stack out.

#include "SQLEngine/AEBuilder/BuilderTestSupport.h"
#include "common/SmallStack.h"

#include "SQLEngine/Parser/PSParserException.h"

#include <gtest/gtest.h>

#include <memory>

namespace RelationalTest
{
namespace
{
    class AECaseAndCallDepthTest : public BuilderTest
    {
    protected:
        static std::string Statement(const char* in_before, const char* in_after, size_t in_levels)
        {
            std::string sql = "SELECT ";
            for (size_t i = 0; i < in_levels; ++i)
            {
                sql += in_before;
            }
            sql += "b";
            for (size_t i = 0; i < in_levels; ++i)
            {
                sql += in_after;
            }
            return sql + " FROM t";
        }

        bool Parses(const std::string& in_sql)
        {
            try
            {
                m_root.reset(PSParser::Parse(&m_parserConnection, TalvoTest::ParserWide(in_sql), false));
                return true;
            }
            catch (const PSParserException&)
            {
                return false;
            }
            catch (const SESqlEngineException&)
            {
                // Nested too deeply for the parser's stacks (54001).
                return false;
            }
        }

        // The parsed statement built on a 1 MiB stack: "built", or the refusal's key.
        std::string BuildOnSmallStack()
        {
            std::string outcome;
            TalvoTest::OnSmallStack([&] {
                try
                {
                    outcome = BuilderRefusal([&] { AEAetBuilder::Build(m_root->GetRootNode(), &m_tableEngine); });
                }
                catch (const SESqlEngineException& e)
                {
                    outcome = TextOf(e.GetMessageKeyOrText());
                }
            });
            return outcome.empty() ? "built" : outcome;
        }

        std::unique_ptr<PSRootParseNode> m_root;
    };

    TEST_F(AECaseAndCallDepthTest, NestingAtTheParsersDepthBuildsOrIsRefused)
    {
        const struct
        {
            const char* before;
            const char* after;
            size_t deepest;   // the deepest nesting the parser's own stack accepts
        } shapes[] = {
            {"CASE b WHEN 1 THEN 1 ELSE ", " END", 2498},
            {"CASE ", " WHEN 1 THEN 1 END", 9990},
            {"CASE WHEN b = 1 THEN ", " END", 2498},
            {"CASE WHEN ", " = 1 THEN 1 END", 4996},
            {"COALESCE(1, ", ")", 2498},
            {"NULLIF(", ", 1)", 4995},
            {"IF(b = 1, 1, ", ")", 1665},
            {"{fn ABS(", ")}", 2498},
            {"ABS(", ")", 4996},
            {"CAST(", " AS INTEGER)", 4995},
            {"{fn CONVERT(", ", SQL_BIGINT)}", 2497},
        };
        for (const auto& shape : shapes)
        {
            ASSERT_FALSE(Parses(Statement(shape.before, shape.after, shape.deepest + 1))) << shape.before;
            ASSERT_TRUE(Parses(Statement(shape.before, shape.after, shape.deepest))) << shape.before;
            const std::string outcome = BuildOnSmallStack();
            EXPECT_TRUE(("built" == outcome) || ("StatementNestedTooDeeply" == outcome))
                << shape.before << ": " << outcome.substr(0, 200);
            // A few levels build.
            ASSERT_TRUE(Parses(Statement(shape.before, shape.after, 8))) << shape.before;
            EXPECT_EQ("built", BuildOnSmallStack()) << shape.before;
        }
    }
}
}
