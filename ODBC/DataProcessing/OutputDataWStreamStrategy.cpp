/*
 * Re-encodes a long text value piece by piece into the application's buffer, reading a source
 * chunk when the stream converter has used up the last one. Between calls the position lives in
 * m_sourceOffset and in the converter's own state, so a new value needs a Reset first. When a
 * piece is cut and its length is wanted, CalculateLengthToEnd may read the value again from byte 0
 * with a second converter, which moves the adaptor but not m_sourceOffset.
 */
#include "ODBC/DataProcessing/OutputDataWStreamStrategy.h"

#include "DSI/Core/DSIDriverSingleton.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/ODBCInternalException.h"
#include "Support/PlatformAbstraction/IWStreamConverter.h"
#include "Support/PlatformAbstraction/WideStreamConverterFactory.h"
#include "Support/TypedDataWrapper/SqlCData.h"
#include "Support/TypedDataWrapper/SqlCTypeMetadata.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"

#include <sqlext.h>

#include <algorithm>
#include <vector>

using namespace Talvo;
using namespace Talvo::ODBC;
using namespace Talvo::Support;

OutputDataWStreamStrategy::OutputDataWStreamStrategy(OutputDataMultipartConverter& in_converter, talvo_int16 in_cType,
                                                     EncodingType in_targetEncoding, bool in_computeTotalLength)
    : OutputDataMultipartStrategy(in_converter, in_cType, in_computeTotalLength),
      m_chunkSize(DSI::DSIDriverSingleton::m_maxRetrieveDataChunkSize),
      m_sourceEncoding(in_converter.GetAdaptor().GetMetadata().GetEncoding()),
      m_targetEncoding(in_targetEncoding),
      m_deliveredBefore(0),
      m_forceRead(false),
      m_streamConverter(WideStreamConverterFactory().MakeNewWStreamConverter(
          m_sourceEncoding, in_targetEncoding, (SQL_C_CHAR == in_cType) || (SQL_C_WCHAR == in_cType)))
{
}

OutputDataWStreamStrategy::~OutputDataWStreamStrategy() = default;

void OutputDataWStreamStrategy::ChildReInitialize()
{
    m_streamConverter->ReInitialize();
    m_deliveredBefore = 0;
    m_forceRead = false;
}

int OutputDataWStreamStrategy::Convert(SQLLEN* io_length, SQLLEN* io_indicator)
{
    m_target->SetNull(false);
    const talvo_int64 capacity = std::max<talvo_int64>(0, m_target->GetMetadata()->GetBufferLength());
    m_streamConverter->SetTarget(m_target->GetBufferAtOffset(), capacity);
    if (nullptr != io_indicator)
    {
        *io_indicator = 0;
    }
    // Feeding comes first; flushing starts once the source is used up, so that the converter can
    // write out what it held back waiting for more input.
    bool flushing = false;
    talvo_int32 written = 0;
    bool truncated = false;
    for (;;)
    {
        if (!flushing && !m_streamConverter->HasTargetDataLeft())
        {
            // HasRetrieved guards the first piece, and m_forceRead the one after a count, when the
            // adaptor's remainder says nothing about m_sourceOffset.
            if (m_adaptor.HasRetrieved() && !m_adaptor.DataRemaining() && !m_forceRead)
            {
                flushing = true;
            }
            else
            {
                m_forceRead = false;
                SqlData* chunk = GetChunk(m_chunkSize);
                if (chunk->IsNull())
                {
                    m_target->SetNull(true);
                    m_hasMoreData = false;
                    return OutputDataConverter::SetTargetNull(io_indicator);
                }
                // Source bytes, unlike m_deliveredBefore, which counts target bytes: ten ASCII
                // characters from UTF-8 to UTF-16 add 10 here and 20 there.
                m_sourceOffset += chunk->GetLength();
                m_streamConverter->SetSource(static_cast<const unsigned char*>(chunk->GetBuffer()), chunk->GetLength());
                continue;
            }
        }
        written = m_streamConverter->Convert(flushing);
        if (-1 == written)
        {
            continue;
        }
        // The value is cut if bytes remain in the adaptor, in the converter's source, or in what
        // the flush could not place. Otherwise the piece is the last one, unless a flush is still
        // due.
        if (m_adaptor.DataRemaining() || (!flushing && m_streamConverter->HasTargetDataLeft()) ||
            (flushing && m_streamConverter->HasUnflushedData()))
        {
            truncated = true;
            break;
        }
        if (flushing || !m_streamConverter->HasUnflushedData())
        {
            break;
        }
        flushing = true;
    }
    m_target->SetResultLength(written);
    const talvo_int64 deliveredBefore = m_deliveredBefore;
    m_deliveredBefore += written;
    if (!truncated)
    {
        m_hasMoreData = false;
        if (nullptr != io_length)
        {
            *io_length = written;
        }
        return OUTPUT_CONVERTED;
    }
    m_hasMoreData = true;
    if (nullptr != io_length)
    {
        // ODBC wants the length that was available before this piece, so the piece is taken out of
        // m_deliveredBefore for the call. A total of 100 with 40 delivered earlier and 20 now
        // gives 60, not 40.
        m_deliveredBefore = deliveredBefore;
        *io_length = static_cast<SQLLEN>(CalculateLengthToEnd(written));
        m_deliveredBefore += written;
    }
    return OUTPUT_TRUNCATED;
}

talvo_int64 OutputDataWStreamStrategy::CalculateLengthToEnd(talvo_int64 in_written)
{
    if (!m_computeTotalLength)
    {
        return SQL_NO_TOTAL;
    }
    const talvo_int64 budget = DSI::DSIDriverSingleton::m_maxExtraRetrieveDataChunkSize;
    if (0 >= budget)
    {
        return in_written;
    }
    // The converted length of the whole value, counted by a converter of its own from the first
    // byte, less what earlier pieces delivered: the converter that continues the value and the
    // source position are left as they are.
    // Made once per strategy: counting ahead must not allocate for every truncated value.
    if (m_counter.IsNull())
    {
        m_counter = WideStreamConverterFactory().MakeNewWStreamConverter(m_sourceEncoding, m_targetEncoding, false);
        m_scratch.resize(8096);
    }
    IWStreamConverter* counter = m_counter.Get();
    counter->ReInitialize();
    std::vector<unsigned char>& scratch = m_scratch;
    talvo_int64 total = 0;
    talvo_int64 position = 0;
    bool more = true;
    while (more)
    {
        // Source is left but the budget is spent, so the total stays unknown. The adaptor's
        // remainder is not 0 here, so later pieces still read on from m_sourceOffset.
        if (position >= budget)
        {
            return SQL_NO_TOTAL;
        }
        // The last read is shortened to the budget: a budget of 10000 with chunks of 4000 allows
        // 4000, 4000 and 2000.
        SqlData* chunk = m_adaptor.GetData(position, std::min<talvo_int64>(m_chunkSize, budget - position));
        if (chunk->IsNull())
        {
            TALVO_THROW(ODBCInternalException("InvalidSrcData"));
        }
        position += chunk->GetLength();
        more = m_adaptor.DataRemaining();
        // An empty chunk with more promised would never move position, and the loop would not end.
        if ((0 == chunk->GetLength()) && more)
        {
            TALVO_THROW(ODBCInternalException("InvalidSrcData"));
        }
        counter->SetSource(static_cast<const unsigned char*>(chunk->GetBuffer()), chunk->GetLength());
        for (;;)
        {
            counter->SetTarget(scratch.data(), static_cast<talvo_int64>(scratch.size()));
            const talvo_int32 produced = counter->Convert(!more);
            if (-1 == produced)
            {
                break;
            }
            total = AddLength(total, produced);
            // With source left the scratch area is filled again from its start; only the number of
            // bytes matters.
            if (!counter->HasTargetDataLeft())
            {
                break;
            }
        }
    }
    // The adaptor stands past the value now; the next piece reads from the continuing position.
    m_adaptor.Reset();
    m_forceRead = true;
    return (SQL_NO_TOTAL == total) ? SQL_NO_TOTAL : total - m_deliveredBefore;
}
