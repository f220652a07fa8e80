// The frame of the exported functions: the driver's lifetime gate, handle lookup, the narrow
// conversions of the information and diagnostics exports, and the floating-point guard.

#include "ODBC/CInterface/CInterface.h"
#include "ODBC/CInterface/EventHandlerHelper.h"
#include "ODBC/CInterface/ExportTestSupport.h"

#include <atomic>
#include <cfenv>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

using namespace TalvoTest;

namespace
{
    class EntryFrameTest : public ExportTest
    {
    };

    /// A wide (UTF-16) answer as narrow ASCII, the oracle of the narrow exports.
    std::string Narrow(const SQLWCHAR* in_text)
    {
        // Each UTF-16 unit is cut to one byte, which is right for ASCII only: a unit such as
        // 0x00E4 would become one byte where UTF-8 needs two. The text must end with a zero unit,
        // as no length is passed.
        std::string result;
        for (; 0 != *in_text; ++in_text)
        {
            result += static_cast<char>(*in_text);
        }
        return result;
    }

    // A made-up handle value for lookups that have to miss. It is not null, so a plain null check
    // cannot be what refuses it.
    SQLHANDLE Unknown()
    {
        return reinterpret_cast<SQLHANDLE>(static_cast<intptr_t>(0x7777));
    }
}

TEST_F(EntryFrameTest, ExportsBeforeTheFirstEnvironmentAnswerTheGateOnStandardError)
{
    // Starting from a recognisable value separates "left alone" from "set to null"; a null start
    // would hide the difference.
    SQLHANDLE output = Unknown();
    // Before the first environment there is no object that could hold a diagnostic record, so the
    // gate's message is looked for on standard error. Capturing must begin before the calls and
    // ends when the text is fetched.
    testing::internal::CaptureStderr();
    EXPECT_EQ(SQL_ERROR, SQLAllocHandle(SQL_HANDLE_DBC, Unknown(), &output));
    EXPECT_EQ(SQL_ERROR, SQLGetInfo(Unknown(), SQL_DRIVER_NAME, nullptr, 0, nullptr));
    const std::string text = testing::internal::GetCapturedStderr();
    EXPECT_EQ(Unknown(), output) << "the output handle stays untouched";
    EXPECT_NE(std::string::npos, text.find(":SQLAllocHandle:")) << text;
    EXPECT_NE(std::string::npos, text.find(":SQLGetInfo:")) << text;
    EXPECT_NE(std::string::npos, text.find("Driver not yet initialized!")) << text;
}

TEST_F(EntryFrameTest, AnEnvironmentWithANonNullInputHandleLeavesTheDriverUnstarted)
{
    // Starts as non-null so that the clearing of the output can be seen. This differs from the
    // gate's refusal, which leaves the output handle as it was.
    SQLHENV environment = Unknown();
    EXPECT_EQ(SQL_INVALID_HANDLE, SQLAllocHandle(SQL_HANDLE_ENV, Unknown(), &environment));
    EXPECT_EQ(SQL_NULL_HENV, environment);
    SQLHDBC connection = SQL_NULL_HDBC;
    testing::internal::CaptureStderr();
    // Getting the gate's message again proves that the refused environment did not start the
    // driver on its way out.
    EXPECT_EQ(SQL_ERROR, SQLAllocHandle(SQL_HANDLE_DBC, Unknown(), &connection));
    EXPECT_NE(std::string::npos, testing::internal::GetCapturedStderr().find("Driver not yet initialized!"));
}

TEST_F(EntryFrameTest, TheDriverLivesFromTheFirstEnvironmentToTheLast)
{
    SQLHENV first = SQL_NULL_HENV;
    SQLHENV second = SQL_NULL_HENV;
    ASSERT_EQ(SQL_SUCCESS, SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &first));
    ASSERT_EQ(SQL_SUCCESS, SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &second));
    // The environment that started the driver goes first. The driver's life must depend on whether
    // an environment is left, not on which one created it.
    ASSERT_EQ(SQL_SUCCESS, SQLFreeHandle(SQL_HANDLE_ENV, first));
    // The second environment keeps the driver: a connection still comes.
    SQLHDBC connection = SQL_NULL_HDBC;
    // ODBC demands that the version be declared on an environment before a connection is allocated
    // from it.
    ASSERT_EQ(SQL_SUCCESS, SQLSetEnvAttr(second, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0));
    ASSERT_EQ(SQL_SUCCESS, SQLAllocHandle(SQL_HANDLE_DBC, second, &connection));
    ASSERT_EQ(SQL_SUCCESS, SQLFreeHandle(SQL_HANDLE_DBC, connection));
    ASSERT_EQ(SQL_SUCCESS, SQLFreeHandle(SQL_HANDLE_ENV, second));

    testing::internal::CaptureStderr();
    // With the driver gone there is no table left to look the handle up in, so the answer is the
    // gate's SQL_ERROR and not SQL_INVALID_HANDLE.
    EXPECT_EQ(SQL_ERROR, SQLGetEnvAttr(second, SQL_ATTR_ODBC_VERSION, nullptr, 0, nullptr));
    EXPECT_NE(std::string::npos, testing::internal::GetCapturedStderr().find("Driver not yet initialized!"));

    // A new first environment builds a new driver.
    AllocateEnvironment();
    SQLINTEGER version = 0;
    EXPECT_EQ(SQL_SUCCESS, SQLGetEnvAttr(m_environment, SQL_ATTR_ODBC_VERSION, &version, 0, nullptr));
    EXPECT_EQ(SQL_OV_ODBC3, version);
}

TEST_F(EntryFrameTest, UnknownHandlesAreRefusedWithoutRecords)
{
    ConnectWithStatement();
    struct Case
    {
        SQLSMALLINT m_type;
        SQLRETURN m_expected;
    };
    // With a known handle type the lookup misses and gives SQL_INVALID_HANDLE. Type 99 names no
    // kind of handle at all, and that is answered with SQL_ERROR.
    const Case cases[] = {
        {SQL_HANDLE_ENV, SQL_INVALID_HANDLE},
        {SQL_HANDLE_DBC, SQL_INVALID_HANDLE},
        {SQL_HANDLE_STMT, SQL_INVALID_HANDLE},
        {SQL_HANDLE_DESC, SQL_INVALID_HANDLE},
        {99, SQL_ERROR},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_type);
        EXPECT_EQ(c.m_expected, SQLFreeHandle(c.m_type, Unknown()));
    }
    SQLHSTMT freed = SQL_NULL_HSTMT;
    ASSERT_EQ(SQL_SUCCESS, SQLAllocHandle(SQL_HANDLE_STMT, m_connection, &freed));
    // SQL_DROP frees the statement handle itself, so afterwards both ways of freeing it must find
    // it unknown.
    ASSERT_EQ(SQL_SUCCESS, SQLFreeStmt(freed, SQL_DROP));
    EXPECT_EQ(SQL_INVALID_HANDLE, SQLFreeHandle(SQL_HANDLE_STMT, freed));
    EXPECT_EQ(SQL_INVALID_HANDLE, SQLFreeStmt(freed, SQL_DROP));
    // The connection handle is valid here; it is the descriptor type, which has no transactions,
    // that is refused.
    EXPECT_EQ(SQL_INVALID_HANDLE, SQLEndTran(SQL_HANDLE_DESC, m_connection, SQL_COMMIT));
    EXPECT_EQ(SQL_INVALID_HANDLE, SQLExecDirect(freed, reinterpret_cast<SQLCHAR*>(const_cast<char*>("x")), SQL_NTS));
    // The live connection was passed to SQLEndTran above, and even so no record may have been left
    // on it.
    EXPECT_EQ("", States(SQL_HANDLE_DBC, m_connection));
}

TEST_F(EntryFrameTest, UnknownHandlesGiveTheDocumentedOutputs)
{
    AllocateEnvironment();
    // The odd start values 77 and 7 show which outputs a refused call writes and which it leaves
    // alone.
    SQLSMALLINT length = 77;
    EXPECT_EQ(SQL_INVALID_HANDLE, SQLGetInfoW(Unknown(), SQL_DRIVER_NAME, nullptr, 0, &length));
    EXPECT_EQ(0, length);
    // On a valid handle this function identifier fills SQL_API_ODBC3_ALL_FUNCTIONS_SIZE elements.
    // Two are enough here because the refusal clears just the first, and the second serves as
    // guard.
    SQLUSMALLINT supported[2] = {7, 7};
    EXPECT_EQ(SQL_INVALID_HANDLE, SQLGetFunctions(Unknown(), SQL_API_ODBC3_ALL_FUNCTIONS, supported));
    EXPECT_EQ(0, supported[0]);
    EXPECT_EQ(7, supported[1]);
    SQLLEN rows = 77;
    EXPECT_EQ(SQL_INVALID_HANDLE, SQLRowCount(Unknown(), &rows));
    EXPECT_EQ(-1, rows);
    SQLULEN fetched = 77;
    SQLUSMALLINT status[2] = {7, 7};
    EXPECT_EQ(SQL_INVALID_HANDLE, SQLExtendedFetch(Unknown(), SQL_FETCH_NEXT, 0, &fetched, status));
    EXPECT_EQ(0u, fetched);
    EXPECT_EQ(0, status[0]);
    EXPECT_EQ(7, status[1]);
    SQLSMALLINT nameLength = 7, type = 7, subType = 7, precision = 7, scale = 7, nullable = 7;
    SQLLEN octets = 7;
    EXPECT_EQ(SQL_INVALID_HANDLE, SQLGetDescRec(Unknown(), 1, nullptr, 0, &nameLength, &type, &subType, &octets,
                                                &precision, &scale, &nullable));
    // Seven outputs that still hold 7 add up to 49. The narrow call has to come before the wide
    // one, which zeroes the same variables.
    EXPECT_EQ(49, nameLength + type + subType + precision + scale + nullable + octets) << "narrow form leaves all 7";
    EXPECT_EQ(SQL_INVALID_HANDLE, SQLGetDescRecW(Unknown(), 1, nullptr, 0, &nameLength, &type, &subType, &octets,
                                                 &precision, &scale, &nullable));
    EXPECT_EQ(0, nameLength + type + subType + precision + scale + nullable + octets) << "wide form zeroes them";
}

TEST_F(EntryFrameTest, NarrowInformationMatchesTheWideAnswerAndReportsItsCut)
{
    Connect();
    const SQLUSMALLINT infoTypes[] = {SQL_DRIVER_NAME, SQL_DRIVER_ODBC_VER, SQL_DBMS_NAME, SQL_IDENTIFIER_QUOTE_CHAR};
    for (SQLUSMALLINT infoType : infoTypes)
    {
        SCOPED_TRACE(infoType);
        SQLWCHAR wide[256] = {0};
        SQLSMALLINT wideLength = 0;
        // The wide form counts its buffer and its returned length in bytes, so a text of 10
        // characters reports 20. The narrow calls below report 10 for the same text.
        ASSERT_EQ(SQL_SUCCESS, SQLGetInfoW(m_connection, infoType, wide, sizeof(wide), &wideLength));
        const std::string expected = Narrow(wide);
        ASSERT_EQ(static_cast<SQLSMALLINT>(expected.size() * sizeof(SQLWCHAR)), wideLength);

        // Whole, with guard bytes after the terminator.
        char whole[300];
        std::memset(whole, '#', sizeof(whole));
        SQLSMALLINT length = 0;
        // The array has 300 bytes but the call is told 256, so index 256 is the first byte that it
        // must not touch.
        ASSERT_EQ(SQL_SUCCESS, SQLGetInfo(m_connection, infoType, whole, 256, &length));
        EXPECT_EQ(expected, whole);
        EXPECT_EQ(static_cast<SQLSMALLINT>(expected.size()), length);
        EXPECT_EQ('#', whole[256]);

        // No buffer: the length in characters only.
        length = 0;
        ASSERT_EQ(SQL_SUCCESS, SQLGetInfo(m_connection, infoType, nullptr, 0, &length));
        EXPECT_EQ(static_cast<SQLSMALLINT>(expected.size()), length);

        // A text of up to four characters fits into the five-byte buffer below with its
        // terminator, so there would be no cut to test.
        if (expected.size() < 5)
        {
            continue;
        }
        char cut[8];
        std::memset(cut, '#', sizeof(cut));
        length = 0;
        // Five bytes take four characters and the terminator at index 4, which leaves index 5 as
        // guard. The length still reports the whole text, so that an application can size a second
        // call from it.
        EXPECT_EQ(SQL_SUCCESS_WITH_INFO, SQLGetInfo(m_connection, infoType, cut, 5, &length));
        EXPECT_EQ(expected.substr(0, 4), cut);
        EXPECT_EQ('#', cut[5]);
        EXPECT_EQ(static_cast<SQLSMALLINT>(expected.size()), length);
        EXPECT_EQ("01004", States(SQL_HANDLE_DBC, m_connection)) << Diagnostics(SQL_HANDLE_DBC, m_connection);
    }
}

TEST_F(EntryFrameTest, InformationRefusals)
{
    Connect();
    char text[16];
    // A string type with a negative length never reaches the connection: one HY090 record.
    EXPECT_EQ(SQL_ERROR, SQLGetInfo(m_connection, SQL_DRIVER_NAME, text, -1, nullptr));
    EXPECT_EQ("HY090", States(SQL_HANDLE_DBC, m_connection));
    // A number type with the same length reaches it, and numbers take no buffer length.
    SQLUSMALLINT number = 0;
    EXPECT_EQ(SQL_SUCCESS, SQLGetInfo(m_connection, SQL_MAX_CONCURRENT_ACTIVITIES, &number, -1, nullptr));
    // 9999 is an information type the driver does not know. The buffer is valid, so the type is
    // the only thing left to refuse.
    EXPECT_EQ(SQL_ERROR, SQLGetInfo(m_connection, 9999, text, sizeof(text), nullptr));
    EXPECT_EQ("HY000", States(SQL_HANDLE_DBC, m_connection));
}

TEST_F(EntryFrameTest, UnknownConnectionAttributesNameTheirNumber)
{
    Connect();
    SQLINTEGER value = 0;
    EXPECT_EQ(SQL_ERROR, SQLGetConnectAttr(m_connection, 12345, &value, 0, nullptr));
    std::string records = Diagnostics(SQL_HANDLE_DBC, m_connection);
    // Position 0 means that the first record starts with this state; the offending attribute
    // number may stand anywhere in its text.
    EXPECT_EQ(0u, records.find("HY092")) << records;
    EXPECT_NE(std::string::npos, records.find("12345")) << records;
    EXPECT_EQ(SQL_ERROR, SQLSetConnectAttr(m_connection, 12345, nullptr, 0));
    records = Diagnostics(SQL_HANDLE_DBC, m_connection);
    EXPECT_EQ(0u, records.find("HY092")) << records;
    EXPECT_NE(std::string::npos, records.find("12345")) << records;
}

TEST_F(EntryFrameTest, NarrowStringAttributesRoundTrip)
{
    Connect();
    // The second letter takes two bytes in UTF-8, so the name has 4 characters but 5 bytes. That
    // makes a length in characters distinguishable from one in bytes.
    SQLCHAR catalog[] = "k\xc3\xa4se";
    ASSERT_EQ(SQL_SUCCESS, SQLSetConnectAttr(m_connection, SQL_ATTR_CURRENT_CATALOG, catalog, SQL_NTS))
        << Diagnostics(SQL_HANDLE_DBC, m_connection);
    char back[32];
    SQLINTEGER length = 0;
    ASSERT_EQ(SQL_SUCCESS, SQLGetConnectAttr(m_connection, SQL_ATTR_CURRENT_CATALOG, back, sizeof(back), &length));
    EXPECT_STREQ("k\xc3\xa4se", back);
    EXPECT_EQ(5, length) << "the larger of the characters and the narrow bytes";
    // Two bytes hold "k" and the terminator. The two-byte letter that follows does not fit and
    // must not be split.
    EXPECT_EQ(SQL_SUCCESS_WITH_INFO, SQLGetConnectAttr(m_connection, SQL_ATTR_CURRENT_CATALOG, back, 2, &length));
    EXPECT_STREQ("k", back);
    EXPECT_EQ("01004", States(SQL_HANDLE_DBC, m_connection));
}

TEST_F(EntryFrameTest, ReadingDiagnosticsLeavesThem)
{
    Connect();
    SQLINTEGER value = 0;
    ASSERT_EQ(SQL_ERROR, SQLGetConnectAttr(m_connection, 12345, &value, 0, nullptr));
    const std::string whole = Diagnostics(SQL_HANDLE_DBC, m_connection);
    // A record of at least 17 characters leaves a message of at least 10, which is just long
    // enough to be cut by the ten-byte buffer below.
    ASSERT_GT(whole.size(), 16u);
    // The record's text is five characters of state, one separator, the message and one closing
    // character. Dropping 6 in front and 1 at the end, so 7 in all, leaves the bare message.
    const std::string message = whole.substr(6, whole.size() - 7);
    // The second pass must give the same answer as the first: a read neither removes the record
    // nor moves on to another, not even when it was cut.
    for (int pass = 0; pass < 2; ++pass)
    {
        SQLCHAR state[6] = {0};
        char cut[12];
        std::memset(cut, '#', sizeof(cut));
        SQLSMALLINT length = 0;
        EXPECT_EQ(SQL_SUCCESS_WITH_INFO,
                  SQLGetDiagRec(SQL_HANDLE_DBC, m_connection, 1, state, nullptr, reinterpret_cast<SQLCHAR*>(cut), 10,
                                &length));
        EXPECT_STREQ("HY092", reinterpret_cast<char*>(state));
        EXPECT_EQ(message.substr(0, 9), cut);
        EXPECT_EQ('#', cut[10]);
        EXPECT_EQ(static_cast<SQLSMALLINT>(message.size()), length);
    }
    SQLCHAR text[8];
    // A negative buffer length is refused by the return code alone. A record about the diagnostics
    // call itself would replace or join the one being read.
    EXPECT_EQ(SQL_ERROR, SQLGetDiagRec(SQL_HANDLE_DBC, m_connection, 1, nullptr, nullptr, text, -1, nullptr));
    EXPECT_EQ("HY092", States(SQL_HANDLE_DBC, m_connection)) << "one record, unchanged";

    SQLINTEGER count = 0;
    // Record number 0 addresses the header, where the count of records is kept; the records
    // themselves start at 1.
    EXPECT_EQ(SQL_SUCCESS, SQLGetDiagField(SQL_HANDLE_DBC, m_connection, 0, SQL_DIAG_NUMBER, &count, 0, nullptr));
    EXPECT_EQ(1, count);
    char state[6] = {0};
    SQLSMALLINT stateLength = 0;
    EXPECT_EQ(SQL_SUCCESS,
              SQLGetDiagField(SQL_HANDLE_DBC, m_connection, 1, SQL_DIAG_SQLSTATE, state, sizeof(state), &stateLength));
    EXPECT_STREQ("HY092", state);
    EXPECT_EQ(5, stateLength);
    SQLLEN row = 0;
    // Row numbers belong to statements, so the field is refused on a connection's record.
    EXPECT_EQ(SQL_ERROR, SQLGetDiagField(SQL_HANDLE_DBC, m_connection, 1, SQL_DIAG_ROW_NUMBER, &row, 0, nullptr));
}

TEST_F(EntryFrameTest, TheCallerGetsItsFloatingPointFlagsBack)
{
    AllocateEnvironment();
    // Old flags have to go first, because the comparison below is for exactly the two flags raised
    // next.
    std::feclearexcept(FE_ALL_EXCEPT);
    std::feraiseexcept(FE_INEXACT | FE_UNDERFLOW);
    SQLINTEGER version = 0;
    EXPECT_EQ(SQL_SUCCESS, SQLGetEnvAttr(m_environment, SQL_ATTR_ODBC_VERSION, &version, 0, nullptr));
    EXPECT_EQ(FE_INEXACT | FE_UNDERFLOW, std::fetestexcept(FE_ALL_EXCEPT));
    // The flags belong to the thread and would otherwise still be raised when the next test runs
    // on it.
    std::feclearexcept(FE_ALL_EXCEPT);
}

// The guard reads the raised flags without the library call: the same answer as fetestexcept,
// whether a flag sits in the x87 status word (long double arithmetic) or in the SSE one.
TEST(FPExceptionDisablerTest, TheInlineFlagReadMatchesTheLibrary)
{
    // The operands are volatile so that the compiler performs the arithmetic at run time; a folded
    // or dropped division would raise no flag.
    volatile double zero = 0.0;
    volatile double tiny = 1e-310; // subnormal: its use raises the denormal flag outside FE_ALL_EXCEPT
    volatile long double zeroX87 = 0.0L;
    // Lies within the range of the 80-bit long double but far beyond double. Its square, about
    // 1e8000, exceeds the 80-bit range as well and so overflows. Only one case may use it, since
    // the result left behind is infinity and squaring that raises nothing.
    volatile long double hugeX87 = 1e4000L;
    struct Case
    {
        const char* m_name;
        std::function<void()> m_raise;
    };
    const Case cases[] = {
        {"none", [] {}},
        {"each flag through the library", [] { std::feraiseexcept(FE_ALL_EXCEPT); }},
        {"inexact", [] { std::feraiseexcept(FE_INEXACT); }},
        {"SSE division by zero", [&] { zero = 1.0 / zero; }},
        {"SSE invalid", [&] { zero = zero / zero; }},
        {"SSE subnormal operand", [&] { tiny = tiny * 1.5; }},
        {"x87 division by zero", [&] { zeroX87 = 1.0L / zeroX87; }},
        {"x87 overflow", [&] { hugeX87 = hugeX87 * hugeX87; }},
        {"x87 and SSE together", [&] {
             zeroX87 = 1.0L / zeroX87;
             tiny = tiny / 3.0;
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        std::feclearexcept(FE_ALL_EXCEPT);
        // The division cases store their result in their own operand. After 1.0 / 0.0 it holds
        // infinity, and a further 1.0 / infinity would be an exact 0 that raises no flag, so both
        // zeros are restored for each case.
        zero = 0.0;
        zeroX87 = 0.0L;
        c.m_raise();
        // The library call is the oracle. The subnormal cases also raise the processor's denormal
        // flag, which lies outside FE_ALL_EXCEPT, so the inline read has to mask it off to agree.
        EXPECT_EQ(std::fetestexcept(FE_ALL_EXCEPT), Talvo::ODBC::RaisedFloatingPointFlags());
    }
    std::feclearexcept(FE_ALL_EXCEPT);
}

// The guard around one call: whatever the call does to the floating-point state, the caller gets
// back its flags, rounding and traps; flags the call raises are dropped.
TEST(FPExceptionDisablerTest, TheCallLeavesTheCallersStateAsItFoundIt)
{
    // The entry members describe what the caller has set before the guard is built; the others
    // describe what the call does while the guard is alive.
    struct Case
    {
        int m_entryFlags;
        int m_entryTraps;
        int m_raisedInside;
        bool m_roundsUpInside;
        bool m_clearsInside;
        // Division by zero in long double arithmetic: the x87 status word, not the SSE one.
        bool m_isX87AtEntry;
        bool m_isX87Inside;
    };
    const Case cases[] = {
        {0, 0, 0, false, false, false, false},
        {0, 0, FE_DIVBYZERO, false, false, false, false},
        {FE_INEXACT, 0, 0, false, false, false, false},
        {FE_INEXACT, 0, FE_INEXACT, false, false, false, false},
        {FE_INEXACT, 0, FE_DIVBYZERO | FE_OVERFLOW, false, false, false, false},
        {FE_INEXACT, 0, FE_DIVBYZERO, false, false, false, true},
        {FE_DIVBYZERO, 0, FE_INEXACT, false, true, true, false},
        {FE_DIVBYZERO, 0, FE_DIVBYZERO | FE_INVALID, true, false, true, true},
        {FE_INEXACT | FE_UNDERFLOW, 0, 0, true, false, false, false},
        {FE_INEXACT | FE_UNDERFLOW, 0, 0, false, true, false, false},
        {FE_INEXACT, FE_INVALID, FE_DIVBYZERO, true, false, false, false},
    };
    volatile long double zeroX87 = 0.0L;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.m_entryFlags) + "/" + std::to_string(c.m_entryTraps) + "/" +
                     std::to_string(c.m_raisedInside) + (c.m_isX87AtEntry ? " x87 at entry" : "") +
                     (c.m_isX87Inside ? " x87 inside" : ""));
        std::feclearexcept(FE_ALL_EXCEPT);
        std::fesetround(FE_TONEAREST);
        zeroX87 = 0.0L;
        if (c.m_isX87AtEntry)
        {
            zeroX87 = 1.0L / zeroX87;
            // The x87 branch can raise division by zero and nothing else, so a row that sets
            // m_isX87AtEntry must name exactly that flag.
            ASSERT_EQ(FE_DIVBYZERO, c.m_entryFlags);
        }
        else
        {
            // Flags are raised before the traps are enabled. In the opposite order, a flag whose
            // trap was on would stop the process with a signal.
            std::feraiseexcept(c.m_entryFlags);
        }
        ::feenableexcept(c.m_entryTraps);
        // Stays at -1 unless it is read below; fegetexcept returns 0 when no trap is enabled, so
        // an unread value cannot pass as masked traps.
        int trapsInside = -1;
        {
            // The guard takes the caller's state here and gives it back at the end of this block,
            // so everything read after the block is what the caller would see.
            Talvo::ODBC::FPExceptionDisabler guard;
            // The traps are checked only when a flag was raised at entry, since otherwise the
            // guard leaves the state as it is and the caller's traps stay on.
            if (0 != c.m_entryFlags)
            {
                trapsInside = ::fegetexcept();
            }
            if (c.m_isX87Inside)
            {
                // The division at entry may have left infinity here, and dividing by that would
                // raise nothing.
                zeroX87 = 0.0L;
                zeroX87 = 1.0L / zeroX87;
            }
            // Exceptions whose trap is still enabled are left out, because raising one would
            // deliver a signal instead of setting a flag.
            std::feraiseexcept(c.m_raisedInside & ~::fegetexcept());
            if (c.m_roundsUpInside)
            {
                std::fesetround(FE_UPWARD);
            }
            if (c.m_clearsInside)
            {
                std::feclearexcept(FE_ALL_EXCEPT);
            }
        }
        // Traps, flags and rounding are all read before the first expectation runs. The traps are
        // then switched off and the flags and rounding reset, so the test's own code works in a
        // plain environment and no case affects the next.
        const int trapsAfter = ::fegetexcept();
        ::fedisableexcept(FE_ALL_EXCEPT);
        const int flagsAfter = std::fetestexcept(FE_ALL_EXCEPT);
        const int roundingAfter = std::fegetround();
        std::feclearexcept(FE_ALL_EXCEPT);
        std::fesetround(FE_TONEAREST);
        if (0 != c.m_entryFlags)
        {
            // With inexact raised at entry and division by zero and overflow raised inside, only
            // inexact may remain. Where the call clears every flag, inexact and underflow have to
            // come back.
            EXPECT_EQ(c.m_entryFlags, flagsAfter);
            EXPECT_EQ(FE_TONEAREST, roundingAfter);
            EXPECT_EQ(0, trapsInside) << "traps masked during the call";
        }
        else
        {
            // Nothing raised at entry: the guard leaves the state alone.
            EXPECT_EQ(c.m_raisedInside, flagsAfter);
        }
        EXPECT_EQ(c.m_entryTraps, trapsAfter);
    }
}

TEST_F(EntryFrameTest, ConnectionTasksStaySynchronousWithAsynchronousConnectionFunctions)
{
    Connect();
    // The attribute is accepted, but no connection function is configured for the pool.
    SQLSetConnectAttr(m_connection, SQL_ATTR_ASYNC_DBC_FUNCTIONS_ENABLE,
                      reinterpret_cast<SQLPOINTER>(SQL_ASYNC_DBC_ENABLE_ON), 0);
    // A disconnect run on the pool would answer SQL_STILL_EXECUTING first; plain success shows
    // that it was done within the call.
    EXPECT_EQ(SQL_SUCCESS, SQLDisconnect(m_connection));
    SQLCHAR in[] = "DRIVER={TalvoTest};HOST=localhost;UID=user;PWD=secret";
    SQLCHAR out[8];
    SQLSMALLINT outLength = 0;
    const SQLRETURN result =
        SQLDriverConnect(m_connection, nullptr, in, SQL_NTS, out, sizeof(out), &outLength, SQL_DRIVER_NOPROMPT);
    EXPECT_EQ(SQL_SUCCESS_WITH_INFO, result) << "cut to the buffer, in one call";
    // Eight bytes hold seven characters and the terminator, while the reported length is that of
    // the whole completed string.
    EXPECT_EQ(7u, std::strlen(reinterpret_cast<char*>(out)));
    EXPECT_GT(outLength, 7);
    EXPECT_EQ(SQL_SUCCESS, SQLEndTran(SQL_HANDLE_DBC, m_connection, SQL_COMMIT));
}

TEST_F(EntryFrameTest, BindParameterBufferLengths)
{
    ConnectWithStatement();
    SQLINTEGER value = 1;
    SQLLEN indicator = 0;
    // A negative length other than the "unknown" marker is refused before the statement.
    EXPECT_EQ(SQL_ERROR, SQLBindParameter(m_statement, 1, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 10, 0, &value, -2,
                                          &indicator));
    const std::string records = Diagnostics(SQL_HANDLE_STMT, m_statement);
    EXPECT_EQ(0u, records.find("HY000")) << records;
    EXPECT_NE(std::string::npos, records.find("BufferLength was negative: -2")) << records;
    // Starting from an empty list lets the next check prove that the refused output binding never
    // reached the statement.
    ScriptedStatementState::s_script.m_calls.clear();

    // An unknown buffer size cannot take output: the driver would write past it.
    EXPECT_EQ(SQL_ERROR, SQLBindParameter(m_statement, 1, SQL_PARAM_OUTPUT, SQL_C_CHAR, SQL_VARCHAR, 10, 0, &value,
                                          SQL_SETPARAM_VALUE_MAX, &indicator));
    EXPECT_EQ("HY090", States(SQL_HANDLE_STMT, m_statement));
    EXPECT_TRUE(ScriptedStatementState::s_script.m_calls.empty());

    // Input goes on to the statement (whose scripted state refuses binding).
    EXPECT_EQ(SQL_ERROR, SQLBindParameter(m_statement, 1, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 10, 0, &value,
                                          SQL_SETPARAM_VALUE_MAX, &indicator));
    // Both bindings with the marker return SQL_ERROR, so the return code cannot tell them apart.
    // The single recorded call shows that the input one got through.
    ASSERT_EQ(1u, ScriptedStatementState::s_script.m_calls.size());
    EXPECT_EQ("SQLBindParameter", ScriptedStatementState::s_script.m_calls[0]);
}

TEST_F(EntryFrameTest, CopyingFromAnUnknownDescriptorPostsNothing)
{
    ConnectWithStatement();
    SQLHDESC target = SQL_NULL_HDESC;
    ASSERT_EQ(SQL_SUCCESS, SQLAllocHandle(SQL_HANDLE_DESC, m_connection, &target));
    EXPECT_EQ(SQL_INVALID_HANDLE, SQLCopyDesc(Unknown(), target));
    // The target is a valid handle that could carry a record, but the unknown source is reported
    // by the return code alone.
    EXPECT_EQ("", States(SQL_HANDLE_DESC, target));
    SQLHDESC rowDescriptor = SQL_NULL_HDESC;
    ASSERT_EQ(SQL_SUCCESS, SQLGetStmtAttr(m_statement, SQL_ATTR_APP_ROW_DESC, &rowDescriptor, 0, nullptr));
    // The same target accepts a copy from a real source, so the refusal above was about the
    // source. The row descriptor belongs to the statement; only the target, allocated here, is
    // freed.
    EXPECT_EQ(SQL_SUCCESS, SQLCopyDesc(rowDescriptor, target));
    EXPECT_EQ(SQL_SUCCESS, SQLFreeHandle(SQL_HANDLE_DESC, target));
}

TEST_F(EntryFrameTest, NarrowLengthsNeverWrapAtSixteenBits)
{
    ConnectWithStatement();
    // 20000 narrow characters may need 40000 UTF-16 units: the wide buffer is capped at 32767
    // units, not wrapped to a negative length nor refused (the script's state then refuses the
    // call itself).
    std::vector<SQLCHAR> name(20000);
    SQLSMALLINT nameLength = 0;
    EXPECT_EQ(SQL_ERROR, SQLDescribeCol(m_statement, 1, name.data(), 20000, &nameLength, nullptr, nullptr, nullptr,
                                        nullptr));
    EXPECT_EQ("HY010", States(SQL_HANDLE_STMT, m_statement));
    ASSERT_EQ(1u, ScriptedStatementState::s_script.m_calls.size());
    EXPECT_EQ("SQLDescribeColW", ScriptedStatementState::s_script.m_calls[0]);
    // As a signed 16-bit number 40000 would turn into -25536. INT16_MAX, which is 32767, shows
    // that the length was capped before it was narrowed.
    EXPECT_EQ(INT16_MAX, ScriptedStatementState::s_script.m_describeBufferLength);

    // A 32-bit buffer length past 32767 is used up to 32767 bytes: the text comes whole and the
    // bytes after it stay as they were.
    SQLCHAR catalog[] = "main";
    ASSERT_TRUE(SQL_SUCCEEDED(SQLSetConnectAttr(m_connection, SQL_ATTR_CURRENT_CATALOG, catalog, SQL_NTS)));
    std::vector<char> large(40000, '#');
    SQLINTEGER length = 0;
    EXPECT_EQ(SQL_SUCCESS, SQLGetConnectAttr(m_connection, SQL_ATTR_CURRENT_CATALOG, large.data(), 40000, &length));
    EXPECT_STREQ("main", large.data());
    EXPECT_EQ(4, length);
    // "main" fills indexes 0 to 3 and its terminator index 4, so index 5 is the first byte that
    // must still hold the filler.
    EXPECT_EQ('#', large[5]);
}

namespace
{
    // Lets the hook be installed from the start and yet stay quiet while the connection and the
    // statement are set up.
    std::atomic<bool> s_eventHookThrows{false};

    /// The data store's event hook, failing with an exception outside the driver's family.
    void ThrowingEventHook(Talvo::Support::ThreadEventID in_event, void*)
    {
        // Only the event for a statement function throws; other events pass even while the switch
        // is on.
        if (s_eventHookThrows.load() && (Talvo::ODBC::EVENT_STATEMENT_FUNCTION == in_event))
        {
            throw std::runtime_error("event hook failed");
        }
    }
}

TEST_F(EntryFrameTest, AForeignExceptionEscapingADirectExportIsTheOnlyRecord)
{
    TestStoreDriver::s_eventHandler = &ThrowingEventHook;
    // The handler and the switch are static and would carry over into later tests. A destructor
    // resets them even when a failed ASSERT leaves the test early.
    struct Restore
    {
        ~Restore()
        {
            s_eventHookThrows = false;
            TestStoreDriver::s_eventHandler = nullptr;
        }
    } restore;
    ConnectWithStatement();
    SQLINTEGER value = 0;
    SQLLEN indicator = 0;
    SQLCHAR name[32];
    SQLSMALLINT nameLength = 0;
    struct Case
    {
        const char* m_function;
        std::function<SQLRETURN()> m_call;
    };
    const Case cases[] = {
        {"SQLGetData", [&] { return SQLGetData(m_statement, 1, SQL_C_SLONG, &value, 0, &indicator); }},
        {"SQLBindCol", [&] { return SQLBindCol(m_statement, 1, SQL_C_SLONG, &value, 0, &indicator); }},
        {"SQLRowCount", [&] { return SQLRowCount(m_statement, &indicator); }},
        {"SQLGetStmtAttr", [&] { return SQLGetStmtAttr(m_statement, SQL_ATTR_QUERY_TIMEOUT, &indicator, 0, nullptr); }},
        {"SQLGetCursorName", [&] { return SQLGetCursorName(m_statement, name, sizeof(name), &nameLength); }},
        {"SQLCloseCursor", [&] { return SQLCloseCursor(m_statement); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_function);
        // A warning of an earlier call is replaced, not joined.
        s_eventHookThrows = false;
        // Leaves one 01000 record on the statement through a call that succeeds. The hook must be
        // quiet for that, and the previous round left it throwing.
        ScriptedStatementState::s_script.m_warn = true;
        ASSERT_EQ(SQL_SUCCESS_WITH_INFO, SQLBindCol(m_statement, 2, SQL_C_SLONG, &value, 0, &indicator));
        ASSERT_EQ("01000", States(SQL_HANDLE_STMT, m_statement));
        s_eventHookThrows = true;
        EXPECT_EQ(SQL_ERROR, c.m_call());
        // One state only: the 01000 of the earlier binding is gone, and the text checked next
        // carries the exception's own message.
        EXPECT_EQ("HY000", States(SQL_HANDLE_STMT, m_statement));
        EXPECT_NE(std::string::npos, Diagnostics(SQL_HANDLE_STMT, m_statement).find("General error: event hook failed"));
    }
}

// A null pointer where a buffer or text is needed is HY009 with a text that says so, never the
// text of another refusal.
TEST_F(EntryFrameTest, NullPointerRefusalsSayWhatIsWrong)
{
    // The scripted states refuse calls such as SQLPrepare whatever their arguments are. Without
    // the factory the statement uses the driver's own states, so the null pointer is what gets
    // refused. This comes before the statement is allocated.
    Talvo::ODBC::Statement::SetInitialStateFactory(nullptr);
    ConnectWithStatement();
    const std::string expected = "(1315) Invalid use of null pointer.";
    EXPECT_EQ(SQL_ERROR, SQLPrepare(m_statement, nullptr, SQL_NTS));
    EXPECT_EQ("HY009", States(SQL_HANDLE_STMT, m_statement));
    EXPECT_NE(std::string::npos, Diagnostics(SQL_HANDLE_STMT, m_statement).find(expected))
        << Diagnostics(SQL_HANDLE_STMT, m_statement);
    SQLLEN indicator = 0;
    EXPECT_EQ(SQL_ERROR, SQLBindParameter(m_statement, 1, SQL_PARAM_OUTPUT, SQL_C_CHAR, SQL_VARCHAR, 10, 0, nullptr, 10,
                                          &indicator));
    EXPECT_EQ("HY009", States(SQL_HANDLE_STMT, m_statement));
    EXPECT_NE(std::string::npos, Diagnostics(SQL_HANDLE_STMT, m_statement).find(expected))
        << Diagnostics(SQL_HANDLE_STMT, m_statement);
    SQLCHAR query[] = "SELECT * FROM generate_rows(1)";
    ASSERT_EQ(SQL_SUCCESS, SQLExecDirect(m_statement, query, SQL_NTS)) << Diagnostics(SQL_HANDLE_STMT, m_statement);
    // The row is needed so that only the pointer can be at fault: before a fetch the read would be
    // refused with 24000 instead.
    ASSERT_EQ(SQL_SUCCESS, SQLFetch(m_statement)) << Diagnostics(SQL_HANDLE_STMT, m_statement);
    EXPECT_EQ(SQL_ERROR, SQLGetData(m_statement, 4, SQL_C_CHAR, nullptr, 10, &indicator));
    EXPECT_EQ("HY009", States(SQL_HANDLE_STMT, m_statement));
    EXPECT_NE(std::string::npos, Diagnostics(SQL_HANDLE_STMT, m_statement).find(expected))
        << Diagnostics(SQL_HANDLE_STMT, m_statement);
}

// SQLGetData's short road keeps the frame: a call in the wrong state or on an unknown column is
// refused, every call starts with no records of the last one, and a freed handle is unknown even
// right after a call found it.
TEST_F(EntryFrameTest, SQLGetDataKeepsTheFrameOnItsShortRoad)
{
    Talvo::ODBC::Statement::SetInitialStateFactory(nullptr);
    ConnectWithStatement();
    SQLCHAR query[] = "SELECT * FROM generate_rows(2)";
    ASSERT_EQ(SQL_SUCCESS, SQLExecDirect(m_statement, query, SQL_NTS)) << Diagnostics(SQL_HANDLE_STMT, m_statement);
    SQLCHAR text[64];
    SQLLEN length = 0;
    // Row 1: label (4) is "row 1".
    const auto getData = [&](SQLUSMALLINT in_column, SQLLEN in_bufferLength) {
        return SQLGetData(m_statement, in_column, SQL_C_CHAR, text, in_bufferLength, &length);
    };
    struct Case
    {
        const char* m_step;
        std::function<SQLRETURN()> m_call;
        SQLRETURN m_result;
        const char* m_states;
    };
    // The rows are steps of one sequence and depend on their order. The two-byte buffer takes "r"
    // of "row 1" and the terminator, hence 01004. The refusal of column 99 must not disturb column
    // 5, which was read whole before it and therefore answers SQL_NO_DATA.
    const Case cases[] = {
        {"before the first fetch", [&] { return getData(4, sizeof(text)); }, SQL_ERROR, "24000"},
        {"the fetch", [&] { return SQLFetch(m_statement); }, SQL_SUCCESS, ""},
        {"a value cut", [&] { return getData(4, 2); }, SQL_SUCCESS_WITH_INFO, "01004"},
        {"the next column whole", [&] { return getData(5, sizeof(text)); }, SQL_SUCCESS, ""},
        {"an unknown column", [&] { return getData(99, sizeof(text)); }, SQL_ERROR, "07009"},
        {"the read column again", [&] { return getData(5, sizeof(text)); }, SQL_NO_DATA, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_step);
        EXPECT_EQ(c.m_result, c.m_call());
        // The empty states matter as much as the others: the 01004 of the cut value must be gone
        // after the next successful read.
        EXPECT_EQ(c.m_states, States(SQL_HANDLE_STMT, m_statement));
    }
    SQLHSTMT freed = m_statement;
    // Cleared before the free, so that the fixture does not hold a freed handle even if the ASSERT
    // below ends the test.
    m_statement = SQL_NULL_HSTMT;
    ASSERT_EQ(SQL_SUCCESS, SQLFreeHandle(SQL_HANDLE_STMT, freed));
    // The same handle was found by the reads just above, so anything remembered from those lookups
    // must not outlive the free.
    EXPECT_EQ(SQL_INVALID_HANDLE, SQLGetData(freed, 5, SQL_C_CHAR, text, sizeof(text), &length));
}

// SQLGetData's one entry check per call still tells every state apart: without a result (before
// and after a prepare, at each step of a data-at-execution sequence, after a row count) and with
// one (before the fetch, on a row, past the columns), and a handle of another kind is unknown.
TEST_F(EntryFrameTest, SQLGetDataRefusesEveryStateWithoutARow)
{
    Talvo::ODBC::Statement::SetInitialStateFactory(nullptr);
    ConnectWithStatement();
    char text[16] = {};
    SQLLEN length = 0;
    // Its value is never used: the address is bound as the parameter's token in place of real
    // data.
    int token = 0;
    // The binding keeps the address and the value is read when the statement is executed, so the
    // variable has to live as long as the binding is used.
    SQLLEN atExecution = SQL_DATA_AT_EXEC;
    SQLPOINTER named = nullptr;
    struct Case
    {
        const char* m_step;
        std::function<SQLRETURN()> m_call;
        SQLRETURN m_callResult;
        SQLUSMALLINT m_column;
        SQLRETURN m_getDataResult;
        const char* m_states;
        const char* m_text;
    };
    const auto nothing = [] { return SQL_SUCCESS; };
    // Each row first moves the statement one step on and then tries a read. Without a result the
    // read gives HY010, with a result but no row 24000, and on a row with too high a column 07009.
    // The refused reads must not disturb the sequence: the piece "abc" sent at execution is still
    // what the fetched row returns.
    const Case cases[] = {
        {"allocated", nothing, SQL_SUCCESS, 1, SQL_ERROR, "HY010", ""},
        {"prepared",
         [&] { return SQLPrepare(m_statement, reinterpret_cast<SQLCHAR*>(const_cast<char*>("ECHO 1")), SQL_NTS); },
         SQL_SUCCESS, 1, SQL_ERROR, "HY010", ""},
        {"a parameter at execution",
         [&] {
             return SQLBindParameter(m_statement, 1, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 20, 0, &token, 0,
                                     &atExecution);
         },
         SQL_SUCCESS, 1, SQL_ERROR, "HY010", ""},
        {"the execution that needs data", [&] { return SQLExecute(m_statement); }, SQL_NEED_DATA, 1, SQL_ERROR, "HY010", ""},
        {"the parameter named", [&] { return SQLParamData(m_statement, &named); }, SQL_NEED_DATA, 1, SQL_ERROR, "HY010", ""},
        {"a piece sent", [&] { return SQLPutData(m_statement, const_cast<char*>("abc"), 3); }, SQL_SUCCESS, 1, SQL_ERROR,
         "HY010", ""},
        {"the execution ended", [&] { return SQLParamData(m_statement, &named); }, SQL_SUCCESS, 1, SQL_ERROR, "24000", ""},
        {"the fetch", [&] { return SQLFetch(m_statement); }, SQL_SUCCESS, 1, SQL_SUCCESS, "", "abc"},
        {"past the columns", nothing, SQL_SUCCESS, 2, SQL_ERROR, "07009", ""},
        {"the cursor closed", [&] { return SQLCloseCursor(m_statement); }, SQL_SUCCESS, 1, SQL_ERROR, "HY010", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_step);
        // An ASSERT, because the later steps make no sense once one of them has failed.
        ASSERT_EQ(c.m_callResult, c.m_call()) << Diagnostics(SQL_HANDLE_STMT, m_statement);
        // Cleared each time, so that the empty text expected after a refusal shows that no bytes
        // were written, not even left over from the row before.
        std::memset(text, 0, sizeof(text));
        EXPECT_EQ(c.m_getDataResult, SQLGetData(m_statement, c.m_column, SQL_C_CHAR, text, sizeof(text), &length));
        EXPECT_EQ(c.m_states, States(SQL_HANDLE_STMT, m_statement));
        EXPECT_STREQ(c.m_text, text);
    }
    // These are live handles, but of other kinds. The lookup has to go by kind as well as by
    // value, and it must leave no record on the connection it was given.
    EXPECT_EQ(SQL_INVALID_HANDLE, SQLGetData(m_connection, 1, SQL_C_CHAR, text, sizeof(text), &length));
    EXPECT_EQ(SQL_INVALID_HANDLE, SQLGetData(m_environment, 1, SQL_C_CHAR, text, sizeof(text), &length));
    EXPECT_EQ(SQL_INVALID_HANDLE, SQLGetData(SQL_NULL_HSTMT, 1, SQL_C_CHAR, text, sizeof(text), &length));
    EXPECT_EQ("", States(SQL_HANDLE_DBC, m_connection));
}
