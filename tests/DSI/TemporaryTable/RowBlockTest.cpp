// Row blocks: writing and reading rows plain and compressed, the byte image a swap device
// stores, reuse, and the row estimates that follow the encoder.

#include "DSI/TemporaryTable/RowBlock.h"

#include "DSI/TemporaryTable/RowStoreTestSupport.h"
#include "DSI/Core/DSIDriverSingleton.h"
#include "Tools/TalvoTrace.h"
#include "common/TempDirectory.h"
#include "DSI/Client/DSIColumnMetadata.h"
#include "DSI/Client/DSIResultSetColumn.h"
#include "DSI/Client/DSIResultSetColumns.h"
#include "DSI/TemporaryTable/RowBlockProperties.h"
#include "Support/Exceptions/DSIException.h"
#include "Support/Exceptions/InvalidArgumentException.h"
#include "Support/Exceptions/InvalidOperationException.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlDataFactory.h"
#include "Support/TypedDataWrapper/SqlDataTypeUtilities.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "Support/TypedDataWrapper/SqlTypeMetadataFactory.h"

#include <gtest/gtest.h>

#include <sql.h>
#include <sqlext.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using namespace Talvo::DSI;
using namespace Talvo::Support;

namespace
{
    // Writes rows into row blocks, loads their byte image into fresh blocks and compares what
    // reads back. A test declares its columns with AddColumn first, because RowBlockProperties is
    // built from m_columns, and then creates its blocks from those properties. WriteRows fills a
    // block, Reload carries its image into another, and CellOf turns a cell into text, so numbers
    // (through Int), strings and NULL are compared the same way. Further tests cover full and
    // reused blocks, damaged images, copied and reordered rows, row estimates and the trace
    // output.
    class RowBlockTest : public ::testing::Test, public TalvoTest::RowStoreColumns
    {
    protected:

        // The cell as text: "N" for NULL, else its bytes.
        static std::string CellOf(RowBlock& in_block, talvo_uint16 in_column, talvo_uint64 in_row)
        {
            // GetCellBuffer reports the length through its first argument, and a null pointer
            // means NULL. An empty value therefore gives "", not "N"; a stored text "N" would look
            // like NULL, so no test writes one.
            talvo_uint32 length = 0;
            const void* cell = in_block.GetCellBuffer(length, in_column, in_row);
            return (nullptr == cell) ? "N" : std::string(static_cast<const char*>(cell), length);
        }

        // The integer's four bytes in host order, the form in which CellOf returns a SQL_INTEGER
        // cell.
        static std::string Int(talvo_int32 in_value) { return std::string(reinterpret_cast<const char*>(&in_value), 4); }

        // Rows of (integer, text) written into in_block; an empty text writes NULL.
        static void WriteRows(RowBlock& io_block, const std::vector<std::pair<talvo_int32, std::string>>& in_rows)
        {
            // PrepareWrite comes before the first AppendRow, and each AppendRow opens the row that
            // the following WriteData calls fill.
            io_block.PrepareWrite();
            for (const auto& row : in_rows)
            {
                // A failed ASSERT leaves only this helper; the calling test carries on with the
                // rows written so far.
                ASSERT_TRUE(io_block.AppendRow());
                io_block.WriteData(0, &row.first, 4);
                // Because empty text becomes a null pointer here, a real empty string can't be
                // written through this helper; EmptyValuesAreNotNull calls WriteData directly for
                // that.
                io_block.WriteData(1, row.second.empty() ? nullptr : row.second.data(), static_cast<talvo_uint32>(row.second.size()));
            }
        }

        // The block's image loaded into a fresh block, ready to read.
        static void Reload(RowBlock& io_from, RowBlock& io_to, talvo_uint64 in_startRow)
        {
            // Serialize has to come before the image is taken. The length goes in as -1 and comes
            // back as the image's size in bytes.
            io_from.Serialize();
            talvo_int64 length = -1;
            const talvo_uint8* bytes = io_from.GetBuffer(length);
            std::vector<talvo_uint8> copy(bytes, bytes + length);
            talvo_int64 size = static_cast<talvo_int64>(copy.size());
            // Here the length goes the other way: the target is told how many bytes it is about to
            // receive, and the image is then copied into the buffer it returns.
            std::memcpy(io_to.GetBuffer(size), copy.data(), copy.size());
            // The first row number and the row count are supplied by the caller. With a start of
            // 100 and three rows, the block answers for rows 100 to 102. Update follows the copy,
            // since it may already examine the bytes, and PrepareRead comes last.
            io_to.Update(in_startRow, static_cast<talvo_uint32>(io_from.GetNumRows()));
            io_to.PrepareRead();
        }

        SqlDataFactory m_dataFactory;
    };

    TEST_F(RowBlockTest, RowsSurviveTheByteImageInBothModes)
    {
        AddColumn(SQL_INTEGER);
        AddColumn(SQL_VARCHAR, 20);
        AddColumn(SQL_VARCHAR, 20);
        for (bool compressed : {false, true})
        {
            SCOPED_TRACE(compressed ? "compressed" : "plain");
            const RowBlockProperties properties(&m_columns, nullptr, 256, 4096, compressed);
            RowBlock written(properties);
            // Column 2 is never written: NULL in every row, the last one included.
            WriteRows(written, {{7, "seven"}, {-1, ""}, {42, "forty-two"}});
            RowBlock read(properties);
            Reload(written, read, 100);
            EXPECT_TRUE(read.IsReadable());
            EXPECT_EQ(Int(7), CellOf(read, 0, 100));
            EXPECT_EQ("seven", CellOf(read, 1, 100));
            EXPECT_EQ("N", CellOf(read, 1, 101));
            EXPECT_EQ(Int(42), CellOf(read, 0, 102));
            EXPECT_EQ("forty-two", CellOf(read, 1, 102));
            for (talvo_uint64 row = 100; row < 103; ++row)
            {
                EXPECT_EQ("N", CellOf(read, 2, row)) << row;
            }

            AutoPtr<SqlData> text = m_dataFactory.CreateNewSqlData(*m_columns.GetColumn(1)->GetMetadata());
            // Reads two bytes from offset 6 of "forty-two": offsets 6 and 7 hold "t" and "w".
            EXPECT_TRUE(read.RetrieveData(102, 1, text.Get(), 6, 2));
            EXPECT_EQ("tw", std::string(static_cast<const char*>(text->GetBuffer()), text->GetLength()));
            // The block holds rows 100 to 102, so 103 and 99 are the nearest rows outside it on
            // either side. A null destination is refused with the same exception type, while a
            // column past the last one, 3 of 0 to 2, gives a DSIException.
            EXPECT_THROW(read.RetrieveData(103, 1, text.Get(), 0, -1), InvalidArgumentException);
            EXPECT_THROW(read.RetrieveData(99, 1, text.Get(), 0, -1), InvalidArgumentException);
            EXPECT_THROW(read.RetrieveData(100, 1, nullptr, 0, -1), InvalidArgumentException);
            EXPECT_THROW(CellOf(read, 3, 100), DSIException);
        }
    }

    TEST_F(RowBlockTest, EmptyValuesAreNotNull)
    {
        AddColumn(SQL_INTEGER);
        AddColumn(SQL_VARCHAR, 20);
        const RowBlockProperties properties(&m_columns, nullptr, 256, 4096, true);
        RowBlock written(properties);
        written.PrepareWrite();
        ASSERT_TRUE(written.AppendRow());
        // The pointer, not the length, decides: a non-null pointer with length 0 stores an empty
        // value, a null pointer stores NULL. Column 0 is left unwritten in both rows.
        written.WriteData(1, "", 0);
        ASSERT_TRUE(written.AppendRow());
        written.WriteData(1, nullptr, 0);
        RowBlock read(properties);
        Reload(written, read, 0);
        // Starting from 9 shows that GetCellBuffer sets the length to 0 itself, for the empty
        // value and for NULL alike.
        talvo_uint32 length = 9;
        EXPECT_NE(nullptr, read.GetCellBuffer(length, 1, 0));
        EXPECT_EQ(0u, length);
        length = 9;
        EXPECT_EQ(nullptr, read.GetCellBuffer(length, 1, 1));
        EXPECT_EQ(0u, length);
    }

    TEST_F(RowBlockTest, AFullBlockStaysFullUntilReset)
    {
        AddColumn(SQL_INTEGER);
        AddColumn(SQL_VARCHAR, 20);
        // 8 + 32 bytes a row: 3 rows in 120 bytes.
        const RowBlockProperties properties(&m_columns, nullptr, 256, 120, false);
        ASSERT_EQ(3u, properties.GetRowsPerBlock());
        RowBlock block(properties);
        WriteRows(block, {{1, "one"}, {2, "two"}, {3, "three"}});
        // The second refused append checks that the first one left the block full rather than
        // changing its state.
        EXPECT_FALSE(block.AppendRow());
        EXPECT_FALSE(block.AppendRow());
        EXPECT_FALSE(block.IsAppendable());

        // A reused block shows no earlier row's values in cells not written again.
        block.Reset();
        block.PrepareWrite();
        ASSERT_TRUE(block.AppendRow());
        // The cells are read between AppendRow and WriteData, so an old value left in the record,
        // such as 1 and "one" from the first fill, would show here.
        EXPECT_EQ("N", CellOf(block, 0, 0));
        EXPECT_EQ("N", CellOf(block, 1, 0));
        // The integer 5 spelled out as little-endian bytes; column 1 stays unwritten and must
        // remain NULL.
        block.WriteData(0, "\x05\0\0\0", 4);
        EXPECT_EQ(Int(5), CellOf(block, 0, 0));
        block.Validate();

        // Its byte image: the row written, then zeros where the earlier rows were; loaded into a
        // new block it reads the same.
        talvo_int64 length = -1;
        const talvo_uint8* bytes = block.GetBuffer(length);
        // The image has the full 120 bytes although only one 40-byte row is in use, which leaves
        // 80 bytes after it to be zero.
        ASSERT_EQ(120, length);
        const std::vector<talvo_uint8> image(bytes, bytes + length);
        EXPECT_EQ(std::vector<talvo_uint8>(80, 0), std::vector<talvo_uint8>(image.begin() + 40, image.end()));
        RowBlock loaded(properties);
        talvo_int64 size = length;
        std::memcpy(loaded.GetBuffer(size), image.data(), image.size());
        // Only one row is announced, so the zeroed remainder is not counted as rows.
        loaded.Update(0, 1);
        loaded.PrepareRead();
        EXPECT_EQ(Int(5), CellOf(loaded, 0, 0));
        EXPECT_EQ("N", CellOf(loaded, 1, 0));
    }

    TEST_F(RowBlockTest, ReadingNeedsRowsAndAnIntactImage)
    {
        AddColumn(SQL_INTEGER);
        AddColumn(SQL_VARCHAR, 20);
        for (bool compressed : {false, true})
        {
            SCOPED_TRACE(compressed ? "compressed" : "plain");
            const RowBlockProperties properties(&m_columns, nullptr, 256, 4096, compressed);
            RowBlock empty(properties);
            // A block that never received a row has nothing to read, and PrepareRead says so by
            // throwing.
            EXPECT_THROW(empty.PrepareRead(), InvalidOperationException);

            RowBlock written(properties);
            WriteRows(written, {{1, "one"}, {2, "two"}});
            written.Serialize();
            talvo_int64 length = -1;
            const talvo_uint8* bytes = written.GetBuffer(length);
            std::vector<talvo_uint8> damaged(bytes, bytes + length);
            // A plain record with a null indicator of 2; a compressed image one byte longer.
            if (compressed)
            {
                damaged.push_back(0);
            }
            else
            {
                damaged[0] = 2;
            }
            RowBlock read(properties);
            // The size is taken from the damaged copy, so the extra byte of the compressed case is
            // announced to the block as part of the image.
            talvo_int64 size = static_cast<talvo_int64>(damaged.size());
            std::memcpy(read.GetBuffer(size), damaged.data(), damaged.size());
            // The two modes notice damage at different steps. A plain image is checked by Update,
            // which rejects the indicator; a compressed one passes Update and fails in
            // PrepareRead, after which the block must not count as readable.
            if (compressed)
            {
                read.Update(0, 2);
                EXPECT_THROW(read.PrepareRead(), DSIException);
                EXPECT_FALSE(read.IsReadable());
            }
            else
            {
                EXPECT_THROW(read.Update(0, 2), DSIException);
            }
        }
    }

    TEST_F(RowBlockTest, RowsCopyBetweenBlocks)
    {
        AddColumn(SQL_INTEGER);
        AddColumn(SQL_VARCHAR, 20);
        const RowBlockProperties plain(&m_columns, nullptr, 256, 4096, false);
        const RowBlockProperties compressed(&m_columns, nullptr, 256, 4096, true);
        RowBlock source(compressed);
        WriteRows(source, {{1, "one"}, {2, ""}});
        RowBlock read(compressed);
        Reload(source, read, 10);

        RowBlock target(compressed);
        target.PrepareWrite();
        ASSERT_TRUE(target.AppendRow());
        // WriteRow fills the row AppendRow has just opened, as WriteData does. The rows are taken
        // in reverse: source row 11 (2, NULL) becomes row 0 and source row 10 (1, "one") becomes
        // row 1.
        target.WriteRow(read, 11);
        ASSERT_TRUE(target.AppendRow());
        target.WriteRow(read, 10);
        RowBlock copy(compressed);
        Reload(target, copy, 0);
        EXPECT_EQ(Int(2), CellOf(copy, 0, 0));
        EXPECT_EQ("N", CellOf(copy, 1, 0));
        EXPECT_EQ("one", CellOf(copy, 1, 1));

        RowBlock plainSource(plain);
        WriteRows(plainSource, {{3, "three"}});
        RowBlock plainTarget(plain);
        plainTarget.PrepareWrite();
        ASSERT_TRUE(plainTarget.AppendRow());
        // The plain source is read straight after writing, with no Serialize or reload in between.
        plainTarget.WriteRow(plainSource, 0);
        EXPECT_EQ("three", CellOf(plainTarget, 1, 0));
        // A compressed row does not go into a plain record.
        EXPECT_THROW(plainTarget.WriteRow(read, 10), std::runtime_error);
    }

    // A plain block's rows take the given order, NULLs and the row last read included, and keep
    // it in the byte image; a compressed block refuses and keeps its order.
    TEST_F(RowBlockTest, PlainRowsReorderInPlace)
    {
        AddColumn(SQL_INTEGER);
        AddColumn(SQL_VARCHAR, 20);
        for (bool compressed : {false, true})
        {
            SCOPED_TRACE(compressed ? "compressed" : "plain");
            const RowBlockProperties properties(&m_columns, nullptr, 256, 4096, compressed);
            RowBlock written(properties);
            WriteRows(written, {{1, "one"}, {2, ""}, {3, "three"}, {4, "four"}});
            RowBlock block(properties);
            Reload(written, block, 20);
            // Reading row 22 first leaves it as the block's current row.
            ASSERT_EQ(Int(3), CellOf(block, 0, 22));
            // Entry i names the old row that moves to position 20 + i. Old row 23 goes to 20, 21
            // stays, 20 goes to 22 and 22 goes to 23, so the order covers both a row that stays
            // put and a cycle of three. The compressed block returns false.
            EXPECT_EQ(!compressed, block.ReorderRows({23, 21, 20, 22}));
            const std::vector<std::string> expected =
                compressed ? std::vector<std::string>{"one", "N", "three", "four"} : std::vector<std::string>{"four", "N", "one", "three"};
            const std::vector<std::string> numbers =
                compressed ? std::vector<std::string>{Int(1), Int(2), Int(3), Int(4)} : std::vector<std::string>{Int(4), Int(2), Int(1), Int(3)};
            for (talvo_uint64 row = 20; row < 24; ++row)
            {
                SCOPED_TRACE(row);
                EXPECT_EQ(numbers[row - 20], CellOf(block, 0, row));
                EXPECT_EQ(expected[row - 20], CellOf(block, 1, row));
            }
            if (!compressed)
            {
                // What the swap device stores of the block.
                RowBlock reloaded(properties);
                // Reloading the image shows that the rows' bytes themselves moved, not just a
                // lookup order kept inside the block.
                Reload(block, reloaded, 20);
                for (talvo_uint64 row = 20; row < 24; ++row)
                {
                    EXPECT_EQ(expected[row - 20], CellOf(reloaded, 1, row)) << row;
                }
            }
        }
    }

    TEST_F(RowBlockTest, RowEstimatesFollowTheEncoderWithinBounds)
    {
        // One 2^30-byte column in a 2^40-byte block: 1024 rows fill it uncompressed, and the
        // estimate after compressing them is far beyond 32 bits.
        AddColumn(SQL_VARCHAR, 1ULL << 30);
        const RowBlockProperties properties(&m_columns, nullptr, 256, 1ULL << 40, true);
        RowBlock full(properties);
        full.PrepareWrite();
        // 2^40 / 2^30 = 1024: before anything has been compressed, the estimate assumes rows of
        // full width.
        ASSERT_EQ(1024u, full.GetWritableRows());
        while (full.AppendRow())
        {
            full.WriteData(0, "x", 1);
        }
        EXPECT_EQ(1024u, full.GetNumRows());
        full.Serialize();
        RowBlock next(properties);
        // The new block takes its estimate from the full, serialized one. One-byte values in a
        // column 2^30 bytes wide compress so well that the estimate stops at its upper bound of
        // 4000000000, which still fits in 32 unsigned bits.
        next.TransferPlisk(full);
        EXPECT_EQ(4000000000u, next.GetWritableRows());
        EXPECT_TRUE(next.IsWritable());
        // The transfer moves the ability to write: the receiving block gains it and the giving
        // block loses it.
        EXPECT_FALSE(full.IsWritable());

        // A block that was not full hands on its own count.
        next.PrepareWrite();
        ASSERT_TRUE(next.AppendRow());
        next.WriteData(0, "y", 1);
        next.Serialize();
        RowBlock after(properties);
        after.TransferPlisk(next);
        // With a single row this block says little about how many would fit, so the estimate it
        // was given is passed on unchanged instead of being worked out again.
        EXPECT_EQ(4000000000u, after.GetWritableRows());
        RowBlock none(properties);
        // The full block already gave its writing ability to next, so a second transfer from it
        // leaves the receiver unable to write.
        none.TransferPlisk(full);
        EXPECT_FALSE(none.IsWritable());
    }

    TEST_F(RowBlockTest, ZeroWidthRowsStillFitABlock)
    {
        // A compressed row of no bytes: the block takes one row per byte of its size.
        AddColumn(SQL_VARCHAR, 0);
        const RowBlockProperties properties(&m_columns, nullptr, 256, 100, true);
        // A row width of 0 can't be used as a divisor for the block size, so the row count needs a
        // rule of its own: 100 bytes give 100 rows.
        ASSERT_EQ(0u, properties.GetMaxRowSize());
        RowBlock block(properties);
        block.PrepareWrite();
        EXPECT_EQ(100u, block.GetWritableRows());
    }
}

namespace
{
    TEST_F(RowBlockTest, EncipheredSwapKeepsRowsOutOfTheTrace)
    {
        AddColumn(SQL_INTEGER);
        AddColumn(SQL_VARCHAR, 20);
        const RowBlockProperties properties(&m_columns, nullptr, 256, 4096, true);
        TalvoTest::TempDirectory folder;
        const std::string trace = folder.File("trace.log");
        // The switch is a static shared by the whole process, so its value is kept here and put
        // back after the loop for the tests that follow.
        const bool saved = DSIDriverSingleton::m_encryptSwapFile;
        for (bool encrypted : {false, true})
        {
            SCOPED_TRACE(encrypted);
            DSIDriverSingleton::m_encryptSwapFile = encrypted;
            // Each pass starts without a log; otherwise the marker written by the unencrypted pass
            // could still be found in the encrypted one.
            std::remove(trace.c_str());
            // Tracing is pointed at the log just before the block is built and ended with a null
            // argument after Serialize, before the log is read.
            Talvo::_talvo_trace_check(("4:" + trace).c_str());
            RowBlock block(properties);
            WriteRows(block, {{7, "secret"}});
            block.Serialize();
            Talvo::_talvo_trace_check(nullptr);
            std::ifstream in(trace);
            const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            // The marker must appear with encryption off and be absent with it on. The first pass
            // gives the second its meaning, since a missing or empty log would also lack the
            // marker.
            EXPECT_EQ(!encrypted, std::string::npos != text.find("enplisk {"));
        }
        DSIDriverSingleton::m_encryptSwapFile = saved;
    }
}
