#include "SQLEngine/ETree/Statement/ETCreateTableStatement.h"

#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/DSIExt/DSIExtDataEngineContext.h"
#include "SQLEngine/DSIExt/DSIExtSqlDataEngine.h"
#include "SQLEngine/DSIExt/TableSpecification.h"
#include "SQLEngine/ETree/ETNodeVisitor.h"

namespace Talvo
{
namespace SQLEngine
{
ETCreateTableStatement::ETCreateTableStatement(DSIExtDataEngineContext* in_deContext,
                                               Support::SharedPtr<TableSpecification> in_tableSpecification)
    : m_deContext(in_deContext), m_tableSpecification(std::move(in_tableSpecification))
{
    TALVO_ASSERT(NULL != m_deContext);
    if (m_tableSpecification.IsNull())
    {
        SE_THROW_INVALID_ARG();
    }
}

ETCreateTableStatement::~ETCreateTableStatement() {}

void ETCreateTableStatement::AcceptVisitor(ETNodeVisitor* in_visitor)
{
    TALVO_ASSERT(in_visitor);
    in_visitor->VisitCreateTableStatement(this);
}

Support::talvo_wstring ETCreateTableStatement::GetLogString() const
{
    return Support::talvo_wstring(L"ETCreateTableStatement");
}

void ETCreateTableStatement::DoExecuteCurrentParamSet()
{
    DSIExtSqlDataEngine* engine = m_deContext->GetDataEngine();
    const TableSpecification& table = *m_tableSpecification;
    if (engine->DoesTableExist(table.GetCatalog(), table.GetSchema(), table.GetName()))
    {
        TALVO_THROW(SESqlErrorException(SESqlError(SE_ERR_TABLE_OR_VIEW_ALREADY_EXISTS), {table.GetName()}));
    }
    engine->CreateTable(m_tableSpecification);
}
}
}
