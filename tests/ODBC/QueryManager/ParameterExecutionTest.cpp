// Parameters through the query executor and the test store: values of every C type as the data
// store receives them, parameter arrays with ignored and failing rows, data at execution in both
// pushed modes, output parameters, and bindings changed between executions.

#include "ODBC/QueryManager/ExecuteTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace Talvo;
using namespace Talvo::DSI;
using namespace Talvo::ODBC;
using namespace TalvoTest;

namespace
{
    // Each test prepares "ECHO n", a statement with n parameter markers that returns the input
    // values it received, as one row of text per parameter set. Diagnostics() gives one string per
    // record, holding SQLSTATE, row number and parameter number: "42000 5 1" is parameter 1 of row
    // 5, and "-1 -1" marks a record tied to neither.
    class ParameterExecutionTest : public ExecuteTest
    {
    protected:
        /// Executes "ECHO 1" with one input value; the text the data store received.
        std::string EchoOne(SQLSMALLINT in_cType, SQLSMALLINT in_sqlType, SQLULEN in_columnSize, SQLSMALLINT in_digits,
                            void* in_value, SQLLEN in_bufferLength, SQLLEN in_lengthOrIndicator)
        {
            Prepare("ECHO 1");
            // Binding passes addresses and execution reads through them, so this local must live
            // until Execute() below returns. It ends with this call, so a test that executes on
            // its own afterwards has to bind parameter 1 anew.
            SQLLEN length = in_lengthOrIndicator;
            Bind(1, SQL_PARAM_INPUT, in_cType, in_sqlType, in_columnSize, in_digits, in_value, in_bufferLength, &length);
            const SQLRETURN code = Execute();
            // SQL_SUCCESS_WITH_INFO lands here too, so a warning cannot pass for a lossless
            // conversion. It comes back as text starting with "code 1 ", an error as "code -1 ",
            // each followed by the diagnostics.
            if (SQL_SUCCESS != code)
            {
                return "code " + std::to_string(code) + " " + ::testing::PrintToString(Diagnostics());
            }
            const auto rows = Rows();
            // One executed set has to give one row. Another count comes back as "rows N", which
            // matches no expected value and shows the count in the failure message.
            return (1 == rows.size()) ? rows[0][0] : "rows " + std::to_string(rows.size());
        }
    };
}

TEST_F(ParameterExecutionTest, EveryCTypeArrivesConverted)
{
    // The magnitude in val is stored least significant byte first: 0x39 + 0x30 * 256 = 57 + 12288
    // = 12345. The table expects "12345.00" and not "123.45", so the scale set here does not shift
    // the value; the two decimals agree with the digits given in the binding.
    SQL_NUMERIC_STRUCT numeric = {};
    numeric.precision = 10;
    numeric.scale = 2;
    numeric.sign = 1;
    numeric.val[0] = 0x39; // 12345 = 0x3039
    numeric.val[1] = 0x30;
    SQL_DATE_STRUCT date = {2024, 2, 29};
    SQL_TIME_STRUCT time = {23, 59, 58};
    // The fraction counts billionths of a second, so 789000000 is .789, which the three digits
    // bound for the timestamp hold without loss.
    SQL_TIMESTAMP_STRUCT timestamp = {2024, 2, 29, 12, 34, 56, 789000000};
    SQLGUID guid = {0x01234567, 0x89ab, 0xcdef, {0x01, 0x23, 0x45, 0x67, 0x89, 0xab, 0xcd, 0xef}};
    unsigned char binary[] = {0xDE, 0xAD, 0xBE, 0xEF};
    char text[] = "hello";
    char digits[] = "42";
    SQLWCHAR wide[] = {'w', 'i', 'd', 'e', 0};
    unsigned char bit = 1;
    signed char stiny = -5;
    // The unsigned values lie above the signed maximum of their width where that is 8, 16 or 32
    // bits, so a converter that picks the wrong signedness shows: 60000 read as a signed short
    // would arrive as -5536.
    unsigned char utiny = 200;
    short sshort = -300;
    unsigned short ushort = 60000;
    SQLINTEGER slong = -70000;
    SQLUINTEGER ulong = 4000000000u;
    SQLBIGINT sbig = -9000000000LL;
    SQLUBIGINT ubig = 18000000000ULL;
    float real = 1.5f;
    double dbl = -3.25;
    SQL_INTERVAL_STRUCT year = {};
    // The interval structure holds a union, and interval_type says which member of it is in use.
    // The sign stays zero from the initialiser, which makes the interval positive.
    year.interval_type = SQL_IS_YEAR;
    year.intval.year_month.year = 5;
    SQL_INTERVAL_STRUCT daySecond = {};
    daySecond.interval_type = SQL_IS_DAY_TO_SECOND;
    daySecond.intval.day_second.day = 4;
    daySecond.intval.day_second.hour = 5;
    daySecond.intval.day_second.minute = 6;
    daySecond.intval.day_second.second = 7;
    SQLINTEGER defaultInteger = 77;

    // Apart from the name and the expected text, the fields are the arguments of EchoOne in their
    // order.
    struct Case
    {
        const char* m_name;
        SQLSMALLINT m_cType;
        SQLSMALLINT m_sqlType;
        SQLULEN m_columnSize;
        SQLSMALLINT m_digits;
        void* m_value;
        SQLLEN m_bufferLength;
        SQLLEN m_length;
        const char* m_expected;
    };
    // Character and binary rows carry a real buffer length and a byte count or SQL_NTS. The
    // fixed-size C types carry 0 for both, as ODBC takes their size from the type, and their
    // length matters only when it is SQL_NULL_DATA. "char to integer" passes 2, the digits without
    // the terminator. The plain SQL_C_TINYINT and SQL_C_SHORT rows expect a signed reading, -5 and
    // -300.
    const Case cases[] = {
        {"char", SQL_C_CHAR, SQL_VARCHAR, 10, 0, text, sizeof(text), SQL_NTS, "hello"},
        {"char to integer", SQL_C_CHAR, SQL_INTEGER, 0, 0, digits, sizeof(digits), 2, "42"},
        {"wchar", SQL_C_WCHAR, SQL_WVARCHAR, 10, 0, wide, sizeof(wide), SQL_NTS, "wide"},
        {"bit", SQL_C_BIT, SQL_BIT, 0, 0, &bit, 0, 0, "1"},
        {"stinyint", SQL_C_STINYINT, SQL_SMALLINT, 0, 0, &stiny, 0, 0, "-5"},
        {"utinyint", SQL_C_UTINYINT, SQL_TINYINT, 0, 0, &utiny, 0, 0, "200"},
        {"tinyint", SQL_C_TINYINT, SQL_INTEGER, 0, 0, &stiny, 0, 0, "-5"},
        {"sshort", SQL_C_SSHORT, SQL_SMALLINT, 0, 0, &sshort, 0, 0, "-300"},
        {"ushort", SQL_C_USHORT, SQL_INTEGER, 0, 0, &ushort, 0, 0, "60000"},
        {"short", SQL_C_SHORT, SQL_INTEGER, 0, 0, &sshort, 0, 0, "-300"},
        {"slong", SQL_C_SLONG, SQL_INTEGER, 0, 0, &slong, 0, 0, "-70000"},
        {"ulong", SQL_C_ULONG, SQL_BIGINT, 0, 0, &ulong, 0, 0, "4000000000"},
        {"long", SQL_C_LONG, SQL_VARCHAR, 20, 0, &slong, 0, 0, "-70000"},
        {"sbigint", SQL_C_SBIGINT, SQL_BIGINT, 0, 0, &sbig, 0, 0, "-9000000000"},
        {"ubigint", SQL_C_UBIGINT, SQL_DECIMAL, 20, 0, &ubig, 0, 0, "18000000000"},
        {"float", SQL_C_FLOAT, SQL_REAL, 0, 0, &real, 0, 0, "1.5"},
        {"double", SQL_C_DOUBLE, SQL_DOUBLE, 0, 0, &dbl, 0, 0, "-3.25"},
        {"numeric", SQL_C_NUMERIC, SQL_NUMERIC, 10, 2, &numeric, 0, 0, "12345.00"},
        {"date", SQL_C_TYPE_DATE, SQL_TYPE_DATE, 0, 0, &date, 0, 0, "2024-02-29"},
        {"time", SQL_C_TYPE_TIME, SQL_TYPE_TIME, 0, 0, &time, 0, 0, "23:59:58"},
        {"timestamp", SQL_C_TYPE_TIMESTAMP, SQL_TYPE_TIMESTAMP, 0, 3, &timestamp, 0, 0, "2024-02-29 12:34:56.789"},
        {"binary", SQL_C_BINARY, SQL_VARBINARY, 8, 0, binary, sizeof(binary), sizeof(binary), "DEADBEEF"},
        {"guid", SQL_C_GUID, SQL_GUID, 0, 0, &guid, 0, 0, "01234567-89AB-CDEF-0123-456789ABCDEF"},
        {"interval year", SQL_C_INTERVAL_YEAR, SQL_INTERVAL_YEAR, 0, 0, &year, 0, 0, "5"},
        {"interval day to second", SQL_C_INTERVAL_DAY_TO_SECOND, SQL_INTERVAL_DAY_TO_SECOND, 0, 0, &daySecond, 0, 0,
         "4 05:06:07.000000"},
        {"default", SQL_C_DEFAULT, SQL_INTEGER, 0, 0, &defaultInteger, 0, 0, "77"},
        {"null", SQL_C_SLONG, SQL_INTEGER, 0, 0, &slong, 0, SQL_NULL_DATA, "NULL"},
        {"null without buffer", SQL_C_SLONG, SQL_INTEGER, 0, 0, nullptr, 0, SQL_NULL_DATA, "NULL"},
    };
    for (const Case& c : cases)
    {
        // A failed EXPECT_EQ does not end the loop, so the trace is what tells which row of the
        // table went wrong.
        SCOPED_TRACE(c.m_name);
        EXPECT_EQ(c.m_expected, EchoOne(c.m_cType, c.m_sqlType, c.m_columnSize, c.m_digits, c.m_value, c.m_bufferLength, c.m_length));
    }
}

TEST_F(ParameterExecutionTest, MissingBufferIsRefusedUnlessTheValueIsNull)
{
    // Only SQL_NULL_DATA means NULL: SQL_NO_TOTAL and lengths without a buffer are not sent as NULL.
    for (const SQLLEN indicator : {static_cast<SQLLEN>(SQL_NO_TOTAL), static_cast<SQLLEN>(5), static_cast<SQLLEN>(SQL_NTS)})
    {
        // SQL_NO_TOTAL, 5 and SQL_NTS stand for an unknown length, a known length and terminated
        // text; with a null data pointer all three must end in HY009 for row 1, parameter 1.
        SCOPED_TRACE(indicator);
        EXPECT_EQ("code -1 { \"HY009 1 1\" }", EchoOne(SQL_C_CHAR, SQL_VARCHAR, 10, 0, nullptr, 10, indicator));
    }
}

TEST_F(ParameterExecutionTest, ExecutionChecksTheBindingsFirst)
{
    // A date bound to an integer parameter is an illegal conversion, yet the first execution must
    // report only the missing second parameter: the count is checked before the types.
    SQL_DATE_STRUCT date = {2024, 1, 2};
    SQLLEN length = 0;
    Prepare("ECHO 2");
    Bind(1, SQL_PARAM_INPUT, SQL_C_TYPE_DATE, SQL_INTEGER, 0, 0, &date, 0, &length);
    // Two parameter markers, one bound record.
    EXPECT_EQ(SQL_ERROR, Execute());
    EXPECT_EQ(std::vector<std::string>{"07002 -1 -1"}, Diagnostics());

    // The binding of parameter 1 outlives the new prepare. With one marker the count now fits, so
    // the type check is reached and gives 07006. Its row number is 0 because the binding is wrong
    // as a whole and not for one row.
    Prepare("ECHO 1");
    EXPECT_EQ(SQL_ERROR, Execute());
    EXPECT_EQ(std::vector<std::string>{"07006 0 1"}, Diagnostics());
}

TEST_F(ParameterExecutionTest, DefaultTheDataStoreCannotUseIsReportedForItsRow)
{
    SQLINTEGER values[2] = {1, 2};
    // The second row asks for the parameter's default value. The record must carry row 2, which
    // shows that the indicator is judged row by row and not once for the binding.
    SQLLEN lengths[2] = {0, SQL_DEFAULT_PARAM};
    Prepare("ECHO 1");
    Bind(1, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 0, 0, values, 0, lengths);
    SetArray(2, nullptr, nullptr, nullptr);
    EXPECT_EQ(SQL_ERROR, Execute());
    EXPECT_EQ(std::vector<std::string>{"07S01 2 1"}, Diagnostics());
}

TEST_F(ParameterExecutionTest, ArrayWithIgnoredAndFailingRowsReportsApplicationRows)
{
    // Column-wise binding steps by the bound buffer length, so the 10 passed to Bind has to equal
    // the size of one element here.
    char values[5][10] = {"a", "fail", "c", "d", "fail"};
    SQLLEN lengths[5] = {SQL_NTS, SQL_NTS, SQL_NTS, SQL_NTS, SQL_NTS};
    SQLUSMALLINT operations[5] = {SQL_PARAM_PROCEED, SQL_PARAM_PROCEED, SQL_PARAM_IGNORE, SQL_PARAM_PROCEED, SQL_PARAM_PROCEED};
    // 99 is no parameter status, so an entry that was not written stands out. The sixth entry lies
    // beyond the array size of 5 and must keep 0xBEEF, which catches a write past the end.
    SQLUSMALLINT statuses[6] = {99, 99, 99, 99, 99, 0xBEEF};
    SQLULEN processed = 99;
    Prepare("ECHO 1");
    Bind(1, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 10, 0, values, 10, lengths);
    SetArray(5, operations, statuses, &processed);

    // Rows 1, 2, 4 and 5 go to the data store as sets 1 to 4. Sets 2 and 4 hold "fail", so the
    // records must name rows 2 and 5.
    Execute();
    // The data store numbers the four sets it saw 1 to 4; diagnostics name application rows.
    EXPECT_EQ((std::vector<std::string>{"42000 2 1", "42000 5 1"}), Diagnostics());
    EXPECT_EQ((std::vector<std::vector<std::string>>{{"a"}, {"d"}}), Rows());
    const SQLUSMALLINT expected[6] = {SQL_PARAM_SUCCESS, SQL_PARAM_ERROR, SQL_PARAM_UNUSED, SQL_PARAM_SUCCESS, SQL_PARAM_ERROR, 0xBEEF};
    EXPECT_EQ(0, std::memcmp(expected, statuses, sizeof(statuses)));
    // The ignored row counts as processed too: four sets were sent, but the count covers all 5
    // application rows.
    EXPECT_EQ(5u, processed);

    // Every set failing is an error of the execution; the data store's records stand alone.
    std::strcpy(values[0], "fail");
    // Row 3 keeps "c", since its operation is still SQL_PARAM_IGNORE and its value is not sent.
    // That leaves four failing sets and four records, with none added for the execution.
    std::strcpy(values[3], "fail");
    EXPECT_EQ(SQL_ERROR, Execute());
    EXPECT_EQ(4u, Diagnostics().size());
    EXPECT_EQ(SQL_PARAM_ERROR, statuses[0]);

    // Sets that fail without a word from the data store: the execution says why it failed.
    for (char* value : {values[0], values[1], values[3], values[4]})
    {
        // Nine characters and the terminator fill the 10-byte element exactly, so a longer word
        // would run into the next row.
        std::strcpy(value, "quietfail");
    }
    EXPECT_EQ(SQL_ERROR, Execute());
    // The record belongs to the execution as a whole, so it has neither a row nor a parameter
    // number.
    EXPECT_EQ(std::vector<std::string>{"HY000 -1 -1"}, Diagnostics());

    // A warning in one set makes that set SQL_PARAM_SUCCESS_WITH_INFO.
    std::strcpy(values[0], "warn");
    std::strcpy(values[1], "b");
    std::strcpy(values[3], "d");
    std::strcpy(values[4], "e");
    EXPECT_EQ(SQL_SUCCESS_WITH_INFO, Execute());
    EXPECT_EQ(std::vector<std::string>{"01000 1 1"}, Diagnostics());
    EXPECT_EQ(SQL_PARAM_SUCCESS_WITH_INFO, statuses[0]);
    EXPECT_EQ((std::vector<std::vector<std::string>>{{"warn"}, {"b"}, {"d"}, {"e"}}), Rows());
}

TEST_F(ParameterExecutionTest, RowWiseBindingWithBindOffset)
{
    // Value and indicator sit in one structure, so in row-wise binding both addresses advance by
    // sizeof(Row) from one set to the next.
    struct Row
    {
        SQLINTEGER m_value;
        SQLLEN m_indicator;
    };
    // The first element is only the binding origin. Set k is read from rows[k], at origin + offset
    // + (k - 1) * sizeof(Row), so the 0 stored here must not turn up in the result.
    Row rows[4] = {{0, 0}, {10, 0}, {20, SQL_NULL_DATA}, {30, 0}};
    Prepare("ECHO 1");
    // Bound at the first row; the offset moves every row by one structure.
    Bind(1, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 0, 0, &rows[0].m_value, 0, &rows[0].m_indicator);
    SQLULEN rowSize = sizeof(Row);
    // A bind type other than 0 selects row-wise binding and is itself the step in bytes between
    // rows.
    m_statement->GetAPD()->SetHeaderField(SQL_DESC_BIND_TYPE, &rowSize);
    SQLLEN offset = sizeof(Row);
    m_statement->GetAPD()->SetHeaderField(SQL_DESC_BIND_OFFSET_PTR, &offset);
    // The header field above holds the address of the offset, while this call hands over its
    // value, so the two have to agree.
    m_statement->GetAPD()->SetBindOffset(offset);
    SetArray(3, nullptr, nullptr, nullptr);
    ASSERT_EQ(SQL_SUCCESS, Execute()) << ::testing::PrintToString(Diagnostics());
    EXPECT_EQ((std::vector<std::vector<std::string>>{{"10"}, {"NULL"}, {"30"}}), Rows());
}

TEST_F(ParameterExecutionTest, ChangedBindingsAreReadAtTheNextExecution)
{
    SQLINTEGER number = 1;
    SQLLEN length = 0;
    Prepare("ECHO 1");
    Bind(1, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_VARCHAR, 10, 0, &number, 0, &length);
    ASSERT_EQ(SQL_SUCCESS, Execute());
    EXPECT_EQ((std::vector<std::vector<std::string>>{{"1"}}), Rows());

    // Only the buffer changes, with neither a new Bind nor a new Prepare. The next execution has
    // to read it again and not reuse the value it converted before.
    number = 2;
    ASSERT_EQ(SQL_SUCCESS, Execute());
    EXPECT_EQ((std::vector<std::vector<std::string>>{{"2"}}), Rows());

    // A new C type gets a new converter.
    char text[] = "seven";
    // The same variable serves as the length of the new binding. The 0 left from the integer would
    // mean an empty string for character data.
    length = SQL_NTS;
    Bind(1, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 10, 0, text, sizeof(text), &length);
    ASSERT_EQ(SQL_SUCCESS, Execute());
    EXPECT_EQ((std::vector<std::vector<std::string>>{{"seven"}}), Rows());
}

TEST_F(ParameterExecutionTest, OutputParametersAreWrittenBack)
{
    char input[2][4] = {"x", "y"};
    SQLLEN inputLengths[2] = {SQL_NTS, SQL_NTS};
    SQLINTEGER numbers[2] = {-1, -1};
    SQLLEN numberIndicators[2] = {0, 0};
    // Eight bytes per element hold the column size of 7 and a terminator. The initial "in" is what
    // the data store must receive before the element is overwritten.
    char texts[2][8] = {"in", "in"};
    SQLLEN textLengths[2] = {SQL_NTS, SQL_NTS};
    Prepare("ECHO 3");
    Bind(1, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 4, 0, input, 4, inputLengths);
    Bind(2, SQL_PARAM_OUTPUT, SQL_C_SLONG, SQL_INTEGER, 0, 0, numbers, 0, numberIndicators);
    Bind(3, SQL_PARAM_INPUT_OUTPUT, SQL_C_CHAR, SQL_VARCHAR, 7, 0, texts, 8, textLengths);
    SetArray(2, nullptr, nullptr, nullptr);
    ASSERT_EQ(SQL_SUCCESS, Execute()) << ::testing::PrintToString(Diagnostics());
    // The values differ by row, so an output written to the wrong array element is noticed.
    EXPECT_EQ(102, numbers[0]);
    EXPECT_EQ(202, numbers[1]);
    // For an integer the indicator reports its size of 4 bytes. The 4 in textLengths is the length
    // of "out2", without the terminator.
    EXPECT_EQ(4, numberIndicators[1]);
    EXPECT_STREQ("out1", texts[0]);
    EXPECT_STREQ("out2", texts[1]);
    EXPECT_EQ(4, textLengths[1]);
    // The input side of the input/output parameter arrived as bound.
    EXPECT_EQ((std::vector<std::vector<std::string>>{{"x", "in"}, {"y", "in"}}), Rows());
}

TEST_F(ParameterExecutionTest, TruncatedOutputWarnsForItsRow)
{
    char texts[4] = "abc";
    SQLLEN length = SQL_NTS;
    Prepare("ECHO 1");
    // The bound length is 3 although the array has 4 bytes. The output "out1" is therefore cut to
    // two characters and a terminator, while the length still reports the full 4, from which an
    // application can tell how much it lost.
    Bind(1, SQL_PARAM_INPUT_OUTPUT, SQL_C_CHAR, SQL_VARCHAR, 10, 0, texts, 3, &length);
    EXPECT_EQ(SQL_SUCCESS_WITH_INFO, Execute());
    EXPECT_EQ(std::vector<std::string>{"01004 1 1"}, Diagnostics());
    EXPECT_STREQ("ou", texts);
    EXPECT_EQ(4, length);
}

TEST_F(ParameterExecutionTest, DataStoreDescribesTheParametersForAutomaticIPD)
{
    // In this mode the prepare fills the implementation parameter descriptor from the data store,
    // so the SQL types are known before anything is bound.
    Prepare("ECHO 2", QueryExecutor::MODE_PREPARE_AUTO_IPD);
    ImplParamDescriptor& ipd = *m_statement->GetImplParamDescriptor();
    ASSERT_TRUE(ipd.DynamicHasRecord(2));
    EXPECT_EQ(SQL_VARCHAR, ipd.GetRecordOrDefault(2).GetMetadata().GetSqlType());
    EXPECT_EQ(64u, ipd.GetRecordOrDefault(2).GetMetadata().GetLength());
    EXPECT_EQ(Support::talvo_wstring("p1"), ipd.GetRecordOrDefault(1).GetName());

    // The application binds only its buffers; the description stays the data store's.
    SQLINTEGER number = 12;
    char text[] = "twelve";
    SQLLEN lengths[2] = {0, SQL_NTS};
    Descriptor& apd = *m_statement->GetAPD();
    for (SQLSMALLINT i = 1; i <= 2; ++i)
    {
        ASSERT_EQ(SQL_SUCCESS, apd.SQLSetDescFieldW(i, SQL_DESC_CONCISE_TYPE, P((1 == i) ? SQL_C_SLONG : SQL_C_CHAR), 0));
        ASSERT_EQ(SQL_SUCCESS, apd.SQLSetDescFieldW(i, SQL_DESC_OCTET_LENGTH, P((1 == i) ? 0 : sizeof(text)), 0));
        ASSERT_EQ(SQL_SUCCESS, apd.SQLSetDescFieldW(i, SQL_DESC_OCTET_LENGTH_PTR, &lengths[i - 1], 0));
        // The data pointer comes last: in ODBC, setting another field of the record, apart from
        // the length and indicator pointers, unbinds it again.
        ASSERT_EQ(SQL_SUCCESS, apd.SQLSetDescFieldW(i, SQL_DESC_DATA_PTR, (1 == i) ? static_cast<void*>(&number) : text, 0));
    }
    ASSERT_EQ(SQL_SUCCESS, Execute()) << ::testing::PrintToString(Diagnostics());
    EXPECT_EQ((std::vector<std::vector<std::string>>{{"12", "twelve"}}), Rows());
}

// Bound before the prepare, an application's description wins over the data store's, whichever
// way it was set; the marker it left alone is still described by the data store.
TEST_F(ParameterExecutionTest, AutomaticIPDLeavesWhatTheApplicationSet)
{
    double dbl = -174263143383.10547;
    char decimal[] = "12.345";
    // The 200 characters are more than the 64 the data store describes for a parameter, so the
    // value depends on the bound length of 300 surviving the prepare.
    std::string text(200, 'x');
    SQLLEN lengths[4] = {0, SQL_NTS, SQL_NTS, SQL_NTS};
    char last[] = "last";
    // The first three parameters are bound before the prepare, and that order is the point of the
    // test. The fourth is left out on purpose, so the data store has one record to describe.
    Bind(1, SQL_PARAM_INPUT, SQL_C_DOUBLE, SQL_DOUBLE, 0, 0, &dbl, 0, &lengths[0]);
    Bind(2, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_DECIMAL, 10, 3, decimal, sizeof(decimal), &lengths[1]);
    Bind(3, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 300, 0, &text[0], static_cast<SQLLEN>(text.size() + 1), &lengths[2]);
    Prepare("ECHO 4", QueryExecutor::MODE_PREPARE_AUTO_IPD);
    ImplParamDescriptor& ipd = *m_statement->GetImplParamDescriptor();
    ASSERT_EQ(4, ipd.GetHeader().GetCount());
    EXPECT_EQ(SQL_DOUBLE, ipd.GetRecordOrDefault(1).GetMetadata().GetSqlType());
    EXPECT_EQ(SQL_DECIMAL, ipd.GetRecordOrDefault(2).GetMetadata().GetSqlType());
    EXPECT_EQ(10, ipd.GetRecordOrDefault(2).GetMetadata().GetPrecision());
    EXPECT_EQ(3, ipd.GetRecordOrDefault(2).GetMetadata().GetScale());
    EXPECT_EQ(300u, ipd.GetRecordOrDefault(3).GetMetadata().GetLength());
    EXPECT_EQ(SQL_VARCHAR, ipd.GetRecordOrDefault(4).GetMetadata().GetSqlType());
    EXPECT_EQ(Support::talvo_wstring("p4"), ipd.GetRecordOrDefault(4).GetName());

    Descriptor& apd = *m_statement->GetAPD();
    ASSERT_EQ(SQL_SUCCESS, apd.SQLSetDescFieldW(4, SQL_DESC_CONCISE_TYPE, P(SQL_C_CHAR), 0));
    ASSERT_EQ(SQL_SUCCESS, apd.SQLSetDescFieldW(4, SQL_DESC_OCTET_LENGTH, P(sizeof(last)), 0));
    ASSERT_EQ(SQL_SUCCESS, apd.SQLSetDescFieldW(4, SQL_DESC_OCTET_LENGTH_PTR, &lengths[3], 0));
    ASSERT_EQ(SQL_SUCCESS, apd.SQLSetDescFieldW(4, SQL_DESC_DATA_PTR, last, 0));
    ASSERT_EQ(SQL_SUCCESS, Execute()) << ::testing::PrintToString(Diagnostics());
    // The double is written with 17 significant digits, as many as a double may need to be read
    // back unchanged, so rounding on the way would show in the text.
    EXPECT_EQ((std::vector<std::vector<std::string>>{{"-174263143383.10547", "12.345", text, "last"}}), Rows());

    // A prepare again keeps them; the data store's own records are described anew.
    Prepare("ECHO 4", QueryExecutor::MODE_PREPARE_AUTO_IPD);
    EXPECT_EQ(SQL_DOUBLE, ipd.GetRecordOrDefault(1).GetMetadata().GetSqlType());
    EXPECT_EQ(SQL_VARCHAR, ipd.GetRecordOrDefault(4).GetMetadata().GetSqlType());

    // Once the application resets its parameters (SQL_RESET_PARAMS), the data store describes all.
    ipd.ReleaseApplicationRecords();
    // The release shows at the next prepare: parameter 1 goes from SQL_DOUBLE to SQL_VARCHAR, and
    // the length of parameter 3 from 300 to 64.
    Prepare("ECHO 4", QueryExecutor::MODE_PREPARE_AUTO_IPD);
    EXPECT_EQ(SQL_VARCHAR, ipd.GetRecordOrDefault(1).GetMetadata().GetSqlType());
    EXPECT_EQ(64u, ipd.GetRecordOrDefault(3).GetMetadata().GetLength());
}

// A fraction the SQL type cannot hold is dropped with a warning, never silently.
TEST_F(ParameterExecutionTest, DroppedFractionWarns)
{
    double half = 1.5;
    const std::string outcome = EchoOne(SQL_C_DOUBLE, SQL_SMALLINT, 0, 0, &half, 0, 0);
    // rfind with position 0 gives 0 only if the text starts with the prefix, so this asks for code
    // 1, SQL_SUCCESS_WITH_INFO.
    EXPECT_EQ(0u, outcome.rfind("code 1 ", 0)) << outcome;
    EXPECT_NE(std::string::npos, outcome.find("01S07")) << outcome;
    // A double without a fraction fits the integer type, so it must arrive as "2" with no warning.
    // The warning depends on the value and not on the pair of types.
    double whole = 2.0;
    EXPECT_EQ("2", EchoOne(SQL_C_DOUBLE, SQL_SMALLINT, 0, 0, &whole, 0, 0));
    // Text with a fraction warns the same way.
    char text[] = "-1.5";
    const std::string fromText = EchoOne(SQL_C_CHAR, SQL_INTEGER, 0, 0, text, sizeof(text), SQL_NTS);
    EXPECT_EQ(0u, fromText.rfind("code 1 ", 0)) << fromText;
    EXPECT_NE(std::string::npos, fromText.find("01S07")) << fromText;
}

TEST_F(ParameterExecutionTest, ConnectionPropertiesDecideCountsAndVerdicts)
{
    char values[2][8] = {"fail", "fail"};
    SQLLEN lengths[2] = {SQL_NTS, SQL_NTS};
    DSI::IConnection& dsi = *m_connection->GetDSIConnection();

    // With bit 1 the execution sends the parameters bound when fewer than the markers.
    dsi.SetProperty(DSI::DSI_CONN_ODBC_VALIDATE_PARAMETER_COUNT, Support::AttributeData::MakeNewUInt32AttributeData(1).Detach());
    Prepare("ECHO 3");
    Bind(1, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 8, 0, values[0], 8, lengths);
    // The text is changed after the binding and still arrives, because the buffer is read at
    // execution.
    std::strcpy(values[0], "only");
    EXPECT_EQ(SQL_SUCCESS, Execute()) << ::testing::PrintToString(Diagnostics());
    EXPECT_EQ((std::vector<std::vector<std::string>>{{"only"}}), Rows());
    dsi.SetProperty(DSI::DSI_CONN_ODBC_VALIDATE_PARAMETER_COUNT, Support::AttributeData::MakeNewUInt32AttributeData(0).Detach());

    // Every set failed: an error, unless the data store's behaviour bits say success.
    std::strcpy(values[0], "fail");
    Prepare("ECHO 1");
    Bind(1, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 8, 0, values, 8, lengths);
    struct Case
    {
        talvo_uint32 m_behaviour;
        SQLULEN m_rows;
        SQLRETURN m_code;
    };
    // A behaviour of 2 turns the verdict into success for the two-row array but not for a single
    // row, and 4 does the reverse. With 0 a wholly failed execution is an error in both sizes.
    const Case cases[] = {
        {0, 2, SQL_ERROR}, {2, 2, SQL_SUCCESS}, {4, 2, SQL_ERROR}, {0, 1, SQL_ERROR}, {4, 1, SQL_SUCCESS}, {2, 1, SQL_ERROR},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.m_behaviour) + " with rows " + std::to_string(c.m_rows));
        // The property changes between executions without a new prepare, so it has to be looked up
        // each time.
        dsi.SetProperty(DSI::DSI_CONN_ODBC_PARAMSET_EXECUTION_ERROR_BEHAVIOUR,
                        Support::AttributeData::MakeNewUInt32AttributeData(c.m_behaviour).Detach());
        SetArray(c.m_rows, nullptr, nullptr, nullptr);
        EXPECT_EQ(c.m_code, Execute());
    }

    // In ODBC 2 any failed set fails the execution.
    dsi.SetProperty(DSI::DSI_CONN_ODBC_PARAMSET_EXECUTION_ERROR_BEHAVIOUR, Support::AttributeData::MakeNewUInt32AttributeData(0).Detach());
    std::strcpy(values[0], "ok");
    // The last case left the array size at 1. Two rows are needed here so that one set succeeds
    // and the other fails.
    SetArray(2, nullptr, nullptr, nullptr);
    EXPECT_EQ(SQL_SUCCESS, Execute());
    m_statement->GetDiagManager()->SetODBCVersion(SQL_OV_ODBC2);
    EXPECT_EQ(SQL_ERROR, Execute());
}

TEST_F(ParameterExecutionTest, OutputWithoutBufferIsSkippedOnlyWhenMarkedNull)
{
    char input[] = "x";
    SQLLEN inputLength = SQL_NTS;
    SQLLEN indicator = SQL_NULL_DATA;
    Prepare("ECHO 2");
    Bind(1, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 4, 0, input, sizeof(input), &inputLength);
    // There is no buffer for the output value, but the indicator says SQL_NULL_DATA, so the write
    // is skipped without an error.
    Bind(2, SQL_PARAM_OUTPUT, SQL_C_SLONG, SQL_INTEGER, 0, 0, nullptr, 0, &indicator);
    EXPECT_EQ(SQL_SUCCESS, Execute()) << ::testing::PrintToString(Diagnostics());
    EXPECT_EQ(SQL_NULL_DATA, indicator);

    // With 0 in the indicator a value is expected, and there is nowhere to put it. The record then
    // names row 1 and parameter 2, and the row's status becomes an error.
    indicator = 0;
    SQLUSMALLINT status = 99;
    SetArray(1, nullptr, &status, nullptr);
    EXPECT_EQ(SQL_ERROR, Execute());
    EXPECT_EQ(std::vector<std::string>{"HY090 1 2"}, Diagnostics());
    EXPECT_EQ(SQL_PARAM_ERROR, status);
}
