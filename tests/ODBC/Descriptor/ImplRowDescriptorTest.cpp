// The implementation row descriptor over result columns of the test store: reads before and
// after population, the type fields for both ODBC versions, lengths with and without a defined
// length, and the writes it refuses.

#include "ODBC/Descriptor/ImplRowDescriptor.h"

#include "DSI/Client/IColumn.h"
#include "DSI/Client/IColumns.h"
#include "ODBC/DescriptorTestSupport.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "TestStore/TestStoreQueries.h"

#include <gmock/gmock.h>

using namespace Talvo::DSI;
using namespace Talvo::ODBC;
using namespace Talvo::Support;
using namespace TalvoTest;
using ::testing::HasSubstr;

namespace
{
    // Fixture around the row descriptor of a statement allocated through the connection, not the
    // base fixture's FakeStatement. The result has four columns, which become records 1 to 4:
    // stamp, amount, name and wide. SetUp leaves the descriptor unpopulated, so each test decides
    // when PopulateRecords runs.
    class ImplRowDescriptorTest : public DescriptorTest
    {
    protected:
        void SetUp() override
        {
            DescriptorTest::SetUp();
            // Runs after the base set-up has allocated its FakeStatement and before
            // SQLAllocHandle, so that no installed factory takes part in making the statement
            // below.
            Statement::SetFactory(nullptr);
            SQLHANDLE handle = nullptr;
            ASSERT_EQ(SQL_SUCCESS, m_connection->SQLAllocHandle(SQL_HANDLE_STMT, m_connection->GetHandle(), &handle));
            m_real = Driver::GetDriverUnchecked()->GetStatement(handle);
            m_ird = m_real->GetImplRowDescriptor();
            // The numbers after each type are length, precision and scale, as the reads below
            // show: 20 for name, 10 and 2 for amount. The list of rows is empty because these
            // tests read column metadata only.
            m_result.Attach(new TestStoreResult(*m_connection->GetDSIConnection(), *m_connection->GetDiagManager(),
                                                {{"stamp", SQL_TYPE_TIMESTAMP, 0, 3, 0},
                                                 {"amount", SQL_DECIMAL, 0, 10, 2},
                                                 {"name", SQL_VARCHAR, 20, 0, 0},
                                                 {"wide", SQL_WVARCHAR, 20, 0, 0}},
                                                std::vector<std::vector<const char*>>()));
        }

        void TearDown() override
        {
            // The descriptor was populated from columns that m_result owns, so it is reset while
            // they still exist. The base tear-down, which ends the connection, has to come last.
            m_ird->Reset();
            m_result.Attach(nullptr);
            DescriptorTest::TearDown();
        }

        // Counts columns from zero while descriptor records count from one: Metadata(2) is the
        // column name, read as record 3. It returns a live reference, so a change made after
        // PopulateRecords shows in the next read.
        SqlTypeMetadata& Metadata(talvo_uint16 in_column)
        {
            return *m_result->GetSelectColumns()->GetColumn(in_column)->GetMetadata();
        }

        // Plain pointers that the fixture does not release; of these three members only m_result
        // owns its object.
        Statement* m_real = nullptr;
        ImplRowDescriptor* m_ird = nullptr;
        AutoPtr<TestStoreResult> m_result;
    };
}

TEST_F(ImplRowDescriptorTest, NothingToReadBeforeAResult)
{
    talvo_int16 value = 0;
    // Even the header's record count is refused with HY007; it is not answered as zero. The record
    // field and SQLGetDescRecW below are refused the same way.
    EXPECT_EQ(SQL_ERROR, m_ird->SQLGetDescFieldW(0, SQL_DESC_COUNT, &value, 0, nullptr));
    EXPECT_THAT(Diag(*m_ird), HasSubstr("HY007"));
    EXPECT_EQ(SQL_ERROR, m_ird->SQLGetDescFieldW(1, SQL_DESC_TYPE, &value, 0, nullptr));
    EXPECT_THAT(Diag(*m_ird), HasSubstr("HY007"));
    SQLSMALLINT type = 0;
    EXPECT_EQ(SQL_ERROR, m_ird->SQLGetDescRecW(1, nullptr, 0, nullptr, &type, nullptr, nullptr, nullptr, nullptr, nullptr));
    EXPECT_THAT(Diag(*m_ird), HasSubstr("HY007"));

    // A result without columns: the count answers no data.
    m_ird->PopulateRecords(nullptr);
    EXPECT_EQ(SQL_NO_DATA, m_ird->SQLGetDescFieldW(0, SQL_DESC_COUNT, &value, 0, nullptr));
}

TEST_F(ImplRowDescriptorTest, TypeFieldsFollowTheApplicationsVersion)
{
    m_ird->PopulateRecords(m_result->GetSelectColumns());
    EXPECT_EQ(4, Get16(*m_ird, 0, SQL_DESC_COUNT));
    // One timestamp type is read in three ways. The concise type SQL_TYPE_TIMESTAMP (93) splits
    // into the verbose type SQL_DATETIME (9) and the subcode SQL_CODE_TIMESTAMP (3).
    EXPECT_EQ(SQL_TYPE_TIMESTAMP, Get16(*m_ird, 1, SQL_DESC_CONCISE_TYPE));
    EXPECT_EQ(SQL_DATETIME, Get16(*m_ird, 1, SQL_DESC_TYPE));
    EXPECT_EQ(SQL_CODE_TIMESTAMP, Get16(*m_ird, 1, SQL_DESC_DATETIME_INTERVAL_CODE));
    // The timestamp column carries its 3 in the precision place, yet it is read as the scale. The
    // decimal column keeps 10 as precision and 2 as scale.
    EXPECT_EQ(3, Get16(*m_ird, 1, SQL_DESC_SCALE));
    EXPECT_EQ(2, Get16(*m_ird, 2, SQL_DESC_SCALE));
    EXPECT_EQ(10, Get16(*m_ird, 2, SQL_DESC_PRECISION));

    // The version changes after population and the records are not rebuilt, so the concise type
    // has to be mapped at the time of reading: 93 becomes SQL_TIMESTAMP (11), while the verbose
    // type stays the same.
    m_real->GetDiagManager()->SetODBCVersion(SQL_OV_ODBC2);
    EXPECT_EQ(SQL_TIMESTAMP, Get16(*m_ird, 1, SQL_DESC_CONCISE_TYPE));
    EXPECT_EQ(SQL_DATETIME, Get16(*m_ird, 1, SQL_DESC_TYPE));
}

TEST_F(ImplRowDescriptorTest, LengthsOfTextAndOfUnknownLengths)
{
    m_ird->PopulateRecords(m_result->GetSelectColumns());
    EXPECT_EQ(20, Get64(*m_ird, 3, SQL_DESC_LENGTH));
    // Twenty characters at the most bytes per character of each side's encoding: UTF-8 for the
    // application's narrow text, UTF-16 for the driver manager's wide text.
    EXPECT_EQ(80, Get64(*m_ird, 3, SQL_DESC_OCTET_LENGTH));
    // Both products are 20 x 4 = 80: a UTF-8 character takes up to four bytes, and a UTF-16
    // character up to two units of two bytes.
    EXPECT_EQ(80, Get64(*m_ird, 4, SQL_DESC_OCTET_LENGTH));

    // With no defined length the three fields differ: the length reads 0, while octet length and
    // display size read SQL_NO_TOTAL. A caller cannot tell this case from an empty length by
    // SQL_DESC_LENGTH alone.
    Metadata(2).SetHasDefinedLength(false);
    EXPECT_EQ(0, Get64(*m_ird, 3, SQL_DESC_LENGTH));
    EXPECT_EQ(SQL_NO_TOTAL, Get64(*m_ird, 3, SQL_DESC_OCTET_LENGTH));
    EXPECT_EQ(SQL_NO_TOTAL, Get64(*m_ird, 3, SQL_DESC_DISPLAY_SIZE));

    Metadata(2).SetHasDefinedLength(true);
    // 2^31 is 2147483648, one more than a signed 32-bit integer holds. The 32-bit precision field
    // therefore answers SQL_NO_TOTAL instead of a wrapped negative number, and the 64-bit length
    // still gives the exact value.
    Metadata(2).SetLength(talvo_uint64(1) << 31);
    talvo_int32 precision = 0;
    ASSERT_EQ(SQL_SUCCESS, m_ird->SQLGetDescFieldW(3, SQL_COLUMN_PRECISION, &precision, 0, nullptr));
    EXPECT_EQ(SQL_NO_TOTAL, precision);
    EXPECT_EQ(talvo_int64(1) << 31, Get64(*m_ird, 3, SQL_DESC_LENGTH));
}

TEST_F(ImplRowDescriptorTest, NamesAndRecords)
{
    m_ird->PopulateRecords(m_result->GetSelectColumns());
    SQLWCHAR name[8] = {};
    SQLSMALLINT nameLength = 0;
    SQLSMALLINT type = 0;
    SQLSMALLINT nullable = 0;
    ASSERT_EQ(SQL_SUCCESS, m_ird->SQLGetDescRecW(3, name, 8, &nameLength, &type, nullptr, nullptr, nullptr, nullptr,
                                                &nullable));
    EXPECT_EQ(4, nameLength);
    EXPECT_EQ('n', name[0]);
    EXPECT_EQ(0, name[4]);
    EXPECT_EQ(SQL_VARCHAR, type);
    EXPECT_EQ(SQL_NULLABLE, nullable);
    // A short buffer: the name is cut, its full length reported, with 01004.
    SQLWCHAR shortName[3] = {};
    EXPECT_EQ(SQL_SUCCESS_WITH_INFO, m_ird->SQLGetDescRecW(3, shortName, 3, &nameLength, nullptr, nullptr, nullptr,
                                                          nullptr, nullptr, nullptr));
    EXPECT_EQ(4, nameLength);
    EXPECT_THAT(Diag(*m_ird), HasSubstr("01004"));

    // Result columns start at record 1, so record 0 is refused as an invalid index (07009).
    EXPECT_EQ(SQL_ERROR, m_ird->SQLGetDescRecW(0, name, 8, &nameLength, &type, nullptr, nullptr, nullptr, nullptr, nullptr));
    EXPECT_THAT(Diag(*m_ird), HasSubstr("07009"));
    void* pointer = nullptr;
    EXPECT_EQ(SQL_ERROR, m_ird->SQLGetDescFieldW(1, SQL_DESC_DATA_PTR, &pointer, 0, nullptr));
    EXPECT_THAT(Diag(*m_ird), HasSubstr("HY091"));
    // The same field gives HY091 on record 1 but SQL_NO_DATA on record 5, past the four columns,
    // so the record number is judged before the field.
    EXPECT_EQ(SQL_NO_DATA, m_ird->SQLGetDescFieldW(5, SQL_DESC_DATA_PTR, &pointer, 0, nullptr));
}

TEST_F(ImplRowDescriptorTest, OnlyTheStatusArrayAndRowsFetchedMayBeSet)
{
    SQLUSMALLINT status[2] = {};
    SQLULEN fetched = 0;
    EXPECT_EQ(SQL_SUCCESS, m_ird->SQLSetDescFieldW(0, SQL_DESC_ARRAY_STATUS_PTR, status, 0));
    EXPECT_EQ(SQL_SUCCESS, m_ird->SQLSetDescFieldW(0, SQL_DESC_ROWS_PROCESSED_PTR, &fetched, 0));
    for (SQLSMALLINT field : {SQL_DESC_COUNT, SQL_DESC_ARRAY_SIZE, SQL_DESC_TYPE, SQL_DESC_ALLOC_TYPE})
    {
        SCOPED_TRACE(field);
        // Integer field values travel in the pointer argument itself, hence the cast of 1. The
        // list mixes header and record fields, and the refusal is the same HY016 for each.
        EXPECT_EQ(SQL_ERROR, m_ird->SQLSetDescFieldW(1, field, reinterpret_cast<SQLPOINTER>(1), 0));
        EXPECT_THAT(Diag(*m_ird), HasSubstr("HY016"));
    }
    // The calls that write several fields at once are refused too; the copy uses the base
    // fixture's ARD as its source.
    EXPECT_EQ(SQL_ERROR, m_ird->SQLSetDescRec(1, SQL_INTEGER, 0, 0, 0, 0, nullptr, nullptr, nullptr));
    EXPECT_EQ(SQL_ERROR, m_ird->SQLCopyDesc(m_ard.Get()));
    EXPECT_THAT(Diag(*m_ird), HasSubstr("HY016"));
    // The pointers set stay across population and reset.
    m_ird->PopulateRecords(m_result->GetSelectColumns());
    m_ird->Reset();
    // The field holds an address, so it is read as 64 bits and compared as a number.
    EXPECT_EQ(reinterpret_cast<talvo_int64>(status), Get64(*m_ird, 0, SQL_DESC_ARRAY_STATUS_PTR));
}
