/*
 * Builds the execution statement for creating and dropping tables and indexes. Materialize has the
 * algebra statement call back the matching visit method, which leaves its result in
 * m_etDdlStatement, and then hands that result to the caller. The plain create and drop visits
 * only pass on names and specifications with the data engine context. CREATE TABLE AS SELECT also
 * has the borrowed ETMaterializer build its query, and derives the new table's columns from that
 * query.
 */
#include "SQLEngine/Materializer/ETDdlMaterializer.h"

#include "DSI/Client/DSIColumnMetadata.h"
#include "DSI/Client/DSIResultSetColumn.h"
#include "DSI/Client/DSIResultSetColumns.h"
#include "SQLEngine/AETree/Relational/AERelationalExpr.h"
#include "SQLEngine/AETree/Statement/AECreateIndex.h"
#include "SQLEngine/AETree/Statement/AECreateTable.h"
#include "SQLEngine/AETree/Statement/AECreateTableAsSelect.h"
#include "SQLEngine/AETree/Statement/AEDropIndex.h"
#include "SQLEngine/AETree/Statement/AEDropTable.h"
#include "SQLEngine/AETree/Statement/AERowCountStatement.h"
#include "SQLEngine/DSIExt/DSIExtExecutorContext.h"
#include "SQLEngine/DSIExt/TableConstraint.h"
#include "SQLEngine/DSIExt/TableSpecification.h"
#include "SQLEngine/ETree/MemManager/ETMemoryManager.h"
#include "SQLEngine/ETree/Relational/ETRelationalExpr.h"
#include "SQLEngine/ETree/Statement/ETCreateIndexStatement.h"
#include "SQLEngine/ETree/Statement/ETCreateTableAsSelectStatement.h"
#include "SQLEngine/ETree/Statement/ETCreateTableStatement.h"
#include "SQLEngine/ETree/Statement/ETDDLStatement.h"
#include "SQLEngine/ETree/Statement/ETDropIndexStatement.h"
#include "SQLEngine/ETree/Statement/ETDropTableStatement.h"
#include "SQLEngine/Materializer/ETMaterializer.h"
#include "SQLEngine/Materializer/ETMaterializerContext.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"

namespace Talvo
{
namespace SQLEngine
{
ETDdlMaterializer::ETDdlMaterializer(ETMaterializer& in_materializer) : m_materializer(in_materializer) {}

ETDdlMaterializer::~ETDdlMaterializer() {}

ETDDLStatement* ETDdlMaterializer::Materialize(AERowCountStatement& in_statement)
{
    in_statement.AcceptVisitor(*this);
    TALVO_ASSERT(!m_etDdlStatement.IsNull());
    // Detach empties the member, so the caller alone owns the statement and the next call starts
    // from null.
    return m_etDdlStatement.Detach();
}

void ETDdlMaterializer::VisitCreateIndex(AECreateIndex* in_node)
{
    TALVO_ASSERT(in_node);
    m_etDdlStatement.Attach(new ETCreateIndexStatement(in_node->GetName(), in_node->GetColumns(), in_node->GetType(),
                                                      in_node->IsUnique(), in_node->GetTable(),
                                                      m_materializer.GetExecutorContext()->GetDataEngineContext()));
}

void ETDdlMaterializer::VisitCreateTable(AECreateTable* in_node)
{
    TALVO_ASSERT(in_node);
    // The specification comes ready from the algebra node, whereas CREATE TABLE AS SELECT has to
    // put one together from its query.
    m_etDdlStatement.Attach(new ETCreateTableStatement(m_materializer.GetExecutorContext()->GetDataEngineContext(),
                                                      in_node->GetTableSpecification()));
}

void ETDdlMaterializer::VisitCreateTableAsSelect(AECreateTableAsSelect* in_node)
{
    TALVO_ASSERT(in_node);
    AERelationalExpr* aeQuery = in_node->GetOperand();
    Support::AutoPtr<ETRelationalExpr> query(m_materializer.MaterializeRelationalExpr(aeQuery, nullptr));
    TALVO_ASSERT(m_materializer.GetMaterializerContext());
    // Taken only after the query is materialized, because the operators built for it make their
    // memory needs known to the context, and a manager built earlier would lack them.
    Support::AutoPtr<ETMemoryManager> memoryManager = m_materializer.GetMaterializerContext()->BuildETreeMemManager();

    // The new table's columns are the query's, named by the column list when there is one.
    Support::AutoPtr<DSI::DSIResultSetColumns> columns(new DSI::DSIResultSetColumns(true));
    const std::vector<Support::talvo_wstring>& columnList = in_node->GetColumns();
    const talvo_uint16 numColumns = aeQuery->GetColumnCount();
    // An empty list means that the query's own names are used. Otherwise there must be a name for
    // each query column: with three columns and two names, columnList[2] in the loop would lie
    // past the end.
    TALVO_ASSERT(columnList.empty() || (numColumns <= columnList.size()));
    for (talvo_uint16 i = 0; i < numColumns; ++i)
    {
        DSI::IColumn* queryColumn = aeQuery->GetColumn(i);
        // The description is cloned because its name and unnamed flag change below, while the
        // query's column must keep its own.
        Support::AutoPtr<DSI::DSIColumnMetadata> description = queryColumn->GetColumnMetadata()->Clone();
        if (columnList.empty())
        {
            queryColumn->GetName(description->m_name);
        }
        else
        {
            description->m_name = columnList[i];
        }
        // The cloned flag describes the query's column and may no longer fit. An unnamed
        // expression that the column list calls TOTAL becomes a named column here, and one without
        // a list stays unnamed because its name is null.
        description->m_unnamed = description->m_name.IsNull();
        columns->AddColumn(Support::AutoPtr<DSI::IColumn>(
            new DSI::DSIResultSetColumn(queryColumn->GetMetadata()->Clone(), std::move(description))));
    }
    Support::AutoVector<TableConstraint> noConstraints;
    // The specification is held by a shared pointer, while the query and its memory manager are
    // moved into the statement below, which leaves both local pointers empty.
    Support::SharedPtr<TableSpecification> specification(
        new TableSpecification(in_node->GetCatalogName(), in_node->GetSchemaName(), in_node->GetTableName(), noConstraints,
                               Support::AutoPtr<DSI::IColumns>(columns.Detach())));
    DSIExtExecutorContext* context = m_materializer.GetExecutorContext();
    m_etDdlStatement.Attach(new ETCreateTableAsSelectStatement(context->GetDataEngineContext(), specification,
                                                              std::move(query), std::move(memoryManager), *context));
}

void ETDdlMaterializer::VisitDropIndex(AEDropIndex* in_node)
{
    TALVO_ASSERT(in_node);
    m_etDdlStatement.Attach(new ETDropIndexStatement(in_node->GetName(), in_node->GetTable(),
                                                    m_materializer.GetExecutorContext()->GetDataEngineContext()));
}

void ETDdlMaterializer::VisitDropTable(AEDropTable* in_node)
{
    TALVO_ASSERT(in_node);
    m_etDdlStatement.Attach(new ETDropTableStatement(in_node->GetCatalog(), in_node->GetSchema(), in_node->GetTable(),
                                                    m_materializer.GetExecutorContext()->GetDataEngineContext()));
}
}
}
