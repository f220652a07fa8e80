/*
 * Builds, copies and dispatches the leaf node for CREATE INDEX, whose constructor alone checks its
 * input, so a finished node has its table for life.
 */
#include "SQLEngine/AETree/Statement/AECreateIndex.h"

#include "SQLEngine/AETree/AENodeVisitor.h"
#include "SQLEngine/Core/SESqlEngineException.h"

namespace Talvo
{
namespace SQLEngine
{
AECreateIndex::AECreateIndex(const Support::talvo_wstring& in_name, const std::vector<DSIExtIndexColumn>& in_columns,
                             const Support::talvo_wstring& in_type, bool in_isUnique,
                             const Support::SharedPtr<DSIExtResultSet>& in_table)
    : m_indexName(in_name), m_indexColumns(in_columns), m_indexType(in_type), m_isUnique(in_isUnique), m_indexedTable(in_table)
{
    // The test runs after the handle is stored; the throw leaves the constructor, so the stored
    // members are released and no node without a table comes into being.
    if (m_indexedTable.IsNull())
    {
        SE_THROW_INVALID_ARG();
    }
}

AECreateIndex::AECreateIndex(const AECreateIndex& in_other)
    : AETerminalExprT(in_other),
      m_indexName(in_other.m_indexName),
      m_indexColumns(in_other.m_indexColumns),
      m_indexType(in_other.m_indexType),
      m_isUnique(in_other.m_isUnique),
      m_indexedTable(in_other.m_indexedTable)
{
}

void AECreateIndex::AcceptVisitor(AENodeVisitor& in_visitor)
{
    in_visitor.VisitCreateIndex(this);
}

AECreateIndex* AECreateIndex::Clone() const
{
    // The new node is the caller's to delete; both nodes keep the one open table alive through the
    // shared pointer.
    return new AECreateIndex(*this);
}

Support::talvo_wstring AECreateIndex::GetLogString() const
{
    return Support::talvo_wstring(L"AECreateIndex");
}

const DSI::ExecutedSQLInfo& AECreateIndex::GetExecutedSQLInfo() const
{
    return DSI::ExecutedSQLInfo::CREATE_INDEX;
}
}
}
