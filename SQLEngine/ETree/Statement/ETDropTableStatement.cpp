/*
 * Asks the data engine whether the named table exists and, if so, has it drop the table. Both
 * calls use the same catalog, schema and table name.
 */
#include "SQLEngine/ETree/Statement/ETDropTableStatement.h"

#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/DSIExt/DSIExtDataEngineContext.h"
#include "SQLEngine/DSIExt/DSIExtSqlDataEngine.h"
#include "SQLEngine/ETree/ETNodeVisitor.h"

namespace Talvo
{
namespace SQLEngine
{
ETDropTableStatement::ETDropTableStatement(const Support::talvo_wstring& in_catalog, const Support::talvo_wstring& in_schema,
                                           const Support::talvo_wstring& in_table, DSIExtDataEngineContext* in_deContext)
    : m_catalog(in_catalog), m_schema(in_schema), m_table(in_table), m_deContext(in_deContext)
{
    TALVO_ASSERT(NULL != m_deContext);
}

ETDropTableStatement::~ETDropTableStatement() {}

void ETDropTableStatement::AcceptVisitor(ETNodeVisitor* in_visitor)
{
    TALVO_ASSERT(in_visitor);
    in_visitor->VisitDropTableStatement(this);
}

Support::talvo_wstring ETDropTableStatement::GetLogString() const
{
    return Support::talvo_wstring(L"ETDropTableStatement");
}

void ETDropTableStatement::DoExecuteCurrentParamSet()
{
    // The engine is fetched from the context at execution, so the context must outlive the
    // statement's last run.
    DSIExtSqlDataEngine* engine = m_deContext->GetDataEngine();
    // Checked first so that a missing table ends in the SQL error before DropTable is called. The
    // message names the table alone, without catalog or schema.
    if (!engine->DoesTableExist(m_catalog, m_schema, m_table))
    {
        TALVO_THROW(SESqlErrorException(SESqlError(SE_ERR_TABLE_OR_VIEW_NOT_FOUND), {m_table}));
    }
    engine->DropTable(m_catalog, m_schema, m_table, TABLE_DROP_DEFAULT);
}
}
}
