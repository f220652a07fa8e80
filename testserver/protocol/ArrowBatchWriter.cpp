/*
 * Encodes HiveServer2 result columns as messages of the Arrow IPC stream format. GetArrowType
 * picks the Arrow type for a column, and both the schema and the batch writer go through it, so
 * the declared types and the written buffers agree. A batch is gathered column by column in a
 * BodyBuilder, which records where each buffer lies; that list and the row counts then become the
 * metadata, and Frame joins metadata and body. A stream is the schema message, then batches of the
 * same columns, then the end marker. No state is kept between calls.
 */
#include "testserver/protocol/ArrowBatchWriter.h"

#include "ArrowIpc/Message_generated.h"

#include <cstdio>
#include <cstring>

using namespace apache::hive::service::cli::thrift;
namespace F = Talvo::ArrowIpc::Format;
using Talvo::ArrowIpc::ArrowTypeId;

namespace Talvo
{
namespace TestServer
{
    namespace
    {
        // Copies the bytes in the machine's own order. The schema message declares little endian,
        // so this and the value buffers rely on a little-endian host.
        void AppendInt32(std::string& io_bytes, int32_t in_value)
        {
            char bytes[4];
            std::memcpy(bytes, &in_value, sizeof(bytes));
            io_bytes.append(bytes, sizeof(bytes));
        }

        void PadTo8(std::string& io_bytes)
        {
            // The outer remainder keeps an aligned string unchanged: 13 bytes get 3 more, while 16
            // give (8 - 0) % 8 = 0 and not 8.
            io_bytes.append((8 - io_bytes.size() % 8) % 8, '\0');
        }

        // Continuation marker, padded metadata length, metadata, then the body.
        std::string Frame(const flatbuffers::FlatBufferBuilder& in_builder, const std::string& in_body)
        {
            std::string metadata(reinterpret_cast<const char*>(in_builder.GetBufferPointer()), in_builder.GetSize());
            // Padded before its length is written, because the length field counts the padding.
            // Metadata of 100 bytes becomes 104, and with the 8 bytes in front the body starts at
            // 112, again a multiple of 8.
            PadTo8(metadata);
            std::string message;
            message.reserve(8 + metadata.size() + in_body.size());
            AppendInt32(message, -1);
            AppendInt32(message, static_cast<int32_t>(metadata.size()));
            message += metadata;
            message += in_body;
            return message;
        }

        // Returns the type's table and sets out_type to the matching union tag. A reader uses the
        // tag to interpret the table, so the two have to be changed together. Utf8 leaves the
        // switch and is also what a value outside the enum would get.
        flatbuffers::Offset<void> TypeTable(flatbuffers::FlatBufferBuilder& io_builder, ArrowTypeId in_type,
                                            F::Type& out_type)
        {
            switch (in_type)
            {
                case ArrowTypeId::Boolean: out_type = F::Type_Bool; return F::CreateBool(io_builder).Union();
                case ArrowTypeId::Int8: out_type = F::Type_Int; return F::CreateInt(io_builder, 8, true).Union();
                case ArrowTypeId::Int16: out_type = F::Type_Int; return F::CreateInt(io_builder, 16, true).Union();
                case ArrowTypeId::Int32: out_type = F::Type_Int; return F::CreateInt(io_builder, 32, true).Union();
                case ArrowTypeId::Int64: out_type = F::Type_Int; return F::CreateInt(io_builder, 64, true).Union();
                case ArrowTypeId::Float32:
                    out_type = F::Type_FloatingPoint;
                    return F::CreateFloatingPoint(io_builder, F::Precision_SINGLE).Union();
                case ArrowTypeId::Float64:
                    out_type = F::Type_FloatingPoint;
                    return F::CreateFloatingPoint(io_builder, F::Precision_DOUBLE).Union();
                case ArrowTypeId::Binary: out_type = F::Type_Binary; return F::CreateBinary(io_builder).Union();
                case ArrowTypeId::Date32:
                    out_type = F::Type_Date;
                    return F::CreateDate(io_builder, F::DateUnit_DAY).Union();
                case ArrowTypeId::Null: out_type = F::Type_Null; return F::CreateNull(io_builder).Union();
                case ArrowTypeId::Utf8: break;
            }
            out_type = F::Type_Utf8;
            return F::CreateUtf8(io_builder).Union();
        }

        // Days from 1970-01-01 of a proleptic Gregorian date.
        int64_t DaysFromCivil(int64_t in_year, unsigned in_month, unsigned in_day)
        {
            // January and February count as months of the year before, so the year starts in March
            // and a leap day is its last day.
            in_year -= in_month <= 2 ? 1 : 0;
            // Rounds down for negative years too, where plain division would round towards zero:
            // year -1 gives era -1 and year 399 within it.
            const int64_t era = (in_year >= 0 ? in_year : in_year - 399) / 400;
            const unsigned yoe = static_cast<unsigned>(in_year - era * 400);
            // Days since 1 March. For April the shifted month is 1 and (153 + 2) / 5 is 31, the
            // length of March.
            const unsigned doy = (153 * (in_month + (in_month > 2 ? -3 : 9)) + 2) / 5 + in_day - 1;
            const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
            // An era of 400 years has 146097 days, and the last number moves day 0 to 1970-01-01.
            // That date gives era 4, year 369 and day 306 of the year, so 584388 + 135080 - 719468
            // = 0.
            return era * 146097 + static_cast<int64_t>(doe) - 719468;
        }

        // The body of one batch: each buffer padded to 8 bytes, its place recorded.
        class BodyBuilder
        {
        public:
            void Add(const void* in_data, size_t in_size)
            {
                // The offset is taken before the append and the size excludes the padding: after a
                // first buffer of 5 bytes the next starts at 8. An empty buffer adds no bytes but
                // still gets its entry, which matters because readers find buffers by position.
                m_buffers.emplace_back(static_cast<int64_t>(m_body.size()), static_cast<int64_t>(in_size));
                m_body.append(static_cast<const char*>(in_data), in_size);
                PadTo8(m_body);
            }

            std::string m_body;
            std::vector<F::Buffer> m_buffers;
        };

        // HiveServer2 marks NULLs with set bits; Arrow marks present values.
        bool IsNull(const std::string& in_nulls, int64_t in_row)
        {
            const size_t byte = static_cast<size_t>(in_row / 8);
            // A mask that ends before the row means not NULL, so an empty mask marks no row. Row
            // 10 is bit 2 of byte 1.
            return byte < in_nulls.size() && (static_cast<uint8_t>(in_nulls[byte]) >> (in_row % 8) & 1);
        }

        // Returns a reference into in_column, so the column has to outlive it. The string column
        // is the fallback, and dates are read from it as well.
        const std::string& NullsOf(const TColumn& in_column)
        {
            if (in_column.__isset.boolVal)
                return in_column.boolVal.nulls;
            if (in_column.__isset.byteVal)
                return in_column.byteVal.nulls;
            if (in_column.__isset.i16Val)
                return in_column.i16Val.nulls;
            if (in_column.__isset.i32Val)
                return in_column.i32Val.nulls;
            if (in_column.__isset.i64Val)
                return in_column.i64Val.nulls;
            if (in_column.__isset.doubleVal)
                return in_column.doubleVal.nulls;
            if (in_column.__isset.binaryVal)
                return in_column.binaryVal.nulls;
            return in_column.stringVal.nulls;
        }

        // Copies in_count values from in_first on, converting each to the width of the Arrow type,
        // such as double to float. The values under NULL rows are copied too, which keeps
        // positions in step with the validity bits. Indexing is unchecked: the range has to lie
        // within in_values.
        template <typename T, typename Source>
        void AddFixed(BodyBuilder& io_body, const std::vector<Source>& in_values, int64_t in_first, int64_t in_count)
        {
            std::vector<T> values(static_cast<size_t>(in_count));
            for (int64_t i = 0; i < in_count; ++i)
            {
                values[i] = static_cast<T>(in_values[static_cast<size_t>(in_first + i)]);
            }
            io_body.Add(values.data(), values.size() * sizeof(T));
        }

        void AddVariable(BodyBuilder& io_body, const std::vector<std::string>& in_values, int64_t in_first,
                         int64_t in_count)
        {
            // One offset more than there are rows, counted from the start of this slice: "ab", ""
            // and "c" give 0, 2, 2, 3. They are 32-bit, so the text of one column in a batch has
            // to stay below 2 GiB.
            std::vector<int32_t> offsets(static_cast<size_t>(in_count) + 1, 0);
            std::string data;
            for (int64_t i = 0; i < in_count; ++i)
            {
                data += in_values[static_cast<size_t>(in_first + i)];
                offsets[static_cast<size_t>(i) + 1] = static_cast<int32_t>(data.size());
            }
            io_body.Add(offsets.data(), offsets.size() * sizeof(int32_t));
            io_body.Add(data.data(), data.size());
        }

        // Date text "YYYY-MM-DD" as days; false when it is not such a text.
        bool ParseDate(const std::string& in_text, int32_t& out_days)
        {
            int year = 0;
            unsigned month = 0, day = 0;
            char rest = 0;
            // The final %c catches trailing text: "2024-01-05" converts three fields,
            // "2024-01-05x" four, and "2024-01" two. On failure out_days isn't touched.
            if (3 != std::sscanf(in_text.c_str(), "%d-%u-%u%c", &year, &month, &day, &rest) || month < 1 ||
                month > 12 || day < 1 || day > 31)
            {
                return false;
            }
            out_days = static_cast<int32_t>(DaysFromCivil(year, month, day));
            return true;
        }
    }

    // The batch writer selects the value list to read by this result, so a new case needs a
    // matching one there. Types not listed are sent as text and read from the string column.
    ArrowIpc::ArrowTypeId GetArrowType(TTypeId::type in_typeId)
    {
        switch (in_typeId)
        {
            case TTypeId::BOOLEAN_TYPE: return ArrowTypeId::Boolean;
            case TTypeId::TINYINT_TYPE: return ArrowTypeId::Int8;
            case TTypeId::SMALLINT_TYPE: return ArrowTypeId::Int16;
            case TTypeId::INT_TYPE: return ArrowTypeId::Int32;
            case TTypeId::BIGINT_TYPE: return ArrowTypeId::Int64;
            case TTypeId::FLOAT_TYPE: return ArrowTypeId::Float32;
            case TTypeId::DOUBLE_TYPE: return ArrowTypeId::Float64;
            case TTypeId::BINARY_TYPE: return ArrowTypeId::Binary;
            case TTypeId::DATE_TYPE: return ArrowTypeId::Date32;
            // Spark writes VOID as Arrow's null type.
            case TTypeId::NULL_TYPE: return ArrowTypeId::Null;
            default: return ArrowTypeId::Utf8;
        }
    }

    std::string WriteArrowSchemaMessage(const std::vector<ResultColumn>& in_columns)
    {
        flatbuffers::FlatBufferBuilder builder;
        std::vector<flatbuffers::Offset<F::Field>> fields;
        for (const ResultColumn& column : in_columns)
        {
            // The name and the type table are finished before CreateField, because FlatBuffers
            // can't build one object while another table is still open.
            const auto name = builder.CreateString(column.m_name);
            F::Type type = F::Type_NONE;
            const auto table = TypeTable(builder, GetArrowType(column.m_type.m_typeId), type);
            fields.push_back(F::CreateField(builder, name, true, type, table));
        }
        const auto schema = F::CreateSchema(builder, F::Endianness_Little, builder.CreateVector(fields));
        // The last argument is the body length, 0 here as a schema has metadata alone.
        builder.Finish(F::CreateMessage(builder, F::MetadataVersion_V5, F::MessageHeader_Schema, schema.Union(), 0));
        return Frame(builder, std::string());
    }

    // Writes the rows from in_firstRow up to, but not including, in_firstRow + in_rowCount, so one
    // row set can be cut into several batches. The columns of in_rowSet have to stand in the order
    // of in_columns; a missing one makes at() throw.
    std::string WriteArrowBatchMessage(const std::vector<ResultColumn>& in_columns, const TRowSet& in_rowSet,
                                       int64_t in_firstRow, int64_t in_rowCount)
    {
        BodyBuilder body;
        std::vector<F::FieldNode> nodes;
        std::vector<uint8_t> validity;
        for (size_t c = 0; c < in_columns.size(); ++c)
        {
            const TColumn& column = in_rowSet.columns.at(c);
            const std::string& nulls = NullsOf(column);
            const ArrowTypeId type = GetArrowType(in_columns[c].m_type.m_typeId);
            if (ArrowTypeId::Null == type)
            {
                // No buffers; every value NULL, as apache-arrow writes it.
                nodes.emplace_back(in_rowCount, in_rowCount);
                continue;
            }

            // Dates that do not read as dates go as NULL.
            std::vector<int32_t> days;
            if (ArrowTypeId::Date32 == type)
            {
                days.assign(static_cast<size_t>(in_rowCount), 0);
            }
            // The vector is reused, so it is zeroed for each column, or bits of the previous one
            // would remain. 9 rows need (9 + 7) / 8 = 2 bytes.
            validity.assign(static_cast<size_t>((in_rowCount + 7) / 8), 0);
            int64_t nullCount = 0;
            for (int64_t i = 0; i < in_rowCount; ++i)
            {
                bool isNull = IsNull(nulls, in_firstRow + i);
                if (!isNull && ArrowTypeId::Date32 == type)
                {
                    // Parsing happens in this loop because its outcome feeds the NULL count and
                    // the validity bits. A text that fails keeps the 0 set above in days.
                    isNull = !ParseDate(column.stringVal.values.at(static_cast<size_t>(in_firstRow + i)), days[i]);
                }
                if (isNull)
                {
                    ++nullCount;
                }
                else
                {
                    validity[static_cast<size_t>(i / 8)] |= static_cast<uint8_t>(1u << (i % 8));
                }
            }
            nodes.emplace_back(in_rowCount, nullCount);
            // Arrow lets a column without NULLs leave out its bitmap. It is then added with size 0
            // and not skipped, so the buffers after it keep their positions.
            body.Add(validity.data(), nullCount > 0 ? validity.size() : 0);

            switch (type)
            {
                case ArrowTypeId::Boolean:
                {
                    // Arrow packs booleans one bit per row, lowest bit first, so rows 0 and 3
                    // being true give the byte 9.
                    std::vector<uint8_t> bits(static_cast<size_t>((in_rowCount + 7) / 8), 0);
                    for (int64_t i = 0; i < in_rowCount; ++i)
                    {
                        if (column.boolVal.values.at(static_cast<size_t>(in_firstRow + i)))
                        {
                            bits[static_cast<size_t>(i / 8)] |= static_cast<uint8_t>(1u << (i % 8));
                        }
                    }
                    body.Add(bits.data(), bits.size());
                    break;
                }
                case ArrowTypeId::Int8: AddFixed<int8_t>(body, column.byteVal.values, in_firstRow, in_rowCount); break;
                case ArrowTypeId::Int16: AddFixed<int16_t>(body, column.i16Val.values, in_firstRow, in_rowCount); break;
                case ArrowTypeId::Int32: AddFixed<int32_t>(body, column.i32Val.values, in_firstRow, in_rowCount); break;
                case ArrowTypeId::Int64: AddFixed<int64_t>(body, column.i64Val.values, in_firstRow, in_rowCount); break;
                case ArrowTypeId::Float32:
                    AddFixed<float>(body, column.doubleVal.values, in_firstRow, in_rowCount);
                    break;
                case ArrowTypeId::Float64:
                    AddFixed<double>(body, column.doubleVal.values, in_firstRow, in_rowCount);
                    break;
                // Written from the days parsed above, not from the column's text.
                case ArrowTypeId::Date32: body.Add(days.data(), days.size() * sizeof(int32_t)); break;
                case ArrowTypeId::Binary: AddVariable(body, column.binaryVal.values, in_firstRow, in_rowCount); break;
                case ArrowTypeId::Utf8: AddVariable(body, column.stringVal.values, in_firstRow, in_rowCount); break;
                case ArrowTypeId::Null: break;
            }
        }

        flatbuffers::FlatBufferBuilder builder;
        // Nodes and buffers carry no column names: a reader pairs them with the schema's fields by
        // order, so both lists have to follow in_columns.
        const auto batch = F::CreateRecordBatch(builder, in_rowCount, builder.CreateVectorOfStructs(nodes),
                                                builder.CreateVectorOfStructs(body.m_buffers));
        // The body length includes the padding, as a reader uses it to find the next message.
        builder.Finish(F::CreateMessage(builder, F::MetadataVersion_V5, F::MessageHeader_RecordBatch, batch.Union(),
                                        static_cast<int64_t>(body.m_body.size())));
        return Frame(builder, body.m_body);
    }

    // Eight bytes: the marker that starts a message, followed by a metadata length of 0, which
    // tells a reader that no more batches follow.
    std::string ArrowEndOfStream()
    {
        std::string marker;
        AppendInt32(marker, -1);
        AppendInt32(marker, 0);
        return marker;
    }
}
}
