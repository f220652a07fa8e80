// Row-list tables: stored columns, blocks that close when full or flushed, reading by row and by
// block, the open block behind closed ones, LOB prefixes, the refusal under swap-file
// encryption and the swap disk limit on the mapped file.

#include "DSI/TemporaryTable/TableInRowlist.h"

#include "DSI/Core/DSIDriverSingleton.h"
#include "DSI/TemporaryTable/RowStoreFaults.h"
#include "DSI/TemporaryTable/RowStoreTestSupport.h"
#include "DSI/TemporaryTable/RowlistIO.h"
#include "Support/Exceptions/InvalidOperationException.h"
#include "Support/PlatformAbstraction/Platform.h"
#include "Support/PlatformAbstraction/SwapFile.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlDataFactory.h"
#include "common/ErrorText.h"
#include "common/TempDirectory.h"

#include <gtest/gtest.h>

#include <sql.h>
#include <sqlext.h>

#include <csignal>
#include <cstring>
#include <sys/resource.h>
#include <map>
#include <string>

using namespace Talvo::DSI;
using namespace Talvo::Support;

namespace
{
    /// Keeps each LOB value whole by row number, the row number being the bookmark.
    class SourceTable : public TableInRowlist
    {
    public:
        SourceTable(AutoPtr<TemporaryTableInfo> in_info, talvo_uint64 in_blockSize, bool in_referenceMode,
                    const talvo_wstring& in_folder)
            : TableInRowlist(std::move(in_info), in_blockSize, in_referenceMode, in_folder)
        {
        }

        // Keeps the whole value under the number of the row being appended, then stores that
        // number as eight bytes in the bookmark column, so that RetrieveDataFromSource can find
        // the value again from the row alone.
        void WriteDataToCacheFromSource(talvo_uint16, talvo_uint16, SqlData* in_data, talvo_uint64) override
        {
            m_values[m_appended] = std::string(static_cast<const char*>(in_data->GetBuffer()), in_data->GetLength());
            SqlData& bookmark = *GetInfo().m_bookmarkBuffer;
            bookmark.SetNull(false);
            bookmark.SetLength(8);
            std::memcpy(bookmark.GetBuffer(), &m_appended, 8);
            // The bookmark column comes right after the stored ones: with two columns its index is
            // 2, the m_bookmarkColumnNumber that Table sets.
            WriteData(static_cast<talvo_uint16>(GetInfo().m_columns->GetColumnCount()), &bookmark, 0);
        }

        // Relies on the bookmark buffer holding the current row's bookmark. The size limit is
        // ignored: everything from in_offset on is returned, and the result false says that
        // nothing remains. A row number without a stored value makes at() throw.
        bool RetrieveDataFromSource(talvo_uint16, SqlData* io_data, talvo_int64 in_offset, talvo_int64) override
        {
            talvo_uint64 row = 0;
            std::memcpy(&row, GetInfo().m_bookmarkBuffer->GetBuffer(), 8);
            const std::string rest = m_values.at(row).substr(static_cast<size_t>(in_offset));
            io_data->SetNull(false);
            io_data->SetLength(static_cast<talvo_uint32>(rest.size()));
            std::memcpy(io_data->GetBuffer(), rest.data(), rest.size());
            return false;
        }

        // Number of the row now being appended, counted from 0. Append raises it only after
        // RowDone, so the key in m_values and the bookmark are the same number.
        talvo_uint64 m_appended = 0;

    private:
        std::map<talvo_uint64, std::string> m_values;
    };

    class TableInRowlistTest : public ::testing::Test, public TalvoTest::RowStoreColumns
    {
    protected:
        void SetUp() override
        {
            Platform::InitializePlatform(false, Platform::ODBC_DRIVER);
            AddColumn(SQL_INTEGER);
            AddColumn(SQL_LONGVARCHAR, 1 << 20);
            m_number = m_dataFactory.CreateNewSqlData(*m_columns.GetColumn(0)->GetMetadata());
            m_text = m_dataFactory.CreateNewSqlData(*m_columns.GetColumn(1)->GetMetadata());
        }

        void TearDown() override
        {
            // The swap limit and the encryption flag are process-wide, so they are reset here even
            // when a test ends early. A limit of 0 means no limit.
            SwapFile::SetSwapFileLimit(0);
            DSIDriverSingleton::m_encryptSwapFile = false;
            Platform::UninitializePlatform();
        }

        std::unique_ptr<SourceTable> Table(talvo_uint64 in_blockSize, bool in_referenceMode = false)
        {
            AutoPtr<TemporaryTableInfo> info(new TemporaryTableInfo(&m_columns));
            // One flag per column: the text column is the LOB one, whose values also go through
            // the source hooks.
            info->m_lobFlags = {0, 1};
            AutoPtr<SqlTypeMetadata> bookmarkType = m_metadataFactory.CreateNewSqlTypeMetadata(SQL_BINARY);
            bookmarkType->SetBinaryLengthUnit(BINARY_LENGTH_STORED_OCTETS);
            // The bookmark is a 64-bit row number; this length, m_bookmarkSize and the eight-byte
            // copies in the hooks have to agree.
            bookmarkType->SetOctetLength(8);
            info->m_bookmarkSize = 8;
            info->m_bookmarkColumnNumber = 2;
            info->m_bookmarkBuffer = m_dataFactory.CreateNewSqlData(*bookmarkType);
            std::unique_ptr<SourceTable> table(
                new SourceTable(std::move(info), in_blockSize, in_referenceMode, talvo_wstring(m_folder.Path())));
            table->InitializeColumns({0, 1});
            return table;
        }

        // Appends (in_number, in_text) and finishes the row; whether it filled its block.
        bool Append(SourceTable& io_table, talvo_int32 in_number, const std::string& in_text)
        {
            // The order matters: the row is opened, its columns are written, RowDone ends it, and
            // only then may m_appended move on, because the text's hook uses it as this row's
            // number. If a step throws, the number stays free for the next attempt.
            io_table.AppendRow();
            *static_cast<talvo_int32*>(m_number->GetBuffer()) = in_number;
            m_number->SetNull(false);
            io_table.WriteData(0, m_number.Get(), 0);
            m_text->SetNull(false);
            m_text->SetLength(static_cast<talvo_uint32>(in_text.size()));
            std::memcpy(m_text->GetBuffer(), in_text.data(), in_text.size());
            io_table.WriteData(1, m_text.Get(), 0);
            io_table.RowDone();
            ++io_table.m_appended;
            return io_table.LastAppendFilledBlock();
        }

        // Gives the current row as number, slash, text, such as "1/one". The offset applies to the
        // text alone, and -1 asks for all that follows it. Overwrites the buffers that Append
        // fills.
        std::string Row(SourceTable& io_table, talvo_int64 in_offset = 0)
        {
            io_table.RetrieveData(0, m_number.Get(), 0, -1);
            io_table.RetrieveData(1, m_text.Get(), in_offset, -1);
            return std::to_string(*static_cast<talvo_int32*>(m_number->GetBuffer())) + "/" +
                std::string(static_cast<const char*>(m_text->GetBuffer()), m_text->GetLength());
        }

        // 0 when appending fails with "SwapFileErr" under a 4 MiB file size limit.
        int FillPastTheDisk(SourceTable& io_table)
        {
            // By default SIGXFSZ ends the process. Ignored, it lets the file call that passes the
            // limit fail with an error code, which the table can then report.
            std::signal(SIGXFSZ, SIG_IGN);
            struct rlimit small;
            // 4 MiB is half of one 8 MiB view, so the first view already goes past it. The hard
            // limit is lowered too, which an unprivileged process cannot undo, so this belongs in
            // a child process.
            small.rlim_cur = small.rlim_max = 4 << 20;
            ::setrlimit(RLIMIT_FSIZE, &small);
            const std::string error = TalvoTest::ErrorPrefix([&] { Append(io_table, 1, "row"); }, 3);
            return ("HY000|2|SwapFileErr" == error) ? 0 : 1;
        }

        TalvoTest::TempDirectory m_folder;
        SqlDataFactory m_dataFactory;
        AutoPtr<SqlData> m_number;
        AutoPtr<SqlData> m_text;
    };

    TEST_F(TableInRowlistTest, BlocksCloseWhenFullAndAreReadBack)
    {
        for (bool referenceMode : {false, true})
        {
            SCOPED_TRACE(referenceMode);
            std::unique_ptr<SourceTable> table = Table(1000, referenceMode);
            // Rows of about 60 bytes: the block closes at the row that reaches 1000 bytes.
            int filled = 0;
            for (talvo_int32 i = 0; i < 40; ++i)
            {
                filled += Append(*table, i, "text" + std::to_string(i) + std::string(40, '.')) ? 1 : 0;
            }
            // Forty rows of about 60 bytes make some 2,400 bytes: two blocks fill at about 1,000
            // each, and the rest stays in the open block until the flush closes it as the third.
            EXPECT_EQ(2, filled);
            table->FlushDataBlock();
            EXPECT_EQ(3u, table->GetNonEmptyBlockCount());
            talvo_uint64 rows = 0;
            EXPECT_TRUE(table->GetRowCount(rows));
            EXPECT_EQ(40u, rows);

            const talvo_int64 first = table->MoveToBlock(0);
            const talvo_int64 second = table->MoveToBlock(1);
            const talvo_int64 third = table->MoveToBlock(2);
            EXPECT_EQ(40, first + second + third);
            // With blocks 0 to 2 in the list, the position just behind the last gives 0 rows and
            // one further out gives -1.
            EXPECT_EQ(0, table->MoveToBlock(3));
            EXPECT_EQ(-1, table->MoveToBlock(4));
            // Stepping through a block as a block join does.
            ASSERT_EQ(second, table->MoveToBlock(1));
            // The reader counts rows within its block: if block 0 held 17 rows, row 1 of block 1
            // is row 18 of the list.
            table->GetReader().SetCurrentRow(1);
            EXPECT_EQ(std::to_string(first + 1) + "/text" + std::to_string(first + 1) + std::string(40, '.'), Row(*table));

            for (talvo_int32 i = 39; i >= 0; i -= 3)
            {
                ASSERT_TRUE(table->Move(DSI_DIR_ABSOLUTE, i));
                EXPECT_EQ(std::to_string(i) + "/text" + std::to_string(i) + std::string(40, '.'), Row(*table));
            }
            // Row 40 is one past the end. After the failed move the cursor is on no row, so
            // reading must be refused and not repeat the last row read.
            EXPECT_FALSE(table->Move(DSI_DIR_ABSOLUTE, 40));
            EXPECT_EQ("HY000|2|CannotAccessDataWithCursor", TalvoTest::ErrorOf([&] { Row(*table); }));

            // Closing empties the table but leaves it usable: new rows count from 0 again, and
            // m_appended is set back to match them.
            table->CloseCursor();
            EXPECT_TRUE(table->GetRowCount(rows));
            EXPECT_EQ(0u, rows);
            table->m_appended = 0;
            Append(*table, 100, "a");
            Append(*table, 101, "b");
            ASSERT_TRUE(table->Move(DSI_DIR_LAST, 0));
            EXPECT_EQ("101/b", Row(*table));
        }
    }

    TEST_F(TableInRowlistTest, TheOpenBlockBehindClosedOnesIsRefused)
    {
        std::unique_ptr<SourceTable> table = Table(1 << 20);
        Append(*table, 1, "one");
        // A one-block list reads its open block.
        ASSERT_TRUE(table->Move(DSI_DIR_FIRST, 0));
        EXPECT_EQ("1/one", Row(*table));
        table->FlushDataBlock();
        Append(*table, 2, "two");
        // Row 0 is now in a closed block and row 1 in the open one. The step onto row 1 throws
        // until the second flush closes its block.
        ASSERT_TRUE(table->Move(DSI_DIR_FIRST, 0));
        EXPECT_THROW(table->Move(DSI_DIR_NEXT, 0), InvalidOperationException);
        table->FlushDataBlock();
        ASSERT_TRUE(table->Move(DSI_DIR_ABSOLUTE, 1));
        EXPECT_EQ("2/two", Row(*table));
    }

    TEST_F(TableInRowlistTest, LobValuesKeepTheirPrefixInTheRow)
    {
        std::unique_ptr<SourceTable> table = Table(1 << 20);
        const std::string longValue(300, 'L');
        Append(*table, 1, longValue);
        Append(*table, 2, "short");
        table->FlushDataBlock();
        ASSERT_TRUE(table->Move(DSI_DIR_FIRST, 0));
        EXPECT_EQ("1/" + longValue, Row(*table));
        EXPECT_EQ("1/" + longValue.substr(256), Row(*table, 256));
        // The hook ignores its size limit and would give all 300 characters, so a length of 10
        // points to the prefix kept in the row.
        table->RetrieveData(1, m_text.Get(), 0, 10);
        EXPECT_EQ(10u, m_text->GetLength());
        ASSERT_TRUE(table->Move(DSI_DIR_NEXT, 0));
        EXPECT_EQ("2/short", Row(*table));
    }

    TEST_F(TableInRowlistTest, RefusedUnderEncryptionAndBoundByTheSwapLimit)
    {
        DSIDriverSingleton::m_encryptSwapFile = true;
        EXPECT_EQ("HY000|3|SwapEncryptionError", TalvoTest::ErrorPrefix([&] { Table(1000); }, 3));
        DSIDriverSingleton::m_encryptSwapFile = false;

        // The file grows by whole 8 MiB views, each counted before it is mapped.
        SwapFile::SetSwapFileLimit(TableInRowlist::FILE_MAP_VIEW_SIZE - 1);
        {
            std::unique_ptr<SourceTable> table = Table(1000);
            EXPECT_EQ("HY000|3|SwapLimitErr", TalvoTest::ErrorOf([&] { Append(*table, 1, "x"); }));
            EXPECT_EQ(0u, table->GetFileSize());
            SwapFile::SetSwapFileLimit(0);
            Append(*table, 2, "y");
            EXPECT_EQ(TableInRowlist::FILE_MAP_VIEW_SIZE, table->GetFileSize());
            EXPECT_EQ(TableInRowlist::FILE_MAP_VIEW_SIZE, SwapFile::GetUsedSwapDiskSize());
        }
        EXPECT_EQ(0u, SwapFile::GetUsedSwapDiskSize());
    }

    TEST_F(TableInRowlistTest, AFullDiskGivesAnErrorNotSigbus)
    {
        // A child whose files may not pass 4 MiB, as on a full disk: the first view cannot be
        // had, and the row fails with "SwapFileErr" instead of a store into an unbacked page.
        std::unique_ptr<SourceTable> table = Table(1000);
        // EXPECT_EXIT runs its statement in a child process, so the ignored signal and the lowered
        // limit end with it. The exit code carries the result back.
        EXPECT_EXIT(std::_Exit(FillPastTheDisk(*table)), ::testing::ExitedWithCode(0), "");
    }

    TEST_F(TableInRowlistTest, ARefusedLaterViewKeepsTheRowsBeforeIt)
    {
        // The swap limit refuses the second 8 MiB view (the first is the test above): the row
        // that needs it fails with its text, so does closing the open block, the rows of closed
        // blocks read back, and once the table is gone no swap disk is used.
        TalvoTest::FaultMessages messages;
        // With at least 200 bytes a row, 16 MiB hold fewer than 84,000 rows, so the bound of
        // 200,000 ends the loop only if the limit never takes hold.
        const std::string text(200, 't');
        // A total equal to the limit is still allowed: two views are mapped and counted, and the
        // row that needs a third is refused.
        SwapFile::SetSwapFileLimit(2 * TableInRowlist::FILE_MAP_VIEW_SIZE);
        {
            std::unique_ptr<SourceTable> table = Table(1 << 16);
            talvo_int32 rows = 0;
            std::string error = "no error";
            while (("no error" == error) && (rows < 200000))
            {
                error = messages.ErrorOf([&] { Append(*table, rows, text + std::to_string(rows)); });
                // Counts only rows that were appended whole, so the last good row is rows - 1.
                rows += ("no error" == error) ? 1 : 0;
            }
            EXPECT_EQ("HY000|3|SwapLimitErr", error);
            EXPECT_EQ(2 * TableInRowlist::FILE_MAP_VIEW_SIZE, SwapFile::GetUsedSwapDiskSize());
            EXPECT_EQ("HY000|3|SwapLimitErr", messages.ErrorOf([&] { table->FlushDataBlock(); }));
            // Row 0 lies in the first view, the middle row in the second.
            for (talvo_int32 row : {0, rows / 2, rows - 1000})
            {
                ASSERT_TRUE(table->Move(DSI_DIR_ABSOLUTE, row));
                EXPECT_EQ(std::to_string(row) + "/" + text + std::to_string(row), Row(*table)) << row;
            }
        }
        EXPECT_EQ(0u, SwapFile::GetUsedSwapDiskSize());
    }
}
