/*
 * Materializes selections, projections, subqueries and procedure calls, then checks the dumped
 * operator tree, the filters offered to the leaf and the number of rows read. A materializer
 * double sits at the one-row table: it records each conjunct that reaches it and accepts those the
 * test listed by address. What it accepts must vanish from the selections above, and the rest must
 * still be evaluated there. The conditions are built from TRUE and NOT TRUE, so a row count of 1
 * or 0 tells which conjuncts were applied. The last tests use very deep trees on a small stack.
 */
#include "../AETree/Relational/ProcedureDoubles.h"
#include "RealExecutorFixture.h"

#include "SQLEngine/AETree/AEQSClauseType.h"
#include "SQLEngine/AETree/Boolean/AEAnd.h"
#include "SQLEngine/AETree/Boolean/AEBooleanTrue.h"
#include "SQLEngine/AETree/Boolean/AENot.h"
#include "SQLEngine/AETree/Relational/AEDummyTable.h"
#include "SQLEngine/AETree/Relational/AEProcedure.h"
#include "SQLEngine/AETree/Relational/AEProject.h"
#include "SQLEngine/AETree/Relational/AESelect.h"
#include "SQLEngine/AETree/Relational/AESubQuery.h"
#include "SQLEngine/AETree/Relational/AETableConstructor.h"
#include "SQLEngine/ETree/Relational/ETDummyTable.h"
#include "SQLEngine/ETree/Relational/ETSubQuery.h"
#include "SQLEngine/Materializer/ETExecutionHandles.h"
#include "SQLEngine/Materializer/IPushDownContainer.h"
#include "common/SmallStack.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace
{
    using namespace MaterializerTest;

    // Its one-row tables take the offered filters whose conjuncts are in m_accepted, and note
    // every conjunct offered.
    class AcceptingMaterializer : public ETTalvoMaterializer
    {
    public:
        using ETTalvoMaterializer::ETTalvoMaterializer;

        // Filters are marked before the base class builds the table, so a selection above sees the
        // marks once its operand is done. The container may be null, as when the table is the root
        // passed to Build.
        ETRelationalExpr* MaterializeDummyTable(AEDummyTable* in_node, IPushDownContainer* in_container) override
        {
            if (nullptr != in_container)
            {
                for (IPushDownFilter* filter : in_container->GetFilters())
                {
                    // Noted whether or not it is accepted, so the list shows the order of the
                    // offers.
                    m_offered.push_back(filter->GetFilter());
                    if (0 != m_accepted.count(filter->GetFilter()))
                    {
                        filter->SetIsPushedDown();
                    }
                }
            }
            return ETTalvoMaterializer::MaterializeDummyTable(in_node, in_container);
        }

        // Matching is by node address, not by meaning: two separate TRUE nodes are different
        // conjuncts. The pointers do not own their nodes.
        std::set<AEBooleanExpr*> m_accepted;
        std::vector<AEBooleanExpr*> m_offered;
    };

    class ETSelectionMaterializationTest : public RealExecutorTestT<AcceptingMaterializer>
    {
    protected:
        // Starts with no container, so nothing is offered from above the root. The caller owns the
        // returned tree.
        AutoPtr<ETRelationalExpr> Build(AERelationalExpr* in_node)
        {
            return AutoPtr<ETRelationalExpr>(m_materializer.MaterializeRelationalExpr(in_node, nullptr));
        }
    };

    AutoPtr<AEBooleanExpr> TrueCondition()
    {
        return AutoPtr<AEBooleanExpr>(new AEBooleanTrue());
    }

    // False for each row, so a selection that evaluates it lets nothing through, and the row count
    // shows whether it is still in the tree.
    AutoPtr<AEBooleanExpr> NotTrueCondition()
    {
        return AutoPtr<AEBooleanExpr>(new AENot(TrueCondition()));
    }

    AutoPtr<AEBooleanExpr> Conjunction(AutoPtr<AEBooleanExpr> in_left, AutoPtr<AEBooleanExpr> in_right)
    {
        return AutoPtr<AEBooleanExpr>(new AEAnd(std::move(in_left), std::move(in_right)));
    }
}

TEST_F(ETSelectionMaterializationTest, OnlyConjunctsNoOperatorBelowTookAreEvaluated)
{
    struct Case
    {
        const char* m_name;
        std::vector<bool> m_accepted; // of the conjuncts TRUE, NOT TRUE
        const char* m_tree;
        size_t m_rows;
    };
    // An accepted conjunct is dropped from the condition, not applied by the table double. Taking
    // NOT TRUE therefore leaves TRUE and one row, and taking both leaves no condition, so the
    // selection operator itself disappears and the table stands alone.
    const Case cases[] = {
        {"none taken", {false, false},
         "ETSelect\n    ETDummyTable\n    ETAnd\n        ETBooleanTrue\n        ETNot\n            ETBooleanTrue", 0},
        {"the first taken", {true, false}, "ETSelect\n    ETDummyTable\n    ETNot\n        ETBooleanTrue", 0},
        {"the second taken", {false, true}, "ETSelect\n    ETDummyTable\n    ETBooleanTrue", 1},
        {"both taken", {true, true}, "ETDummyTable", 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        AutoPtr<AEBooleanExpr> first = TrueCondition();
        AutoPtr<AEBooleanExpr> second = NotTrueCondition();
        // The cases share one materializer, so addresses and offers from the previous case must go
        // first.
        m_materializer.m_accepted.clear();
        m_materializer.m_offered.clear();
        if (c.m_accepted[0])
        {
            m_materializer.m_accepted.insert(first.Get());
        }
        if (c.m_accepted[1])
        {
            m_materializer.m_accepted.insert(second.Get());
        }
        // Read before the move into the conjunction, which leaves first empty.
        AEBooleanExpr* firstNode = first.Get();
        AESelect select(AutoPtr<AERelationalExpr>(new AEDummyTable()), Conjunction(std::move(first), std::move(second)));
        AutoPtr<ETRelationalExpr> built = Build(&select);
        EXPECT_EQ(c.m_tree, Dump(built.Get()));
        // The node remembers the operator that stands for it. When both conjuncts are taken, that
        // is the table's operator.
        EXPECT_EQ(built.Get(), select.GetMaterializedExpr());
        // The condition is split at its AND, so the table sees two filters, left operand first,
        // whatever it accepts.
        EXPECT_EQ(2u, m_materializer.m_offered.size());
        EXPECT_EQ(firstNode, m_materializer.m_offered.at(0));
        EXPECT_EQ(c.m_rows, CountRows(*built));
    }
}

TEST_F(ETSelectionMaterializationTest, AnUpperSelectionsConjunctsAreOfferedBelowTheLowerOne)
{
    // SELECT over (SELECT over the table WHERE NOT TRUE) WHERE TRUE AND NOT TRUE: the table takes
    // the upper NOT TRUE, so only the upper TRUE and the lower NOT TRUE are evaluated.
    AutoPtr<AEBooleanExpr> lower = NotTrueCondition();
    AutoPtr<AEBooleanExpr> upperTrue = TrueCondition();
    AutoPtr<AEBooleanExpr> upperNot = NotTrueCondition();
    AEBooleanExpr* lowerNode = lower.Get();
    AEBooleanExpr* upperTrueNode = upperTrue.Get();
    // Inserted while upperNot still holds the node; after the move below, Get would no longer give
    // its address.
    m_materializer.m_accepted.insert(upperNot.Get());
    AutoPtr<AERelationalExpr> inner(new AESelect(AutoPtr<AERelationalExpr>(new AEDummyTable()), std::move(lower)));
    AESelect outer(std::move(inner), Conjunction(std::move(upperTrue), std::move(upperNot)));
    AutoPtr<ETRelationalExpr> built = Build(&outer);
    EXPECT_EQ("ETSelect\n    ETSelect\n        ETDummyTable\n        ETNot\n            ETBooleanTrue\n    ETBooleanTrue",
              Dump(built.Get()));
    // Inherited filters come first, then the lower selection's own.
    ASSERT_EQ(3u, m_materializer.m_offered.size());
    // The upper conjuncts keep their left-to-right order, so the accepted upper NOT TRUE is the
    // entry between the two checked here.
    EXPECT_EQ(upperTrueNode, m_materializer.m_offered[0]);
    EXPECT_EQ(lowerNode, m_materializer.m_offered[2]);
    // The lower NOT TRUE was not taken and still rejects the single row.
    EXPECT_EQ(0u, CountRows(*built));

    // A lower selection left with inherited filters only evaluates TRUE.
    m_materializer.m_accepted.clear();
    m_materializer.m_offered.clear();
    AutoPtr<AEBooleanExpr> taken = TrueCondition();
    m_materializer.m_accepted.insert(taken.Get());
    AutoPtr<AERelationalExpr> below(new AESelect(AutoPtr<AERelationalExpr>(new AEDummyTable()), std::move(taken)));
    // The lower selection's own TRUE is taken, but the inherited NOT TRUE is not and stays with
    // the upper one. The lower operator remains with a plain TRUE, unlike a lone selection whose
    // conjuncts are all taken, which vanishes.
    AESelect above(std::move(below), NotTrueCondition());
    EXPECT_EQ("ETSelect\n    ETSelect\n        ETDummyTable\n        ETBooleanTrue\n    ETNot\n        ETBooleanTrue",
              Dump(Build(&above).Get()));
}

TEST_F(ETSelectionMaterializationTest, AProjectionPassesFiltersDownAndReadsItsValues)
{
    // The "d:" prefix makes a decimal literal; the plain 7 becomes an exact integer.
    AutoPtr<AERelationalExpr> project(new AEProject(AutoPtr<AERelationalExpr>(new AEDummyTable()), ValuesOf({"7", "d:1.5"})));
    AEProject* projectNode = static_cast<AEProject*>(project.Get());
    AutoPtr<AEBooleanExpr> condition = NotTrueCondition();
    AEBooleanExpr* conditionNode = condition.Get();
    AESelect select(std::move(project), std::move(condition));
    AutoPtr<ETRelationalExpr> built = Build(&select);
    EXPECT_EQ("ETSelect\n    ETProject\n        ETDummyTable\n        ETValueList\n            ETFixedLiteral\n            "
              "ETFixedLiteral\n    ETNot\n        ETBooleanTrue",
              Dump(built.Get()));
    ASSERT_EQ(1u, m_materializer.m_offered.size());
    EXPECT_EQ(conditionNode, m_materializer.m_offered[0]);
    // The projection node points to the operator inside the built tree, not to a second copy, so
    // it can be read through either path.
    EXPECT_EQ(built->GetChild(0), ETRelationOf(projectNode->GetMaterializedExpr()));

    ETRelationalExpr* projected = ETRelationOf(projectNode->GetMaterializedExpr());
    EXPECT_EQ(2, projected->GetColumnCount());
    // The projection is read directly, below the selection whose NOT TRUE would hide its row. Open
    // must come before the first Move, and a row must be current before data is retrieved.
    projected->Open(ETRelationalExpr::Context());
    ASSERT_TRUE(projected->Move(ETMoveRequest()));
    // The request takes its type from the literal's own metadata, so the buffer read below has the
    // width of that type.
    Support::DataRequest request(*projectNode->GetProjectionList()->GetChild(0)->GetAsValueExpr()->GetMetadata(), false);
    projected->RetrieveData(0, request);
    // A small unsigned literal is a SMALLINT.
    EXPECT_EQ(7, *static_cast<talvo_int16*>(request.GetSqlData()->GetBuffer()));
    // The table has one row, so the second Move finds the end.
    EXPECT_FALSE(projected->Move(ETMoveRequest()));
    projected->Close();
}

TEST_F(ETSelectionMaterializationTest, SubqueriesBecomeSubqueryOperatorsOrCaches)
{
    struct Case
    {
        const char* m_name;
        bool m_isCorrelated;
        AEQSClauseType m_clause;
        bool m_isCached;
    };
    // Clause and correlation together pick the operator. An uncorrelated subquery in WHERE gives
    // the same rows each time and is cached, while a correlated one in the same clause becomes a
    // subquery operator, as do those in FROM and UNPIVOT.
    const Case cases[] = {
        {"derived table", false, AE_QS_FROM, false},
        {"in UNPIVOT", false, AE_QS_UNPIVOT, false},
        {"correlated", true, AE_QS_WHERE, false},
        {"uncorrelated in WHERE", false, AE_QS_WHERE, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        AESubQuery subquery(AutoPtr<AERelationalExpr>(new AETableConstructor(ValuesOf({"3"}))), Support::talvo_wstring("sq"),
                            c.m_isCorrelated, c.m_clause);
        if (c.m_isCached)
        {
            AutoPtr<ETRelationalExpr> cached = Build(&subquery);
            EXPECT_EQ(ET_NT_RELATIONAL_CACHE, cached->GetNodeType());
            EXPECT_EQ(cached.Get(), subquery.GetMaterializedExpr());
            // The cache must deliver the single row of its body just as the uncached operators do.
            EXPECT_EQ(1u, CountRows(*cached));
            continue;
        }
        AutoPtr<ETRelationalExpr> built = Build(&subquery);
        ASSERT_EQ(ET_NT_SUBQUERY, built->GetNodeType());
        EXPECT_EQ(built.Get(), subquery.GetMaterializedExpr());
        ETSubQuery* operand = static_cast<ETSubQuery*>(built.Get());
        EXPECT_EQ(c.m_isCorrelated, operand->IsCorrelated());
        // In these cases an uncorrelated subquery operator is a derived table, whether it came
        // from FROM or UNPIVOT.
        EXPECT_EQ(!c.m_isCorrelated, operand->IsDerivedTable());
        EXPECT_EQ(1u, CountRows(*built));
        // The statement's scope tree closes whole: a correlated body's scope was closed.
        EXPECT_FALSE(m_materializer.GetMaterializerContext()->BuildETreeMemManager().IsNull());
        // The check above has finished this context's scope tree, so the next case begins with a
        // new one.
        m_materializer.StartMaterializerContext();
    }
}

TEST_F(ETSelectionMaterializationTest, AConditionOfConjunctsAtTheParsersDepthOnASmallStack)
{
    TalvoTest::OnSmallStack([this] {
        // a1 AND a2 AND ... as the parser builds it, down the left operands; one conjunct is
        // taken below, so the selection evaluates the rest.
        AutoPtr<AEBooleanExpr> condition = TrueCondition();
        AEBooleanExpr* taken = condition.Get();
        m_materializer.m_accepted.insert(taken);
        // One condition stands before the loop and 29989 are added, which makes 29990 conjuncts.
        // The last is NOT TRUE, so a count of zero shows that evaluation reaches the far end of
        // the chain.
        for (int i = 1; i < 29990; ++i)
        {
            // Each pass puts the whole chain so far on the left, giving a tree about 30000 levels
            // deep. Code that recursed once per level would need as many stack frames.
            condition = Conjunction(std::move(condition), i == 29989 ? NotTrueCondition() : TrueCondition());
        }
        AESelect select(AutoPtr<AERelationalExpr>(new AEDummyTable()), std::move(condition));
        AutoPtr<ETRelationalExpr> built = Build(&select);
        // One conjunct was taken and 29989 remain, so the selection operator has to stay.
        ASSERT_EQ(ET_NT_SELECT, built->GetNodeType());
        EXPECT_EQ(29990u, m_materializer.m_offered.size());
        EXPECT_EQ(0u, CountRows(*built));
    });
}

TEST_F(ETSelectionMaterializationTest, AProcedureTakesItsArgumentsInItsParametersTypes)
{
    // The double is given the address of this vector, so it is declared before the procedure and
    // outlives it.
    const std::vector<RelationalTest::Declared> declared = {{SQL_PARAM_INPUT, 0, false, SQL_INTEGER},
                                                            {SQL_PARAM_INPUT, 1, false, SQL_DOUBLE}};
    SharedPtr<DSIExtProcedure> procedure(new RelationalTest::DeclaredProcedure(&declared, {}, false));
    // A DECIMAL into the INTEGER parameter and a SMALLINT into the DOUBLE one are converted.
    AEProcedure call(procedure, ValuesOf({"d:2.5", "3"}), false);
    AutoPtr<ETRelationalExpr> built(m_materializer.MaterializeProcedure(&call));
    ASSERT_EQ(ET_NT_PROCEDURE, built->GetNodeType());
    ASSERT_EQ(2u, built->GetChildCount());
    // Both arguments differ in type from their parameters, so each child is a conversion wrapped
    // around the literal.
    EXPECT_EQ(ET_NT_CONVERT, built->GetChild(0)->GetNodeType());
    EXPECT_EQ(ET_NT_CONVERT, built->GetChild(1)->GetNodeType());

    const std::vector<RelationalTest::Declared> none;
    // A null argument list is valid for a procedure without parameters and gives an operator with
    // no children.
    AEProcedure withoutArguments(SharedPtr<DSIExtProcedure>(new RelationalTest::DeclaredProcedure(&none, {}, false)),
                                 AutoPtr<AEValueList>(), false);
    AutoPtr<ETRelationalExpr> bare(m_materializer.MaterializeProcedure(&withoutArguments));
    EXPECT_EQ(0u, bare->GetChildCount());
}

namespace
{
    // SELECT 1 FROM (SELECT 1 FROM (... (SELECT 1) AS d ...) AS d) AS d, in_levels derived tables.
    AutoPtr<AERelationalExpr> NestedDerivedTables(int in_levels)
    {
        // The innermost query. With in_levels 2 the result holds three projections and two
        // subqueries, alternating, over one table.
        AutoPtr<AERelationalExpr> query(new AEProject(AutoPtr<AERelationalExpr>(new AEDummyTable()), ValuesOf({"1"})));
        for (int i = 0; i < in_levels; ++i)
        {
            AutoPtr<AERelationalExpr> derived(
                new AESubQuery(std::move(query), Support::talvo_wstring("d"), false, AE_QS_FROM));
            // The move above emptied query, so attaching the new projection replaces nothing.
            query.Attach(new AEProject(std::move(derived), ValuesOf({"1"})));
        }
        return query;
    }
}

TEST_F(ETSelectionMaterializationTest, NestedDerivedTablesAreBuiltOrRefusedOnASmallStack)
{
    TalvoTest::OnSmallStack([this] {
        // As deep as the builders take them on a 1 MiB stack in this build (54): built, read and
        // destroyed.
        AutoPtr<AERelationalExpr> accepted = NestedDerivedTables(54);
        AutoPtr<ETRelationalExpr> built = Build(accepted.Get());
        EXPECT_EQ(1u, CountRows(*built));
        // Destroys the operator tree here, while still on the small stack, so that its teardown is
        // exercised at this depth as well.
        built = AutoPtr<ETRelationalExpr>();

        // Deeper than the stack holds: refused, not overflowed.
        AutoPtr<AERelationalExpr> deep = NestedDerivedTables(3000);
        // Caught by hand rather than with EXPECT_THROW because the message key and its parameter
        // are examined.
        try
        {
            Build(deep.Get());
            ADD_FAILURE() << "3000 nested derived tables were materialized";
        }
        catch (const SESqlEngineException& e)
        {
            EXPECT_EQ("StatementNestedTooDeeply", e.GetMessageKeyOrText().GetAsAnsiString(Support::ENC_UTF8));
            // The levels open when the stack ran short: more than the builders accept.
            const std::string levels = e.GetMessageParams().at(0).GetText().GetAsAnsiString(Support::ENC_UTF8);
            // The first message parameter is the level count as text. It must exceed 54, the depth
            // accepted above, or the refusal would come too early.
            EXPECT_LT(54, std::stoi(levels));
        }
    });
}
