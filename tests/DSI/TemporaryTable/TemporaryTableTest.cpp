// Temporary tables: the cursor arithmetic, moves from before the first row, cells and LOB values
// in the row, in the long-data cache table and behind the source hooks, and the cache itself.

#include "DSI/TemporaryTable/TemporaryTable.h"

#include "DSI/Core/DSICoreTestSupport.h"
#include "DSI/Core/DSIConnection.h"
#include "DSI/Core/DSIDriverSingleton.h"
#include "DSI/Memory/MemoryManager.h"
#include "DSI/TemporaryTable/RowStoreFaults.h"
#include "DSI/TemporaryTable/LongDataCacheTable.h"
#include "DSI/TemporaryTable/RowStoreTestSupport.h"
#include "Support/Exceptions/InvalidArgumentException.h"
#include "Support/Exceptions/InvalidOperationException.h"
#include "Support/PlatformAbstraction/Platform.h"
#include "Support/PlatformAbstraction/SwapFile.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlDataFactory.h"
#include "common/ErrorText.h"

#include <gtest/gtest.h>

#include <sql.h>
#include <sqlext.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <map>
#include <numeric>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

using namespace Talvo::DSI;
using namespace Talvo::Support;

namespace
{
    constexpr talvo_int64 I64_MIN = std::numeric_limits<talvo_int64>::min();
    constexpr talvo_int64 I64_MAX = std::numeric_limits<talvo_int64>::max();
    // Serves as a row count and as a starting row. As a row it has no special meaning to MoveRow:
    // NEXT from it over 10 rows fails and rests on row 9.
    constexpr talvo_uint64 ALL_ONES = ~static_cast<talvo_uint64>(0);

    TEST(MoveRowTest, EveryDirectionAndOffset)
    {
        struct Case
        {
            DSIDirection m_direction;
            // Counts for ABSOLUTE, as a row number from 0, and for RELATIVE, as a signed step. The
            // cases for the other directions pass 0.
            talvo_int64 m_offset;
            talvo_uint64 m_rowCount;
            talvo_uint64 m_row;
            bool m_result;
            // Expected row after the move, on failure too: a move past the end rests on the last
            // row, one before the start on row 0, and with no rows it is 0. RELATIVE 6 from row 4
            // of 10 aims at row 10, fails and gives 9.
            talvo_uint64 m_newRow;
        };
        // The extreme offsets guard the arithmetic. I64_MIN has no positive counterpart in 64
        // signed bits, yet the step back by 2^63 from ALL_ONES must land on ALL_ONES - 2^63. A
        // negative ABSOLUTE offset is not counted from the end: -1 fails and rests on row 0.
        const Case cases[] = {
            {DSI_DIR_FIRST, 0, 0, 5, false, 0},
            {DSI_DIR_FIRST, 0, 1, 0, true, 0},
            {DSI_DIR_LAST, 0, 0, 5, false, 0},
            {DSI_DIR_LAST, 0, 10, 2, true, 9},
            {DSI_DIR_NEXT, 0, 0, 0, false, 0},
            {DSI_DIR_NEXT, 0, 1, 0, false, 0},
            {DSI_DIR_NEXT, 0, 10, 3, true, 4},
            {DSI_DIR_NEXT, 0, 10, 9, false, 9},
            {DSI_DIR_NEXT, 0, 10, ALL_ONES, false, 9},
            {DSI_DIR_PRIOR, 0, 10, 0, false, 0},
            {DSI_DIR_PRIOR, 0, 10, 4, true, 3},
            {DSI_DIR_PRIOR, 0, 0, 0, false, 0},
            {DSI_DIR_ABSOLUTE, 0, 0, 3, false, 0},
            {DSI_DIR_ABSOLUTE, 3, 10, 0, true, 3},
            {DSI_DIR_ABSOLUTE, 10, 10, 0, false, 9},
            {DSI_DIR_ABSOLUTE, -1, 10, 5, false, 0},
            {DSI_DIR_ABSOLUTE, I64_MIN, 10, 5, false, 0},
            {DSI_DIR_ABSOLUTE, I64_MAX, 10, 5, false, 9},
            {DSI_DIR_RELATIVE, 0, 10, 4, true, 4},
            {DSI_DIR_RELATIVE, 5, 10, 4, true, 9},
            {DSI_DIR_RELATIVE, 6, 10, 4, false, 9},
            {DSI_DIR_RELATIVE, -4, 10, 4, true, 0},
            {DSI_DIR_RELATIVE, -5, 10, 4, false, 0},
            {DSI_DIR_RELATIVE, I64_MIN, 10, 4, false, 0},
            {DSI_DIR_RELATIVE, I64_MIN, ALL_ONES, ALL_ONES, true, ALL_ONES - (1ULL << 63)},
            {DSI_DIR_RELATIVE, I64_MAX, 10, 4, false, 9},
            // r + k overflows 64 bits.
            {DSI_DIR_RELATIVE, I64_MAX, ALL_ONES, ALL_ONES - 2, false, ALL_ONES - 1},
            {DSI_DIR_RELATIVE, 1, 0, 0, false, 0},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(std::to_string(c.m_direction) + " " + std::to_string(c.m_offset) + " n=" + std::to_string(c.m_rowCount) +
                         " r=" + std::to_string(c.m_row));
            talvo_uint64 row = c.m_row;
            EXPECT_EQ(c.m_result, ITemporaryTable::MoveRow(c.m_direction, c.m_offset, c.m_rowCount, row));
            EXPECT_EQ(c.m_newRow, row);
        }
        talvo_uint64 row = 3;
        // The value 5 is no direction that MoveRow handles. It must throw before it touches the
        // row, which is passed by reference and has to stay 3.
        EXPECT_THROW(ITemporaryTable::MoveRow(static_cast<DSIDirection>(5), 0, 10, row), std::exception);
        EXPECT_EQ(3u, row);
    }

    /// Where a table's LOB values beyond the row's prefix live.
    enum class LobHome
    {
        ROW_ONLY,
        SOURCE,
        CACHE_TABLE
    };

    /// A cache table whose source is the value being written.
    class TestCacheTable : public LongDataCacheTable
    {
    public:
        using LongDataCacheTable::LongDataCacheTable;

        // Hands out one chunk of the value and says whether more follows. A 10-byte value in
        // chunks of 4 gives 4 bytes and true at offset 0, and 2 bytes and false at offset 8. An
        // empty value gives one empty chunk and false; an offset beyond the value makes substr
        // throw.
        bool RetrieveSourceDataToCache(talvo_uint16, SqlData* io_chunk, talvo_int64 in_offset, talvo_int64 in_chunkSize) override
        {
            ++m_requests;
            const std::string& value = *m_source;
            const talvo_uint64 start = static_cast<talvo_uint64>(in_offset);
            const std::string part = value.substr(start, static_cast<talvo_size_t>(in_chunkSize));
            io_chunk->SetNull(false);
            io_chunk->SetLength(static_cast<talvo_uint32>(part.size()));
            std::memcpy(io_chunk->GetBuffer(), part.data(), part.size());
            return start + part.size() < value.size();
        }

        // Borrowed: it has to point at a living string while a value is being written, so callers
        // set it before they write.
        const std::string* m_source = nullptr;
        // Chunks asked for since a test last set it to 0; shows how a value was split up.
        int m_requests = 0;
    };

    /// Keeps each LOB value whole beside the row (SOURCE) or in the description's cache table,
    /// with the row number as the bookmark; ROW_ONLY keeps nothing beyond the row.
    class TestLobTable : public TemporaryTable
    {
    public:
        TestLobTable(const IMemoryContext& in_context, AutoPtr<TemporaryTableInfo> in_info, LobHome in_home,
                     MemoryManager& in_memory, SqlData* in_chunk)
            : TemporaryTable(in_context, std::move(in_info), s_maxCachedLOBSize, 4096, 1,
                             new TalvoTest::RecordingSwapAssistant(0, m_log), false, in_memory),
              m_home(in_home),
              m_chunk(in_chunk)
        {
        }

        // Runs for each LOB value that is not NULL, whatever its length. Unless the table is
        // ROW_ONLY, the row number goes into the bookmark column first, then the whole value goes
        // to the map or to the cache table.
        void WriteDataToCacheFromSource(talvo_uint16 in_sourceColumn, talvo_uint16 in_column, SqlData* in_data,
                                        talvo_uint64) override
        {
            ++m_hookCalls;
            if (LobHome::ROW_ONLY == m_home)
            {
                return;
            }
            const talvo_uint64 row = GetCurrentRow();
            // Goes straight into the block as eight bytes, the m_bookmarkSize that Info sets.
            // RetrieveDataFromSource later copies the same eight bytes out of the bookmark buffer.
            GetCurrentBlock()->WriteData(GetInfo().m_bookmarkColumnNumber, &row, sizeof(row));
            m_bookmarkedRow = row;
            const std::string value(static_cast<const char*>(in_data->GetBuffer()), in_data->GetLength());
            if (LobHome::SOURCE == m_home)
            {
                m_values[row] = value;
                return;
            }
            TestCacheTable& cache = static_cast<TestCacheTable&>(*GetInfo().m_longDataCacheTable);
            // The string is local, which is enough because WriteAllData pulls the value through
            // RetrieveSourceDataToCache before it returns. The pointer is of no use after that,
            // and the next write sets it anew.
            cache.m_source = &value;
            cache.WriteAllData(in_column, in_sourceColumn, m_chunk);
        }

        // Looks the value up by the row number in the bookmark buffer; a limit of -1 asks for all
        // that is left. The result says whether bytes remain: for 300 bytes, offset 299 with a
        // limit of 3 gives one byte, and as 299 + 1 is not below 300, false.
        bool RetrieveDataFromSource(talvo_uint16, SqlData* io_data, talvo_int64 in_offset, talvo_int64 in_maxSize) override
        {
            ++m_sourceReads;
            talvo_uint64 row = 0;
            std::memcpy(&row, GetInfo().m_bookmarkBuffer->GetBuffer(), sizeof(row));
            const std::string& value = m_values.at(row);
            const std::string part = value.substr(static_cast<talvo_size_t>(in_offset),
                                                  (-1 == in_maxSize) ? std::string::npos : static_cast<talvo_size_t>(in_maxSize));
            io_data->SetNull(false);
            io_data->SetLength(static_cast<talvo_uint32>(part.size()));
            std::memcpy(io_data->GetBuffer(), part.data(), part.size());
            return static_cast<talvo_uint64>(in_offset) + part.size() < value.size();
        }

        std::vector<std::string> m_log;
        int m_hookCalls = 0;
        // Compared before and after reads to tell a value served from the row's prefix from one
        // that needed the map.
        int m_sourceReads = 0;

    private:
        const LobHome m_home;
        // Borrowed from the fixture and lent to the cache table as its transfer buffer, so the
        // fixture's value has to outlive the table.
        SqlData* const m_chunk;
        std::map<talvo_uint64, std::string> m_values;
    };

    // The least that a connection needs to be created. The tests use it for its data and metadata
    // factories and as the connection of the cache tables.
    class CacheConnection : public DSIConnection
    {
    public:
        explicit CacheConnection(IEnvironment* in_environment) : DSIConnection(in_environment, true) {}

        IStatement* CreateStatement() override { return nullptr; }
        void Disconnect() override {}

    protected:
        void DoReset() override {}
    };

    class TemporaryTableTest : public TalvoTest::DSICoreTest, public TalvoTest::RowStoreColumns
    {
    protected:
        TemporaryTableTest() : m_memory(MemorySettings()) {}

        static MemoryManagerSettings MemorySettings()
        {
            MemoryManagerSettings settings;
            // 1 GiB for both limits is far more than these tables use, so memory runs short only
            // in tests that bring a manager of their own.
            settings.m_maximumMemorySize = settings.m_lowMemoryThreshold = 1ULL << 30;
            return settings;
        }

        void SetUp() override
        {
            DSICoreTest::SetUp();
            Platform::InitializePlatform(false, Platform::ODBC_DRIVER);
            // Files made for swapping go to the test's own directory, so the path is set before a
            // table exists.
            SetEnv("SWAPFILEPATH", m_dir.Path());
            // Each object is built on a bare pointer to the one before it, and the two data values
            // come from the connection's factory, so this order is fixed.
            m_driver.Attach(new TalvoTest::TestDriver());
            m_environment.Attach(new TalvoTest::TestEnvironment(m_driver.Get()));
            m_connection.Attach(new CacheConnection(m_environment.Get()));
            AddColumn(SQL_INTEGER);
            AddColumn(SQL_LONGVARCHAR, 1 << 20);
            m_chunk = Data(1);
            m_text = Data(1);
        }

        void TearDown() override
        {
            // The reverse of SetUp: the values go before the connection whose factory made them,
            // and the connection before its environment and driver.
            m_text.Clear();
            m_chunk.Clear();
            m_connection.Clear();
            m_environment.Clear();
            m_driver.Clear();
            Platform::UninitializePlatform();
            DSICoreTest::TearDown();
        }

        AutoPtr<SqlData> Data(talvo_uint16 in_column)
        {
            return m_connection->GetSqlDataFactory().CreateNewSqlData(*m_columns.GetColumn(in_column)->GetMetadata());
        }

        AutoPtr<TemporaryTableInfo> Info(LobHome in_home) { return Info(in_home, m_memory); }

        // As above, the cache table's blocks and file counted by in_memory.
        AutoPtr<TemporaryTableInfo> Info(LobHome in_home, MemoryManager& in_memory)
        {
            AutoPtr<TemporaryTableInfo> info(new TemporaryTableInfo(&m_columns));
            info->m_lobFlags = {0, 1};
            if (LobHome::ROW_ONLY == in_home)
            {
                // A ROW_ONLY table gets no bookmark at all. Its hook returns before it would write
                // one.
                return info;
            }
            SqlTypeMetadataFactory& types = m_connection->GetSqlTypeMetadataFactory();
            AutoPtr<SqlTypeMetadata> bookmarkType = types.CreateNewSqlTypeMetadata(SQL_BINARY);
            bookmarkType->SetBinaryLengthUnit(BINARY_LENGTH_STORED_OCTETS);
            bookmarkType->SetOctetLength(8);
            bookmarkType->SetColumnSize(8);
            info->m_bookmarkSize = 8;
            // The bookmark follows the stored columns 0 and 1. The hooks copy a 64-bit row number,
            // hence the size of 8.
            info->m_bookmarkColumnNumber = 2;
            // The buffer has to be made first: the next statement moves the bookmark type into the
            // result set column and leaves nothing to build it from.
            info->m_bookmarkBuffer = m_connection->GetSqlDataFactory().CreateNewSqlData(*bookmarkType);
            info->m_bookmarkColumn.Attach(
                new DSIResultSetColumn(std::move(bookmarkType), AutoPtr<DSIColumnMetadata>(new DSIColumnMetadata())));
            if (LobHome::CACHE_TABLE == in_home)
            {
                AutoPtr<LongDataCacheInfo> cacheInfo = LongDataCacheTable::Prepare(&m_columns);
                // The description points at the columns inside cacheInfo. Both are then moved into
                // the cache table together; moving the owner does not move the object, so the
                // pointer stays good.
                AutoPtr<TemporaryTableInfo> cacheTableInfo(new TemporaryTableInfo(&cacheInfo->m_columns));
                info->m_longDataCacheTable.Attach(new TestCacheTable(m_context, *m_connection, std::move(cacheInfo),
                                                                     std::move(cacheTableInfo), 4096,
                                                                     new TalvoTest::RecordingSwapAssistant(0, m_cacheLog),
                                                                     false, in_memory));
            }
            return info;
        }

        std::unique_ptr<TestLobTable> Table(LobHome in_home)
        {
            return std::unique_ptr<TestLobTable>(new TestLobTable(m_context, Info(in_home), in_home, m_memory, m_chunk.Get()));
        }

        // Appends (in_number, in_text); a null text writes NULL.
        void Append(TemporaryTable& io_table, talvo_int32 in_number, const std::string* in_text)
        {
            io_table.AppendRow();
            AutoPtr<SqlData> number = Data(0);
            *static_cast<talvo_int32*>(number->GetBuffer()) = in_number;
            io_table.WriteData(0, number.Get(), 0);
            // The null flag is set for every row because m_text is reused and would otherwise keep
            // the state of the row before. For NULL, neither length nor bytes are written.
            m_text->SetNull(nullptr == in_text);
            if (nullptr != in_text)
            {
                m_text->SetLength(static_cast<talvo_uint32>(in_text->size()));
                std::memcpy(m_text->GetBuffer(), in_text->data(), in_text->size());
            }
            io_table.WriteData(1, m_text.Get(), 0);
        }

        // The current row's text from in_offset, at most in_maxSize bytes, and whether more
        // remains: "N" for NULL.
        std::string Text(TemporaryTable& io_table, talvo_int64 in_offset, talvo_int64 in_maxSize, bool& out_more)
        {
            // A new value for each read, so that nothing of an earlier read can pass for a result.
            AutoPtr<SqlData> text = Data(1);
            out_more = io_table.RetrieveData(1, text.Get(), in_offset, in_maxSize);
            return text->IsNull() ? "N" : std::string(static_cast<const char*>(text->GetBuffer()), text->GetLength());
        }

        TalvoTest::TestMemoryContext m_context;
        MemoryManager m_memory;
        AutoPtr<TalvoTest::TestDriver> m_driver;
        AutoPtr<TalvoTest::TestEnvironment> m_environment;
        AutoPtr<CacheConnection> m_connection;
        AutoPtr<SqlData> m_chunk;
        AutoPtr<SqlData> m_text;
        std::vector<std::string> m_cacheLog;
    };

    TEST_F(TemporaryTableTest, MovesFromBeforeTheFirstRow)
    {
        std::unique_ptr<TestLobTable> table = Table(LobHome::ROW_ONLY);
        // With no rows every move fails and the current row is 0.
        for (DSIDirection direction : {DSI_DIR_FIRST, DSI_DIR_LAST, DSI_DIR_ABSOLUTE, DSI_DIR_PRIOR, DSI_DIR_NEXT})
        {
            EXPECT_FALSE(table->Move(direction, 0)) << direction;
            EXPECT_EQ(0u, table->GetCurrentRow()) << direction;
        }
        for (talvo_int32 i = 0; i < 5; ++i)
        {
            Append(*table, i, nullptr);
        }
        struct Case
        {
            DSIDirection m_direction;
            talvo_int64 m_offset;
            bool m_result;
            talvo_uint64 m_row;
        };
        // Before the first row, a RELATIVE step of k lands on row k - 1: 3 gives row 2, and 0
        // stays where it is and fails. ABSOLUTE is not affected by the start: 3 gives row 3. Steps
        // that are too large rest on row 4, the last of the five.
        const Case fromStart[] = {
            {DSI_DIR_NEXT, 0, true, 0},        {DSI_DIR_RELATIVE, 1, true, 0},       {DSI_DIR_RELATIVE, 0, false, 0},
            {DSI_DIR_RELATIVE, 3, true, 2},    {DSI_DIR_RELATIVE, I64_MIN, false, 0}, {DSI_DIR_RELATIVE, I64_MAX, false, 4},
            {DSI_DIR_ABSOLUTE, 3, true, 3},    {DSI_DIR_LAST, 0, true, 4},            {DSI_DIR_PRIOR, 0, false, 0},
        };
        for (const Case& c : fromStart)
        {
            SCOPED_TRACE(std::to_string(c.m_direction) + " " + std::to_string(c.m_offset));
            // Every case needs the same start, and the move before it left the cursor elsewhere.
            table->MoveToBeforeFirstRow();
            EXPECT_EQ(c.m_result, table->Move(c.m_direction, c.m_offset));
            EXPECT_EQ(c.m_row, table->GetCurrentRow());
        }
        ASSERT_TRUE(table->Move(DSI_DIR_LAST, 0));
        // The failed step still reports row 4, yet the cursor is behind it: the row number alone
        // does not tell whether a row can be read, and the read is refused.
        EXPECT_FALSE(table->Move(DSI_DIR_NEXT, 0));
        EXPECT_EQ(4u, table->GetCurrentRow());
        bool more = false;
        EXPECT_EQ("HY000|2|CannotAccessDataWithCursor", TalvoTest::ErrorOf([&] { Text(*table, 0, -1, more); }));
        ASSERT_TRUE(table->Move(DSI_DIR_FIRST, 0));
        EXPECT_FALSE(table->Move(DSI_DIR_PRIOR, 0));

        talvo_uint64 count = 0;
        EXPECT_TRUE(table->GetRowCount(count));
        EXPECT_EQ(5u, count);
        // Drops the rows: the size is 0 and a read is refused just as it is behind the last row.
        table->CloseCursor();
        EXPECT_EQ(0u, table->Size());
        EXPECT_EQ("HY000|2|CannotAccessDataWithCursor", TalvoTest::ErrorOf([&] { Text(*table, 0, -1, more); }));
        EXPECT_EQ("HY000|2|FuncNotSupported", TalvoTest::ErrorOf([&] { table->BulkFetch(1, {}); }));
    }

    TEST_F(TemporaryTableTest, LobValuesAtEveryLengthAndOffset)
    {
        // The row keeps the first 256 bytes of a LOB value, so 255, 256 and 257 stand around that
        // border. The offsets do the same: three bytes from 255 of a 300-byte value take one from
        // the row and two from behind it.
        const talvo_size_t lengths[] = {0, 10, 255, 256, 257, 300};
        const talvo_int64 offsets[] = {0, 9, 100, 250, 255, 256, 299};
        for (LobHome home : {LobHome::ROW_ONLY, LobHome::SOURCE, LobHome::CACHE_TABLE})
        {
            std::unique_ptr<TestLobTable> table = Table(home);
            std::vector<std::string> values;
            for (talvo_size_t length : lengths)
            {
                std::string value(length, ' ');
                for (talvo_size_t i = 0; i < length; ++i)
                {
                    // Neighbouring bytes differ because each step moves 7 letters on, and the
                    // length shifts the start, so a read from a wrong offset or row shows. For
                    // length 10 the text begins with 'k' (10), then 'r' (17).
                    value[i] = static_cast<char>('a' + (i * 7 + length) % 26);
                }
                values.push_back(value);
                // The pointer is needed only during the call, so it does no harm that a later
                // push_back may move the strings.
                Append(*table, static_cast<talvo_int32>(length), &values.back());
            }
            for (talvo_size_t r = 0; r < values.size(); ++r)
            {
                const std::string& value = values[r];
                SCOPED_TRACE(std::to_string(static_cast<int>(home)) + " length " + std::to_string(value.size()));
                ASSERT_TRUE(table->Move(DSI_DIR_ABSOLUTE, static_cast<talvo_int64>(r)));
                // Taken for each row, so that the check below counts only this row's reads.
                const int sourceReads = table->m_sourceReads;
                // Without a source the row's prefix is all there is.
                const std::string visible = (LobHome::ROW_ONLY == home) ? value.substr(0, 256) : value;
                bool more = true;
                EXPECT_EQ(visible, Text(*table, 0, -1, more));
                EXPECT_FALSE(more);
                EXPECT_EQ(value.substr(0, 100), Text(*table, 0, 100, more));
                EXPECT_EQ(value.size() > 100, more);
                for (talvo_int64 offset : offsets)
                {
                    const talvo_size_t start = static_cast<talvo_size_t>(offset);
                    if (start >= value.size())
                    {
                        continue;
                    }
                    SCOPED_TRACE(offset);
                    // Happens for ROW_ONLY alone: a 257-byte value has a byte at offset 256, but
                    // only 256 were kept, and asking for it is an error and not an empty result.
                    if (start >= visible.size())
                    {
                        EXPECT_THROW(Text(*table, offset, -1, more), InvalidOperationException);
                        continue;
                    }
                    EXPECT_EQ(visible.substr(start), Text(*table, offset, -1, more));
                    EXPECT_FALSE(more);
                    EXPECT_EQ(visible.substr(start, 3), Text(*table, offset, 3, more));
                    // More remains only if the three bytes end before the value does: offset 250
                    // of 256 ends at 253 and gives true, while 299 of 300 yields one byte and
                    // gives false.
                    EXPECT_EQ(start + 3 < visible.size(), more);
                }
                // A value shorter than the prefix is served from the row alone.
                if (value.size() < 256)
                {
                    EXPECT_EQ(sourceReads, table->m_sourceReads);
                }
            }
            // Once per value in every home, the empty value and those that fit in the prefix
            // included.
            EXPECT_EQ(static_cast<int>(values.size()), table->m_hookCalls);
        }
    }

    TEST_F(TemporaryTableTest, NullLobCellsStayInTheRow)
    {
        std::unique_ptr<TestLobTable> table = Table(LobHome::SOURCE);
        Append(*table, 1, nullptr);
        // A NULL has nothing to keep outside the row, so the hook is not called for it.
        EXPECT_EQ(0, table->m_hookCalls);
        m_text->SetNull(true);
        // Three writes that must be refused: an offset other than 0 for the LOB column, the same
        // for the integer column, and column 3, which lies behind the bookmark column 2.
        EXPECT_THROW(table->WriteData(1, m_text.Get(), 5), InvalidArgumentException);
        EXPECT_THROW(table->WriteData(0, m_text.Get(), 1), InvalidArgumentException);
        EXPECT_THROW(table->WriteData(3, m_text.Get(), 0), InvalidArgumentException);
        ASSERT_TRUE(table->Move(DSI_DIR_FIRST, 0));
        bool more = true;
        EXPECT_EQ("N", Text(*table, 0, -1, more));
        EXPECT_FALSE(more);
        // An offset means nothing for NULL: even 300 gives NULL and no error.
        EXPECT_EQ("N", Text(*table, 300, -1, more));

        // The base table has no source for the rest of a value.
        AutoPtr<TemporaryTableInfo> info(new TemporaryTableInfo(&m_columns));
        info->m_lobFlags = {0, 1};
        TemporaryTable plain(m_context, std::move(info), TemporaryTable::GetMaxCachedLOBSize(), 4096, 1,
                             new TalvoTest::RecordingSwapAssistant(0, m_cacheLog), false, m_memory);
        const std::string value = "short";
        // Five bytes would fit in the prefix, but the hook is called for every LOB value that is
        // not NULL, and the base class answers it with this exception.
        EXPECT_THROW(Append(plain, 1, &value), InvalidOperationException);
    }

    TEST_F(TemporaryTableTest, FailuresPassThroughAndLeaveNothing)
    {
        // No memory for the reservation: the description (with its cache table) goes with the
        // half-built table, and nothing stays counted.
        MemoryManagerSettings none;
        // With one byte allowed, the first reservation fails, which happens while the table is
        // still being constructed.
        none.m_maximumMemorySize = none.m_lowMemoryThreshold = 1;
        MemoryManager empty(none);
        EXPECT_EQ("HY000|2|DSIMemAllocErr", TalvoTest::ErrorOf([&] {
                      TestLobTable table(m_context, Info(LobHome::CACHE_TABLE), LobHome::CACHE_TABLE, empty, m_chunk.Get());
                  }));
        EXPECT_EQ(0u, empty.GetAllocatedMemorySize());

        // Rows beyond what memory and swap allow: the append fails, the rows before it stay.
        MemoryManagerSettings small;
        // Strategy 1 does not swap. With room for two blocks and their overhead, the append that
        // needs a third has to fail.
        small.m_strategy = 1;
        small.m_maximumMemorySize = small.m_lowMemoryThreshold = 2 * (4096 + RowBlockProperties::BLOCK_OVERHEAD);
        MemoryManager tight(small);
        {
            TestLobTable table(m_context, Info(LobHome::SOURCE), LobHome::SOURCE, tight, m_chunk.Get());
            const std::string value(300, 'v');
            std::string error = "no error";
            talvo_int32 rows = 0;
            while ("no error" == error)
            {
                error = TalvoTest::ErrorOf([&] { Append(table, rows, &value); });
                // The refused append is counted as well, so afterwards rows - 1 is the row that
                // failed and rows - 2 the last good one. The read below takes the row before that.
                ++rows;
            }
            EXPECT_EQ("HY000|2|DSIMemAllocErr", error);
            ASSERT_TRUE(table.Move(DSI_DIR_ABSOLUTE, rows - 3));
            bool more = true;
            EXPECT_EQ(value, Text(table, 0, -1, more));
        }
        EXPECT_EQ(0u, tight.GetAllocatedMemorySize());
    }

    TEST_F(TemporaryTableTest, TheCacheCopiesValuesInChunks)
    {
        const talvo_int32 savedChunk = DSIDriverSingleton::m_maxRetrieveDataChunkSize;
        // The chunk size is process-wide, so the old one is kept and put back. It must be set
        // before the cache is made, which reports it as its retrieve size.
        DSIDriverSingleton::m_maxRetrieveDataChunkSize = 65532;
        {
            AutoPtr<LongDataCacheInfo> cacheInfo = LongDataCacheTable::Prepare(&m_columns);
            // Only the LOB column gets a place in the cache table. Source column 1 therefore maps
            // to cache column 0, and source column 0 has no mapping and throws.
            ASSERT_EQ(1u, cacheInfo->m_columns.GetColumnCount());
            AutoPtr<TemporaryTableInfo> tableInfo(new TemporaryTableInfo(&cacheInfo->m_columns));
            TestCacheTable cache(m_context, *m_connection, std::move(cacheInfo), std::move(tableInfo), 4096,
                                 new TalvoTest::RecordingSwapAssistant(0, m_cacheLog), false, m_memory);
            EXPECT_EQ(65532, cache.GetRetrieveSize());
            EXPECT_EQ(0u, cache.GetMappedColumn(1));
            EXPECT_THROW(cache.GetMappedColumn(0), InvalidArgumentException);

            std::string big(100000, 'x');
            // The one differing byte lies in the second chunk, so reading it back at 99,990 shows
            // that this chunk was put behind the first.
            big[99990] = 'y';
            const std::string small = "0123456789";
            const std::string empty;
            struct Written
            {
                const std::string* m_value;
                talvo_int64 m_start;
            };
            // Values are laid end to end, so each start is the sum of the lengths before it: 0,
            // 100,000, 100,010. The empty value has a start of its own but no bytes.
            const Written written[] = {{&big, 0}, {&small, 100000}, {&empty, 100010}};
            for (const Written& w : written)
            {
                cache.AppendRow();
                cache.m_source = w.m_value;
                cache.m_requests = 0;
                // The two steps of a write are made apart here, so that the indicator can be
                // checked between them: this call copies the value into the cache, and the later
                // TemporaryTable::WriteData puts the indicator in the row.
                const SqlData* indicator = cache.LongDataCache::WriteData(1, m_chunk.Get());
                talvo_int64 fields[2] = {0, 0};
                // The indicator is two 64-bit numbers, the value's length and then its start in
                // the cache.
                std::memcpy(fields, const_cast<SqlData*>(indicator)->GetBuffer(), 16);
                EXPECT_EQ(static_cast<talvo_int64>(w.m_value->size()), fields[0]);
                EXPECT_EQ(w.m_start, fields[1]);
                // The long value comes in chunks of 65,532 and 34,468 bytes. Short and empty
                // values take one request each.
                EXPECT_EQ(w.m_value == &big ? 2 : 1, cache.m_requests);
                cache.TemporaryTable::WriteData(0, const_cast<SqlData*>(indicator), 0);
            }
            // The source is still the empty string, so rows 3 to 12 hold empty values. They only
            // supply enough rows for the bookmark check on row 7.
            for (talvo_uint64 row = 0; row < 10; ++row)
            {
                cache.AppendRow();
                cache.WriteAllData(1, 1, m_chunk.Get());
            }

            // Found again by bookmark.
            talvo_uint8 bookmark[8];
            ASSERT_TRUE(cache.Move(DSI_DIR_ABSOLUTE, 7));
            cache.GetBookmark(bookmark);
            ASSERT_TRUE(cache.Move(DSI_DIR_FIRST, 0));
            ASSERT_TRUE(cache.GotoBookmark(bookmark));
            EXPECT_EQ(7u, cache.GetCurrentRow());
            EXPECT_EQ(8u, cache.GetBookmarkSize());

            ASSERT_TRUE(cache.Move(DSI_DIR_FIRST, 0));
            bool more = true;
            // Fifty bytes are asked for, but only ten are left at 99,990, so the result is shorter
            // and nothing remains.
            EXPECT_EQ("y" + std::string(9, 'x'), Text(cache, 99990, 50, more));
            EXPECT_FALSE(more);
            EXPECT_EQ(std::string(50, 'x'), Text(cache, 0, 50, more));
            EXPECT_TRUE(more);
            ASSERT_TRUE(cache.Move(DSI_DIR_NEXT, 0));
            EXPECT_EQ("3456789", Text(cache, 3, -1, more));
            ASSERT_TRUE(cache.Move(DSI_DIR_NEXT, 0));
            EXPECT_EQ("", Text(cache, 0, -1, more));
            EXPECT_FALSE(more);
            // Offset 0 of an empty value is valid and gives an empty text; offset 1 lies behind
            // its end and throws.
            EXPECT_THROW(Text(cache, 1, -1, more), std::exception);
        }
        DSIDriverSingleton::m_maxRetrieveDataChunkSize = savedChunk;
    }

    /// Files the long-data caches made; with g_refuseFile set, the next one is refused.
    int g_filesMade = 0;
    // Works once: CountingFile clears it before it throws, so a retry gets its file.
    bool g_refuseFile = false;

    // Wraps each file that the factory makes while it is installed. A refused file is not counted,
    // and as this function owns in_file, the throw releases it.
    AutoPtr<IFile> CountingFile(AutoPtr<IFile> in_file)
    {
        if (g_refuseFile)
        {
            g_refuseFile = false;
            throw std::runtime_error("refused");
        }
        ++g_filesMade;
        return in_file;
    }

    TEST_F(TemporaryTableTest, TheCacheMakesItsFileOnlyWhenItsValuesOutgrowItsHead)
    {
        // The first 16 KiB stay in memory; the value that would pass them moves them into the
        // file. Every value reads back the same before and after, whole and in parts, and a
        // refused file leaves the values written before it readable.
        FileFactory::SetFileWrapper(CountingFile);
        g_filesMade = 0;
        const talvo_int32 savedChunk = DSIDriverSingleton::m_maxRetrieveDataChunkSize;
        // Small chunks make a value cross several of them: 5,000 bytes take two, 200,000 take 49.
        DSIDriverSingleton::m_maxRetrieveDataChunkSize = 4096;
        {
            AutoPtr<LongDataCacheInfo> cacheInfo = LongDataCacheTable::Prepare(&m_columns);
            AutoPtr<TemporaryTableInfo> tableInfo(new TemporaryTableInfo(&cacheInfo->m_columns));
            TestCacheTable cache(m_context, *m_connection, std::move(cacheInfo), std::move(tableInfo), 4096,
                                 new TalvoTest::RecordingSwapAssistant(0, m_cacheLog), false, m_memory);
            std::vector<std::string> values;
            auto value = [](talvo_size_t in_length, char in_first) {
                std::string text(in_length, in_first);
                for (talvo_size_t i = 0; i < in_length; ++i)
                {
                    // The pattern repeats every 23 letters, and 4,096 is not a multiple of 23 (it
                    // leaves 2), so chunks that are swapped or out of place do not read back as
                    // the right text.
                    text[i] = static_cast<char>(in_first + i % 23);
                }
                return text;
            };
            auto write = [&](const std::string& in_value) {
                cache.AppendRow();
                // Points at the caller's string, which is needed only until WriteData returns. The
                // copy in values is what readAll compares with.
                cache.m_source = &in_value;
                const SqlData* indicator = cache.LongDataCache::WriteData(1, m_chunk.Get());
                cache.TemporaryTable::WriteData(0, const_cast<SqlData*>(indicator), 0);
                values.push_back(in_value);
            };
            auto readAll = [&](const char* in_when) {
                SCOPED_TRACE(in_when);
                for (talvo_size_t row = 0; row < values.size(); ++row)
                {
                    const std::string& expected = values[row];
                    ASSERT_TRUE(cache.Move(DSI_DIR_ABSOLUTE, static_cast<talvo_int64>(row)));
                    bool more = true;
                    EXPECT_EQ(expected, Text(cache, 0, -1, more)) << row;
                    // Above 12 bytes, five from the middle never reach the end, so more must
                    // remain: of 13 bytes, 6 + 5 = 11.
                    if (expected.size() > 12)
                    {
                        const talvo_int64 middle = static_cast<talvo_int64>(expected.size() / 2);
                        EXPECT_EQ(expected.substr(middle, 5), Text(cache, middle, 5, more)) << row;
                        EXPECT_TRUE(more);
                        EXPECT_EQ(expected.substr(middle), Text(cache, middle, -1, more)) << row;
                    }
                }
            };
            // 10 + 0 + 5,000 + 11,000 + 374 bytes: exactly the head.
            for (const talvo_size_t length : {10, 0, 5000, 11000, 374})
            {
                write(value(length, 'a'));
            }
            EXPECT_EQ(0, g_filesMade);
            readAll("in the head");

            // One byte more needs the file; refused, the value is not written and nothing moves.
            const std::string one = "z";
            // No row is appended for this value. The write is expected to fail, and a row without
            // an indicator would spoil the reads that follow.
            cache.m_source = &one;
            g_refuseFile = true;
            EXPECT_THROW(cache.LongDataCache::WriteData(1, m_chunk.Get()), std::runtime_error);
            EXPECT_EQ(0, g_filesMade);
            readAll("after a refused file");

            // A value that crosses the head's end, then one in many chunks, then a short one.
            write(value(300, 'A'));
            // One file is made when the head overflows. The later values go into the same one, so
            // the count has to stay at 1.
            EXPECT_EQ(1, g_filesMade);
            write(value(200000, 'k'));
            write(value(3, 'q'));
            EXPECT_EQ(1, g_filesMade);
            readAll("in the file");
        }
        DSIDriverSingleton::m_maxRetrieveDataChunkSize = savedChunk;
        FileFactory::SetFileWrapper(nullptr);
    }

    TEST_F(TemporaryTableTest, EveryFaultOfALobTableComesOutAndLeavesNothing)
    {
        // LOB values go to the cache table's long-data file (past its first 16 KiB, which stay in
        // memory); the table and its cache table swap their blocks. The n-th call of any of their
        // files fails, n = 1, 2, ... until a run makes fewer calls: the error comes out, values
        // read are right, and once the table is gone nothing stays counted. The memory kind
        // refuses the n-th reservation or allocation.
        struct Kind
        {
            const char* m_name;
            talvo_uint16 m_strategy;
            // Null: the memory manager fails in place of the files.
            FileFactory::FileWrapper m_wrapper;
        };
        const Kind kinds[] = {
            {"in memory", 1, TalvoTest::FailingFactoryFile},
            {"swap file", 2, TalvoTest::FailingFactoryFile},
            {"enciphered swap file", 2, TalvoTest::FailingFileUnderCipher},
            {"memory", 2, nullptr},
        };
        constexpr talvo_int32 ROWS = 40;
        std::vector<std::string> values;
        for (talvo_int32 i = 0; i < ROWS; ++i)
        {
            // Lengths run from 658 to 932 bytes. Each value is longer than the row's 256, and all
            // forty come to about 31,800 bytes, which is past the 16 KiB head, so the long-data
            // file is needed.
            values.push_back(std::string(657 + i * 7, static_cast<char>('a' + i % 26)) + std::to_string(i));
        }
        std::vector<talvo_int32> order(ROWS);
        std::iota(order.begin(), order.end(), 0);
        // The fixed seed gives every run the same order of reads, so that call n is the same call
        // each time. The mixed order makes a swapping table fetch blocks back.
        std::shuffle(order.begin(), order.end(), std::mt19937(61));
        TalvoTest::FaultMessages messages;
        for (const Kind& kind : kinds)
        {
            FileFactory::SetFileWrapper(kind.m_wrapper);
            talvo_uint64 n = 1;
            int errors = 0;
            for (; n < 2000; ++n)
            {
                SCOPED_TRACE(std::string(kind.m_name) + ", call " + std::to_string(n));
                // A new plan for every run, so that calls and failures are counted from the start
                // again.
                TalvoTest::g_faultPlan = TalvoTest::FileFaultPlan();
                TalvoTest::g_faultPlan.m_failAt = n;
                MemoryManagerSettings settings;
                settings.m_strategy = kind.m_strategy;
                // In memory all blocks fit; swapping, two each for the table and its cache table.
                settings.m_maximumMemorySize = settings.m_lowMemoryThreshold =
                    (1 == kind.m_strategy) ? (1ULL << 20) : 4 * (4096 + RowBlockProperties::BLOCK_OVERHEAD);
                TalvoTest::FileFaultPlan noFaults;
                // Only one side may fail in a run: the manager gets the live plan for the memory
                // kind and an idle one for the file kinds.
                TalvoTest::FailingMemoryManager memory(settings, (nullptr == kind.m_wrapper) ? TalvoTest::g_faultPlan : noFaults);
                // The table lives inside the lambda and is destroyed before the counts below are
                // checked, whether the run failed or not.
                const std::string error = messages.ErrorOf([&] {
                    TestLobTable table(m_context, Info(LobHome::CACHE_TABLE, memory), LobHome::CACHE_TABLE, memory, m_chunk.Get());
                    for (talvo_int32 i = 0; i < ROWS; ++i)
                    {
                        Append(table, i, &values[i]);
                    }
                    for (talvo_int32 row : order)
                    {
                        ASSERT_TRUE(table.Move(DSI_DIR_ABSOLUTE, row));
                        bool more = true;
                        // Offset 250 takes six bytes from the row's prefix and the rest from the
                        // cache table, so both are read and joined.
                        ASSERT_EQ(values[row].substr(250), Text(table, 250, -1, more)) << row;
                    }
                });
                EXPECT_EQ(0u, memory.GetAllocatedMemorySize());
                // In-memory files count in the process's manager.
                EXPECT_EQ(0u, MemoryManager::GetInstance().GetAllocatedMemorySize());
                EXPECT_EQ(0u, SwapFile::GetUsedSwapDiskSize());
                // No call was made to fail, so n is past the last one. This run has to succeed,
                // and it ends the sweep for this kind.
                if (0 == TalvoTest::g_faultPlan.m_failures)
                {
                    EXPECT_EQ("no error", error);
                    break;
                }
                if (nullptr == kind.m_wrapper)
                {
                    // A refused allocation may only send blocks to swap.
                    EXPECT_TRUE(("no error" == error) || ("HY000|2|DSIMemAllocErr" == error)) << error;
                    errors += ("no error" == error) ? 0 : 1;
                    continue;
                }
                EXPECT_TRUE(("HY000|2|SwapFileErr" == error) || ("HY000|3|BinaryFileRWError" == error)) << error;
                ++errors;
            }
            // The last n belongs to the run without a failure, so a value above 2 means that at
            // least two runs had one. The second check makes sure that some error came out.
            EXPECT_LT(2u, n);
            EXPECT_LT(0, errors);
        }
        // The wrapper is process-wide and would otherwise go on failing files in later tests.
        FileFactory::SetFileWrapper(nullptr);
    }
}
