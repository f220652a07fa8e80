#include "SQLEngine/ETree/Relational/JoinAlgorithms/InMemJoinUnit.h"

#include "DSI/Client/IColumn.h"
#include "DSI/Core/DSIResultTypes.h"
#include "DSI/Core/IConnection.h"
#include "DSI/TemporaryTable/RowProperties.h"
#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/ETree/Relational/ETRelationalExpr.h"
#include "SQLEngine/ETree/Relational/JoinAlgorithms/JoinLongDataCache.h"
#include "SQLEngine/ETree/Relational/JoinAlgorithms/MemBlock.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/NumberCast.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlDataFactory.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "Support/TypedDataWrapper/SqlTypeMetadataFactory.h"

#include <algorithm>

#include <sqlext.h>

namespace Talvo
{
namespace SQLEngine
{
namespace
{
    // A long value in a row is as wide as this; the rest lives in the long-data cache.
    constexpr talvo_uint32 JOIN_LOB_WIDTH = 256;

    constexpr talvo_uint64 WORD_BITS = 64;
}

InMemJoinUnit::InMemJoinUnit(ETRelationalExpr& in_relation, DSI::IConnection& in_connection)
    : m_connection(in_connection), m_currentRow(-1), m_numOfRows(0), m_matchedCount(0), m_memoryBalance(0)
{
    talvo_uint64 rowSize = 0;
    const talvo_uint16 columnCount = in_relation.GetColumnCount();
    for (talvo_uint16 column = 0; column < columnCount; ++column)
    {
        if (!in_relation.GetDataNeeded(column))
        {
            continue;
        }
        DSI::IColumn* description = in_relation.GetColumn(column);
        const Support::SqlTypeMetadata& type = *description->GetMetadata();
        m_dataRequests.emplace_back(type, false);
        const bool isLongData = type.IsLOBType();
        m_isLongData.push_back(isLongData);
        m_isVariable.push_back(type.IsCharacterOrBinaryType());
        if (isLongData)
        {
            if (m_longDataCache.IsNull())
            {
                CreateLongDataCache();
            }
            m_dataRequests.back().SetMaxSize(m_longDataCache->GetRetrieveSize());
        }
        else
        {
            m_dataRequests.back().SetMaxSize(DSI::RETRIEVE_ALL_DATA);
        }
        rowSize += DSI::RowProperties::GetMaxColumnWidth(description, JOIN_LOB_WIDTH);
        m_columnIndexMap[column] = static_cast<talvo_uint16>(m_columnIndexMap.size());
    }
    if (m_columnIndexMap.empty())
    {
        m_memBlock = Support::AutoPtr<MemBlock>(new DummyMemBlock(columnCount));
    }
    else
    {
        m_memBlock = Support::AutoPtr<MemBlock>(
            new MemBlock(static_cast<talvo_uint16>(m_columnIndexMap.size()), rowSize));
    }
    if (!m_longDataCache.IsNull())
    {
        m_memoryBalance -= m_longDataCache->GetRetrieveSize();
    }
}

InMemJoinUnit::~InMemJoinUnit() = default;

void InMemJoinUnit::CreateLongDataCache()
{
    m_longDataCache = Support::AutoPtr<JoinLongDataCache>(new JoinLongDataCache(m_connection));
    if (m_fileMarkerType.IsNull())
    {
        m_fileMarkerType = m_connection.GetSqlTypeMetadataFactory().CreateNewSqlTypeMetadata(SQL_BINARY);
        m_fileMarkerType->SetLength(DSI::LongDataCache::INDICATOR_SIZE);
        m_fileMarkerType->SetOctetLength(DSI::LongDataCache::INDICATOR_SIZE);
        m_fileMarkerType->SetColumnSize(DSI::LongDataCache::INDICATOR_SIZE);
        m_fileMarkerData = m_connection.GetSqlDataFactory().CreateNewSqlData(*m_fileMarkerType);
    }
}

bool InMemJoinUnit::CanAppendRow() const
{
    return m_memBlock->CanAppendRow(false);
}

void InMemJoinUnit::AppendRow(ETRelationalExpr& in_relation)
{
    if (!m_memBlock->CanAppendRow(false))
    {
        SE_THROW_INVALID_OPR("AppendRow");
    }
    ++m_numOfRows;
    if (m_columnIndexMap.empty())
    {
        for (talvo_uint16 column = 0; column < in_relation.GetColumnCount(); ++column)
        {
            m_memBlock->WriteData(nullptr, -1);
        }
        return;
    }
    if (!m_longDataCache.IsNull())
    {
        m_longDataCache->SetSourceRelationalExpr(in_relation);
    }
    for (Support::DataRequest& request : m_dataRequests)
    {
        Support::SqlData* io_sqlData = request.GetSqlData();
        TALVO_ASSERT(io_sqlData);
        io_sqlData->SetNull(false);
        io_sqlData->SetLength(0);
    }
    for (const std::pair<const talvo_uint16, talvo_uint16>& entry : m_columnIndexMap)
    {
        Support::DataRequest& request = m_dataRequests[entry.second];
        in_relation.RetrieveData(entry.first, request);
        Support::SqlData* value = request.GetSqlData();
        if (m_isLongData[entry.second] && !value->IsNull())
        {
            // The whole value goes to the cache, read again from its start; the row keeps its
            // reference.
            m_memBlock->WriteData(m_longDataCache->WriteData(entry.first, value));
        }
        else
        {
            m_memBlock->WriteData(value);
        }
    }
}

void InMemJoinUnit::Reset()
{
    m_currentRow = -1;
    m_numOfRows = 0;
    m_matchedWords.clear();
    m_matchedCount = 0;
    m_memBlock->Reset();
    if (!m_longDataCache.IsNull())
    {
        TALVO_ASSERT(m_memoryBalance >= 0);
        CreateLongDataCache();
    }
}

void InMemJoinUnit::Close()
{
    m_numOfRows = 0;
    m_memBlock->Clear();
}

talvo_uint64 InMemJoinUnit::GetRequiredMemory() const
{
    const talvo_uint64 cache = m_longDataCache.IsNull() ? 0 : m_longDataCache->GetRetrieveSize();
    return m_memBlock->GetRequiredMemory() + cache;
}

void InMemJoinUnit::AssignMemory(talvo_uint64 in_bytes)
{
    talvo_uint64 rest = in_bytes;
    if (m_memoryBalance < 0)
    {
        const talvo_uint64 owed = static_cast<talvo_uint64>(-m_memoryBalance);
        const talvo_uint64 paid = std::min(owed, rest);
        m_memoryBalance += static_cast<talvo_int64>(paid);
        rest -= paid;
    }
    if (0 != rest)
    {
        m_memBlock->IncreaseMemLimit(rest);
    }
}

bool InMemJoinUnit::RetrieveData(talvo_uint16 in_column, Support::DataRequest& io_request)
{
    TALVO_ASSERT(m_currentRow >= 0 && m_currentRow < talvo_int64(m_numOfRows));
    if (m_columnIndexMap.empty())
    {
        // The dummy block refuses.
        return m_memBlock->RetrieveData(in_column, static_cast<talvo_uint32>(m_currentRow), io_request.GetSqlData(),
                                        io_request.GetOffset(), io_request.GetMaxSize());
    }
    const std::map<talvo_uint16, talvo_uint16>::const_iterator iter = m_columnIndexMap.find(in_column);
    TALVO_ASSERT(m_columnIndexMap.find(in_column) != m_columnIndexMap.end());
    if (m_isLongData[iter->second])
    {
        TALVO_ASSERT(!m_memBlock->RetrieveData(iter->second, m_currentRow, m_fileMarkerData.Get(), 0,
                                               DSI::RETRIEVE_ALL_DATA));
        if (m_fileMarkerData->IsNull())
        {
            io_request.GetSqlData()->SetNull(true);
            return false;
        }
        io_request.GetSqlData()->SetNull(false);
        return m_longDataCache->RetrieveData(m_fileMarkerData.Get(), io_request);
    }
    // A value of fixed size is read whole, whatever the request's piece, as the temporary tables do.
    const bool isVariable = m_isVariable[iter->second];
    return m_memBlock->RetrieveData(iter->second, static_cast<talvo_uint32>(m_currentRow), io_request.GetSqlData(),
                                    isVariable ? io_request.GetOffset() : 0,
                                    isVariable ? io_request.GetMaxSize() : DSI::RETRIEVE_ALL_DATA);
}

bool InMemJoinUnit::MoveToNextRow()
{
    if (static_cast<talvo_int64>(m_currentRow) < static_cast<talvo_int64>(m_numOfRows) - 1)
    {
        ++m_currentRow;
        return true;
    }
    return false;
}

void InMemJoinUnit::Match()
{
    TALVO_ASSERT(m_currentRow >= 0);
    const talvo_uint64 row = static_cast<talvo_uint64>(m_currentRow);
    if (row >= m_matchedCount)
    {
        m_matchedCount = row + 1;
        m_matchedWords.resize((m_matchedCount + WORD_BITS - 1) / WORD_BITS, 0);
    }
    m_matchedWords[row / WORD_BITS] |= (talvo_uint64(1) << (row % WORD_BITS));
}

bool InMemJoinUnit::MoveOuter()
{
    m_currentRow = static_cast<talvo_int32>(NextUnmatchedRow(static_cast<talvo_uint32>(m_currentRow + 1)));
    return static_cast<talvo_uint64>(m_currentRow) < m_numOfRows;
}

bool InMemJoinUnit::HasOuterRows() const
{
    return NextUnmatchedRow(0) < m_numOfRows;
}

talvo_uint32 InMemJoinUnit::NextUnmatchedRow(talvo_uint32 in_from) const
{
    if (in_from >= m_matchedCount)
    {
        return in_from;
    }
    talvo_uint64 word = in_from / WORD_BITS;
    // The bits below in_from count as matched.
    talvo_uint64 unmatched = ~m_matchedWords[word] & (~talvo_uint64(0) << (in_from % WORD_BITS));
    while (0 == unmatched)
    {
        if (++word == m_matchedWords.size())
        {
            return Support::talvo_number_cast<talvo_uint32>(m_matchedCount);
        }
        unmatched = ~m_matchedWords[word];
    }
    const talvo_uint64 row = word * WORD_BITS + static_cast<talvo_uint64>(__builtin_ctzll(unmatched));
    // A clear bit past the last flag is no flag: every flag from in_from on was set.
    return Support::talvo_number_cast<talvo_uint32>(std::min(row, m_matchedCount));
}
}
}
