// The nesting that the other builder tests leave out (nested CASE in each of its places,
// parentheses around a value, nested function calls), each as deep as the parser
// accepts, built over the fixture engine on a 1 MiB stack: each builds, or is refused with the
// parser's "StatementNestedTooDeeply" before the stack runs out, and a shallow one builds. The
// test prints the depth each reaches and the stack it used.

#include "BuilderFixtureEngine.h"

#include <gtest/gtest.h>

#include <pthread.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace AetBuildDepthTestScope
{
using namespace RelationalTest;

namespace
{
    const size_t kStack = 1024 * 1024;

    /// Runs in_body on a thread whose 1 MiB stack is painted first; answers the bytes of it used.
    size_t OnPaintedStack(const std::function<void()>& in_body)
    {
        const unsigned char paint = 0xA5;
        std::vector<unsigned char> stack(kStack, paint);
        pthread_attr_t attributes;
        EXPECT_EQ(0, pthread_attr_init(&attributes));
        EXPECT_EQ(0, pthread_attr_setstack(&attributes, stack.data(), stack.size()));
        pthread_t thread;
        auto run = [](void* in_body) -> void* {
            (*static_cast<const std::function<void()>*>(in_body))();
            return nullptr;
        };
        EXPECT_EQ(0, pthread_create(&thread, &attributes, run, const_cast<std::function<void()>*>(&in_body)));
        pthread_attr_destroy(&attributes);
        EXPECT_EQ(0, pthread_join(thread, nullptr));
        size_t untouched = 0;
        while ((untouched < stack.size()) && (paint == stack[untouched]))
        {
            ++untouched;
        }
        return stack.size() - untouched;
    }

    struct Chain
    {
        const char* name;
        std::function<std::string(size_t)> sql;
    };

    std::string Nest(size_t in_levels, const std::string& in_before, const std::string& in_inner, const std::string& in_after)
    {
        std::string text;
        for (size_t i = 0; i < in_levels; ++i)
        {
            text += in_before;
        }
        text += in_inner;
        for (size_t i = 0; i < in_levels; ++i)
        {
            text += in_after;
        }
        return "SELECT " + text + " FROM t";
    }

    const std::vector<Chain>& Chains()
    {
        static const std::vector<Chain> chains = {
            {"CASE in THEN", [](size_t n) { return Nest(n, "CASE WHEN a = 1 THEN ", "b", " END"); }},
            {"CASE in ELSE", [](size_t n) { return Nest(n, "CASE WHEN a = 1 THEN b ELSE ", "b", " END"); }},
            {"CASE as operand", [](size_t n) { return Nest(n, "CASE ", "b", " WHEN 1 THEN 2 END"); }},
            {"parentheses", [](size_t n) { return Nest(n, "(", "b", ")"); }},
            {"function calls", [](size_t n) { return Nest(n, "{fn ABS(", "b", ")}"); }},
        };
        return chains;
    }

    /// Whether in_sql parses (on this thread's own stack).
    bool Parses(const std::string& in_sql)
    {
        TalvoTest::ParserTestConnection connection;
        try
        {
            std::unique_ptr<PSRootParseNode> root(PSParser::Parse(&connection, TalvoTest::ParserWide(in_sql), false));
            return nullptr != root;
        }
        catch (const Support::ErrorException&)
        {
            return false;
        }
    }

    /// The deepest nesting of in_chain the parser accepts, up to its recorded depth: doubled
    /// until refused, then halved.
    size_t DeepestParsed(const Chain& in_chain)
    {
        size_t parsed = 1;
        size_t refused = 64;
        while ((refused <= PS_MAX_PARSE_TREE_DEPTH) && Parses(in_chain.sql(refused)))
        {
            parsed = refused;
            refused *= 2;
        }
        refused = std::min(refused, PS_MAX_PARSE_TREE_DEPTH + 1);
        while (parsed + 1 < refused)
        {
            const size_t middle = (parsed + refused) / 2;
            (Parses(in_chain.sql(middle)) ? parsed : refused) = middle;
        }
        return parsed;
    }

    /// "built" or the refusal's key of in_sql built on the painted 1 MiB stack, and the stack used.
    std::string BuildOnStack(const std::string& in_sql, size_t& out_used)
    {
        FixtureWorld world;
        world.m_root.reset(PSParser::Parse(&world.m_parserConnection, TalvoTest::ParserWide(in_sql), false));
        std::string outcome;
        out_used = OnPaintedStack([&] {
            try
            {
                world.m_built = AEAetBuilder::Build(world.m_root->GetRootNode(), &world.m_engine);
                outcome = "built";
            }
            catch (const Support::ErrorException& e)
            {
                outcome = TextOf(e.GetMessageKeyOrText());
            }
        });
        return outcome;
    }
}

class AetBuildDepthTest : public RelationalNodeTest
{
};

TEST_F(AetBuildDepthTest, NestingAtTheParsersDepthBuildsOrIsRefusedOnASmallStack)
{
    const std::string refused = "StatementNestedTooDeeply";
    for (const Chain& chain : Chains())
    {
        SCOPED_TRACE(chain.name);
        size_t used = 0;
        ASSERT_EQ("built", BuildOnStack(chain.sql(20), used));
        const size_t parsed = DeepestParsed(chain);
        const std::string deepest = BuildOnStack(chain.sql(parsed), used);
        ASSERT_TRUE(("built" == deepest) || (refused == deepest)) << deepest;
        size_t built = parsed;
        if (refused == deepest)
        {
            // The deepest nesting that builds on the small stack.
            size_t low = 20;
            size_t high = parsed;
            while (low + 1 < high)
            {
                const size_t middle = (low + high) / 2;
                const std::string outcome = BuildOnStack(chain.sql(middle), used);
                ASSERT_TRUE(("built" == outcome) || (refused == outcome)) << middle << ": " << outcome;
                (("built" == outcome) ? low : high) = middle;
            }
            built = low;
        }
        EXPECT_EQ("built", BuildOnStack(chain.sql(built), used));
        std::printf("%-16s parser accepts %5zu levels, built %5zu on 1 MiB using %7zu bytes of stack%s\n", chain.name,
                    parsed, built, used, (built < parsed) ? "; one more refused as nested too deeply" : "");
    }
}
}
