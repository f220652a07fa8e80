#include "ODBC/DataProcessing/OutputDataCopyStrategy.h"

#include "DSI/Core/DSIDriverSingleton.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/ODBCInternalException.h"
#include "Support/PlatformAbstraction/EncodingInfo.h"
#include "Support/PlatformAbstraction/talvo_wstring.h"
#include "Support/TypedDataWrapper/SqlCData.h"
#include "Support/TypedDataWrapper/SqlCTypeMetadata.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "Tools/TalvoTrace.h"

#include <sqlext.h>

#include <algorithm>
#include <cstring>

using namespace Talvo;
using namespace Talvo::ODBC;
using namespace Talvo::Support;

template <int N>
OutputDataCopyStrategy<N>::OutputDataCopyStrategy(OutputDataMultipartConverter& in_converter, talvo_int16 in_cType,
                                                  bool in_computeTotalLength)
    : OutputDataMultipartStrategy(in_converter, in_cType, in_computeTotalLength),
      m_cellAdaptor(dynamic_cast<ResultSetAdaptor*>(&in_converter.GetAdaptor())),
      m_leftover(0),
      m_sourceHasMore(true)
{
}

template <int N>
void OutputDataCopyStrategy<N>::ChildReInitialize()
{
    m_leftover = 0;
    m_sourceHasMore = true;
}

template <int N>
int OutputDataCopyStrategy<N>::NullValue(SQLLEN* io_indicator)
{
    if (0 < m_sourceOffset)
    {
        TALVO_TRACE(1, "%s", "DSII returned NULL data _after_ initial retrieval.");
        TALVO_THROW(ODBCInternalException("InvalidSrcData"));
    }
    m_target->SetNull(true);
    m_hasMoreData = false;
    m_sourceHasMore = false;
    return OutputDataConverter::SetTargetNull(io_indicator);
}

template <int N>
talvo_int64 OutputDataCopyStrategy<N>::UsableBytes() const
{
    const talvo_int64 capacity = std::max<talvo_int64>(0, m_target->GetMetadata()->GetBufferLength());
    return (capacity / N) * N;
}

template <int N>
SqlData* OutputDataCopyStrategy<N>::ReadChunk(talvo_int64 in_offset, talvo_int64 in_maxSize)
{
    return (nullptr != m_cellAdaptor) ? m_cellAdaptor->GetData(in_offset, in_maxSize)
                                      : m_adaptor.GetData(in_offset, in_maxSize);
}

// Inlined: both run once a piece, on the path of every call.
template <int N>
__attribute__((always_inline)) inline void OutputDataCopyStrategy<N>::TakeChunk(
    SqlData& in_chunk, talvo_int64 in_length, talvo_int64 in_request, talvo_uint8* out_buffer,
    talvo_int64 in_room, talvo_int64& io_written)
{
    if ((0 == in_length) && m_sourceHasMore)
    {
        TALVO_TRACE(1, "DSII returned no data, and claimed there was more. MaxSize=%zu", static_cast<size_t>(in_request));
        TALVO_THROW(ODBCInternalException("InvalidSrcData"));
    }
    const talvo_int64 take = std::min(in_length, in_room - io_written);
    // An empty value may come without a buffer.
    if (0 < take)
    {
        std::memcpy(out_buffer + io_written, in_chunk.GetBuffer(), static_cast<size_t>(take));
    }
    m_leftover = in_length - take;
    io_written += take;
    m_hasMoreData = m_sourceHasMore || (0 < m_leftover);
}

template <int N>
__attribute__((always_inline)) inline int OutputDataCopyStrategy<N>::CopyChunks(talvo_uint8* out_buffer, talvo_int64 in_room, talvo_int64 in_written,
                                          SQLLEN* io_length, SQLLEN* io_indicator)
{
    // The room is filled in whole code units: a character may go on in the next piece.
    talvo_int64 written = in_written;
    while ((written < in_room) && m_sourceHasMore)
    {
        const talvo_int64 request = std::max<talvo_int64>(in_room - written, 16);
        SqlData* chunk = ReadChunk(m_sourceOffset, request);
        if (chunk->IsNull())
        {
            return NullValue(io_indicator);
        }
        const talvo_int64 length = chunk->GetLength();
        m_sourceOffset += length;
        m_sourceHasMore = m_adaptor.DataRemaining();
        TakeChunk(*chunk, length, request, out_buffer, in_room, written);
    }
    std::memset(out_buffer + written, 0, N);
    SetLengthAndIndicatorPointers(io_length, io_indicator, written);
    return m_hasMoreData ? OUTPUT_TRUNCATED : OUTPUT_CONVERTED;
}

template <int N>
int OutputDataCopyStrategy<N>::Convert(SQLLEN* io_length, SQLLEN* io_indicator)
{
    m_target->SetNull(false);
    talvo_uint8* const out = m_target->GetBufferAtOffset();
    const talvo_int64 usable = UsableBytes();
    if (usable <= N)
    {
        // No room for data: learn whether there is any.
        if (!m_adaptor.HasRetrieved())
        {
            SqlData* probe = m_adaptor.GetData(0, N);
            if (probe->IsNull())
            {
                return NullValue(io_indicator);
            }
            m_sourceHasMore = m_adaptor.DataRemaining();
            m_leftover = probe->GetLength();
            m_sourceOffset = probe->GetLength();
        }
        m_hasMoreData = (0 < m_leftover) || m_sourceHasMore;
        if (usable == N)
        {
            std::memset(out, 0, N);
        }
        SetLengthAndIndicatorPointers(io_length, io_indicator, 0);
        // An empty value fits a buffer that holds only the terminator.
        return m_hasMoreData ? OUTPUT_TRUNCATED : OUTPUT_CONVERTED;
    }

    const talvo_int64 room = usable - N;
    talvo_int64 written = 0;
    if (0 < m_leftover)
    {
        SqlData* chunk = m_adaptor.GetSqlData();
        const talvo_int64 take = std::min(m_leftover, room);
        std::memcpy(out, static_cast<const talvo_uint8*>(chunk->GetBuffer()) + chunk->GetLength() - m_leftover,
                    static_cast<size_t>(take));
        m_leftover -= take;
        written = take;
        m_hasMoreData = (0 < m_leftover) || m_sourceHasMore;
    }
    return CopyChunks(out, room, written, io_length, io_indicator);
}

template <int N>
int OutputDataCopyStrategy<N>::ConvertNewValue(SQLLEN* io_length, SQLLEN* io_indicator)
{
    // Reset, without its calls.
    m_adaptor.Reset();
    m_sourceOffset = 0;
    m_hasMoreData = true;
    m_leftover = 0;
    m_sourceHasMore = true;

    const talvo_int64 room = UsableBytes() - N;
    if (room <= 0)
    {
        return Convert(io_length, io_indicator);
    }
    m_target->SetNull(false);
    talvo_uint8* const out = m_target->GetBufferAtOffset();
    const talvo_int64 request = std::max<talvo_int64>(room, 16);
    SqlData* chunk = ReadChunk(0, request);
    if (chunk->IsNull())
    {
        return NullValue(io_indicator);
    }
    const talvo_int64 length = chunk->GetLength();
    m_sourceOffset = length;
    m_sourceHasMore = m_adaptor.DataRemaining();
    if (!m_sourceHasMore && (length <= room))
    {
        // The whole value fits: nothing is left over and nothing truncated. An empty value may
        // come without a buffer.
        if (0 < length)
        {
            std::memcpy(out, chunk->GetBuffer(), static_cast<size_t>(length));
        }
        std::memset(out + length, 0, N);
        m_hasMoreData = false;
        m_target->SetResultLength(length);
        if (nullptr != io_indicator)
        {
            *io_indicator = 0;
        }
        if (nullptr != io_length)
        {
            *io_length = static_cast<SQLLEN>(length);
        }
        return OUTPUT_CONVERTED;
    }
    talvo_int64 written = 0;
    TakeChunk(*chunk, length, request, out, room, written);
    return CopyChunks(out, room, written, io_length, io_indicator);
}

template <int N>
void OutputDataCopyStrategy<N>::SetLengthAndIndicatorPointers(SQLLEN* io_length, SQLLEN* io_indicator,
                                                              talvo_int64 in_written)
{
    m_target->SetResultLength(in_written);
    if (nullptr != io_indicator)
    {
        *io_indicator = 0;
    }
    if (nullptr == io_length)
    {
        return;
    }
    talvo_int64 length = in_written;
    if (m_hasMoreData)
    {
        length = AddLength(length, m_leftover);
        if (!m_sourceHasMore)
        {
            // Everything left is in the current chunk.
        }
        else if (0 <= m_adaptor.GetRemaining())
        {
            length = AddLength(length, m_adaptor.GetRemaining());
        }
        else if (m_computeTotalLength && (0 < DSI::DSIDriverSingleton::m_maxExtraRetrieveDataChunkSize))
        {
            // Reading ahead replaces the adaptor's current chunk, which holds the leftover bytes:
            // afterwards the next piece is read again from where the copied bytes end.
            talvo_int64 budget = DSI::DSIDriverSingleton::m_maxExtraRetrieveDataChunkSize;
            talvo_int64 position = m_sourceOffset;
            talvo_int64 total = SQL_NO_TOTAL;
            while (0 < budget)
            {
                const talvo_int64 request =
                    std::min<talvo_int64>(DSI::DSIDriverSingleton::m_maxRetrieveDataChunkSize, budget);
                SqlData* ahead = m_adaptor.GetData(position, request);
                TALVO_ASSERT_MSG(!ahead->IsNull(), "!remainingData.IsNull()");
                TALVO_ASSERT_MSG(static_cast<talvo_int64>(ahead->GetLength()) <= request,
                                 "remainingData.GetLength() <= static_cast<talvo_uint32>(allowedToRetrieve)");
                position += ahead->GetLength();
                length = AddLength(length, ahead->GetLength());
                budget -= std::max<talvo_int64>(1, ahead->GetLength());
                if (0 <= m_adaptor.GetRemaining())
                {
                    total = AddLength(length, m_adaptor.GetRemaining());
                    break;
                }
            }
            length = total;
            m_sourceOffset -= m_leftover;
            m_leftover = 0;
            m_sourceHasMore = true;
        }
        else
        {
            length = SQL_NO_TOTAL;
        }
    }
    *io_length = static_cast<SQLLEN>(length);
}

namespace Talvo
{
namespace ODBC
{
    template class OutputDataCopyStrategy<1>;
    template class OutputDataCopyStrategy<2>;
    template class OutputDataCopyStrategy<4>;

    OutputDataMultipartStrategy* CreateNewOutputDataCopyStrategy(OutputDataMultipartConverter& in_converter,
                                                                 talvo_int16 in_cType, bool in_computeTotalLength)
    {
        talvo_uint8 unit = 1;
        if (SQL_C_WCHAR == in_cType)
        {
            unit = EncodingInfo::GetNumBytesInCodeUnit(talvo_wstring::s_driverManagerEncoding);
        }
        switch (unit)
        {
            case 1: return new OutputDataCopyStrategy<1>(in_converter, in_cType, in_computeTotalLength);
            case 2: return new OutputDataCopyStrategy<2>(in_converter, in_cType, in_computeTotalLength);
            case 4: return new OutputDataCopyStrategy<4>(in_converter, in_cType, in_computeTotalLength);
            default:
                TALVO_THROW(ODBCInternalException(LocalizableDiagnostic(
                    ODBC_ERROR, "UnsupportedCodeUnitSize",
                    std::vector<LocalizableString>{LocalizableString(talvo_wstring(std::to_string(unit)))})));
        }
    }
}
}
