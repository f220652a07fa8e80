/*
 * Builds, copies and dispatches the leaf node for DROP INDEX, which carries the index name with a
 * shared handle to the open table.
 */
#include "SQLEngine/AETree/Statement/AEDropIndex.h"

#include "SQLEngine/AETree/AENodeVisitor.h"
#include "SQLEngine/Core/SESqlEngineException.h"

namespace Talvo
{
namespace SQLEngine
{
AEDropIndex::AEDropIndex(const Support::talvo_wstring& in_name, Support::SharedPtr<DSIExtResultSet> in_table)
    : m_indexName(in_name), m_indexedTable(std::move(in_table))
{
    // Reads the member because the parameter has already been moved from; throwing here means that
    // GetTable on a finished node does not return null.
    if (m_indexedTable.IsNull())
    {
        SE_THROW_INVALID_ARG();
    }
}

AEDropIndex::AEDropIndex(const AEDropIndex& in_other)
    : AETerminalExprT(in_other), m_indexName(in_other.m_indexName), m_indexedTable(in_other.m_indexedTable)
{
}

void AEDropIndex::AcceptVisitor(AENodeVisitor& in_visitor)
{
    in_visitor.VisitDropIndex(this);
}

AEDropIndex* AEDropIndex::Clone() const
{
    return new AEDropIndex(*this);
}

Support::talvo_wstring AEDropIndex::GetLogString() const
{
    return Support::talvo_wstring(L"AEDropIndex");
}

const DSI::ExecutedSQLInfo& AEDropIndex::GetExecutedSQLInfo() const
{
    return DSI::ExecutedSQLInfo::DROP_INDEX;
}
}
}
