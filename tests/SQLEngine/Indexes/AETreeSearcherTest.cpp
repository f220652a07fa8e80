// Whether a subtree references a relation, as the index matching asks: columns and proxy columns
// of it anywhere below, columns of other relations, and a chain of the parser's depth on a 1 MiB
// stack.

#include "SQLEngine/AETree/Boolean/PredicateTestSupport.h"

#include "SQLEngine/AEManipulator/AETreeSearcher.h"
#include "SQLEngine/AETree/AEQueryScope.h"
#include "SQLEngine/AETree/AETreeWalker.h"
#include "SQLEngine/AETree/Boolean/AEComparison.h"
#include "SQLEngine/AETree/Relational/AECrossJoin.h"
#include "SQLEngine/AETree/Relational/AETable.h"
#include "SQLEngine/AETree/Value/AEColumn.h"
#include "SQLEngine/AETree/Value/AENegate.h"
#include "SQLEngine/AETree/Value/AEProxyColumn.h"
#include "SQLEngine/DSIExt/TableResultSetDouble.h"
#include "SQLEngine/Parser/PSParser.h"
#include "common/SmallStack.h"

#include <gtest/gtest.h>

namespace BooleanTest
{
namespace
{
    using TalvoTest::TableDescription;
    using TalvoTest::TableResultSetDouble;

    // Tables t and o have the same two columns, so a search can tell them apart only by which
    // relation node a column or proxy points to, not by column name or type.
    class AETreeSearcherTest : public PredicateTest
    {
    protected:
        // Column 0 is a and column 1 is b, both INTEGER; the tests pick columns by these
        // positions.
        static AutoPtr<AETable> TableNamed(const char* in_name)
        {
            return AutoPtr<AETable>(new AETable(
                TableResultSetDouble::Make(TableDescription{"c", "s", in_name, {{"a", SQL_INTEGER}, {"b", SQL_INTEGER}}})));
        }

        // The proxied expression is a plain typed value that refers to no table, so a match can
        // come only from in_relation, which may be null.
        static SharedPtr<AEValueExpr> Proxy(AERelationalExpr* in_relation)
        {
            return SharedPtr<AEValueExpr>(new AEProxyColumn(Make(Typed{SQL_INTEGER}),
                                                            SharedPtr<AEQueryScope>(new AEQueryScope(nullptr)),
                                                            in_relation, 1));
        }

        // Each test gets its own pair of tables. Trees built in a test body are destroyed before
        // the fixture, so the pointers they take from Get() stay valid for them.
        AutoPtr<AETable> m_t = TableNamed("t");
        AutoPtr<AETable> m_o = TableNamed("o");
    };

    TEST_F(AETreeSearcherTest, FindsAColumnOrProxyOfTheRelationAnywhere)
    {
        struct Case
        {
            const char* what;
            // Operands are factories, so each case builds fresh nodes when it runs and hands them
            // over to its own comparison.
            std::function<SharedPtr<AEValueExpr>()> left;
            std::function<SharedPtr<AEValueExpr>()> right;
            bool referencesT;
        };
        // The first three cases place t on the left, under a negation on the right, and behind a
        // proxy under a negation. The last two must not match: one names only o, the other has a
        // proxy without a relation.
        const Case cases[] = {
            {"t.a = 1", [&] { return SharedPtr<AEValueExpr>(new AEColumn(m_t.Get(), 0)); },
             [] { return Make(Typed{SQL_INTEGER}); }, true},
            {"1 = -t.b", [] { return Make(Typed{SQL_INTEGER}); },
             [&] { return SharedPtr<AEValueExpr>(new AENegate(SharedPtr<AEValueExpr>(new AEColumn(m_t.Get(), 1)))); },
             true},
            {"o.a = -proxy(t)", [&] { return SharedPtr<AEValueExpr>(new AEColumn(m_o.Get(), 0)); },
             [&] { return SharedPtr<AEValueExpr>(new AENegate(Proxy(m_t.Get()))); }, true},
            {"o.a = proxy(o)", [&] { return SharedPtr<AEValueExpr>(new AEColumn(m_o.Get(), 0)); },
             [&] { return Proxy(m_o.Get()); }, false},
            {"1 = proxy(none)", [] { return Make(Typed{SQL_INTEGER}); }, [&] { return Proxy(nullptr); }, false},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.what);
            AutoPtr<AEValueList> left(new AEValueList());
            left->AddNode(c.left());
            AutoPtr<AEValueList> right(new AEValueList());
            right->AddNode(c.right());
            AEComparison comparison(m_context.Get(), SE_COMP_EQ, std::move(left), std::move(right));
            EXPECT_EQ(c.referencesT, AETreeSearcher::IsRelationReferencedInSubTree(m_t.Get(), &comparison));
        }
    }

    TEST_F(AETreeSearcherTest, NullArgumentsFailAssertions)
    {
        AEColumn column(m_t.Get(), 0);
        // Returns the message of the runtime_error that a failed assertion throws. Looking for the
        // parameter's name in it shows that the check on that very argument fired; a call that
        // returns normally fails the test.
        auto failure = [](const std::function<void()>& in_call) -> std::string {
            try
            {
                in_call();
            }
            catch (const std::runtime_error& e)
            {
                return e.what();
            }
            return "";
        };
        EXPECT_NE(std::string::npos,
                  failure([&] { AETreeSearcher::IsRelationReferencedInSubTree(nullptr, &column); }).find("in_relationalExpr"));
        EXPECT_NE(std::string::npos,
                  failure([&] { AETreeSearcher::IsRelationReferencedInSubTree(m_t.Get(), nullptr); }).find("in_subtree"));
    }

    // The spans answer as going up does, for every pair of relational nodes of a tree of joins
    // with a join on either side, and for a relation outside it.
    TEST_F(AETreeSearcherTest, SpansPlaceRelationsAsGoingUpDoes)
    {
        auto join = [](AutoPtr<AERelationalExpr> in_left, AutoPtr<AERelationalExpr> in_right) {
            return AutoPtr<AERelationalExpr>(new AECrossJoin(std::move(in_left), std::move(in_right)));
        };
        // Detach gives up the AETable pointer's ownership, so that the base-class pointer is the
        // sole owner before a join takes it.
        auto table = [](const char* in_name) { return AutoPtr<AERelationalExpr>(TableNamed(in_name).Detach()); };
        // ((a x b) x (c x (d x e))) x f
        AutoPtr<AERelationalExpr> tree =
            join(join(join(table("a"), table("b")), join(table("c"), join(table("d"), table("e")))), table("f"));
        AutoPtr<AETable> outside = TableNamed("g");
        std::vector<AENode*> nodes;
        for (AETreeWalker walker(tree.Get()); walker.HasMore();)
        {
            AENode* node = walker.GetNext();
            if (node->IsRelationalExpr())
            {
                nodes.push_back(node);
            }
        }
        // Six tables and five joins make 11 nodes. The test stops here on another count, since the
        // total at the end rests on this shape.
        ASSERT_EQ(11u, nodes.size());
        // Built from the tree before g joins the list, so g is a node the spans have not seen.
        const AETreeSearcher::Spans spans(*tree);
        nodes.push_back(outside.Get());
        size_t within = 0;
        // Covers all 12 x 12 ordered pairs, so both directions and each node paired with itself
        // are compared.
        for (size_t r = 0; r < nodes.size(); ++r)
        {
            for (size_t n = 0; n < nodes.size(); ++n)
            {
                const bool expected = AETreeSearcher::IsWithin(nodes[r], nodes[n]);
                EXPECT_EQ(expected, spans.IsWithin(nodes[r], nodes[n])) << "root " << r << ", node " << n;
                // Counting the positive answers guards against both methods being wrong alike.
                // Table d, at depth 4, adds 5: itself, d x e, the join with c, the join above that
                // and the root.
                within += expected ? 1 : 0;
            }
        }
        // A node is within itself and each ancestor: one more than its depth, which in pre-order
        // is 0, 1, 2, 3, 3, 2, 3, 3, 4, 4, 1; g is within itself alone.
        EXPECT_EQ(38u, within);
    }

    TEST_F(AETreeSearcherTest, AChainOfTheParsersDepthOnASmallStack)
    {
        // Building, searching and releasing the chain all run inside the lambda, so each has to
        // manage with the small stack.
        TalvoTest::OnSmallStack([&] {
            SharedPtr<AEValueExpr> chain(new AEColumn(m_t.Get(), 0));
            for (size_t i = 0; i < PS_MAX_PARSE_TREE_DEPTH; ++i)
            {
                // The new node holds the previous chain, which leaves the column at the very
                // bottom, below PS_MAX_PARSE_TREE_DEPTH negations.
                chain = SharedPtr<AEValueExpr>(new AENegate(chain));
            }
            EXPECT_TRUE(AETreeSearcher::IsRelationReferencedInSubTree(m_t.Get(), chain.Get()));
            // With no match to find, the search has to cover the whole chain before it answers
            // false.
            EXPECT_FALSE(AETreeSearcher::IsRelationReferencedInSubTree(m_o.Get(), chain.Get()));
            // Drops the test's reference while still on the small stack, so destroying the nested
            // nodes is exercised too.
            chain = SharedPtr<AEValueExpr>();
        });
    }
}
}
