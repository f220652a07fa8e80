#pragma once
// SQLGetData's ready road and the fixed-width conversion under it, inline: the cursor's row loop
// and the export that runs once per cell fold them into their own frames.

#include "DSI/Core/IResult.h"
#include "DSI/Core/ODBCSemantics.h"
#include "ODBC/Cursor/Cursor.h"
#include "ODBC/ODBCDiagnostics/DiagManager.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/TypedDataWrapper/ConversionResult.h"
#include "Support/TypedDataWrapper/ISqlToCConverter.h"
#include "Support/TypedDataWrapper/SqlCData.h"
#include "Support/TypedDataWrapper/SqlCTypeMetadata.h"
#include "Support/TypedDataWrapper/SqlData.h"

#include <sqlext.h>

#include <cstring>

namespace Talvo
{
namespace ODBC
{
    namespace CursorImpl
    {
        /// A copy of a size known here for the common sizes: a move, not a call.
        inline void CopyPlainValue(void* out_target, const void* in_source, talvo_uint32 in_size)
        {
            switch (in_size)
            {
                case 8: std::memcpy(out_target, in_source, 8); break;
                case 4: std::memcpy(out_target, in_source, 4); break;
                case 2: std::memcpy(out_target, in_source, 2); break;
                default: std::memcpy(out_target, in_source, in_size); break;
            }
        }
    }

    // Inlined into the row loop and SQLGetData's ready road: a call per cell would save and restore
    // the caller's registers.
    __attribute__((always_inline)) inline int FixedWidthCellConverter::ConvertFixedWidthType(SQLLEN* io_length,
                                                                                             SQLLEN* io_indicator,
                                                                                             talvo_int64 in_row)
    {
        m_sqlData->SetNull(false);
        const talvo_int64 total = m_result.RetrieveData(m_columnIndex, *m_sqlData, 0, -1);
        TALVO_ASSERT_MSG((SQL_NO_TOTAL == total) || (total >= 0),
                         "(SQL_NO_TOTAL == totalSourceLengthInBytes) || (totalSourceLengthInBytes >= 0)");
        const bool indeterminate =
            (SQL_NO_TOTAL == total) || (total > static_cast<talvo_int64>(m_sqlData->GetLength()));
        // A target without its buffer goes to the converter, which refuses it.
        if ((0 != m_plainCopySize) && (nullptr != m_cData->GetDataPointer()))
        {
            // What the converter would do, without its call and result.
            if (m_sqlData->IsNull())
            {
                m_cData->SetNull(true);
            }
            else
            {
                m_cData->SetNull(false);
                if (m_cData->IsBufferValid())
                {
                    CursorImpl::CopyPlainValue(m_cData->GetBufferAtOffset(), m_sqlData->GetBuffer(),
                                               m_plainCopySize);
                }
                m_cData->SetResultLength(m_plainCopySize);
            }
        }
        else
        {
            Support::AutoPtr<Support::ConversionResult> result = m_converter->Convert(*m_sqlData, *m_cData);
            if (!result.IsNull())
            {
                result->Check(m_warningListener, m_columnIndex + 1, in_row, true);
            }
        }
        // A NULL writes the indicator alone: the target's result length is still the last value's.
        if (m_cData->IsNull())
        {
            return OutputDataConverter::SetTargetNull(io_indicator);
        }
        if (nullptr != io_length)
        {
            *io_length = indeterminate ? SQL_NO_TOTAL : static_cast<SQLLEN>(m_cData->GetResultLength());
        }
        if ((nullptr != io_indicator) && (io_indicator != io_length))
        {
            *io_indicator = 0;
        }
        return OUTPUT_CONVERTED;
    }

    __attribute__((always_inline)) inline SQLRETURN Cursor::GetDataReturnCode(int in_code, unsigned short in_column)
    {
        return (OUTPUT_CONVERTED == in_code) ? SQL_SUCCESS : PostGetDataOutcome(in_code, in_column);
    }

    __attribute__((always_inline)) inline SQLRETURN Cursor::GetReadyData(unsigned short in_column,
                                                                         SQLPOINTER out_targetValue,
                                                                         SQLLEN in_bufferLength, SQLLEN* io_strLenOrInd)
    {
        // What GetData does for the same target on a new value, less what its last call settled:
        // the target's type, the conversion's check, the converter and its strategy.
        GetDataCache& cache = m_getDataCaches[in_column - 1];
        Support::SqlCData& target = *cache.m_cData;
        target.SetDataPointer(out_targetValue);
        target.SetOffset(0);
        Support::SqlCTypeMetadata& metadata = *target.GetMetadata();
        metadata.SetBufferLength(in_bufferLength);
        if (cache.m_isTextTarget)
        {
            // IsGetDataReady admits text only with a buffer: the length is positive.
            metadata.SetLength(static_cast<talvo_uint64>(in_bufferLength));
        }
        if (m_callsGetDataPreHook)
        {
            m_semantics->SqlGetDataPreHook(*m_dsiStatement, in_column, *m_columnTypeInfo[in_column - 1].m_metadata,
                                           target);
        }
        int code;
        if (cache.m_isMultipart)
        {
            OutputDataMultipartConverter& converter = *cache.m_multipartConverter;
            OutputDataMultipartStrategy& strategy = *converter.GetStrategy();
            strategy.SetTarget(&target);
            converter.SetRowNumber(1);
            strategy.SetComputeTotalLength(false);
            code = strategy.ConvertNewValue(io_strLenOrInd, io_strLenOrInd);
            strategy.SetComputeTotalLength(converter.ComputesTotalLength());
        }
        else
        {
            code = cache.m_fixedWidthConverter->ConvertFixedWidthType(io_strLenOrInd, io_strLenOrInd, 1);
        }
        NoteGetDataRead(in_column);
        return GetDataReturnCode(code, in_column);
    }
}
}
