/*
 * Builds, copies and dispatches the leaf node for DROP TABLE, which consists of three names stored
 * without a check.
 */
#include "SQLEngine/AETree/Statement/AEDropTable.h"

#include "SQLEngine/AETree/AENodeVisitor.h"

namespace Talvo
{
namespace SQLEngine
{
// Takes catalog before schema, unlike AECreateTableAsSelect. An empty string is accepted for each
// name and kept as it is.
AEDropTable::AEDropTable(const Support::talvo_wstring& in_catalog, const Support::talvo_wstring& in_schema,
                         const Support::talvo_wstring& in_table)
    : m_catalogName(in_catalog), m_schemaName(in_schema), m_tableName(in_table)
{
}

AEDropTable::AEDropTable(const AEDropTable& in_other)
    : AETerminalExprT(in_other),
      m_catalogName(in_other.m_catalogName),
      m_schemaName(in_other.m_schemaName),
      m_tableName(in_other.m_tableName)
{
}

void AEDropTable::AcceptVisitor(AENodeVisitor& in_visitor)
{
    in_visitor.VisitDropTable(this);
}

AEDropTable* AEDropTable::Clone() const
{
    // No validation pass is needed, as the node adds only strings and has no operands that could
    // refer to the source.
    return new AEDropTable(*this);
}

Support::talvo_wstring AEDropTable::GetLogString() const
{
    return Support::talvo_wstring(L"AEDropTable");
}

const DSI::ExecutedSQLInfo& AEDropTable::GetExecutedSQLInfo() const
{
    return DSI::ExecutedSQLInfo::DROP_TABLE;
}
}
}
