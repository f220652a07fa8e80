/*
 * Builds small algebra trees of unions over one-row table constructors, materializes them and
 * checks the executable tree that results. A test makes its operands with Row, joins them with
 * Union and hands the root to Build, then looks at node types, at the node recorded on the algebra
 * side and at the number of rows the tree yields. The algebra tree has to stay alive through these
 * checks, because the recorded node is read back from it. The last two tests do the same for very
 * long left-deep chains inside a small-stack run.
 */
#include "RealExecutorFixture.h"

#include "SQLEngine/AETree/Relational/AETableConstructor.h"
#include "SQLEngine/AETree/Relational/AEUnion.h"
#include "SQLEngine/DSIExt/DSIExtCoercionHandler.h"
#include "SQLEngine/Materializer/ETExecutionHandles.h"
#include "common/SmallStack.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
    using namespace MaterializerTest;

    class ETUnionMaterializationTest : public RealExecutorTestT<ETTalvoMaterializer>
    {
    protected:
        // The text gives both value and type: "1" is an unsigned integer literal and "d:2.5" a
        // decimal one. That is how a test picks whether two operands agree in type.
        AutoPtr<AERelationalExpr> Row(const char* in_value)
        {
            return AutoPtr<AERelationalExpr>(new AETableConstructor(ValuesOf({in_value})));
        }

        // Takes ownership of both operands, so the caller's pointers are empty afterwards. The
        // node gets the address of the fixture's handler; the trees are locals of the test bodies
        // and so go away before it.
        AutoPtr<AERelationalExpr> Union(AutoPtr<AERelationalExpr> in_left, AutoPtr<AERelationalExpr> in_right,
                                        bool in_isAll = true)
        {
            return AutoPtr<AERelationalExpr>(new AEUnion(&m_handler, std::move(in_left), std::move(in_right), in_isAll));
        }

        // Only borrows the algebra node, while the returned tree belongs to the caller.
        AutoPtr<ETRelationalExpr> Build(AERelationalExpr* in_node)
        {
            return AutoPtr<ETRelationalExpr>(m_materializer.MaterializeRelationalExpr(in_node, nullptr));
        }

        DSIExtCoercionHandler m_handler;
    };
}

TEST_F(ETUnionMaterializationTest, UnionAllConvertsOnlyTheOperandsOfAnotherType)
{
    struct Case
    {
        const char* m_name;
        const char* m_left;
        const char* m_right;
        // Whether a convert node is expected as child 0 of the union; m_rightConverted says the
        // same of child 1.
        bool m_leftConverted;
        bool m_rightConverted;
    };
    const Case cases[] = {
        {"same types", "d:1.5", "d:2.5", false, false},
        {"unsigned integer and decimal", "1", "d:2.5", true, false},
        {"decimal and unsigned integer", "d:2.5", "1", false, true},
        // Unsigned literals meet as a signed type.
        {"two unsigned integers", "1", "2", true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        AutoPtr<AERelationalExpr> node = Union(Row(c.m_left), Row(c.m_right));
        AutoPtr<ETRelationalExpr> built = Build(node.Get());
        ASSERT_EQ(ET_NT_UNION_ALL, built->GetNodeType());
        EXPECT_EQ(built.Get(), node->GetMaterializedExpr());
        const ETNodeType converted = ET_NT_RELATIONAL_CONVERT;
        EXPECT_EQ(c.m_leftConverted, converted == built->GetChild(0)->GetNodeType());
        EXPECT_EQ(c.m_rightConverted, converted == built->GetChild(1)->GetNodeType());
        // Conversion changes types, not rows, and UNION ALL drops nothing, so one row per operand
        // remains.
        EXPECT_EQ(2u, CountRows(*built));
    }
}

TEST_F(ETUnionMaterializationTest, EachUnionOfAChainIsRecorded)
{
    AutoPtr<AERelationalExpr> inner = Union(Row("d:1.5"), Row("d:2.5"));
    // Taken before the move below empties inner. The outer union then owns the node, so the
    // pointer stays good as long as outer lives.
    AERelationalExpr* innerNode = inner.Get();
    AutoPtr<AERelationalExpr> outer = Union(std::move(inner), Row("d:3.5"));
    AutoPtr<ETRelationalExpr> built = Build(outer.Get());
    EXPECT_EQ(built.Get(), outer->GetMaterializedExpr());
    // Identity, not just equal shape: the outer union's left child is the very object recorded on
    // the inner algebra node.
    EXPECT_EQ(built->GetChild(0), ETRelationOf(innerNode->GetMaterializedExpr()));
    EXPECT_EQ(ET_NT_UNION_ALL, built->GetChild(0)->GetNodeType());
    EXPECT_EQ(3u, CountRows(*built));
}

// UNION is DISTINCT over a sorted UNION ALL whose operands are converted to the union's types.
TEST_F(ETUnionMaterializationTest, UnionWithoutAllSkipsDuplicatesOfTheConvertedRows)
{
    // The left operand is itself a UNION without ALL, the right one a UNION ALL. The expected tree
    // still has a single distinct node at the top, since removing duplicates there also covers
    // those of the inner union.
    AutoPtr<AERelationalExpr> node = Union(Union(Row("1"), Row("d:1.0"), false), Union(Row("1"), Row("d:2.5")), false);
    AutoPtr<ETRelationalExpr> built = Build(node.Get());
    EXPECT_EQ(built.Get(), node->GetMaterializedExpr());
    // The right operand is of the union's type already.
    EXPECT_EQ("ETDistinctMove\n"
              "    ETSort\n"
              "        ETUnionAll\n"
              "            ETUnionAll\n"
              "                ETRelationalConvert\n"
              "                    ETTableConstructor\n"
              "                        ETValueList\n"
              "                            ETFixedLiteral\n"
              "                ETTableConstructor\n"
              "                    ETValueList\n"
              "                        ETFixedLiteral\n"
              "            ETUnionAll\n"
              "                ETRelationalConvert\n"
              "                    ETTableConstructor\n"
              "                        ETValueList\n"
              "                            ETFixedLiteral\n"
              "                ETTableConstructor\n"
              "                    ETValueList\n"
              "                        ETFixedLiteral",
              Dump(built.Get()));
    // 1, 1.0, 1 and 2.5: 1 and 1.0 are one value of the union's type.
    EXPECT_EQ(2u, CountRows(*built));
}

TEST_F(ETUnionMaterializationTest, AChainOfTheParsersDepthOnASmallStack)
{
    // Both trees are locals of the lambda, so building, running and destroying them all happen
    // within the small-stack run.
    TalvoTest::OnSmallStack([this] {
        const size_t unions = 29996;
        AutoPtr<AERelationalExpr> node = Row("0");
        // Each step makes the chain so far the left operand, so the depth grows by one per union.
        // Odd steps add a decimal and even ones an unsigned integer, which mixes types along the
        // chain.
        for (size_t i = 1; i <= unions; ++i)
        {
            node = Union(std::move(node), Row((0 == i % 2) ? "1" : "d:1.5"));
        }
        AutoPtr<ETRelationalExpr> built = Build(node.Get());
        ASSERT_EQ(ET_NT_UNION_ALL, built->GetNodeType());
        // Each union adds one row to the starting one: 29996 unions give 29997 rows.
        EXPECT_EQ(unions + 1, CountRows(*built));
    });
}

// A chain of UNIONs becomes one DISTINCT over one UNION ALL chain, whatever UNION ALLs it takes
// in, so a chain of the parser's depth runs on a small stack. Here every third union is a UNION
// ALL, the outermost one too: it keeps its right operand's row beside the distinct rows below.
TEST_F(ETUnionMaterializationTest, AChainOfDistinctUnionsOfTheParsersDepthOnASmallStack)
{
    TalvoTest::OnSmallStack([this] {
        const size_t unions = 29996;
        AutoPtr<AERelationalExpr> node = Row("0");
        for (size_t i = 1; i <= unions; ++i)
        {
            // Counting from the outermost end fixes the kind of the last union: i = 29996 gives 0
            // and is a UNION ALL, 29995 and 29994 give 1 and 2 and are distinct, 29993 is a UNION
            // ALL again.
            node = Union(std::move(node), Row((0 == i % 2) ? "1" : "d:1.5"), 0 == (unions - i) % 3);
        }
        AutoPtr<ETRelationalExpr> built = Build(node.Get());
        ASSERT_EQ(ET_NT_UNION_ALL, built->GetNodeType());
        ASSERT_EQ(ET_NT_DISTINCT_MOVE, built->GetChild(0)->GetNodeType());
        // 0, 1 and 1.5 below, then the last row's 1.
        EXPECT_EQ(4u, CountRows(*built));
    });
}
