/*
 * Turns Arrow record batches into the columns of a Hive row set, whether they arrive in line in a
 * fetch reply or in a result file; replies of another kind are passed to the base class. A newly
 * fetched row set resets the iteration state, builds the Arrow schema from the column
 * descriptions, then decompresses and decodes some in-line batches ahead. Moving to the next
 * sub-page picks a batch that has rows, sets the range of rows to read, and writes the batch into
 * the columns, as copies or as pointers into the batch. Such pointers live no longer than the
 * batch and its bytes, so the order in which batches, views and bytes are released matters
 * throughout.
 */
#include "Fenro/HiveClient/FenroArrowRowSetBuffer.h"

#include "ArrowIpc/ArrowReader.h"
#include "DriverSupport/Compression/DSLZ4Decompression.h"
#include "DriverSupport/Core/DSDriverSupportError.h"
#include "DriverSupport/DataConversion/DSConversionUtils.h"
#include "Fenro/Utils/FenroSettings.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/Logging/LogHelpers.h"
#include "Support/TypedDataWrapper/DayCount.h"
#include "Support/TypedDataWrapper/TDWDate.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>

namespace Talvo
{
namespace Fenro
{
namespace
{
    using namespace Support;
    using ArrowIpc::ArrowArray;
    using ArrowIpc::ArrowTypeId;

    constexpr const char* LOG_NAMESPACE = "Talvo::Gravlin";
    constexpr const char* LOG_CLASS = "FenroArrowRowSetBuffer";

    // The decompression's log prefix, made once: a literal would be a text longer than a
    // string's inline room, allocated for every batch.
    const std::string& ArrowSetLogPrefix()
    {
        // A function-local static is initialised once even when two threads arrive together, which
        // matters because batches are decompressed on the prefetch thread as well as by the
        // reader.
        static const std::string s_prefix("Arrow Based Set: ");
        return s_prefix;
    }

    [[noreturn]] void ThrowDeserializationError(const std::string& in_code, const std::string& in_message)
    {
        TALVO_THROW(ErrorException(DIAG_GENERAL_ERROR, FENRO_ERROR, talvo_wstring(L"FenroArrowRecordDeserializationError"),
                                   {talvo_wstring(in_code), talvo_wstring(in_message)}));
    }

    [[noreturn]] void ThrowDeserializationError(const ArrowIpc::ArrowStatus& in_status)
    {
        ThrowDeserializationError(in_status.CodeAsString(), in_status.GetMessage());
    }

    [[noreturn]] void ThrowMetadataNotAvailable()
    {
        TALVO_THROW(ErrorException(DIAG_GENERAL_ERROR, FENRO_ERROR,
                                   talvo_wstring(L"FenroResultSetMetadataNotAvailableForDeserialization")));
    }

    // The primitive type of a column description; -1 when it names none. A complex column
    // described by an array, map or struct entry is text, as the client describes it.
    int ColumnTypeId(const hs2::TColumnDesc& in_desc)
    {
        // Only the first type entry is looked at. The -1 for an empty list has no case in
        // ArrowTypeOf, so such a column ends in ThrowUnknownType.
        const std::vector<hs2::TTypeEntry>& types = in_desc.typeDesc.types;
        if (types.empty())
        {
            return -1;
        }
        return types.front().__isset.primitiveEntry ? static_cast<int>(types.front().primitiveEntry.type)
                                                    : static_cast<int>(hs2::TTypeId::STRING_TYPE);
    }

    [[noreturn]] void ThrowUnknownType(int in_typeId)
    {
        // The error names the type when Thrift's table knows the number and shows the bare number
        // otherwise, so a column without a type entry is reported as "-1".
        const auto name = hs2::_TTypeId_VALUES_TO_NAMES.find(in_typeId);
        const std::string text =
            (hs2::_TTypeId_VALUES_TO_NAMES.end() != name) ? std::string(name->second) : std::to_string(in_typeId);
        TALVO_THROW(ErrorException(DIAG_GENERAL_ERROR, FENRO_ERROR,
                                   talvo_wstring(L"FenroServerReturnedUnknownDataTypeInRowSet"), {talvo_wstring(text)}));
    }

    // The Arrow type a column of the given TTypeId is read as.
    ArrowTypeId ArrowTypeOf(int in_typeId)
    {
        // GetArrowSchema builds the schema from this mapping and WriteColumn checks arrays against
        // it. A type added here as anything but Utf8 also needs its own case in WriteColumn, whose
        // default reads text.
        switch (in_typeId)
        {
            case hs2::TTypeId::BOOLEAN_TYPE: return ArrowTypeId::Boolean;
            case hs2::TTypeId::TINYINT_TYPE: return ArrowTypeId::Int8;
            case hs2::TTypeId::SMALLINT_TYPE: return ArrowTypeId::Int16;
            case hs2::TTypeId::INT_TYPE: return ArrowTypeId::Int32;
            case hs2::TTypeId::BIGINT_TYPE: return ArrowTypeId::Int64;
            case hs2::TTypeId::FLOAT_TYPE: return ArrowTypeId::Float32;
            case hs2::TTypeId::DOUBLE_TYPE: return ArrowTypeId::Float64;
            case hs2::TTypeId::BINARY_TYPE: return ArrowTypeId::Binary;
            case hs2::TTypeId::DATE_TYPE: return ArrowTypeId::Date32;
            case hs2::TTypeId::STRING_TYPE:
            case hs2::TTypeId::TIMESTAMP_TYPE:
            case hs2::TTypeId::ARRAY_TYPE:
            case hs2::TTypeId::MAP_TYPE:
            case hs2::TTypeId::STRUCT_TYPE:
            case hs2::TTypeId::UNION_TYPE:
            case hs2::TTypeId::USER_DEFINED_TYPE:
            case hs2::TTypeId::DECIMAL_TYPE:
            case hs2::TTypeId::VARCHAR_TYPE:
            case hs2::TTypeId::CHAR_TYPE:
            // Servers send intervals as text when native interval types are not asked for;
            // they land in stringVal, as in a column set.
            case hs2::TTypeId::INTERVAL_YEAR_MONTH_TYPE:
            case hs2::TTypeId::INTERVAL_DAY_TIME_TYPE:
            // Spark sends timestamps as text unless asked for Arrow timestamps; the column is text,
            // as in a column set.
            case hs2::TTypeId::TIMESTAMPLOCALTZ_TYPE: return ArrowTypeId::Utf8;
            // VOID: Arrow's null type, every value NULL.
            case hs2::TTypeId::NULL_TYPE: return ArrowTypeId::Null;
            default: ThrowUnknownType(in_typeId);
        }
    }

    // Grows a values vector to n entries; a longer one keeps its tail (only the first n count).
    template <typename T>
    void EnsureSize(std::vector<T>& io_values, size_t in_count)
    {
        // The vector is not shrunk, so strings keep their capacity from batch to batch. Its size
        // is therefore no row count: after batches of 1000 and 10 rows it still has 1000 entries,
        // of which 10 are current.
        if (io_values.size() < in_count)
        {
            io_values.resize(in_count);
        }
    }

    // n fixed-width values copied as one block.
    template <typename T>
    void CopyBlock(const ArrowArray& in_array, std::vector<T>& io_values, size_t in_count)
    {
        EnsureSize(io_values, in_count);
        // An empty vector may hand out a null pointer, which memcpy must not be given even for
        // zero bytes.
        if (0 != in_count)
        {
            // The array's offset counts values, not bytes: an offset of 3 on 32-bit integers
            // starts 12 bytes in. memcpy also accepts a source that is not aligned for T.
            std::memcpy(io_values.data(), in_array.GetValues() + in_array.GetOffset() * sizeof(T), in_count * sizeof(T));
        }
    }

    // Fixed-width values left in the batch for the data retrievers when they lie aligned for T,
    // or else copied into the column's member.
    template <typename T>
    void WriteValues(const ArrowArray& in_array, std::vector<T>& io_values, size_t in_count, FenroCType in_source,
                     FenroInPlaceValues* out_inPlace)
    {
        // The offset is applied before the alignment test, since it is the first value actually
        // read that must be aligned.
        const uint8_t* values = in_array.GetValues() + in_array.GetOffset() * sizeof(T);
        // Reading a T through a misaligned pointer is undefined behaviour. An 8-byte value at
        // address 4100 leaves 4100 % 8 = 4 and is copied, while at 4104 it can stay in the batch.
        if ((nullptr == out_inPlace) || (0 != reinterpret_cast<uintptr_t>(values) % alignof(T)))
        {
            CopyBlock(in_array, io_values, in_count);
            return;
        }
        // The column's member is emptied so that it does not keep an earlier batch's values beside
        // the pointers set below.
        io_values.clear();
        out_inPlace->m_isInPlace = true;
        // This points into the batch, with the array's offset already applied: row 0 is the first
        // value. It dangles once the batch's bytes are freed, so ReleaseBatchesBefore clears these
        // entries first.
        out_inPlace->m_values = values;
        out_inPlace->m_valuesSource = in_source;
        out_inPlace->m_count = static_cast<talvo_uint64>(in_count);
    }

    void CopyBytes(const ArrowArray& in_array, std::vector<std::string>& io_values, size_t in_count)
    {
        EnsureSize(io_values, in_count);
        for (size_t j = 0; j < in_count; ++j)
        {
            // The view's length is used rather than a terminator, so bytes that contain zeros are
            // copied whole.
            const std::string_view view = in_array.GetView(static_cast<int64_t>(j));
            // assign reuses the entry's capacity: no allocation once the strings have grown.
            io_values[j].assign(view.data(), view.size());
        }
    }

    [[noreturn]] void ThrowDateOutOfRange(size_t in_column, talvo_int64 in_days)
    {
        // A wrapped or clamped date would be a wrong value delivered as a right one.
        ThrowDeserializationError("Invalid", "field " + std::to_string(in_column) + " holds the date of day " +
                                                 std::to_string(in_days) + ", outside the years -9999 to 9999");
    }

    // Day counts left in the batch when they lie aligned, each checked as CopyDates checks it;
    // false when they are to be copied as text.
    bool PointAtDays(const ArrowArray& in_array, size_t in_count, size_t in_column, FenroInPlaceValues* out_inPlace)
    {
        const uint8_t* values = in_array.GetValues() + in_array.GetOffset() * sizeof(int32_t);
        if ((nullptr == out_inPlace) || (0 != reinterpret_cast<uintptr_t>(values) % alignof(int32_t)))
        {
            return false;
        }
        const int32_t* days = reinterpret_cast<const int32_t*>(values);
        for (size_t j = 0; j < in_count; ++j)
        {
            // The slot beneath a NULL may hold any number, so a day count out of range is an error
            // only when the row has a value. The range is tested first, and the null bit is looked
            // up just for the rows that fail it.
            if (!Support::IsDateDayCount(days[j]) && !in_array.IsNull(static_cast<int64_t>(j)))
            {
                ThrowDateOutOfRange(in_column, days[j]);
            }
        }
        // Nothing is marked as in place until the whole column has passed the check.
        out_inPlace->m_isInPlace = true;
        // The source type set below is the one a plain INT column has too. This flag is what tells
        // day counts from ordinary integers.
        out_inPlace->m_isDayCounts = true;
        out_inPlace->m_values = values;
        out_inPlace->m_valuesSource = FENRO_C_INT32;
        out_inPlace->m_count = static_cast<talvo_uint64>(in_count);
        return true;
    }

    void CopyDates(const ArrowArray& in_array, std::vector<std::string>& io_values, size_t in_count, size_t in_column)
    {
        EnsureSize(io_values, in_count);
        Support::TDWDate date(1970, 1, 1);
        for (size_t j = 0; j < in_count; ++j)
        {
            // A NULL row is settled before its number is read, because that number need not be a
            // date at all. Its text is cleared since the entry may still hold a value from an
            // earlier batch.
            if (in_array.IsNull(static_cast<int64_t>(j)))
            {
                io_values[j].clear();
                continue;
            }
            const int32_t days = in_array.GetValue<int32_t>(static_cast<int64_t>(j));
            bool isValid = true;
            // A day count can fail in two ways, by an exception or by a date that is not valid.
            // Both are brought to the one error that names the column and the day.
            try
            {
                DriverSupport::DSConversionUtils::ConvertDaysToDate(days, date);
                isValid = date.IsValid();
            }
            catch (const ErrorException&)
            {
                isValid = false;
            }
            if (!isValid)
            {
                ThrowDateOutOfRange(in_column, days);
            }
            io_values[j] = date.ToString();
        }
    }

    // The nulls string of a column: the validity bitmap from the array's first value.
    void CopyNulls(const ArrowArray& in_array, std::string& io_nulls, size_t in_count)
    {
        // An empty string stands for a column without NULLs. This also covers an array that has no
        // bitmap, which Arrow allows when nothing is NULL.
        if (0 == in_array.GetNullCount() || nullptr == in_array.GetNullBitmap())
        {
            io_nulls.clear();
            return;
        }
        const uint8_t* bitmap = in_array.GetNullBitmap();
        const int64_t offset = in_array.GetOffset();
        // When the first row's bit starts a byte, whole bytes can be copied. An offset of 16 gives
        // first = 2, and the bitmap is taken from its third byte to its end, which may be more
        // bytes than the rows need.
        if (0 == offset % 8)
        {
            const int64_t first = offset / 8;
            io_nulls.assign(reinterpret_cast<const char*>(bitmap) + first,
                            static_cast<size_t>(in_array.GetNullBitmapSize() - first));
            return;
        }
        // The retrievers count null bits from the sub-page's row 0: shift the bits down.
        io_nulls.assign((in_count + 7) / 8, '\0');
        for (size_t j = 0; j < in_count; ++j)
        {
            if (!in_array.IsNull(static_cast<int64_t>(j)))
            {
                // Bits are set for rows that have a value, lowest bit first. With an offset of 3
                // and 10 rows the string has (10 + 7) / 8 = 2 bytes; row 0 lands in bit 0 of byte
                // 0, and row 9 in byte 9 / 8 = 1 at bit 9 % 8 = 1.
                io_nulls[j / 8] = static_cast<char>(static_cast<uint8_t>(io_nulls[j / 8]) | (1u << (j % 8)));
            }
        }
    }

    // Text and bytes left in the batch: the column keeps only its nulls.
    void PointAtBytes(const ArrowArray& in_array, FenroInPlaceValues& out_values)
    {
        out_values.m_isInPlace = true;
        // Offsets are 4 bytes wide, so an array offset of 5 skips 20 bytes. Arrow ends value j at
        // offset j + 1, so one entry more than the row count is read.
        out_values.m_offsets = in_array.GetValueOffsets() + in_array.GetOffset() * sizeof(int32_t);
        // The data pointer is not moved by the array's offset, because the value offsets count
        // from the start of the data buffer.
        out_values.m_data = reinterpret_cast<const char*>(in_array.GetData());
        out_values.m_count = static_cast<talvo_uint64>(in_array.GetLength());
    }

    // Writes the array into the column; with out_inPlace, text, bytes and aligned fixed-width
    // numbers are pointed at instead.
    void WriteColumn(hs2::TColumn& io_column, int in_typeId, const ArrowArray& in_array, size_t in_columnIndex,
                     FenroInPlaceValues* out_inPlace)
    {
        const ArrowTypeId expected = ArrowTypeOf(in_typeId);
        // The check comes before any write, so a column of the wrong type is refused before its
        // buffers are read at the wrong width.
        if (in_array.GetType() != expected)
        {
            // Bytes of one type are never read as another (a result file brings its own schema).
            const auto name = hs2::_TTypeId_VALUES_TO_NAMES.find(in_typeId);
            ThrowDeserializationError("Invalid", "field " + std::to_string(in_columnIndex) + " is of type " +
                                                     ArrowIpc::GetTypeName(in_array.GetType()) + " where the column's " +
                                                     (hs2::_TTypeId_VALUES_TO_NAMES.end() != name
                                                          ? std::string(name->second)
                                                          : std::to_string(in_typeId)) +
                                                     " is read as " + ArrowIpc::GetTypeName(expected));
        }
        const size_t n = static_cast<size_t>(in_array.GetLength());
        // The column object is reused for later batches. Resetting the flags leaves just the
        // member written below marked as set.
        io_column.__isset = hs2::_TColumn__isset();
        switch (in_typeId)
        {
            case hs2::TTypeId::BOOLEAN_TYPE:
            {
                std::vector<bool>& values = io_column.boolVal.values;
                if (nullptr != out_inPlace)
                {
                    // The bits stay in the batch, from the array's offset.
                    values.clear();
                    out_inPlace->m_isInPlace = true;
                    out_inPlace->m_values = in_array.GetValues();
                    // The position is kept in bits because an offset need not fall on a byte: an
                    // offset of 10 is bit 2 of byte 1, which no byte pointer can express. For the
                    // same reason the values pointer above is not shifted.
                    out_inPlace->m_firstBit = static_cast<talvo_uint64>(in_array.GetOffset());
                    out_inPlace->m_valuesSource = FENRO_C_BOOL;
                    out_inPlace->m_count = static_cast<talvo_uint64>(n);
                }
                else
                {
                    EnsureSize(values, n);
                    for (size_t j = 0; j < n; ++j)
                    {
                        // Values are set one by one because std::vector<bool> has no plain array
                        // behind it that a block copy could fill.
                        values[j] = in_array.GetBoolValue(static_cast<int64_t>(j));
                    }
                }
                CopyNulls(in_array, io_column.boolVal.nulls, n);
                io_column.__isset.boolVal = true;
                break;
            }
            case hs2::TTypeId::TINYINT_TYPE:
                WriteValues(in_array, io_column.byteVal.values, n, FENRO_C_INT8, out_inPlace);
                CopyNulls(in_array, io_column.byteVal.nulls, n);
                io_column.__isset.byteVal = true;
                break;
            case hs2::TTypeId::SMALLINT_TYPE:
                WriteValues(in_array, io_column.i16Val.values, n, FENRO_C_INT16, out_inPlace);
                CopyNulls(in_array, io_column.i16Val.nulls, n);
                io_column.__isset.i16Val = true;
                break;
            case hs2::TTypeId::INT_TYPE:
                WriteValues(in_array, io_column.i32Val.values, n, FENRO_C_INT32, out_inPlace);
                CopyNulls(in_array, io_column.i32Val.nulls, n);
                io_column.__isset.i32Val = true;
                break;
            case hs2::TTypeId::BIGINT_TYPE:
                WriteValues(in_array, io_column.i64Val.values, n, FENRO_C_INT64, out_inPlace);
                CopyNulls(in_array, io_column.i64Val.nulls, n);
                io_column.__isset.i64Val = true;
                break;
            case hs2::TTypeId::FLOAT_TYPE:
            {
                std::vector<double>& values = io_column.doubleVal.values;
                EnsureSize(values, n);
                // Floats go into the double member, so they are widened one at a time and copied
                // even when reading in place is asked for; the entry in out_inPlace stays as
                // WriteBatch reset it. Widening is exact, so the float nearest 0.1 shows as
                // 0.10000000149011612.
                for (size_t j = 0; j < n; ++j)
                {
                    values[j] = in_array.GetValue<float>(static_cast<int64_t>(j));
                }
                CopyNulls(in_array, io_column.doubleVal.nulls, n);
                io_column.__isset.doubleVal = true;
                break;
            }
            case hs2::TTypeId::DOUBLE_TYPE:
                WriteValues(in_array, io_column.doubleVal.values, n, FENRO_C_DOUBLE64, out_inPlace);
                CopyNulls(in_array, io_column.doubleVal.nulls, n);
                io_column.__isset.doubleVal = true;
                break;
            case hs2::TTypeId::BINARY_TYPE:
                if (nullptr != out_inPlace)
                {
                    PointAtBytes(in_array, *out_inPlace);
                }
                else
                {
                    CopyBytes(in_array, io_column.binaryVal.values, n);
                }
                CopyNulls(in_array, io_column.binaryVal.nulls, n);
                io_column.__isset.binaryVal = true;
                break;
            case hs2::TTypeId::NULL_TYPE:
                // Text cells, all NULL: a cleared validity bit for every row.
                EnsureSize(io_column.stringVal.values, n);
                // Ten rows need (10 + 7) / 8 = 2 bytes. The text entries may still hold values
                // from an earlier batch; it is the cleared bits that make the rows NULL.
                io_column.stringVal.nulls.assign((n + 7) / 8, '\0');
                io_column.__isset.stringVal = true;
                break;
            case hs2::TTypeId::DATE_TYPE:
                // Dates count as text for the row set, so stringVal is marked as set on both
                // paths. Day counts left in the batch share only its nulls string.
                if (!PointAtDays(in_array, n, in_columnIndex, out_inPlace))
                {
                    CopyDates(in_array, io_column.stringVal.values, n, in_columnIndex);
                }
                CopyNulls(in_array, io_column.stringVal.nulls, n);
                io_column.__isset.stringVal = true;
                break;
            // The types that reach this point are those ArrowTypeOf maps to Utf8; an unknown type
            // was already refused by the call at the top.
            default:
                if (nullptr != out_inPlace)
                {
                    PointAtBytes(in_array, *out_inPlace);
                }
                else
                {
                    CopyBytes(in_array, io_column.stringVal.values, n);
                }
                CopyNulls(in_array, io_column.stringVal.nulls, n);
                io_column.__isset.stringVal = true;
                break;
        }
    }

    // Reads one in-line batch (decompressed first, to at most in_maxBytes, when the result is
    // LZ4-compressed).
    std::shared_ptr<ArrowIpc::ArrowRecordBatch> ReadInlineBatch(std::string& io_bytes,
                                                               const std::shared_ptr<const ArrowIpc::ArrowSchema>& in_schema,
                                                               bool in_lz4Compressed, Support::ILogger& in_logger,
                                                               const std::string& in_logPrefix, size_t in_maxBytes)
    {
        // Decompression replaces io_bytes with its result, so it must run once per batch: the
        // callers pass true only while the bytes are still compressed.
        if (in_lz4Compressed &&
            !DriverSupport::DSLZ4FDcompressWithin(io_bytes, io_bytes.size(), in_logger, in_logPrefix, in_maxBytes))
        {
            DriverSupport::DSThrowError(
                L"DSLZ4FDecompressionError",
                { DriverSupport::DSFromUTF8(in_logPrefix), L"LZ4F_decompress",
                  DriverSupport::DSFromUTF8("one batch decompresses to more than the " + std::to_string(in_maxBytes) +
                                            " bytes that MaxBytesPerFetchRequest allows a reply") });
        }
        // The batch can point into io_bytes instead of owning a copy. The caller has to keep these
        // bytes unchanged for as long as it uses the batch.
        ArrowIpc::ArrowResult<std::shared_ptr<ArrowIpc::ArrowRecordBatch>> batch = ArrowIpc::ReadRecordBatch(
            reinterpret_cast<const uint8_t*>(io_bytes.data()), io_bytes.size(), in_schema);
        if (!batch.IsOk())
        {
            ThrowDeserializationError(batch.GetStatus());
        }
        return std::move(batch.GetValue());
    }

    void EnsureColumns(hs2::TRowSet& io_rowSet, const std::vector<hs2::TColumnDesc>& in_columnDescs)
    {
        // The columns only grow, which preserves the capacity of their buffers between batches.
        // WriteBatch touches just as many as there are descriptions.
        if (io_rowSet.columns.size() < in_columnDescs.size())
        {
            io_rowSet.columns.resize(in_columnDescs.size());
        }
        io_rowSet.__isset.columns = true;
    }

    // Writes one batch into the row set's columns; with out_inPlace, text and bytes are pointed
    // at there (one entry per column) instead of copied.
    void WriteBatch(hs2::TRowSet& io_rowSet, const std::vector<hs2::TColumnDesc>* in_columnDescs,
                    const ArrowIpc::ArrowRecordBatch& in_batch, std::vector<FenroInPlaceValues>* out_inPlace)
    {
        if (nullptr == in_columnDescs)
        {
            ThrowMetadataNotAvailable();
        }
        EnsureColumns(io_rowSet, *in_columnDescs);
        if (nullptr != out_inPlace)
        {
            // Starting from fresh entries drops pointers into the previous batch. The size is
            // fixed before the loop, so the entry addresses handed to WriteColumn stay valid.
            out_inPlace->assign(in_columnDescs->size(), FenroInPlaceValues());
        }
        for (size_t i = 0; i < in_columnDescs->size(); ++i)
        {
            // Columns are matched by position, not by name: description i is filled from the
            // batch's column i.
            const ArrowArray* array = in_batch.GetColumn(static_cast<int>(i));
            if (nullptr == array)
            {
                TALVO_THROW(ErrorException(DIAG_GENERAL_ERROR, FENRO_ERROR, talvo_wstring(L"FenroNullArrowError"),
                                           {talvo_wstring(std::to_string(i))}));
            }
            WriteColumn(io_rowSet.columns[i], ColumnTypeId((*in_columnDescs)[i]), *array, i,
                        (nullptr != out_inPlace) ? &(*out_inPlace)[i] : nullptr);
        }
    }
}

FenroArrowRowSetBuffer::FenroArrowRowSetBuffer(Support::ILogger& in_logger, const FenroSettings& in_settings)
    : FenroRowSetBuffer(in_logger, in_settings),
      m_currentArrowBatch(nullptr),
      m_resultFileRowsRead(0),
      m_isSubPageIterationStarted(false),
      m_decompressedBatchEnd(0),
      m_releasedBatchEnd(0)
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_logger, LOG_NAMESPACE, LOG_CLASS, "FenroArrowRowSetBuffer");
}

FenroArrowRowSetBuffer::~FenroArrowRowSetBuffer() = default;

// Both the fetch hook and the sub-page hook ask this, so a row set prepared by the base class is
// also iterated by it.
bool FenroArrowRowSetBuffer::IsArrowBasedSet() const
{
    return m_isUrlBasedSet ||
        (m_fetchResultsResp.__isset.results && m_fetchResultsResp.results.__isset.arrowBatches);
}

void FenroArrowRowSetBuffer::HandleNewRowSetFetched()
{
    if (!IsArrowBasedSet())
    {
        FenroRowSetBuffer::HandleNewRowSetFetched();
        return;
    }
    m_isSubPageIterationStarted = false;
    // The nulls strings written here follow Arrow, where a set bit means that the value is
    // present. The flag records that meaning for whoever reads the bits.
    m_isNullBitValidityBit = true;
    m_resultFileRowsRead = 0;
    // Both point into the bytes of the row set or file just replaced.
    m_currentRecordBatch.reset();
    m_resultFileReader.reset();
    m_currentArrowBatch = nullptr;
    // The schema has to exist before ReadBatchesAhead, which decodes the in-line batches against
    // it.
    InitializeArrowSchema();
    EnsureColumns(m_fetchResultsResp.results, *m_columnDescs);
    // Decompression comes before reading ahead: it sets m_decompressedBatchEnd, at which
    // ReadBatchesAhead stops, and leaves the bytes in the form the Arrow reader expects.
    DecompressBatches();
    ReadBatchesAhead();
}

void FenroArrowRowSetBuffer::HandleResultFileReleased()
{
    // The batch and the reader point into the file's bytes and are dropped with it. With the flag
    // cleared and the count at 0, the next move opens the newly loaded file from its beginning.
    m_isSubPageIterationStarted = false;
    m_resultFileRowsRead = 0;
    m_currentRecordBatch.reset();
    m_resultFileReader.reset();
}

void FenroArrowRowSetBuffer::ReadBatchesAhead()
{
    // Batches decoded from the previous reply must not be taken for those of this one, as they are
    // found by index alone.
    m_batchesReadAhead.clear();
    if (m_isUrlBasedSet)
    {
        return;
    }
    // On the prefetch thread: the reader takes each batch as it reaches it. A batch that fails
    // to read is left for the reader, who raises its error there.
    std::vector<hs2::TSparkArrowBatch>& batches = m_fetchResultsResp.results.arrowBatches;
    // Batches past m_decompressedBatchEnd are still compressed and cannot be decoded yet. If 2 of
    // 5 batches were decompressed ahead, at most 2 are decoded here.
    const size_t end = std::min(m_isLz4Compressed ? m_decompressedBatchEnd : batches.size(), MAX_BATCHES_READ_AHEAD);
    // The slot number equals the batch's index in the reply. A slot left null, for a batch without
    // rows or after a failed read, makes the reader decode that batch itself.
    m_batchesReadAhead.resize(end);
    for (size_t i = 0; i < end; ++i)
    {
        if (batches[i].rowCount <= 0)
        {
            continue;
        }
        const std::string& bytes = batches[i].batch;
        ArrowIpc::ArrowResult<std::shared_ptr<ArrowIpc::ArrowRecordBatch>> batch =
            ArrowIpc::ReadRecordBatch(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), m_arrowSchema);
        if (!batch.IsOk())
        {
            return;
        }
        m_batchesReadAhead[i] = std::move(batch.GetValue());
    }
}

size_t FenroArrowRowSetBuffer::GetMaxDecompressedBytes() const
{
    const talvo_int64 bound = m_settings->m_maxBytesPerFetchReq;
    // The smaller value is chosen in 64 bits before narrowing. With a 32-bit size_t, a setting of
    // 5000000000 becomes 4294967295, where a bare cast would give 705032704. Zero and negative
    // settings give 0.
    return (bound <= 0) ? 0
                        : static_cast<size_t>(std::min<talvo_uint64>(static_cast<talvo_uint64>(bound),
                                                                     std::numeric_limits<size_t>::max()));
}

void FenroArrowRowSetBuffer::DecompressBatches()
{
    // The three fields describe the previous reply and are reset before the early return, so an
    // uncompressed reply does not inherit an old error or an old count of released batches.
    m_decompressedBatchEnd = 0;
    m_releasedBatchEnd = 0;
    m_decompressionError = nullptr;
    if (m_isUrlBasedSet || !m_isLz4Compressed)
    {
        return;
    }
    // A small reply can expand a thousandfold: ahead of the reader, batches are decompressed only
    // while all of them together stay within the bound; the rest wait for the reader, who frees
    // each batch before the next (MoveToNextNonEmptySubPageInternal).
    const size_t bound = GetMaxDecompressedBytes();
    size_t used = 0;
    std::vector<hs2::TSparkArrowBatch>& batches = m_fetchResultsResp.results.arrowBatches;
    // The loop index is the member itself: wherever the loop stops, m_decompressedBatchEnd names
    // the first batch not decompressed.
    for (; m_decompressedBatchEnd < batches.size(); ++m_decompressedBatchEnd)
    {
        hs2::TSparkArrowBatch& batch = batches[m_decompressedBatchEnd];
        // Batches without rows are never read.
        if (batch.rowCount <= 0)
        {
            continue;
        }
        try
        {
            // The limit is what the earlier batches left over. With a bound of 100 MB and batches
            // growing to 60, 30 and 20 MB, the limits are 100, 40 and 10; the third does not fit,
            // the end stays at 2, and the reader later gives that batch the full bound.
            if (!DriverSupport::DSLZ4FDcompressWithin(batch.batch, batch.batch.size(), *m_logger,
                                                      ArrowSetLogPrefix(), bound - used))
            {
                return;
            }
            used += batch.batch.size();
        }
        catch (...)
        {
            // The error is kept, not raised, so the rows of the earlier batches can still be
            // delivered. m_decompressedBatchEnd stays at the failed batch, and the reader rethrows
            // on reaching that index.
            m_decompressionError = std::current_exception();
            return;
        }
    }
}

void FenroArrowRowSetBuffer::ReleaseBatchesBefore(size_t in_index)
{
    // With nothing new to release, the views and the current batch are left alone.
    if (m_releasedBatchEnd >= in_index)
    {
        return;
    }
    // Everything that points into the bytes of the batches read so far goes with them.
    m_currentRecordBatch.reset();
    // Views go before the bytes they point into; the loop below frees those bytes.
    m_inPlaceValues.clear();
    m_columnViews.clear();
    std::vector<hs2::TSparkArrowBatch>& batches = m_fetchResultsResp.results.arrowBatches;
    for (; m_releasedBatchEnd < in_index; ++m_releasedBatchEnd)
    {
        if (m_releasedBatchEnd < m_batchesReadAhead.size())
        {
            m_batchesReadAhead[m_releasedBatchEnd].reset();
        }
        // Swapping with an empty string gives the memory back, whereas clear() may keep the
        // capacity and with it the peak use of a large reply.
        std::string().swap(batches[m_releasedBatchEnd].batch);
    }
}

bool FenroArrowRowSetBuffer::HandleMoveToNextNonEmptySubPage()
{
    if (!IsArrowBasedSet())
    {
        return FenroRowSetBuffer::HandleMoveToNextNonEmptySubPage();
    }
    // The schema is made when a row set is fetched, so its absence means that step has not
    // succeeded. Result files need it here as well, although their reader is not given it.
    if (!m_arrowSchema)
    {
        ThrowMetadataNotAvailable();
    }
    if (!MoveToNextNonEmptySubPageInternal())
    {
        return false;
    }
    // The whole batch is written, including rows before m_subPageStartRowIdx, so row indices are
    // those of the batch. m_currentRecordBatch keeps the batch alive while the in-place entries
    // point into it.
    WriteBatch(m_fetchResultsResp.results, m_columnDescs, *m_currentRecordBatch,
               m_isReadInPlace ? &m_inPlaceValues : nullptr);
    return true;
}

void FenroArrowRowSetBuffer::InitializeArrowSchema()
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_logger, LOG_NAMESPACE, LOG_CLASS, "InitializeArrowSchema");
    // The schema is built once and kept for later row sets; it depends on the column descriptions
    // alone.
    if (m_arrowSchema)
    {
        return;
    }
    if ((nullptr == m_columnDescs) || m_columnDescs->empty())
    {
        ThrowMetadataNotAvailable();
    }
    m_arrowSchema = GetArrowSchema(m_columnDescs);
}

bool FenroArrowRowSetBuffer::MoveToNextNonEmptySubPageInternal()
{
    if (m_isUrlBasedSet)
    {
        return MoveToNextNonEmptySubPageUrlBasedSet();
    }
    if (!MoveToNextNonEmptySubPageArrowBasedSet())
    {
        return false;
    }
    const int64_t rowCount = m_currentArrowBatch->rowCount;
    // The end is exclusive: a batch of 100 rows read from its start covers rows 0 to 99.
    m_subPageEndRowIdx = static_cast<talvo_uint64>(rowCount);
    // The pointer is turned back into an index by its distance from the first batch, which holds
    // as long as the vector is not resized during the iteration.
    const size_t index = static_cast<size_t>(m_currentArrowBatch - m_fetchResultsResp.results.arrowBatches.data());
    if (m_decompressionError && (index == m_decompressedBatchEnd))
    {
        std::rethrow_exception(m_decompressionError);
    }
    // Read forward only: the batches before this one are done with. Past the batches decompressed
    // ahead, this batch is then the only decompressed one of the reply.
    ReleaseBatchesBefore(index);
    if ((index < m_batchesReadAhead.size()) && m_batchesReadAhead[index])
    {
        // Moving the batch out empties its slot, so the slot does not hold the batch beyond its
        // use as the current one.
        m_currentRecordBatch = std::move(m_batchesReadAhead[index]);
    }
    else
    {
        // Batches below m_decompressedBatchEnd already hold plain Arrow bytes, and decompressing
        // them again would fail. The flag is therefore true only from that index on.
        m_currentRecordBatch =
            ReadInlineBatch(m_currentArrowBatch->batch, m_arrowSchema,
                            m_isLz4Compressed && (index >= m_decompressedBatchEnd), *m_logger,
                            ArrowSetLogPrefix(), GetMaxDecompressedBytes());
    }
    if (m_currentRecordBatch->GetNumRows() != rowCount)
    {
        // The retrievers read rowCount rows of the columns written from this batch.
        ThrowDeserializationError("Invalid", "the record batch holds " +
                                                 std::to_string(m_currentRecordBatch->GetNumRows()) +
                                                 " rows where its rowCount is " + std::to_string(rowCount));
    }
    return true;
}

bool FenroArrowRowSetBuffer::MoveToNextNonEmptySubPageArrowBasedSet()
{
    std::vector<hs2::TSparkArrowBatch>& batches = m_fetchResultsResp.results.arrowBatches;
    if (!m_isSubPageIterationStarted)
    {
        // The first call looks for the batch that holds the start row; later calls simply go on
        // from the current one.
        m_isSubPageIterationStarted = true;
        talvo_uint64 rowsBefore = 0;
        for (hs2::TSparkArrowBatch& batch : batches)
        {
            if (batch.rowCount <= 0)
            {
                continue;
            }
            const talvo_uint64 rows = static_cast<talvo_uint64>(batch.rowCount);
            // With batches of 100, 0 and 50 rows and start row 120, the first is passed (100 is
            // not above 120) and the second skipped. The third matches since 100 + 50 is above
            // 120, and reading starts at its row 20. Start row 100 would give row 0 of the same
            // batch.
            if (rowsBefore + rows > m_rowSetBufferStartRowIdx)
            {
                m_currentArrowBatch = &batch;
                m_subPageStartRowIdx = m_rowSetBufferStartRowIdx - rowsBefore;
                return true;
            }
            rowsBefore += rows;
        }
        // The start row lies at or past the end of the reply. The null pointer makes later calls
        // return false as well.
        m_currentArrowBatch = nullptr;
        return false;
    }
    if (nullptr == m_currentArrowBatch)
    {
        return false;
    }
    // The start row concerned only the first batch found; those after it are read from their first
    // row.
    m_subPageStartRowIdx = 0;
    for (size_t next = static_cast<size_t>(m_currentArrowBatch - batches.data()) + 1; next < batches.size(); ++next)
    {
        // A negative count is skipped as on the first call: it names no rows to read.
        if (batches[next].rowCount > 0)
        {
            m_currentArrowBatch = &batches[next];
            return true;
        }
    }
    m_currentArrowBatch = nullptr;
    return false;
}

bool FenroArrowRowSetBuffer::MoveToNextNonEmptySubPageUrlBasedSet()
{
    // Reading ends at the announced row count even if the file holds more. A count of 0 returns
    // here before a file is asked for.
    if (m_resultFileRowsRead >= m_numRows)
    {
        return false;
    }
    // The file is opened on the first move, not when the row set arrives. The reader then keeps
    // its position between calls.
    if (!m_isSubPageIterationStarted)
    {
        if (m_resultFileData.IsNull())
        {
            ThrowDeserializationError("Invalid", "no result file is loaded");
        }
        ArrowIpc::ArrowResult<std::unique_ptr<ArrowIpc::ArrowStreamReader>> reader = ArrowIpc::ArrowStreamReader::Open(
            reinterpret_cast<const uint8_t*>(m_resultFileData->data()), m_resultFileData->size());
        if (!reader.IsOk())
        {
            ThrowDeserializationError(reader.GetStatus());
        }
        m_resultFileReader = std::move(reader.GetValue());
        m_isSubPageIterationStarted = true;
    }
    for (;;)
    {
        // A good status with a null batch marks the end of the stream; a failure shows in the
        // status instead.
        const ArrowIpc::ArrowStatus status = m_resultFileReader->ReadNext(m_currentRecordBatch);
        if (!status.IsOk())
        {
            ThrowDeserializationError(status);
        }
        if (!m_currentRecordBatch)
        {
            if (m_resultFileRowsRead < m_numRows)
            {
                // A file cut short at a message boundary would otherwise lose rows unnoticed.
                ThrowDeserializationError("Invalid", "the result file ends after " +
                                                         std::to_string(m_resultFileRowsRead) + " of the " +
                                                         std::to_string(m_numRows) + " rows its link announced");
            }
            // This is reached without an error when the start row lies at or past the last
            // announced row, so that the batches read were all passed over.
            return false;
        }
        const talvo_uint64 rows = static_cast<talvo_uint64>(m_currentRecordBatch->GetNumRows());
        if (0 == rows)
        {
            continue;
        }
        const talvo_uint64 before = m_resultFileRowsRead;
        m_resultFileRowsRead += rows;
        // A batch that ends at or before the start row is passed over, but its rows stay counted
        // so that positions remain those of the file.
        if (m_rowSetBufferStartRowIdx >= m_resultFileRowsRead)
        {
            continue;
        }
        // With batches of 100 rows, start row 250 and 280 announced rows, the first two batches
        // are passed over. For the third, before is 200, so reading starts at its row 50. A batch
        // wholly after the start row is read from row 0.
        m_subPageStartRowIdx = (m_rowSetBufferStartRowIdx > before) ? m_rowSetBufferStartRowIdx - before : 0;
        if (m_numRows >= m_resultFileRowsRead)
        {
            m_subPageEndRowIdx = rows;
            return true;
        }
        // In the same example 300 rows have been read where 280 were announced, so the end is 280
        // - 200 = 80 and rows 50 to 79 are delivered.
        m_subPageEndRowIdx = m_numRows - before;
        TALVO_LOG_DEBUG(m_logger, LOG_NAMESPACE, LOG_CLASS, "MoveToNextNonEmptySubPageUrlBasedSet",
                        "The result file contains more rows than the expected row count of %lli. We are only "
                        "fetching up to the expected row count from the result file.",
                        static_cast<long long>(m_numRows));
        // The cut can leave nothing to read: start row 290 with 280 announced rows gives start 90
        // and end 80. The next call returns false at the top, since the count is already reached.
        return m_subPageEndRowIdx > m_subPageStartRowIdx;
    }
}

std::shared_ptr<const ArrowIpc::ArrowSchema> FenroArrowRowSetBuffer::GetArrowSchema(
    const std::vector<hs2::TColumnDesc>* in_columnDescs)
{
    std::vector<ArrowIpc::ArrowField> fields;
    if (nullptr != in_columnDescs)
    {
        fields.reserve(in_columnDescs->size());
        // Fields follow the order of the descriptions, which WriteBatch relies on when it fetches
        // columns by position. Null descriptions give a schema without fields.
        for (const hs2::TColumnDesc& desc : *in_columnDescs)
        {
            fields.push_back(ArrowIpc::ArrowField{desc.columnName, ArrowTypeOf(ColumnTypeId(desc)), true});
        }
    }
    return std::make_shared<const ArrowIpc::ArrowSchema>(std::move(fields));
}

void FenroArrowRowSetBuffer::WriteRowSetFromRecordBatch(hs2::TRowSet& io_rowSet,
                                                        const std::vector<hs2::TColumnDesc>* in_columnDescs,
                                                        const ArrowIpc::ArrowRecordBatch& in_batch)
{
    // Without in-place entries the values are copied, so the row set does not depend on in_batch
    // afterwards.
    WriteBatch(io_rowSet, in_columnDescs, in_batch, nullptr);
}

void FenroArrowRowSetBuffer::ConvertArrowBatchToColumnarDataInRowSet(hs2::TRowSet& io_rowSet,
                                                                     const std::vector<hs2::TColumnDesc>* in_columnDescs,
                                                                     bool in_lz4Compressed, Support::ILogger& in_logger)
{
    TALVO_LOG_FUNCTION_ENTRANCE(&in_logger, LOG_NAMESPACE, LOG_CLASS, "ConvertArrowBatchToColumnarDataInRowSet");
    if ((nullptr == in_columnDescs) || in_columnDescs->empty())
    {
        ThrowMetadataNotAvailable();
    }
    const std::shared_ptr<const ArrowIpc::ArrowSchema> schema = GetArrowSchema(in_columnDescs);
    for (hs2::TSparkArrowBatch& batch : io_rowSet.arrowBatches)
    {
        // The limit is the LZ4 helper's default, as no settings are passed to this method.
        // Decompression replaces batch.batch itself.
        std::shared_ptr<ArrowIpc::ArrowRecordBatch> decoded = ReadInlineBatch(
            batch.batch, schema, in_lz4Compressed, in_logger, "ConvertArrowBatchToColumnarDataInRowSet",
            DriverSupport::DS_LZ4F_DEFAULT_MAX_DECOMPRESSED_SIZE);
        WriteRowSetFromRecordBatch(io_rowSet, in_columnDescs, *decoded);
        // The columns hold copies: one decompressed batch at a time.
        decoded.reset();
        // The decoded batch may point into these bytes, so it is released first; the swap then
        // returns their memory before the next batch is decompressed.
        std::string().swap(batch.batch);
    }
}
}
}
