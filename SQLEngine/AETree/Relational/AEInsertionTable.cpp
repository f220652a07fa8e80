/*
 * Implements the relation that holds the value rows of an INSERT. The constructor checks each
 * row's width against the target columns before it adopts any, so a built node has only rows of
 * matching width. Rows are the children and the direct dependencies, whereas columns come from the
 * target description and not from the values.
 */
#include "SQLEngine/AETree/Relational/AEInsertionTable.h"

#include "SQLEngine/AETree/AENodeVisitor.h"
#include "SQLEngine/AETree/AEOperandOwnership.h"
#include "SQLEngine/Core/SESqlEngineException.h"
#include "Support/PlatformAbstraction/NumberConverter.h"

namespace Talvo
{
namespace SQLEngine
{
using Support::AutoPtr;

AEInsertionTable::AEInsertionTable(AutoPtr<DSI::IColumns> in_targetColumns, Support::AutoVector<AEValueList>& in_rows)
    : m_targetColumns(in_targetColumns.Detach())
{
    // Moving the rows into a local first means a throw below destroys them, and the caller's
    // vector is empty whether construction succeeds or fails.
    Support::AutoVector<AEValueList> rows(std::move(in_rows));
    in_rows.clear();
    if (nullptr == m_targetColumns)
    {
        SE_THROW_INVALID_ARG();
    }
    const talvo_uint16 count = m_targetColumns->GetColumnCount();
    for (AEValueList* row : rows)
    {
        // For 3 target columns and a row of 2 values, the error carries 3 and then 2. With no rows
        // at all the loop passes and the node has no children.
        if (row->GetChildCount() != count)
        {
            TALVO_THROW(SESqlErrorException(
                SESqlError(SE_ERR_INVALID_NUM_INSERT_VALUES),
                {Support::NumberConverter::ConvertUInt16ToWString(count),
                 Support::NumberConverter::ConvertUInt64ToWString(row->GetChildCount())}));
        }
    }
    // Reserving first keeps emplace_back from reallocating. A failed allocation there would lose
    // the row that Detach has just released.
    m_rows.reserve(rows.size());
    for (size_t i = 0; i < rows.size(); ++i)
    {
        m_rows.emplace_back(rows.Detach(i));
        m_rows.back()->SetParent(this);
    }
}

// The target columns are shared, but each row is cloned into its waiting slot with this copy as
// parent.
AEInsertionTable::AEInsertionTable(const AEInsertionTable& in_other)
    : AERelationalExpr(in_other), m_targetColumns(in_other.m_targetColumns), m_rows(in_other.m_rows.size())
{
    for (size_t i = 0; i < m_rows.size(); ++i)
    {
        AECloneOperand(in_other.m_rows[i], m_rows[i], this);
    }
}

AEInsertionTable::~AEInsertionTable()
{
    for (AutoPtr<AEValueList>& row : m_rows)
    {
        AEOperandOwnership<AutoPtr<AEValueList>>::Dispose(row);
    }
}

void AEInsertionTable::AcceptVisitor(AENodeVisitor& in_visitor)
{
    in_visitor.VisitInsertionTable(this);
}

AEInsertionTable* AEInsertionTable::Clone() const
{
    return new AEInsertionTable(*this);
}

Support::talvo_wstring AEInsertionTable::GetLogString() const
{
    return Support::talvo_wstring(L"AEInsertionTable");
}

const AENode* AEInsertionTable::GetChild(size_t in_index) const
{
    if (in_index >= m_rows.size())
    {
        SE_THROW_INVALID_ARG();
    }
    return m_rows[in_index].Get();
}

AENode* AEInsertionTable::GetChild(size_t in_index)
{
    // The cast only removes the const added for the call; this object is not const here, and the
    // range check stays in one place.
    return const_cast<AENode*>(static_cast<const AEInsertionTable*>(this)->GetChild(in_index));
}

void AEInsertionTable::GetDirectDependencies(std::vector<AENode*>& out_dependencies)
{
    for (AutoPtr<AEValueList>& row : m_rows)
    {
        out_dependencies.push_back(row.Get());
    }
}

talvo_uint16 AEInsertionTable::GetColumnCount() const
{
    return m_targetColumns->GetColumnCount();
}

DSI::IColumn* AEInsertionTable::GetColumn(talvo_uint16 in_column)
{
    // Checked here so that an out-of-range number is never passed to the target columns.
    if (in_column >= m_targetColumns->GetColumnCount())
    {
        SE_THROW_INVALID_ARG();
    }
    return m_targetColumns->GetColumn(in_column);
}
}
}
