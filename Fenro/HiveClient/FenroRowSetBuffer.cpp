/*
 * Checks each newly fetched row set before it is read and lays a read window over its rows. The
 * filler puts the reply and m_numRows in place and calls NewRowSetFetched, which drops the old
 * views and turns a reply with missing values into a fetch error with no rows. The reader then
 * calls MoveToNextNonEmptySubPage until it returns false; a successful move readies the preparers,
 * the null cursor and the column views for the new window. Those views are bare pointers into the
 * reply, the reply store or the result file, so they last no longer than the bytes behind them.
 */
#include "Fenro/HiveClient/FenroRowSetBuffer.h"

#include "Fenro/HiveClient/FenroArrowRowSetBuffer.h"
#include "Fenro/HiveClient/FenroHS2DataAccess.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/Logging/LogHelpers.h"

#include <algorithm>
#include <type_traits>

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
    // The vector holds bare pointers, so its own destructor would free none of the preparers.
    for (IFenroTResultColPreparer* preparer : m_columnPreparers)
    {
        delete preparer;
    }
}

void FenroRowSetBuffer::SetHS2ResultSetColsMetadata(const std::vector<hs2::TColumnDesc>* in_columnDescs)
{
    // Keeps the pointer alone, so the vector must outlive its use here; IsRowSetComplete measures
    // the reply's width by it.
    m_columnDescs = in_columnDescs;
}

void FenroRowSetBuffer::NewRowSetFetched()
{
    // Views into the bytes just replaced; an Arrow buffer sets them again per sub-page.
    m_inPlaceValues.clear();
    m_columnViews.clear();
    m_subPageEndRowIdx = 0;
    m_subPageStartRowIdx = 0;
    // Arrow batches are checked against their rowCount when each is entered.
    const bool isArrowBatches = m_fetchResultsResp.__isset.results && m_fetchResultsResp.results.__isset.arrowBatches;
    if (!isArrowBatches)
    {
        TakeDecodedText();
    }
    if (!m_isUrlBasedSet && !isArrowBatches && !IsRowSetComplete())
    {
        // The retrievers read element r of every column and entry c of every row: a short
        // column or row from the server is a failed fetch, not a read past its end.
        TALVO_LOG_ERROR(m_logger, LOG_NAMESPACE, LOG_CLASS, "NewRowSetFetched",
                        "The row set holds fewer values than its %llu rows need.",
                        static_cast<unsigned long long>(m_numRows));
        // Zeroing the row count along with the flag leaves the base class's window empty, so a
        // reader that moves on before looking at the flag still finds no row.
        m_isGenericFetchError = true;
        m_numRows = 0;
    }
    // Comes last so that an override sees the row count the check has settled.
    HandleNewRowSetFetched();
}

void FenroRowSetBuffer::ReleaseResultFile()
{
    // Views go first, then the subclass's own, and the bytes last, so that nothing is left
    // pointing into a freed file.
    m_inPlaceValues.clear();
    m_columnViews.clear();
    m_subPageEndRowIdx = 0;
    m_subPageStartRowIdx = 0;
    HandleResultFileReleased();
    m_resultFileData.Attach(nullptr);
}

void FenroRowSetBuffer::TakeDecodedText()
{
    const size_t columns = m_fetchResultsResp.results.columns.size();
    for (size_t c = 0; c < columns; ++c)
    {
        const Protocol::DecodedTextColumn* text = m_replyStore.GetTextColumn(c);
        if (nullptr == text)
        {
            continue;
        }
        if (m_inPlaceValues.size() < columns)
        {
            // The vector stays empty for a reply without decoded text, which is why
            // TakeColumnViews tests its size before looking in it.
            m_inPlaceValues.resize(columns);
        }
        FenroInPlaceValues& values = m_inPlaceValues[c];
        values.m_isInPlace = true;
        // These point into the reply store and copy nothing, so they hold until the store's
        // columns change.
        values.m_offsets = reinterpret_cast<const unsigned char*>(text->m_offsets.data());
        values.m_data = text->m_bytes.data();
        values.m_count = text->GetCount();
    }
}

talvo_uint64 FenroRowSetBuffer::GetColumnValueCount(size_t in_column) const
{
    const std::vector<hs2::TColumn>& columns = m_fetchResultsResp.results.columns;
    if (in_column >= columns.size())
    {
        return 0;
    }
    const Protocol::DecodedTextColumn* text = m_replyStore.GetTextColumn(in_column);
    return (nullptr != text) ? text->GetCount() : FenroHS2ValueCount(columns[in_column]);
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
        for (size_t c = 0; c < rowSet.columns.size(); ++c)
        {
            // A shortfall fails and a surplus passes: with m_numRows at 100, a column of 120
            // values is accepted and one of 99 is not.
            if (GetColumnValueCount(c) < m_numRows)
            {
                return false;
            }
        }
        // Full columns are not enough: 3 columns for 4 described ones would leave the last without
        // a source.
        return (nullptr == m_columnDescs) || (rowSet.columns.size() >= m_columnDescs->size());
    }
    if (!rowSet.rows.empty())
    {
        if (rowSet.rows.size() < m_numRows)
        {
            return false;
        }
        // Without descriptions the first row sets the width that the other rows must reach.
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
    // Must run before TakeColumnViews, which reads the bitmap sizes the preparers make ready.
    for (IFenroTResultColPreparer* preparer : m_columnPreparers)
    {
        preparer->Prepare();
    }
    // Eight rows share a null byte, so a window that starts at row 13 puts the cursor at byte 1,
    // bit 5.
    m_nullByteIdx = static_cast<size_t>(m_subPageStartRowIdx / 8);
    m_nullBitIdx = static_cast<talvo_uint8>(m_subPageStartRowIdx % 8);
    TakeColumnViews();
    return true;
}

void FenroRowSetBuffer::TakeColumnViews()
{
    const std::vector<hs2::TColumn>& columns = m_fetchResultsResp.results.columns;
    m_columnViews.assign(columns.size(), FenroColumnView());
    for (size_t c = 0; c < columns.size(); ++c)
    {
        const hs2::TColumn& column = columns[c];
        FenroColumnView& view = m_columnViews[c];
        const std::string* nulls = nullptr;
        const bool isSet = FenroHS2VisitSetMember(column, [&](FenroCType in_source, const auto& in_member) {
            view.m_source = in_source;
            view.m_count = in_member.values.size();
            // std::vector<bool> packs its values and has no usable data(), so a Boolean member
            // leaves m_values null.
            if constexpr (!std::is_same<std::decay_t<decltype(in_member.values)>, std::vector<bool>>::value)
            {
                view.m_values = in_member.values.data();
            }
            nulls = &in_member.nulls;
        });
        if (!isSet)
        {
            // The view keeps its defaults: no source, no column and a count of 0.
            continue;
        }
        view.m_column = &column;
        if ((c < m_inPlaceValues.size()) && m_inPlaceValues[c].m_isInPlace)
        {
            // Pointer and count are replaced together, as the member's own count does not describe
            // values held elsewhere.
            view.m_inPlace = &m_inPlaceValues[c];
            view.m_values = m_inPlaceValues[c].m_values;
            view.m_count = m_inPlaceValues[c].m_count;
        }
        const size_t announced = (c < m_nullBitmapSizes.size()) ? m_nullBitmapSizes[c] : 0;
        view.m_nulls = reinterpret_cast<const talvo_uint8*>(nulls->data());
        // The smaller size bounds the reads: 4 bytes announced over a 3-byte bitmap give 3, and
        // rows from 24 on then count as not NULL.
        view.m_nullBytes = std::min(announced, nulls->size());
    }
}

// Treats the whole row set as one sub-page, handed out once. With 100 rows and a start row of 40,
// the first call opens rows 40 to 99 and the next returns false.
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
