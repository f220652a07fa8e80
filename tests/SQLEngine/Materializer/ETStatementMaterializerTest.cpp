/*
 * Materializes whole statements and checks which executor statement comes out and what the
 * executor context records on the way. Materialize has the statement accept the materializer as
 * its visitor, and the context names that statement until the call ends, by a return or by an
 * exception. Two materializers override the building of the dummy table to look into that span or
 * to fail within it. All materializers in a test share the fixture's executor context, so a record
 * left behind by one would show in the checks that follow.
 */
#include "../DSIExt/TableResultSetDouble.h"
#include "../ETree/ETreeTestNodes.h"

#include "SQLEngine/AETree/AENodeVisitor.h"
#include "SQLEngine/AETree/Relational/AEDummyTable.h"
#include "SQLEngine/AETree/Statement/AECreateIndex.h"
#include "SQLEngine/AETree/Statement/AECreateTable.h"
#include "SQLEngine/AETree/Statement/AEDropIndex.h"
#include "SQLEngine/AETree/Statement/AEDropTable.h"
#include "SQLEngine/AETree/Statement/AEQuery.h"
#include "SQLEngine/DSIExt/TableSpecification.h"
#include "SQLEngine/DSIExt/DSIExtExecutorContext.h"
#include "SQLEngine/ETree/Relational/ETDummyTable.h"
#include "SQLEngine/ETree/Statement/ETQuery.h"
#include "SQLEngine/ETree/Statement/ETRowCountStatement.h"
#include "SQLEngine/Materializer/ETTalvoMaterializer.h"
#include "Support/Exceptions/SQLState.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace ETreeTest;

namespace
{
    // A statement whose visit is chosen by the test: the refused kinds have no class of their
    // own here, and their visits look at nothing but the pointer.
    class KindStatement : public AEQuery
    {
    public:
        // The base class takes an operation, so a dummy table fills the place. It plays no part in
        // the visit, which AcceptVisitor hands to the function.
        explicit KindStatement(std::function<void(AENodeVisitor&)> in_visit)
            : AEQuery(Support::AutoPtr<AEQueryOperation>(new AEDummyTable())), m_visit(std::move(in_visit))
        {
        }
        // Replaces the visit an AEQuery would make, so the materializer sees the statement kind
        // the function picks although the object is a query.
        void AcceptVisitor(AENodeVisitor& in_visitor) override { m_visit(in_visitor); }

        std::function<void(AENodeVisitor&)> m_visit;
    };

    // Builds the one-row table itself and notes the statement the context records meanwhile.
    class NotingMaterializer : public ETTalvoMaterializer
    {
    public:
        using ETTalvoMaterializer::ETTalvoMaterializer;

        ETRelationalExpr* MaterializeDummyTable(AEDummyTable*, IPushDownContainer*) override
        {
            // Read in the middle of the build, the one time the context has a statement to name;
            // after Materialize returns it would be null.
            m_recorded = GetExecutorContext()->GetCurrentlyMaterializingStatement();
            return new ETDummyTable();
        }

        // Points at the caller's statement without owning it, and stays null if no dummy table was
        // materialized.
        AEStatement* m_recorded = nullptr;
    };

    // Throws while the relational tree is being built, after the statement has been entered, so
    // the record must be cleared on the way out of an exception too.
    class FailingMaterializer : public ETTalvoMaterializer
    {
    public:
        using ETTalvoMaterializer::ETTalvoMaterializer;

        ETRelationalExpr* MaterializeDummyTable(AEDummyTable*, IPushDownContainer*) override
        {
            SE_THROW_INVALID_OPR("MaterializeDummyTable");
        }
    };

    class ETStatementMaterializerTest : public ::testing::Test, protected ExecutorContextFixture
    {
    };
}

TEST_F(ETStatementMaterializerTest, AQueryBecomesAnETQueryWhileTheContextKnowsIt)
{
    NotingMaterializer materializer(&m_executorContext);
    AEQuery query{Support::AutoPtr<AEQueryOperation>(new AEDummyTable())};
    SharedPtr<ETStatement> built = materializer.Materialize(&query);
    EXPECT_EQ(&query, materializer.m_recorded);
    // The record ends with the call, although the query itself is still alive.
    EXPECT_EQ(nullptr, m_executorContext.GetCurrentlyMaterializingStatement());
    ETQuery* etQuery = built->GetAsQuery();
    EXPECT_EQ(ET_NT_DUMMY_TABLE, etQuery->GetRelationalExpr()->GetNodeType());
    EXPECT_NE(nullptr, etQuery->GetMemoryManager());
}

TEST_F(ETStatementMaterializerTest, RefusedKindsAndFailuresLeaveNoStatementRecorded)
{
    ETTalvoMaterializer materializer(&m_executorContext);
    // Lends its address to the node pointers in the table below. It is no node, so a visit that
    // read through the pointer would read past a single char.
    char standIn = 0;
    struct Case
    {
        const char* m_construct;
        std::function<void(AENodeVisitor&, char*)> m_call;
    };
    const Case cases[] = {
        {"ALTER TABLE", [](AENodeVisitor& v, char* p) { v.VisitAlterTable(reinterpret_cast<AEAlterTable*>(p)); }},
        {"CREATE VIEW", [](AENodeVisitor& v, char* p) { v.VisitCreateView(reinterpret_cast<AECreateView*>(p)); }},
        {"DROP VIEW", [](AENodeVisitor& v, char* p) { v.VisitDropView(reinterpret_cast<AEDropView*>(p)); }},
        {"GRANT", [](AENodeVisitor& v, char* p) { v.VisitGrant(reinterpret_cast<AEGrant*>(p)); }},
        {"REVOKE", [](AENodeVisitor& v, char* p) { v.VisitRevoke(reinterpret_cast<AERevoke*>(p)); }},
        {"MERGE", [](AENodeVisitor& v, char* p) { v.VisitMerge(reinterpret_cast<AEMerge*>(p)); }},
        {"SET CATALOG", [](AENodeVisitor& v, char* p) { v.VisitSetCatalog(reinterpret_cast<AESetCatalog*>(p)); }},
        {"SET SCHEMA", [](AENodeVisitor& v, char* p) { v.VisitSetSchema(reinterpret_cast<AESetSchema*>(p)); }},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.m_construct);
        // Captures the case and standIn by reference, which holds because the statement lives no
        // longer than this round of the loop.
        KindStatement statement([&](AENodeVisitor& v) { test.m_call(v, &standIn); });
        // Refused as not supported, naming the statement kind.
        std::string refusal;
        // Stays empty if nothing is thrown, so the comparison below fails instead of passing
        // unnoticed.
        try
        {
            materializer.Materialize(&statement);
        }
        catch (const SESqlErrorException& e)
        {
            // Joins the SQLSTATE, the message key and the first message parameter with blanks; for
            // MERGE this reads "HYC00 FeatureNotSupported MERGE".
            refusal = Support::SQLState(e.GetStateKey()).c_str() + std::string(" ") +
                      e.GetMessageKeyOrText().GetAsAnsiString(Support::ENC_UTF8) + " " +
                      e.GetMessageParams().at(0).GetText().GetAsAnsiString(Support::ENC_UTF8);
        }
        EXPECT_EQ(std::string("HYC00 FeatureNotSupported ") + test.m_construct, refusal);
        // Checked in each round, because the next kind is materialized on the same context.
        EXPECT_EQ(nullptr, m_executorContext.GetCurrentlyMaterializingStatement());
    }

    // A failure deep in the tree.
    FailingMaterializer failing(&m_executorContext);
    AEQuery query{Support::AutoPtr<AEQueryOperation>(new AEDummyTable())};
    EXPECT_THROW(failing.Materialize(&query), SEInvalidOperationException);
    EXPECT_EQ(nullptr, m_executorContext.GetCurrentlyMaterializingStatement());
    // The next statement materializes on the same context.
    NotingMaterializer noting(&m_executorContext);
    // The very query whose build has just failed is built again, so the failed attempt must leave
    // neither the context nor the node unusable.
    EXPECT_FALSE(noting.Materialize(&query).IsNull());
}

TEST_F(ETStatementMaterializerTest, CreateAndDropTableBecomeTheirStatements)
{
    ETTalvoMaterializer materializer(&m_executorContext);
    Support::AutoVector<TableConstraint> constraints;
    // Has no constraints and a null column pointer. That is enough here, as the statement is built
    // and identified but not executed.
    AECreateTable create(SharedPtr<TableSpecification>(new TableSpecification(
        Support::talvo_wstring("c"), Support::talvo_wstring("s"), Support::talvo_wstring("t"), constraints,
        Support::AutoPtr<DSI::IColumns>())));
    SharedPtr<ETStatement> created = materializer.Materialize(&create);
    EXPECT_EQ(ET_NT_CREATE_TABLE_STATEMENT, created->GetNodeType());
    // The row count view must be the same object as the statement. The cast back to the base makes
    // the two pointers comparable.
    EXPECT_EQ(created.Get(), static_cast<ETStatement*>(created->GetAsRowCountStatement()));

    AEDropTable drop(Support::talvo_wstring("c"), Support::talvo_wstring("s"), Support::talvo_wstring("t"));
    SharedPtr<ETStatement> dropped = materializer.Materialize(&drop);
    EXPECT_EQ(ET_NT_DROP_TABLE_STATEMENT, dropped->GetNodeType());
    EXPECT_EQ(nullptr, m_executorContext.GetCurrentlyMaterializingStatement());

    // The index statements work on the table the node names: its index list decides.
    SharedPtr<DSIExtResultSet> table(
        new TalvoTest::TableResultSetDouble({"c", "s", "t", {{"a", SQL_INTEGER}}, false, true, false, {{"ix", {0}}}}));
    // Takes the name "ix", which the table's list already holds, so execution has to refuse it.
    // Materializing still succeeds: the name is judged only when the statement runs.
    AECreateIndex createIndex(Support::talvo_wstring("ix"), {}, Support::talvo_wstring(), false, table);
    SharedPtr<ETStatement> indexCreated = materializer.Materialize(&createIndex);
    EXPECT_EQ(ET_NT_CREATE_INDEX_STATEMENT, indexCreated->GetNodeType());
    // Execution is begun, for one parameter set, before that set is run.
    indexCreated->GetAsRowCountStatement()->BeginExecution(1);
    EXPECT_THROW(indexCreated->GetAsRowCountStatement()->ExecuteCurrentParamSet(), SESqlErrorException);
    // The opposite case: "iy" is not in the table's list, so there is nothing to drop and
    // execution throws.
    AEDropIndex dropIndex(Support::talvo_wstring("iy"), table);
    SharedPtr<ETStatement> indexDropped = materializer.Materialize(&dropIndex);
    EXPECT_EQ(ET_NT_DROP_INDEX_STATEMENT, indexDropped->GetNodeType());
    indexDropped->GetAsRowCountStatement()->BeginExecution(1);
    EXPECT_THROW(indexDropped->GetAsRowCountStatement()->ExecuteCurrentParamSet(), SESqlErrorException);
}
