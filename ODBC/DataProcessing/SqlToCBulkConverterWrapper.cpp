/*
 * Converts a column segment by segment into the application's bound array and brings lengths,
 * NULLs and diagnostics into the form of a cell-by-cell fetch. Process runs the converter on the
 * slots after m_rowsProcessed, then ProcessConvertedLengths turns its length codes into ODBC
 * lengths and indicators. The listener meanwhile holds back each value's result, gathers truncated
 * rows for a later drain and keeps the first failure, which Process raises once the rows before it
 * are stored. m_rowNumber, 1-based, serves diagnostics, and m_rowsProcessed, 0-based, finds buffer
 * positions. FindFailingRow can try a segment beforehand without touching either.
 */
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

#include <algorithm>
#include <cstdlib>
#include <initializer_list>

using namespace Talvo;
using namespace Talvo::ODBC;
using namespace Talvo::Support;

namespace
{
    // The two codes are the smallest 64-bit value and the one five above it, so they do not
    // collide with a real length, and the range test in DecodeRaw depends on that order.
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
        // Must come first: RAW_NULL is the smallest SQLLEN and has no positive counterpart, so the
        // negation below would overflow on it.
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
            // A negative code holds its length as the magnitude: -12 and 12 both give 12.
            out_length = (0 > in_raw) ? -in_raw : in_raw;
        }
        return Decoded::LENGTH;
    }

    // The stride is in bytes, not elements, so lengths may sit inside an array of row structures:
    // stride 24 and index 2 lead 48 bytes past the start.
    SQLLEN& At(SQLLEN* in_array, SQLLEN in_stride, talvo_uint64 in_index)
    {
        return *reinterpret_cast<SQLLEN*>(reinterpret_cast<talvo_uint8*>(in_array) + in_stride * static_cast<SQLLEN>(in_index));
    }

    bool IsOneOf(TDWType in_type, std::initializer_list<TDWType> in_types)
    {
        return std::find(in_types.begin(), in_types.end(), in_type) != in_types.end();
    }

    bool IsUnicode(EncodingType in_encoding)
    {
        return (ENC_UTF8 <= in_encoding) && (in_encoding <= ENC_UTF32_BE);
    }

    /// The C type that a binding converts to: SQL_C_DEFAULT resolved per source type.
    TDWType ResolvedCType(const SqlTypeMetadata& in_sqlMetadata, const SqlCTypeMetadata& in_cMetadata)
    {
        return (TDW_C_DEFAULT == in_cMetadata.GetTDWType()) ? TypeConversionInfo::GetCDefaultType(in_sqlMetadata.GetTDWType())
                                                             : in_cMetadata.GetTDWType();
    }

    /// Whether text into SQL_C_CHAR or SQL_C_WCHAR keeps every character the column may hold.
    bool KeepsEveryCharacter(const SqlTypeMetadata& in_sqlMetadata, const SqlCTypeMetadata& in_cMetadata)
    {
        // SQL_C_DEFAULT text is written in the resolved C type's encoding.
        const EncodingType target = ((TDW_C_DEFAULT == in_cMetadata.GetTDWType()) && in_sqlMetadata.IsCharacterType())
                                        ? talvo_wstring::s_appCharEncoding
                                        : in_cMetadata.GetEncoding();
        const EncodingType source = in_sqlMetadata.GetEncoding();
        // Each Unicode encoding can express what another holds, so UTF-8 into UTF-16 passes; a
        // Unicode column into a single-byte character set does not.
        return (source == target) || (IsUnicode(source) && IsUnicode(target));
    }

    /// Whether no value of the pair can fail its conversion; any other pair is checked row by row
    /// before a segment is converted.
    bool CannotFailConversion(const SqlTypeMetadata& in_sqlMetadata, const SqlCTypeMetadata& in_cMetadata)
    {
        // True has consequences: Process may then write lengths straight into the application's
        // array, and FindFailingRow skips its trial. A pair in doubt belongs with the false ones,
        // which cost only a scratch array and a trial run.
        const TDWType cType = ResolvedCType(in_sqlMetadata, in_cMetadata);
        switch (in_sqlMetadata.GetTDWType())
        {
            case TDW_SQL_CHAR:
            case TDW_SQL_VARCHAR:
            case TDW_SQL_LONGVARCHAR:
            case TDW_SQL_WCHAR:
            case TDW_SQL_WVARCHAR:
            case TDW_SQL_WLONGVARCHAR:
                // Text into a number or date may not parse, so only character targets qualify, and
                // only if no character can be lost.
                return IsOneOf(cType, {TDW_C_CHAR, TDW_C_WCHAR}) && KeepsEveryCharacter(in_sqlMetadata, in_cMetadata);
            case TDW_SQL_BINARY:
            case TDW_SQL_VARBINARY:
            case TDW_SQL_LONGVARBINARY: return IsOneOf(cType, {TDW_C_CHAR, TDW_C_WCHAR, TDW_C_BINARY});
            case TDW_SQL_DECIMAL:
            case TDW_SQL_NUMERIC: return IsOneOf(cType, {TDW_C_CHAR, TDW_C_WCHAR});
            case TDW_SQL_BIT:
                // The values 0 and 1 fit all of these numeric types.
                return IsOneOf(cType, {TDW_C_BIT, TDW_C_STINYINT, TDW_C_UTINYINT, TDW_C_TINYINT, TDW_C_SSHORT,
                                       TDW_C_USHORT, TDW_C_SHORT, TDW_C_SLONG, TDW_C_ULONG, TDW_C_LONG, TDW_C_SBIGINT,
                                       TDW_C_UBIGINT, TDW_C_FLOAT, TDW_C_DOUBLE});
            // Signed integers into signed integers at least as wide, and into floating point.
            case TDW_SQL_STINYINT:
                // Unsigned targets are left out because -1 would not fit.
                return IsOneOf(cType, {TDW_C_STINYINT, TDW_C_TINYINT, TDW_C_SSHORT, TDW_C_SHORT, TDW_C_SLONG,
                                       TDW_C_LONG, TDW_C_SBIGINT, TDW_C_FLOAT, TDW_C_DOUBLE});
            case TDW_SQL_SSMALLINT:
                return IsOneOf(cType, {TDW_C_SSHORT, TDW_C_SHORT, TDW_C_SLONG, TDW_C_LONG, TDW_C_SBIGINT, TDW_C_FLOAT,
                                       TDW_C_DOUBLE});
            case TDW_SQL_SINTEGER:
                return IsOneOf(cType, {TDW_C_SLONG, TDW_C_LONG, TDW_C_SBIGINT, TDW_C_FLOAT, TDW_C_DOUBLE});
            // A 64-bit integer may lose digits as a float, but it always lies within the float's
            // range.
            case TDW_SQL_SBIGINT: return IsOneOf(cType, {TDW_C_SBIGINT, TDW_C_FLOAT, TDW_C_DOUBLE});
            case TDW_SQL_REAL: return IsOneOf(cType, {TDW_C_FLOAT, TDW_C_DOUBLE});
            case TDW_SQL_FLOAT:
            // A double such as 1e300 lies beyond a float's range, so TDW_C_FLOAT does not qualify.
            case TDW_SQL_DOUBLE: return TDW_C_DOUBLE == cType;
            case TDW_SQL_TYPE_DATE: return IsOneOf(cType, {TDW_C_TYPE_DATE, TDW_C_TYPE_TIMESTAMP});
            case TDW_SQL_TYPE_TIMESTAMP: return TDW_C_TYPE_TIMESTAMP == cType;
            default: return false;
        }
    }

    /// Stops a conversion at its first failed value, posting nothing.
    class FailureProbe : public IBulkConversionListener
    {
    public:
        // An empty type of its own lets FindFailingRow catch exactly this signal, while any other
        // exception from the converter still passes through.
        struct Stop
        {
        };

        void Post(const ConversionResult& in_result) override
        {
            if (!in_result.IsWarning())
            {
                throw Stop();
            }
        }
        unsigned long& GetRowNumberSource() const override { return m_rowNumber; }
        void RegisterRowNumberSource(unsigned long& in_rowNumber) override { m_rowNumber = in_rowNumber; }

        /// Counts the rows from 0: at a Stop, the failing row's index.
        mutable unsigned long m_rowNumber = 0;
    };
}

SqlToCBulkConverterWrapper::DiagnosticListener::DiagnosticListener(talvo_uint16 in_columnIndex, unsigned long& in_rowNumber,
                                                                   DiagManager& in_diagMgr)
    : MultiRowsConversionListener(in_columnIndex, in_rowNumber, in_diagMgr),
      m_stringTruncationResult(ConversionResult::MAKE_STRING_TRUNCATION()),
      m_indicatorResult(ConversionResult::MAKE_INDICATOR_VAR_NOT_SUPPLIED()),
      m_diagMgr(in_diagMgr),
      m_held(nullptr),
      m_heldRow(0),
      m_failedRow(0)
{
}

SqlToCBulkConverterWrapper::DiagnosticListener::~DiagnosticListener() = default;

void SqlToCBulkConverterWrapper::DiagnosticListener::Post(const ConversionResult& in_result)
{
    if (&in_result == &m_indicatorResult)
    {
        MultiRowsConversionListener::Post(in_result);
        return;
    }
    // A value keeps one result, as a single-value conversion does (an error replaces anything, a
    // warning only a warning); it is reported once the walk has left the value's row.
    const unsigned long row = GetRowNumberSource();
    // Rows are numbered from 1, so 0 in m_heldRow means that nothing is held. A result for another
    // row shows that the held one is final.
    if ((0 != m_heldRow) && (row != m_heldRow))
    {
        ReleaseHeld();
    }
    // An error already held for this row outlasts a later warning; a later error takes its place.
    if ((nullptr != m_held) && !m_held->IsWarning() && in_result.IsWarning())
    {
        return;
    }
    if (&in_result == &m_stringTruncationResult)
    {
        // The listener's own truncation result lives as long as the listener, so a pointer is
        // enough and no clone is made for it. Other results may end with the call to Post and are
        // cloned.
        m_held = &in_result;
        m_ownedHeld.Attach(nullptr);
    }
    else
    {
        m_ownedHeld.Attach(in_result.Clone());
        m_held = m_ownedHeld.Get();
    }
    m_heldRow = row;
}

void SqlToCBulkConverterWrapper::DiagnosticListener::ReleaseHeld()
{
    if (nullptr == m_held)
    {
        return;
    }
    const ConversionResult& result = *m_held;
    // Reported for its own row: the walk's row number has moved on.
    unsigned long& rowNumber = GetRowNumberSource();
    const unsigned long current = rowNumber;
    // The row number is shared with the walk by reference; it is borrowed for the report and put
    // back below, or the rows after it would be numbered wrongly.
    rowNumber = m_heldRow;
    // A truncation can also arrive as another object with equal content, so state, component and
    // message key are compared too. Both kinds are kept as row numbers only and skip the base
    // Post, hence the direct OnWarning.
    const bool truncation =
        (&result == &m_stringTruncationResult) ||
        ((CONV_STRING_TRUNCATION == result.GetConversionState()) && result.IsWarning() && !result.IsPreformatted() &&
         (SUPPORT_ERROR == result.GetComponentId()) && (talvo_wstring("StrRightTrunc") == result.GetMessageKey()));
    if (truncation)
    {
        m_cachedTruncationRows.push_back(static_cast<talvo_int64>(m_heldRow));
        OnWarning();
    }
    else if (result.IsWarning())
    {
        MultiRowsConversionListener::Post(result);
    }
    else if (m_failure.IsNull())
    {
        // Cell by cell a failed conversion fails the fetch: the wrapper raises it after the rows
        // before it.
        m_failure.Attach(result.Clone());
        // Only the first failure is kept; later ones are dropped. m_failedRow stays nonzero until
        // Reset, and Process reads it as the sign of failure.
        m_failedRow = m_heldRow;
    }
    rowNumber = current;
    m_held = nullptr;
    m_heldRow = 0;
}

void SqlToCBulkConverterWrapper::DiagnosticListener::Reset()
{
    MultiRowsConversionListener::Reset();
    m_cachedTruncationRows.clear();
    m_held = nullptr;
    m_ownedHeld.Attach(nullptr);
    m_heldRow = 0;
    m_failure.Attach(nullptr);
    m_failedRow = 0;
}

void SqlToCBulkConverterWrapper::DiagnosticListener::ThrowFailure()
{
    TALVO_ASSERT_MSG(!m_failure.IsNull(), "m_failure");
    // Check is expected to throw, with the failing row's number in its report. Should it return,
    // the program is aborted, because Process would otherwise go on and handle the rows already
    // kept a second time.
    m_failure->Check(m_diagMgr, GetColumnNumber(), static_cast<talvo_int64>(m_failedRow), true);
    TALVO_ASSERT_MSG(false, "%s", "A failed conversion raises its error");
    std::abort();
}

void SqlToCBulkConverterWrapper::DiagnosticListener::DrainCachedWarnings(std::vector<Cursor::CellCoordinate>& io_cells)
{
    // Pairs each row with this column's number, so that a caller can gather several columns in one
    // list; clearing keeps a second drain from repeating them.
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
      m_listener(in_columnIndex, m_rowNumber, in_diagMgr),
      m_mayFail(!CannotFailConversion(in_sqlMetadata, in_cMetadata))
{
    // A null converter from the factory means that the pair is not supported; stopping here lets
    // the other methods use m_converter unchecked.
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
    // Rebinds the converter to new buffers. m_converter and m_mayFail stay as built, so the column
    // and C types must be the same as before; numbering starts again at row 1.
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
    // The converter writes every row's slot, NULL rows and a failing row too; a NULL writes
    // nothing into a length of its own and a failing value nothing at all (as on the row path),
    // so only a slot that is also the indicator, of a pair that cannot fail, is written in place.
    SQLLEN* const shared = m_mayFail ? nullptr
                                     : ((nullptr == m_octetLengthPtr)
                                            ? m_indicatorPtr
                                            : ((m_octetLengthPtr == m_indicatorPtr) ? m_octetLengthPtr : nullptr));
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
    // The last row's result has no later row to push it out; without this call its warning would
    // go unreported and its failure unseen by the test below.
    m_listener.ReleaseHeld();
    const unsigned long failedRow = m_listener.GetFailedRow();
    if (0 != failedRow)
    {
        // The rows before the failed value are kept; its error fails the fetch.
        const talvo_uint64 kept = failedRow - firstRow;
        // If the segment began at row 101 and row 104 failed, 3 rows are kept. Lengths go first,
        // because ProcessConvertedLengths finds its slots from the old m_rowsProcessed.
        ProcessConvertedLengths(lengths, stride, firstRow, kept);
        m_rowsProcessed += kept;
        m_listener.ThrowFailure();
    }
    ProcessConvertedLengths(lengths, stride, firstRow, converted);
    m_rowsProcessed += converted;
    return converted;
}

talvo_uint64 SqlToCBulkConverterWrapper::FindFailingRow(const AbstractColumnSegment& in_segment)
{
    const talvo_uint64 rows = in_segment.m_rowCount;
    if (!m_mayFail || (0 == rows))
    {
        // The row count means that no row fails; a smaller result is the 0-based index of the
        // failing row.
        return rows;
    }
    // Every row converts into the same scratch value: only the outcome counts.
    m_probeTarget.resize(static_cast<size_t>(std::max<SQLLEN>(m_bufferLength, 64)));
    // Both strides passed below are 0, so one value and one length serve all rows. The scratch
    // value has at least 64 bytes because a bound length can be smaller than what a fixed-size
    // type writes, 0 for instance, yet the converter is still given m_bufferLength, the same limit
    // as in Process.
    SQLLEN length = 0;
    FailureProbe probe;
    try
    {
        m_converter->Convert(in_segment, m_probeTarget.data(), m_bufferLength, 0, reinterpret_cast<talvo_int64*>(&length),
                             0, probe);
    }
    catch (const FailureProbe::Stop&)
    {
        return probe.m_rowNumber;
    }
    return rows;
}

bool SqlToCBulkConverterWrapper::TakesDecimalTexts() const
{
    return m_converter->TakesDecimalTexts();
}

bool SqlToCBulkConverterWrapper::IsTextIntoNarrowerCharacterSet(const SqlTypeMetadata& in_sqlMetadata,
                                                                const SqlCTypeMetadata& in_cMetadata)
{
    // True for a Unicode column bound to a single-byte character set, false when both sides are
    // Unicode or use the same encoding.
    return in_sqlMetadata.IsAnyCharacterType() &&
           IsOneOf(ResolvedCType(in_sqlMetadata, in_cMetadata), {TDW_C_CHAR, TDW_C_WCHAR}) &&
           !KeepsEveryCharacter(in_sqlMetadata, in_cMetadata);
}

void SqlToCBulkConverterWrapper::PostIndicatorError(unsigned long in_row)
{
    // The listener takes its row from m_rowNumber, so it is set to the row in question;
    // ProcessConvertedLengths gives it its proper value again after its loop.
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
    if ((nullptr != octetLengths) && (octetLengths == indicators) && (io_lengths == octetLengths))
    {
        // Converted in place into one array for lengths and indicators: ODBC lengths stand as
        // written, and so does every raw code that is a plain length (not negative).
        for (talvo_uint64 i = 0; !odbc && (i < in_count); ++i)
        {
            SQLLEN& written = At(io_lengths, in_stride, i);
            SQLLEN length = written;
            if ((0 > written) && (Decoded::NULL_VALUE == DecodeRaw(written, length)))
            {
                length = SQL_NULL_DATA;
            }
            written = length;
        }
        m_rowNumber = in_firstRow + static_cast<unsigned long>(in_count);
        return;
    }
    for (talvo_uint64 i = 0; i < in_count; ++i)
    {
        // Read before anything is written: when only an indicator is bound, io_lengths can be that
        // very array, and the 0 stored below would replace the length.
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
        // If both pointers name one array, a 0 here would wipe out the length just stored in it.
        if ((nullptr != indicators) && (indicators != octetLengths))
        {
            At(indicators, m_lengthStride, i) = 0;
        }
    }
    // The rows of the next segment follow the last one converted here.
    m_rowNumber = in_firstRow + static_cast<unsigned long>(in_count);
}
