// The implementation parameter descriptor and its records through the ODBC descriptor calls:
// defaults, field writes and their refusals, the type fields, names, lengths, records for
// execution, and copies.

#include "ODBC/Descriptor/ImplParamDescriptor.h"

#include "ODBC/DescriptorTestSupport.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"

#include <gmock/gmock.h>

using namespace Talvo::ODBC;
using namespace Talvo::Support;
using namespace TalvoTest;
using ::testing::HasSubstr;

namespace
{
    // Exercises the parameter descriptor that belongs to a statement: the fixture allocates a
    // statement on the connection, borrows its descriptor as m_ipd and writes fields to it through
    // Set. Results are read back with the shared getters, and refusals are recognised by their
    // SQLSTATE. Unlike application descriptors, these records carry a name, a direction and
    // nullability, and reading past them is an error. Consistency of the type fields is checked
    // late, when a data pointer is set or when the records are checked for execution.
    class ImplParamDescriptorTest : public DescriptorTest
    {
    protected:
        // The base fixture supplies m_connection, which Allocate uses, so its SetUp has to come
        // first.
        void SetUp() override
        {
            DescriptorTest::SetUp();
            Statement::SetFactory(nullptr);
            m_ipd = Allocate()->GetImplParamDescriptor();
        }

        // Goes from the raw handle to the driver's statement object. Another call gives a second
        // statement with a descriptor of its own, which the copy test uses as its source.
        Statement* Allocate()
        {
            SQLHANDLE handle = nullptr;
            // EXPECT is used because the fatal ASSERT macros only compile in functions that return
            // void.
            EXPECT_EQ(SQL_SUCCESS, m_connection->SQLAllocHandle(SQL_HANDLE_STMT, m_connection->GetHandle(), &handle));
            return Driver::GetDriverUnchecked()->GetStatement(handle);
        }

        // Passes the value itself in the pointer argument, so it suits integer fields. Names need
        // a real buffer and call SQLSetDescFieldW directly.
        SQLRETURN Set(SQLSMALLINT in_rec, SQLSMALLINT in_field, talvo_intnative in_value)
        {
            return m_ipd->SQLSetDescFieldW(in_rec, in_field, P(in_value), 0);
        }

        // Borrowed from the statement, which owns it; the fixture must not delete it.
        ImplParamDescriptor* m_ipd = nullptr;
    };
}

// Writing only the length creates record 1 without touching its types. Until a type is written the
// two type fields disagree: the verbose one reads SQL_C_DEFAULT and the concise one 0.
TEST_F(ImplParamDescriptorTest, NewRecordsHoldTheirDefaults)
{
    ASSERT_EQ(SQL_SUCCESS, Set(1, SQL_DESC_LENGTH, 10));
    EXPECT_EQ(1, Get16(*m_ipd, 0, SQL_DESC_COUNT));
    const struct
    {
        SQLSMALLINT m_field;
        talvo_int16 m_value;
    } defaults[] = {{SQL_DESC_TYPE, SQL_C_DEFAULT}, {SQL_DESC_CONCISE_TYPE, 0}, {SQL_DESC_PARAMETER_TYPE, SQL_PARAM_INPUT},
                    {SQL_DESC_NULLABLE, SQL_NULLABLE}, {SQL_DESC_UNNAMED, SQL_UNNAMED}};
    for (const auto& d : defaults)
    {
        SCOPED_TRACE(d.m_field);
        EXPECT_EQ(d.m_value, Get16(*m_ipd, 1, d.m_field));
    }
    // This field is 32 bits wide, so it is read into its own variable and not through Get16.
    talvo_int32 caseSensitive = 0;
    ASSERT_EQ(SQL_SUCCESS, m_ipd->SQLGetDescFieldW(1, SQL_DESC_CASE_SENSITIVE, &caseSensitive, 0, nullptr));
    EXPECT_EQ(SQL_TRUE, caseSensitive);
    // The buffer and the length start with values other than zero, so an untouched output could
    // not pass for an empty name.
    SQLWCHAR name[4] = {'x', 0};
    SQLINTEGER length = 7;
    ASSERT_EQ(SQL_SUCCESS, m_ipd->SQLGetDescFieldW(1, SQL_DESC_NAME, name, sizeof(name), &length));
    EXPECT_EQ(0, length);
    EXPECT_EQ(0, name[0]);
}

// The rows run against one descriptor, in order. Row 1 sets the direction to input-output, and the
// check after the loop shows that the two refused directions did not overwrite it.
TEST_F(ImplParamDescriptorTest, FieldWritesAndTheirRefusals)
{
    const struct
    {
        const char* m_name;
        SQLSMALLINT m_rec;
        SQLSMALLINT m_field;
        talvo_intnative m_value;
        const char* m_diag;
    } cases[] = {
        {"input-output", 1, SQL_DESC_PARAMETER_TYPE, SQL_PARAM_INPUT_OUTPUT, ""},
        {"unknown direction", 1, SQL_DESC_PARAMETER_TYPE, 3, "HY105"},
        {"stream direction", 1, SQL_DESC_PARAMETER_TYPE, 8, "HY105"},
        {"nullable is read-only", 1, SQL_DESC_NULLABLE, 0, "HY091"},
        {"radix is read-only", 1, SQL_DESC_NUM_PREC_RADIX, 10, "HY091"},
        {"no data pointer kept but checked", 1, SQL_DESC_INDICATOR_PTR, 0, "HY091"},
        {"record 0", 0, SQL_DESC_TYPE, SQL_INTEGER, "07009"},
        {"named is refused", 1, SQL_DESC_UNNAMED, SQL_NAMED, "HY092"},
        {"unknown concise type", 1, SQL_DESC_CONCISE_TYPE, 4242, "HY021"},
        {"unknown verbose type", 1, SQL_DESC_TYPE, 4242, "HY021"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        // An empty diagnostic in the table stands for a write that must succeed.
        EXPECT_EQ(('\0' == c.m_diag[0]) ? SQL_SUCCESS : SQL_ERROR, Set(c.m_rec, c.m_field, c.m_value));
        EXPECT_THAT(Diag(*m_ipd), HasSubstr(c.m_diag));
    }
    EXPECT_EQ(SQL_PARAM_INPUT_OUTPUT, Get16(*m_ipd, 1, SQL_DESC_PARAMETER_TYPE));
}

// Covers fields that depend on one another, including writes that succeed but do not change what
// is read back.
TEST_F(ImplParamDescriptorTest, TypeFieldsLengthsAndNames)
{
    // SQL_DESC_TYPE also takes a concise type here and splits it, so the next read of the same
    // field gives SQL_DATETIME and not the value written.
    ASSERT_EQ(SQL_SUCCESS, Set(1, SQL_DESC_TYPE, SQL_TYPE_TIMESTAMP));
    EXPECT_EQ(SQL_TYPE_TIMESTAMP, Get16(*m_ipd, 1, SQL_DESC_CONCISE_TYPE));
    EXPECT_EQ(SQL_DATETIME, Get16(*m_ipd, 1, SQL_DESC_TYPE));
    EXPECT_EQ(SQL_CODE_TIMESTAMP, Get16(*m_ipd, 1, SQL_DESC_DATETIME_INTERVAL_CODE));
    // A date code that does not fit the type is found when the data pointer is set.
    ASSERT_EQ(SQL_SUCCESS, Set(1, SQL_DESC_DATETIME_INTERVAL_CODE, 5));
    // The pointer is null, yet setting it still triggers the consistency check, which finds code 5
    // beside a timestamp type.
    EXPECT_EQ(SQL_ERROR, Set(1, SQL_DESC_DATA_PTR, 0));
    EXPECT_THAT(Diag(*m_ipd), HasSubstr("HY021"));

    // The precision of an approximate type stays that of the type.
    ASSERT_EQ(SQL_SUCCESS, Set(2, SQL_DESC_CONCISE_TYPE, SQL_DOUBLE));
    // Read before the write, because the value comes from the type. Writing 3 then reports success
    // and has no effect.
    const talvo_int16 precision = Get16(*m_ipd, 2, SQL_DESC_PRECISION);
    ASSERT_EQ(SQL_SUCCESS, Set(2, SQL_DESC_PRECISION, 3));
    EXPECT_EQ(precision, Get16(*m_ipd, 2, SQL_DESC_PRECISION));

    // A stored octet length is reported as it is.
    ASSERT_EQ(SQL_SUCCESS, Set(3, SQL_DESC_CONCISE_TYPE, SQL_WVARCHAR));
    ASSERT_EQ(SQL_SUCCESS, Set(3, SQL_DESC_LENGTH, 40));
    // The octet length is kept as given and not derived from the length: it stays 10 although 40
    // wide characters take more bytes than that.
    ASSERT_EQ(SQL_SUCCESS, Set(3, SQL_DESC_OCTET_LENGTH, 10));
    EXPECT_EQ(10, Get64(*m_ipd, 3, SQL_DESC_OCTET_LENGTH));
    EXPECT_EQ(40, Get64(*m_ipd, 3, SQL_DESC_LENGTH));

    SQLWCHAR name[] = {'@', 'p', 0};
    ASSERT_EQ(SQL_SUCCESS, m_ipd->SQLSetDescFieldW(3, SQL_DESC_NAME, name, SQL_NTS));
    EXPECT_EQ(SQL_NAMED, Get16(*m_ipd, 3, SQL_DESC_UNNAMED));
    // Marking the parameter unnamed does not erase the name, as the read below still returns both
    // characters.
    ASSERT_EQ(SQL_SUCCESS, Set(3, SQL_DESC_UNNAMED, SQL_UNNAMED));
    SQLWCHAR read[8] = {};
    SQLSMALLINT nameLength = 0;
    SQLSMALLINT type = 0;
    // SQLGetDescRecW counts the name buffer in characters, hence 8, while SQLGetDescFieldW counts
    // bytes and is given sizeof. The null arguments are outputs the caller does not want.
    ASSERT_EQ(SQL_SUCCESS, m_ipd->SQLGetDescRecW(3, read, 8, &nameLength, &type, nullptr, nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(2, nameLength);
    EXPECT_EQ('p', read[1]);
    EXPECT_EQ(SQL_WVARCHAR, type);
}

// Records 1 and 3 are written first so that the check for execution meets a hole at 2. Filling the
// hole makes the same check pass.
TEST_F(ImplParamDescriptorTest, RecordsForExecutionAndDescRec)
{
    ASSERT_EQ(SQL_SUCCESS, m_ipd->SQLSetDescRec(1, SQL_INTEGER, 0, 4, 0, 0, nullptr, nullptr, nullptr));
    ASSERT_EQ(SQL_SUCCESS, m_ipd->SQLSetDescRec(3, SQL_DATETIME, SQL_CODE_DATE, 0, 0, 0, nullptr, nullptr, nullptr));
    EXPECT_EQ(SQL_TYPE_DATE, Get16(*m_ipd, 3, SQL_DESC_CONCISE_TYPE));
    try
    {
        m_ipd->CheckSequentialRecordsAndConsistency(3);
        // Reached only if the check did not throw, which would otherwise let the test pass in
        // silence.
        ADD_FAILURE() << "the hole at record 2 was accepted";
    }
    catch (const ErrorException& e)
    {
        // The parameter in the hole is named.
        ASSERT_EQ(1u, e.GetMessageParams().size());
        EXPECT_EQ("2", e.GetMessageParams()[0].GetText().GetAsAnsiString(ENC_UTF8));
    }
    ASSERT_EQ(SQL_SUCCESS, m_ipd->SQLSetDescRec(2, SQL_VARCHAR, 0, 20, 0, 0, nullptr, nullptr, nullptr));
    EXPECT_NO_THROW(m_ipd->CheckSequentialRecordsAndConsistency(3));
    EXPECT_EQ(SQL_ERROR, m_ipd->SQLSetDescRec(4, SQL_DATETIME, 9, 0, 0, 0, nullptr, nullptr, nullptr));
    EXPECT_THAT(Diag(*m_ipd), HasSubstr("HY021"));

    // Reads past the records are refused; a shorter count drops records.
    talvo_int16 value = 0;
    // An ARD answers a read past its records with SQL_NO_DATA; this descriptor answers with an
    // error.
    EXPECT_EQ(SQL_ERROR, m_ipd->SQLGetDescFieldW(9, SQL_DESC_TYPE, &value, 0, nullptr));
    EXPECT_THAT(Diag(*m_ipd), HasSubstr("07009"));
    ASSERT_EQ(SQL_SUCCESS, Set(0, SQL_DESC_COUNT, 1));
    EXPECT_FALSE(m_ipd->DynamicHasRecord(2));
    m_ipd->DropRecords();
    EXPECT_EQ(0, Get16(*m_ipd, 0, SQL_DESC_COUNT));
}

// Copies between two descriptors of the same kind take over the parameter attributes along with
// the types, and a hole in the source stays a hole.
TEST_F(ImplParamDescriptorTest, CopiesFromAnotherIPDAndFromAnAPD)
{
    ImplParamDescriptor* source = Allocate()->GetImplParamDescriptor();
    // Only record 2 is written, so the source has a count of 2 and nothing at 1.
    ASSERT_EQ(SQL_SUCCESS, source->SQLSetDescFieldW(2, SQL_DESC_CONCISE_TYPE, P(SQL_DECIMAL), 0));
    ASSERT_EQ(SQL_SUCCESS, source->SQLSetDescFieldW(2, SQL_DESC_PRECISION, P(12), 0));
    ASSERT_EQ(SQL_SUCCESS, source->SQLSetDescFieldW(2, SQL_DESC_SCALE, P(3), 0));
    ASSERT_EQ(SQL_SUCCESS, source->SQLSetDescFieldW(2, SQL_DESC_PARAMETER_TYPE, P(SQL_PARAM_OUTPUT), 0));
    SQLWCHAR name[] = {'o', 'u', 't', 0};
    ASSERT_EQ(SQL_SUCCESS, source->SQLSetDescFieldW(2, SQL_DESC_NAME, name, SQL_NTS));

    ASSERT_EQ(SQL_SUCCESS, m_ipd->SQLCopyDesc(source));
    EXPECT_EQ(2, Get16(*m_ipd, 0, SQL_DESC_COUNT));
    EXPECT_FALSE(m_ipd->DynamicHasRecord(1));
    EXPECT_EQ(SQL_DECIMAL, Get16(*m_ipd, 2, SQL_DESC_CONCISE_TYPE));
    EXPECT_EQ(12, Get16(*m_ipd, 2, SQL_DESC_PRECISION));
    EXPECT_EQ(3, Get16(*m_ipd, 2, SQL_DESC_SCALE));
    EXPECT_EQ(SQL_PARAM_OUTPUT, Get16(*m_ipd, 2, SQL_DESC_PARAMETER_TYPE));
    SQLWCHAR read[8] = {};
    ASSERT_EQ(SQL_SUCCESS, m_ipd->SQLGetDescFieldW(2, SQL_DESC_NAME, read, sizeof(read), nullptr));
    EXPECT_EQ('t', read[2]);

    // An application descriptor has no parameter attributes: only its type fields come over.
    m_apd->SqlBindCol(1, SQL_C_SLONG, nullptr, 0, nullptr, nullptr);
    // The one bound parameter has the C type SQL_C_SLONG. The copy does not translate it to an SQL
    // type but ends with HY021.
    EXPECT_EQ(SQL_ERROR, m_ipd->SQLCopyDesc(m_apd.Get()));
    EXPECT_THAT(Diag(*m_ipd), HasSubstr("HY021"));
}
