// Every relational class: its copies stand on their own, it reaches its own visitor slot, and a
// left-deep chain of joins as deep as the parser allows is copied, compared, validated and
// destroyed on a small stack.

#include "SQLEngine/AETree/Relational/RelationalTestNodes.h"

#include "SQLEngine/AETree/AEQueryScope.h"
#include "SQLEngine/AETree/AETreeWalker.h"
#include "SQLEngine/AETree/Boolean/AEBooleanTrue.h"
#include "SQLEngine/AETree/Relational/AEAggregate.h"
#include "SQLEngine/AETree/Relational/AECrossJoin.h"
#include "SQLEngine/AETree/Relational/AEDistinct.h"
#include "SQLEngine/AETree/Relational/AEDummyTable.h"
#include "SQLEngine/AETree/Relational/AEExcept.h"
#include "SQLEngine/AETree/Relational/AEIntersect.h"
#include "SQLEngine/AETree/Relational/AEJoin.h"
#include "SQLEngine/AETree/Relational/AETopNSort.h"
#include "SQLEngine/Parser/PSParser.h"
#include "common/SmallStack.h"

#include <gtest/gtest.h>

#include <set>

namespace RelationalTest
{
namespace
{
    // The tests here share one table of cases, each of which builds a fresh tree of one class. One
    // test copies each tree and uses the copy after the source is destroyed, another sends each
    // tree to a visitor. Two more cover set operations nested inside a copy and a very long chain
    // of joins.
    class AERelationalClonesTest : public WithTypeSingletons
    {
    };

    // The entries are alike, so the count is the one thing that tells two lists apart; the
    // aggregate gets one list of 1 and one of 2.
    AutoPtr<AEValueList> Entries(size_t in_count)
    {
        AutoPtr<AEValueList> list(new AEValueList());
        for (size_t i = 0; i < in_count; ++i)
        {
            list->AddNode(SharedPtr<AEValueExpr>(new Value(SQL_DOUBLE, "e")));
        }
        return list;
    }

    // The row count and the skip of the top-N sorts; each call makes a separate node.
    SharedPtr<AEValueExpr> Number()
    {
        return SharedPtr<AEValueExpr>(new Value(SQL_BIGINT, "n"));
    }

    // Two columns of different types, so that a copy with its columns swapped would show.
    Relation TwoColumns()
    {
        return MakeTable(Cols{SQL_INTEGER, SQL_VARCHAR});
    }

    // How to build one class and what to expect of it, shared by the copying and the visitor
    // tests.
    struct ClassCase
    {
        const char* name;
        const char* slot;
        // The handler is the one set operations ask.
        std::function<Relation(ICoercionHandler&)> make;
        // True for the set operations, whose copies ask the handler again and have column objects
        // of their own.
        bool recomputesColumns;
    };

    // Holds functions and no nodes: a tree is made when a test calls make, so each test owns what
    // it gets and the live-node counts start clean.
    const ClassCase CLASS_CASES[] = {
        {"sort", "VisitSort",
         [](ICoercionHandler&) { return Relation(new AESort(TwoColumns(), Keys({{1, false}}), 1)); }, false},
        {"top-N sort", "VisitTopNSort",
         [](ICoercionHandler&) { return Relation(new AETopNSort(TwoColumns(), Number(), true, Keys({{0, true}}), 0)); },
         false},
        {"top-N sort with skip", "VisitTopNSort",
         [](ICoercionHandler&) { return Relation(new AETopNSort(TwoColumns(), Number(), Number(), Keys({}), 0)); },
         false},
        {"aggregate", "VisitAggregate",
         [](ICoercionHandler&) {
             return Relation(new AEAggregate(TwoColumns(), Entries(1), {{0, 0}}, Entries(2),
                                             SharedPtr<AEQueryScope>(new AEQueryScope(nullptr))));
         },
         false},
        {"cross join", "VisitCrossJoin",
         [](ICoercionHandler&) { return Relation(new AECrossJoin(TwoColumns(), MakeTable(1))); }, false},
        {"join", "VisitJoin",
         [](ICoercionHandler&) {
             return Relation(new AEJoin(AE_FULL_OUTER_JOIN, TwoColumns(), TwoColumns(),
                                        AutoPtr<AEBooleanExpr>(new AEBooleanTrue())));
         },
         false},
        {"dummy table", "VisitDummyTable", [](ICoercionHandler&) { return Relation(new AEDummyTable()); }, false},
        {"distinct", "VisitDistinct", [](ICoercionHandler&) { return Relation(new AEDistinct(TwoColumns())); }, false},
        {"except", "VisitExcept",
         [](ICoercionHandler& in_handler) {
             return Relation(new AEExcept(&in_handler, TwoColumns(), TwoColumns(), true));
         },
         true},
        {"intersect", "VisitIntersect",
         [](ICoercionHandler& in_handler) {
             // This class takes the handler by reference, the except by address. Both are asked
             // again on cloning, so the handler must outlive them.
             return Relation(new AEIntersect(in_handler, TwoColumns(), TwoColumns(), false));
         },
         true},
    };

    // Collects the walk as a list, so that two walks of one tree can be compared node by node as
    // well as by size. The pointers are borrowed from the tree.
    std::vector<AENode*> PreOrder(AENode* in_root)
    {
        std::vector<AENode*> nodes;
        AETreeWalker walker(in_root);
        while (walker.HasMore())
        {
            nodes.push_back(walker.GetNext());
        }
        return nodes;
    }

    // Records the slot each node reached.
    class SlotRecorder : public AENodeVisitor
    {
    public:
        void VisitAggregate(AEAggregate*) override { m_slot = "VisitAggregate"; }
        void VisitCrossJoin(AECrossJoin*) override { m_slot = "VisitCrossJoin"; }
        void VisitDistinct(AEDistinct*) override { m_slot = "VisitDistinct"; }
        void VisitDummyTable(AEDummyTable*) override { m_slot = "VisitDummyTable"; }
        void VisitExcept(AEExcept*) override { m_slot = "VisitExcept"; }
        void VisitIntersect(AEIntersect*) override { m_slot = "VisitIntersect"; }
        void VisitJoin(AEJoin*) override { m_slot = "VisitJoin"; }
        void VisitSort(AESort*) override { m_slot = "VisitSort"; }
        void VisitTopNSort(AETopNSort*) override { m_slot = "VisitTopNSort"; }

        // Empty until a slot has been reached; each override stores its own name here.
        std::string m_slot;
    };
}

TEST_F(AERelationalClonesTest, CopiesStandOnTheirOwn)
{
    for (const ClassCase& c : CLASS_CASES)
    {
        SCOPED_TRACE(c.name);
        const int before = LiveNodes::Count();
        // Declared ahead of the source and the copy, so it is destroyed after any set operation
        // that still refers to it.
        CountingHandler handler;
        Relation source = c.make(handler);
        const int callsToMake = handler.m_calls;
        AutoPtr<AERelationalExpr> copy(source->Clone());
        // A set operation that took two calls to make stands at four after the copy. The other
        // classes leave the count where it was.
        EXPECT_EQ(c.recomputesColumns ? 2 * callsToMake : callsToMake, handler.m_calls);
        EXPECT_EQ(nullptr, copy->GetParent());
        EXPECT_TRUE(copy->IsEquivalent(source.Get()));
        EXPECT_EQ(source->GetNodeType(), copy->GetNodeType());
        EXPECT_EQ(source->GetLogString(), copy->GetLogString());

        // Each copied child points to its copied parent; none is a node of the source.
        const std::vector<AENode*> sourceNodes = PreOrder(source.Get());
        const std::vector<AENode*> copyNodes = PreOrder(copy.Get());
        // An ASSERT, since trees of different sizes would make the node checks that follow
        // meaningless.
        ASSERT_EQ(sourceNodes.size(), copyNodes.size());
        const std::set<AENode*> sourceSet(sourceNodes.begin(), sourceNodes.end());
        for (AENode* node : copyNodes)
        {
            EXPECT_EQ(0u, sourceSet.count(node));
            for (AENodeIterator children = node->GetChildren(); children.HasMore();)
            {
                AENode* child = children.GetNext();
                // A child position can be empty, and a null child has no parent link to check.
                if (nullptr != child)
                {
                    EXPECT_EQ(node, child->GetParent());
                }
            }
        }

        // The same columns, of the copy's own for the set operations.
        const talvo_uint16 columns = source->GetColumnCount();
        ASSERT_EQ(columns, copy->GetColumnCount());
        std::vector<talvo_int16> types;
        for (talvo_uint16 i = 0; i < columns; ++i)
        {
            types.push_back(source->GetColumn(i)->GetMetadata()->GetSqlType());
            EXPECT_EQ(types.back(), copy->GetColumn(i)->GetMetadata()->GetSqlType());
            // The check for separate column objects is made just for the classes that work out
            // columns of their own.
            if (c.recomputesColumns)
            {
                EXPECT_NE(source->GetColumn(i), copy->GetColumn(i));
            }
        }

        // Usable once the source is gone.
        source.Clear();
        // Validation runs with the source already destroyed, so a link back into it would be
        // followed here.
        copy->Validate();
        for (talvo_uint16 i = 0; i < columns; ++i)
        {
            EXPECT_EQ(types[i], copy->GetColumn(i)->GetMetadata()->GetSqlType());
        }
        // Validating and reading columns must not replace any node: the walk has to give the very
        // same pointers as before.
        EXPECT_EQ(copyNodes, PreOrder(copy.Get()));
        // Cleared by hand because the live count is read while the pointer is still in scope.
        copy.Clear();
        EXPECT_EQ(before, LiveNodes::Count());
    }
}

TEST_F(AERelationalClonesTest, EachClassReachesItsOwnSlot)
{
    for (const ClassCase& c : CLASS_CASES)
    {
        SCOPED_TRACE(c.name);
        // Types do not matter in this test, so a handler that gives no answers is enough for the
        // set operations.
        DSIExtCoercionHandler silent;
        Relation node = c.make(silent);
        SlotRecorder recorder;
        node->AcceptVisitor(recorder);
        EXPECT_EQ(c.slot, recorder.m_slot);
        AENodeVisitor plain;
        // None of the classes may pass quietly through a visitor that does not handle it.
        EXPECT_THROW(node->AcceptVisitor(plain), SEInvalidOperationException);
    }
}

TEST_F(AERelationalClonesTest, SetOperationsDeepInACopyWorkTheirColumnsOutOverTheCopiedOperands)
{
    CountingHandler handler;
    Relation except(new AEExcept(&handler, TwoColumns(), TwoColumns(), false));
    // The tree is a distinct over an intersect over an except, so cloning the distinct has to
    // bring the columns of two nested set operations up again.
    AEDistinct distinct(Relation(new AEIntersect(handler, std::move(except), TwoColumns(), true)));
    AutoPtr<AEDistinct> copy(distinct.Clone());
    AERelationalExpr* intersect = copy->GetOperand();
    // Child 0 of the copied intersect is the copied except, two levels below the node that was
    // cloned.
    AERelationalExpr* innerExcept = intersect->GetChild(0)->GetAsRelationalExpr();
    EXPECT_EQ(AE_NT_RX_EXCEPT, innerExcept->GetNodeType());
    EXPECT_EQ(2, copy->GetColumnCount());
    // Column 1 is the VARCHAR one of both operands, so its type shows the columns were worked out
    // in the right order.
    EXPECT_EQ(SQL_VARCHAR, innerExcept->GetColumn(1)->GetMetadata()->GetSqlType());
    // The distinct shows the columns of the set operation beneath it; a different object means the
    // copy does not look into the source.
    EXPECT_NE(distinct.GetColumn(0), copy->GetColumn(0));
}

TEST_F(AERelationalClonesTest, ALeftDeepChainOfJoinsAtTheParsersDepth)
{
    const int before = LiveNodes::Count();
    TalvoTest::OnSmallStack([] {
        // Tables t0 to t30000; the odd ones have a column c.
        auto table = [](size_t in_index) {
            return Relation(new NamedTable(("t" + std::to_string(in_index)).c_str(),
                                           (in_index % 2) ? Names{"c"} : Names{}));
        };
        Relation joins = table(0);
        AERelationalExpr* t15 = nullptr;
        // The bound is included, so with t0 there is one table more than there are joins.
        for (size_t i = 1; i <= PS_MAX_PARSE_TREE_DEPTH; ++i)
        {
            Relation right = table(i);
            if (15 == i)
            {
                // Noted before the table is moved into a join, to recognise it again from the top
                // of the chain.
                t15 = right.Get();
            }
            // Every third join is a cross join and the others are left outer joins, so the chain
            // mixes both classes. As 15 is a multiple of 3, t15 comes in through a cross join.
            joins = (0 == i % 3) ? Relation(new AECrossJoin(std::move(joins), std::move(right)))
                                 : Relation(new AEJoin(AE_LEFT_OUTER_JOIN, std::move(joins), std::move(right),
                                                       AutoPtr<AEBooleanExpr>(new AEBooleanTrue())));
        }
        // The odd numbers from 1 to 29999 are 15000 tables with one column each. Column k
        // therefore belongs to table 2k + 1: column 7 to t15, column 14999 to t29999.
        ASSERT_EQ(15000, joins->GetColumnCount());

        // Column 7 is t15's, found by number and by name.
        EXPECT_EQ(t15->GetColumn(0), joins->GetColumn(7));
        joins->SetDataNeeded(7, true);
        // The mark set at the top under number 7 must arrive as column 0 of t15, renumbered on its
        // way down.
        EXPECT_TRUE(AsTable(t15).m_needed[0]);
        AEQColumnName name;
        name.m_table.m_name = Support::talvo_wstring("t15");
        name.m_column.m_name = Support::talvo_wstring("c");
        AEColumnInfo info;
        EXPECT_TRUE(joins->FindQColumn(name, false, false, info));
        EXPECT_EQ(reinterpret_cast<AENamedRelationalExpr*>(t15), info.GetNamedRelationalExpr());
        name.m_table.m_name = Support::talvo_wstring("");
        // The name c alone fits 15000 tables, so the lookup must refuse it instead of returning
        // the first match.
        EXPECT_EQ("NonUniqueColRef", KeyOf([&] { joins->FindQColumn(name, false, false, info); }));

        AutoPtr<AERelationalExpr> copy(joins->Clone());
        EXPECT_TRUE(copy->IsEquivalent(joins.Get()));
        copy->Validate();
        // Destroys the source at full depth on the small stack, before the copy is asked for its
        // columns.
        joins.Clear();
        EXPECT_EQ(15000, copy->GetColumnCount());
        // The last column, which lies near the top of the chain, unlike column 7 near its bottom.
        EXPECT_NE(nullptr, copy->GetColumn(14999));
    });
    // The copy went out of scope inside the lambda, so both chains must be gone.
    EXPECT_EQ(before, LiveNodes::Count());
}
}
