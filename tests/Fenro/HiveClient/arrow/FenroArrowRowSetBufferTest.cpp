// The Arrow row-set buffer over batches and streams written by apache-arrow: every type with
// NULLs, sub-page walks over in-line batches and result files, LZ4, and refused input.

#include "Fenro/HiveClient/FenroArrowRowSetBuffer.h"

#include "ArrowIpc/ArrowMessageReader.h"
#include "ArrowIpc/ArrowSchema.h"
#include "Fenro/HiveClient/FenroColumnSegmentFill.h"
#include "Fenro/Utils/FenroSettings.h"
#include "Support/PlatformAbstraction/CriticalSection.h"
#include "common/ArrowJsFixtures.h"
#include "common/ErrorText.h"
#include "common/RecordingLogger.h"
#include "tests/Fenro/HiveClient/arrow/ArrowBufferTestSupport.h"
#include "testserver/protocol/ArrowBatchWriter.h"

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace Talvo::Fenro;
using namespace TalvoTest::ArrowBuffer;
namespace hs2 = apache::hive::service::cli::thrift;

std::string LoadFixture(const std::string& in_name)
{
    const std::string bytes = TalvoTest::ReadArrowFixture(in_name);
    // A missing fixture is recorded as a failure but does not stop the caller, which goes on with
    // empty bytes.
    EXPECT_FALSE(bytes.empty()) << "fixture " << in_name << " missing in '" << TalvoTest::ArrowJsFolder() << "'";
    return bytes;
}

// The record-batch messages of a stream, each as the bytes of one in-line batch.
std::vector<std::string> BatchMessages(const std::string& in_stream)
{
    std::vector<std::string> messages;
    Talvo::ArrowIpc::ArrowMessageReader reader(reinterpret_cast<const uint8_t*>(in_stream.data()), in_stream.size());
    Talvo::ArrowIpc::ArrowMessage message;
    // Start of the message about to be read. The reader's position after a message is its end, so
    // the two bound the framing, metadata and body together.
    size_t start = 0;
    // The first message of a stream is its schema. It is not returned, but start still moves past
    // it.
    for (bool isSchema = true;; isSchema = false)
    {
        auto read = reader.ReadNextMessage(message);
        EXPECT_TRUE(read.IsOk()) << read.GetStatus().ToString();
        // A false value is the end of the stream. On an error, the messages found so far are
        // returned.
        if (!read.IsOk() || !read.GetValue())
        {
            return messages;
        }
        if (!isSchema)
        {
            messages.push_back(in_stream.substr(start, reader.GetPosition() - start));
        }
        start = reader.GetPosition();
    }
}

// The columns of all-types.arrows, as the server would describe them.
std::vector<hs2::TColumnDesc> AllTypesDescs()
{
    // Tests address these columns by position: 3 is i32, 4 is i64, 7 is the text, 8 the binary and
    // 9 the date.
    return {Desc("b", hs2::TTypeId::BOOLEAN_TYPE), Desc("i8", hs2::TTypeId::TINYINT_TYPE),
            Desc("i16", hs2::TTypeId::SMALLINT_TYPE), Desc("i32", hs2::TTypeId::INT_TYPE),
            Desc("i64", hs2::TTypeId::BIGINT_TYPE), Desc("f32", hs2::TTypeId::FLOAT_TYPE),
            Desc("f64", hs2::TTypeId::DOUBLE_TYPE), Desc("s", hs2::TTypeId::STRING_TYPE),
            Desc("bin", hs2::TTypeId::BINARY_TYPE), Desc("d", hs2::TTypeId::DATE_TYPE)};
}

// all-types.arrows row by row, as make-fixtures.mjs writes it.
const std::vector<std::vector<std::string>> ALL_TYPES_ROWS = {
    {"true", "-128", "-32768", "-2147483648", "-9223372036854775808", "1.5", "1e+308", "a", "x000102", "1970-01-01"},
    {"NULL", "127", "NULL", "0", "NULL", "-0.25", "NULL", "", "x", "1969-12-31"},
    {"false", "NULL", "32767", "NULL", "9223372036854775807", "NULL", "-2.5", "NULL", "NULL", "NULL"},
    {"true", "0", "5", "2147483647", "0", "3e+38", "0.1", "h\xc3\xa9llo", "xFF", "2022-01-08"},
    {"NULL", "1", "-5", "42", "-1", "0", "0", "sixteen bytes!!!", "x00", "0001-01-01"},
    {"true", "-1", "6", "1", "1", "1", "1", "x", "x01", "1970-01-02"},
    {"false", "2", "7", "2", "2", "2", "2", "yy", "x02", "1970-01-03"},
    {"true", "3", "8", "3", "3", "3", "3", "zzz", "x03", "1970-01-04"},
    {"false", "4", "9", "4", "4", "4", "4", "NULL", "x04", "1970-01-05"},
};

// Feeds a buffer made by the factory with in-line batches or a result file, by setting the fields
// the client would set and then calling NewRowSetFetched. Tests then move through sub-pages and
// compare text. Some tests call SetUp again in a loop to start each case with a new buffer.
class ArrowRowSetBufferTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // m_buffer owns the object; m_arrow points to the same one for the derived class's
        // members, so it is set anew whenever the buffer is replaced.
        m_buffer.reset(FenroRowSetBuffer::CreateRowSetBuffer(m_log, m_settings));
        m_arrow = dynamic_cast<FenroArrowRowSetBuffer*>(m_buffer.get());
        // With default settings the factory has to pick the Arrow buffer, or nothing below would
        // test it.
        ASSERT_NE(nullptr, m_arrow);
        m_descs = AllTypesDescs();
        // The buffer gets the address of m_descs. Tests later assign new descriptions to m_descs
        // without calling this again, so the vector object itself has to stay the same.
        m_buffer->SetHS2ResultSetColsMetadata(&m_descs);
    }

    // Loads in-line batches as the client does: a fresh reply, the summed row count, then the
    // new-row-set call.
    // in_changeFrame, when given, alters each LZ4 frame as the server sent it.
    void LoadInline(const std::vector<std::pair<std::string, int64_t>>& in_batches, talvo_uint64 in_startRow = 0,
                    bool in_lz4 = false, const std::function<void(size_t, std::string&)>& in_changeFrame = nullptr)
    {
        hs2::TFetchResultsResp reply;
        reply.__isset.results = true;
        reply.results.__isset.arrowBatches = true;
        talvo_uint64 rows = 0;
        for (const auto& batch : in_batches)
        {
            hs2::TSparkArrowBatch arrowBatch;
            arrowBatch.batch = in_lz4 ? Lz4Frame(batch.first) : batch.first;
            // The index handed to the callback is the number of batches already in the reply, so
            // the first frame gets 0.
            if (in_lz4 && in_changeFrame)
            {
                in_changeFrame(reply.results.arrowBatches.size(), arrowBatch.batch);
            }
            arrowBatch.rowCount = batch.second;
            reply.results.arrowBatches.push_back(arrowBatch);
            // A negative count adds nothing to the sum; cast directly, it would wrap to a huge
            // unsigned number. The batch itself keeps the count it was given.
            rows += static_cast<talvo_uint64>(std::max<int64_t>(0, batch.second));
        }
        m_buffer->m_isUrlBasedSet = false;
        m_buffer->m_rowSetBufferStartRowIdx = in_startRow;
        // Replaces the whole reply, including any columns an earlier load had filled.
        m_buffer->m_fetchResultsResp = reply;
        m_buffer->m_numRows = rows;
        m_buffer->m_hasRows = 0 != rows;
        m_buffer->m_isLz4Compressed = in_lz4;
        // Comes last, because the call works from the fields set above.
        m_buffer->NewRowSetFetched();
    }

    // Places a result file as the download manager does.
    void LoadFile(const std::string& in_bytes, talvo_uint64 in_linkRows, talvo_uint64 in_startRow = 0)
    {
        // An empty reply removes in-line batches and columns of an earlier load, leaving the file
        // as the one source of rows.
        m_buffer->m_fetchResultsResp = hs2::TFetchResultsResp();
        m_buffer->m_fetchResultsResp.__isset.results = true;
        m_buffer->m_resultFileData.Attach(new FenroResultFileBytes(in_bytes.data(), in_bytes.size()));
        m_buffer->m_isUrlBasedSet = true;
        m_buffer->m_hasRows = true;
        // The count the link promises, which may differ from the rows in the file: a smaller one
        // cuts the result short, a larger one is an error.
        m_buffer->m_numRows = in_linkRows;
        m_buffer->m_rowSetBufferStartRowIdx = in_startRow;
        m_buffer->NewRowSetFetched();
    }

    std::vector<std::vector<std::string>> SubPageRows()
    {
        // Qualified, because the member's name hides the free function. The width comes from the
        // descriptions, so further fields of a file are not read.
        return TalvoTest::ArrowBuffer::SubPageRows(*m_buffer, m_descs.size());
    }

    // Every sub-page left, as "start-end" and the first column's cells.
    std::vector<std::string> Walk()
    {
        std::vector<std::string> pages;
        while (m_buffer->MoveToNextNonEmptySubPage())
        {
            // Row numbers start again at 0 in each batch, so two pages in a row can read "0-3:"
            // and "0-4:".
            std::string page = std::to_string(m_buffer->m_subPageStartRowIdx) + "-" +
                std::to_string(m_buffer->m_subPageEndRowIdx) + ":";
            for (const auto& row : SubPageRows())
            {
                page += " " + row.at(0);
            }
            pages.push_back(page);
        }
        return pages;
    }

    // Members are destroyed in reverse order, so the log, the settings and the descriptions
    // outlive the buffer that was built with them.
    TalvoTest::RecordingLogger m_log;
    // Declared ahead of the settings, which receive their addresses when constructed.
    Talvo::Support::CriticalSection m_a, m_b, m_c;
    FenroSettings m_settings{&m_a, &m_b, &m_c};
    std::vector<hs2::TColumnDesc> m_descs;
    std::unique_ptr<FenroRowSetBuffer> m_buffer;
    FenroArrowRowSetBuffer* m_arrow = nullptr;
};

// Loads the same nine rows from four sources, each copied and in place, and expects the same text
// from all eight combinations.
TEST_F(ArrowRowSetBufferTest, ReadsEveryTypeWithNullsFromEachForm)
{
    const std::string stream = LoadFixture("all-types.arrows");
    const std::vector<std::string> batches = BatchMessages(stream);
    ASSERT_EQ(1u, batches.size());
    const std::string legacy = LoadFixture("all-types-legacy.arrows");
    struct Case
    {
        const char* m_form;
        // Deferred, so that each source is loaded again after m_isReadInPlace has changed.
        std::function<void()> m_load;
    };
    const Case cases[] = {
        {"in-line", [&] { LoadInline({{batches[0], 9}}); }},
        {"in-line, LZ4", [&] { LoadInline({{batches[0], 9}}, 0, true); }},
        {"in-line, length-only framing", [&] { LoadInline({{BatchMessages(legacy).at(0), 9}}); }},
        {"result file", [&] { LoadFile(stream, 9); }},
    };
    // Copied into the row set's columns, or (result fetching) text, bytes and numbers read in the
    // batch.
    for (bool isReadInPlace : {false, true})
    {
        m_buffer->m_isReadInPlace = isReadInPlace;
        for (const Case& c : cases)
        {
            SCOPED_TRACE(std::string(c.m_form) + (isReadInPlace ? ", in place" : ", copied"));
            c.m_load();
            // Arrow sets a bit for a value that is present, while a Thrift nulls string sets it
            // for a NULL. The null cursor needs this flag to read the bits the right way round.
            EXPECT_TRUE(m_buffer->m_isNullBitValidityBit);
            ASSERT_TRUE(m_buffer->MoveToNextNonEmptySubPage());
            EXPECT_EQ(0u, m_buffer->m_subPageStartRowIdx);
            EXPECT_EQ(9u, m_buffer->m_subPageEndRowIdx);
            EXPECT_EQ(ALL_TYPES_ROWS, SubPageRows());
            // Floats are widened; the rest, booleans as their bits and dates as their day counts,
            // stays in the batch.
            std::vector<bool> inPlace;
            for (const FenroInPlaceValues& values : m_buffer->m_inPlaceValues)
            {
                inPlace.push_back(values.m_isInPlace);
            }
            const std::vector<bool> leftInBatch = {true, true, true, true, true, false, true, true, true, true};
            // Copying leaves the list of in-place values empty and not filled with false, so the
            // copied case compares with an empty vector.
            EXPECT_EQ(isReadInPlace ? leftInBatch : std::vector<bool>(), inPlace);
            // The nine rows are one batch, hence one sub-page.
            EXPECT_FALSE(m_buffer->MoveToNextNonEmptySubPage());
        }
    }
}

TEST_F(ArrowRowSetBufferTest, NumbersNotAlignedForTheirTypeAreCopied)
{
    // The batch in length-only framing, its continuation marker dropped: the body moves by four
    // bytes, off the alignment of 64-bit values.
    const std::string batch = BatchMessages(LoadFixture("all-types.arrows")).at(0);
    // Makes sure that the four bytes dropped below are the marker and not part of the length.
    ASSERT_EQ(std::string(4, '\xff'), batch.substr(0, 4));
    m_buffer->m_isReadInPlace = true;
    // A value at offset 64 of the message moves to 60, which still divides by 4 but no longer by
    // 8. The 64-bit columns therefore have to be copied, with the same text as a result.
    LoadInline({{batch.substr(4), 9}});
    ASSERT_TRUE(m_buffer->MoveToNextNonEmptySubPage());
    EXPECT_EQ(ALL_TYPES_ROWS, SubPageRows());
    std::vector<bool> inPlace;
    for (const FenroInPlaceValues& values : m_buffer->m_inPlaceValues)
    {
        inPlace.push_back(values.m_isInPlace);
    }
    // Bits have no alignment; day counts keep theirs of four bytes.
    EXPECT_EQ((std::vector<bool>{true, true, true, true, false, false, false, true, true, true}), inPlace);
}

TEST_F(ArrowRowSetBufferTest, VoidAndLocalTimestampColumnsReadFromEachForm)
{
    // SELECT NULL gives a VOID column (Arrow's null type); TIMESTAMP_LTZ arrives as text.
    m_descs = {Desc("z", hs2::TTypeId::NULL_TYPE), Desc("n", hs2::TTypeId::INT_TYPE),
               Desc("t", hs2::TTypeId::TIMESTAMPLOCALTZ_TYPE)};
    // Arrow's null type carries no validity bitmap, so the NULLs of column z cannot be taken from
    // the batch: the buffer has to supply them for every row.
    const std::string stream = LoadFixture("null-type.arrows");
    const std::vector<std::string> batches = BatchMessages(stream);
    ASSERT_EQ(2u, batches.size());
    // The first batch holds all five rows, the second the last three of them, so the file's link
    // count is 5 + 3 = 8.
    const std::vector<std::vector<std::string>> rows = {
        {"NULL", "1", "2024-02-29 23:59:59.123456"}, {"NULL", "NULL", "NULL"},
        {"NULL", "3", "1970-01-01 00:00:00"}, {"NULL", "4", "0001-01-01 00:00:00"},
        {"NULL", "5", "9999-12-31 23:59:59.999999"}};
    struct Case
    {
        const char* m_form;
        std::function<void()> m_load;
    };
    const Case cases[] = {
        {"in-line", [&] { LoadInline({{batches[0], 5}, {batches[1], 3}}); }},
        {"in-line, LZ4", [&] { LoadInline({{batches[0], 5}, {batches[1], 3}}, 0, true); }},
        {"result file", [&] { LoadFile(stream, 8); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_form);
        c.m_load();
        ASSERT_TRUE(m_buffer->MoveToNextNonEmptySubPage());
        EXPECT_EQ(rows, SubPageRows());
        // The sliced second batch after the whole one: the VOID column's cells stay NULL.
        ASSERT_TRUE(m_buffer->MoveToNextNonEmptySubPage());
        // Skipping two of the five rows leaves those of the second batch, whose own row numbers
        // start at 0.
        EXPECT_EQ(std::vector<std::vector<std::string>>(rows.begin() + 2, rows.end()), SubPageRows());
        EXPECT_FALSE(m_buffer->MoveToNextNonEmptySubPage());
    }
}

TEST_F(ArrowRowSetBufferTest, SlicedTablesAndColumnsWithoutNulls)
{
    // Rows 3 to 8, written from a slice: the writer carries the slice's offsets.
    const std::string stream = LoadFixture("sliced.arrows");
    // The slice begins at row 3 of the table and the reply starts 2 rows into it, so the first row
    // expected is 3 + 2 = 5.
    const std::vector<std::vector<std::string>> expected(ALL_TYPES_ROWS.begin() + 5, ALL_TYPES_ROWS.end());
    // Text read in the batch starts at the slice's own offset.
    m_buffer->m_isReadInPlace = true;
    // The start row lies inside the batch, so reading has to add it to the offsets the slice
    // already has.
    LoadInline({{BatchMessages(stream).at(0), 6}}, 2);
    ASSERT_TRUE(m_buffer->MoveToNextNonEmptySubPage());
    EXPECT_EQ(expected, SubPageRows());
    m_buffer->m_isReadInPlace = false;
    LoadInline({{BatchMessages(stream).at(0), 6}}, 2);
    ASSERT_TRUE(m_buffer->MoveToNextNonEmptySubPage());
    // The sub-page keeps the batch's numbering: it starts at 2 and does not count again from 0.
    EXPECT_EQ(2u, m_buffer->m_subPageStartRowIdx);
    EXPECT_EQ(expected, SubPageRows());
    // The integer columns of these rows hold no NULL: their nulls strings stay empty.
    EXPECT_TRUE(m_buffer->m_fetchResultsResp.results.columns[1].byteVal.nulls.empty());
    // The last row's text is NULL, so this column does need its bitmap.
    EXPECT_FALSE(m_buffer->m_fetchResultsResp.results.columns[7].stringVal.nulls.empty());
}

TEST_F(ArrowRowSetBufferTest, InlineSubPagesFollowTheStartRowAndSkipEmptyBatches)
{
    m_descs = {Desc("n", hs2::TTypeId::INT_TYPE)};
    // Batches of 3, 0, 4, 1 and 5 rows holding 0 to 12.
    const std::vector<std::string> b = BatchMessages(LoadFixture("sub-pages.arrows"));
    ASSERT_EQ(5u, b.size());
    struct Case
    {
        const char* m_name;
        std::vector<std::pair<std::string, int64_t>> m_batches;
        // Counted over all batches of the reply, whereas the numbers in m_pages count within one
        // batch.
        talvo_uint64 m_startRow;
        std::vector<std::string> m_pages;
    };
    // From row 5, the batches of 3 and 0 rows are passed over and 5 - 3 = 2 rows of the third are
    // skipped, which leaves its rows 2 and 3 with the values 5 and 6. A start equal to the row
    // count, as in 3 of 3, leaves no page.
    const Case cases[] = {
        {"3, 0, 4 from row 5", {{b[0], 3}, {b[1], 0}, {b[2], 4}}, 5, {"2-4: 5 6"}},
        {"1, 5 from row 1", {{b[3], 1}, {b[4], 5}}, 1, {"0-5: 8 9 10 11 12"}},
        {"3, 0, 4 from row 0", {{b[0], 3}, {b[1], 0}, {b[2], 4}}, 0, {"0-3: 0 1 2", "0-4: 3 4 5 6"}},
        {"start past the rows", {{b[0], 3}}, 3, {}},
        {"no batches", {}, 0, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        LoadInline(c.m_batches, c.m_startRow);
        EXPECT_EQ(c.m_pages, Walk());
        // Walk has already reached the end; asking once more has to give the same answer and not
        // begin again.
        EXPECT_FALSE(m_buffer->MoveToNextNonEmptySubPage());
    }
}

TEST_F(ArrowRowSetBufferTest, ResultFileSubPagesStopAtTheLinkRowCount)
{
    m_descs = {Desc("n", hs2::TTypeId::INT_TYPE)};
    struct Case
    {
        const char* m_fixture;
        talvo_uint64 m_linkRows;
        talvo_uint64 m_startRow;
        std::vector<std::string> m_pages;
        // How many log lines should report that the file has more rows than its link.
        size_t m_overflowLines;
    };
    // With a link count of 8, the first batch gives 6 rows and the second is cut to 8 - 6 = 2,
    // which is logged once. With 6, the count is met exactly at the end of a batch, so the next
    // one gives no page and nothing is logged. Starting at row 7 skips the first batch and one row
    // of the second.
    const Case cases[] = {
        // Ten rows in batches of 6 and 4.
        {"ten-rows.arrows", 10, 0, {"0-6: 0 1 2 3 4 5", "0-4: 6 7 8 9"}, 0},
        {"ten-rows.arrows", 8, 0, {"0-6: 0 1 2 3 4 5", "0-2: 6 7"}, 1},
        {"ten-rows.arrows", 10, 7, {"1-4: 7 8 9"}, 0},
        {"ten-rows.arrows", 6, 0, {"0-6: 0 1 2 3 4 5"}, 0},
        {"sub-pages.arrows", 13, 4, {"1-4: 4 5 6", "0-1: 7", "0-5: 8 9 10 11 12"}, 0},
        // Batches of 3, 0 and 1 rows, with a second field the columns do not name.
        {"three-batches.arrows", 4, 0, {"0-3: 1 2 3", "0-1: 4"}, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.m_fixture) + " link " + std::to_string(c.m_linkRows) + " from " +
                     std::to_string(c.m_startRow));
        // Lines of earlier cases would otherwise be counted again.
        m_log.ClearRecords();
        LoadFile(LoadFixture(c.m_fixture), c.m_linkRows, c.m_startRow);
        EXPECT_EQ(c.m_pages, Walk());
        EXPECT_FALSE(m_buffer->MoveToNextNonEmptySubPage());
        const auto& records = m_log.GetRecords();
        EXPECT_EQ(c.m_overflowLines,
                  static_cast<size_t>(std::count_if(records.begin(), records.end(), [](const std::string& in_line) {
                      // The number is the link count of the case that expects a line.
                      return std::string::npos != in_line.find("more rows than the expected row count of 8.");
                  })));
    }
}

TEST_F(ArrowRowSetBufferTest, FewerRowsOverwriteOnlyTheHeadOfTheColumns)
{
    m_descs = {Desc("n", hs2::TTypeId::INT_TYPE)};
    const std::vector<std::string> b = BatchMessages(LoadFixture("sub-pages.arrows"));
    // Fills the column with 8 to 12.
    LoadInline({{b[4], 5}});
    ASSERT_TRUE(m_buffer->MoveToNextNonEmptySubPage());
    // The next row set reuses the columns: 1 row written over 5 leaves the tail in place.
    m_buffer->m_fetchResultsResp.results.arrowBatches.clear();
    // The batches are exchanged inside the reply, because LoadInline would replace the reply
    // together with the columns this test wants reused.
    m_buffer->m_fetchResultsResp.results.arrowBatches.push_back(hs2::TSparkArrowBatch());
    m_buffer->m_fetchResultsResp.results.arrowBatches[0].batch = b[3];
    m_buffer->m_fetchResultsResp.results.arrowBatches[0].rowCount = 1;
    m_buffer->m_numRows = 1;
    m_buffer->NewRowSetFetched();
    ASSERT_TRUE(m_buffer->MoveToNextNonEmptySubPage());
    // The 7 takes the place of the 8, and 9 to 12 remain from the earlier row set.
    EXPECT_EQ((std::vector<int32_t>{7, 9, 10, 11, 12}), m_buffer->m_fetchResultsResp.results.columns[0].i32Val.values);
    // A reader therefore has to stop at the sub-page's end and not at the size of the values.
    EXPECT_EQ(1u, m_buffer->m_subPageEndRowIdx);
}

// LZ4 batches are decompressed when the row set arrives (on the prefetch thread); a frame that
// fails is raised only when its batch is read, after the rows before it, and a failed frame of a
// batch without rows is never raised.
TEST_F(ArrowRowSetBufferTest, AFailedLz4FrameIsRaisedWhenItsBatchIsRead)
{
    m_descs = {Desc("n", hs2::TTypeId::INT_TYPE)};
    const std::vector<std::string> b = BatchMessages(LoadFixture("sub-pages.arrows"));
    // Makes a frame changer that halves the frame at one index. The inner lambda copies the index,
    // since the outer parameter is gone by the time LoadInline calls it.
    const auto cut = [](size_t in_cutBatch) {
        return [in_cutBatch](size_t in_index, std::string& io_frame) {
            if (in_cutBatch == in_index)
            {
                io_frame.resize(io_frame.size() / 2);
            }
        };
    };
    // The load itself must not raise, although the second frame is already broken: the call stands
    // outside ErrorOf.
    LoadInline({{b[0], 3}, {b[3], 1}, {b[4], 5}}, 0, true, cut(1));
    ASSERT_TRUE(m_buffer->MoveToNextNonEmptySubPage());
    EXPECT_EQ(3u, SubPageRows().size());
    // The prefix of 34 characters is the length of the expected text, which leaves out the details
    // that follow the error's name.
    EXPECT_EQ("HY000|110|DSLZ4FDecompressionError",
              TalvoTest::ErrorOf([&] { m_buffer->MoveToNextNonEmptySubPage(); }).substr(0, 34));

    // The same broken frame with a row count of 0. The declared count decides that the batch is
    // skipped, although the message in b[3] was written with one row.
    LoadInline({{b[0], 3}, {b[3], 0}, {b[4], 5}}, 0, true, cut(1));
    EXPECT_EQ((std::vector<std::string>{"0-3: 0 1 2", "0-5: 8 9 10 11 12"}), Walk());
}

TEST_F(ArrowRowSetBufferTest, BatchesAreReadAheadUntilOneFailsWhichFailsWhenReached)
{
    m_descs = {Desc("n", hs2::TTypeId::INT_TYPE)};
    const std::vector<std::string> b = BatchMessages(LoadFixture("sub-pages.arrows"));
    LoadInline({{b[0], 3}, {b[2], 4}, {b[3], 1}});
    // One slot per batch of the reply; a slot stays empty as long as its batch has not been read.
    ASSERT_EQ(3u, m_arrow->m_batchesReadAhead.size());
    EXPECT_TRUE(m_arrow->m_batchesReadAhead[0] && m_arrow->m_batchesReadAhead[1] && m_arrow->m_batchesReadAhead[2]);
    EXPECT_EQ((std::vector<std::string>{"0-3: 0 1 2", "0-4: 3 4 5 6", "0-1: 7"}), Walk());

    // A cut second batch: the first reads, the second raises its error when the reader comes to it.
    LoadInline({{b[0], 3}, {b[2].substr(0, b[2].size() / 2), 4}, {b[3], 1}});
    EXPECT_TRUE(m_arrow->m_batchesReadAhead[0]);
    // The third batch is intact, but reading ahead stops at the first failure, so its slot is
    // empty as well.
    EXPECT_FALSE(m_arrow->m_batchesReadAhead[1] || m_arrow->m_batchesReadAhead[2]);
    ASSERT_TRUE(m_buffer->MoveToNextNonEmptySubPage());
    EXPECT_EQ(3u, SubPageRows().size());
    // The failure seen while reading ahead does not surface during the load or the first page. It
    // is raised by the move that needs the second batch.
    EXPECT_EQ("HY000|100|FenroArrowRecordDeserializationError",
              TalvoTest::ErrorOf([&] { m_buffer->MoveToNextNonEmptySubPage(); }).substr(0, 46));
}

TEST_F(ArrowRowSetBufferTest, RefusedInputRaisesTheDeserializationError)
{
    const std::string stream = LoadFixture("all-types.arrows");
    const std::string batch = BatchMessages(stream).at(0);
    struct Case
    {
        const char* m_name;
        std::function<void()> m_load;
        // Compared as a prefix, so a case can name just the error or also its first argument.
        std::string m_error;
    };
    const std::string deserialization = "HY000|100|FenroArrowRecordDeserializationError";
    std::vector<Case> cases = {
        {"rowCount above the batch's rows", [&] { LoadInline({{batch, 10}}); }, deserialization},
        {"a batch of another schema",
         [&] {
             // An in-line batch comes without a schema, so the descriptions alone say what it
             // should hold: here one integer column for a message with ten fields.
             m_descs = {Desc("n", hs2::TTypeId::INT_TYPE)};
             LoadInline({{batch, 9}});
         },
         deserialization},
        {"a result file whose field has another type",
         [&] {
             m_descs = AllTypesDescs();
             // Here the file brings its own schema, in which this field is a 32-bit integer and
             // not the 64-bit one described.
             m_descs[3] = Desc("i32", hs2::TTypeId::BIGINT_TYPE);
             LoadFile(stream, 9);
         },
         deserialization},
        {"a file whose field is read as text",
         [&] {
             m_descs = AllTypesDescs();
             // A date is not turned into text because the description asks for text; the differing
             // types are refused.
             m_descs[9] = Desc("d", hs2::TTypeId::STRING_TYPE);
             LoadFile(stream, 9);
         },
         deserialization},
        {"a result file with fewer fields than columns",
         [&] {
             m_descs = AllTypesDescs();
             // The file has fields 0 to 9, so the added column has index 10, the number at the end
             // of the expected error.
             m_descs.push_back(Desc("extra", hs2::TTypeId::INT_TYPE));
             LoadFile(stream, 9);
         },
         "HY000|100|FenroNullArrowError|10"},
        {"a dictionary-encoded file", [&] { LoadFile(LoadFixture("dictionary.arrows"), 3); }, deserialization},
        {"an LZ4 frame cut short",
         [&] { LoadInline({{batch, 9}}, 0, true, [](size_t, std::string& io_frame) { io_frame.resize(io_frame.size() / 2); }); },
         "HY000|110|DSLZ4FDecompressionError"},
        {"an empty file", [&] { LoadFile("", 9); }, deserialization},
        {"a file with fewer rows than its link", [&] { LoadFile(LoadFixture("schema-only.arrows"), 5); },
         deserialization},
    };
    // Every cut of the batch and of the stream, at a few points.
    for (size_t cut : {size_t(0), size_t(4), size_t(8), batch.size() / 3, batch.size() - 8, batch.size() - 1})
    {
        // cut is captured by value, since the lambda runs after the loop variable is gone.
        cases.push_back({"in-line batch cut", [&, cut] {
                             m_descs = AllTypesDescs();
                             LoadInline({{batch.substr(0, cut), 9}});
                         },
                         deserialization});
        // With a cut of 0 the schema message alone is left, so the file can describe its columns
        // but has none of the 9 rows its link promises.
        cases.push_back({"result file cut", [&, cut] {
                             m_descs = AllTypesDescs();
                             // The schema message, then the batch cut; the 8-byte end marker gone.
                             LoadFile(stream.substr(0, stream.size() - 8 - batch.size() + cut), 9);
                         },
                         deserialization});
    }
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        // Each case gets a new buffer and the full descriptions, so nothing carries over from the
        // input refused before it.
        SetUp();
        // Runs outside ErrorOf, as the error has to come from moving to the sub-page and not from
        // the load.
        c.m_load();
        const std::string error = TalvoTest::ErrorOf([&] { m_buffer->MoveToNextNonEmptySubPage(); });
        EXPECT_EQ(c.m_error, error.substr(0, c.m_error.size())) << error;
    }
}

TEST_F(ArrowRowSetBufferTest, CorruptBytesAreRefusedOrReadInside)
{
    // Each byte of the batch in turn set to 0xFF and to 0x7F: the batch is refused with the
    // deserialization error or read within its bytes (the sanitizers catch a read outside).
    const std::string batch = BatchMessages(LoadFixture("all-types.arrows")).at(0);
    // Counts the refusals, so that the test can tell at the end that it met some.
    size_t refused = 0;
    for (size_t i = 0; i < batch.size(); ++i)
    {
        // In the highest byte of a little-endian length or offset, 0xFF makes the number negative
        // and 0x7F makes it very large, so both ends of a range check are met.
        for (char value : {'\xff', '\x7f'})
        {
            std::string corrupt = batch;
            corrupt[i] = value;
            // A fresh buffer per byte keeps one corrupt batch from influencing the next.
            SetUp();
            LoadInline({{corrupt, 9}});
            // The 3 keeps the first three parts of the error text, its state, code and name, and
            // leaves out the details, which differ from byte to byte.
            const std::string error = TalvoTest::ErrorPrefix(
                [&] {
                    if (m_buffer->MoveToNextNonEmptySubPage())
                    {
                        // An accepted batch has to be read cell by cell, because a wrong offset or
                        // length may lead outside only when the value is fetched.
                        SubPageRows();
                    }
                },
                3);
            if ("no error" != error)
            {
                ++refused;
                ASSERT_EQ("HY000|100|FenroArrowRecordDeserializationError", error) << "byte " << i;
            }
        }
    }
    // Without a single refusal, the loop would show nothing about how corrupt input is reported.
    EXPECT_GT(refused, 0u);
}

TEST_F(ArrowRowSetBufferTest, DatesOutsideTheTypedRangeAreErrors)
{
    m_descs = {Desc("d", hs2::TTypeId::DATE_TYPE)};
    // One date per batch: days 0, -719162 (0001-01-01), 2932896 (9999-12-31), then -719163 (a
    // year 0), 2932897 (10000-01-01) and -5000000.
    const std::vector<std::string> b = BatchMessages(LoadFixture("edge-dates.arrows"));
    ASSERT_EQ(6u, b.size());
    // The first three entries are the cells expected; the last three are the day numbers as they
    // appear in the error message.
    const char* const expected[] = {"1970-01-01", "0001-01-01", "9999-12-31", "-719163", "2932897", "-5000000"};
    // Written as text, or left in the batch as day counts.
    for (bool isReadInPlace : {false, true})
    {
        m_buffer->m_isReadInPlace = isReadInPlace;
        for (size_t i = 0; i < b.size(); ++i)
        {
            SCOPED_TRACE(std::to_string(i) + (isReadInPlace ? ", in place" : ", copied"));
            // An invalid date must not raise here either, only when its sub-page is entered.
            LoadInline({{b[i], 1}});
            if (i < 3)
            {
                ASSERT_TRUE(m_buffer->MoveToNextNonEmptySubPage());
                EXPECT_EQ(expected[i], SubPageRows().at(0).at(0));
                // The list is empty when dates are copied as text, so it is tested before its
                // first entry is used.
                EXPECT_EQ(isReadInPlace, !m_buffer->m_inPlaceValues.empty() && m_buffer->m_inPlaceValues[0].m_isDayCounts);
            }
            else
            {
                // Five parts are compared here, so the field's index and the day number in the
                // message count too. Both modes have to give the same error, although the in-place
                // one writes no text.
                EXPECT_EQ(std::string("HY000|100|FenroArrowRecordDeserializationError|Invalid|field 0 holds the date of day ") +
                              expected[i] + ", outside the years -9999 to 9999",
                          TalvoTest::ErrorPrefix([&] { m_buffer->MoveToNextNonEmptySubPage(); }, 5));
            }
        }
    }
}

TEST_F(ArrowRowSetBufferTest, SchemaFromColumnDescriptions)
{
    m_descs = AllTypesDescs();
    // Built from the descriptions alone, which is what makes in-line batches readable without a
    // schema message.
    const auto schema = FenroArrowRowSetBuffer::GetArrowSchema(&m_descs);
    ASSERT_EQ(10, schema->GetNumFields());
    EXPECT_EQ("bin", schema->GetField(8).m_name);
    EXPECT_EQ(Talvo::ArrowIpc::ArrowTypeId::Binary, schema->GetField(8).m_type);
    EXPECT_EQ(Talvo::ArrowIpc::ArrowTypeId::Date32, schema->GetField(9).m_type);
    for (const auto& field : schema->GetFields())
    {
        // A Thrift column description says nothing about nullability, so each field has to allow
        // NULL.
        EXPECT_TRUE(field.m_isNullable);
    }

    struct Case
    {
        // An int, so that 99, which is no enumerator, can stand in the table next to the known
        // types.
        int m_type;
        std::string m_error;
    };
    const Case cases[] = {
        {hs2::TTypeId::TIMESTAMP_TYPE, "no error"},
        {hs2::TTypeId::DECIMAL_TYPE, "no error"},
        // VOID as Arrow's null type, TIMESTAMP_LTZ as the text the server sends.
        {hs2::TTypeId::NULL_TYPE, "no error"},
        {hs2::TTypeId::TIMESTAMPLOCALTZ_TYPE, "no error"},
        // Intervals come as text, as in a column set.
        {hs2::TTypeId::INTERVAL_DAY_TIME_TYPE, "no error"},
        {hs2::TTypeId::INTERVAL_YEAR_MONTH_TYPE, "no error"},
        {99, "HY000|100|FenroServerReturnedUnknownDataTypeInRowSet|99"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_type);
        m_descs = {Desc("c", static_cast<hs2::TTypeId::type>(c.m_type))};
        // The unknown type's number is passed on as the error's argument.
        EXPECT_EQ(c.m_error, TalvoTest::ErrorOf([&] { FenroArrowRowSetBuffer::GetArrowSchema(&m_descs); }));
    }

    // Loading an Arrow row set without column descriptions.
    m_buffer->SetHS2ResultSetColsMetadata(nullptr);
    // An empty reply is enough to raise this: the descriptions are needed by the load itself,
    // before any batch is looked at.
    EXPECT_EQ("HY000|100|FenroResultSetMetadataNotAvailableForDeserialization",
              TalvoTest::ErrorOf([&] { LoadInline({}); }));
}

TEST_F(ArrowRowSetBufferTest, ThriftColumnSetsKeepTheBaseBehaviour)
{
    m_descs = {Desc("n", hs2::TTypeId::INT_TYPE)};
    hs2::TFetchResultsResp reply;
    reply.__isset.results = true;
    reply.results.__isset.columns = true;
    reply.results.columns.resize(1);
    reply.results.columns[0].__isset.i32Val = true;
    reply.results.columns[0].i32Val.values = {4, 5, 6};
    // Bit 1 is set, which in a Thrift nulls string makes row 1 NULL, so the 5 must not appear.
    reply.results.columns[0].i32Val.nulls = std::string(1, '\x02');
    m_buffer->m_fetchResultsResp = reply;
    m_buffer->m_numRows = 3;
    // Views into an earlier batch go with it.
    m_buffer->m_isReadInPlace = true;
    // Stands for a view left by an earlier Arrow row set. If it survived the call below, the cells
    // would be looked up in a batch that is no longer there.
    m_buffer->m_inPlaceValues.assign(1, FenroInPlaceValues{true, nullptr, nullptr, 3});
    m_buffer->NewRowSetFetched();
    EXPECT_TRUE(m_buffer->m_inPlaceValues.empty());
    // The meaning of the bits has to turn back as well; read as Arrow validity bits, 0x02 would
    // make rows 0 and 2 NULL.
    EXPECT_FALSE(m_buffer->m_isNullBitValidityBit);
    EXPECT_EQ((std::vector<std::string>{"0-3: 4 NULL 6"}), Walk());
}

TEST_F(ArrowRowSetBufferTest, BooleansAndDatesReachSegmentsFromTheBatch)
{
    // The server's writer: an empty batch, then 13 rows with NULLs at rows 2, 9 and 12; the
    // reply starts at row 3, so the segments start inside a byte of both bitmaps.
    m_descs = {Desc("b", hs2::TTypeId::BOOLEAN_TYPE), Desc("d", hs2::TTypeId::DATE_TYPE)};
    std::vector<Talvo::TestServer::ResultColumn> columns(2);
    columns[0].m_type.m_typeId = hs2::TTypeId::BOOLEAN_TYPE;
    columns[1].m_type.m_typeId = hs2::TTypeId::DATE_TYPE;
    // One character per row, "1" for true; the value under a NULL row is ignored.
    const char* const bits = "1101100111010";
    // An empty string marks a NULL row, for the boolean column as well as for the date.
    const std::vector<std::string> dates = {"1970-01-01", "0001-01-01", "", "9999-12-31", "2000-02-29", "1969-12-31",
                                            "2022-01-08", "1970-01-02", "1900-03-01", "", "2024-12-31", "0100-02-28", ""};
    hs2::TRowSet rowSet;
    rowSet.columns.resize(2);
    rowSet.columns[0].__isset.boolVal = true;
    rowSet.columns[1].__isset.stringVal = true;
    // Two bytes are enough for 13 rows.
    std::string nulls(2, '\0');
    for (size_t r = 0; r < 13; ++r)
    {
        rowSet.columns[0].boolVal.values.push_back('1' == bits[r]);
        // NULL rows carry "x", which is no date; the nulls bits set below are what marks them.
        rowSet.columns[1].stringVal.values.push_back(dates[r].empty() ? "x" : dates[r]);
        if (dates[r].empty())
        {
            // Row 2 sets bit 2 of byte 0 (0x04); rows 9 and 12 set bits 1 and 4 of byte 1 (0x12).
            // The cast is needed because the operation yields an int.
            nulls[r / 8] = static_cast<char>(nulls[r / 8] | (1 << (r % 8)));
        }
    }
    rowSet.columns[0].boolVal.nulls = nulls;
    rowSet.columns[1].stringVal.nulls = nulls;
    const std::string empty = Talvo::TestServer::WriteArrowBatchMessage(columns, rowSet, 0, 0);
    const std::string batch = Talvo::TestServer::WriteArrowBatchMessage(columns, rowSet, 0, 13);
    m_buffer->m_isReadInPlace = true;
    // The empty batch takes nothing off the start row, so all 3 rows are skipped in the second
    // one.
    LoadInline({{empty, 0}, {batch, 13}}, 3);
    // The bitmap sizes the column preparers announce before the views are taken.
    m_buffer->m_nullBitmapSizes.assign(2, 8);
    ASSERT_TRUE(m_buffer->MoveToNextNonEmptySubPage());
    ASSERT_EQ(3u, m_buffer->m_subPageStartRowIdx);
    ASSERT_EQ(13u, m_buffer->m_subPageEndRowIdx);
    ASSERT_EQ(2u, m_buffer->m_inPlaceValues.size());
    EXPECT_TRUE(m_buffer->m_inPlaceValues[0].m_isInPlace);
    EXPECT_TRUE(m_buffer->m_inPlaceValues[1].m_isDayCounts);
    std::vector<std::vector<std::string>> expected;
    // Entry 0 of expected is row 3 of the batch, hence the subtraction of 3 further down.
    for (size_t r = 3; r < 13; ++r)
    {
        const bool isNull = dates[r].empty();
        expected.push_back({isNull ? "NULL" : (('1' == bits[r]) ? "true" : "false"), isNull ? "NULL" : dates[r]});
    }
    EXPECT_EQ(expected, SubPageRows());

    // Rows 3 to 12 as segments, and rows 5 and 6 alone, read as the bulk converters read them.
    FenroResultSetCurrentRowContext context;
    context.m_currentBuffer = m_buffer.get();
    // Each pair is a first row and a number of rows, not an end: 5 and 2 mean rows 5 and 6.
    for (const std::pair<talvo_uint64, talvo_uint64> rows : {std::make_pair(3ull, 10ull), std::make_pair(5ull, 2ull)})
    {
        SCOPED_TRACE("rows from " + std::to_string(rows.first));
        FenroSegmentStore flags;
        FenroSegmentStore days;
        ASSERT_TRUE(FenroSegmentReader<FENRO_C_BOOL>::InPlaceBits(context, 0, rows.first, rows.second, flags));
        // Dates are asked for through the text reader, since text is the form of a date column in
        // the row set.
        ASSERT_TRUE(FenroSegmentReader<FENRO_C_STRING>::InPlaceDayCounts(context, 1, rows.first, rows.second, days));
        EXPECT_EQ(Talvo::Support::AbstractColumnSegment::KIND_BITS, flags.m_segment.m_kind);
        EXPECT_EQ(Talvo::Support::AbstractColumnSegment::KIND_DAY_COUNTS, days.m_segment.m_kind);
        for (talvo_uint64 i = 0; i < rows.second; ++i)
        {
            // For the pair 5 and 2 with i = 1, the entry is 5 - 3 + 1 = 3, which is row 6 of the
            // batch.
            const std::vector<std::string>& row = expected.at(static_cast<size_t>(rows.first - 3 + i));
            const Talvo::Support::AbstractColumnSegment& b = flags.m_segment;
            // A bit segment may begin in the middle of a byte. With a first bit of 3, row i = 6
            // has bit 9, which is bit 1 of byte 1, counted from the lowest.
            const talvo_uint64 bit = b.m_valueFirstBit + i;
            EXPECT_EQ(row[0], b.IsNullAt(i) ? "NULL"
                          : ((static_cast<const talvo_uint8*>(b.m_data)[bit / 8] >> (bit % 8)) & 1) ? "true" : "false");
            const Talvo::Support::AbstractColumnSegment& d = days.m_segment;
            std::string date = "NULL";
            if (!d.IsNullAt(i))
            {
                talvo_int32 count = 0;
                // Copied bytewise, so the read does not depend on how the segment's data is
                // aligned.
                std::memcpy(&count, static_cast<const char*>(d.m_data) + i * sizeof(count), sizeof(count));
                const Talvo::Support::DayCountDate fields = Talvo::Support::DayCountDate::Of(count);
                date = Talvo::Support::TDWDate(fields.m_year, fields.m_month, fields.m_day).ToString();
            }
            EXPECT_EQ(row[1], date);
        }
    }
    EXPECT_FALSE(m_buffer->MoveToNextNonEmptySubPage());
    // A reply of the empty batch alone has no sub-page.
    LoadInline({{empty, 0}});
    EXPECT_FALSE(m_buffer->MoveToNextNonEmptySubPage());
}

TEST_F(ArrowRowSetBufferTest, InPlaceCellsPastTheBatchAreFetchErrors)
{
    m_buffer->m_isReadInPlace = true;
    LoadInline({{BatchMessages(LoadFixture("all-types.arrows")).at(0), 9}});
    ASSERT_TRUE(m_buffer->MoveToNextNonEmptySubPage());
    // The checks on column 4 would say nothing about reading in the batch if the integers had been
    // copied.
    ASSERT_TRUE(m_buffer->m_inPlaceValues.at(4).m_isInPlace);
    FenroResultSetCurrentRowContext context;
    context.m_currentBuffer = m_buffer.get();
    // The lambdas share one context and each sets the row before it reads, so the order of the
    // calls does not matter.
    const auto read = [&](talvo_uint64 in_row) {
        context.m_currentRowIdx = in_row;
        return std::string(FenroHS2TResultDataRetriever<FENRO_HS2_COLUMN_BASED, FENRO_C_STRING>::GetValue(context, 7));
    };
    const auto readBigint = [&](talvo_uint64 in_row) {
        context.m_currentRowIdx = in_row;
        return FenroHS2TResultDataRetriever<FENRO_HS2_COLUMN_BASED, FENRO_C_INT64>::GetValue(context, 4);
    };
    // Asks for the BIGINT column as a 32-bit integer, which has to fail even for a row that
    // exists.
    const auto readInt = [&](talvo_uint64 in_row) {
        context.m_currentRowIdx = in_row;
        return FenroHS2TResultDataRetriever<FENRO_HS2_COLUMN_BASED, FENRO_C_INT32>::GetValue(context, 4);
    };
    // Row 7 exists and shows that the readers work before rows past the end are tried.
    EXPECT_EQ("zzz", read(7));
    EXPECT_EQ(3, readBigint(7));
    std::string value;
    talvo_int64 number = 0;
    // The batch has rows 0 to 8, so 9 is the first one past its end.
    EXPECT_EQ("HY000|100|FenroGenericRSFetchError", TalvoTest::ErrorOf([&] { value = read(9); }));
    EXPECT_EQ("HY000|100|FenroGenericRSFetchError", TalvoTest::ErrorOf([&] { number = readBigint(9); }));
    // Without the views, the row set's own lookup reads the batch too, and only as the
    // column's form.
    m_buffer->m_columnViews.clear();
    EXPECT_EQ("zzz", read(7));
    EXPECT_EQ(3, readBigint(7));
    EXPECT_EQ("HY000|100|FenroGenericRSFetchError", TalvoTest::ErrorOf([&] { number = readBigint(9); }));
    // Reading eight-byte values as four-byte ones would give a wrong number without any error, so
    // the lookup compares the forms first.
    EXPECT_EQ("HY000|100|FenroGenericRSFetchError", TalvoTest::ErrorOf([&] { number = readInt(7); }));
    // The opposite mismatch: text asked of the integer column, whose numbers must not be taken for
    // offsets or characters.
    EXPECT_EQ("HY000|100|FenroGenericRSFetchError", TalvoTest::ErrorOf([&] {
                  context.m_currentRowIdx = 7;
                  value = FenroHS2TResultDataRetriever<FENRO_HS2_COLUMN_BASED, FENRO_C_STRING>::GetValue(context, 4);
              }));
}

TEST_F(ArrowRowSetBufferTest, DirectResultBatchesAreDecodedAtOnce)
{
    m_descs = {Desc("n", hs2::TTypeId::INT_TYPE)};
    const std::vector<std::string> b = BatchMessages(LoadFixture("sub-pages.arrows"));
    for (bool lz4 : {false, true})
    {
        SCOPED_TRACE(lz4);
        hs2::TRowSet rowSet;
        for (size_t i : {size_t(0), size_t(3)})
        {
            hs2::TSparkArrowBatch batch;
            batch.batch = lz4 ? Lz4Frame(b[i]) : b[i];
            // Matches the rows in the messages: b[0] holds 0, 1 and 2, and b[3] holds 7.
            batch.rowCount = (0 == i) ? 3 : 1;
            rowSet.arrowBatches.push_back(batch);
        }
        // Static and without sub-pages: it is given the row set, and all batches go through the
        // same columns within one call.
        FenroArrowRowSetBuffer::ConvertArrowBatchToColumnarDataInRowSet(rowSet, &m_descs, lz4, m_log);
        ASSERT_EQ(1u, rowSet.columns.size());
        // The last batch's one value over the first's three.
        EXPECT_EQ((std::vector<int32_t>{7, 1, 2}), rowSet.columns[0].i32Val.values);
    }
}

// A reply of eight small LZ4 frames that each expand to 12 MB (one text cell of 12 MB), under a
// MaxBytesPerFetchRequest of 16 MB.
class HighRatioReplyTest : public ArrowRowSetBufferTest
{
protected:
    // One batch fits under the bound of 16 MB, but two together (24 MB) do not, so the buffer
    // cannot hold a second one decompressed while the first is still there.
    static constexpr size_t BATCH_BYTES = 12u << 20;
    static constexpr size_t BOUND = 16u << 20;
    static constexpr int BATCHES = 8;

    void SetUp() override
    {
        // The base runs first because it creates the buffer and fills in the ten descriptions that
        // are replaced here.
        ArrowRowSetBufferTest::SetUp();
        m_descs = {Desc("s", hs2::TTypeId::STRING_TYPE)};
        // Set after the buffer exists, so the limit has to be read from the settings when a reply
        // is handled.
        m_settings.m_maxBytesPerFetchReq = BOUND;
        // As the prefetch thread sets it for an application's result.
        m_buffer->m_isReadInPlace = true;
    }

    // One batch of a single text cell of in_cellBytes, LZ4-framed.
    static std::string HighRatioFrame(size_t in_cellBytes)
    {
        std::vector<Talvo::TestServer::ResultColumn> columns(1);
        columns[0].m_name = "s";
        hs2::TRowSet rowSet;
        rowSet.columns.resize(1);
        rowSet.columns[0].__isset.stringVal = true;
        // A single repeated letter is what lets 12 MB shrink to a small frame.
        rowSet.columns[0].stringVal.values.assign(1, std::string(in_cellBytes, 'a'));
        return Lz4Frame(Talvo::TestServer::WriteArrowBatchMessage(columns, rowSet, 0, 1));
    }

    void LoadHighRatioReply(const std::string& in_frame)
    {
        hs2::TFetchResultsResp reply;
        reply.__isset.results = true;
        reply.results.__isset.arrowBatches = true;
        reply.results.arrowBatches.resize(BATCHES);
        for (hs2::TSparkArrowBatch& batch : reply.results.arrowBatches)
        {
            // All eight batches carry the same frame, so they differ only in their position.
            batch.batch = in_frame;
            batch.rowCount = 1;
        }
        m_buffer->m_isUrlBasedSet = false;
        m_buffer->m_rowSetBufferStartRowIdx = 0;
        // Moved and not copied, so that no second set of frames exists while the reply is read.
        m_buffer->m_fetchResultsResp = std::move(reply);
        m_buffer->m_numRows = BATCHES;
        m_buffer->m_hasRows = true;
        m_buffer->m_isLz4Compressed = true;
        m_buffer->NewRowSetFetched();
    }

    // Bytes the reply's batches hold now.
    size_t HeldBytes() const
    {
        // Batches already read count as well for as long as their bytes are kept.
        size_t held = 0;
        for (const hs2::TSparkArrowBatch& batch : m_buffer->m_fetchResultsResp.results.arrowBatches)
        {
            held += batch.batch.size();
        }
        return held;
    }

    // Loads the reply and reads every cell; the most bytes its batches held at any step.
    size_t ReadEveryCell(const std::string& in_frame)
    {
        LoadHighRatioReply(in_frame);
        // Taken before the first move, to include what was decompressed while the reply arrived.
        size_t most = HeldBytes();
        int read = 0;
        while (m_buffer->MoveToNextNonEmptySubPage())
        {
            most = std::max(most, HeldBytes());
            // Comparing the length shows that the whole cell came through; the column passed along
            // only tells that the cell is text.
            EXPECT_EQ(BATCH_BYTES, InPlaceText(*m_buffer, 0, m_buffer->m_subPageStartRowIdx,
                                               m_buffer->m_fetchResultsResp.results.columns.at(0)).size());
            ++read;
        }
        // Staying under the bound by dropping batches would show here as a count below 8.
        EXPECT_EQ(BATCHES, read);
        return most;
    }
};

// The peak resident memory of reading the reply, measured in a process of its own (run by the
// test below) whose address sanitizer keeps no freed memory in quarantine.
TEST_F(HighRatioReplyTest, DISABLED_PeakResidentMemoryOfOneReply)
{
    const auto statusKb = [](const char* in_field) {
        std::ifstream status("/proc/self/status");
        std::string line;
        while (std::getline(status, line))
        {
            // Searching backwards from position 0 can match only at the start of the line, so this
            // is a prefix test.
            if (0 == line.rfind(in_field, 0))
            {
                // The conversion skips the blanks after the field's name and stops at the unit,
                // which leaves the number of kB.
                return std::stol(line.substr(std::strlen(in_field)));
            }
        }
        return -1L;
    };
    // Built before the first measurement, so the 12 MB cell needed to make the frame is not part
    // of the measured peak.
    const std::string frame = HighRatioFrame(BATCH_BYTES);
    // Starts the peak afresh at the current size.
    std::ofstream("/proc/self/clear_refs") << "5";
    const long before = statusKb("VmRSS:");
    ReadEveryCell(frame);
    // Both figures are in kB, hence the division by 1024.
    const long peakMb = (statusKb("VmHWM:") - before) / 1024;
    std::printf("peak resident growth: %ld MB\n", peakMb);
    // The bound held ahead, one batch decompressing (its blocks and its text): never all eight
    // batches (96 MB).
    EXPECT_LT(peakMb, static_cast<long>(3 * BOUND >> 20));
}

TEST_F(HighRatioReplyTest, OneReplyHoldsNoMoreDecompressedBytesThanTheBound)
{
    const std::string frame = HighRatioFrame(BATCH_BYTES);
    // Every cell arrives, while the batches hold at most the bound at any step.
    EXPECT_LE(ReadEveryCell(frame), BOUND);

    // One batch above the bound on its own is refused with a clear error when it is reached.
    m_settings.m_maxBytesPerFetchReq = BATCH_BYTES / 2;
    // The load passes without an error; the refusal belongs to the move below.
    LoadHighRatioReply(frame);
    const std::string error = TalvoTest::ErrorOf([&] { m_buffer->MoveToNextNonEmptySubPage(); });
    EXPECT_EQ(0u, error.find("HY000|110|DSLZ4FDecompressionError")) << error;
    // The message has to name the setting, so that a user knows which limit to raise.
    EXPECT_NE(std::string::npos, error.find("MaxBytesPerFetchRequest")) << error;

    // Resident memory, in a process of its own.
    std::vector<std::string> arguments = {"/proc/self/exe",
                                          "--gtest_filter=HighRatioReplyTest.DISABLED_PeakResidentMemoryOfOneReply",
                                          "--gtest_also_run_disabled_tests"};
    std::vector<char*> argv;
    for (std::string& argument : arguments)
    {
        // The pointers lead into the strings of arguments, which must stay unchanged until the
        // process has been started.
        argv.push_back(&argument[0]);
    }
    argv.push_back(nullptr);
    const char* asan = std::getenv("ASAN_OPTIONS");
    // Options already set by the caller are kept and the quarantine size is added; an unset
    // variable counts as empty.
    std::string asanOptions = std::string("ASAN_OPTIONS=") + (asan ? asan : "") + ":quarantine_size_mb=0";
    std::vector<char*> env;
    for (char** entry = environ; nullptr != *entry; ++entry)
    {
        // The old entry is left out, since two entries of the same name would leave open which one
        // the child uses. 13 is the length of the name with its equals sign.
        if (0 != std::strncmp(*entry, "ASAN_OPTIONS=", 13))
        {
            env.push_back(*entry);
        }
    }
    env.push_back(&asanOptions[0]);
    // Like the arguments, the environment has to end with a null pointer.
    env.push_back(nullptr);
    pid_t child = 0;
    // posix_spawn returns the error number itself, so 0 means that the child was started.
    ASSERT_EQ(0, posix_spawn(&child, "/proc/self/exe", nullptr, nullptr, argv.data(), env.data()));
    int status = 0;
    ASSERT_EQ(child, waitpid(child, &status, 0));
    // A failed expectation in the child makes its test program exit with a nonzero status, which
    // is how the memory limit checked there reaches this test. A child ended by a signal fails the
    // first condition.
    EXPECT_TRUE(WIFEXITED(status) && (0 == WEXITSTATUS(status))) << "the measuring process failed: " << status;
}
}
