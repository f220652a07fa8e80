/*
 * Turns framed messages into schemas and record batches whose arrays point into the message body.
 * ReadSchema maps each flatbuffer field to one of the supported types, and ReadRecordBatch passes
 * the batch table and body to ArrowBatchDecoder, which checks every buffer before an array is
 * returned. The overloads taking raw bytes frame the first message and forward to the ones taking
 * a message. ArrowStreamReader joins the two steps: Open must read the schema first, then each
 * ReadNext decodes one batch against it, reusing one message object.
 */
#include "ArrowIpc/ArrowReader.h"

#include "ArrowIpc/Message_generated.h"

#include <cstring>
#include <string>

namespace Talvo
{
namespace ArrowIpc
{
    namespace
    {
        std::string FieldLabel(int in_index, const std::string& in_name)
        {
            return "field " + std::to_string(in_index) + " ('" + in_name + "')";
        }

        // The reader's type of a field's flatbuffer type, or NotImplemented naming what it is.
        ArrowResult<ArrowTypeId> ReadFieldType(const Format::Field& in_field, const std::string& in_label)
        {
            // A verified union may still name a type without its table.
            if (Format::Type_NONE != in_field.type_type() && !in_field.type())
            {
                return ArrowStatus::Invalid(in_label + " names a type without its table");
            }
            switch (in_field.type_type())
            {
                case Format::Type_Null: return ArrowTypeId::Null;
                case Format::Type_Bool: return ArrowTypeId::Boolean;
                case Format::Type_Utf8: return ArrowTypeId::Utf8;
                case Format::Type_Binary: return ArrowTypeId::Binary;
                case Format::Type_Int:
                {
                    // Not null here: the tag says Int, and a tag without its table was refused
                    // above.
                    const Format::Int* type = in_field.type_as_Int();
                    if (type->is_signed())
                    {
                        switch (type->bit_width())
                        {
                            case 8: return ArrowTypeId::Int8;
                            case 16: return ArrowTypeId::Int16;
                            case 32: return ArrowTypeId::Int32;
                            case 64: return ArrowTypeId::Int64;
                            // Leaves the inner switch for the shared error below, which unsigned
                            // integers reach as well. A signed width of 24 is reported as "int24",
                            // an unsigned 8 as "uint8".
                            default: break;
                        }
                    }
                    return ArrowStatus::NotImplemented(in_label + " has type " + (type->is_signed() ? "int" : "uint") +
                                                       std::to_string(type->bit_width()) + ", which is not supported");
                }
                case Format::Type_FloatingPoint:
                {
                    const Format::Precision precision = in_field.type_as_FloatingPoint()->precision();
                    if (Format::Precision_SINGLE == precision)
                    {
                        return ArrowTypeId::Float32;
                    }
                    if (Format::Precision_DOUBLE == precision)
                    {
                        return ArrowTypeId::Float64;
                    }
                    return ArrowStatus::NotImplemented(in_label +
                                                       " has a half-precision float type, which is not supported");
                }
                case Format::Type_Date:
                    if (Format::DateUnit_DAY == in_field.type_as_Date()->unit())
                    {
                        return ArrowTypeId::Date32;
                    }
                    return ArrowStatus::NotImplemented(in_label + " has type date64, which is not supported");
                case Format::Type_NONE: return ArrowStatus::Invalid(in_label + " has no type");
                default:
                {
                    // A tag newer than the generated code has no name, so its number is printed
                    // instead.
                    const char* name = Format::EnumNameType(in_field.type_type());
                    return ArrowStatus::NotImplemented(
                        in_label + " has type " +
                        ((name && *name) ? std::string(name) : std::to_string(in_field.type_type())) +
                        ", which is not supported");
                }
            }
        }

        // The first message of the bytes; in_what names the message expected, for the error.
        ArrowStatus ReadFirstMessage(const uint8_t* in_data, size_t in_size, const char* in_what,
                                     ArrowMessage& out_message)
        {
            // The reader can be local: the message it fills points into in_data or into its own
            // aligned copy, not into the reader. Bytes after the first message are not looked at.
            ArrowMessageReader reader(in_data, in_size);
            ArrowResult<bool> read = reader.ReadNextMessage(out_message);
            if (!read.IsOk())
            {
                return read.GetStatus();
            }
            // False without an error means the input was empty or began with an end marker. A
            // caller asking for one message needs it, so this becomes an error.
            if (!read.GetValue())
            {
                return ArrowStatus::Invalid(std::string("no ") + in_what + " message in " + std::to_string(in_size) +
                                            " bytes");
            }
            return ArrowStatus::OK();
        }

        std::string BufferLabel(int in_field, const char* in_role)
        {
            return std::string(in_role) + " buffer of field " + std::to_string(in_field);
        }

        // Bytes of a bitmap of in_bits bits, without overflow.
        int64_t BitmapBytes(int64_t in_bits)
        {
            // Adding 7 before dividing could overflow for a length near the int64_t maximum, and
            // lengths come from the message. For 16 bits this gives 2, for 17 bits 2 + 1 = 3.
            return in_bits / 8 + (0 != in_bits % 8 ? 1 : 0);
        }
    }

    /// Turns a verified record-batch table and its body into checked arrays.
    class ArrowBatchDecoder
    {
    public:
        // Keeps a reference to the table and a bare body pointer, so both must stay alive while
        // decoding.
        ArrowBatchDecoder(const Format::RecordBatch& in_batch, const uint8_t* in_body, int64_t in_bodySize)
            : m_batch(in_batch), m_body(in_body), m_bodySize(in_bodySize)
        {
        }

        // Checks the batch-wide counts first, then decodes the columns in schema order. On failure
        // out_columns may hold some decoded columns, so callers must drop it.
        ArrowStatus Decode(const ArrowSchema& in_schema, std::vector<ArrowArray>& out_columns)
        {
            // Buffer offsets and lengths would describe compressed bytes, which the size checks
            // further down would misread as plain values.
            if (m_batch.compression())
            {
                return ArrowStatus::NotImplemented("compressed record batch bodies are not supported");
            }
            const int64_t length = m_batch.length();
            if (length < 0)
            {
                return ArrowStatus::Invalid("negative record batch length " + std::to_string(length));
            }
            const auto* nodes = m_batch.nodes();
            const int numFields = in_schema.GetNumFields();
            // A missing vector counts as empty, which matches a schema without fields. Once the
            // counts agree, the loop below can index nodes by field number.
            const size_t nodeCount = nodes ? nodes->size() : 0;
            if (nodeCount != static_cast<size_t>(numFields))
            {
                return ArrowStatus::Invalid("record batch has " + std::to_string(nodeCount) +
                                            " field nodes for a schema of " + std::to_string(numFields) + " fields");
            }
            // The total must equal what DecodeArray takes: none for a null column, two for a
            // boolean or fixed-width one, three for utf8 or binary. NextBuffer does not check its
            // index against the vector, so this comparison is what keeps it in range. A change to
            // either GetBufferCount or DecodeArray needs the same change in the other.
            size_t expectedBuffers = 0;
            for (const ArrowField& field : in_schema.GetFields())
            {
                expectedBuffers += static_cast<size_t>(GetBufferCount(field.m_type));
            }
            const size_t bufferCount = m_batch.buffers() ? m_batch.buffers()->size() : 0;
            if (bufferCount != expectedBuffers)
            {
                return ArrowStatus::Invalid("record batch has " + std::to_string(bufferCount) +
                                            " buffers where its schema needs " + std::to_string(expectedBuffers));
            }

            // Starts from default arrays, so fields that DecodeArray leaves alone keep their
            // defaults: a zero offset, and a null bitmap pointer where no bitmap is needed.
            out_columns.assign(static_cast<size_t>(numFields), ArrowArray());
            m_nextBuffer = 0;
            // Buffers carry no field number and are matched by position alone. With an Int32
            // column followed by a Utf8 one, the first takes buffers 0 and 1, the second 2, 3 and
            // 4.
            for (int i = 0; i < numFields; ++i)
            {
                // A malformed message can place the struct vector off its alignment: copy each out.
                Format::FieldNode node;
                std::memcpy(&node, nodes->Get(i), sizeof(node));
                const ArrowStatus status = DecodeArray(i, in_schema.GetField(i).m_type, node, length, out_columns[i]);
                if (!status.IsOk())
                {
                    return status;
                }
            }
            return ArrowStatus::OK();
        }

    private:
        // The next buffer of the batch, checked to lie within the body.
        ArrowStatus NextBuffer(int in_field, const char* in_role, const uint8_t*& out_data, int64_t& out_size)
        {
            // Copied out for the same reason as the field nodes: the struct may not be aligned in
            // the message.
            Format::Buffer buffer;
            std::memcpy(&buffer, m_batch.buffers()->Get(m_nextBuffer), sizeof(buffer));
            const int64_t offset = buffer.offset();
            const int64_t size = buffer.length();
            // Comparing the size with what is left after the offset avoids the sum offset + size,
            // which could overflow. With a body of 100 bytes, offset 64 and length 40, 40 exceeds
            // the 36 left and is refused; offset 100 with length 0 passes.
            if (offset < 0 || size < 0 || offset > m_bodySize || size > m_bodySize - offset)
            {
                return ArrowStatus::Invalid(BufferLabel(in_field, in_role) + " (buffer " +
                                            std::to_string(m_nextBuffer) + ", offset " + std::to_string(offset) +
                                            ", length " + std::to_string(size) + ") lies outside the body of " +
                                            std::to_string(m_bodySize) + " bytes");
            }
            // Advanced only after the check, so the error above names the buffer that failed.
            ++m_nextBuffer;
            out_data = m_body + offset;
            out_size = size;
            return ArrowStatus::OK();
        }

        // Fills one array from its node and the next buffers of the batch. The order of the
        // NextBuffer calls is the order of the format: validity, then values or offsets, then
        // data. Each type must take all its buffers even when their content is not needed, or the
        // columns after it would read the wrong ones.
        ArrowStatus DecodeArray(int in_field, ArrowTypeId in_type, const Format::FieldNode& in_node,
                                int64_t in_batchLength, ArrowArray& out_array)
        {
            // Built only for an error: a batch that reads allocates nothing per column here.
            const auto label = [in_field]() { return "field " + std::to_string(in_field); };
            const int64_t length = in_node.length();
            const int64_t nullCount = in_node.null_count();
            // ArrowRecordBatch promises equal-length columns, so a shorter or longer one is
            // refused, null columns included.
            if (length != in_batchLength)
            {
                return ArrowStatus::Invalid(label() + " has length " + std::to_string(length) + " in a batch of " +
                                            std::to_string(in_batchLength) + " rows");
            }
            if (ArrowTypeId::Null == in_type)
            {
                // No buffers, and every value NULL whatever null count the writer put in the node
                // (apache-arrow writes -1, "not counted", for a slice).
                out_array.m_type = in_type;
                out_array.m_length = length;
                out_array.m_nullCount = length;
                return ArrowStatus::OK();
            }
            if (nullCount < 0 || nullCount > length)
            {
                return ArrowStatus::Invalid(label() + " has null count " + std::to_string(nullCount) + " for length " +
                                            std::to_string(length));
            }
            out_array.m_type = in_type;
            out_array.m_length = length;
            out_array.m_nullCount = nullCount;

            // Read into locals first, because the buffer holds its place in the list even when
            // there are no nulls and is then dropped.
            const uint8_t* validity = nullptr;
            int64_t validitySize = 0;
            ArrowStatus status = NextBuffer(in_field, "validity", validity, validitySize);
            if (!status.IsOk())
            {
                return status;
            }
            // Without nulls the bitmap may be empty, so its size is not checked and the pointer
            // stays null. ArrowArray::IsNull then answers false without touching it.
            if (nullCount > 0)
            {
                if (validitySize < BitmapBytes(length))
                {
                    return ArrowStatus::Invalid(label() + " has a validity bitmap of " + std::to_string(validitySize) +
                                                " bytes for " + std::to_string(length) + " values");
                }
                out_array.m_nullBitmap = validity;
                out_array.m_nullBitmapSize = validitySize;
            }

            // For utf8 and binary the offsets go into m_values, which is where GetValueOffset
            // reads them.
            status = NextBuffer(in_field, IsVariableWidth(in_type) ? "offsets" : "values", out_array.m_values,
                                out_array.m_valuesSize);
            if (!status.IsOk())
            {
                return status;
            }
            const int64_t valuesSize = out_array.m_valuesSize;
            if (ArrowTypeId::Boolean == in_type)
            {
                // Booleans are packed one per bit: 10 rows need 2 bytes.
                if (valuesSize < BitmapBytes(length))
                {
                    return ArrowStatus::Invalid(label() + " has a value bitmap of " + std::to_string(valuesSize) +
                                                " bytes for " + std::to_string(length) + " values");
                }
                return ArrowStatus::OK();
            }
            if (!IsVariableWidth(in_type))
            {
                // Dividing the size avoids length * width, which could overflow. For 4 Int64
                // values, 31 bytes give 31 / 8 = 3, too few. Null and boolean columns have
                // returned by now, so a width in whole bytes applies. A longer buffer is accepted,
                // as writers may pad.
                if (valuesSize / GetByteWidth(in_type) < length)
                {
                    return ArrowStatus::Invalid(label() + " has " + std::to_string(valuesSize) + " value bytes for " +
                                                std::to_string(length) + " " + GetTypeName(in_type) + " values");
                }
                return ArrowStatus::OK();
            }

            status = NextBuffer(in_field, "data", out_array.m_data, out_array.m_dataSize);
            // Returns either the failure or success for an empty array. An empty array may come
            // without any offsets, so the checks below must not read one.
            if (!status.IsOk() || 0 == length)
            {
                return status;
            }
            // N values need N + 1 offsets of 4 bytes. Taking 1 from the left side avoids length +
            // 1, which could overflow. 12 bytes give 12 / 4 - 1 = 2, enough for 2 values but not
            // 3; an empty buffer gives -1 and is refused.
            if (valuesSize / 4 - 1 < length)
            {
                return ArrowStatus::Invalid(label() + " has " + std::to_string(valuesSize) + " offset bytes for " +
                                            std::to_string(length) + " values");
            }
            // The first offset need not be zero, only within the data. Reading it relies on the
            // size check just made and on m_values being set already.
            int32_t previous = out_array.GetValueOffset(0);
            if (previous < 0 || previous > out_array.m_dataSize)
            {
                return ArrowStatus::Invalid(label() + " has first value offset " + std::to_string(previous) +
                                            " outside its data of " + std::to_string(out_array.m_dataSize) + " bytes");
            }
            // Runs up to and including length, because the last value ends at that offset.
            // Requiring offsets that never decrease keeps end - begin in GetView from going
            // negative. With data of 5 bytes, offsets 0, 3, 3 pass and give an empty second value,
            // while 0, 3, 2 fail at index 2.
            for (int64_t j = 1; j <= length; ++j)
            {
                const int32_t offset = out_array.GetValueOffset(j);
                if (offset < previous || offset > out_array.m_dataSize)
                {
                    return ArrowStatus::Invalid(label() + " has value offset " + std::to_string(offset) + " at index " +
                                                std::to_string(j) + " after " + std::to_string(previous) +
                                                ", with data of " + std::to_string(out_array.m_dataSize) + " bytes");
                }
                previous = offset;
            }
            return ArrowStatus::OK();
        }

        const Format::RecordBatch& m_batch;
        const uint8_t* m_body;
        int64_t m_bodySize;
        // Index of the next unread buffer, shared by all columns of one Decode call and reset at
        // its start.
        flatbuffers::uoffset_t m_nextBuffer = 0;
    };

    // Yields a null table both for a message object never filled and for a header of another kind,
    // so one check covers both.
    ArrowResult<std::shared_ptr<const ArrowSchema>> ReadSchema(const ArrowMessage& in_message)
    {
        const Format::Message* header = in_message.GetHeader();
        const Format::Schema* schema = header ? header->header_as_Schema() : nullptr;
        if (!schema)
        {
            return ArrowStatus::Invalid("expected a schema message at offset " + std::to_string(in_message.GetStart()));
        }
        // Values are later read in place with memcpy and no byte swapping, so bytes of the other
        // order would give wrong numbers.
        if (Format::Endianness_Little != schema->endianness())
        {
            return ArrowStatus::NotImplemented("big-endian schemas are not supported");
        }
        std::vector<ArrowField> fields;
        // A schema without a field vector is accepted and yields no fields.
        if (const auto* fieldTables = schema->fields())
        {
            fields.reserve(fieldTables->size());
            for (flatbuffers::uoffset_t i = 0; i < fieldTables->size(); ++i)
            {
                const Format::Field* field = fieldTables->Get(i);
                // The name is optional in the message; a missing one becomes an empty string.
                // str() copies it, so the schema does not depend on the message afterwards.
                std::string name = field->name() ? field->name()->str() : std::string();
                // Must be built before name is moved into the field at the end of the loop.
                const std::string label = FieldLabel(static_cast<int>(i), name);
                // The field's type describes the decoded values while the batch would hold indexes
                // into a dictionary, so reading on would treat indexes as values.
                if (field->dictionary())
                {
                    return ArrowStatus::NotImplemented(label + " is dictionary-encoded, which is not supported");
                }
                if (field->children() && field->children()->size() > 0)
                {
                    return ArrowStatus::Invalid(label + " of a flat type has child fields");
                }
                ArrowResult<ArrowTypeId> type = ReadFieldType(*field, label);
                if (!type.IsOk())
                {
                    return type.GetStatus();
                }
                fields.push_back(ArrowField{std::move(name), type.GetValue(), field->nullable()});
            }
        }
        return std::shared_ptr<const ArrowSchema>(std::make_shared<ArrowSchema>(std::move(fields)));
    }

    ArrowResult<std::shared_ptr<const ArrowSchema>> ReadSchema(const uint8_t* in_data, size_t in_size)
    {
        // May go out of scope on return, because the schema holds its own copies of the names.
        ArrowMessage message;
        const ArrowStatus status = ReadFirstMessage(in_data, in_size, "schema", message);
        if (!status.IsOk())
        {
            return status;
        }
        return ReadSchema(message);
    }

    // Decodes against the schema passed in, since a batch message carries no types itself. A
    // schema from another stream is noticed only if the counts or sizes disagree.
    ArrowResult<std::shared_ptr<ArrowRecordBatch>> ReadRecordBatch(const ArrowMessage& in_message,
                                                                   const std::shared_ptr<const ArrowSchema>& in_schema)
    {
        const Format::Message* header = in_message.GetHeader();
        if (!header || !in_schema)
        {
            return ArrowStatus::Invalid("a record batch needs a message and a schema");
        }
        // Tested before the cast below, which would give null for it too, so that the caller gets
        // NotImplemented and not Invalid.
        if (Format::MessageHeader_DictionaryBatch == header->header_type())
        {
            return ArrowStatus::NotImplemented("dictionary batches are not supported");
        }
        const Format::RecordBatch* batch = header->header_as_RecordBatch();
        if (!batch)
        {
            const char* name = Format::EnumNameMessageHeader(header->header_type());
            return ArrowStatus::Invalid(std::string("expected a record batch message, got ") +
                                        ((name && *name) ? name : "an unknown message") + " at offset " +
                                        std::to_string(in_message.GetStart()));
        }
        std::vector<ArrowArray> columns;
        // Lives only for this call. The columns it fills keep pointers into the body but none into
        // the metadata, so in_message can be reused or destroyed while the input bytes remain.
        ArrowBatchDecoder decoder(*batch, in_message.GetBody(), in_message.GetBodySize());
        const ArrowStatus status = decoder.Decode(*in_schema, columns);
        if (!status.IsOk())
        {
            return status;
        }
        // Decode has already refused a negative length and any column of a different length, so
        // the row count holds for each column.
        return std::make_shared<ArrowRecordBatch>(in_schema, batch->length(), std::move(columns));
    }

    ArrowResult<std::shared_ptr<ArrowRecordBatch>> ReadRecordBatch(const uint8_t* in_data, size_t in_size,
                                                                   const std::shared_ptr<const ArrowSchema>& in_schema)
    {
        // The batch outlives this local: only metadata is ever copied into a message, while the
        // body pointers lead into in_data.
        ArrowMessage message;
        const ArrowStatus status = ReadFirstMessage(in_data, in_size, "record batch", message);
        if (!status.IsOk())
        {
            return status;
        }
        return ReadRecordBatch(message, in_schema);
    }

    ArrowResult<std::unique_ptr<ArrowStreamReader>> ArrowStreamReader::Open(const uint8_t* in_data, size_t in_size)
    {
        // The constructor is private, which std::make_unique cannot reach, hence the plain new.
        std::unique_ptr<ArrowStreamReader> reader(new ArrowStreamReader(in_data, in_size));
        ArrowResult<bool> read = reader->m_messages.ReadNextMessage(reader->m_message);
        if (!read.IsOk())
        {
            return read.GetStatus();
        }
        if (!read.GetValue())
        {
            return ArrowStatus::Invalid("the stream ends before its schema");
        }
        // Refuses a first message of any other kind, so a reader returned from here has a schema.
        ArrowResult<std::shared_ptr<const ArrowSchema>> schema = ReadSchema(reader->m_message);
        if (!schema.IsOk())
        {
            return schema.GetStatus();
        }
        reader->m_schema = std::move(schema.GetValue());
        return reader;
    }

    // Reports the end of the stream as OK with a null batch, so callers must test both the status
    // and out_batch.
    ArrowStatus ArrowStreamReader::ReadNext(std::shared_ptr<ArrowRecordBatch>& out_batch)
    {
        // Cleared before anything can fail, so a batch from an earlier call is not mistaken for a
        // new one.
        out_batch.reset();
        // The message reader has already moved past a batch that frames well but fails to decode.
        // Without this check, the next call would skip that batch silently and return the one
        // after it.
        if (!m_failure.IsOk())
        {
            return m_failure;
        }
        ArrowResult<bool> read = m_messages.ReadNextMessage(m_message);
        if (!read.IsOk())
        {
            m_failure = read.GetStatus();
            return m_failure;
        }
        // Nothing needs to be stored here: the message reader keeps returning false once it has
        // reached the end.
        if (!read.GetValue())
        {
            return ArrowStatus::OK();
        }
        // The batches are decoded against the one schema read by Open, so a change in mid-stream
        // is refused. Other kinds that are not record batches are refused by ReadRecordBatch.
        if (Format::MessageHeader_Schema == m_message.GetHeader()->header_type())
        {
            m_failure =
                ArrowStatus::Invalid("a second schema message at offset " + std::to_string(m_message.GetStart()));
            return m_failure;
        }
        // The next call overwrites m_message, yet batches returned earlier stay valid, as they
        // point into the stream's bytes and share the schema.
        ArrowResult<std::shared_ptr<ArrowRecordBatch>> batch = ReadRecordBatch(m_message, m_schema);
        if (!batch.IsOk())
        {
            m_failure = batch.GetStatus();
            return m_failure;
        }
        out_batch = std::move(batch.GetValue());
        return ArrowStatus::OK();
    }
}
}
