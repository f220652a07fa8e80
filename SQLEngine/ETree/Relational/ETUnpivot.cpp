/*
 * Turns one operand row into several by stepping through the groups before the operand moves on,
 * and routes each read by the column's kind to the operand or to the current group's definition.
 * The current group is -1 after Open and Reset, so a move has to succeed before measures or names
 * are read. ETUnpivotNoNull reads each candidate row into a reusable cache during the move, drops
 * it if a measure is NULL, and answers later reads from that cache, except for long columns.
 */
#include "SQLEngine/ETree/Relational/ETUnpivot.h"

#include "DSI/Client/IColumn.h"
#include "DSI/Core/DSIResultTypes.h"
#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/ETree/ETNodeVisitor.h"
#include "SQLEngine/ETree/ETSatisfyWith.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"

#include <limits>

namespace Talvo
{
namespace SQLEngine
{
namespace
{
    // The group count of a list that exists and has a group, else SEInvalidArgumentException:
    // an UNPIVOT without groups would yield no row for any input and divide its count by 0.
    talvo_int16 GroupCountOf(const ETUnpivotGroupDefinitionList* in_groups)
    {
        // The upper bound keeps the cast below exact and lets the 16-bit current group reach the
        // last group.
        if ((nullptr == in_groups) || (0 == in_groups->GetChildCount()) ||
            (in_groups->GetChildCount() > static_cast<size_t>(std::numeric_limits<talvo_int16>::max())))
        {
            SE_THROW_INVALID_ARG();
        }
        return static_cast<talvo_int16>(in_groups->GetChildCount());
    }
}

// The group count is taken from m_groups because in_groups has been moved from by then; this
// relies on m_groups being declared before m_groupCount.
ETUnpivot::ETUnpivot(Support::AutoPtr<ETRelationalExpr> in_operand, Support::AutoPtr<ETUnpivotGroupDefinitionList> in_groups,
                     std::vector<talvo_int32> in_columnTypes, std::vector<talvo_uint16> in_mapping,
                     const DSI::IColumns& in_columns)
    : ETUnaryRelationalExpr(std::move(in_operand)),
      m_groups(std::move(in_groups)),
      m_columnTypes(std::move(in_columnTypes)),
      m_retrievalColumnMapping(std::move(in_mapping)),
      m_columns(in_columns),
      m_groupCount(GroupCountOf(m_groups.Get())),
      m_currentGroup(-1)
{
    // Both vectors are indexed by output column number, so each needs exactly one entry per
    // column.
    if ((m_columnTypes.size() != m_columns.GetColumnCount()) || (m_retrievalColumnMapping.size() != m_columns.GetColumnCount()))
    {
        SE_THROW_INVALID_ARG();
    }
}

void ETUnpivot::AcceptVisitor(ETNodeVisitor* in_visitor)
{
    TALVO_ASSERT(in_visitor);
    in_visitor->VisitUnpivot(this);
}

Support::talvo_wstring ETUnpivot::GetLogString() const
{
    return Support::talvo_wstring(L"ETUnpivot");
}

void ETUnpivot::Close()
{
    m_operand->Close();
    m_groups->Close();
}

void ETUnpivot::Reset()
{
    m_operand->Reset();
    // Otherwise the next move could step to a further group of a row the operand no longer stands
    // on.
    m_currentGroup = -1;
}

void ETUnpivot::Open(const Context& in_context)
{
    // The new context carries the cursor type alone. A caller's row limit counts output rows, and
    // ETUnpivotNoNull may drop some, so limiting the operand by it could end the input too early.
    m_operand->Open(Context(in_context.GetCursorType()));
    m_groups->Open();
    m_currentGroup = -1;
}

bool ETUnpivot::GetRowCount(talvo_uint64& out_rowCount)
{
    talvo_uint64 count = 0;
    // Dividing the maximum avoids a product that could wrap, and the constructor has ruled out a
    // group count of 0. Five operand rows and three groups give 15.
    if (!m_operand->GetRowCount(count) ||
        (count >= std::numeric_limits<talvo_uint64>::max() / static_cast<talvo_uint64>(m_groupCount)))
    {
        return false;
    }
    out_rowCount = count * static_cast<talvo_uint64>(m_groupCount);
    return true;
}

bool ETUnpivot::DoMove(const ETMoveRequest& in_request)
{
    TALVO_ASSERT_MSG(DSI::DSI_DIR_NEXT == in_request.GetDirection(), "Unpivot, invalid cursor direction: %d",
                     static_cast<int>(in_request.GetDirection()));
    // With three groups, the first move takes an operand row at group 0, the next two only advance
    // to groups 1 and 2, and the fourth moves the operand again. The initial -1 fails this test,
    // so the operand moves first.
    if ((0 <= m_currentGroup) && (m_currentGroup < m_groupCount - 1))
    {
        ++m_currentGroup;
        return true;
    }
    if (!m_operand->Move(in_request))
    {
        // The current group is left as it was, at -1 or the last group, so another move asks the
        // operand again.
        return false;
    }
    m_currentGroup = 0;
    return true;
}

bool ETUnpivot::RetrieveData(talvo_uint16 in_column, Support::DataRequest& io_request)
{
    TALVO_ASSERT_MSG(in_column < m_retrievalColumnMapping.size(), "in_column < m_retrievalColumnMapping.size()");
    TALVO_ASSERT_MSG(in_column < m_columnTypes.size(), "in_column < m_columnTypes.size()");
    const talvo_uint16 mapped = m_retrievalColumnMapping[in_column];
    switch (m_columnTypes[in_column])
    {
        case ET_UNPIVOT_PASS_THROUGH:
            return m_operand->RetrieveData(mapped, io_request);
        case ET_UNPIVOT_MEASURE:
            // A measure is mapped twice: first to a position within the group, then to the operand
            // column the group has there. If two groups name operand columns 2 and 4 at position
            // 0, the same measure reads column 2 and then column 4.
            return m_operand->RetrieveData(m_groups->GetDefinition(m_currentGroup)->GetOperandColumnNum(mapped), io_request);
        case ET_UNPIVOT_NAME:
            return m_groups->GetDefinition(m_currentGroup)->RetrieveData(mapped, io_request);
        default:
            TALVO_ASSERT_MSG(false, "Invalid enum value %lld", static_cast<long long>(m_columnTypes[in_column]));
            return false;
    }
}

ETUnpivotNoNull::ETUnpivotNoNull(Support::AutoPtr<ETRelationalExpr> in_operand,
                                 Support::AutoPtr<ETUnpivotGroupDefinitionList> in_groups,
                                 std::vector<talvo_int32> in_columnTypes, std::vector<talvo_uint16> in_mapping,
                                 const DSI::IColumns& in_columns)
    : ETUnpivot(std::move(in_operand), std::move(in_groups), std::move(in_columnTypes), std::move(in_mapping), in_columns)
{
    InitCache();
}

// Adds one cell and one flag per output column, in column order, so both vectors share the column
// index. It needs the metadata the base constructor has stored.
void ETUnpivotNoNull::InitCache()
{
    for (talvo_uint16 i = 0; i < GetMetadata().GetColumnCount(); ++i)
    {
        const Support::SqlTypeMetadata& type = *GetMetadata().GetColumn(i)->GetMetadata();
        const bool isLong = type.IsLOBType();
        m_cachedRow.emplace_back(type, true);
        // A long value would be read whole for every row: only its NULL state is read to test
        // it, and the caller reads it from the operand. Any other value is bounded by its
        // column's size and is cached whole.
        m_cachedRow.back().SetMaxSize(isLong ? 0 : DSI::RETRIEVE_ALL_DATA);
        m_isCellCachedFlags.push_back(!isLong);
    }
}

bool ETUnpivotNoNull::DoMove(const ETMoveRequest& in_request)
{
    for (;;)
    {
        if (!ETUnpivot::DoMove(in_request))
        {
            return false;
        }
        bool hasNullMeasure = false;
        // Only a NULL measure rejects the row; NULL in other columns is kept. The scan stops at
        // the first one, leaving later cells with older values, which the next candidate row
        // overwrites.
        for (talvo_uint16 i = 0; (i < m_cachedRow.size()) && !hasNullMeasure; ++i)
        {
            Support::DataRequest& cell = m_cachedRow[i];
            // The cells are reused from row to row, so the previous row's NULL state, length and
            // offset are cleared before each read.
            cell.GetSqlData()->SetNull(false);
            cell.GetSqlData()->SetLength(0);
            cell.SetOffset(0);
            // The qualified call matters: the override would answer from the very cache being
            // filled here.
            ETUnpivot::RetrieveData(i, cell);
            hasNullMeasure = cell.GetSqlData()->IsNull() && (ET_UNPIVOT_MEASURE == GetColumnTypes()[i]);
        }
        if (!hasNullMeasure)
        {
            return true;
        }
    }
}

bool ETUnpivotNoNull::RetrieveData(talvo_uint16 in_column, Support::DataRequest& io_request)
{
    TALVO_ASSERT_MSG(in_column < m_isCellCachedFlags.size(), "in_column < m_isCellCachedFlags.size()");
    // The operand and current group still stand on the row the last move accepted, so a long value
    // read now belongs to the same row as the cached cells.
    if (!m_isCellCachedFlags[in_column])
    {
        return ETUnpivot::RetrieveData(in_column, io_request);
    }
    TALVO_ASSERT_MSG(in_column < m_cachedRow.size(), "in_column < m_cachedRow.size()");
    return SatisfyWith(io_request, *m_cachedRow[in_column].GetSqlData());
}
}
}
