// Posting, ranking, reading and truncating diagnostic records.

#include "ODBC/ODBCDiagnostics/DiagManager.h"

#include "DSI/Core/ExecutedSQLInfo.h"
#include "DSI/Core/ResultTestDoubles.h"
#include "ODBC/ODBCDiagnostics/IParameterSetMapper.h"
#include "ODBC/ODBCDiagnostics/ODBCExceptions.h"
#include "ODBC/ODBCTestSupport.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/Exceptions/ErrorException.h"

#include <sqlext.h>

using namespace Talvo::ODBC;
using namespace Talvo::Support;
using namespace TalvoTest;

namespace
{
    class DiagManagerTest : public ODBCPlatformTest
    {
    protected:
        DiagManagerTest() : m_diag(m_source, "server", "connection") {}

        /// SQLSTATE of record in_rec read with SQLGetDiagFieldW.
        std::string StateOf(short in_rec)
        {
            char16_t state[6] = {};
            EXPECT_EQ(SQL_SUCCESS, m_diag.SQLGetDiagFieldW(in_rec, SQL_DIAG_SQLSTATE, state, sizeof(state), nullptr));
            return std::string(state, state + 5);
        }

        KeyEchoMessageSource m_source;
        DiagManager m_diag;
    };

    class CountedResult : public ScriptedResult
    {
    public:
        CountedResult(Talvo::DSI::DSIResultType in_type, bool in_known, talvo_uint64 in_count)
            : ScriptedResult(in_type), m_known(in_known), m_count(in_count)
        {
        }
        bool GetRowCount(talvo_uint64& out_count) override
        {
            out_count = m_count;
            return m_known;
        }
        const Talvo::DSI::ExecutedSQLInfo& GetExecutedSQLInfo() override { return Talvo::DSI::ExecutedSQLInfo::INSERT; }
        bool m_known;
        talvo_uint64 m_count;
    };

    class OffsetMapper : public IParameterSetMapper
    {
    public:
        talvo_int64 MapDSIIParameterSetToApplicationParameterSet(talvo_int64 in_row) const override { return in_row + 10; }
    };
}

TEST_F(DiagManagerTest, RecordNumbersOutsideTheListAreRefusedWithoutPosting)
{
    m_diag.PostError(DIAG_GENERAL_ERROR, ODBC_ERROR, "GenErr1", -1, -1);
    char16_t text[32];
    EXPECT_EQ(SQL_ERROR, m_diag.SQLGetDiagRecW(0, nullptr, nullptr, reinterpret_cast<wchar_t*>(text), 32, nullptr));
    EXPECT_EQ(SQL_NO_DATA, m_diag.SQLGetDiagRecW(2, nullptr, nullptr, reinterpret_cast<wchar_t*>(text), 32, nullptr));
    EXPECT_EQ(SQL_NO_DATA, m_diag.SQLGetDiagRecW(3, nullptr, nullptr, reinterpret_cast<wchar_t*>(text), 32, nullptr));
    EXPECT_EQ(SQL_ERROR, m_diag.SQLGetDiagFieldW(0, SQL_DIAG_SQLSTATE, text, 64, nullptr));
    EXPECT_EQ(SQL_NO_DATA, m_diag.SQLGetDiagFieldW(2, SQL_DIAG_SQLSTATE, text, 64, nullptr));
    // SQL_DIAG_RETURNCODE is the driver manager's business.
    EXPECT_EQ(SQL_ERROR, m_diag.SQLGetDiagFieldW(1, SQL_DIAG_RETURNCODE, text, 64, nullptr));
    // A text field with a negative length.
    EXPECT_EQ(SQL_ERROR, m_diag.SQLGetDiagFieldW(1, SQL_DIAG_MESSAGE_TEXT, text, -2, nullptr));
    SQLINTEGER number = 0;
    EXPECT_EQ(SQL_SUCCESS, m_diag.SQLGetDiagFieldW(0, SQL_DIAG_NUMBER, &number, 0, nullptr));
    EXPECT_EQ(1, number);
}

TEST_F(DiagManagerTest, ReportsAtMost32766Records)
{
    for (int i = 0; i < 40000; ++i)
    {
        m_diag.PostPreformattedWarning(DIAG_GENERAL_WARNING, 1, "w", -1, -1);
    }
    SQLINTEGER number = 0;
    EXPECT_EQ(SQL_SUCCESS, m_diag.SQLGetDiagFieldW(0, SQL_DIAG_NUMBER, &number, 0, nullptr));
    EXPECT_EQ(32766, number);
    EXPECT_EQ(SQL_SUCCESS, m_diag.SQLGetDiagRecW(32766, nullptr, nullptr, nullptr, 0, nullptr));
    EXPECT_EQ(SQL_NO_DATA, m_diag.SQLGetDiagRecW(32767, nullptr, nullptr, nullptr, 0, nullptr));
}

TEST_F(DiagManagerTest, RecordsAreOrderedByRowThenRank)
{
    m_diag.PostWarning(DIAG_OPT_VAL_CHANGED, ODBC_ERROR, "OptAttrValChangedWarn", 1, -1);
    m_diag.PostWarning(DIAG_STR_RIGHT_TRUNC_WARNING, ODBC_ERROR, "StrRightTruncWarn", 1, -1);
    m_diag.PostError(SQLState("02001"), ODBC_ERROR, "Custom", 1, -1);
    m_diag.PostError(DIAG_BASE_TABLE_OR_VIEW_NOT_FOUND, ODBC_ERROR, "NoTable", 1, -1);
    m_diag.PostError(DIAG_GENERAL_ERROR, ODBC_ERROR, "GenErr1", 1, -1);
    m_diag.PostError(DIAG_SERIALIZATION_FAILURE, ODBC_ERROR, "Serial", 1, -1);
    m_diag.PostError(DIAG_GENERAL_ERROR, ODBC_ERROR, "Row3", 3, -1);
    m_diag.PostError(DIAG_GENERAL_ERROR, ODBC_ERROR, "NoRow", -1, -1);

    const char* expected[] = {"HY000", "40001", "HY000", "42S02", "02001", "01004", "01S02", "HY000"};
    const talvo_int64 rows[] = {-1, 1, 1, 1, 1, 1, 1, 3};
    for (short rec = 1; rec <= 8; ++rec)
    {
        SCOPED_TRACE(rec);
        EXPECT_EQ(expected[rec - 1], StateOf(rec));
        SQLLEN row = 0;
        EXPECT_EQ(SQL_SUCCESS, m_diag.SQLGetDiagFieldW(rec, SQL_DIAG_ROW_NUMBER, &row, 0, nullptr));
        EXPECT_EQ(rows[rec - 1], row);
    }
}

TEST_F(DiagManagerTest, Odbc2ApplicationsSeeOdbc2States)
{
    m_diag.SetODBCVersion(SQL_OV_ODBC2);
    m_diag.PostError(DIAG_GENERAL_ERROR, ODBC_ERROR, "GenErr1", -1, -1);
    m_diag.PostError(DIAG_BASE_TABLE_OR_VIEW_NOT_FOUND, ODBC_ERROR, "NoTable", -1, -1);
    m_diag.PostWarning(DIAG_FRACTIONAL_TRUNC, ODBC_ERROR, "Frac", -1, -1);
    EXPECT_EQ("S1000", StateOf(1));
    EXPECT_EQ("S0002", StateOf(2));
    EXPECT_EQ("01000", StateOf(3));
    char16_t origin[16] = {};
    EXPECT_EQ(SQL_SUCCESS, m_diag.SQLGetDiagFieldW(1, SQL_DIAG_CLASS_ORIGIN, origin, sizeof(origin), nullptr));
    EXPECT_EQ(U16("ISO 9075"), ReadUtf16(origin));
    EXPECT_TRUE(m_diag.HasRecordWithODBC3xState(SQLState("HY000")));
    EXPECT_FALSE(m_diag.HasRecordWithODBC3xState(SQLState("HY010")));
}

TEST_F(DiagManagerTest, OdbcVersions)
{
    EXPECT_THROW(m_diag.SetODBCVersion(5), ErrorException);
    EXPECT_TRUE(m_diag.IsAtLeastODBCVersion(SQL_OV_ODBC3_80));
    m_diag.SetODBCVersion(SQL_OV_ODBC2);
    EXPECT_TRUE(m_diag.IsAtLeastODBCVersion(SQL_OV_ODBC2));
    EXPECT_FALSE(m_diag.IsAtLeastODBCVersion(SQL_OV_ODBC3));
    EXPECT_FALSE(m_diag.IsAtLeastODBCVersion(7));
}

TEST_F(DiagManagerTest, RecordFieldsCarryTheMessageSourceText)
{
    m_diag.PostError(DIAG_INVALID_ATTR_VAL, ODBC_ERROR, "InvalidAttrVal",
                     std::vector<talvo_wstring>{"a", "b"}, 4, 2);
    ErrorException error(DIAG_FUNC_SQNCE_ERR, ODBC_ERROR, "FuncSeqErr");
    m_diag.PostWarning(error, SQLState("01ABC"));
    ASSERT_TRUE(m_diag.HasError());
    ASSERT_TRUE(m_diag.HasWarning());

    char16_t state[6] = {};
    SQLINTEGER native = 0;
    char16_t text[64] = {};
    SQLSMALLINT length = 0;
    EXPECT_EQ(SQL_SUCCESS, m_diag.SQLGetDiagRecW(2, reinterpret_cast<wchar_t*>(state), &native,
                                                 reinterpret_cast<wchar_t*>(text), 64, &length));
    EXPECT_EQ(U16("HY024"), ReadUtf16(state));
    EXPECT_EQ(14, native);
    EXPECT_EQ(U16("InvalidAttrVal(a,b)"), ReadUtf16(text));
    EXPECT_EQ(19, length);
    SQLINTEGER column = 0;
    EXPECT_EQ(SQL_SUCCESS, m_diag.SQLGetDiagFieldW(2, SQL_DIAG_COLUMN_NUMBER, &column, 0, nullptr));
    EXPECT_EQ(2, column);
    EXPECT_EQ("01ABC", StateOf(1));
    char16_t name[16] = {};
    EXPECT_EQ(SQL_SUCCESS, m_diag.SQLGetDiagFieldW(1, SQL_DIAG_SERVER_NAME, name, sizeof(name), nullptr));
    EXPECT_EQ(U16("server"), ReadUtf16(name));

    m_diag.Clear();
    EXPECT_FALSE(m_diag.HasError());
    EXPECT_FALSE(m_diag.HasWarning());
    EXPECT_EQ(SQL_NO_DATA, m_diag.SQLGetDiagRecW(1, nullptr, nullptr, nullptr, 0, nullptr));
}

TEST_F(DiagManagerTest, LongMessagesAndTruncation)
{
    const std::string message(600, 'm');
    m_diag.PostPreformattedError(DIAG_GENERAL_ERROR, 1, message, -1, -1);
    const struct
    {
        const char* m_manager;
        short m_bufferLength;
        size_t m_written;
        SQLRETURN m_result;
        SQLSMALLINT m_length;
    } cases[] = {
        {IODBC_DM_NAME, 1024, 600, SQL_SUCCESS, 600},
        // The manager copies through 512-character buffers and passes the length on with the
        // cut text: the length is that of the text written, or the application reads past it.
        {UNIXODBC_DM_NAME, 1024, 511, SQL_SUCCESS, 511},
        {UNIXODBC_DM_NAME, 512, 511, SQL_SUCCESS, 511},
        {UNIXODBC_DM_NAME, 511, 510, SQL_SUCCESS_WITH_INFO, 600},
        {UNIXODBC_DM_NAME, 100, 99, SQL_SUCCESS_WITH_INFO, 600},
        {IODBC_DM_NAME, 100, 99, SQL_SUCCESS_WITH_INFO, 600},
        {IODBC_DM_NAME, 512, 511, SQL_SUCCESS_WITH_INFO, 600},
        {IODBC_DM_NAME, 601, 600, SQL_SUCCESS, 600},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.m_manager) + " " + std::to_string(c.m_bufferLength));
        UseDriverManager(c.m_manager);
        std::vector<char16_t> text(c.m_bufferLength + 8, u'#');
        SQLSMALLINT length = 0;
        EXPECT_EQ(c.m_result, m_diag.SQLGetDiagRecW(1, nullptr, nullptr, reinterpret_cast<wchar_t*>(text.data()),
                                                    c.m_bufferLength, &length));
        EXPECT_EQ(c.m_length, length);
        EXPECT_EQ(c.m_written, ReadUtf16(text.data()).size());
        EXPECT_EQ(u'#', text[c.m_bufferLength]);
    }
}

TEST_F(DiagManagerTest, TruncationWarningsShareOneCachedText)
{
    const std::vector<talvo_wstring> none;
    for (int i = 0; i < 3; ++i)
    {
        m_diag.PostWarning(DIAG_STR_RIGHT_TRUNC_WARNING, ODBC_ERROR, "StrRightTruncWarn", none, i + 1, 1);
    }
    EXPECT_EQ(1, m_source.m_loads);
    SQLINTEGER native = 0;
    EXPECT_EQ(SQL_SUCCESS, m_diag.SQLGetDiagFieldW(3, SQL_DIAG_NATIVE, &native, 0, nullptr));
    EXPECT_EQ(17, native);

    // A new locale reloads the text into the same string, so existing records follow it.
    m_source.m_prefix = "de:";
    m_diag.SetLocale("de-DE");
    m_diag.PostWarning(DIAG_STR_RIGHT_TRUNC_WARNING, ODBC_ERROR, "StrRightTruncWarn", none, 4, 1);
    EXPECT_EQ(2, m_source.m_loads);
    EXPECT_EQ("de-DE", m_source.m_lastLocale);
    char16_t text[64] = {};
    EXPECT_EQ(SQL_SUCCESS, m_diag.SQLGetDiagFieldW(1, SQL_DIAG_MESSAGE_TEXT, text, sizeof(text), nullptr));
    EXPECT_EQ(U16("de:StrRightTruncWarn"), ReadUtf16(text));
}

TEST_F(DiagManagerTest, AMissingTruncationTextIsReportedOnce)
{
    m_source.m_missing.insert("StrRightTruncWarn");
    const std::vector<talvo_wstring> none;
    m_diag.PostWarning(DIAG_STR_RIGHT_TRUNC_WARNING, ODBC_ERROR, "StrRightTruncWarn", none, 1, 1);
    m_diag.PostWarning(DIAG_STR_RIGHT_TRUNC_WARNING, ODBC_ERROR, "StrRightTruncWarn", none, 2, 1);
    SQLINTEGER number = 0;
    m_diag.SQLGetDiagFieldW(0, SQL_DIAG_NUMBER, &number, 0, nullptr);
    EXPECT_EQ(3, number);
    EXPECT_EQ("01000", StateOf(1));
}

TEST_F(DiagManagerTest, ResultHeaderFields)
{
    const struct
    {
        Talvo::DSI::DSIResultType m_type;
        bool m_known;
        talvo_uint64 m_count;
        SQLLEN m_rowCount;
        SQLLEN m_cursorRowCount;
    } cases[] = {
        {Talvo::DSI::DSI_RESULT_SET, true, 10, -1, 10},
        {Talvo::DSI::DSI_ROW_COUNT, true, 5, 5, -1},
        {Talvo::DSI::DSI_ROW_COUNT, false, 5, -1, -1},
        {Talvo::DSI::DSI_RESULT_SET, true, ~0ULL, -1, -1},
    };
    for (const auto& c : cases)
    {
        CountedResult result(c.m_type, c.m_known, c.m_count);
        m_diag.OnNewResult(result);
        m_diag.Clear(); // header fields survive
        SQLLEN rowCount = 0;
        SQLLEN cursorRowCount = 0;
        SQLINTEGER code = 0;
        m_diag.SQLGetDiagFieldW(0, SQL_DIAG_ROW_COUNT, &rowCount, 0, nullptr);
        m_diag.SQLGetDiagFieldW(0, SQL_DIAG_CURSOR_ROW_COUNT, &cursorRowCount, 0, nullptr);
        m_diag.SQLGetDiagFieldW(0, SQL_DIAG_DYNAMIC_FUNCTION_CODE, &code, 0, nullptr);
        EXPECT_EQ(c.m_rowCount, rowCount);
        EXPECT_EQ(c.m_cursorRowCount, cursorRowCount);
        EXPECT_EQ(SQL_DIAG_INSERT, code);
    }
    m_diag.OnNoResult();
    SQLLEN rowCount = 7;
    m_diag.SQLGetDiagFieldW(0, SQL_DIAG_ROW_COUNT, &rowCount, 0, nullptr);
    EXPECT_EQ(0, rowCount);
}

TEST_F(DiagManagerTest, MappedRowsAndMapperMisuse)
{
    OffsetMapper mapper;
    m_diag.RegisterParameterSetMapper(mapper);
    EXPECT_THROW(m_diag.RegisterParameterSetMapper(mapper), std::exception);
    m_diag.PostError(DIAG_GENERAL_ERROR, ODBC_ERROR, "GenErr1", 2, 1);
    m_diag.UnregisterParameterSetMapper(mapper);
    SQLLEN row = 0;
    m_diag.SQLGetDiagFieldW(1, SQL_DIAG_ROW_NUMBER, &row, 0, nullptr);
    EXPECT_EQ(12, row);
}

TEST_F(DiagManagerTest, DataWarningOrErrorPostsByItsFlag)
{
    m_diag.PostDataWarningOrError(DataWarningOrError(false, DIAG_FRACTIONAL_TRUNC, "Frac", 1, 2));
    EXPECT_TRUE(m_diag.HasWarning());
    EXPECT_FALSE(m_diag.HasError());
    m_diag.PostDataWarningOrError(DataWarningOrError(true, DIAG_NUMERIC_VAL_OUT_OF_RANGE, "Range", 1, 2));
    EXPECT_TRUE(m_diag.HasError());
    EXPECT_EQ("22003", StateOf(1));
    EXPECT_EQ("01S07", StateOf(2));
}
