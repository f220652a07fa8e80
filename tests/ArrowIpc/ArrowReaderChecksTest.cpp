// Each check of the reader on lengths and offsets from the wire, against a small hand-built
// message: a batch of 3 rows with an int32 column (one NULL) and a utf8 column.

#include "ArrowIpc/ArrowReader.h"

#include "ArrowIpc/Message_generated.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

using namespace Talvo::ArrowIpc;
namespace F = Talvo::ArrowIpc::Format;

namespace
{
    // Overwrites four bytes in place with no bounds check, so in_at + 4 must not exceed the
    // vector's size. The bytes go in host order, which matches the little-endian wire format on a
    // little-endian host. memcpy avoids a misaligned int32_t store.
    void PutInt32(std::vector<uint8_t>& io_bytes, size_t in_at, int32_t in_value)
    {
        std::memcpy(io_bytes.data() + in_at, &in_value, sizeof(in_value));
    }

    // Frames one finished flatbuffer and a body as an IPC message.
    std::vector<uint8_t> Frame(const flatbuffers::FlatBufferBuilder& in_builder, const std::vector<uint8_t>& in_body,
                               bool in_legacyFraming)
    {
        // Rounds the metadata up to a multiple of 8: a 61-byte flatbuffer becomes (61 + 7) / 8 * 8
        // = 64. The length field holds this padded size, so the body starts right where the
        // metadata ends.
        const size_t metadataSize = (in_builder.GetSize() + 7) / 8 * 8;
        std::vector<uint8_t> bytes;
        // With the 0xFF marker the length is at byte 4 and the metadata at byte 8; without it they
        // are at 0 and 4. Tests that patch bytes at fixed positions rely on the form with the
        // marker.
        if (!in_legacyFraming)
        {
            bytes.assign(4, 0xFF);
        }
        const size_t lengthAt = bytes.size();
        bytes.resize(lengthAt + 4);
        PutInt32(bytes, lengthAt, static_cast<int32_t>(metadataSize));
        bytes.insert(bytes.end(), in_builder.GetBufferPointer(), in_builder.GetBufferPointer() + in_builder.GetSize());
        // Fills the gap between the flatbuffer and its rounded size with zeros. Without this the
        // body would start earlier than the length field says.
        bytes.resize(lengthAt + 4 + metadataSize, 0);
        bytes.insert(bytes.end(), in_body.begin(), in_body.end());
        return bytes;
    }

    // A record-batch message, valid until a case changes it.
    struct BatchMessage
    {
        // Kept apart from the lengths in m_nodes so that a case can make the batch and its arrays
        // disagree.
        int64_t m_length = 3;
        // One node per column, as (length, null count). The 1 in the first node must agree with
        // the single clear bit among the first three of the validity byte.
        std::vector<F::FieldNode> m_nodes{F::FieldNode(3, 1), F::FieldNode(3, 0)};
        // Offsets count from the start of the body, and the order is fixed by the schema: two
        // entries for the int32 column, then three for the utf8 one. Cases change entries by
        // index, so index 3 is the text offsets and index 4 the text data.
        std::vector<F::Buffer> m_buffers{
            F::Buffer(0, 1),    // i: validity 0b101
            F::Buffer(8, 12),   // i: values 1, (null), 3
            F::Buffer(24, 0),   // s: no validity
            F::Buffer(24, 16),  // s: offsets 0 2 2 3
            F::Buffer(40, 3),   // s: data "abc"
        };
        // The parentheses matter: braces would make a vector of the two elements 48 and 0. Bytes
        // 0, 8, 24 and 40 start the used regions, and the gaps between them stay zero.
        std::vector<uint8_t> m_body = std::vector<uint8_t>(48, 0);
        // Written to the message as it stands, not computed from m_body, so a case can announce a
        // body longer than the bytes that follow. A case that resizes m_body has to change this as
        // well.
        int64_t m_bodyLengthField = 48;
        F::MetadataVersion m_version = F::MetadataVersion_V5;
        F::MessageHeader m_headerType = F::MessageHeader_RecordBatch;
        bool m_isCompressed = false;
        bool m_isLegacyFraming = false;

        BatchMessage()
        {
            // 0x05 is 0b101, and bits are read from the lowest up: rows 0 and 2 are valid, row 1
            // is NULL. The value slot of row 1, bytes 12 to 15, is left zero.
            m_body[0] = 0x05;
            PutInt32(m_body, 8, 1);
            PutInt32(m_body, 16, 3);
            SetOffsets({0, 2, 2, 3});
            std::memcpy(m_body.data() + 40, "abc", 3);
        }

        // Writes from byte 24 of the body, where m_buffers[3] points by default. Four offsets fill
        // bytes 24 to 39; a fifth would overwrite the text at 40.
        void SetOffsets(const std::vector<int32_t>& in_offsets)
        {
            for (size_t i = 0; i < in_offsets.size(); ++i)
            {
                PutInt32(m_body, 24 + 4 * i, in_offsets[i]);
            }
        }

        std::vector<uint8_t> Build() const
        {
            flatbuffers::FlatBufferBuilder builder;
            // A flatbuffer cannot nest the building of one object in another, so both vectors must
            // be finished before the record batch table is started.
            const auto nodes = builder.CreateVectorOfStructs(m_nodes);
            const auto buffers = builder.CreateVectorOfStructs(m_buffers);
            // A null offset makes the builder leave the field out, so an ordinary batch carries no
            // compression entry at all.
            flatbuffers::Offset<F::BodyCompression> compression;
            if (m_isCompressed)
            {
                // Only the metadata claims compression; the body bytes stay plain. The case
                // therefore tests that the reader refuses on the entry itself.
                compression = F::CreateBodyCompression(builder);
            }
            const auto batch = F::CreateRecordBatch(builder, m_length, nodes, buffers, compression);
            flatbuffers::Offset<void> header = batch.Union();
            if (F::MessageHeader_DictionaryBatch == m_headerType)
            {
                // Wraps the same batch, so the header type and the table behind it still match and
                // the metadata stays well formed. Setting only the type would test a broken
                // message instead.
                header = F::CreateDictionaryBatch(builder, 0, batch).Union();
            }
            builder.Finish(F::CreateMessage(builder, m_version, m_headerType, header, m_bodyLengthField));
            return Frame(builder, m_body, m_isLegacyFraming);
        }
    };

    // A record-batch message does not carry its column types, so the reader gets them from here.
    // The field order must match the order of m_nodes and m_buffers.
    std::shared_ptr<const ArrowSchema> IntAndText()
    {
        return std::make_shared<ArrowSchema>(
            std::vector<ArrowField>{{"i", ArrowTypeId::Int32, true}, {"s", ArrowTypeId::Utf8, true}});
    }

    // One row of the table: m_change alters a message that is valid at first, so a refusal comes
    // from that change. m_messagePart needs to be only a part of the status message.
    struct BatchCase
    {
        const char* m_name;
        std::function<void(BatchMessage&)> m_change;
        ArrowStatusCode m_code;
        const char* m_messagePart;
    };

    // The numbers sit just past a limit. The body has 48 bytes, so a buffer at 40 with length 9
    // ends at 49, one too far, and one at 56 is outside even with length 0. Three int32 values
    // need 12 bytes, so 11 are too few; three rows of text need four offsets, 16 bytes, so 12 are
    // too few. INT64_MAX as a length would overflow if 24 were added to it, so a check by plain
    // addition could miss it.
    const BatchCase kBatchCases[] = {
        {"valid", [](BatchMessage&) {}, ArrowStatusCode::OK, ""},
        {"metadata version 4", [](BatchMessage& m) { m.m_version = F::MetadataVersion_V4; }, ArrowStatusCode::OK, ""},
        {"length-only framing", [](BatchMessage& m) { m.m_isLegacyFraming = true; }, ArrowStatusCode::OK, ""},
        {"metadata version 3", [](BatchMessage& m) { m.m_version = F::MetadataVersion_V3; },
         ArrowStatusCode::NotImplemented, "metadata version 3"},
        {"compressed body", [](BatchMessage& m) { m.m_isCompressed = true; }, ArrowStatusCode::NotImplemented,
         "compressed"},
        {"dictionary batch", [](BatchMessage& m) { m.m_headerType = F::MessageHeader_DictionaryBatch; },
         ArrowStatusCode::NotImplemented, "dictionary batches"},
        {"body longer than the message", [](BatchMessage& m) { m.m_bodyLengthField = 49; }, ArrowStatusCode::Invalid,
         "body length 49"},
        {"negative body length", [](BatchMessage& m) { m.m_bodyLengthField = -1; }, ArrowStatusCode::Invalid,
         "body length -1"},
        {"buffer past the body", [](BatchMessage& m) { m.m_buffers[4] = F::Buffer(40, 9); }, ArrowStatusCode::Invalid,
         "data buffer of field 1"},
        {"buffer offset past the body", [](BatchMessage& m) { m.m_buffers[1] = F::Buffer(56, 0); },
         ArrowStatusCode::Invalid, "values buffer of field 0"},
        {"negative buffer offset", [](BatchMessage& m) { m.m_buffers[0] = F::Buffer(-8, 1); }, ArrowStatusCode::Invalid,
         "validity buffer of field 0"},
        {"buffer length overflowing", [](BatchMessage& m) { m.m_buffers[3] = F::Buffer(24, INT64_MAX); },
         ArrowStatusCode::Invalid, "offsets buffer of field 1"},
        {"too few buffers", [](BatchMessage& m) { m.m_buffers.pop_back(); }, ArrowStatusCode::Invalid, "4 buffers"},
        {"too few field nodes", [](BatchMessage& m) { m.m_nodes.pop_back(); }, ArrowStatusCode::Invalid,
         "1 field nodes"},
        {"array longer than the batch", [](BatchMessage& m) { m.m_nodes[1] = F::FieldNode(4, 0); },
         ArrowStatusCode::Invalid, "field 1 has length 4 in a batch of 3"},
        {"array shorter than the batch", [](BatchMessage& m) { m.m_nodes[0] = F::FieldNode(2, 0); },
         ArrowStatusCode::Invalid, "field 0 has length 2"},
        {"null count above the length", [](BatchMessage& m) { m.m_nodes[0] = F::FieldNode(3, 4); },
         ArrowStatusCode::Invalid, "null count 4"},
        {"negative null count", [](BatchMessage& m) { m.m_nodes[0] = F::FieldNode(3, -1); }, ArrowStatusCode::Invalid,
         "null count -1"},
        {"nulls without a bitmap", [](BatchMessage& m) { m.m_nodes[1] = F::FieldNode(3, 1); }, ArrowStatusCode::Invalid,
         "validity bitmap of 0 bytes"},
        {"values buffer too short", [](BatchMessage& m) { m.m_buffers[1] = F::Buffer(8, 11); },
         ArrowStatusCode::Invalid, "11 value bytes"},
        {"offsets buffer too short", [](BatchMessage& m) { m.m_buffers[3] = F::Buffer(24, 12); },
         ArrowStatusCode::Invalid, "12 offset bytes"},
        {"offsets going back",
         [](BatchMessage& m) {
             // The first and last offsets still fit the data; only the step from 2 down to 1 is
             // wrong, which would give row 1 a negative length.
             m.SetOffsets({0, 2, 1, 3});
         },
         ArrowStatusCode::Invalid, "value offset 1 at index 2"},
        {"last offset past the data",
         [](BatchMessage& m) {
             // The data buffer is 3 bytes long, so 4 is past its end although the body has padding
             // there. The bound is the buffer, not the body.
             m.SetOffsets({0, 2, 2, 4});
         },
         ArrowStatusCode::Invalid, "value offset 4 at index 3"},
        {"negative first offset",
         [](BatchMessage& m) {
             // The offsets still rise, so checking their order alone would let this through, and
             // row 0 would start before the data.
             m.SetOffsets({-1, 2, 2, 3});
         },
         ArrowStatusCode::Invalid, "first value offset -1"},
        {"negative batch length", [](BatchMessage& m) { m.m_length = -3; }, ArrowStatusCode::Invalid,
         "negative record batch length"},
    };

    // GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
    // BatchCase. With it a failure shows the case's name instead of the raw bytes of the struct.
    void PrintTo(const BatchCase& in_case, std::ostream* out_stream)
    {
        *out_stream << in_case.m_name;
    }

    class ArrowReaderChecksTest : public testing::TestWithParam<BatchCase>
    {
    };

    // GoogleTest accepts only letters, digits and underscores in these names, and they must be
    // unique: "metadata version 4" becomes "metadata_version_4". Two cases whose names differ only
    // in punctuation would collide.
    std::string CaseName(const testing::TestParamInfo<BatchCase>& in_info)
    {
        std::string name;
        for (const char* c = in_info.param.m_name; *c; ++c)
        {
            // The cast is needed because std::isalnum is undefined for a negative char.
            name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
        }
        return name;
    }
}

TEST_P(ArrowReaderChecksTest, ChecksEachLengthAndOffset)
{
    BatchMessage message;
    GetParam().m_change(message);
    const std::vector<uint8_t> bytes = message.Build();
    ArrowResult<std::shared_ptr<ArrowRecordBatch>> batch = ReadRecordBatch(bytes.data(), bytes.size(), IntAndText());
    const ArrowStatus status = batch.GetStatus();
    EXPECT_EQ(GetParam().m_code, status.GetCode()) << status.ToString();
    EXPECT_NE(std::string::npos, status.GetMessage().find(GetParam().m_messagePart)) << status.ToString();
    // Refused cases have no batch to look at. The three accepted ones, which differ only in
    // version or framing, go on and must all give the same values.
    if (!batch.IsOk())
    {
        return;
    }
    const ArrowArray* i = batch.GetValue()->GetColumn(0);
    const ArrowArray* s = batch.GetValue()->GetColumn(1);
    EXPECT_EQ(1, i->GetValue<int32_t>(0));
    EXPECT_TRUE(i->IsNull(1));
    EXPECT_EQ(3, i->GetValue<int32_t>(2));
    // Offsets 0 2 2 3 over "abc" give bytes 0 to 2, then an empty range, then byte 2 to 3.
    EXPECT_EQ("ab", s->GetView(0));
    EXPECT_EQ("", s->GetView(1));
    // An empty text must not turn into a NULL: this column has no validity buffer, so all its rows
    // are valid.
    EXPECT_FALSE(s->IsNull(1));
    EXPECT_EQ("c", s->GetView(2));
}

INSTANTIATE_TEST_SUITE_P(Cases, ArrowReaderChecksTest, testing::ValuesIn(kBatchCases), CaseName);

TEST(ArrowReaderFramingTest, RefusesBadLengthsAndMetadata)
{
    // Uses the framing with the marker, so below, byte 4 is the metadata length and byte 8 the
    // first metadata byte.
    const std::vector<uint8_t> valid = BatchMessage().Build();
    struct Case
    {
        const char* m_name;
        std::vector<uint8_t> m_bytes;
        const char* m_messagePart;
    };
    std::vector<uint8_t> negative = valid;
    PutInt32(negative, 4, -16);
    std::vector<uint8_t> tooLong = valid;
    // The marker and the length field already take 8 bytes, so a metadata length equal to the
    // whole message runs 8 bytes past its end.
    PutInt32(tooLong, 4, static_cast<int32_t>(valid.size()));
    std::vector<uint8_t> huge = valid;
    // Adding the 8 bytes of framing to this length would overflow a 32-bit signed sum, so it shows
    // whether the bound is computed in a wide enough type.
    PutInt32(huge, 4, INT32_MAX);
    std::vector<uint8_t> garbage = valid;
    // The first four of these bytes are the flatbuffer's root offset, which now points far outside
    // the message. The framing is still correct, so the refusal has to come from verifying the
    // metadata.
    std::memset(garbage.data() + 8, 0xAB, 8);
    // The two short inputs end inside a length field: the first has 3 of the 4 bytes of the
    // marker, the second a full marker and then a single byte.
    const Case cases[] = {
        {"three bytes", {0xFF, 0xFF, 0xFF}, "truncated message length"},
        {"marker without a length", {0xFF, 0xFF, 0xFF, 0xFF, 0x10}, "truncated message length"},
        {"negative metadata length", negative, "metadata length -16"},
        {"metadata past the end", tooLong, "exceeds"},
        {"metadata length at the limit", huge, "metadata length 2147483647"},
        {"metadata not a flatbuffer", garbage, "not a valid flatbuffer"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        const ArrowResult<std::shared_ptr<ArrowRecordBatch>> batch =
            ReadRecordBatch(c.m_bytes.data(), c.m_bytes.size(), IntAndText());
        EXPECT_EQ(ArrowStatusCode::Invalid, batch.GetStatus().GetCode()) << batch.GetStatus().ToString();
        EXPECT_NE(std::string::npos, batch.GetStatus().GetMessage().find(c.m_messagePart))
            << batch.GetStatus().ToString();
    }
}

namespace
{
    // A schema message of one field, its type made by in_type.
    std::vector<uint8_t> SchemaMessage(
        const std::function<std::pair<F::Type, flatbuffers::Offset<void>>(flatbuffers::FlatBufferBuilder&)>& in_type,
        F::Endianness in_endianness = F::Endianness_Little, bool in_isDictionary = false)
    {
        flatbuffers::FlatBufferBuilder builder;
        const auto name = builder.CreateString("c");
        // The type table, like the name, must be finished before the field that refers to it is
        // started. That is why callers pass a function that takes the builder and not a ready
        // offset.
        const auto type = in_type(builder);
        flatbuffers::Offset<F::DictionaryEncoding> dictionary;
        if (in_isDictionary)
        {
            // Declares signed 32-bit indices into dictionary 0. The field's own type stays that of
            // the decoded values.
            dictionary = F::CreateDictionaryEncoding(builder, 0, F::CreateInt(builder, 32, true));
        }
        const auto field = F::CreateField(builder, name, true, type.first, type.second, dictionary);
        const auto fields = builder.CreateVector(std::vector<flatbuffers::Offset<F::Field>>{field});
        const auto schema = F::CreateSchema(builder, in_endianness, fields);
        builder.Finish(F::CreateMessage(builder, F::MetadataVersion_V5, F::MessageHeader_Schema, schema.Union(), 0));
        return Frame(builder, {}, false);
    }

    // A type table without fields (bool, utf8, and the refused types).
    std::pair<F::Type, flatbuffers::Offset<void>> Empty(flatbuffers::FlatBufferBuilder& io_builder, F::Type in_type)
    {
        // Nothing is added between start and end, so a reader sees the default of each field. This
        // suits types whose id alone decides whether they are read.
        flatbuffers::uoffset_t start = io_builder.StartTable();
        return {in_type, flatbuffers::Offset<void>(io_builder.EndTable(start))};
    }
}

TEST(ArrowReaderSchemaTest, MapsTheReadTypesAndRefusesTheRest)
{
    using B = flatbuffers::FlatBufferBuilder;
    struct Case
    {
        const char* m_name;
        std::function<std::pair<F::Type, flatbuffers::Offset<void>>(B&)> m_type;
        // Without a value, the type must be refused as not implemented.
        std::optional<ArrowTypeId> m_read;
    };
    // Each helper returns a function that runs later, inside SchemaMessage. The inner capture is
    // by value because the helper's parameters are gone by then.
    auto integer = [](int bits, bool isSigned)
    { return [=](B& b) { return std::make_pair(F::Type_Int, F::CreateInt(b, bits, isSigned).Union()); }; };
    auto floating = [](F::Precision precision) {
        return [=](B& b)
        { return std::make_pair(F::Type_FloatingPoint, F::CreateFloatingPoint(b, precision).Union()); };
    };
    auto date = [](F::DateUnit unit)
    { return [=](B& b) { return std::make_pair(F::Type_Date, F::CreateDate(b, unit).Union()); }; };
    auto empty = [](F::Type type) { return [=](B& b) { return Empty(b, type); }; };
    // Several refused types differ from a read one in a single property: uint32 from int32 only in
    // its sign, date64 from date32 only in its unit. A reader that looked at the type id or the
    // width alone would accept them.
    const Case cases[] = {
        {"bool", empty(F::Type_Bool), ArrowTypeId::Boolean},
        {"int8", integer(8, true), ArrowTypeId::Int8},
        {"int16", integer(16, true), ArrowTypeId::Int16},
        {"int32", integer(32, true), ArrowTypeId::Int32},
        {"int64", integer(64, true), ArrowTypeId::Int64},
        {"float", floating(F::Precision_SINGLE), ArrowTypeId::Float32},
        {"double", floating(F::Precision_DOUBLE), ArrowTypeId::Float64},
        {"utf8", empty(F::Type_Utf8), ArrowTypeId::Utf8},
        {"binary", empty(F::Type_Binary), ArrowTypeId::Binary},
        {"date32", date(F::DateUnit_DAY), ArrowTypeId::Date32},
        {"null", empty(F::Type_Null), ArrowTypeId::Null},
        {"uint32", integer(32, false), std::nullopt},
        {"int24", integer(24, true), std::nullopt},
        {"half float", floating(F::Precision_HALF), std::nullopt},
        {"date64", date(F::DateUnit_MILLISECOND), std::nullopt},
        {"timestamp", empty(F::Type_Timestamp), std::nullopt},
        {"decimal", empty(F::Type_Decimal), std::nullopt},
        {"large utf8", empty(F::Type_LargeUtf8), std::nullopt},
        {"struct", empty(F::Type_Struct_), std::nullopt},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        const std::vector<uint8_t> bytes = SchemaMessage(c.m_type);
        const ArrowResult<std::shared_ptr<const ArrowSchema>> schema = ReadSchema(bytes.data(), bytes.size());
        if (c.m_read)
        {
            // An assertion and not an expectation, since the lines after it use the value. A
            // failure here ends the whole test, so the later types are not tried.
            ASSERT_TRUE(schema.IsOk()) << schema.GetStatus().ToString();
            ASSERT_EQ(1, schema.GetValue()->GetNumFields());
            EXPECT_EQ(*c.m_read, schema.GetValue()->GetField(0).m_type);
            EXPECT_EQ("c", schema.GetValue()->GetField(0).m_name);
        }
        else
        {
            EXPECT_EQ(ArrowStatusCode::NotImplemented, schema.GetStatus().GetCode()) << schema.GetStatus().ToString();
            // The refusal has to name the column by index and name, so that a user can tell which
            // one cannot be read.
            EXPECT_NE(std::string::npos, schema.GetStatus().GetMessage().find("field 0 ('c')"));
        }
    }

    // int32 is readable in little-endian form, so only the byte order can cause this refusal.
    const std::vector<uint8_t> bigEndian = SchemaMessage(integer(32, true), F::Endianness_Big);
    const auto big = ReadSchema(bigEndian.data(), bigEndian.size());
    EXPECT_EQ(ArrowStatusCode::NotImplemented, big.GetStatus().GetCode());
    EXPECT_EQ("big-endian schemas are not supported", big.GetStatus().GetMessage());

    // A type id without its table, and no type at all.
    for (F::Type type : {F::Type_Int, F::Type_NONE})
    {
        const std::vector<uint8_t> bytes =
            SchemaMessage([&](B&) { return std::make_pair(type, flatbuffers::Offset<void>()); });
        const auto read = ReadSchema(bytes.data(), bytes.size());
        // These schemas are malformed rather than unsupported, hence Invalid where the refused
        // types above give NotImplemented.
        EXPECT_EQ(ArrowStatusCode::Invalid, read.GetStatus().GetCode()) << read.GetStatus().ToString();
    }

    // utf8 is accepted without the encoding, so the refusal must come from the dictionary entry.
    const std::vector<uint8_t> dictionary = SchemaMessage(empty(F::Type_Utf8), F::Endianness_Little, true);
    const auto encoded = ReadSchema(dictionary.data(), dictionary.size());
    EXPECT_EQ(ArrowStatusCode::NotImplemented, encoded.GetStatus().GetCode());
    EXPECT_NE(std::string::npos, encoded.GetStatus().GetMessage().find("dictionary-encoded"));
}

TEST(ArrowReaderStreamTest, AFailureEndsTheStream)
{
    // A schema, a batch whose offsets run back, then a valid batch: the stream stops at the fault.
    std::vector<uint8_t> stream;
    {
        flatbuffers::FlatBufferBuilder builder;
        // The string and the type are built as arguments, so they are finished before CreateField
        // starts its own table. Names and types repeat those of IntAndText, which the batches are
        // laid out for.
        const auto i = F::CreateField(builder, builder.CreateString("i"), true, F::Type_Int,
                                      F::CreateInt(builder, 32, true).Union());
        const auto s =
            F::CreateField(builder, builder.CreateString("s"), true, F::Type_Utf8, F::CreateUtf8(builder).Union());
        const auto fields = builder.CreateVector(std::vector<flatbuffers::Offset<F::Field>>{i, s});
        builder.Finish(F::CreateMessage(builder, F::MetadataVersion_V5, F::MessageHeader_Schema,
                                        F::CreateSchema(builder, F::Endianness_Little, fields).Union(), 0));
        stream = Frame(builder, {}, false);
    }
    BatchMessage bad;
    // The offset falls from 3 to 2 at index 2, while the last one, 3, still fits the data, so only
    // the order is at fault.
    bad.SetOffsets({0, 3, 2, 3});
    // The valid batch comes second on purpose: a reader that skipped the bad one would return it
    // and fail the checks below.
    for (const auto& part : {bad.Build(), BatchMessage().Build()})
    {
        stream.insert(stream.end(), part.begin(), part.end());
    }
    ArrowResult<std::unique_ptr<ArrowStreamReader>> reader = ArrowStreamReader::Open(stream.data(), stream.size());
    // Opening succeeds although a later message is bad; the fault shows only when that batch is
    // read.
    ASSERT_TRUE(reader.IsOk()) << reader.GetStatus().ToString();
    std::shared_ptr<ArrowRecordBatch> batch;
    const ArrowStatus first = reader.GetValue()->ReadNext(batch);
    EXPECT_EQ(ArrowStatusCode::Invalid, first.GetCode());
    EXPECT_EQ(nullptr, batch);
    // The second call must repeat the first failure word for word. Another message would mean that
    // the reader had moved on to the next bytes.
    EXPECT_EQ(first.ToString(), reader.GetValue()->ReadNext(batch).ToString());
    // The batch stays null after the repeated failure too, so a caller never gets rows from beyond
    // the fault.
    EXPECT_EQ(nullptr, batch);
}
