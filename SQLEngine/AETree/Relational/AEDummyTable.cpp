/*
 * Implements the placeholder relation used where a query names no table. It reports zero columns
 * and empty names, so callers can treat it like other named relations as long as they respect the
 * column count.
 */
#include "SQLEngine/AETree/Relational/AEDummyTable.h"

#include "SQLEngine/AETree/AENodeVisitor.h"

namespace Talvo
{
namespace SQLEngine
{
AEDummyTable::AEDummyTable(const AEDummyTable& in_other) : AETerminalExprT(in_other)
{
    RebaseRenamedColumnsAfterClone();
}

void AEDummyTable::AcceptVisitor(AENodeVisitor& in_visitor)
{
    in_visitor.VisitDummyTable(this);
}

AEDummyTable* AEDummyTable::Clone() const
{
    return new AEDummyTable(*this);
}

Support::talvo_wstring AEDummyTable::GetLogString() const
{
    return Support::talvo_wstring(L"AEDummyTable");
}

talvo_uint16 AEDummyTable::GetColumnCount() const
{
    return 0;
}

// With a column count of 0 there is no valid column number, so the flag is ignored.
void AEDummyTable::SetDataNeeded(talvo_uint16, bool) {}

void AEDummyTable::GetCatalogName(Support::talvo_wstring& out_catalogName)
{
    out_catalogName.Clear();
}

void AEDummyTable::GetSchemaName(Support::talvo_wstring& out_schemaName)
{
    out_schemaName.Clear();
}

void AEDummyTable::GetTableName(Support::talvo_wstring& out_tableName)
{
    out_tableName.Clear();
}

DSI::IColumn* AEDummyTable::GetBaseColumn(talvo_uint16)
{
    // Reaching this means the caller did not check the column count first.
    TALVO_ASSERT_MSG(false, "%s", "Should never be called");
    return nullptr;
}

bool AEDummyTable::IsEqual(const AENode* in_another) const
{
    TALVO_ASSERT(in_another);
    // The node type alone decides, since a dummy table has no columns, children or names that
    // could differ.
    return AE_NT_RX_DUMMY_TABLE == in_another->GetNodeType();
}
}
}
