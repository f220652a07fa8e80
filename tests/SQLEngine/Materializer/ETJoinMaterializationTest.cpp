/*
 * Builds join trees, materializes them and checks both the kind of join operator chosen and the
 * number of rows it gives. The choice depends on what the operands did with the conjuncts offered
 * to them, on whether one operand reads the other, on whether an equality links the two sides, and
 * on how deep a chain of joins is. A test materializer overrides how tables are materialized so
 * that each case can script what its operands accept and depend on. Its settings persist between
 * cases, so a case sets the ones it relies on and ends by starting a new materializer context.
 */
#include "../ETree/TextRowsResultSet.h"
#include "RealExecutorFixture.h"

#include "SQLEngine/AETree/Boolean/AEAnd.h"
#include "SQLEngine/AETree/Boolean/AEBooleanTrue.h"
#include "SQLEngine/AETree/Boolean/AEComparison.h"
#include "SQLEngine/AETree/Boolean/AENot.h"
#include "SQLEngine/AETree/Relational/AECrossJoin.h"
#include "SQLEngine/AETree/Relational/AEDummyTable.h"
#include "SQLEngine/AETree/Relational/AEJoin.h"
#include "SQLEngine/AETree/Relational/AETable.h"
#include "SQLEngine/AETree/Value/AEColumn.h"
#include "SQLEngine/AETree/Statement/AEQuery.h"
#include "SQLEngine/ETree/Relational/JoinAlgorithms/CBJoinAlgorithm.h"
#include "SQLEngine/ETree/Relational/JoinAlgorithms/ETConditionedJoin.h"
#include "SQLEngine/ETree/Relational/JoinAlgorithms/HybridHashJoinAlgorithm.h"
#include "SQLEngine/ETree/Relational/JoinAlgorithms/NBJoinAlgorithm.h"
#include "SQLEngine/Materializer/ETExecutionHandles.h"
#include "SQLEngine/Materializer/IPushDownContainer.h"
#include "common/SmallStack.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace
{
    using namespace MaterializerTest;

    // Its one-row tables note the conjuncts offered to them and take those asked for; the table
    // m_dependent says it reads m_dependsOn, as an index seek on a column of it would.
    class JoiningMaterializer : public ETTalvoMaterializer
    {
    public:
        using ETTalvoMaterializer::ETTalvoMaterializer;

        // Handles the container first and then leaves the building to the base class, so the table
        // itself stays an ordinary one. With a null container nothing is offered and no dependency
        // can be noted.
        ETRelationalExpr* MaterializeDummyTable(AEDummyTable* in_node, IPushDownContainer* in_container) override
        {
            if (nullptr != in_container)
            {
                for (IPushDownFilter* filter : in_container->GetFilters())
                {
                    ++m_offered[in_node];
                    // Conjuncts are recognized by the address of their node, so m_accepted must
                    // hold pointers into the tree being materialized.
                    if (m_acceptAll || (0 != m_accepted.count(filter->GetFilter())))
                    {
                        // Only marks the conjunct as taken. Nothing evaluates it afterwards, so a
                        // join whose conjuncts were all taken gives rows that its condition would
                        // have rejected.
                        filter->SetIsPushedDown();
                    }
                }
                if ((in_node == m_dependent) && (nullptr != m_dependsOn))
                {
                    // Tells the join above that this operand reads the other one, which rules out
                    // algorithms that read the two sides independently.
                    in_container->AddSubtreeDependency(m_dependsOn);
                }
            }
            return ETTalvoMaterializer::MaterializeDummyTable(in_node, in_container);
        }

        // The table m_takesAll takes every conjunct offered; m_dependent also says it reads
        // m_dependsOn.
        ETRelationalExpr* MaterializeTable(AETable* in_node, IPushDownContainer* in_container) override
        {
            if ((nullptr != in_container) && (in_node == m_takesAll))
            {
                for (IPushDownFilter* filter : in_container->GetFilters())
                {
                    filter->SetIsPushedDown();
                }
                in_container->AddSubtreeDependency(m_dependsOn);
            }
            return ETTalvoMaterializer::MaterializeTable(in_node, in_container);
        }

        bool m_acceptAll = false;
        std::set<AEBooleanExpr*> m_accepted;
        // Counts offers per table and is never reset here, so a test clears it between cases.
        std::map<AEDummyTable*, int> m_offered;
        AEDummyTable* m_dependent = nullptr;
        AERelationalExpr* m_dependsOn = nullptr;
        AETable* m_takesAll = nullptr;
    };

    class ETJoinMaterializationTest : public RealExecutorTestT<JoiningMaterializer>
    {
    protected:
        // Materializes the query's join with the query as the statement being materialized;
        // the operator's type.
        std::string Materialize(AEQuery& in_query, AutoPtr<ETRelationalExpr>& out_built)
        {
            // The statement is set only while the materializer runs and is cleared on both ways
            // out, so that no pointer to the caller's query stays in the executor context.
            m_executorContext.SetCurrentlyMaterializingStatement(&in_query);
            try
            {
                // The join is the root here, so there is no container and nothing is pushed down
                // from above.
                out_built.Attach(
                    m_materializer.MaterializeRelationalExpr(in_query.GetChild(0)->GetAsRelationalExpr(), nullptr));
            }
            catch (...)
            {
                m_executorContext.SetCurrentlyMaterializingStatement(nullptr);
                // Rethrown unchanged once the statement is cleared, so the test still sees the
                // original exception.
                throw;
            }
            m_executorContext.SetCurrentlyMaterializingStatement(nullptr);
            return Describe(*out_built);
        }

        // The operator's type, and for a conditioned join its algorithm.
        static std::string Describe(ETRelationalExpr& in_built)
        {
            std::string described = in_built.GetLogString().GetAsAnsiString(Support::ENC_UTF8);
            // The conditioned join is one operator type used with several algorithms, so its log
            // string alone would not show which was chosen. An algorithm other than the three
            // named here gives "over ?" and fails the comparison.
            if (auto* conditioned = dynamic_cast<ETConditionedJoin*>(&in_built))
            {
                const IJoinAlgorithmAdapter& algorithm = conditioned->GetAlgorithm();
                described += (nullptr != dynamic_cast<const CBJoinAlgorithm*>(&algorithm))           ? " over CB"
                             : (nullptr != dynamic_cast<const NBJoinAlgorithm*>(&algorithm))         ? " over NB"
                             : (nullptr != dynamic_cast<const HybridHashJoinAlgorithm*>(&algorithm)) ? " over HH"
                                                                                                     : " over ?";
            }
            return described;
        }
    };

    enum class Shape
    {
        CROSS,
        INNER,
        LEFT,
        FULL
    };
}

TEST_F(ETJoinMaterializationTest, TheJoinChoiceFollowsWhatTheOperandsTook)
{
    // ON TRUE AND NOT TRUE: neither conjunct reads a column, so an inner join offers both to its
    // first operand and an outer join offers neither.
    struct Case
    {
        const char* m_name;
        Shape m_shape;
        bool m_acceptAll;
        bool m_acceptTrue;
        bool m_secondReadsFirst;
        const char* m_expected;
        int m_offeredToFirst;
        size_t m_rows;
    };
    // The condition is FALSE as a whole, so an inner join that still evaluates it gives 0 rows,
    // and one whose conjuncts were all taken gives 1. The left join keeps its one unmatched row,
    // and the full join one from each side, so 2. The full case would accept every conjunct, which
    // shows that none was offered.
    const Case cases[] = {
        {"inner, nothing taken", Shape::INNER, false, false, false, "ETConditionedJoin over NB", 2, 0},
        {"inner, every conjunct taken", Shape::INNER, true, false, false, "ETCrossJoin", 2, 1},
        {"inner, the second reads the first", Shape::INNER, false, true, true, "ETInnerJoin", 2, 0},
        {"left, nothing offered", Shape::LEFT, false, false, false, "ETConditionedJoin over NB", 0, 1},
        {"full, nothing offered", Shape::FULL, true, false, false, "ETConditionedJoin over NB", 0, 2},
        {"cross, independent", Shape::CROSS, false, false, false, "ETConditionedJoin over NB", 0, 1},
        {"cross, the second reads the first", Shape::CROSS, false, false, true, "ETCrossJoin", 0, 1},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.m_name);
        // The plain pointers stay usable after ownership moves into the tree. They serve as keys
        // for the offer counts and to name the dependency.
        AEDummyTable* first = new AEDummyTable();
        AEDummyTable* second = new AEDummyTable();
        AutoPtr<AEBooleanExpr> isTrue(new AEBooleanTrue());
        // Must be read before isTrue is moved into the AND, after which it no longer holds the
        // node.
        AEBooleanExpr* trueConjunct = isTrue.Get();
        AutoPtr<AEBooleanExpr> condition(
            new AEAnd(std::move(isTrue), AutoPtr<AEBooleanExpr>(new AENot(AutoPtr<AEBooleanExpr>(new AEBooleanTrue())))));
        AutoPtr<AERelationalExpr> join;
        switch (test.m_shape)
        {
            case Shape::CROSS:
                // A cross join takes no condition; the one built above stays with its local owner
                // and is freed at the end of the iteration.
                join.Attach(new AECrossJoin(AutoPtr<AERelationalExpr>(first), AutoPtr<AERelationalExpr>(second)));
                break;
            case Shape::INNER:
            case Shape::LEFT:
            case Shape::FULL:
            {
                const AEJoinType type = (Shape::INNER == test.m_shape) ? AE_INNER_JOIN
                                        : (Shape::LEFT == test.m_shape) ? AE_LEFT_OUTER_JOIN
                                                                         : AE_FULL_OUTER_JOIN;
                join.Attach(new AEJoin(type, AutoPtr<AERelationalExpr>(first), AutoPtr<AERelationalExpr>(second),
                                       std::move(condition)));
                break;
            }
        }
        // Kept because the query takes over the tree on the next line, while the check below still
        // needs the join node.
        AERelationalExpr* aeJoin = join.Get();
        AEQuery query{AutoPtr<AEQueryOperation>(join.Detach())};
        // Every setting is written anew, since one materializer serves all the cases.
        m_materializer.m_acceptAll = test.m_acceptAll;
        m_materializer.m_accepted = test.m_acceptTrue ? std::set<AEBooleanExpr*>{trueConjunct} : std::set<AEBooleanExpr*>{};
        m_materializer.m_offered.clear();
        // The dependency is noted only when m_dependent is set, so m_dependsOn can be filled in
        // for each case.
        m_materializer.m_dependent = test.m_secondReadsFirst ? second : nullptr;
        m_materializer.m_dependsOn = first;
        AutoPtr<ETRelationalExpr> built;
        EXPECT_EQ(test.m_expected, Materialize(query, built));
        EXPECT_EQ(test.m_offeredToFirst, m_materializer.m_offered[first]);
        // The second operand is offered nothing in any case, even when the first one declined both
        // conjuncts.
        EXPECT_EQ(0, m_materializer.m_offered[second]);
        if (!built.IsNull())
        {
            // The algebra node must point at the operator that was returned, just as for
            // predicates.
            EXPECT_EQ(built.Get(), aeJoin->GetMaterializedExpr());
            EXPECT_EQ(test.m_rows, CountRows(*built));
        }
        // Gives the next case a fresh context, so nothing registered for this tree is carried
        // over.
        m_materializer.StartMaterializerContext();
    }
}

TEST_F(ETJoinMaterializationTest, ALongChainOfJoinsIsMaterializedOnASmallStack)
{
    // Left-deep, as the parser builds a chain; joins without a condition leave nothing to the
    // join, so each is a nested-loop cross join.
    const size_t joins = 1000;
    // Everything happens inside the lambda: building, materializing, reading and, when the locals
    // go out of scope, destroying the tree. Any of these steps that used much stack for each of
    // the 1000 levels would run out of it.
    TalvoTest::OnSmallStack([&] {
        AutoPtr<AERelationalExpr> chain(new AEDummyTable());
        for (size_t i = 0; i < joins; ++i)
        {
            // The chain so far is moved into the new join before Attach runs, so each round adds
            // one level on top and the old chain becomes the left operand.
            chain.Attach(new AEJoin(AE_INNER_JOIN, std::move(chain), AutoPtr<AERelationalExpr>(new AEDummyTable())));
        }
        AEQuery query{AutoPtr<AEQueryOperation>(chain.Detach())};
        AutoPtr<ETRelationalExpr> built;
        EXPECT_EQ("ETCrossJoin", Materialize(query, built));
        ASSERT_FALSE(built.IsNull());
        // 1001 tables of one row each, joined without a condition, give a single row.
        EXPECT_EQ(1u, CountRows(*built));
    });
}

TEST_F(ETJoinMaterializationTest, ALongChainOfCrossJoinsTurnsToNestedLoopsAboveItsBlockJoins)
{
    // Block joins copy the columns of the joins below them: the lowest 32 of a chain are block
    // joins, those above them nested loops. Each table gives one row, so the chain gives one.
    const size_t joins = 40;
    // Holds the joins from the bottom up: nodes[0] joins the two lowest tables and nodes[39] is
    // the root. The tree owns them, so these pointers are good only while the query lives.
    std::vector<AERelationalExpr*> nodes;
    AutoPtr<AERelationalExpr> chain(new AEDummyTable());
    for (size_t i = 0; i < joins; ++i)
    {
        chain.Attach(new AECrossJoin(std::move(chain), AutoPtr<AERelationalExpr>(new AEDummyTable())));
        nodes.push_back(chain.Get());
    }
    AEQuery query{AutoPtr<AEQueryOperation>(chain.Detach())};
    AutoPtr<ETRelationalExpr> built;
    EXPECT_EQ("ETCrossJoin", Materialize(query, built));
    ASSERT_FALSE(built.IsNull());
    for (size_t i = 0; i < joins; ++i)
    {
        SCOPED_TRACE(i);
        // The switch lies between index 31, the 32nd join and the last block join, and index 32,
        // the first nested loop. The root at index 39 is above it, which agrees with the check on
        // the whole query.
        EXPECT_EQ((i < 32) ? "ETConditionedJoin over NB" : "ETCrossJoin",
                  Describe(*ETRelationOf(nodes[i]->GetMaterializedExpr())));
    }
    // Only reading the rows runs on the small stack here; the chain was built and materialized
    // outside it.
    TalvoTest::OnSmallStack([&] { EXPECT_EQ(1u, CountRows(*built)); });
}

TEST_F(ETJoinMaterializationTest, AHashableEqualityBetweenTheSidesGivesAHashJoin)
{
    // A(v, l) and B(v, l): v VARCHAR, l LONGVARCHAR; NULL, duplicate and unmatched keys.
    const TalvoTest::TableDescription description{"c", "s", "t", {{"v", SQL_VARCHAR}, {"l", SQL_LONGVARCHAR}}};
    // Of A's keys only b has a partner in B, while a and NULL have none.
    const std::vector<TextRow> firstRows = {{std::string("a"), std::string("x")},
                                            {std::string("b"), std::string("y")},
                                            {TextCell(), std::string("z")}};
    // The key b appears twice, so one row of A can give two rows. The b in column l of the third
    // row is a decoy: comparing A.v with that column would find one match instead of two.
    const std::vector<TextRow> secondRows = {{std::string("b"), std::string("p")},
                                             {std::string("b"), std::string("q")},
                                             {std::string("c"), std::string("b")},
                                             {TextCell(), std::string("s")}};
    // Says which columns the equality compares, and in which order. SECOND_EQUALS_FIRST writes the
    // keys against the order of the operands in an inner join, and FIRST_EQUALS_FIRST links no two
    // sides, so it cannot drive a hash join.
    enum class Key
    {
        FIRST_EQUALS_SECOND,
        SECOND_EQUALS_FIRST,
        LOB_EQUALS_SECOND,
        FIRST_EQUALS_FIRST
    };
    struct Case
    {
        const char* m_name;
        AEJoinType m_type;
        Key m_key;
        bool m_secondTakesAll;
        const char* m_expected;
        size_t m_rows;
    };
    // The inner join pairs A's b with two rows, so 2. The left join adds a and NULL for 4, and the
    // full join adds B's c and NULL for 6. With A.v = A.v, a and b each pair with all 4 rows of B
    // and the NULL row is kept once: 8 + 1 = 9. With the key taken unevaluated, 3 times 4 gives
    // 12.
    const Case cases[] = {
        {"inner, A.v = B.v", AE_INNER_JOIN, Key::FIRST_EQUALS_SECOND, false, "ETConditionedJoin over HH", 2},
        {"inner, B.v = A.v", AE_INNER_JOIN, Key::SECOND_EQUALS_FIRST, false, "ETConditionedJoin over HH", 2},
        {"left", AE_LEFT_OUTER_JOIN, Key::FIRST_EQUALS_SECOND, false, "ETConditionedJoin over HH", 4},
        {"right, keys of the join's own sides", AE_RIGHT_OUTER_JOIN, Key::SECOND_EQUALS_FIRST, false,
         "ETConditionedJoin over HH", 4},
        {"full", AE_FULL_OUTER_JOIN, Key::FIRST_EQUALS_SECOND, false, "ETConditionedJoin over HH", 6},
        // No l equals a v.
        {"inner, a LOB key", AE_INNER_JOIN, Key::LOB_EQUALS_SECOND, false, "ETConditionedJoin over HH", 0},
        {"left, a LOB key", AE_LEFT_OUTER_JOIN, Key::LOB_EQUALS_SECOND, false, "ETConditionedJoin over HH", 3},
        {"left, both sides read A", AE_LEFT_OUTER_JOIN, Key::FIRST_EQUALS_FIRST, false, "ETConditionedJoin over NB",
         9},
        // The double takes the conjunct without evaluating it: every pair comes out.
        {"inner, B takes the key and reads A", AE_INNER_JOIN, Key::FIRST_EQUALS_SECOND, true, "ETCrossJoin", 12},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.m_name);
        // The join takes ownership of both tables below; the plain pointers remain for building
        // the key columns and for the settings of the materializer.
        AETable* first = new AETable(SharedPtr<DSIExtResultSet>(new TextRowsResultSet(description, firstRows)));
        AETable* second = new AETable(SharedPtr<DSIExtResultSet>(new TextRowsResultSet(description, secondRows)));
        AutoPtr<AEValueList> keyLeft(new AEValueList());
        AutoPtr<AEValueList> keyRight(new AEValueList());
        switch (test.m_key)
        {
            case Key::FIRST_EQUALS_SECOND:
                keyLeft->AddNode(SharedPtr<AEValueExpr>(new AEColumn(first, 0)));
                keyRight->AddNode(SharedPtr<AEValueExpr>(new AEColumn(second, 0)));
                break;
            case Key::SECOND_EQUALS_FIRST:
                keyLeft->AddNode(SharedPtr<AEValueExpr>(new AEColumn(second, 0)));
                keyRight->AddNode(SharedPtr<AEValueExpr>(new AEColumn(first, 0)));
                break;
            case Key::LOB_EQUALS_SECOND:
                keyLeft->AddNode(SharedPtr<AEValueExpr>(new AEColumn(first, 1)));
                keyRight->AddNode(SharedPtr<AEValueExpr>(new AEColumn(second, 0)));
                break;
            case Key::FIRST_EQUALS_FIRST:
                keyLeft->AddNode(SharedPtr<AEValueExpr>(new AEColumn(first, 0)));
                keyRight->AddNode(SharedPtr<AEValueExpr>(new AEColumn(first, 0)));
                break;
        }
        AutoPtr<AEBooleanExpr> condition(new AEComparison(Context(), SE_COMP_EQ, std::move(keyLeft), std::move(keyRight)));
        // A right outer join's first operand is its right one: the same tables, swapped.
        const bool isRight = (AE_RIGHT_OUTER_JOIN == test.m_type);
        // For the right join, B is passed on the left and A on the right. A is then the side whose
        // rows are all kept, so the count is 4, the same as for the left join.
        AutoPtr<AERelationalExpr> join(new AEJoin(test.m_type, AutoPtr<AERelationalExpr>(isRight ? second : first),
                                                  AutoPtr<AERelationalExpr>(isRight ? first : second),
                                                  std::move(condition)));
        AEQuery query{AutoPtr<AEQueryOperation>(join.Detach())};
        // When set, B marks the key as taken and says that it reads A, which leaves the join
        // without a condition and gives a nested-loop cross join.
        m_materializer.m_takesAll = test.m_secondTakesAll ? second : nullptr;
        m_materializer.m_dependsOn = first;
        AutoPtr<ETRelationalExpr> built;
        EXPECT_EQ(test.m_expected, Materialize(query, built));
        ASSERT_FALSE(built.IsNull());
        // An operator that needs memory must be given it before its rows are read. It gets what it
        // asks for plus 1 << 20, that is 1048576 more; operators without this interface are left
        // alone.
        if (auto* consumer = dynamic_cast<IMemoryConsumer*>(built.Get()))
        {
            consumer->Assign(consumer->GetRequiredMemory() + (1 << 20));
        }
        EXPECT_EQ(test.m_rows, CountRows(*built));
        m_materializer.StartMaterializerContext();
    }
}
