/*
 * Drives an index cursor from a generated seek condition and translates table column numbers into
 * index column numbers for reads and writes. Open() seeks nothing; the first MoveToNextRow() does,
 * while Reset() and SeekAndReset() seek at once when there is a generator. Seek() decides between
 * a new seek, a plain rewind and no index access at all. m_isSought, m_isNoMatch and
 * m_hasCurrentRow carry its outcome to the moves and to RetrieveData().
 */
#include "SQLEngine/ETree/Relational/ETIndex.h"

#include "DSI/Client/IColumns.h"
#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/DSIExt/DSIExtIndex.h"
#include "SQLEngine/DSIExt/DSIExtResultSet.h"
#include "SQLEngine/DSIExt/IUseableIndexMetadata.h"
#include "SQLEngine/ETree/Boolean/ETSeekConditionGenerator.h"
#include "SQLEngine/ETree/ETNodeVisitor.h"
#include "Support/TypedDataWrapper/DataRequest.h"
#include "Support/TypedDataWrapper/SqlData.h"

namespace Talvo
{
namespace SQLEngine
{
namespace
{
/// A table column that the index does not hold.
const talvo_uint16 NOT_IN_INDEX = 0xFFFF;
}

// Builds the column map once, with NOT_IN_INDEX for each select column the index lacks. For three
// table columns and the index entries 0 to 1 and 2 to 0, the map becomes {1, NOT_IN_INDEX, 0}.
ETIndex::ETIndex(Support::SharedPtr<DSIExtResultSet> in_table,
                 Support::AutoPtr<DSIExtIndex> in_index,
                 Support::AutoPtr<ETSeekConditionGenerator> in_generator,
                 bool in_isOuterJoinOperand)
    : m_table(std::move(in_table)),
      m_index(std::move(in_index)),
      m_generator(std::move(in_generator)),
      m_isOuterJoinOperand(in_isOuterJoinOperand)
{
    TALVO_ASSERT(!m_table.IsNull());
    TALVO_ASSERT(!m_index.IsNull());
    m_columnMap.assign(m_table->GetSelectColumns()->GetColumnCount(), NOT_IN_INDEX);
    for (const auto& entry : m_index->GetMetadata().GetColumnMap())
    {
        TALVO_ASSERT_MSG(entry.first < m_columnMap.size(), "it->first < m_columnMap.size()");
        // An index column with the marker's own number could not be told from a missing one.
        TALVO_ASSERT_MSG(NOT_IN_INDEX != entry.second, "SE_INVALID_COLUMN_NUMBER != it->second");
        m_columnMap[entry.first] = entry.second;
    }
}

ETIndex::~ETIndex() {}

void ETIndex::AcceptVisitor(ETNodeVisitor* in_visitor)
{
    TALVO_ASSERT(in_visitor);
    in_visitor->VisitIndex(this);
}

size_t ETIndex::GetChildCount() const
{
    return m_generator.IsNull() ? 0 : 1;
}

ETNode* ETIndex::GetChild(size_t in_index)
{
    if ((0 != in_index) || m_generator.IsNull())
    {
        SE_THROW_INVALID_ARG();
    }
    return m_generator.Get();
}

Support::talvo_wstring ETIndex::GetLogString() const
{
    return Support::talvo_wstring(L"ETIndex");
}

void ETIndex::Open(const Context& in_context)
{
    // Checked before anything is opened, so a refused cursor type leaves the index and the
    // generator untouched.
    if (DSI::DSI_FORWARD_ONLY != in_context.GetCursorType())
    {
        SE_THROW_INVALID_ARG();
    }
    m_index->Open();
    if (!m_generator.IsNull())
    {
        m_generator->Open();
    }
    m_isOpen = true;
}

void ETIndex::Close()
{
    m_index->Close();
    if (!m_generator.IsNull())
    {
        m_generator->Close();
    }
    m_table->CloseCursor();
    m_isOpen = false;
    m_isSought = false;
    m_hasCurrentRow = false;
}

void ETIndex::Reset()
{
    if (m_generator.IsNull())
    {
        m_index->Reset();
        return;
    }
    m_generator->Reset();
    // The seek happens here rather than on the next move, and m_isSought then keeps
    // MoveToNextRow() from seeking a second time.
    Seek();
    m_isSought = true;
    m_hasCurrentRow = false;
}

DSI::IColumn* ETIndex::GetColumn(talvo_uint16 in_column)
{
    DSI::IColumns* columns = GetColumns();
    if (in_column >= columns->GetColumnCount())
    {
        SE_THROW_INVALID_ARG();
    }
    return columns->GetColumn(in_column);
}

DSI::IColumns* ETIndex::GetColumns()
{
    DSI::IColumns* columns = m_table->GetSelectColumns();
    TALVO_ASSERT(columns);
    return columns;
}

talvo_uint16 ETIndex::GetColumnCount()
{
    return GetColumns()->GetColumnCount();
}

bool ETIndex::GetDataNeeded(talvo_uint16 in_column)
{
    return m_table->GetDataNeeded(in_column);
}

bool ETIndex::GetRowCount(talvo_uint64&)
{
    // The count is not known, and the caller's variable is left as it was.
    return false;
}

talvo_uint16 ETIndex::MapColumn(talvo_uint16 in_column) const
{
    TALVO_ASSERT(!m_index.IsNull());
    TALVO_ASSERT_MSG(in_column < m_columnMap.size(), "in_columnIndex < m_columnMap.size()");
    const talvo_uint16 mapped = m_columnMap[in_column];
    TALVO_ASSERT_MSG(NOT_IN_INDEX != mapped, "SE_INVALID_COLUMN_NUMBER != mappedColumn");
    return mapped;
}

bool ETIndex::RetrieveData(talvo_uint16 in_column, Support::DataRequest& io_request)
{
    TALVO_ASSERT_MSG(io_request.GetSqlData(), "io_dataRequest.GetSqlData()");
    // Mapped before the NULL case below, so a column the index lacks fails the assertion even when
    // there is no current row.
    const talvo_uint16 mapped = MapColumn(in_column);
    // As an outer join operand, the node can be read while it stands on no row; its columns then
    // read as NULL and the index is not asked.
    if (m_isOuterJoinOperand && !m_hasCurrentRow)
    {
        io_request.GetSqlData()->SetNull(true);
        return false;
    }
    return m_index->RetrieveData(mapped, io_request.GetSqlData(), io_request.GetOffset(),
                                 io_request.GetMaxSize());
}

bool ETIndex::DoMove(const ETMoveRequest& in_request)
{
    if (DSI::DSI_DIR_NEXT != in_request.GetDirection())
    {
        SE_THROW_INVALID_ARG();
    }
    return MoveToNextRow();
}

void ETIndex::AppendRow()
{
    SE_THROW_INVALID_OPR("AppendRow");
}

void ETIndex::DeleteRow()
{
    m_index->DeleteRow();
}

Support::AutoPtr<DSI::IResult> ETIndex::OnFinishDMLBatch()
{
    Support::AutoPtr<DSI::IResult> result;
    m_index->OnFinishDMLBatch(result);
    return result;
}

void ETIndex::OnFinishRowUpdate()
{
    m_index->OnFinishRowUpdate();
}

void ETIndex::OnStartDMLBatch(DMLType in_type, size_t in_rowCount,
                              const std::vector<talvo_uint16>& in_columns)
{
    m_index->OnStartDMLBatch(in_type, in_rowCount, in_columns);
}

void ETIndex::OnStartRowUpdate()
{
    m_index->OnStartRowUpdate();
}

bool ETIndex::WriteData(talvo_uint16 in_column, Support::SqlData* in_data, talvo_int64 in_offset,
                        bool in_isDefault)
{
    return m_index->WriteData(MapColumn(in_column), in_data, in_offset, in_isDefault);
}

void ETIndex::GetBookmark(talvo_uint8*)
{
    SE_THROW_INVALID_OPR("GetBookmark");
}

bool ETIndex::GotoBookmark(const talvo_uint8*)
{
    SE_THROW_INVALID_OPR("GotoBookmark");
}

DSIExtIndex& ETIndex::GetIndex()
{
    TALVO_ASSERT(!m_index.IsNull());
    return *m_index;
}

// Returns whether the rows to come may differ from those of the previous seek. A condition that
// matches nothing is only recorded in m_isNoMatch; the index itself is not sought for it.
bool ETIndex::Seek()
{
    TALVO_ASSERT(!m_index.IsNull());
    if (m_generator.IsNull())
    {
        m_index->Seek(nullptr);
        return false;
    }
    switch (m_generator->GenerateSeekCondition())
    {
        case ET_SEEK_CONDITION_UNCHANGED:
            // A rewind is enough only when the index was really sought with this condition. After
            // a no-match result it was not, so that case goes on to a full seek.
            if (m_isSought && !m_isNoMatch)
            {
                m_index->Reset();
                return false;
            }
            // Nothing sought yet with this condition: seek as for a new one.
            // fall through
        case ET_SEEK_CONDITION_CHANGED:
            m_isNoMatch = false;
            m_index->Seek(&m_generator->GetGeneratedSeekCondition());
            return true;
        case ET_SEEK_CONDITION_NO_MATCH:
        {
            // Going from matching to no match is a change, but a second no match in a row is not:
            // both give an empty set of rows.
            const bool changed = !m_isNoMatch;
            m_isNoMatch = true;
            return changed;
        }
    }
    SE_THROW_INVALID_OPR("Seek");
}

bool ETIndex::MoveToNextRow()
{
    TALVO_ASSERT(!m_index.IsNull());
    if (!m_isSought)
    {
        Seek();
        m_isSought = true;
    }
    // The test of m_isNoMatch must come first: after a no-match result the index may still stand
    // on the entries of an earlier seek, and moving it would return rows that do not belong to the
    // condition.
    m_hasCurrentRow = !m_isNoMatch && m_index->MoveNext();
    // Listeners are notified after failed moves too, because the previous row is no longer current
    // then either.
    NotifyCacheInvalidationListeners();
    return m_hasCurrentRow;
}

bool ETIndex::SeekAndReset()
{
    TALVO_ASSERT(!m_index.IsNull());
    if (m_generator.IsNull())
    {
        m_index->Reset();
        return false;
    }
    m_generator->Reset();
    const bool changed = Seek();
    // Set only after Seek(), which reads the old value to tell whether there is an earlier seek to
    // rewind.
    m_isSought = true;
    return changed;
}
}
}
