/*
 * Wraps a shared table specification as the leaf node for CREATE TABLE, checking once that it is
 * there and handing the same object to each clone.
 */
#include "SQLEngine/AETree/Statement/AECreateTable.h"

#include "SQLEngine/AETree/AENodeVisitor.h"
#include "Support/Exceptions/AssertHelpers.h"

namespace Talvo
{
namespace SQLEngine
{
AECreateTable::AECreateTable(Support::SharedPtr<TableSpecification> in_specification)
    : m_tableSpecification(std::move(in_specification))
{
    // Tests the member, since the parameter has been moved from by the time the body runs.
    TALVO_ASSERT(!m_tableSpecification.IsNull());
}

AECreateTable::AECreateTable(const AECreateTable& in_other)
    : AETerminalExprT(in_other), m_tableSpecification(in_other.m_tableSpecification)
{
}

void AECreateTable::AcceptVisitor(AENodeVisitor& in_visitor)
{
    in_visitor.VisitCreateTable(this);
}

AECreateTable* AECreateTable::Clone() const
{
    return new AECreateTable(*this);
}

Support::talvo_wstring AECreateTable::GetLogString() const
{
    return Support::talvo_wstring(L"AECreateTable");
}

const DSI::ExecutedSQLInfo& AECreateTable::GetExecutedSQLInfo() const
{
    return DSI::ExecutedSQLInfo::CREATE_TABLE;
}
}
}
