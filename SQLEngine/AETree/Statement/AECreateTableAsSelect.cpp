/*
 * Implements CREATE TABLE AS as a node with the query as its single operand, which is why a clone
 * needs a validation pass that the leaf statements go without.
 */
#include "SQLEngine/AETree/Statement/AECreateTableAsSelect.h"

#include "SQLEngine/AETree/AENodeVisitor.h"
#include "SQLEngine/AETree/Statement/AEValidatedClone.h"

namespace Talvo
{
namespace SQLEngine
{
// Takes schema before catalog, the reverse of AEDropTable; both are strings, so swapped arguments
// compile and name the wrong table.
AECreateTableAsSelect::AECreateTableAsSelect(const Support::talvo_wstring& in_schema,
                                             const Support::talvo_wstring& in_catalog,
                                             const Support::talvo_wstring& in_table,
                                             const std::vector<Support::talvo_wstring>& in_columns,
                                             Support::AutoPtr<AERelationalExpr> in_query)
    : AEUnaryExprT(std::move(in_query)),
      m_catalogName(in_catalog),
      m_schemaName(in_schema),
      m_tableName(in_table),
      m_columnNames(in_columns)
{
}

AECreateTableAsSelect::AECreateTableAsSelect(const AECreateTableAsSelect& in_other)
    : AEUnaryExprT(in_other),
      m_catalogName(in_other.m_catalogName),
      m_schemaName(in_other.m_schemaName),
      m_tableName(in_other.m_tableName),
      m_columnNames(in_other.m_columnNames)
{
}

void AECreateTableAsSelect::AcceptVisitor(AENodeVisitor& in_visitor)
{
    in_visitor.VisitCreateTableAsSelect(this);
}

AECreateTableAsSelect* AECreateTableAsSelect::Clone() const
{
    // The copied query can still hold references to relations of the source tree; the strict pass
    // moves them to the copies before the caller gets the node.
    return AEValidatedClone(new AECreateTableAsSelect(*this));
}

Support::talvo_wstring AECreateTableAsSelect::GetLogString() const
{
    return Support::talvo_wstring(L"AECreateTableAsSelect");
}

const DSI::ExecutedSQLInfo& AECreateTableAsSelect::GetExecutedSQLInfo() const
{
    // The same value as AECreateTable returns, so it cannot tell the two statements apart.
    return DSI::ExecutedSQLInfo::CREATE_TABLE;
}
}
}
