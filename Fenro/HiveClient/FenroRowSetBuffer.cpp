#include "Fenro/HiveClient/FenroRowSetBuffer.h"

#include "Fenro/HiveClient/FenroArrowRowSetBuffer.h"
#include "Fenro/HiveClient/FenroHS2DataAccess.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/Logging/LogHelpers.h"

namespace Talvo
{
namespace Fenro
{
namespace
{
    constexpr const char* LOG_NAMESPACE = "Talvo::Gravlin";
    constexpr const char* LOG_CLASS = "FenroRowSetBuffer";
}

FenroRowSetBuffer* FenroRowSetBuffer::CreateRowSetBuffer(Support::ILogger& in_logger, const FenroSettings& in_settings)
{
    TALVO_LOG_FUNCTION_ENTRANCE(&in_logger, LOG_NAMESPACE, LOG_CLASS, "CreateRowSetBuffer");
    return new FenroArrowRowSetBuffer(in_logger, in_settings);
}

FenroRowSetBuffer::FenroRowSetBuffer(Support::ILogger& in_logger, const FenroSettings& in_settings)
    : m_isReadInPlace(false),
      m_nullByteIdx(0),
      m_nullBitIdx(0),
      m_isNullBitValidityBit(false),
      m_numRows(0),
      m_subPageEndRowIdx(0),
      m_rowSetBufferStartRowIdx(0),
      m_subPageStartRowIdx(0),
      m_hasRows(true),
      m_isServerError(false),
      m_isFetchSizeTooBig(false),
      m_isGenericFetchError(false),
      m_isConnectionError(false),
      m_isRetryOccurred(false),
      m_isTokenExpired(false),
      m_isUrlBasedSet(false),
      m_isLz4Compressed(false),
      m_columnDescs(nullptr),
      m_logger(&in_logger),
      m_settings(&in_settings),
      m_isFirstSubPagePending(true)
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_logger, LOG_NAMESPACE, LOG_CLASS, "FenroRowSetBuffer");
}

FenroRowSetBuffer::~FenroRowSetBuffer()
{
    for (IFenroTResultColPreparer* preparer : m_columnPreparers)
    {
        delete preparer;
    }
}

void FenroRowSetBuffer::SetHS2ResultSetColsMetadata(const std::vector<hs2::TColumnDesc>* in_columnDescs)
{
    m_columnDescs = in_columnDescs;
}

void FenroRowSetBuffer::NewRowSetFetched()
{
    // Views into the bytes just replaced; an Arrow buffer sets them again per sub-page.
    m_inPlaceValues.clear();
    m_subPageEndRowIdx = 0;
    m_subPageStartRowIdx = 0;
    // Arrow batches are checked against their rowCount when each is entered.
    const bool isArrowBatches = m_fetchResultsResp.__isset.results && m_fetchResultsResp.results.__isset.arrowBatches;
    if (!m_isUrlBasedSet && !isArrowBatches && !IsRowSetComplete())
    {
        // The retrievers read element r of every column and entry c of every row: a short
        // column or row from the server is a failed fetch, not a read past its end.
        TALVO_LOG_ERROR(m_logger, LOG_NAMESPACE, LOG_CLASS, "NewRowSetFetched",
                        "The row set holds fewer values than its %llu rows need.",
                        static_cast<unsigned long long>(m_numRows));
        m_isGenericFetchError = true;
        m_numRows = 0;
    }
    HandleNewRowSetFetched();
}

bool FenroRowSetBuffer::IsRowSetComplete() const
{
    const hs2::TRowSet& rowSet = m_fetchResultsResp.results;
    if (0 == m_numRows)
    {
        return true;
    }
    if (!rowSet.columns.empty())
    {
        for (const hs2::TColumn& column : rowSet.columns)
        {
            if (FenroHS2ValueCount(column) < m_numRows)
            {
                return false;
            }
        }
        return (nullptr == m_columnDescs) || (rowSet.columns.size() >= m_columnDescs->size());
    }
    if (!rowSet.rows.empty())
    {
        if (rowSet.rows.size() < m_numRows)
        {
            return false;
        }
        const size_t columns = (nullptr != m_columnDescs) ? m_columnDescs->size() : rowSet.rows.front().colVals.size();
        for (const hs2::TRow& row : rowSet.rows)
        {
            if (row.colVals.size() < columns)
            {
                return false;
            }
        }
        return true;
    }
    // Rows counted elsewhere (HiveServer1 rows, Arrow batches) are checked by their readers.
    return m_hs1Rows.empty() || (m_hs1Rows.size() >= m_numRows);
}

void FenroRowSetBuffer::HandleNewRowSetFetched()
{
    m_isFirstSubPagePending = true;
    m_isNullBitValidityBit = false;
}

bool FenroRowSetBuffer::MoveToNextNonEmptySubPage()
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_logger, LOG_NAMESPACE, LOG_CLASS, "MoveToNextNonEmptySubPage");
    if (!HandleMoveToNextNonEmptySubPage())
    {
        return false;
    }
    for (IFenroTResultColPreparer* preparer : m_columnPreparers)
    {
        preparer->Prepare();
    }
    m_nullByteIdx = static_cast<size_t>(m_subPageStartRowIdx / 8);
    m_nullBitIdx = static_cast<talvo_uint8>(m_subPageStartRowIdx % 8);
    return true;
}

bool FenroRowSetBuffer::HandleMoveToNextNonEmptySubPage()
{
    if (!m_isFirstSubPagePending)
    {
        return false;
    }
    m_subPageEndRowIdx = m_numRows;
    m_subPageStartRowIdx = m_rowSetBufferStartRowIdx;
    m_isFirstSubPagePending = false;
    // A start row at or past the end (a server that repositioned too far) leaves nothing to read.
    return m_subPageStartRowIdx < m_subPageEndRowIdx;
}
}
}
