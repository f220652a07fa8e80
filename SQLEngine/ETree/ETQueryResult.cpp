#include "SQLEngine/ETree/ETQueryResult.h"

#include "DSI/Client/IColumn.h"
#include "DSI/Client/IColumns.h"
#include "DSI/Core/ExecutedSQLInfo.h"
#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/ETree/ETMetadataEquality.h"

#include <limits>

namespace Talvo
{
namespace SQLEngine
{
ETQueryResult::ETQueryResult(bool in_coalesceResultsets) : m_index(0), m_coalesceResultsets(in_coalesceResultsets) {}

ETQueryResult::~ETQueryResult() {}

void ETQueryResult::AddResult(Support::AutoPtr<ETResultSet> in_resultSet, size_t in_parameterSet)
{
    if (in_resultSet.IsNull())
    {
        SE_THROW_INVALID_ARG();
    }
    if (static_cast<size_t>(std::numeric_limits<talvo_uint16>::max() - 1) <= m_results.size())
    {
        SE_THROW_INVALID_OPR("AddResult");
    }
    if (!m_results.empty())
    {
        DSI::IColumns* first = m_results[0].m_resultSet->GetSelectColumns();
        DSI::IColumns* added = in_resultSet->GetSelectColumns();
        if (first->GetColumnCount() != added->GetColumnCount())
        {
            SE_THROW_INVALID_ARG();
        }
        for (talvo_uint16 i = 0; i < first->GetColumnCount(); ++i)
        {
            if (!ETIsMetadataEqual(*first->GetColumn(i)->GetMetadata(), *added->GetColumn(i)->GetMetadata(),
                                   false))
            {
                SE_THROW_INVALID_ARG();
            }
        }
    }
    m_results.push_back(Result{std::unique_ptr<ETResultSet>(in_resultSet.Detach()), in_parameterSet});
}

size_t ETQueryResult::VisibleCount() const
{
    if (m_coalesceResultsets)
    {
        return m_results.empty() ? 0 : 1;
    }
    TALVO_ASSERT(m_results.size() < std::numeric_limits<talvo_uint16>::max());
    return m_results.size();
}

DSI::IResult* ETQueryResult::GetCurrentResult()
{
    if (m_index >= VisibleCount())
    {
        return nullptr;
    }
    if (m_coalesceResultsets)
    {
        return static_cast<DSI::IResult*>(this);
    }
    return m_results[m_index].m_resultSet.get();
}

bool ETQueryResult::GetSourceParameterSet(talvo_uintnative& out_paramSet) const
{
    size_t set = 0;
    if (m_coalesceResultsets)
    {
        if (1 == m_results.size())
        {
            set = m_results[0].m_parameterSet;
        }
    }
    else if (m_index < m_results.size())
    {
        set = m_results[m_index].m_parameterSet;
    }
    if (0 == set)
    {
        return false;
    }
    out_paramSet = set;
    return true;
}

talvo_uint16 ETQueryResult::GetResultsCount()
{
    return static_cast<talvo_uint16>(VisibleCount());
}

bool ETQueryResult::Next()
{
    const size_t count = VisibleCount();
    if (m_index < count)
    {
        ++m_index;
    }
    return m_index < count;
}

void ETQueryResult::Reset()
{
    m_index = 0;
}

talvo_uint64 ETQueryResult::BulkFetch(talvo_uint64, const std::vector<DSI::IBulkProcessor*>&)
{
    TALVO_ASSERT(m_coalesceResultsets);
    SE_THROW_INVALID_OPR("BulkFetch");
}

void ETQueryResult::CloseCursor()
{
    TALVO_ASSERT(m_coalesceResultsets);
    for (Result& result : m_results)
    {
        result.m_resultSet->CloseCursor();
    }
}

void ETQueryResult::SetDataNeeded(talvo_uint16, bool)
{
    TALVO_ASSERT(m_coalesceResultsets);
}

bool ETQueryResult::GetDataNeeded(talvo_uint16)
{
    TALVO_ASSERT(m_coalesceResultsets);
    TALVO_ASSERT(!m_results.empty());
    return true;
}

bool ETQueryResult::RetrieveData(talvo_uint16 in_column, Support::SqlData* io_data, talvo_int64 in_offset,
                                 talvo_int64 in_maxSize)
{
    TALVO_ASSERT(m_coalesceResultsets);
    TALVO_ASSERT(m_index < m_results.size());
    return m_results[m_index].m_resultSet->RetrieveData(in_column, io_data, in_offset, in_maxSize);
}

void ETQueryResult::MarkCell(talvo_uint16 in_column)
{
    TALVO_ASSERT(m_coalesceResultsets);
    TALVO_ASSERT(m_index < m_results.size());
    m_results[m_index].m_resultSet->MarkCell(in_column);
}

DSI::DSIResultType ETQueryResult::GetResultType()
{
    TALVO_ASSERT(m_coalesceResultsets);
    return DSI::DSI_RESULT_SET;
}

bool ETQueryResult::HasRowCount()
{
    TALVO_ASSERT(m_coalesceResultsets);
    for (Result& result : m_results)
    {
        if (!result.m_resultSet->HasRowCount())
        {
            return false;
        }
    }
    return true;
}

bool ETQueryResult::GetRowCount(talvo_uint64& out_count)
{
    if (!HasRowCount())
    {
        return false;
    }
    talvo_uint64 total = 0;
    for (Result& result : m_results)
    {
        talvo_uint64 count = 0;
        if (!result.m_resultSet->GetRowCount(count) || (std::numeric_limits<talvo_uint64>::max() - total < count))
        {
            return false;
        }
        total += count;
    }
    out_count = total;
    return true;
}

DSI::IColumns* ETQueryResult::GetSelectColumns()
{
    TALVO_ASSERT(m_coalesceResultsets);
    TALVO_ASSERT(!m_results.empty());
    return m_results[0].m_resultSet->GetSelectColumns();
}

bool ETQueryResult::IsBulkFetchSupported(std::set<talvo_uint16>&)
{
    TALVO_ASSERT(m_coalesceResultsets);
    return false;
}

void ETQueryResult::SetCursorType(DSI::DSICursorType in_cursorType)
{
    TALVO_ASSERT(m_coalesceResultsets);
    TALVO_ASSERT(DSI::DSI_FORWARD_ONLY == in_cursorType);
    TALVO_ASSERT(!m_results.empty());
    m_results[0].m_resultSet->SetCursorType(in_cursorType);
}

void ETQueryResult::SetFetchRowsetSize(talvo_uint64 in_rowsetSize)
{
    TALVO_ASSERT(m_coalesceResultsets);
    for (Result& result : m_results)
    {
        result.m_resultSet->SetFetchRowsetSize(in_rowsetSize);
    }
}

bool ETQueryResult::Move(DSI::DSIDirection in_direction, talvo_int64 in_offset)
{
    TALVO_ASSERT(m_coalesceResultsets);
    TALVO_ASSERT(DSI::DSI_DIR_NEXT == in_direction);
    if (m_index >= m_results.size())
    {
        return false;
    }
    for (;;)
    {
        ETResultSet& current = *m_results[m_index].m_resultSet;
        if (current.Move(DSI::DSI_DIR_NEXT, in_offset))
        {
            return true;
        }
        current.CloseCursor();
        ++m_index;
        if (m_index >= m_results.size())
        {
            return false;
        }
        m_results[m_index].m_resultSet->SetCursorType(DSI::DSI_FORWARD_ONLY);
    }
}

const DSI::ExecutedSQLInfo& ETQueryResult::GetExecutedSQLInfo()
{
    TALVO_ASSERT(m_coalesceResultsets);
    return DSI::ExecutedSQLInfo::SELECT_CURSOR;
}
}
}
