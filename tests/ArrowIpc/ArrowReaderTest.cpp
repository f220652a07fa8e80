// The reader against streams written by apache-arrow, and against truncated and corrupt input.

#include "ArrowIpc/ArrowReader.h"

#include "common/ArrowCellText.h"
#include "common/ArrowJsFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <vector>

using namespace Talvo::ArrowIpc;

namespace
{
    // The returned pointer refers to the string's own buffer, so callers keep the string in a
    // named local for as long as they read from the pointer.
    const uint8_t* Bytes(const std::string& in_text)
    {
        return reinterpret_cast<const uint8_t*>(in_text.data());
    }

    // A missing fixture records a test failure and still returns an empty string. EXPECT is used
    // because the fatal ASSERT macros need a function that returns void, so the calling test goes
    // on with the empty input.
    std::string LoadFixture(const std::string& in_name)
    {
        const std::string bytes = TalvoTest::ReadArrowFixture(in_name);
        EXPECT_FALSE(bytes.empty()) << "fixture " << in_name << " missing in '" << TalvoTest::ArrowJsFolder() << "'";
        return bytes;
    }

    // Every batch of a stream, or the failure that ended it.
    struct StreamRead
    {
        // OK means the stream ended normally; otherwise it is the failure of opening the stream or
        // of reading a batch.
        ArrowStatus m_status;
        // Stays null when opening failed, so a null schema separates that case from a valid stream
        // that has no batches.
        std::shared_ptr<const ArrowSchema> m_schema;
        std::vector<std::shared_ptr<ArrowRecordBatch>> m_batches;
    };

    // Opens the stream and then pulls batches until the reader stops. Both kinds of failure end up
    // in m_status, so a test need not know whether opening or a later batch went wrong.
    StreamRead ReadStream(const uint8_t* in_data, size_t in_size)
    {
        StreamRead read;
        ArrowResult<std::unique_ptr<ArrowStreamReader>> reader = ArrowStreamReader::Open(in_data, in_size);
        if (!reader.IsOk())
        {
            read.m_status = reader.GetStatus();
            return read;
        }
        read.m_schema = reader.GetValue()->GetSchema();
        for (;;)
        {
            // A fresh pointer for each turn, so a batch from the turn before cannot be mistaken
            // for a new one.
            std::shared_ptr<ArrowRecordBatch> batch;
            read.m_status = reader.GetValue()->ReadNext(batch);
            // There are two ways out: a failed status, or an OK status with a null batch, which
            // marks the end of the stream. Batches read before a failure stay in the result, and
            // the corruption test reads their cells too.
            if (!read.m_status.IsOk() || !batch)
            {
                return read;
            }
            read.m_batches.push_back(batch);
        }
    }

    // Renders one column as text so that all types can be compared in the same way. A column that
    // does not exist gives an empty vector, which shows up as a failed comparison and not as a
    // null dereference.
    std::vector<std::string> Column(const ArrowRecordBatch& in_batch, int in_column)
    {
        std::vector<std::string> cells;
        const ArrowArray* array = in_batch.GetColumn(in_column);
        for (int64_t row = 0; array && row < array->GetLength(); ++row)
        {
            cells.push_back(TalvoTest::ArrowCellText(*array, row));
        }
        return cells;
    }

    // The table that make-fixtures.mjs writes as all-types.arrows, column by column.
    struct ExpectedColumn
    {
        const char* m_name;
        ArrowTypeId m_type;
        // Cells in the form ArrowCellText gives them: NULL for a null, and x followed by hex
        // digits for binary. An empty binary value is therefore "x", distinct from a null.
        std::vector<std::string> m_cells;
    };

    const std::vector<ExpectedColumn>& AllTypes()
    {
        // Built once on first use and shared by reference. The position in the list is the column
        // index in the batch, and some tests address columns by that number (1 is i8, 7 is s), so
        // new entries belong at the end.
        static const std::vector<ExpectedColumn> columns = {
            {"b", ArrowTypeId::Boolean, {"true", "NULL", "false", "true", "NULL", "true", "false", "true", "false"}},
            {"i8", ArrowTypeId::Int8, {"-128", "127", "NULL", "0", "1", "-1", "2", "3", "4"}},
            {"i16", ArrowTypeId::Int16, {"-32768", "NULL", "32767", "5", "-5", "6", "7", "8", "9"}},
            {"i32", ArrowTypeId::Int32, {"-2147483648", "0", "NULL", "2147483647", "42", "1", "2", "3", "4"}},
            {"i64",
             ArrowTypeId::Int64,
             {"-9223372036854775808", "NULL", "9223372036854775807", "0", "-1", "1", "2", "3", "4"}},
            {"f32", ArrowTypeId::Float32, {"1.5", "-0.25", "NULL", "3e+38", "0", "1", "2", "3", "4"}},
            {"f64", ArrowTypeId::Float64, {"1e+308", "NULL", "-2.5", "0.1", "0", "1", "2", "3", "4"}},
            {"s", ArrowTypeId::Utf8, {"a", "", "NULL", "h\xc3\xa9llo", "sixteen bytes!!!", "x", "yy", "zzz", "NULL"}},
            {"bin", ArrowTypeId::Binary, {"x000102", "x", "NULL", "xFF", "x00", "x01", "x02", "x03", "x04"}},
            {"d",
             ArrowTypeId::Date32,
             {"1970-01-01", "1969-12-31", "NULL", "2022-01-08", "0001-01-01", "1970-01-02", "1970-01-03", "1970-01-04",
              "1970-01-05"}},
        };
        return columns;
    }

    // Checks names, types and cells against the table from in_firstRow onward. A fatal failure in
    // here leaves only this function, not the test that called it.
    void ExpectAllTypes(const ArrowRecordBatch& in_batch, size_t in_firstRow)
    {
        const auto& expected = AllTypes();
        // Fatal on a mismatch because the loop below uses the expected count to index the schema's
        // fields.
        ASSERT_EQ(static_cast<int>(expected.size()), in_batch.GetNumColumns());
        for (size_t c = 0; c < expected.size(); ++c)
        {
            SCOPED_TRACE(expected[c].m_name);
            const ArrowField& field = in_batch.GetSchema()->GetField(static_cast<int>(c));
            EXPECT_EQ(expected[c].m_name, field.m_name);
            EXPECT_EQ(expected[c].m_type, field.m_type);
            // Drops the rows before the slice: with in_firstRow 3, the nine cells become the six
            // of rows 3 to 8. in_firstRow must not exceed nine.
            const std::vector<std::string> cells(expected[c].m_cells.begin() + in_firstRow, expected[c].m_cells.end());
            EXPECT_EQ(cells, Column(in_batch, static_cast<int>(c)));
        }
    }

    // Start offsets of the messages of a stream, and its length.
    std::vector<size_t> MessageBounds(const std::string& in_stream)
    {
        // The leading 0 makes the list one longer than the number of messages, so message i spans
        // bounds[i] up to bounds[i + 1]. A schema followed by three batches gives five entries.
        std::vector<size_t> bounds{0};
        ArrowMessageReader reader(Bytes(in_stream), in_stream.size());
        ArrowMessage message;
        for (;;)
        {
            ArrowResult<bool> read = reader.ReadNextMessage(message);
            EXPECT_TRUE(read.IsOk()) << read.GetStatus().ToString();
            if (!read.IsOk() || !read.GetValue())
            {
                return bounds;
            }
            // Recorded only after a message was read, so the position is both the end of that
            // message and the start of whatever follows.
            bounds.push_back(reader.GetPosition());
        }
    }
}

TEST(ArrowReaderTest, ReadsEveryTypeWithNullsInBothFramings)
{
    for (const char* name : {"all-types.arrows", "all-types-legacy.arrows"})
    {
        SCOPED_TRACE(name);
        const std::string stream = LoadFixture(name);
        const StreamRead read = ReadStream(Bytes(stream), stream.size());
        ASSERT_TRUE(read.m_status.IsOk()) << read.m_status.ToString();
        ASSERT_EQ(1u, read.m_batches.size());
        EXPECT_EQ(9, read.m_batches[0]->GetNumRows());
        ExpectAllTypes(*read.m_batches[0], 0);
        // The ten columns have indexes 0 to 9, so 10 is the first index out of range, and it must
        // give null.
        EXPECT_EQ(nullptr, read.m_batches[0]->GetColumn(10));
    }
}

TEST(ArrowReaderTest, ColumnsWithoutNullsHaveNoBitmap)
{
    // Rows 3 to 8 of the sliced fixture hold no NULL in the integer columns.
    const std::string stream = LoadFixture("sliced.arrows");
    const StreamRead read = ReadStream(Bytes(stream), stream.size());
    ASSERT_TRUE(read.m_status.IsOk()) << read.m_status.ToString();
    ASSERT_EQ(1u, read.m_batches.size());
    // Column 1 is i8. Its only NULL is in row 2 of the full table, just before the slice, so the
    // slice must count none and carry no bitmap.
    const ArrowArray* i8 = read.m_batches[0]->GetColumn(1);
    ASSERT_NE(nullptr, i8);
    EXPECT_EQ(0, i8->GetNullCount());
    EXPECT_EQ(nullptr, i8->GetNullBitmap());
    const ArrowArray* s = read.m_batches[0]->GetColumn(7);
    // Column 7 is s. Of its NULLs in rows 2 and 8 only the latter lies in the slice, as its last
    // row.
    EXPECT_EQ(1, s->GetNullCount());
    EXPECT_GE(s->GetNullBitmapSize(), 1);
}

TEST(ArrowReaderTest, ReadsASlicedTableFromItsOffsets)
{
    const std::string stream = LoadFixture("sliced.arrows");
    const StreamRead read = ReadStream(Bytes(stream), stream.size());
    ASSERT_TRUE(read.m_status.IsOk()) << read.m_status.ToString();
    ASSERT_EQ(1u, read.m_batches.size());
    EXPECT_EQ(6, read.m_batches[0]->GetNumRows());
    // Row 3 is not a multiple of eight, so bit-packed booleans and validity bits of the slice
    // start in the middle of a byte of the full table. A reader that got this wrong would show
    // shifted cells here.
    ExpectAllTypes(*read.m_batches[0], 3);
}

TEST(ArrowReaderTest, ReadsTheNullTypeWithoutBuffers)
{
    // A null column between others, whole and sliced: the columns after it read their own
    // buffers, and the null column reads NULL everywhere without a bitmap.
    const std::string stream = LoadFixture("null-type.arrows");
    const StreamRead read = ReadStream(Bytes(stream), stream.size());
    ASSERT_TRUE(read.m_status.IsOk()) << read.m_status.ToString();
    ASSERT_EQ(3, read.m_schema->GetNumFields());
    EXPECT_EQ(ArrowTypeId::Null, read.m_schema->GetField(0).m_type);
    EXPECT_STREQ("null", GetTypeName(ArrowTypeId::Null));
    ASSERT_EQ(2u, read.m_batches.size());
    const std::vector<std::string> times = {"2024-02-29 23:59:59.123456", "NULL", "1970-01-01 00:00:00",
                                            "0001-01-01 00:00:00", "9999-12-31 23:59:59.999999"};
    for (size_t b = 0; b < 2; ++b)
    {
        SCOPED_TRACE(b);
        // The second batch holds the same rows from index 2 on: 5 - 2 = 3 rows, with the numbers
        // 3, 4 and 5.
        const size_t first = (0 == b) ? 0 : 2;
        const ArrowRecordBatch& batch = *read.m_batches[b];
        const int64_t rows = static_cast<int64_t>(5 - first);
        ASSERT_EQ(rows, batch.GetNumRows());
        const ArrowArray& voids = *batch.GetColumn(0);
        // Every row counts as null although there is no bitmap. For other types a missing bitmap
        // means no nulls, so the type has to be looked at before the bitmap.
        EXPECT_EQ(rows, voids.GetNullCount());
        EXPECT_EQ(nullptr, voids.GetNullBitmap());
        EXPECT_EQ(std::vector<std::string>(static_cast<size_t>(rows), "NULL"), Column(batch, 0));
        const std::vector<std::string> numbers = {"1", "NULL", "3", "4", "5"};
        EXPECT_EQ(std::vector<std::string>(numbers.begin() + first, numbers.end()), Column(batch, 1));
        EXPECT_EQ(std::vector<std::string>(times.begin() + first, times.end()), Column(batch, 2));
    }

    // Against a given schema, a batch that gives the null field buffers of its own is refused.
    const auto nullAndInt = std::make_shared<ArrowSchema>(std::vector<ArrowField>{
        {"z", ArrowTypeId::Null, true}, {"n", ArrowTypeId::Int32, true}, {"t", ArrowTypeId::Utf8, true}});
    // Differs from the schema above only in the type of z. Int32 needs buffers that the batch does
    // not supply for its null column, so the read must fail on the buffers.
    const auto shifted = std::make_shared<ArrowSchema>(std::vector<ArrowField>{
        {"z", ArrowTypeId::Int32, true}, {"n", ArrowTypeId::Int32, true}, {"t", ArrowTypeId::Utf8, true}});
    ArrowMessageReader messages(Bytes(stream), stream.size());
    ArrowMessage message;
    // The first call reads the schema message and the second replaces it with the first batch,
    // which both reads below then use.
    ASSERT_TRUE(messages.ReadNextMessage(message).IsOk());
    ASSERT_TRUE(messages.ReadNextMessage(message).IsOk());
    // The same message is accepted with the matching schema, which shows that the refusal after it
    // comes from the schema alone.
    EXPECT_TRUE(ReadRecordBatch(message, nullAndInt).IsOk());
    const ArrowResult<std::shared_ptr<ArrowRecordBatch>> refused = ReadRecordBatch(message, shifted);
    ASSERT_FALSE(refused.IsOk());
    EXPECT_NE(std::string::npos, refused.GetStatus().GetMessage().find("buffers where its schema needs"))
        << refused.GetStatus().ToString();
}

TEST(ArrowReaderTest, ReadsEmptyBatchesAndStreamsWithoutBatches)
{
    const std::string stream = LoadFixture("three-batches.arrows");
    const StreamRead read = ReadStream(Bytes(stream), stream.size());
    ASSERT_TRUE(read.m_status.IsOk()) << read.m_status.ToString();
    ASSERT_EQ(3u, read.m_batches.size());
    EXPECT_EQ((std::vector<std::string>{"1", "2", "3"}), Column(*read.m_batches[0], 0));
    EXPECT_EQ((std::vector<std::string>{"one", "two", "NULL"}), Column(*read.m_batches[0], 1));
    // An empty batch in the middle must not look like the end of the stream: ReadStream stops on a
    // null batch, not on zero rows, and so still reaches the third one.
    EXPECT_EQ(0, read.m_batches[1]->GetNumRows());
    EXPECT_EQ(2, read.m_batches[1]->GetNumColumns());
    EXPECT_EQ((std::vector<std::string>{"four"}), Column(*read.m_batches[2], 1));

    const std::string ten = LoadFixture("ten-rows.arrows");
    const StreamRead tenRows = ReadStream(Bytes(ten), ten.size());
    ASSERT_TRUE(tenRows.m_status.IsOk()) << tenRows.m_status.ToString();
    ASSERT_EQ(2u, tenRows.m_batches.size());
    EXPECT_EQ((std::vector<std::string>{"6", "7", "8", "9"}), Column(*tenRows.m_batches[1], 0));

    const std::string schemaOnly = LoadFixture("schema-only.arrows");
    const StreamRead none = ReadStream(Bytes(schemaOnly), schemaOnly.size());
    ASSERT_TRUE(none.m_status.IsOk()) << none.m_status.ToString();
    ASSERT_NE(nullptr, none.m_schema);
    EXPECT_EQ(2, none.m_schema->GetNumFields());
    EXPECT_TRUE(none.m_batches.empty());
}

TEST(ArrowReaderTest, ReadsSingleMessagesAgainstAGivenSchema)
{
    // The in-line form: a schema message on its own, then each batch message on its own.
    const std::string stream = LoadFixture("three-batches.arrows");
    const std::vector<size_t> bounds = MessageBounds(stream);
    ASSERT_EQ(5u, bounds.size());
    // bounds[1] is the end of the first message, so only the schema's bytes are passed.
    ArrowResult<std::shared_ptr<const ArrowSchema>> schema = ReadSchema(Bytes(stream), bounds[1]);
    ASSERT_TRUE(schema.IsOk()) << schema.GetStatus().ToString();
    const int64_t rows[] = {3, 0, 1};
    // Starts at 1 to skip the schema and stops while bounds[i + 1] still exists. With five bounds,
    // i runs from 1 to 3 and rows[i - 1] gives 3, 0 and 1.
    for (size_t i = 1; i + 1 < bounds.size(); ++i)
    {
        SCOPED_TRACE(i);
        // A copy of its own, so ASan sees any read past the message.
        const std::string message = stream.substr(bounds[i], bounds[i + 1] - bounds[i]);
        ArrowResult<std::shared_ptr<ArrowRecordBatch>> batch =
            ReadRecordBatch(Bytes(message), message.size(), schema.GetValue());
        ASSERT_TRUE(batch.IsOk()) << batch.GetStatus().ToString();
        EXPECT_EQ(rows[i - 1], batch.GetValue()->GetNumRows());
    }

    // A schema message where a batch belongs, and a batch where the schema belongs.
    ArrowResult<std::shared_ptr<ArrowRecordBatch>> notBatch =
        ReadRecordBatch(Bytes(stream), bounds[1], schema.GetValue());
    EXPECT_EQ(ArrowStatusCode::Invalid, notBatch.GetStatus().GetCode());
    ArrowResult<std::shared_ptr<const ArrowSchema>> notSchema =
        ReadSchema(Bytes(stream) + bounds[1], bounds[2] - bounds[1]);
    EXPECT_EQ(ArrowStatusCode::Invalid, notSchema.GetStatus().GetCode());
    // Empty input holds no message.
    EXPECT_FALSE(ReadRecordBatch(Bytes(stream), 0, schema.GetValue()).IsOk());
}

TEST(ArrowReaderTest, RefusesDictionaryEncodedFields)
{
    const std::string stream = LoadFixture("dictionary.arrows");
    const StreamRead read = ReadStream(Bytes(stream), stream.size());
    EXPECT_EQ(ArrowStatusCode::NotImplemented, read.m_status.GetCode());
    EXPECT_NE(std::string::npos, read.m_status.GetMessage().find("dictionary")) << read.m_status.ToString();
}

TEST(ArrowReaderTest, TruncatedStreamsFailUnlessCutBetweenMessages)
{
    for (const char* name : {"all-types.arrows", "all-types-legacy.arrows", "three-batches.arrows"})
    {
        SCOPED_TRACE(name);
        const std::string stream = LoadFixture(name);
        const std::vector<size_t> bounds = MessageBounds(stream);
        // Starts at 1 because bounds holds 0, which would make an empty input count as a cut
        // between messages. The full length is left out, as nothing is cut there.
        for (size_t size = 1; size < stream.size(); ++size)
        {
            // Heap copy of exactly size bytes: any read past the cut is an ASan failure.
            const std::vector<uint8_t> cut(stream.begin(), stream.begin() + size);
            const StreamRead read = ReadStream(cut.data(), cut.size());
            // A cut exactly after a message must read as a normal end, even without an end marker;
            // at bounds[1] that is a schema with no batches. One byte more or less falls inside a
            // message and must fail.
            const bool atBoundary = std::find(bounds.begin(), bounds.end(), size) != bounds.end();
            EXPECT_EQ(atBoundary, read.m_status.IsOk()) << "cut at " << size << ": " << read.m_status.ToString();
        }
    }
}

TEST(ArrowReaderTest, CorruptBytesGiveAStatusOrValidValues)
{
    // Every byte of the stream inverted in turn: the reader either fails or returns arrays whose
    // every cell can be read (ASan checks that the reads stay inside the copy).
    const std::string stream = LoadFixture("all-types.arrows");
    size_t failures = 0;
    for (size_t i = 0; i < stream.size(); ++i)
    {
        // A new copy for each turn keeps the damage to a single byte. It is declared before the
        // read result, so it outlives the batches made from it.
        std::vector<uint8_t> bytes(stream.begin(), stream.end());
        bytes[i] ^= 0xFF;
        const StreamRead read = ReadStream(bytes.data(), bytes.size());
        // A success is legitimate as well: an inverted byte inside the values, for example, just
        // gives another number.
        failures += read.m_status.IsOk() ? 0 : 1;
        for (const auto& batch : read.m_batches)
        {
            for (int c = 0; c < batch->GetNumColumns(); ++c)
            {
                // The text is thrown away, as the call is made only to touch each cell. No
                // expected values exist for damaged data.
                Column(*batch, c);
            }
        }
    }
    // Inverting any metadata byte or length word must be noticed somewhere.
    EXPECT_GT(failures, 0u);
}
