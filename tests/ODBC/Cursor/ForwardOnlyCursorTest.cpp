// Bound-column fetch through the forward-only cursor over a small result of the test store:
// column-wise and row-wise bindings with a bind offset, guard bytes around every buffer, row
// status arrays, truncation, NULLs, the row limit, and the orientations it refuses.

#include "ODBC/Cursor/ForwardOnlyCursor.h"

#include "ODBC/Attributes/StatementAttributes.h"
#include "ODBC/DescriptorTestSupport.h"
#include "DSI/Client/IBulkProcessor.h"
#include "DSI/Client/IColumn.h"
#include "DSI/Client/IColumns.h"
#include "DSI/Client/ISqlToCBulkConverterFactory.h"
#include "DSI/Core/DSIBulkConverterHooks.h"
#include "Support/TypedDataWrapper/AbstractColumnSegment.h"
#include "Support/TypedDataWrapper/ConversionResult.h"
#include "Support/TypedDataWrapper/IBulkConversionListener.h"
#include "Support/TypedDataWrapper/ISqlToCBulkConverter.h"
#include "Support/TypedDataWrapper/ISqlToCConverter.h"
#include "Support/TypedDataWrapper/SqlCData.h"
#include "Support/TypedDataWrapper/SqlCTypeMetadata.h"
#include "Support/TypedDataWrapper/SqlConverterFactory.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlDataFactory.h"
#include "TestStore/TestStore.h"
#include "TestStore/TestStoreQueries.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

using namespace Talvo::DSI;
using namespace Talvo::ODBC;
using namespace Talvo::Support;
using namespace TalvoTest;

namespace
{
    // Guarded writes this byte over the payload as well as the margins. GuardsIntact therefore
    // sees a stray write outside the payload, and a test can tell a payload cell that was not
    // written. A stray write of this same value goes unnoticed.
    constexpr talvo_uint8 GUARD = 0xA5;

    /// A buffer with guard bytes on both sides.
    class Guarded
    {
    public:
        // The extra 32 bytes are 16 in front and 16 behind. For the two 6-byte names, in_size is
        // 12: 44 bytes in all, payload at 16 to 27, rear guard at 28 to 43.
        explicit Guarded(size_t in_size) : m_bytes(in_size + 32, GUARD), m_size(in_size) {}
        // An offset of 16 keeps the payload as well aligned as the vector's own allocation, so
        // SQLLEN arrays and whole structs can be laid over it. The vector is not resized after
        // construction, so a bound address holds as long as the object does.
        void* Data() { return m_bytes.data() + 16; }
        template <typename T>
        T* As() { return reinterpret_cast<T*>(Data()); }
        // Index i checks one byte of each margin per pass. With a payload of 12, i = 0 looks at
        // bytes 0 and 28. A write that lands more than 16 bytes away from the payload is outside
        // what this can see.
        bool GuardsIntact() const
        {
            for (size_t i = 0; i < 16; ++i)
            {
                if ((GUARD != m_bytes[i]) || (GUARD != m_bytes[16 + m_size + i]))
                {
                    return false;
                }
            }
            return true;
        }

    private:
        std::vector<talvo_uint8> m_bytes;
        size_t m_size;
    };

    // Builds a cursor directly over a hand-made result, with no query executed: a real statement
    // supplies the ARD, the attributes and the diagnostics, m_result the rows. A test binds
    // columns in the ARD, calls MakeCursor and then Fetch. It may replace m_result first, as long
    // as no cursor has been made over the old one.
    class ForwardOnlyCursorTest : public DescriptorTest
    {
    protected:
        void SetUp() override
        {
            DescriptorTest::SetUp();
            // Cleared before SQLAllocHandle, because the statement for this fixture is created by
            // that call.
            Statement::SetFactory(nullptr);
            SQLHANDLE handle = nullptr;
            ASSERT_EQ(SQL_SUCCESS, m_connection->SQLAllocHandle(SQL_HANDLE_STMT, m_connection->GetHandle(), &handle));
            m_real = Driver::GetDriverUnchecked()->GetStatement(handle);
            MakeResult();
        }

        // Takes things down against the order of their making: the cursor reads from the result,
        // and the result was built on the connection that the base class tears down.
        // TestStoreSemantics is static, so switches that one test sets would carry over into the
        // next without the reset.
        void TearDown() override
        {
            m_cursor.Attach(nullptr);
            m_result.Attach(nullptr);
            TestStoreSemantics::Reset();
            DescriptorTest::TearDown();
        }

        /// A fresh result of five rows (ids 1 to 5), without a cursor yet.
        void MakeResult()
        {
            // The old cursor goes first because it was built over the result that the next
            // statement replaces.
            m_cursor.Attach(nullptr);
            m_result.Attach(new TestStoreResult(*m_connection->GetDSIConnection(), *m_connection->GetDiagManager(),
                                                {{"id", SQL_INTEGER, 0, 0, 0}, {"name", SQL_VARCHAR, 20, 0, 0}},
                                                {{"1", "alpha"}, {"2", "beta"}, {"3", nullptr}, {"4", "delta"}, {"5", "epsilon"}}));
        }

        // The cursor reads from whatever m_result holds now, so a test that wants to start again
        // at row 1 calls MakeResult before this. The last flag is the one
        // RefusalsFollowThePositionEachFetchLeaves turns on to hold SQLGetData to column order.
        ForwardOnlyCursor& MakeCursor()
        {
            m_cursor.Attach(new ForwardOnlyCursor(*m_real, m_result.Get(), m_real->GetDiagManager(), false, false));
            return *m_cursor;
        }

        // Clears the records of the call before, so that State() afterwards speaks of this fetch
        // alone. The ARD goes in with each call, which is how a binding changed between two
        // fetches reaches the cursor. A refusal arrives as an ErrorException, which is passed on
        // to the test.
        SQLRETURN Fetch(SQLULEN in_size, SQLUSMALLINT* io_status, SQLULEN* out_fetched)
        {
            m_real->GetDiagManager()->Clear();
            return m_cursor->FetchRowset(SQL_FETCH_NEXT, 0, in_size, *m_real->GetARD(), io_status, out_fetched);
        }

        // Gives an empty string when the fetch left no record, which the tests compare against for
        // plain success.
        std::string State() { return FirstState(*m_real->GetDiagManager()); }

        /// Two-row rowsets, column-wise, over the five rows: truncation, NULLs and the end.
        void ColumnWiseRowsets();

        // Not owned here: the connection allocated it and TearDown does not delete it.
        Statement* m_real = nullptr;
        // Declared before m_cursor, so that even plain member destruction, which runs in reverse
        // order, would release the cursor ahead of the rows it reads.
        AutoPtr<TestStoreResult> m_result;
        AutoPtr<ForwardOnlyCursor> m_cursor;
    };
}

// Shared by the row-by-row test and two tests with a bulk converter hook, which must all see the
// same rowsets. The caller puts the five rows in m_result and sets a hook beforehand; the bindings
// and the cursor are made here.
void ForwardOnlyCursorTest::ColumnWiseRowsets()
{
    Guarded ids(2 * sizeof(SQLINTEGER));
    Guarded idLengths(2 * sizeof(SQLLEN));
    Guarded names(2 * 6);
    Guarded nameLengths(2 * sizeof(SQLLEN));
    Guarded status(2 * sizeof(SQLUSMALLINT));
    AppDescriptor& ard = *m_real->GetARD();
    // The buffer length is 0 because the size of SQL_C_SLONG follows from the type. One array
    // serves as both length and indicator, so a NULL shows up as SQL_NULL_DATA in the place where
    // a length would stand.
    ard.SqlBindCol(1, SQL_C_SLONG, ids.Data(), 0, idLengths.As<SQLLEN>(), idLengths.As<SQLLEN>());
    // The 6 is both the room for one name, terminator included, and the distance to the next: row
    // 0 starts at byte 0 and row 1 at byte 6.
    ard.SqlBindCol(2, SQL_C_CHAR, names.Data(), 6, nameLengths.As<SQLLEN>(), nameLengths.As<SQLLEN>());
    MakeCursor();

    // One entry per fetch, in order. Ids, names and lengths are compared for the first m_fetched
    // rows, so the 0 and nullptr of the last entry's second row are fillers. A nullptr name inside
    // that range marks a NULL, for which the length entry is checked and the text is not.
    const struct
    {
        SQLRETURN m_code;
        SQLULEN m_fetched;
        SQLINTEGER m_ids[2];
        const char* m_names[2];
        SQLLEN m_nameLengths[2];
        SQLUSMALLINT m_status[2];
    } fetches[] = {
        {SQL_SUCCESS, 2, {1, 2}, {"alpha", "beta"}, {5, 4}, {SQL_ROW_SUCCESS, SQL_ROW_SUCCESS}},
        {SQL_SUCCESS, 2, {3, 4}, {nullptr, "delta"}, {SQL_NULL_DATA, 5}, {SQL_ROW_SUCCESS, SQL_ROW_SUCCESS}},
        // "epsilon" in 6 bytes: five characters, the terminator, the full length and 01004.
        {SQL_SUCCESS_WITH_INFO, 1, {5, 0}, {"epsil", nullptr}, {7, 0}, {SQL_ROW_SUCCESS_WITH_INFO, SQL_ROW_NOROW}},
    };
    for (const auto& expected : fetches)
    {
        SCOPED_TRACE(expected.m_ids[0]);
        // Starts at a count no fetch here can give, so a cursor that left it unwritten would fail
        // the comparison.
        SQLULEN fetched = 99;
        // Fatal on a mismatch, because the three fetches share one cursor and the later entries
        // mean nothing once a rowset has gone wrong.
        ASSERT_EQ(expected.m_code, Fetch(2, status.As<SQLUSMALLINT>(), &fetched));
        EXPECT_EQ(expected.m_fetched, fetched);
        for (SQLULEN row = 0; row < expected.m_fetched; ++row)
        {
            EXPECT_EQ(expected.m_ids[row], ids.As<SQLINTEGER>()[row]);
            EXPECT_EQ(expected.m_nameLengths[row], nameLengths.As<SQLLEN>()[row]);
            if (nullptr != expected.m_names[row])
            {
                EXPECT_STREQ(expected.m_names[row], names.As<char>() + 6 * row);
            }
        }
        // Runs over both entries and not just the fetched ones: a row missing from a short rowset
        // must be marked SQL_ROW_NOROW, not left with the status of the rowset before.
        for (size_t row = 0; row < 2; ++row)
        {
            EXPECT_EQ(expected.m_status[row], status.As<SQLUSMALLINT>()[row]);
        }
        EXPECT_EQ((SQL_SUCCESS_WITH_INFO == expected.m_code) ? "01004" : "", State());
        EXPECT_TRUE(ids.GuardsIntact() && idLengths.GuardsIntact() && names.GuardsIntact() && nameLengths.GuardsIntact() &&
                    status.GuardsIntact());
    }
    // A fetch past the end still reports: the count goes from 99 to 0 and both status entries must
    // read SQL_ROW_NOROW, although the last one left SQL_ROW_SUCCESS_WITH_INFO in the first.
    SQLULEN fetched = 99;
    EXPECT_EQ(SQL_NO_DATA, Fetch(2, status.As<SQLUSMALLINT>(), &fetched));
    EXPECT_EQ(0u, fetched);
    EXPECT_EQ(SQL_ROW_NOROW, status.As<SQLUSMALLINT>()[0]);
    EXPECT_EQ(SQL_ROW_NOROW, status.As<SQLUSMALLINT>()[1]);
}

TEST_F(ForwardOnlyCursorTest, ColumnWiseRowByRow)
{
    ColumnWiseRowsets();
}

namespace
{
    /// The values of one column for a run of rows.
    struct ValueSegment : AbstractColumnSegment
    {
        // The row count is taken from m_values because in_values has been moved from by then. The
        // pointers are borrowed: BulkFetch keeps the cells alive until Process has returned.
        ValueSegment(talvo_uint16 in_column, std::vector<SqlData*> in_values) : m_values(std::move(in_values))
        {
            m_kind = KIND_CUSTOM_FIRST;
            m_rowCount = m_values.size();
            m_columnIndex = in_column;
        }
        std::vector<SqlData*> m_values;
    };

    /// A bulk converter of the tests' own: each value through the connection's single-value
    /// converter, straight into its row of the bound arrays.
    class SingleValueBulkConverter : public ISqlToCBulkConverter
    {
    public:
        // Holds references to the connection and the warning listener, so both must outlive the
        // converter.
        SingleValueBulkConverter(IConnection& in_connection, talvo_int16 in_cType, IWarningListener& in_warningListener)
            : m_connection(in_connection), m_cType(in_cType), m_warningListener(in_warningListener)
        {
        }

        // Both strides are in bytes: cell i goes to in_data + i * in_dataStride and its length to
        // io_lengths + i * in_lengthStride. With the 6-byte names, cell 1 lands at byte 6. Because
        // the strides come in from outside, the same loop serves arrays per column and structs per
        // row. It returns the number of cells handled.
        talvo_uint64 Convert(const AbstractColumnSegment& in_segment, void* in_data, talvo_int64 in_bufferLength,
                             talvo_int64 in_dataStride, talvo_int64* io_lengths, talvo_int64 in_lengthStride,
                             IBulkConversionListener& io_listener) override
        {
            // The cast is unchecked and relies on BulkResult::BulkFetch, which hands out
            // ValueSegment objects and no other kind.
            const ValueSegment& segment = static_cast<const ValueSegment&>(in_segment);
            // Read once before the loop, because each pass registers a new number over it. With a
            // first row of 1 and two values, the passes register 1 and 2; reading the source again
            // inside the loop would add i to a number that had already moved.
            const unsigned long first = io_listener.GetRowNumberSource();
            for (size_t i = 0; i < segment.m_values.size(); ++i)
            {
                unsigned long row = first + static_cast<unsigned long>(i);
                // Registered before the conversion, so that a warning raised while this cell is
                // converted is reported against its own row and not the one before.
                io_listener.RegisterRowNumberSource(row);
                // A new target and converter for each cell, so no length, NULL state or read
                // position carries over from one row to the next.
                SqlCData target(m_connection.GetSqlCTypeMetadataFactory(), m_cType);
                target.GetMetadata()->SetBufferLength(in_bufferLength);
                target.SetDataPointer(static_cast<talvo_uint8*>(in_data) + i * in_dataStride);
                AutoPtr<ISqlToCConverter> converter =
                    m_connection.GetSqlConverterFactory().CreateNewSqlToCConverter(*segment.m_values[i], target, &m_warningListener);
                AutoPtr<ConversionResult> result = converter->Convert(*segment.m_values[i], target);
                // A null result means the conversion has nothing to report; anything else is
                // passed to the listener under the row registered above.
                if (!result.IsNull())
                {
                    io_listener.Post(*result);
                }
                *reinterpret_cast<talvo_int64*>(reinterpret_cast<talvo_uint8*>(io_lengths) + i * in_lengthStride) =
                    target.IsNull() ? SQL_NULL_DATA : target.GetResultLength();
            }
            return segment.m_values.size();
        }
        // Matches what Convert writes: SQL_NULL_DATA for a NULL and the result length otherwise,
        // so the caller has nothing to translate.
        bool UsesODBCConventionsForOutputLengths() const override { return true; }
        // Converts nothing and reports no rows; the work of this class is done in Convert.
        talvo_uint64 ConvertCustom(const AbstractColumnSegment&, void*, talvo_int64, talvo_int64, talvo_int64*, talvo_int64,
                                   IBulkConversionListener&) override
        {
            return 0;
        }

    private:
        IConnection& m_connection;
        talvo_int16 m_cType;
        IWarningListener& m_warningListener;
    };

    class SingleValueBulkFactory : public ISqlToCBulkConverterFactory
    {
    public:
        explicit SingleValueBulkFactory(IConnection& in_connection) : m_connection(in_connection) {}
        // The SQL type is ignored because Convert asks the connection for a converter per cell,
        // from the actual source and target. The C type is all that must be remembered here.
        AutoPtr<ISqlToCBulkConverter> Create(const SqlTypeMetadata&, const SqlCTypeMetadata& in_cMetadata,
                                             IWarningListener& in_warningListener) const override
        {
            return AutoPtr<ISqlToCBulkConverter>(
                new SingleValueBulkConverter(m_connection, in_cMetadata.GetCType(), in_warningListener));
        }
        // Has the form the converter factory hook expects. It returns a new object and keeps no
        // pointer to it.
        static ISqlToCBulkConverterFactory* Make(IConnection& in_connection) { return new SingleValueBulkFactory(in_connection); }

    private:
        IConnection& m_connection;
    };

    /// The test store's rows handed out in bulk, one segment per column and call.
    class BulkResult : public TestStoreResult
    {
    public:
        using TestStoreResult::TestStoreResult;

        // Agrees for whatever columns are asked about, so whether a fetch goes in bulk rests with
        // the cursor and the converter factory.
        bool IsBulkFetchSupported(std::set<talvo_uint16>&) override { return true; }
        // Works in two passes because the store moves by rows while a processor wants a whole
        // column: first every requested cell is read while its row is current, then each processor
        // gets its column as one segment. Asked for two rows with only row 5 left, it reads one,
        // sees Move fail and returns 1.
        talvo_uint64 BulkFetch(talvo_uint64 in_rowCount, const std::vector<IBulkProcessor*>& in_processors) override
        {
            // Counts calls, including those that find no row. The tests ask whether it is zero or
            // not, which tells which road the fetch took.
            ++m_bulkFetches;
            // Owns the cells, first by processor and then by row. It has to live until the second
            // loop is done, because the segments carry plain pointers into it.
            std::vector<std::vector<AutoPtr<SqlData>>> values(in_processors.size());
            talvo_uint64 rows = 0;
            // The count is tested before Move. The other way round, a full rowset would step onto
            // one more row and drop it, and the next fetch would begin a row too late.
            while ((rows < in_rowCount) && Move(DSI_DIR_NEXT, 0))
            {
                for (size_t p = 0; p < in_processors.size(); ++p)
                {
                    const talvo_uint16 column = in_processors[p]->GetColumnIndex();
                    values[p].push_back(m_factory->CreateNewSqlData(*GetSelectColumns()->GetColumn(column)->GetMetadata()));
                    RetrieveData(column, values[p].back().Get(), 0, -1);
                }
                ++rows;
            }
            for (size_t p = 0; p < in_processors.size(); ++p)
            {
                std::vector<SqlData*> cells;
                for (const auto& value : values[p])
                {
                    cells.push_back(value.Get());
                }
                // Reached for each processor even when no row was found; the segment is then
                // empty.
                in_processors[p]->Process(ValueSegment(in_processors[p]->GetColumnIndex(), cells));
            }
            return rows;
        }

        // Creates the cells for BulkFetch. The constructor leaves it null, so whoever makes a
        // BulkResult sets it before the first fetch.
        SqlDataFactory* m_factory = nullptr;
        int m_bulkFetches = 0;
    };
}

TEST_F(ForwardOnlyCursorTest, ColumnWiseInBulk)
{
    // The plain pointer is kept for the counter; m_result takes the object over and keeps it alive
    // to the end of the test.
    BulkResult* bulk = new BulkResult(*m_connection->GetDSIConnection(), *m_connection->GetDiagManager(),
                                      {{"id", SQL_INTEGER, 0, 0, 0}, {"name", SQL_VARCHAR, 20, 0, 0}},
                                      {{"1", "alpha"}, {"2", "beta"}, {"3", nullptr}, {"4", "delta"}, {"5", "epsilon"}});
    bulk->m_factory = &m_connection->GetDSIConnection()->GetSqlDataFactory();
    m_result.Attach(bulk);
    SetSqlToCBulkConverterFactoryHook(&SingleValueBulkFactory::Make);
    ColumnWiseRowsets();
    // Still reached when an assertion in ColumnWiseRowsets fails, since a fatal failure returns
    // from that function alone. Without this line the hook would stay set for the tests that
    // follow.
    SetSqlToCBulkConverterFactoryHook(nullptr);
    // The rowsets are the same on both roads, so only this count shows that the bulk one was
    // taken.
    EXPECT_LT(0, bulk->m_bulkFetches);
}

TEST_F(ForwardOnlyCursorTest, RowWiseBindingAtABindOffset)
{
    // Data and lengths of both columns lie interleaved in one struct, so a single stride, the size
    // of the struct, must serve all the bound addresses.
    struct Row
    {
        SQLINTEGER m_id;
        SQLLEN m_idLength;
        char m_name[7];
        SQLLEN m_nameLength;
    };
    // Skips three whole rows, so the area is six rows long: the first three are bound but must
    // stay unwritten, the last three receive the rowset.
    const SQLLEN offset = 3 * sizeof(Row);
    Guarded rows(offset + 3 * sizeof(Row));
    AppDescriptor& ard = *m_real->GetARD();
    // Bound at the start of the area; the bind offset moves every address into the last three rows.
    Row* base = rows.As<Row>();
    ard.SqlBindCol(1, SQL_C_SLONG, &base->m_id, 0, &base->m_idLength, &base->m_idLength);
    ard.SqlBindCol(2, SQL_C_CHAR, base->m_name, sizeof(base->m_name), &base->m_nameLength, &base->m_nameLength);
    // A bind type other than the column-wise one is the size of a row in bytes. Row i of a field
    // is then found at its bound address plus i * sizeof(Row).
    talvo_int64 bindType = sizeof(Row);
    ard.SetHeaderField(SQL_DESC_BIND_TYPE, &bindType);
    // The descriptor is given the address of this variable, so it has to stay in scope until the
    // fetch is over.
    SQLLEN bindOffset = offset;
    ard.SetHeaderField(SQL_DESC_BIND_OFFSET_PTR, &bindOffset);
    // A copy of the first three rows before the fetch. The comparison at the end shows that the
    // offset was applied to data and length pointers alike, since either one without it would have
    // written here.
    std::vector<talvo_uint8> untouched(rows.As<talvo_uint8>(), rows.As<talvo_uint8>() + offset);
    MakeCursor();

    SQLULEN fetched = 0;
    ASSERT_EQ(SQL_SUCCESS, Fetch(3, nullptr, &fetched));
    EXPECT_EQ(3u, fetched);
    const Row* fetchedRows = reinterpret_cast<const Row*>(rows.As<talvo_uint8>() + offset);
    EXPECT_EQ(1, fetchedRows[0].m_id);
    EXPECT_STREQ("alpha", fetchedRows[0].m_name);
    EXPECT_EQ(2, fetchedRows[1].m_id);
    EXPECT_STREQ("beta", fetchedRows[1].m_name);
    EXPECT_EQ(3, fetchedRows[2].m_id);
    // Length and indicator share m_nameLength, so the NULL of row 3 is visible there.
    EXPECT_EQ(SQL_NULL_DATA, fetchedRows[2].m_nameLength);
    EXPECT_EQ(sizeof(SQLINTEGER), static_cast<size_t>(fetchedRows[0].m_idLength));
    EXPECT_TRUE(rows.GuardsIntact());
    EXPECT_EQ(0, std::memcmp(untouched.data(), rows.Data(), untouched.size()));
}

TEST_F(ForwardOnlyCursorTest, EachRowsetFollowsTheBindingsOfItsFetch)
{
    // Column-wise, two rows a fetch; each step changes the bindings before its fetch.
    Guarded ids(2 * sizeof(SQLINTEGER));
    Guarded idLengths(2 * sizeof(SQLLEN));
    Guarded idIndicators(2 * sizeof(SQLLEN));
    Guarded names(2 * 8);
    // Four cells for rowsets of two: the last step moves the bind offset by two cells, and the row
    // must still fall inside the buffer. The indicator array below has four entries for the same
    // reason.
    Guarded otherNames(4 * 8);
    Guarded nameIndicators(4 * sizeof(SQLLEN));
    AppDescriptor& ard = *m_real->GetARD();
    SQLLEN bindOffset = 0;
    ard.SetHeaderField(SQL_DESC_BIND_OFFSET_PTR, &bindOffset);
    ard.SqlBindCol(1, SQL_C_SLONG, ids.Data(), 0, idLengths.As<SQLLEN>(), idIndicators.As<SQLLEN>());
    // No length pointer, just an indicator, so this column reports NULL or not NULL and leaves out
    // how long the text is.
    ard.SqlBindCol(2, SQL_C_CHAR, names.Data(), 8, nullptr, nameIndicators.As<SQLLEN>());
    MakeCursor();

    ASSERT_EQ(SQL_SUCCESS, Fetch(2, nullptr, nullptr));
    EXPECT_EQ(1, ids.As<SQLINTEGER>()[0]);
    EXPECT_EQ(2, ids.As<SQLINTEGER>()[1]);
    EXPECT_EQ(static_cast<SQLLEN>(sizeof(SQLINTEGER)), idLengths.As<SQLLEN>()[1]);
    // A separate indicator learns only that the value is not NULL.
    EXPECT_EQ(0, idIndicators.As<SQLLEN>()[1]);
    EXPECT_STREQ("alpha", names.As<char>());
    EXPECT_STREQ("beta", names.As<char>() + 8);

    // Column 2 moves to another buffer: rows 3 and 4 land there, the first buffer keeps rows 1 and 2.
    ard.SqlBindCol(2, SQL_C_CHAR, otherNames.Data(), 8, nullptr, nameIndicators.As<SQLLEN>());
    ASSERT_EQ(SQL_SUCCESS, Fetch(2, nullptr, nullptr));
    // Column 1 was not rebound, so rows 3 and 4 replace rows 1 and 2 in the same buffer.
    EXPECT_EQ(3, ids.As<SQLINTEGER>()[0]);
    EXPECT_EQ(4, ids.As<SQLINTEGER>()[1]);
    EXPECT_EQ(SQL_NULL_DATA, nameIndicators.As<SQLLEN>()[0]);
    EXPECT_STREQ("delta", otherNames.As<char>() + 8);
    EXPECT_STREQ("alpha", names.As<char>());

    // Column 1 unbound and the bind offset moved by two rows: row 5 goes to the third row of
    // the other buffer and its indicator, the ids stay.
    ard.SqlBindCol(1, SQL_C_SLONG, nullptr, 0, nullptr, nullptr);
    // The offset is in bytes and applies to the data and the indicator pointer alike. 16 bytes are
    // two 8-byte names; with an 8-byte SQLLEN they are two indicators as well, so lengthShift is
    // 2.
    bindOffset = 2 * 8;
    ard.SetHeaderField(SQL_DESC_BIND_OFFSET_PTR, &bindOffset);
    SQLLEN* indicators = nameIndicators.As<SQLLEN>();
    const SQLLEN lengthShift = bindOffset / static_cast<SQLLEN>(sizeof(SQLLEN));
    // Set to a value the fetch does not give, because the 0 expected below must have been written
    // by this fetch.
    indicators[lengthShift] = 99;
    SQLULEN fetched = 0;
    ASSERT_EQ(SQL_SUCCESS, Fetch(2, nullptr, &fetched));
    EXPECT_EQ(1u, fetched);
    EXPECT_STREQ("epsilon", otherNames.As<char>() + 16);
    EXPECT_EQ(0, indicators[lengthShift]);
    // Row 5 was fetched without column 1, so row 3 from the fetch before must still stand here.
    EXPECT_EQ(3, ids.As<SQLINTEGER>()[0]);
    EXPECT_TRUE(ids.GuardsIntact() && idLengths.GuardsIntact() && idIndicators.GuardsIntact() && names.GuardsIntact() &&
                otherNames.GuardsIntact() && nameIndicators.GuardsIntact());
}

TEST_F(ForwardOnlyCursorTest, RowLimitCutsTheRowsetAndStillReportsNoRows)
{
    // The attribute carries an integer in the pointer argument. With a limit of 3 and rowsets of
    // two over five rows, the fetches bring rows 1 and 2, then row 3, then SQL_NO_DATA.
    ASSERT_NO_THROW(m_real->GetAttributes()->SetAttribute(SQL_ATTR_MAX_ROWS, reinterpret_cast<SQLPOINTER>(3), 0));
    SQLINTEGER ids[2] = {};
    m_real->GetARD()->SqlBindCol(1, SQL_C_SLONG, ids, 0, nullptr, nullptr);
    MakeCursor();
    SQLUSMALLINT status[2] = {77, 77};
    SQLULEN fetched = 99;
    EXPECT_EQ(SQL_SUCCESS, Fetch(2, status, &fetched));
    EXPECT_EQ(2u, fetched);
    // Put back because the first fetch has written this entry; the SQL_ROW_NOROW below then has to
    // come from the second.
    status[1] = 77;
    EXPECT_EQ(SQL_SUCCESS, Fetch(2, status, &fetched));
    EXPECT_EQ(1u, fetched);
    EXPECT_EQ(3, ids[0]);
    EXPECT_EQ(SQL_ROW_SUCCESS, status[0]);
    // The row the limit cut from the rowset has no row behind it.
    EXPECT_EQ(SQL_ROW_NOROW, status[1]);
    fetched = 99;
    EXPECT_EQ(SQL_NO_DATA, Fetch(2, status, &fetched));
    EXPECT_EQ(0u, fetched);
    EXPECT_EQ(SQL_ROW_NOROW, status[0]);
}

TEST_F(ForwardOnlyCursorTest, EveryTruncatedCellOfALongRowsetWarnsWithItsRow)
{
    // More truncated cells in a rowset than the cursor keeps between two flushes of warnings,
    // then a shorter rowset on the same cursor: each warns once for each of its own rows.
    constexpr SQLULEN ROWSET = 150;
    const std::vector<std::vector<const char*>> rows(250, std::vector<const char*>{"1", "epsilon"});
    m_result.Attach(new TestStoreResult(*m_connection->GetDSIConnection(), *m_connection->GetDiagManager(),
                                        {{"id", SQL_INTEGER, 0, 0, 0}, {"name", SQL_VARCHAR, 20, 0, 0}}, rows));
    std::vector<char> names(ROWSET * 6);
    std::vector<SQLLEN> lengths(ROWSET);
    // Just the text column is bound, and "epsilon" does not fit into 6 bytes, so each row gives
    // exactly one warning and the number of records must equal the number of rows.
    m_real->GetARD()->SqlBindCol(2, SQL_C_CHAR, names.data(), 6, lengths.data(), lengths.data());
    MakeCursor();
    DiagManager& diag = *m_real->GetDiagManager();
    for (const SQLULEN expectedRows : {ROWSET, SQLULEN(100)})
    {
        SCOPED_TRACE(expectedRows);
        std::vector<SQLUSMALLINT> status(ROWSET);
        SQLULEN fetched = 0;
        EXPECT_EQ(SQL_SUCCESS_WITH_INFO, Fetch(ROWSET, status.data(), &fetched));
        ASSERT_EQ(expectedRows, fetched);
        SQLINTEGER count = 0;
        // Record number 0 addresses the header, where SQL_DIAG_NUMBER holds the count of records.
        // Fetch has cleared the earlier ones, so the 150 of the first rowset do not add to the 100
        // of the second.
        ASSERT_EQ(SQL_SUCCESS, diag.SQLGetDiagFieldW(0, SQL_DIAG_NUMBER, &count, 0, nullptr));
        ASSERT_EQ(static_cast<SQLINTEGER>(expectedRows), count);
        std::vector<SQLLEN> warnedRows;
        for (SQLSMALLINT record = 1; record <= count; ++record)
        {
            SQLLEN row = 0;
            ASSERT_EQ(SQL_SUCCESS, diag.SQLGetDiagFieldW(record, SQL_DIAG_ROW_NUMBER, &row, 0, nullptr));
            warnedRows.push_back(row);
        }
        // The order of the records is left open. After sorting, entry n must be n + 1, which
        // proves each row present once: a repeated row such as 1, 1, 2 would fail at the second
        // entry.
        std::sort(warnedRows.begin(), warnedRows.end());
        for (SQLULEN row = 0; row < expectedRows; ++row)
        {
            // Row numbers count within the rowset, so the second one starts at 1 again and not at
            // 151.
            EXPECT_EQ(static_cast<SQLLEN>(row + 1), warnedRows[row]);
            EXPECT_STREQ("epsil", &names[row * 6]);
        }
    }
}

// The rows before the NULL succeed although there is nowhere to put a length, so a missing
// indicator matters only once a NULL turns up in row 3. That failure comes back as SQL_ERROR with
// a record, not as an exception.
TEST_F(ForwardOnlyCursorTest, NullWithoutIndicatorFailsItsRow)
{
    char name[8];
    m_real->GetARD()->SqlBindCol(2, SQL_C_CHAR, name, sizeof(name), nullptr, nullptr);
    MakeCursor();
    SQLUSMALLINT status[1] = {};
    EXPECT_EQ(SQL_SUCCESS, Fetch(1, status, nullptr));
    EXPECT_EQ(SQL_SUCCESS, Fetch(1, status, nullptr));
    EXPECT_EQ(SQL_ERROR, Fetch(1, status, nullptr));
    EXPECT_EQ("22002", State());
    EXPECT_EQ(SQL_ROW_ERROR, status[0]);
}

TEST_F(ForwardOnlyCursorTest, ANullWritesItsIndicatorAndLeavesALengthOfItsOwnAlone)
{
    // Cell by cell; the fixed-size target had kept the last value's length for the NULL after it.
    m_result.Attach(new TestStoreResult(*m_connection->GetDSIConnection(), *m_connection->GetDiagManager(),
                                        {{"id", SQL_INTEGER, 0, 0, 0}, {"name", SQL_VARCHAR, 20, 0, 0}},
                                        {{"7", "a"}, {nullptr, nullptr}}));
    Guarded ids(2 * sizeof(SQLINTEGER));
    Guarded names(2 * 4);
    // Four entries shared by two columns: 0 and 1 belong to the id, 2 and 3 to the name. The
    // indicators are divided in the same way.
    Guarded lengths(4 * sizeof(SQLLEN));
    Guarded indicators(4 * sizeof(SQLLEN));
    SQLLEN* length = lengths.As<SQLLEN>();
    SQLLEN* indicator = indicators.As<SQLLEN>();
    AppDescriptor& ard = *m_real->GetARD();
    ard.SqlBindCol(1, SQL_C_SLONG, ids.Data(), sizeof(SQLINTEGER), length, indicator);
    ard.SqlBindCol(2, SQL_C_CHAR, names.Data(), 4, length + 2, indicator + 2);
    MakeCursor();
    SQLUSMALLINT status[2] = {};
    SQLULEN fetched = 0;
    ASSERT_EQ(SQL_SUCCESS, Fetch(2, status, &fetched));
    // The value an SQLLEN has when all its bytes are GUARD, which is what an entry of a Guarded
    // array holds until something writes it.
    SQLLEN untouched = 0;
    std::memset(&untouched, GUARD, sizeof(untouched));
    EXPECT_EQ(4, length[0]);
    // With separate pointers, a NULL is told through the indicator and the length entry must stay
    // unwritten. Both columns are checked, the fixed-size one and the text.
    EXPECT_EQ(untouched, length[1]);
    EXPECT_EQ(1, length[2]);
    EXPECT_EQ(untouched, length[3]);
    EXPECT_EQ(0, indicator[0]);
    EXPECT_EQ(SQL_NULL_DATA, indicator[1]);
    EXPECT_EQ(0, indicator[2]);
    EXPECT_EQ(SQL_NULL_DATA, indicator[3]);
    EXPECT_TRUE(lengths.GuardsIntact() && indicators.GuardsIntact());
}

TEST_F(ForwardOnlyCursorTest, RefusalsBeforeAnyRowMoves)
{
    SQLINTEGER id = 0;
    m_real->GetARD()->SqlBindCol(1, SQL_C_SLONG, &id, 0, nullptr, nullptr);
    MakeCursor();
    // Row 3 lies ahead, yet naming it is refused, because the fixture's store setting does not let
    // the cursor skip forward. EmulatedForwardPositioning switches that setting and gets its rows.
    EXPECT_THROW(m_cursor->FetchRowset(SQL_FETCH_ABSOLUTE, 3, 1, *m_real->GetARD(), nullptr, nullptr), ErrorException);
    // Before the first fetch there is no row whose number could be given.
    EXPECT_THROW(m_cursor->GetCurrentRow(), ErrorException);

    // A date buffer for an integer column is refused before the first row is read.
    SQL_DATE_STRUCT date;
    m_real->GetARD()->SqlBindCol(1, SQL_C_TYPE_DATE, &date, 0, nullptr, nullptr);
    try
    {
        Fetch(1, nullptr, nullptr);
        ADD_FAILURE() << "no refusal";
    }
    catch (const ErrorException& e)
    {
        EXPECT_EQ(DIAG_RESTRICTED_DATA_TYPE_ATTR_VIOLATION, e.GetStateKey());
    }
    // With a proper binding the same cursor goes on to row 1, which proves that neither the
    // refused orientation nor the refused conversion used up a row.
    m_real->GetARD()->SqlBindCol(1, SQL_C_SLONG, &id, 0, nullptr, nullptr);
    EXPECT_EQ(SQL_SUCCESS, Fetch(1, nullptr, nullptr));
    EXPECT_EQ(1, id);
    EXPECT_EQ(1u, m_cursor->GetCurrentRow());
}

namespace
{
    /// One fetch of a sequence: the orientation, offset and rowset size; what it returns and the
    /// ids of the rows it brings (0 for a refusal with HY106).
    struct PositionStep
    {
        SQLSMALLINT m_orientation;
        SQLLEN m_offset;
        SQLULEN m_size;
        // Either the return code expected of FetchRowset or REFUSED when an exception is expected.
        SQLRETURN m_code;
        // The number of ids is also the expected fetched count, so a short list stands for a
        // rowset cut by the end.
        std::vector<SQLINTEGER> m_ids;
    };

    struct PositionCase
    {
        const char* m_name;
        std::vector<PositionStep> m_steps;
    };

    // A marker for the tables below. It is looked at before the call and is not compared with a
    // return code.
    constexpr SQLRETURN REFUSED = 0x7fff;

    // A relative offset counts from the first row of the current rowset: from row 1, offset 3
    // gives row 4; after rows 1 and 2, offset 2 gives row 3, the next unread one. Offset 1 would
    // give row 2, already read, so it is refused. The steps of a case share one cursor, and the
    // last SQL_FETCH_NEXT after the refusals must find row 3.
    const PositionCase POSITION_CASES[] = {
        {"absolute before the first fetch", {{SQL_FETCH_ABSOLUTE, 3, 2, SQL_SUCCESS, {3, 4}},
                                             {SQL_FETCH_NEXT, 0, 2, SQL_SUCCESS, {5}}}},
        {"relative skips from the current rowset", {{SQL_FETCH_NEXT, 0, 1, SQL_SUCCESS, {1}},
                                                    {SQL_FETCH_RELATIVE, 3, 1, SQL_SUCCESS, {4}}}},
        {"relative by the rowset size is the next rowset", {{SQL_FETCH_NEXT, 0, 2, SQL_SUCCESS, {1, 2}},
                                                            {SQL_FETCH_RELATIVE, 2, 2, SQL_SUCCESS, {3, 4}}}},
        {"absolute at the next row moves nothing", {{SQL_FETCH_NEXT, 0, 2, SQL_SUCCESS, {1, 2}},
                                                    {SQL_FETCH_ABSOLUTE, 3, 1, SQL_SUCCESS, {3}}}},
        {"absolute past the end", {{SQL_FETCH_ABSOLUTE, 9, 1, SQL_NO_DATA, {}},
                                   {SQL_FETCH_NEXT, 0, 1, SQL_NO_DATA, {}}}},
        {"backwards and within the rowset are refused", {{SQL_FETCH_NEXT, 0, 2, SQL_SUCCESS, {1, 2}},
                                                         {SQL_FETCH_RELATIVE, 1, 1, REFUSED, {}},
                                                         {SQL_FETCH_RELATIVE, -1, 1, REFUSED, {}},
                                                         {SQL_FETCH_ABSOLUTE, 2, 1, REFUSED, {}},
                                                         {SQL_FETCH_ABSOLUTE, -1, 1, REFUSED, {}},
                                                         {SQL_FETCH_FIRST, 0, 1, REFUSED, {}},
                                                         {SQL_FETCH_PRIOR, 0, 1, REFUSED, {}},
                                                         {SQL_FETCH_NEXT, 0, 1, SQL_SUCCESS, {3}}}},
    };
}

// A data store that lets the cursor skip forward reaches the row a forward FETCH_RELATIVE or
// FETCH_ABSOLUTE names; everything that would need moving back stays refused, without moving.
TEST_F(ForwardOnlyCursorTest, EmulatedForwardPositioning)
{
    for (const PositionCase& c : POSITION_CASES)
    {
        SCOPED_TRACE(c.m_name);
        // Set before the result and the cursor are made, so both are created under the changed
        // setting.
        TestStoreSemantics::s_strictForwardOnly = false;
        MakeResult();
        SQLINTEGER ids[2] = {};
        // Bound again for each case because ids is local to the loop body and the statement's
        // descriptor outlives it.
        m_real->GetARD()->SqlBindCol(1, SQL_C_SLONG, ids, 0, nullptr, nullptr);
        MakeCursor();
        for (const PositionStep& step : c.m_steps)
        {
            SCOPED_TRACE(testing::Message() << "orientation " << step.m_orientation << " offset " << step.m_offset);
            // Cleared so that a value of the step before cannot pass for one of this step.
            ids[0] = ids[1] = 0;
            SQLULEN fetched = 99;
            if (REFUSED == step.m_code)
            {
                try
                {
                    // Called directly since Fetch has SQL_FETCH_NEXT and offset 0 built in.
                    m_cursor->FetchRowset(step.m_orientation, step.m_offset, step.m_size, *m_real->GetARD(), nullptr,
                                          &fetched);
                    ADD_FAILURE() << "no refusal";
                }
                catch (const ErrorException& e)
                {
                    EXPECT_EQ(DIAG_FETCH_TYPE_OUT_OF_RANGE, e.GetStateKey());
                }
                continue;
            }
            ASSERT_EQ(step.m_code, m_cursor->FetchRowset(step.m_orientation, step.m_offset, step.m_size,
                                                         *m_real->GetARD(), nullptr, &fetched));
            ASSERT_EQ(step.m_ids.size(), fetched);
            for (size_t i = 0; i < step.m_ids.size(); ++i)
            {
                EXPECT_EQ(step.m_ids[i], ids[i]);
            }
            // A rowset cut short by the end leaves the cursor after the result.
            if (step.m_ids.size() == step.m_size)
            {
                EXPECT_EQ(static_cast<talvo_uint64>(step.m_ids[0]), m_cursor->GetCurrentRow());
            }
        }
    }
}

// The data store's own row limit applies when it is below SQL_ATTR_MAX_ROWS (or that is 0), and
// only then is the data store told that the cursor stopped at it.
TEST_F(ForwardOnlyCursorTest, RowLimitOfTheDataStore)
{
    // The lower of the two limits counts, and 0 means none. With {4, 2} the store's 2 is lower, so
    // two rows come and the store is told once. With {1, 2} the attribute is lower and the store
    // hears nothing. With {2, 2} the store's limit is not below the attribute, so it is not told
    // either. With {0, 0} all five rows come.
    struct Case
    {
        SQLULEN m_maxRows;
        talvo_uint64 m_limit;
        SQLULEN m_rowsBeforeEnd;
        int m_told;
    } const cases[] = {{0, 2, 2, 1}, {4, 2, 2, 1}, {1, 2, 1, 0}, {2, 2, 2, 0}, {0, 0, 5, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "max rows " << c.m_maxRows << " limit " << c.m_limit);
        TestStoreSemantics::s_rowLimit = c.m_limit;
        // The counter is static, so it starts at zero for each case by hand.
        TestStoreSemantics::s_rowLimitReached = 0;
        MakeResult();
        ASSERT_NO_THROW(
            m_real->GetAttributes()->SetAttribute(SQL_ATTR_MAX_ROWS, reinterpret_cast<SQLPOINTER>(c.m_maxRows), 0));
        MakeCursor();
        SQLULEN fetched = 0;
        EXPECT_EQ(SQL_SUCCESS, Fetch(5, nullptr, &fetched));
        EXPECT_EQ(c.m_rowsBeforeEnd, fetched);
        // Two fetches run before the counter is read, so an expected 1 also means that the fetch
        // after the end did not tell the store again.
        EXPECT_EQ(SQL_NO_DATA, Fetch(5, nullptr, &fetched));
        EXPECT_EQ(c.m_told, TestStoreSemantics::s_rowLimitReached);
    }
}

namespace
{
    // Adds SQLGetData to the fixture: FetchTo brings the cursor to a row, Get makes one call, and
    // ReadCell turns all the calls on a cell into text, so that two cursors can be compared by
    // comparing strings.
    class CursorGetDataTest : public ForwardOnlyCursorTest
    {
    protected:
        /// Fetches rows one by one up to the 1-based row, nothing bound.
        void FetchTo(int in_row)
        {
            MakeCursor();
            // Goes in rowsets of one, because a rowset of several rows leaves no single row for
            // SQLGetData to read.
            for (int i = 0; i < in_row; ++i)
            {
                // A failure here ends FetchTo alone; the calling test goes on from whatever row
                // was reached.
                ASSERT_EQ(SQL_SUCCESS, Fetch(1, nullptr, nullptr));
            }
        }

        SQLRETURN Get(unsigned short in_column, SQLSMALLINT in_type, void* out_value, SQLLEN in_length, SQLLEN* io_indicator)
        {
            // As in Fetch, so that State() tells of this call and not of the fetch or an earlier
            // piece.
            m_real->GetDiagManager()->Clear();
            return m_cursor->GetData(*m_real->GetARD(), in_column, in_type, out_value, in_length, io_indicator);
        }

        /// Every call on one cell until SQL_NO_DATA (at most in_calls): code or refusal, the record,
        /// the length and the bytes written, one line per call; without a buffer or an indicator
        /// the call passes null for it.
        std::string ReadCell(unsigned short in_column, SQLSMALLINT in_type, SQLLEN in_length, int in_calls = 12,
                             bool in_withBuffer = true, bool in_withIndicator = true)
        {
            std::string out;
            for (int call = 0; call < in_calls; ++call)
            {
                // Larger than the longest in_length the tests pass (40). The bytes behind that
                // length go into the text too, so a write beyond it would show as a difference.
                talvo_uint8 buffer[48];
                // Refilled before each call. Otherwise unwritten bytes would be leftovers of the
                // stack or of the last piece, and two equal reads could give different text.
                std::memset(buffer, 0xA5, sizeof(buffer));
                // Appears in the text unchanged when a call writes no length or gets no indicator.
                SQLLEN length = 12345;
                m_real->GetDiagManager()->Clear();
                SQLRETURN code = SQL_ERROR;
                try
                {
                    code = m_cursor->GetData(*m_real->GetARD(), in_column, in_type, in_withBuffer ? buffer : nullptr,
                                             in_length, in_withIndicator ? &length : nullptr);
                }
                catch (const ErrorException& e)
                {
                    // A refusal ends the cell. Exceptions of other types are not caught here and
                    // reach the caller, which then has no text for the calls before.
                    out += "refused " + std::to_string(e.GetStateKey()) + "\n";
                    break;
                }
                out += std::to_string(code) + " [" + State() + "] " + std::to_string(length) + " ";
                for (const talvo_uint8 byte : buffer)
                {
                    out += std::to_string(byte) + ",";
                }
                out += "\n";
                // The usual end of a cell. A text probe with length 0 does not get here: it uses
                // up nothing and would warn again each time, so in_calls ends that loop.
                if ((SQL_NO_DATA == code) || (SQL_ERROR == code))
                {
                    break;
                }
            }
            return out;
        }
    };
}

TEST_F(CursorGetDataTest, LongValuesInPiecesThenNoData)
{
    FetchTo(5);
    Guarded buffer(4);
    SQLLEN length = 0;
    // A 4-byte buffer holds three characters and the terminator. The length is what was left
    // before the call, not what was copied: 7 for "eps", 4 for "ilo", 1 for "n". The piece that
    // completes the value returns plain SQL_SUCCESS.
    const struct
    {
        SQLRETURN m_code;
        const char* m_text;
        SQLLEN m_length;
    } pieces[] = {{SQL_SUCCESS_WITH_INFO, "eps", 7}, {SQL_SUCCESS_WITH_INFO, "ilo", 4}, {SQL_SUCCESS, "n", 1}};
    for (const auto& piece : pieces)
    {
        SCOPED_TRACE(piece.m_text);
        EXPECT_EQ(piece.m_code, Get(2, SQL_C_CHAR, buffer.Data(), 4, &length));
        EXPECT_STREQ(piece.m_text, buffer.As<char>());
        EXPECT_EQ(piece.m_length, length);
        EXPECT_EQ((SQL_SUCCESS_WITH_INFO == piece.m_code) ? "01004" : "", State());
        EXPECT_TRUE(buffer.GuardsIntact());
    }
    // The value was finished by the last piece, so there is nothing to give, which is a code of
    // its own and not an empty string.
    EXPECT_EQ(SQL_NO_DATA, Get(2, SQL_C_CHAR, buffer.Data(), 4, &length));

    // A fixed-size value comes once.
    SQLINTEGER id = 0;
    EXPECT_EQ(SQL_SUCCESS, Get(1, SQL_C_SLONG, &id, 0, &length));
    EXPECT_EQ(5, id);
    EXPECT_EQ(SQL_NO_DATA, Get(1, SQL_C_SLONG, &id, 0, &length));
}

TEST_F(CursorGetDataTest, ProbeThenTheWholeValue)
{
    FetchTo(1);
    char buffer[16];
    SQLLEN length = 0;
    // Length 0 leaves no room even for the terminator, so the call just warns. It must not count
    // as a piece: the next call still gets the value from its first character.
    EXPECT_EQ(SQL_SUCCESS_WITH_INFO, Get(2, SQL_C_CHAR, buffer, 0, &length));
    EXPECT_EQ("01004", State());
    EXPECT_EQ(SQL_SUCCESS, Get(2, SQL_C_CHAR, buffer, sizeof(buffer), &length));
    EXPECT_STREQ("alpha", buffer);
    EXPECT_EQ(5, length);
}

TEST_F(CursorGetDataTest, NullsTypesAndRefusals)
{
    FetchTo(3);
    char buffer[8];
    SQLLEN indicator = 0;
    EXPECT_EQ(SQL_SUCCESS, Get(2, SQL_C_CHAR, buffer, sizeof(buffer), &indicator));
    EXPECT_EQ(SQL_NULL_DATA, indicator);
    // Reading another column and coming back starts the value again.
    SQLINTEGER id = 0;
    // The null indicator is acceptable here because the id is not NULL; the call after it shows
    // the other side, a NULL that cannot be reported.
    EXPECT_EQ(SQL_SUCCESS, Get(1, SQL_C_SLONG, &id, 0, nullptr));
    // Comes back as a return code with a record, whereas the cases in the table below leave
    // GetData as exceptions.
    EXPECT_EQ(SQL_ERROR, Get(2, SQL_C_CHAR, buffer, sizeof(buffer), nullptr));
    EXPECT_EQ("22002", State());

    // The SQL_ARD_TYPE case depends on nothing being bound: the type is to be taken from the ARD
    // record of the column, and column 2 has none.
    const struct
    {
        const char* m_name;
        unsigned short m_column;
        SQLSMALLINT m_type;
        DiagState m_state;
    } refusals[] = {
        {"bookmark column", 0, SQL_C_CHAR, DIAG_INVALID_DSCPTR_INDEX},
        {"past the last column", 3, SQL_C_CHAR, DIAG_INVALID_DSCPTR_INDEX},
        {"no ARD record", 2, SQL_ARD_TYPE, DIAG_INVALID_DSCPTR_INDEX},
        {"illegal conversion", 1, SQL_C_TYPE_DATE, DIAG_RESTRICTED_DATA_TYPE_ATTR_VIOLATION},
    };
    for (const auto& refusal : refusals)
    {
        SCOPED_TRACE(refusal.m_name);
        SQL_DATE_STRUCT date;
        try
        {
            Get(refusal.m_column, refusal.m_type, &date, sizeof(date), &indicator);
            ADD_FAILURE() << "no refusal";
        }
        catch (const ErrorException& e)
        {
            EXPECT_EQ(refusal.m_state, e.GetStateKey());
        }
    }
}

TEST_F(CursorGetDataTest, TypeCannotChangeBetweenPieces)
{
    FetchTo(5);
    char narrow[4];
    SQLLEN length = 0;
    ASSERT_EQ(SQL_SUCCESS_WITH_INFO, Get(2, SQL_C_CHAR, narrow, sizeof(narrow), &length));
    SQLWCHAR wide[4];
    // "eps" has already been handed out as narrow text, and the rest of the value may not continue
    // in another C type.
    EXPECT_THROW(Get(2, SQL_C_WCHAR, wide, sizeof(wide), &length), ErrorException);
    // A bound record's type serves SQL_ARD_TYPE.
    char bound[16];
    // Bound after the fetch, which is early enough since GetData is given the ARD itself. The
    // target remains the buffer passed to the call; the record lends its type.
    m_real->GetARD()->SqlBindCol(1, SQL_C_CHAR, bound, sizeof(bound), nullptr, nullptr);
    char text[16];
    EXPECT_EQ(SQL_SUCCESS, Get(1, SQL_ARD_TYPE, text, sizeof(text), &length));
    EXPECT_STREQ("5", text);
}

TEST_F(CursorGetDataTest, TargetTypeChangesFromRowToRow)
{
    // One column read row after row while its target type changes: each call must convert to
    // the type it names, whatever the previous row asked for.
    char bound[16];
    // Supplies the type for the SQL_ARD_TYPE row. The column is therefore both bound and read with
    // SQLGetData on each row.
    m_real->GetARD()->SqlBindCol(1, SQL_C_CHAR, bound, sizeof(bound), nullptr, nullptr);
    MakeCursor();
    const struct
    {
        SQLSMALLINT m_type;
        const char* m_text;
        SQLINTEGER m_number;
    } rows[] = {
        {SQL_C_SLONG, nullptr, 1},   {SQL_C_SLONG, nullptr, 2}, {SQL_C_CHAR, "3", 0},
        {SQL_ARD_TYPE, "4", 0},      {SQL_C_SLONG, nullptr, 5},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.m_type);
        ASSERT_EQ(SQL_SUCCESS, Fetch(1, nullptr, nullptr));
        // Large enough for either target. m_text being null or not in the table decides which
        // member is compared.
        union
        {
            char m_text[16];
            SQLINTEGER m_number;
        } value;
        std::memset(&value, 0, sizeof(value));
        SQLLEN length = 0;
        ASSERT_EQ(SQL_SUCCESS, Get(1, row.m_type, &value, sizeof(value), &length));
        if (nullptr != row.m_text)
        {
            EXPECT_STREQ(row.m_text, value.m_text);
            EXPECT_EQ(1, length);
        }
        else
        {
            EXPECT_EQ(row.m_number, value.m_number);
            EXPECT_EQ(static_cast<SQLLEN>(sizeof(SQLINTEGER)), length);
        }
    }
    // The first loop has read all five rows, so the second part needs a new result and a new
    // cursor.
    MakeResult();
    MakeCursor();
    // SQL_C_DEFAULT after a concrete type: the column's default C type (SQL_C_SLONG here).
    const SQLSMALLINT types[] = {SQL_C_CHAR, SQL_C_DEFAULT};
    for (SQLINTEGER id = 1; id <= 2; ++id)
    {
        ASSERT_EQ(SQL_SUCCESS, Fetch(1, nullptr, nullptr));
        char value[16] = {};
        SQLLEN length = 0;
        ASSERT_EQ(SQL_SUCCESS, Get(1, types[id - 1], value, sizeof(value), &length));
        if (SQL_C_CHAR == types[id - 1])
        {
            EXPECT_STREQ("1", value);
        }
        else
        {
            SQLINTEGER number = 0;
            std::memcpy(&number, value, sizeof(number));
            EXPECT_EQ(id, number);
        }
    }
}

TEST_F(CursorGetDataTest, NoColumnAfterARowsetOfSeveralRows)
{
    MakeCursor();
    // Two rows are current after this, so a column has no single row to be read from, and the
    // refusal names the position and not the column.
    ASSERT_EQ(SQL_SUCCESS, Fetch(2, nullptr, nullptr));
    char buffer[8];
    try
    {
        Get(1, SQL_C_CHAR, buffer, sizeof(buffer), nullptr);
        ADD_FAILURE() << "no refusal";
    }
    catch (const ErrorException& e)
    {
        EXPECT_EQ(DIAG_INVALID_CURSOR_POS, e.GetStateKey());
    }
}

TEST_F(ForwardOnlyCursorTest, PlainCopiesAndCheckedConversionsFollowTheBindingOfEachFetch)
{
    // Same-type bindings are copied by the cursor itself; another C type goes through the
    // converter with its range check. Each fetch of one row follows the bindings made before it.
    m_result.Attach(new TestStoreResult(*m_connection->GetDSIConnection(), *m_connection->GetDiagManager(),
                                        {{"i", SQL_INTEGER, 0, 0, 0},
                                         {"b", SQL_BIGINT, 0, 0, 0},
                                         {"d", SQL_DOUBLE, 0, 0, 0},
                                         {"t", SQL_TINYINT, 0, 0, 0}},
                                        {{"7", "-5000000000", "2.5", "-7"},
                                         {"70000", "8", "-0.125", "100"},
                                         {nullptr, nullptr, nullptr, nullptr},
                                         {"-2", "9000000000", "1e300", "5"},
                                         {"-3", "6", "0.5", "-128"}}));
    // m_bytes lets the test look at a buffer without regard to its type, to see whether anything
    // was written at all.
    union Value
    {
        SQLSMALLINT m_short;
        SQLINTEGER m_int;
        SQLBIGINT m_big;
        SQLDOUBLE m_double;
        SQLREAL m_real;
        SQLSCHAR m_tiny;
        talvo_uint8 m_bytes[8];
    };
    Value values[4];
    SQLLEN lengths[4];
    SQLLEN indicators[4];
    AppDescriptor& ard = *m_real->GetARD();
    // Columns count from 1 and the arrays from 0. Length and indicator are apart, so both can be
    // checked. The call changes the descriptor alone; the cursor follows it at the next fetch.
    auto bind = [&](SQLUSMALLINT in_column, SQLSMALLINT in_cType) {
        ard.SqlBindCol(in_column, in_cType, &values[in_column - 1], 0, &lengths[in_column - 1], &indicators[in_column - 1]);
    };
    bind(1, SQL_C_SLONG);
    bind(2, SQL_C_SBIGINT);
    bind(3, SQL_C_DOUBLE);
    bind(4, SQL_C_STINYINT);
    MakeCursor();

    // Fills everything with marks first, so that values, lengths and indicators seen afterwards
    // must come from this fetch.
    auto fetchOne = [&]() {
        std::memset(values, 0xA5, sizeof(values));
        std::fill(std::begin(lengths), std::end(lengths), 99);
        std::fill(std::begin(indicators), std::end(indicators), 99);
        return Fetch(1, nullptr, nullptr);
    };
    // A value out of range leaves the fetch as an exception, yet the row counts as passed: the
    // fetch after each of these calls gets the following row.
    auto expectOutOfRange = [&]() {
        try
        {
            fetchOne();
            ADD_FAILURE() << "no 22003";
        }
        catch (const ErrorException& e)
        {
            EXPECT_EQ(DIAG_NUMERIC_VAL_OUT_OF_RANGE, e.GetStateKey());
        }
    };

    // Row 1: every column copied.
    ASSERT_EQ(SQL_SUCCESS, fetchOne());
    EXPECT_EQ(7, values[0].m_int);
    EXPECT_EQ(-5000000000LL, values[1].m_big);
    EXPECT_EQ(2.5, values[2].m_double);
    EXPECT_EQ(-7, values[3].m_tiny);
    const SQLLEN sizes[] = {sizeof(SQLINTEGER), sizeof(SQLBIGINT), sizeof(SQLDOUBLE), sizeof(SQLSCHAR)};
    for (int column = 0; column < 4; ++column)
    {
        EXPECT_EQ(sizes[column], lengths[column]) << column;
        EXPECT_EQ(0, indicators[column]) << column;
    }
    // Row 2: the INTEGER rebound as SMALLINT no longer fits.
    bind(1, SQL_C_SSHORT);
    // 70000 is above the 32767 a SMALLINT holds. Copying its low bytes would give a wrong number
    // without any sign.
    expectOutOfRange();
    // Row 3: back to copies, every value NULL.
    bind(1, SQL_C_SLONG);
    ASSERT_EQ(SQL_SUCCESS, fetchOne());
    for (int column = 0; column < 4; ++column)
    {
        EXPECT_EQ(SQL_NULL_DATA, indicators[column]) << column;
    }
    // The mark is still in the buffer: a NULL is told by the indicator and the data stays
    // unwritten.
    EXPECT_EQ(0xA5, values[0].m_bytes[0]);
    // Row 4: the DOUBLE rebound as REAL is out of its range.
    bind(3, SQL_C_FLOAT);
    // 1e300 is finite as a DOUBLE but far beyond the largest REAL, about 3.4e38.
    expectOutOfRange();
    // Row 5: converted where rebound, copied elsewhere.
    bind(3, SQL_C_FLOAT);
    // The two rebound columns take shorter types, so their lengths shrink with them: 6 as a
    // SMALLINT and 0.5 as a REAL, which holds it exactly. Columns 1 and 4 keep the bindings they
    // had.
    bind(2, SQL_C_SSHORT);
    ASSERT_EQ(SQL_SUCCESS, fetchOne());
    EXPECT_EQ(-3, values[0].m_int);
    EXPECT_EQ(6, values[1].m_short);
    EXPECT_EQ(static_cast<SQLLEN>(sizeof(SQLSMALLINT)), lengths[1]);
    EXPECT_EQ(0.5f, values[2].m_real);
    EXPECT_EQ(static_cast<SQLLEN>(sizeof(SQLREAL)), lengths[2]);
    EXPECT_EQ(-128, values[3].m_tiny);
    EXPECT_EQ(SQL_NO_DATA, fetchOne());
}

TEST_F(CursorGetDataTest, UnbindingEveryColumnLeavesTheOldBuffersAlone)
{
    // Row 1 bound; every binding dropped for row 2 (read with SQLGetData); bound again for row 3.
    SQLINTEGER id = 0;
    SQLLEN idLength = 0;
    char name[8] = {};
    SQLLEN nameLength = 0;
    AppDescriptor& ard = *m_real->GetARD();
    ard.SqlBindCol(1, SQL_C_SLONG, &id, 0, &idLength, &idLength);
    ard.SqlBindCol(2, SQL_C_CHAR, name, sizeof(name), &nameLength, &nameLength);
    MakeCursor();
    ASSERT_EQ(SQL_SUCCESS, Fetch(1, nullptr, nullptr));
    EXPECT_EQ(1, id);
    EXPECT_STREQ("alpha", name);

    // A null data pointer with null length and indicator drops the binding of a column.
    ard.SqlBindCol(1, SQL_C_SLONG, nullptr, 0, nullptr, nullptr);
    ard.SqlBindCol(2, SQL_C_CHAR, nullptr, 0, nullptr, nullptr);
    // The cursor must advance to row 2 with nothing bound. id, name and nameLength still hold row
    // 1 afterwards, so addresses kept from the earlier fetch were not used.
    ASSERT_EQ(SQL_SUCCESS, Fetch(1, nullptr, nullptr));
    EXPECT_EQ(1, id);
    EXPECT_STREQ("alpha", name);
    EXPECT_EQ(5, nameLength);
    SQLINTEGER read = 0;
    char readName[8] = {};
    SQLLEN length = 0;
    EXPECT_EQ(SQL_SUCCESS, Get(1, SQL_C_SLONG, &read, 0, &length));
    EXPECT_EQ(2, read);
    EXPECT_EQ(SQL_SUCCESS, Get(2, SQL_C_CHAR, readName, sizeof(readName), &length));
    EXPECT_STREQ("beta", readName);

    // Just column 1 comes back, so row 3 brings a new id while name keeps "alpha".
    ard.SqlBindCol(1, SQL_C_SLONG, &id, 0, &idLength, &idLength);
    ASSERT_EQ(SQL_SUCCESS, Fetch(1, nullptr, nullptr));
    EXPECT_EQ(3, id);
    EXPECT_STREQ("alpha", name);
}

TEST_F(CursorGetDataTest, FixedSizeTargetWithoutBufferIsRefusedNotWritten)
{
    // The same-type copy must not write through a null target: the converter's refusal stands.
    FetchTo(1);
    SQLLEN length = 0;
    // The kind of exception is left open: this call fails in the converter itself, which need not
    // give an ErrorException.
    EXPECT_ANY_THROW(Get(1, SQL_C_SLONG, nullptr, 0, &length));
}

TEST_F(CursorGetDataTest, ARefusedTargetStaysRefusedAfterAnEarlierTypeOfTheColumn)
{
    // The INTEGER column read as SQL_C_SLONG leaves its converter behind; a DATE target on a later
    // row is refused, and so must it be again on the next row, the buffer untouched, while the
    // first type afterwards reads its value, once per row.
    MakeCursor();
    const struct
    {
        SQLSMALLINT m_type;
        bool m_isRefused;
    } rows[] = {
        {SQL_C_SLONG, false}, {SQL_C_TYPE_DATE, true}, {SQL_C_TYPE_DATE, true}, {SQL_C_SLONG, false},
        {SQL_C_SLONG, false},
    };
    // Counts the rows and is also the expected id, since the ids run from 1 to 5.
    SQLINTEGER row = 0;
    for (const auto& c : rows)
    {
        ++row;
        SCOPED_TRACE(row);
        ASSERT_EQ(SQL_SUCCESS, Fetch(1, nullptr, nullptr));
        // Sized for the date that will be refused, which is also enough for the INTEGER that is
        // read on the other rows.
        unsigned char value[sizeof(SQL_DATE_STRUCT)];
        std::memset(value, 0xA5, sizeof(value));
        SQLLEN length = 12345;
        if (c.m_isRefused)
        {
            try
            {
                Get(1, c.m_type, value, sizeof(value), &length);
                ADD_FAILURE() << "no refusal";
            }
            catch (const ErrorException& e)
            {
                EXPECT_EQ(DIAG_RESTRICTED_DATA_TYPE_ATTR_VIOLATION, e.GetStateKey());
            }
            // The mark in length and those in the buffer show that the refusal came before any
            // writing, and that the converter left from SQL_C_SLONG was not used in place of the
            // refused one.
            EXPECT_EQ(12345, length);
            EXPECT_EQ(std::string(sizeof(value), '\xA5'), std::string(value, value + sizeof(value)));
            continue;
        }
        ASSERT_EQ(SQL_SUCCESS, Get(1, c.m_type, value, sizeof(value), &length));
        SQLINTEGER number = 0;
        std::memcpy(&number, value, sizeof(number));
        EXPECT_EQ(row, number);
        EXPECT_EQ(static_cast<SQLLEN>(sizeof(SQLINTEGER)), length);
        // The whole value was read: the same column again has no more data.
        EXPECT_EQ(SQL_NO_DATA, Get(1, c.m_type, value, sizeof(value), &length));
    }
}

TEST_F(CursorGetDataTest, TextTargetWithALengthButNoBufferIsRefused)
{
    FetchTo(1);
    SQLLEN length = 0;
    // The length of 16 promises a buffer that is not there. All three refusals happen on the same
    // cell, and none may use it up: the last call of the test still reads "alpha" from the start.
    for (const SQLSMALLINT cType : {SQL_C_CHAR, SQL_C_WCHAR, SQL_C_BINARY})
    {
        try
        {
            Get(2, cType, nullptr, 16, &length);
            ADD_FAILURE() << "C type " << cType << " was not refused";
        }
        catch (const Talvo::Support::ErrorException& e)
        {
            EXPECT_EQ(Talvo::Support::DIAG_INVALID_NULL_PTR, e.GetStateKey()) << cType;
        }
    }
    // A zero length without a buffer still probes, and the value is whole afterwards.
    EXPECT_EQ(SQL_SUCCESS_WITH_INFO, Get(2, SQL_C_CHAR, nullptr, 0, &length));
    char buffer[16];
    EXPECT_EQ(SQL_SUCCESS, Get(2, SQL_C_CHAR, buffer, sizeof(buffer), &length));
    EXPECT_STREQ("alpha", buffer);
}

namespace
{
    /// The tests' bulk factory without a converter for SQL_C_CHAR targets.
    class NoTextBulkFactory : public SingleValueBulkFactory
    {
    public:
        using SingleValueBulkFactory::SingleValueBulkFactory;
        // An empty pointer says that there is no bulk converter for this pair of types. Other C
        // types go to the base class, so the id column does get one.
        AutoPtr<ISqlToCBulkConverter> Create(const SqlTypeMetadata& in_sqlMetadata, const SqlCTypeMetadata& in_cMetadata,
                                             IWarningListener& in_warningListener) const override
        {
            if (SQL_C_CHAR == in_cMetadata.GetCType())
            {
                return AutoPtr<ISqlToCBulkConverter>();
            }
            return SingleValueBulkFactory::Create(in_sqlMetadata, in_cMetadata, in_warningListener);
        }
        // Hides the function of the same name in the base class, which would create the factory
        // that does convert text.
        static ISqlToCBulkConverterFactory* Make(IConnection& in_connection) { return new NoTextBulkFactory(in_connection); }
    };

    /// A result of in_rows (id, name) rows handed out in bulk, in place of the test's result.
    BulkResult& ForwardOnlyCursorTestBulkRows(Talvo::ODBC::Connection& in_connection, AutoPtr<TestStoreResult>& io_result,
                                              std::vector<std::vector<const char*>> in_rows)
    {
        // The reference returned stays valid until io_result is given another result. A cursor
        // made over the old one must be gone before the call.
        BulkResult* bulk = new BulkResult(*in_connection.GetDSIConnection(), *in_connection.GetDiagManager(),
                                          {{"id", SQL_INTEGER, 0, 0, 0}, {"name", SQL_VARCHAR, 20, 0, 0}}, std::move(in_rows));
        bulk->m_factory = &in_connection.GetDSIConnection()->GetSqlDataFactory();
        io_result.Attach(bulk);
        return *bulk;
    }
}

TEST_F(ForwardOnlyCursorTest, OneBoundPairWithoutBulkConverterKeepsTheWholeFetchRowByRow)
{
    BulkResult& bulk = ForwardOnlyCursorTestBulkRows(
        *m_connection, m_result, {{"1", "alpha"}, {"2", "beta"}, {"3", nullptr}, {"4", "delta"}, {"5", "epsilon"}});
    SetSqlToCBulkConverterFactoryHook(&NoTextBulkFactory::Make);
    // The same rowsets as in bulk, and no bulk call: the SQL_C_SLONG column alone would have one.
    ColumnWiseRowsets();
    SetSqlToCBulkConverterFactoryHook(nullptr);
    // The two columns have to move over the rows together, so one column without a converter takes
    // the other off the bulk road as well.
    EXPECT_EQ(0, bulk.m_bulkFetches);
}

TEST_F(ForwardOnlyCursorTest, EveryBindingGoesInBulkButTextIntoANarrowerCharacterSet)
{
    // Each binding of the two columns, then whether two-row rowsets went to the result in bulk.
    struct Case
    {
        const char* name;
        SQLSMALLINT idType;
        SQLSMALLINT nameType;
        bool separateIndicator;
        bool noIndicator;
        bool inBulk;
        // Last and with a default, so that a single case needs to name it. It is applied just when
        // the text is bound as SQL_C_CHAR.
        EncodingType nameEncoding = ENC_UTF8; // of the SQL_C_CHAR text
    };
    const Case cases[] = {
        {"INTEGER as SQL_C_SLONG, text as SQL_C_CHAR", SQL_C_SLONG, SQL_C_CHAR, false, false, true},
        {"INTEGER widened to SQL_C_SBIGINT, text as SQL_C_WCHAR", SQL_C_SBIGINT, SQL_C_WCHAR, false, false, true},
        {"INTEGER narrowed: a value may not fit", SQL_C_STINYINT, SQL_C_CHAR, false, false, true},
        {"INTEGER into unsigned: a value may be negative", SQL_C_ULONG, SQL_C_CHAR, false, false, true},
        {"INTEGER as text: a number may not fit", SQL_C_CHAR, SQL_C_CHAR, false, false, true},
        {"text as a number: the text may be no number", SQL_C_SLONG, SQL_C_SLONG, false, false, true},
        {"SQL_C_DEFAULT over a number", SQL_C_DEFAULT, SQL_C_CHAR, false, false, true},
        {"SQL_C_DEFAULT over text", SQL_C_SLONG, SQL_C_DEFAULT, false, false, true},
        {"length apart from the indicator", SQL_C_SLONG, SQL_C_CHAR, true, false, true},
        {"no indicator", SQL_C_SLONG, SQL_C_CHAR, false, true, true},
        {"text into Latin-1: a character may be missing", SQL_C_SLONG, SQL_C_CHAR, false, false, false, ENC_ISO_8859_1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Let go before the helper replaces the result this cursor was built over.
        m_cursor.Attach(nullptr);
        // No NULL among the names, because the case without an indicator could not report one and
        // would fail for that reason instead.
        BulkResult& bulk = ForwardOnlyCursorTestBulkRows(*m_connection, m_result, {{"1", "alpha"}, {"2", "beta"}, {"3", "gamma"}});
        // Eight bytes for each id, enough for the widest type the cases bind to this column.
        Guarded ids(2 * sizeof(SQLBIGINT));
        Guarded idLengths(2 * sizeof(SQLLEN));
        Guarded names(2 * 64);
        Guarded nameLengths(2 * sizeof(SQLLEN));
        Guarded nameIndicators(2 * sizeof(SQLLEN));
        AppDescriptor& ard = *m_real->GetARD();
        ard.SqlBindCol(1, c.idType, ids.Data(), sizeof(SQLBIGINT), idLengths.As<SQLLEN>(), idLengths.As<SQLLEN>());
        SQLLEN* nameLength = c.noIndicator ? nullptr : nameLengths.As<SQLLEN>();
        // Gives three layouts: no pointers at all, an indicator array apart from the lengths, or
        // one array for both, which is the usual binding.
        SQLLEN* nameIndicator = c.noIndicator ? nullptr : (c.separateIndicator ? nameIndicators.As<SQLLEN>() : nameLength);
        ard.SqlBindCol(2, c.nameType, names.Data(), 64, nameLength, nameIndicator);
        if (SQL_C_CHAR == c.nameType)
        {
            // Comes after SqlBindCol, which makes the record, and before the fetch, which decides
            // from the encoding whether the text can go in bulk.
            ard.GetRecord(2)->GetSqlCData().GetMetadata()->SetEncoding(c.nameEncoding);
        }
        MakeCursor();
        // Set after the cursor exists but before its first fetch, which is when the converters are
        // needed.
        SetSqlToCBulkConverterFactoryHook(&SingleValueBulkFactory::Make);
        SQLULEN fetched = 0;
        Guarded status(2 * sizeof(SQLUSMALLINT));
        bool failed = false;
        try
        {
            Fetch(2, status.As<SQLUSMALLINT>(), &fetched);
        }
        catch (const ErrorException&)
        {
            failed = true;
        }
        // "alpha" as SQL_C_SLONG fails the whole fetch, on either road.
        EXPECT_EQ(SQL_C_SLONG == c.nameType, failed);
        SetSqlToCBulkConverterFactoryHook(nullptr);
        EXPECT_EQ(c.inBulk, 0 < bulk.m_bulkFetches);
        m_cursor.Attach(nullptr);
        // The buffers belong to this pass of the loop and the descriptor does not, so the bindings
        // are dropped before the addresses go out of scope.
        ard.SqlBindCol(1, SQL_C_SLONG, nullptr, 0, nullptr, nullptr);
        ard.SqlBindCol(2, SQL_C_CHAR, nullptr, 0, nullptr, nullptr);
    }
}

TEST_F(CursorGetDataTest, ATargetKeptFromRowToRowReadsAsAFreshCursorDoes)
{
    // The kept cursor reads one column on every row, with one C type on odd rows and another
    // on even ones: with the same type twice its target and converter are reused from row 2 on,
    // with two they change on every row; either way its position was checked at the fetch. A
    // fresh cursor per row resolves everything anew. Both must give the same calls: codes,
    // records, lengths, bytes, pieces, NULLs (row 3), truncation, refused conversions and the
    // SQL_NO_DATA after a whole value.
    const SQLSMALLINT types[] = {SQL_C_SLONG, SQL_C_SBIGINT, SQL_C_DOUBLE, SQL_C_CHAR,
                                 SQL_C_WCHAR, SQL_C_BINARY, SQL_C_DEFAULT};
    // For text these mean a probe, a value in pieces and a whole value. Fixed-size targets take
    // their size from the type.
    const SQLLEN lengths[] = {0, 3, 40};
    for (unsigned short column = 1; column <= 2; ++column)
    {
        for (const SQLSMALLINT odd : types)
        {
            for (const SQLSMALLINT even : types)
            {
                for (const SQLLEN length : lengths)
                {
                    SCOPED_TRACE(testing::Message() << "column " << column << ", types " << odd << " and " << even
                                                    << ", length " << length);
                    MakeResult();
                    MakeCursor();
                    std::vector<std::string> kept;
                    // One cursor goes through all five rows, so from row 2 on it works with
                    // whatever the row before left behind.
                    for (int row = 1; row <= 5; ++row)
                    {
                        ASSERT_EQ(SQL_SUCCESS, Fetch(1, nullptr, nullptr));
                        kept.push_back(ReadCell(column, (1 == row % 2) ? odd : even, length));
                    }
                    for (int row = 1; row <= 5; ++row)
                    {
                        SCOPED_TRACE(row);
                        MakeResult();
                        // Gets to the same row without reading a column on the way, so the cell is
                        // the first thing this cursor converts for SQLGetData.
                        FetchTo(row);
                        EXPECT_EQ(ReadCell(column, (1 == row % 2) ? odd : even, length), kept[row - 1]);
                    }
                }
            }
        }
    }
}

TEST_F(CursorGetDataTest, AReadyTargetGivesWayToEveryCallItDoesNotFit)
{
    // A column read whole once keeps its target and converter for the rows after; each case
    // then makes a call on a later row that the kept target does not fit (a probe, no buffer,
    // no indicator for a NULL, a value begun in pieces on the row before, another column read
    // between) or returns to the kept one. Every row must read as on a fresh cursor.
    struct Read
    {
        // The fields are the arguments of ReadCell, in the same order.
        unsigned short m_column;
        SQLSMALLINT m_type;
        SQLLEN m_length;
        int m_calls;
        bool m_withBuffer;
        bool m_withIndicator;
    };
    const Read wholeText{2, SQL_C_CHAR, 40, 12, true, true};
    const Read wholeNumber{1, SQL_C_SLONG, 0, 12, true, true};
    const Read wholeNumberAsText{1, SQL_C_CHAR, 40, 12, true, true};
    struct Case
    {
        const char* m_name;
        // The outer list is the rows of the result in order, the inner one the reads made on that
        // row one after another.
        std::vector<std::vector<Read>> m_rows;
    };
    // In the case of one piece, m_calls is 1: the value is left half read when the fetch moves on,
    // and the next row must start its own value from the beginning.
    const Case cases[] = {
        {"a probe, then the whole text again",
         {{wholeText}, {{2, SQL_C_CHAR, 0, 12, true, true}, wholeText}, {wholeText}, {{2, SQL_C_CHAR, 0, 12, true, true}}, {wholeText}}},
        {"no buffer for text, then a buffer again",
         {{wholeText}, {{2, SQL_C_CHAR, 40, 12, false, true}}, {wholeText}, {{2, SQL_C_CHAR, 40, 12, false, true}}, {wholeText}}},
        {"no buffer for a number",
         {{wholeNumber}, {{1, SQL_C_SLONG, 0, 12, false, true}}, {wholeNumber}, {wholeNumber}, {{1, SQL_C_SLONG, 0, 12, false, true}}}},
        {"no indicator on the NULL row",
         {{wholeText}, {wholeText}, {{2, SQL_C_CHAR, 40, 12, true, false}}, {{2, SQL_C_CHAR, 40, 12, true, false}}, {wholeText}}},
        {"one piece of a long value, then the next row whole",
         {{wholeText}, {{2, SQL_C_CHAR, 3, 1, true, true}}, {wholeText}, {{2, SQL_C_CHAR, 3, 1, true, true}}, {wholeText}}},
        {"pieces in a buffer shorter than the kept one",
         {{wholeText}, {{2, SQL_C_CHAR, 3, 12, true, true}}, {wholeText}, {wholeText}, {{2, SQL_C_CHAR, 2, 12, true, true}}}},
        {"another column read between, then the first again",
         {{wholeNumber, wholeText}, {wholeNumber, wholeText, wholeNumber}, {wholeText, wholeNumber}, {wholeNumber, wholeText}, {wholeText, wholeText}}},
        {"a number as text beside its number",
         {{wholeNumberAsText}, {wholeNumber}, {wholeNumberAsText}, {wholeNumberAsText}, {wholeNumber}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        // Used for the kept cursor and the fresh one alike. The bar after each read keeps the
        // texts of neighbouring reads from running together.
        auto readRow = [&](const std::vector<Read>& in_reads) {
            std::string out;
            for (const Read& read : in_reads)
            {
                try
                {
                    out += ReadCell(read.m_column, read.m_type, read.m_length, read.m_calls, read.m_withBuffer,
                                    read.m_withIndicator);
                }
                catch (...)
                {
                    // A fixed-size target without a buffer fails the converter's assertion.
                    out += "threw";
                }
                out += "|";
            }
            return out;
        };
        MakeResult();
        MakeCursor();
        std::vector<std::string> kept;
        for (const std::vector<Read>& reads : c.m_rows)
        {
            ASSERT_EQ(SQL_SUCCESS, Fetch(1, nullptr, nullptr));
            kept.push_back(readRow(reads));
        }
        for (size_t row = 1; row <= c.m_rows.size(); ++row)
        {
            SCOPED_TRACE(row);
            MakeResult();
            // Makes a new cursor and stops at the row in question. All reads of that row are then
            // repeated, since a later read may depend on an earlier one of the same row.
            FetchTo(static_cast<int>(row));
            EXPECT_EQ(readRow(c.m_rows[row - 1]), kept[row - 1]);
        }
    }
}

TEST_F(CursorGetDataTest, ADataStoresOwnHookIsToldOfEveryCallAndTheEmptyOneOfNone)
{
    for (const bool ownHook : {false, true})
    {
        SCOPED_TRACE(ownHook ? "own hook" : "default hook");
        // Clears the counter along with the switches, so the second pass does not add to the
        // first.
        TestStoreSemantics::Reset();
        TestStoreSemantics::s_hasGetDataHook = ownHook;
        MakeResult();
        MakeCursor();
        // Rows 2 and 3 read through the targets row 1 left; row 3's text is NULL.
        for (int row = 1; row <= 3; ++row)
        {
            ASSERT_EQ(SQL_SUCCESS, Fetch(1, nullptr, nullptr));
            SQLINTEGER id = 0;
            char text[16];
            SQLLEN length = 0;
            EXPECT_EQ(SQL_SUCCESS, Get(1, SQL_C_SLONG, &id, 0, &length));
            EXPECT_EQ(row, id);
            EXPECT_EQ(SQL_SUCCESS, Get(2, SQL_C_CHAR, text, sizeof(text), &length));
        }
        // Three rows with two calls each make 6. The NULL text and the reads through kept targets
        // count like the others, so a shortcut for them must not pass the hook by.
        EXPECT_EQ(ownHook ? 6 : 0, TestStoreSemantics::s_getDataHookCalls);
    }
    TestStoreSemantics::Reset();
}

TEST_F(CursorGetDataTest, RefusalsFollowThePositionEachFetchLeaves)
{
    // The position is checked once per fetch: each step below fetches (or not) and reads one
    // column of a cursor that keeps SQLGetData in column order.
    m_cursor.Attach(new ForwardOnlyCursor(*m_real, m_result.Get(), m_real->GetDiagManager(), false, true));
    // Stands in m_refusal for a call that returns a code and does not throw.
    const int READ = 0;
    const struct
    {
        const char* m_name;
        // The rowset size, or 0 for a step that stays on the current row.
        SQLULEN m_fetch;
        SQLRETURN m_fetchCode;
        unsigned short m_column;
        SQLRETURN m_code;
        int m_refusal;
    } steps[] = {
        // No column may be read before the first fetch.
        {"before the first fetch", 0, SQL_SUCCESS, 1, SQL_ERROR, DIAG_INVALID_DSCPTR_INDEX},
        {"the first row", 1, SQL_SUCCESS, 1, SQL_SUCCESS, READ},
        {"a later column", 0, SQL_SUCCESS, 2, SQL_SUCCESS, READ},
        {"an earlier column", 0, SQL_SUCCESS, 1, SQL_ERROR, DIAG_INVALID_DSCPTR_INDEX},
        {"the later column again after the refusal", 0, SQL_SUCCESS, 2, SQL_ERROR, DIAG_INVALID_DSCPTR_INDEX},
        {"the bookmark column", 0, SQL_SUCCESS, 0, SQL_ERROR, DIAG_INVALID_DSCPTR_INDEX},
        {"past the last column", 0, SQL_SUCCESS, 3, SQL_ERROR, DIAG_INVALID_DSCPTR_INDEX},
        {"the next row starts at any column", 1, SQL_SUCCESS, 1, SQL_SUCCESS, READ},
        {"the whole value read again", 0, SQL_SUCCESS, 1, SQL_NO_DATA, READ},
        {"a later row", 1, SQL_SUCCESS, 2, SQL_SUCCESS, READ},
        {"the row before the last", 1, SQL_SUCCESS, 2, SQL_SUCCESS, READ},
        {"the last row", 1, SQL_SUCCESS, 1, SQL_SUCCESS, READ},
        {"after the end", 1, SQL_NO_DATA, 1, SQL_ERROR, DIAG_INVALID_CURSOR_STATE},
    };
    // The steps depend on one another. On the first row column 1 and then column 2 are read, so
    // column 1 is behind and refused, and after that refusal column 2 is refused as well. A new
    // fetch lifts this: column 1 is read, and a second read of it gives SQL_NO_DATA and no
    // refusal.
    for (const auto& step : steps)
    {
        SCOPED_TRACE(step.m_name);
        if (0 != step.m_fetch)
        {
            ASSERT_EQ(step.m_fetchCode, Fetch(step.m_fetch, nullptr, nullptr));
        }
        char buffer[16];
        SQLLEN length = 0;
        try
        {
            EXPECT_EQ(step.m_code, Get(step.m_column, SQL_C_CHAR, buffer, sizeof(buffer), &length));
            // Reached when Get returned. A call that should have been refused then fails this
            // check, while one that throws is judged by its state in the handler.
            EXPECT_EQ(READ, step.m_refusal);
        }
        catch (const ErrorException& e)
        {
            EXPECT_EQ(step.m_refusal, static_cast<int>(e.GetStateKey()));
        }
    }
}

TEST_F(CursorGetDataTest, ARowsetOfOneAfterARowsetOfSeveralCanBeRead)
{
    // A rowset of several rows forbids SQLGetData for itself only: the next single row is read,
    // whether or not SQLGetData is kept to the columns after the bound ones.
    for (const bool restrict : {false, true})
    {
        SCOPED_TRACE(restrict);
        MakeResult();
        // Made here and not by MakeCursor, which has false built in for the last flag.
        m_cursor.Attach(new ForwardOnlyCursor(*m_real, m_result.Get(), m_real->GetDiagManager(), false, restrict));
        ASSERT_EQ(SQL_SUCCESS, Fetch(2, nullptr, nullptr));
        char buffer[16];
        SQLLEN length = 0;
        EXPECT_THROW(Get(1, SQL_C_CHAR, buffer, sizeof(buffer), &length), ErrorException);
        ASSERT_EQ(SQL_SUCCESS, Fetch(1, nullptr, nullptr));
        EXPECT_EQ(SQL_SUCCESS, Get(1, SQL_C_CHAR, buffer, sizeof(buffer), &length));
        // The first rowset took rows 1 and 2, so the single row is row 3, whose name is NULL.
        // Column 1 is read before column 2, an order the restricted cursor allows too.
        EXPECT_STREQ("3", buffer);
        EXPECT_EQ(SQL_SUCCESS, Get(2, SQL_C_CHAR, buffer, sizeof(buffer), &length));
        EXPECT_EQ(SQL_NULL_DATA, length);
    }
}
