#include "ODBC/DataProcessing/SqlToCBulkConverterWrapper.h"

#include "DSI/Client/ISqlToCBulkConverterFactory.h"
#include "ODBC/ODBCDiagnostics/DiagManager.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/Exceptions/SupportError.h"
#include "Support/Exceptions/SupportException.h"
#include "Support/TypedDataWrapper/AbstractColumnSegment.h"
#include "Support/TypedDataWrapper/ConversionResult.h"
#include "Support/TypedDataWrapper/ISqlToCBulkConverter.h"
#include "Support/TypedDataWrapper/SqlCTypeMetadata.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "Support/TypedDataWrapper/TypeConversionInfo.h"

#include <sqlext.h>

using namespace Talvo;
using namespace Talvo::ODBC;
using namespace Talvo::Support;

namespace
{
    constexpr SQLLEN RAW_NULL = static_cast<SQLLEN>(0x8000000000000000ULL);
    constexpr SQLLEN RAW_NO_TOTAL = static_cast<SQLLEN>(0x8000000000000005ULL);

    enum class Decoded
    {
        NULL_VALUE,
        LENGTH
    };

    /// A raw length code as an ODBC length; NULL is reported apart.
    Decoded DecodeRaw(SQLLEN in_raw, SQLLEN& out_length)
    {
        if (RAW_NULL == in_raw)
        {
            out_length = SQL_NULL_DATA;
            return Decoded::NULL_VALUE;
        }
        if (RAW_NO_TOTAL == in_raw)
        {
            out_length = SQL_NO_TOTAL;
        }
        else if ((RAW_NULL < in_raw) && (in_raw < RAW_NO_TOTAL))
        {
            out_length = 0;
        }
        else
        {
            out_length = (0 > in_raw) ? -in_raw : in_raw;
        }
        return Decoded::LENGTH;
    }

    SQLLEN& At(SQLLEN* in_array, SQLLEN in_stride, talvo_uint64 in_index)
    {
        return *reinterpret_cast<SQLLEN*>(reinterpret_cast<talvo_uint8*>(in_array) + in_stride * static_cast<SQLLEN>(in_index));
    }
}

SqlToCBulkConverterWrapper::DiagnosticListener::DiagnosticListener(talvo_uint16 in_columnIndex, unsigned long& in_rowNumber,
                                                                   DiagManager& in_diagMgr)
    : MultiRowsConversionListener(in_columnIndex, in_rowNumber, in_diagMgr),
      m_stringTruncationResult(ConversionResult::MAKE_STRING_TRUNCATION())
{
}

void SqlToCBulkConverterWrapper::DiagnosticListener::Post(const ConversionResult& in_result)
{
    const bool truncation =
        (&in_result == &m_stringTruncationResult) ||
        ((CONV_STRING_TRUNCATION == in_result.GetConversionState()) && in_result.IsWarning() &&
         !in_result.IsPreformatted() && (SUPPORT_ERROR == in_result.GetComponentId()) &&
         (talvo_wstring("StrRightTrunc") == in_result.GetMessageKey()));
    if (truncation)
    {
        m_cachedTruncationRows.push_back(static_cast<talvo_int64>(GetRowNumberSource()));
        OnWarning();
        return;
    }
    MultiRowsConversionListener::Post(in_result);
}

void SqlToCBulkConverterWrapper::DiagnosticListener::Reset()
{
    MultiRowsConversionListener::Reset();
    m_cachedTruncationRows.clear();
}

void SqlToCBulkConverterWrapper::DiagnosticListener::DrainCachedWarnings(std::vector<Cursor::CellCoordinate>& io_cells)
{
    for (talvo_int64 row : m_cachedTruncationRows)
    {
        io_cells.push_back({row, GetColumnNumber()});
    }
    m_cachedTruncationRows.clear();
}

SqlToCBulkConverterWrapper::SqlToCBulkConverterWrapper(talvo_uint16 in_columnIndex, const SqlTypeMetadata& in_sqlMetadata,
                                                       const SqlCTypeMetadata& in_cMetadata, void* in_data,
                                                       SQLLEN in_bufferLength, SQLLEN in_dataStride,
                                                       SQLLEN* in_octetLengthPtr, SQLLEN* in_indicatorPtr,
                                                       SQLLEN in_lengthStride, DiagManager& in_diagMgr,
                                                       TypeConversionInfo& in_typeConversionInfo,
                                                       const DSI::ISqlToCBulkConverterFactory& in_factory)
    : m_converter(in_factory.Create(in_sqlMetadata, in_cMetadata, in_diagMgr)),
      m_columnIndex(in_columnIndex),
      m_data(static_cast<talvo_uint8*>(in_data)),
      m_bufferLength(in_bufferLength),
      m_dataStride(in_dataStride),
      m_octetLengthPtr(in_octetLengthPtr),
      m_indicatorPtr(in_indicatorPtr),
      m_lengthStride(in_lengthStride),
      m_rowNumber(1),
      m_rowsProcessed(0),
      m_listener(in_columnIndex, m_rowNumber, in_diagMgr)
{
    if (m_converter.IsNull())
    {
        std::vector<LocalizableString> parameters;
        parameters.emplace_back(in_typeConversionInfo.GetNameStringForTypeMetadata(&in_sqlMetadata));
        parameters.emplace_back(in_typeConversionInfo.GetNameStringForTypeMetadata(&in_cMetadata));
        TALVO_THROW(InvalidTypeConversionException(SupportError(QV_ERR_DATA_CONV_ALG_NOT_SUPPORTED), parameters));
    }
}

SqlToCBulkConverterWrapper::~SqlToCBulkConverterWrapper() = default;

void SqlToCBulkConverterWrapper::Reset(void* in_data, SQLLEN in_bufferLength, SQLLEN in_dataStride, SQLLEN* in_octetLengthPtr,
                                       SQLLEN* in_indicatorPtr, SQLLEN in_lengthStride)
{
    m_data = static_cast<talvo_uint8*>(in_data);
    m_bufferLength = in_bufferLength;
    m_dataStride = in_dataStride;
    m_octetLengthPtr = in_octetLengthPtr;
    m_indicatorPtr = in_indicatorPtr;
    m_lengthStride = in_lengthStride;
    m_rowNumber = 1;
    m_rowsProcessed = 0;
    m_listener.Reset();
}

talvo_uint64 SqlToCBulkConverterWrapper::Process(const AbstractColumnSegment& in_segment)
{
    const talvo_uint64 rows = in_segment.m_rowCount;
    if (0 == rows)
    {
        return 0;
    }
    const unsigned long firstRow = m_rowNumber;
    // The converter writes every row's slot, NULL rows too; a NULL writes nothing into a length
    // of its own (as on the row path), so only a slot that is also the indicator is written to
    // in place.
    SQLLEN* const shared = (nullptr == m_octetLengthPtr)
                               ? m_indicatorPtr
                               : ((m_octetLengthPtr == m_indicatorPtr) ? m_octetLengthPtr : nullptr);
    SQLLEN* lengths = nullptr;
    SQLLEN stride = m_lengthStride;
    if (nullptr != shared)
    {
        lengths = &At(shared, m_lengthStride, m_rowsProcessed);
    }
    else
    {
        m_scratchLengths.resize(static_cast<size_t>(rows));
        lengths = m_scratchLengths.data();
        stride = sizeof(SQLLEN);
    }
    const talvo_uint64 converted =
        m_converter->Convert(in_segment, m_data + m_dataStride * static_cast<SQLLEN>(m_rowsProcessed), m_bufferLength,
                             m_dataStride, reinterpret_cast<talvo_int64*>(lengths), stride, m_listener);
    ProcessConvertedLengths(lengths, stride, firstRow, converted);
    m_rowsProcessed += converted;
    return converted;
}

void SqlToCBulkConverterWrapper::PostIndicatorError(unsigned long in_row)
{
    m_rowNumber = in_row;
    m_listener.Post(ConversionResult::MAKE_INDICATOR_VAR_NOT_SUPPLIED());
}

void SqlToCBulkConverterWrapper::ProcessConvertedLengths(SQLLEN* io_lengths, SQLLEN in_stride, unsigned long in_firstRow,
                                                         talvo_uint64 in_count)
{
    const bool odbc = m_converter->UsesODBCConventionsForOutputLengths();
    SQLLEN* const octetLengths =
        (nullptr != m_octetLengthPtr) ? &At(m_octetLengthPtr, m_lengthStride, m_rowsProcessed) : nullptr;
    SQLLEN* const indicators =
        (nullptr != m_indicatorPtr) ? &At(m_indicatorPtr, m_lengthStride, m_rowsProcessed) : nullptr;
    for (talvo_uint64 i = 0; i < in_count; ++i)
    {
        const SQLLEN written = At(io_lengths, in_stride, i);
        SQLLEN length = written;
        const bool isNull = odbc ? (SQL_NULL_DATA == written) : (Decoded::NULL_VALUE == DecodeRaw(written, length));
        // As the row path: a NULL sets the indicator alone; a value sets its length and an
        // indicator of its own to 0.
        if (isNull)
        {
            if (nullptr != indicators)
            {
                At(indicators, m_lengthStride, i) = SQL_NULL_DATA;
            }
            else
            {
                PostIndicatorError(in_firstRow + static_cast<unsigned long>(i));
            }
            continue;
        }
        if (nullptr != octetLengths)
        {
            At(octetLengths, m_lengthStride, i) = length;
        }
        if ((nullptr != indicators) && (indicators != octetLengths))
        {
            At(indicators, m_lengthStride, i) = 0;
        }
    }
    // The rows of the next segment follow the last one converted here.
    m_rowNumber = in_firstRow + static_cast<unsigned long>(in_count);
}
