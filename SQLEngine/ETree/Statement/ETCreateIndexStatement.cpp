#include "SQLEngine/ETree/Statement/ETCreateIndexStatement.h"

#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/DSIExt/DSIExtIndexMetadataList.h"
#include "SQLEngine/DSIExt/DSIExtResultSet.h"
#include "SQLEngine/ETree/ETNodeVisitor.h"

namespace Talvo
{
namespace SQLEngine
{
ETCreateIndexStatement::ETCreateIndexStatement(const Support::talvo_wstring& in_name,
                                               const std::vector<DSIExtIndexColumn>& in_columns,
                                               const Support::talvo_wstring& in_type, bool in_isUnique,
                                               const Support::SharedPtr<DSIExtResultSet>& in_table,
                                               DSIExtDataEngineContext* in_deContext)
    : m_name(in_name),
      m_columns(in_columns),
      m_type(in_type),
      m_isUnique(in_isUnique),
      m_table(in_table),
      m_deContext(in_deContext)
{
}

ETCreateIndexStatement::~ETCreateIndexStatement() {}

void ETCreateIndexStatement::AcceptVisitor(ETNodeVisitor* in_visitor)
{
    TALVO_ASSERT(in_visitor);
    in_visitor->VisitCreateIndexStatement(this);
}

Support::talvo_wstring ETCreateIndexStatement::GetLogString() const
{
    return Support::talvo_wstring(L"ETCreateIndexStatement");
}

void ETCreateIndexStatement::DoExecuteCurrentParamSet()
{
    if (nullptr != m_table->GetIndexes().GetIndexMetadata(m_name))
    {
        TALVO_THROW(SESqlErrorException(SESqlError(SE_ERR_INDEX_ALREADY_EXISTS), {m_name}));
    }
    m_table->CreateIndex(m_name, m_columns, m_type, m_isUnique);
}
}
}
