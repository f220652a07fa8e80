#include "ODBC/DataProcessing/OutputDataAnsiBinaryStrategy.h"

#include "DSI/Core/DSIDriverSingleton.h"
#include "DSI/Core/IConnection.h"
#include "ODBC/ODBCDiagnostics/DiagManager.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/ODBCInternalException.h"
#include "Support/PlatformAbstraction/EncodingInfo.h"
#include "Support/PlatformAbstraction/talvo_wstring.h"
#include "Support/TypedDataWrapper/ConversionResult.h"
#include "Support/TypedDataWrapper/ISqlToCConverter.h"
#include "Support/TypedDataWrapper/SqlCData.h"
#include "Support/TypedDataWrapper/SqlCDataTypeUtilities.h"
#include "Support/TypedDataWrapper/SqlCTypeMetadata.h"
#include "Support/TypedDataWrapper/SqlCTypeMetadataFactory.h"
#include "Support/TypedDataWrapper/SqlConverterFactory.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"

#include <sqlext.h>

#include <algorithm>

using namespace Talvo;
using namespace Talvo::ODBC;
using namespace Talvo::Support;

OutputDataAnsiBinaryStrategy::OutputDataAnsiBinaryStrategy(OutputDataMultipartConverter& in_converter,
                                                           talvo_int16 in_cType, bool in_computeTotalLength)
    : OutputDataMultipartStrategy(in_converter, in_cType, in_computeTotalLength),
      m_lastTargetSize(-1),
      m_chunkTarget(new SqlCData(in_converter.GetConnection().GetSqlCTypeMetadataFactory(), in_cType)),
      m_expandsBytes(((SQL_C_CHAR == in_cType) || (SQL_C_WCHAR == in_cType)) &&
                     in_converter.GetAdaptor().GetMetadata().IsBinaryType())
{
}

OutputDataAnsiBinaryStrategy::~OutputDataAnsiBinaryStrategy() = default;

int OutputDataAnsiBinaryStrategy::Convert(SQLLEN* io_length, SQLLEN* io_indicator)
{
    m_target->SetNull(false);
    const SqlCTypeMetadata& targetMetadata = *m_target->GetMetadata();
    const talvo_int64 bufferLength = std::max<talvo_int64>(0, targetMetadata.GetBufferLength());
    talvo_int64 unit = 1;
    talvo_int64 allowed = bufferLength;
    if (SQL_C_WCHAR == m_cType)
    {
        unit = EncodingInfo::GetNumBytesInCodeUnit(talvo_wstring::s_driverManagerEncoding);
        allowed = (bufferLength > unit) ? (bufferLength - unit) / (2 * unit) : 0;
    }
    else if (SQL_C_CHAR == m_cType)
    {
        allowed = (0 < bufferLength) ? (bufferLength - 1) / 2 : 0;
    }
    const talvo_int64 unitsPerByte = !m_expandsBytes ? 1 : (SQL_C_WCHAR == m_cType) ? 2 * unit : 2;

    m_chunkTarget->SetSqlCType(m_cType);
    SqlCTypeMetadata& chunkMetadata = *m_chunkTarget->GetMetadata();
    m_chunkTarget->SetOffset(0);
    m_chunkTarget->SetResultLength(0);

    talvo_int64 written = 0;
    talvo_int64 read = 0;
    do
    {
        const talvo_int64 request =
            std::min<talvo_int64>(allowed - read, DSI::DSIDriverSingleton::m_maxRetrieveDataChunkSize);
        SqlData* chunk = GetChunk(std::max<talvo_int64>(request, 0));
        if (chunk->IsNull())
        {
            m_target->SetNull(true);
            m_hasMoreData = false;
            return OutputDataConverter::SetTargetNull(io_indicator);
        }
        const talvo_int64 targetSize = targetMetadata.IsFixedLengthType() ? targetMetadata.GetOctetLength() : bufferLength;
        if (m_sqlToCConverter.IsNull() || (targetSize != m_lastTargetSize))
        {
            m_sqlToCConverter = m_converter.GetConnection().GetSqlConverterFactory().CreateNewSqlToCConverter(
                *chunk, *m_target, m_converter.GetDiagManager());
            m_lastTargetSize = targetSize;
        }
        // A call without room (SQLGetData with no buffer, to learn the length) may have no
        // buffer at all: nothing is converted into it.
        AutoPtr<ConversionResult> result;
        if (written < bufferLength)
        {
            m_chunkTarget->SetDataPointer(m_target->GetBufferAtOffset() + written);
            chunkMetadata.SetBufferLength(bufferLength - written);
            chunkMetadata.SetOctetLength(bufferLength - written);
            m_chunkTarget->SetResultLength(0);
            result = m_sqlToCConverter->Convert(*chunk, *m_chunkTarget);
            // The allowance leaves room for every byte of the chunk (and the terminator of text).
            written += m_chunkTarget->GetResultLength();
        }
        m_sourceOffset += chunk->GetLength();
        read += chunk->GetLength();
        m_hasMoreData = m_adaptor.DataRemaining();
        if (!result.IsNull() && ((CONV_STRING_TRUNCATION == result->GetConversionState()) ||
                                 (CONV_STRING_TRUNCATION_ERR == result->GetConversionState())))
        {
            result->Check(*m_converter.GetDiagManager(), 0, 0, true);
        }
    } while ((read < allowed) && m_adaptor.DataRemaining());

    m_target->SetResultLength(written);
    if (nullptr != io_indicator)
    {
        *io_indicator = 0;
    }
    if (nullptr != io_length)
    {
        talvo_int64 length = written;
        if (m_hasMoreData)
        {
            talvo_int64 pending = m_adaptor.GetRemaining();
            if ((0 > pending) && m_computeTotalLength)
            {
                // Counted from a position of its own: nothing of the value is kept between
                // pieces here, so the adaptor may move.
                talvo_int64 position = m_sourceOffset;
                pending = 0;
                do
                {
                    SqlData* ahead = m_adaptor.GetData(position, DSI::DSIDriverSingleton::m_maxRetrieveDataChunkSize);
                    TALVO_ASSERT_MSG(!ahead->IsNull(), "!retrieved.IsNull()");
                    position += ahead->GetLength();
                    pending += ahead->GetLength();
                    if ((0 == ahead->GetLength()) && m_adaptor.DataRemaining())
                    {
                        TALVO_THROW(ODBCInternalException("InvalidSrcData"));
                    }
                } while (0 > m_adaptor.GetRemaining());
                pending = AddLength(pending, m_adaptor.GetRemaining());
            }
            length = (0 <= pending) ? AddLength(length, pending * unitsPerByte) : SQL_NO_TOTAL;
        }
        *io_length = static_cast<SQLLEN>(length);
    }
    return m_hasMoreData ? OUTPUT_TRUNCATED : OUTPUT_CONVERTED;
}
