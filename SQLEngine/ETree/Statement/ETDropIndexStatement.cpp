/*
 * Resolves the index name against the table's own index list at execution time, then passes the
 * entry found back to that same table to be dropped.
 */
#include "SQLEngine/ETree/Statement/ETDropIndexStatement.h"

#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/DSIExt/DSIExtIndexMetadataList.h"
#include "SQLEngine/DSIExt/DSIExtResultSet.h"
#include "SQLEngine/ETree/ETNodeVisitor.h"

namespace Talvo
{
namespace SQLEngine
{
ETDropIndexStatement::ETDropIndexStatement(const Support::talvo_wstring& in_name,
                                           Support::SharedPtr<DSIExtResultSet> in_table,
                                           DSIExtDataEngineContext* in_deContext)
    : m_indexName(in_name), m_table(std::move(in_table)), m_deContext(in_deContext)
{
}

ETDropIndexStatement::~ETDropIndexStatement() {}

void ETDropIndexStatement::AcceptVisitor(ETNodeVisitor* in_visitor)
{
    TALVO_ASSERT(in_visitor);
    in_visitor->VisitDropIndexStatement(this);
}

Support::talvo_wstring ETDropIndexStatement::GetLogString() const
{
    return Support::talvo_wstring(L"ETDropIndexStatement");
}

void ETDropIndexStatement::DoExecuteCurrentParamSet()
{
    // The lookup happens on each execution, not in the constructor, so a statement can be built
    // for an index that does not exist; the error comes only when it runs.
    const IIndexMetadata* index = m_table->GetIndexes().GetIndexMetadata(m_indexName);
    if (nullptr == index)
    {
        TALVO_THROW(SESqlErrorException(SESqlError(SE_ERR_INDEX_NOT_FOUND), {m_indexName}));
    }
    m_table->DropIndex(index);
}
}
}
