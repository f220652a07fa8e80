/*
 * Turns an algebra statement into an execution statement by double dispatch. Materialize records
 * the statement in the executor context and lets it accept this visitor; the Visit method for its
 * kind calls the matching ETMaterializer operation and leaves the product in m_etStatement, from
 * where Materialize takes it. Refused kinds raise a not-supported error that names the SQL
 * statement. Code further down relies on the context record: the table materializer reads it to
 * tell an UPDATE or DELETE from a query.
 */
#include "SQLEngine/Materializer/ETStatementMaterializer.h"

#include "SQLEngine/AETree/Statement/AEStatement.h"
#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/DSIExt/DSIExtExecutorContext.h"
#include "SQLEngine/ETree/Statement/ETProcedureCall.h"
#include "SQLEngine/ETree/Statement/ETQuery.h"
#include "SQLEngine/Materializer/ETMaterializer.h"

namespace Talvo
{
namespace SQLEngine
{
// The materializer is kept as a bare pointer and never deleted here, so it must outlive this
// object.
ETStatementMaterializer::ETStatementMaterializer(ETMaterializer* in_materializer) : m_materializer(in_materializer)
{
    if (nullptr == in_materializer)
    {
        SE_THROW_INVALID_ARG();
    }
}

ETStatementMaterializer::~ETStatementMaterializer() {}

Support::SharedPtr<ETStatement> ETStatementMaterializer::Materialize(AEStatement* in_statement)
{
    if (nullptr == in_statement)
    {
        SE_THROW_INVALID_ARG();
    }
    DSIExtExecutorContext* context = m_materializer->GetExecutorContext();
    // Has to happen before the visit, since the tree is built during it and the record is read
    // then.
    context->SetCurrentlyMaterializingStatement(in_statement);
    try
    {
        in_statement->AcceptVisitor(*this);
    }
    catch (...)
    {
        // A refused or failed statement leaves by exception, and without this the context would go
        // on pointing at it.
        context->SetCurrentlyMaterializingStatement(nullptr);
        throw;
    }
    context->SetCurrentlyMaterializingStatement(nullptr);
    // A visit that returns must have stored a statement; the refusing methods never get here
    // because they throw.
    TALVO_ASSERT(!m_etStatement.IsNull());
    // The member is emptied as the statement is handed out, so this object does not keep it alive
    // and a later call cannot return it again.
    Support::SharedPtr<ETStatement> statement = m_etStatement;
    m_etStatement.Reset(nullptr);
    return statement;
}

void ETStatementMaterializer::VisitModifiedRows(AEModifiedRows* in_node)
{
    TALVO_ASSERT(in_node);
    // The member changes only after the operation has returned, so an exception from it leaves
    // nothing half-stored. The other building methods work the same way.
    m_etStatement.Reset(m_materializer->MaterializeModifiedRows(in_node));
}

void ETStatementMaterializer::VisitAlterTable(AEAlterTable* in_node)
{
    TALVO_ASSERT(in_node);
    // Throws with m_etStatement still empty; Materialize clears the context as the exception
    // passes through.
    SEThrowNotSupported("ALTER TABLE");
}

void ETStatementMaterializer::VisitCreateIndex(AECreateIndex* in_node)
{
    TALVO_ASSERT(in_node);
    m_etStatement.Reset(m_materializer->MaterializeCreateIndex(in_node));
}

void ETStatementMaterializer::VisitCreateTable(AECreateTable* in_node)
{
    TALVO_ASSERT(in_node);
    m_etStatement.Reset(m_materializer->MaterializeCreateTable(in_node));
}

void ETStatementMaterializer::VisitCreateTableAsSelect(AECreateTableAsSelect* in_node)
{
    TALVO_ASSERT(in_node);
    m_etStatement.Reset(m_materializer->MaterializeCreateTableAsSelect(in_node));
}

void ETStatementMaterializer::VisitCreateView(AECreateView* in_node)
{
    TALVO_ASSERT(in_node);
    SEThrowNotSupported("CREATE VIEW");
}

void ETStatementMaterializer::VisitDropIndex(AEDropIndex* in_node)
{
    TALVO_ASSERT(in_node);
    m_etStatement.Reset(m_materializer->MaterializeDropIndex(in_node));
}

void ETStatementMaterializer::VisitDropTable(AEDropTable* in_node)
{
    TALVO_ASSERT(in_node);
    m_etStatement.Reset(m_materializer->MaterializeDropTable(in_node));
}

void ETStatementMaterializer::VisitDropView(AEDropView* in_node)
{
    TALVO_ASSERT(in_node);
    SEThrowNotSupported("DROP VIEW");
}

void ETStatementMaterializer::VisitGrant(AEGrant* in_node)
{
    TALVO_ASSERT(in_node);
    SEThrowNotSupported("GRANT");
}

void ETStatementMaterializer::VisitInsert(AEInsert* in_node)
{
    m_etStatement.Reset(m_materializer->MaterializeInsert(in_node));
}

void ETStatementMaterializer::VisitInsertDefaults(AEInsertDefaults* in_node)
{
    m_etStatement.Reset(m_materializer->MaterializeInsertDefaults(in_node));
}

void ETStatementMaterializer::VisitMerge(AEMerge* in_node)
{
    TALVO_ASSERT(in_node);
    SEThrowNotSupported("MERGE");
}

void ETStatementMaterializer::VisitQuery(AEQuery* in_node)
{
    m_etStatement.Reset(m_materializer->MaterializeQuery(in_node));
}

void ETStatementMaterializer::VisitRevoke(AERevoke* in_node)
{
    TALVO_ASSERT(in_node);
    SEThrowNotSupported("REVOKE");
}

void ETStatementMaterializer::VisitSearchedDelete(AESearchedDelete* in_node)
{
    m_etStatement.Reset(m_materializer->MaterializeSearchedDelete(in_node));
}

void ETStatementMaterializer::VisitSearchedUpdate(AESearchedUpdate* in_node)
{
    m_etStatement.Reset(m_materializer->MaterializeSearchedUpdate(in_node));
}

void ETStatementMaterializer::VisitSearchedUpsert(AESearchedUpsert* in_node)
{
    TALVO_ASSERT(in_node);
    m_etStatement.Reset(m_materializer->MaterializeSearchedUpsert(in_node));
}

void ETStatementMaterializer::VisitSetCatalog(AESetCatalog* in_node)
{
    TALVO_ASSERT(in_node);
    SEThrowNotSupported("SET CATALOG");
}

void ETStatementMaterializer::VisitSetSchema(AESetSchema* in_node)
{
    TALVO_ASSERT(in_node);
    SEThrowNotSupported("SET SCHEMA");
}

void ETStatementMaterializer::VisitProcedureCall(AEProcedureCall* in_node)
{
    m_etStatement.Reset(m_materializer->MaterializeProcedureCall(in_node));
}

}
}
