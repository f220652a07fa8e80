// The driver's scalar functions: the forms by server version and the Supports... settings, CAST
// and CONVERT to the server's types, TIMESTAMPADD and TIMESTAMPDIFF, and their refusals.

#include "FenroSQLizerTestSupport.h"

#include "SQLEngine/AETree/Value/FunctionTestSupport.h"

#include "SQLEngine/AETree/Value/AECustomScalarFn.h"
#include "SQLEngine/AETree/Value/AEScalarFn.h"
#include "SQLEngine/AETree/Value/AEValueList.h"
#include "SQLizer/SQLizerConstants.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/Messages/DSIMessageSource.h"
#include "Support/PlatformAbstraction/TalvoSettingReader.h"
#include "Support/TypedDataWrapper/SqlTypeMetadataFactory.h"
#include "common/ThreadCpuClock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

using namespace SQLizerTest;

namespace FenroSQLizerFunctionsTestScope
{
// The server a case runs against, filled by position: three version parts, then the Hive type
// level. Use copies them into the settings, which the generator consults when it picks a form.
struct Server
{
    talvo_uint16 major;
    talvo_uint16 minor;
    talvo_uint16 patch;
    // Independent of the version: a 3.1 server at level 4 gets DECIMAL(10,2), at level 3 plain
    // DECIMAL.
    talvo_int32 hiveLevel;
};

// The servers sit on both sides of the versions where a form changes: 3.2 and 3.1 for USER(),
// 3.0.1 and 3.0.0 for added seconds, 2.2 and 2.1 for the VARCHAR length, 2.0 and 1.6 for
// months_between, 1.5 and 1.4 for times shorter than a day.
const Server SPARK32{3, 2, 0, 4};
const Server SPARK31{3, 1, 0, 4};
const Server SPARK35{3, 5, 0, 4};
const Server SPARK301{3, 0, 1, 4};
const Server SPARK300{3, 0, 0, 4};
const Server SPARK24{2, 4, 0, 4};
const Server SPARK22{2, 2, 0, 4};
const Server SPARK21{2, 1, 0, 4};
const Server SPARK20{2, 0, 0, 4};
const Server SPARK16{1, 6, 0, 4};
const Server SPARK15{1, 5, 0, 4};
const Server SPARK14{1, 4, 0, 4};
// Same version as SPARK31, so a difference between the two comes from the Hive type level.
const Server SPARK31_HIVE012{3, 1, 0, 3};

// The Supports...ScalarFuncNatively flags a case turns on.
enum Native : unsigned
{
    NONE = 0,
    // The values are separate bits, so a case can join them with |: ATAN2 | LEFT is 5, and Use
    // finds CHAR off because 5 & 2 is 0.
    ATAN2 = 1,
    CHAR = 2,
    LEFT = 4,
    RIGHT = 8
};

// text is a bare pointer, often from c_str() of a temporary string. Such temporaries live until
// the end of the full expression, which here is the ExpectCases call, so a Case with one must not
// be kept beyond that call.
struct Case
{
    const char* call;
    Server server;
    unsigned native;
    // The default string column length. It stands in for a length the cast leaves out, and 0 means
    // that there is none to put in.
    talvo_int32 stringLength;
    const char* text;
};

// The columns of t as the driver writes them.
const std::string A = "C_735f74.`a`";
const std::string B = "C_735f74.`b`";
const std::string C = "C_735f74.`c`";
const std::string D = "C_735f74.`d`";
const std::string P = "C_735f74.`p`";
const std::string TS = "C_735f74.`ts`";

// Writes the server fields and the four flags, bits that are off included, so a world used for
// several servers keeps nothing from the one before. The catalog settings are left alone.
void Use(FenroWorld& io_world, const Server& in_server, unsigned in_native, talvo_int32 in_stringLength)
{
    FenroSettings& settings = io_world.m_settings;
    settings.m_serverMajorVersion = in_server.major;
    settings.m_serverMinorVersion = in_server.minor;
    settings.m_serverPatchVersion = in_server.patch;
    settings.m_hiveTypeLevel = in_server.hiveLevel;
    settings.m_isSupportsAtan2ScalarFuncNatively = 0 != (in_native & ATAN2);
    settings.m_isSupportsCharScalarFuncNatively = 0 != (in_native & CHAR);
    settings.m_isSupportsLeftScalarFuncNatively = 0 != (in_native & LEFT);
    settings.m_isSupportsRightScalarFuncNatively = 0 != (in_native & RIGHT);
    settings.m_defaultStringColumnLength = in_stringLength;
}

/// What in_write gives, or "error", the key and the parameters (of an InvalidOperation only the
/// operation).
std::string Outcome(const std::function<std::string()>& in_write)
{
    try
    {
        return in_write();
    }
    catch (const Talvo::Support::ErrorException& e)
    {
        // The text starts with "error" and the key; the parameters are appended with a blank
        // before each, as in "error FenroUnsupportedScalarFunction USER".
        std::string error = GenerationError(e);
        // GenerationError gives the construct a refusal names already.
        if ((nullptr == dynamic_cast<const SEInvalidOperationException*>(&e)) &&
            ("FenroUntranslatableConstruct" != TextOf(e.GetMessageKeyOrText())))
        {
            for (const auto& param : e.GetMessageParams())
            {
                error += " " + TextOf(param.GetText());
            }
        }
        return error;
    }
}

/// The first select-list item of SELECT in_item FROM t as the driver writes it (without its
/// alias), or the error.
std::string Item(FenroWorld& io_world, const std::string& in_item)
{
    const std::string refusal = io_world.PrepareFenro("SELECT " + in_item + " FROM t");
    if (!refusal.empty())
    {
        // Refusals of the builders come back with "build " in front, so the tests can tell them
        // from errors of the generator, which start with "error".
        return "build " + refusal;
    }
    // The item is visited directly, not through Generate, so the managers have to be initialised
    // by hand first.
    InitializeManagers(*io_world.m_fenro);
    auto* scopes = io_world.m_fenro->GetQueryScopeManager();
    // The scopes are opened from the outside in, the statement and then its projection, because
    // the visit starts at the item, below both of them, and would not open them on its way.
    scopes->StartVisit(io_world.m_built.Get());
    AENode* project = FirstOf(io_world.m_built.Get(), AE_NT_RX_PROJECT);
    scopes->StartVisit(project);
    AENode* item = static_cast<AEProject*>(project)->GetProjectionList()->GetChild(0);
    return Outcome([&] {
        // Errors thrown while the item is written become text through Outcome; the query string is
        // read after the visitor has finished.
        item->AcceptVisitor(*io_world.m_fenro->GetVisitor());
        return io_world.m_fenro->GetVisitor()->GetQueryString();
    });
}

void ExpectCases(const std::vector<Case>& in_cases)
{
    for (const Case& c : in_cases)
    {
        // A new world for each case, so neither settings nor a prepared statement carry over. Use
        // has to run before Item, which prepares and writes under those settings.
        FenroWorld world;
        Use(world, c.server, c.native, c.stringLength);
        EXPECT_EQ(c.text, Item(world, c.call))
            << c.call << " on " << c.server.major << "." << c.server.minor << "." << c.server.patch << " native "
            << c.native;
    }
}

// a and b are pasted in as they are, a eight times and b nine times, so an expression has to
// arrive with its own parentheses. For a = -1 and b = -1 the third branch gives ATAN(1) - pi(),
// that is -3/4 of pi. A null b makes no condition true, and ELSE gives NULL.
std::string Atan2Expansion(const std::string& a, const std::string& b)
{
    return "( CASE WHEN (" + b + " > 0) THEN  (ATAN(" + a + "/" + b + ")) WHEN ((" + b + " < 0) and (" + a +
           " >= 0)) THEN  (ATAN(" + a + "/" + b + ") + pi()) WHEN ((" + b + " < 0) and (" + a +
           " < 0)) THEN  (ATAN(" + a + "/" + b + ") - pi()) WHEN ((" + b + " = 0) and (" + a +
           " > 0)) THEN  (pi()/2) WHEN ((" + b + " = 0) and (" + a + " < 0)) THEN  (-pi()/2) WHEN ((" + b +
           " = 0) and (" + a + " = 0)) THEN  0 ELSE NULL END)";
}

// For ATAN2, CHAR, LEFT and RIGHT, one case sets the other three flags and expects the expansion,
// and one sets the function's own flag and expects the server's function. That shows the choice
// follows the function's own flag.
TEST(FenroSQLizerFunctionsTest, FunctionsBySettings)
{
    const std::string leftOf = "SUBSTRING(" + C + ", 1, 3)";
    // The start is the length less the count plus 1: for 'abcde' and 3 it is 5 - 3 + 1 = 3, which
    // leaves 'cde'. GREATEST keeps the start from dropping below 1.
    const std::string rightOf = "SUBSTRING(" + C + ", CAST(GREATEST(LENGTH(" + C + ") - 3 + 1, 1) AS INT))";
    ExpectCases({
        {"{fn ATAN2(1, 0)}", SPARK31, NONE, 0,
         "( CASE WHEN (0 > 0) THEN  (ATAN(1/0)) WHEN ((0 < 0) and (1 >= 0)) THEN  (ATAN(1/0) + pi()) "
         "WHEN ((0 < 0) and (1 < 0)) THEN  (ATAN(1/0) - pi()) WHEN ((0 = 0) and (1 > 0)) THEN  (pi()/2) "
         "WHEN ((0 = 0) and (1 < 0)) THEN  (-pi()/2) WHEN ((0 = 0) and (1 = 0)) THEN  0 ELSE NULL END)"},
        {"{fn ATAN2(a, b)}", SPARK16, CHAR | LEFT | RIGHT, 0, Atan2Expansion(A, B).c_str()},
        {"{fn ATAN2(a, b)}", SPARK31, ATAN2, 0, (" ATAN2(" + A + "," + B + ") ").c_str()},
        {"{fn CHAR(65)}", SPARK31, ATAN2 | LEFT | RIGHT, 0, "CAST(UNHEX(HEX(CAST(65 AS INT))) AS STRING)"},
        {"{fn CHAR(65)}", SPARK31, CHAR, 0, " CHAR(65) "},
        {"{fn LEFT(c, 3)}", SPARK31, ATAN2 | CHAR | RIGHT, 0, leftOf.c_str()},
        {"{fn LEFT(c, 3)}", SPARK31, LEFT, 0, (" LEFT(" + C + ",3) ").c_str()},
        {"{fn RIGHT(c, 3)}", SPARK31, ATAN2 | CHAR | LEFT, 0, rightOf.c_str()},
        {"{fn RIGHT(c, 3)}", SPARK31, RIGHT, 0, (" RIGHT(" + C + ",3) ").c_str()},
        {"{fn RIGHT({fn LEFT(c, 3)}, 2)}", SPARK16, NONE, 0,
         ("SUBSTRING(" + leftOf + ", CAST(GREATEST(LENGTH(" + leftOf + ") - 2 + 1, 1) AS INT))").c_str()},
        // A count past the length starts at 1: the whole string, as RIGHT gives it.
        {"{fn RIGHT('abc', 5)}", SPARK16, NONE, 0, "SUBSTRING('abc', CAST(GREATEST(LENGTH('abc') - 5 + 1, 1) AS INT))"},
        {"{fn WEEK(d)}", SPARK31, NONE, 0, ("WEEKOFYEAR(" + D + ")").c_str()},
        {"{fn WEEK(d)}", SPARK16, ATAN2 | CHAR | LEFT | RIGHT, 0, ("WEEKOFYEAR(" + D + ")").c_str()},
        {"{fn MOD(a, b)}", SPARK31, NONE, 0, ("((" + A + ") % (" + B + "))").c_str()},
        {"{fn MOD(7, 3)}", SPARK16, NONE, 0, "((7) % (3))"},
        // An argument that is an expression keeps its parentheses inside the forms.
        {"{fn RIGHT(c, a - 1)}", SPARK16, NONE, 0,
         ("SUBSTRING(" + C + ", CAST(GREATEST(LENGTH(" + C + ") - (" + A + " - 1) + 1, 1) AS INT))").c_str()},
        {"{fn ATAN2(a + 1, b - 1)}", SPARK16, NONE, 0, Atan2Expansion("(" + A + " + 1)", "(" + B + " - 1)").c_str()},
        {"{fn UCASE(c)}", SPARK31, NONE, 0, ("UCASE(" + C + ")").c_str()},
        {"{fn EXTRACT(YEAR FROM d)}", SPARK31, NONE, 0, ("EXTRACT(YEAR FROM " + D + ")").c_str()},
    });
}

// TRUNCATE subtracts the remainder of the division by the step: -1.239 % 0.01 is -0.009, and
// -1.239 less that is -1.23. INSERT puts the text together from three pieces: 'abcdef' with 2, 3
// and 'XY' gives 'a', 'XY' and the rest from position 5, so 'aXYef'.
TEST(FenroSQLizerFunctionsTest, FunctionsTheServerLacksOrCountsOtherwise)
{
    // The step for 38 places: 37 zeros and a 1 after the point. It is the smallest step the cases
    // expect as a literal; 39 places already go through POWER.
    const std::string places38 = "0." + std::string(37, '0') + "1";
    ExpectCases({
        // Trailing blanks do not count.
        {"{fn LENGTH(c)}", SPARK31, NONE, 0, ("LENGTH(RTRIM(" + C + "))").c_str()},
        {"{fn LENGTH('ab  ')}", SPARK16, NONE, 0, "LENGTH(RTRIM('ab  '))"},
        // Toward zero: the remainder keeps the sign of the value, and a whole number of places
        // gives an exact decimal step.
        {"{fn TRUNCATE(p, 1)}", SPARK31, NONE, 0, ("((" + P + ") - ((" + P + ") % 0.1))").c_str()},
        {"{fn TRUNCATE(p, 2)}", SPARK16, NONE, 0, ("((" + P + ") - ((" + P + ") % 0.01))").c_str()},
        {"{fn TRUNCATE(a, 0)}", SPARK31, NONE, 0, ("((" + A + ") - ((" + A + ") % 1))").c_str()},
        {"{fn TRUNCATE(a, -2)}", SPARK31, NONE, 0, ("((" + A + ") - ((" + A + ") % 100))").c_str()},
        {"{fn TRUNCATE(-1.239, 2)}", SPARK31, NONE, 0, "(((- 1.239)) - (((- 1.239)) % 0.01))"},
        {"{fn TRUNCATE(p, 38)}", SPARK31, NONE, 0, ("((" + P + ") - ((" + P + ") % " + places38 + "))").c_str()},
        // A scale the text does not fix, or past a decimal's digits, goes through POWER.
        {"{fn TRUNCATE(p, 39)}", SPARK31, NONE, 0,
         ("((" + P + ") - ((" + P + ") % POWER(10, -(39))))").c_str()},
        {"{fn TRUNCATE(p, a)}", SPARK31, NONE, 0,
         ("((" + P + ") - ((" + P + ") % POWER(10, -(" + A + "))))").c_str()},
        {"{fn INSERT(c, 2, 3, 'XY')}", SPARK31, NONE, 0,
         ("CONCAT(SUBSTRING(" + C + ", 1, 2 - 1), 'XY', SUBSTRING(" + C + ", 2 + 3))").c_str()},
        {"{fn INSERT(c, a, b - 1, c)}", SPARK16, NONE, 0,
         ("CONCAT(SUBSTRING(" + C + ", 1, " + A + " - 1), " + C + ", SUBSTRING(" + C + ", " + A + " + (" + B +
          " - 1)))").c_str()},
        {"{fn CURDATE()}", SPARK16, NONE, 0, "CURRENT_DATE()"},
        {"{fn CURDATE()}", SPARK31, NONE, 0, "CURRENT_DATE()"},
        // The English full names: Spark 3.5 has no dayname(), and 4's shortens it to three letters.
        {"{fn DAYNAME(d)}", SPARK31, NONE, 0, ("date_format(" + D + ", 'EEEE')").c_str()},
        {"{fn DAYNAME(ts)}", SPARK16, NONE, 0, ("date_format(" + TS + ", 'EEEE')").c_str()},
        {"{fn MONTHNAME({fn CURDATE()})}", SPARK32, NONE, 0, "date_format(CURRENT_DATE(), 'MMMM')"},
        {"{fn USER()}", SPARK32, NONE, 0, "CURRENT_USER()"},
        {"{fn USER()}", SPARK31, NONE, 0, "error FenroUnsupportedScalarFunction USER"},
    });
}

// A plus on text makes the text a number, as a minus does: dropped, the text came back as text.
TEST(FenroSQLizerFunctionsTest, UnaryPlusOnTextStaysANumber)
{
    // The inner minus turns the text into a number and the outer one restores its sign: '12'
    // becomes -12 and then 12. The parentheses keep the signs apart, since two adjacent hyphens
    // start a comment in SQL.
    const std::string number = "(- (- " + C + "))";
    // Repeated signs do not pile up: "+ + c" and "- - c" give the same pair of minuses as "+ c".
    ExpectCases({
        {"+ c", SPARK31, NONE, 0, number.c_str()},
        {"+ + c", SPARK31, NONE, 0, number.c_str()},
        {"- - c", SPARK31, NONE, 0, number.c_str()},
        {"+ {fn UCASE(c)}", SPARK31, NONE, 0, ("(- (- UCASE(" + C + ")))").c_str()},
        {"+ '12'", SPARK31, NONE, 0, "(- (- '12'))"},
        // A minus makes the number already; on numbers and number literals a plus is nothing.
        {"- + c", SPARK31, NONE, 0, ("(- " + C + ")").c_str()},
        {"+ - c", SPARK31, NONE, 0, ("(- " + C + ")").c_str()},
        {"+ a", SPARK31, NONE, 0, A.c_str()},
        {"+ d", SPARK31, NONE, 0, D.c_str()},
        {"+ 5", SPARK31, NONE, 0, "5"},
    });
}

// DATABASE() names the connection's current catalog, as SQL_DATABASE_NAME does, where the
// server's CURRENT_DATABASE() is its current schema.
TEST(FenroSQLizerFunctionsTest, DatabaseIsTheCurrentCatalog)
{
    const struct
    {
        talvo_wstring catalog;
        const char* text;
        const char* raw;  // where the server reads raw literals (Spark 3.3 on)
    } cases[] = {
        {talvo_wstring(L"spark_catalog"), "'spark_catalog'", nullptr},
        {talvo_wstring(L"SPARK"), "'SPARK'", nullptr},
        {talvo_wstring(L"it's a\\b"), "'it\\'s a\\\\b'", "r\"it's a\\b\""},
        {talvo_wstring(), "CAST(NULL AS STRING)", nullptr},
    };
    for (const auto& c : cases)
    {
        for (const Server& server : {SPARK16, SPARK31, SPARK35})
        {
            FenroWorld world;
            Use(world, server, NONE, 0);
            // The attribute has to be set before Item, which writes the function from it.
            world.Set(DSI::DSI_CONN_CURRENT_CATALOG,
                      AttributeData::MakeNewWStringAttributeData(c.catalog));
            // Of the servers tried, only 3.5 passes the test: 3.1 has too low a minor version and
            // 1.6 another major one. A raw literal keeps the backslash single, and its double
            // quotes hold the apostrophe without an escape.
            const bool isRaw = (3 == server.major) && (3 <= server.minor) && (nullptr != c.raw);
            EXPECT_EQ(isRaw ? c.raw : c.text, Item(world, "{fn DATABASE()}"))
                << TextOf(c.catalog) << " on " << server.major;
        }
    }
}

// VARCHAR without a length takes the default length from version 2.2 on, so 255 gives VARCHAR(255)
// there and plain VARCHAR on 2.1; a default of 0 leaves the length out on 2.2 too. NUMERIC without
// digits becomes DECIMAL(38,0).
TEST(FenroSQLizerFunctionsTest, CastsToTheServersTypes)
{
    // In the padded CHAR form GREATEST protects long values, because rpad also cuts a string down
    // to the length it is given: for a 12-character value GREATEST(10, 12) is 12 and nothing is
    // lost, while '42' is filled up to 10. Without a length to pad to, the cast goes to STRING.
    ExpectCases({
        {"CAST(a AS VARCHAR(5))", SPARK31, NONE, 255, ("CAST(" + A + " AS VARCHAR(5))").c_str()},
        {"CAST(a AS VARCHAR(5))", SPARK16, NONE, 255, ("CAST(" + A + " AS VARCHAR(5))").c_str()},
        // CHAR(n) is padded to n, since the server's cast leaves the value's own length.
        {"CAST(a AS CHAR(10))", SPARK22, NONE, 255,
         ("rpad(CAST(" + A + " AS STRING), GREATEST(10, char_length(CAST(" + A + " AS STRING))), ' ')").c_str()},
        {"CAST(a AS CHAR)", SPARK21, NONE, 255, ("CAST(" + A + " AS STRING)").c_str()},
        {"CAST(a AS VARCHAR)", SPARK22, NONE, 255, ("CAST(" + A + " AS VARCHAR(255))").c_str()},
        {"CAST(a AS VARCHAR)", SPARK22, NONE, 0, ("CAST(" + A + " AS VARCHAR)").c_str()},
        {"CAST(a AS VARCHAR)", SPARK21, NONE, 255, ("CAST(" + A + " AS VARCHAR)").c_str()},
        {"{fn CONVERT(a, SQL_VARCHAR)}", SPARK24, NONE, 255, ("CAST(" + A + " AS VARCHAR(255))").c_str()},
        {"{fn CONVERT(a, SQL_VARCHAR)}", SPARK20, NONE, 255, ("CAST(" + A + " AS VARCHAR)").c_str()},
        {"{fn CONVERT(a, SQL_WVARCHAR)}", SPARK31, NONE, 100, ("CAST(" + A + " AS VARCHAR(100))").c_str()},
        {"{fn CONVERT(a, SQL_CHAR)}", SPARK31, NONE, 100,
         ("rpad(CAST(" + A + " AS STRING), GREATEST(100, char_length(CAST(" + A + " AS STRING))), ' ')").c_str()},
        {"{fn CONVERT(a, SQL_WCHAR)}", SPARK31, NONE, 100,
         ("rpad(CAST(" + A + " AS STRING), GREATEST(100, char_length(CAST(" + A + " AS STRING))), ' ')").c_str()},
        {"{fn CONVERT(a, SQL_CHAR)}", SPARK31, NONE, 0, ("CAST(" + A + " AS STRING)").c_str()},
        {"CAST(a AS NATIONAL CHARACTER VARYING(7))", SPARK31, NONE, 100, ("CAST(" + A + " AS VARCHAR(7))").c_str()},
        {"CAST(p AS DECIMAL(10,2))", SPARK31, NONE, 0, ("CAST(" + P + " AS DECIMAL(10,2))").c_str()},
        {"CAST(p AS DECIMAL(10,2))", SPARK31_HIVE012, NONE, 0, ("CAST(" + P + " AS DECIMAL)").c_str()},
        {"{fn CONVERT(c, SQL_INTEGER)}", SPARK31, NONE, 0, ("CAST(" + C + " AS INT)").c_str()},
        {"{fn CONVERT(c, SQL_SMALLINT)}", SPARK31, NONE, 0, ("CAST(" + C + " AS SMALLINT)").c_str()},
        {"{fn CONVERT(c, SQL_TINYINT)}", SPARK31, NONE, 0, ("CAST(" + C + " AS TINYINT)").c_str()},
        {"{fn CONVERT(c, SQL_BIGINT)}", SPARK31, NONE, 0, ("CAST(" + C + " AS BIGINT)").c_str()},
        {"{fn CONVERT(c, SQL_REAL)}", SPARK31, NONE, 0, ("CAST(" + C + " AS FLOAT)").c_str()},
        {"{fn CONVERT(c, SQL_DOUBLE)}", SPARK31, NONE, 0, ("CAST(" + C + " AS DOUBLE)").c_str()},
        {"{fn CONVERT(c, SQL_BIT)}", SPARK31, NONE, 0, ("CAST(" + C + " AS BOOLEAN)").c_str()},
        {"{fn CONVERT(c, SQL_DATE)}", SPARK31, NONE, 0, ("CAST(" + C + " AS DATE)").c_str()},
        {"{fn CONVERT(c, SQL_TIMESTAMP)}", SPARK31, NONE, 0, ("CAST(" + C + " AS TIMESTAMP)").c_str()},
        // NUMERIC is the server's DECIMAL, FLOAT its DOUBLE; long text is STRING, bytes BINARY.
        {"CAST(p AS NUMERIC(10,2))", SPARK31, NONE, 0, ("CAST(" + P + " AS DECIMAL(10,2))").c_str()},
        {"{fn CONVERT(c, SQL_FLOAT)}", SPARK31, NONE, 0, ("CAST(" + C + " AS DOUBLE)").c_str()},
        {"{fn CONVERT(c, SQL_NUMERIC)}", SPARK31, NONE, 0, ("CAST(" + C + " AS DECIMAL(38,0))").c_str()},
        {"{fn CONVERT(c, SQL_LONGVARCHAR)}", SPARK31, NONE, 0, ("CAST(" + C + " AS STRING)").c_str()},
        {"{fn CONVERT(c, SQL_WLONGVARCHAR)}", SPARK31, NONE, 0, ("CAST(" + C + " AS STRING)").c_str()},
        {"{fn CONVERT(c, SQL_BINARY)}", SPARK31, NONE, 0, ("CAST(" + C + " AS BINARY)").c_str()},
        {"{fn CONVERT(c, SQL_VARBINARY)}", SPARK31, NONE, 0, ("CAST(" + C + " AS BINARY)").c_str()},
        // Refused with the conversion named.
        {"{fn CONVERT(ts, SQL_TIME)}", SPARK31, NONE, 0, "error FenroUntranslatableConstruct CONVERT to SQL_TIME"},
        {"{fn CONVERT(c, SQL_LONGVARBINARY)}", SPARK31, NONE, 0,
         "error FenroUntranslatableConstruct CONVERT to SQL_LONGVARBINARY"},
        // The server's CAST has no FORMAT clause: dropping it would convert the text another way.
        {"CAST(c AS TIMESTAMP(3) FORMAT 'yyyy-mm-dd')", SPARK31, NONE, 0, "error FenroUnsupportSQLType"},
    });
}

// The cases use make_interval from 3.0 on, with seconds joining at 3.0.1. Older servers get
// date_add or add_months for days and longer, and unix_timestamp arithmetic for shorter units. On
// 1.4 hours and seconds are refused, while months are still written.
TEST(FenroSQLizerFunctionsTest, TimestampAddByServerVersion)
{
    // A fraction is a billionth of a second, as an exact decimal factor.
    const std::string fraction = "0.000000001";
    // date_add and add_months give a date, which takes 10 characters as text, so the time of day
    // is put back from position 11, its leading blank included: '2020-01-31 10:20:30' yields '
    // 10:20:30'.
    const std::string dayPart = "substring(" + TS + ", 11)) AS TIMESTAMP)";
    // Here whole seconds are computed from the first 19 characters, 'yyyy-MM-dd HH:mm:ss', so what
    // follows from position 20 is the fraction, which is appended unchanged.
    const std::string secondPart = "substring(" + TS + ", 20)) AS TIMESTAMP)";
    // The form a timestamp literal takes on Spark 1.6; it appears twice in the last case, because
    // the operand is both added to and cut.
    const std::string ts16 = "from_utc_timestamp('2020-01-31 10:20:30', 'UTC+00:00')";
    // make_interval takes years, months, weeks, days, hours, minutes and seconds in that order, so
    // zeros pad up to the unit: 2 hours is (0, 0, 0, 0, 2), and a quarter is 3 months. In the
    // older form hours become seconds, 3600 * 2 = 7200, and the BIGINT cast keeps large counts in
    // range: 3600 * 600000 is 2160000000, past the INT maximum of 2147483647.
    ExpectCases({
        {"{fn TIMESTAMPADD(SQL_TSI_DAY, 5, ts)}", SPARK31, NONE, 0, (TS + " + make_interval(0, 0, 0, 5)").c_str()},
        {"{fn TIMESTAMPADD(SQL_TSI_YEAR, 5, ts)}", SPARK31, NONE, 0, (TS + " + make_interval(5)").c_str()},
        {"{fn TIMESTAMPADD(sql_tsi_year, 5, ts)}", SPARK31, NONE, 0, (TS + " + make_interval(5)").c_str()},
        {"{fn TIMESTAMPADD(SQL_TSI_QUARTER, a, ts)}", SPARK31, NONE, 0,
         (TS + " + make_interval(0, 3 * " + A + ")").c_str()},
        {"{fn TIMESTAMPADD(SQL_TSI_QUARTER, a - 1, ts)}", SPARK31, NONE, 0,
         (TS + " + make_interval(0, 3 * (" + A + " - 1))").c_str()},
        {"{fn TIMESTAMPADD(SQL_TSI_MONTH, 2, ts)}", SPARK31, NONE, 0, (TS + " + make_interval(0, 2)").c_str()},
        {"{fn TIMESTAMPADD(SQL_TSI_WEEK, 2, ts)}", SPARK31, NONE, 0, (TS + " + make_interval(0, 0, 2)").c_str()},
        {"{fn TIMESTAMPADD(SQL_TSI_HOUR, 2, ts)}", SPARK31, NONE, 0,
         (TS + " + make_interval(0, 0, 0, 0, 2)").c_str()},
        {"{fn TIMESTAMPADD(SQL_TSI_MINUTE, 2, ts)}", SPARK300, NONE, 0,
         (TS + " + make_interval(0, 0, 0, 0, 0, 2)").c_str()},
        {"{fn TIMESTAMPADD(SQL_TSI_SECOND, 2, ts)}", SPARK301, NONE, 0,
         (TS + " + make_interval(0, 0, 0, 0, 0, 0, 2)").c_str()},
        {"{fn TIMESTAMPADD(SQL_TSI_FRAC_SECOND, 1, ts)}", SPARK301, NONE, 0,
         (TS + " + make_interval(0, 0, 0, 0, 0, 0, " + fraction + " * 1)").c_str()},
        {"{fn TIMESTAMPADD(SQL_TSI_FRAC_SECOND, 1, ts)}", SPARK300, NONE, 0,
         "error FenroUnsupportedTimestampInterval 'SQL_TSI_FRAC_SECOND'"},
        {"{fn TIMESTAMPADD(SQL_TSI_SECOND, 10, ts)}", SPARK300, NONE, 0,
         ("CAST(concat(from_unixtime(unix_timestamp(substring(" + TS + ", 1, 19)) + (CAST(10 AS BIGINT))), " +
          secondPart)
             .c_str()},
        {"{fn TIMESTAMPADD(SQL_TSI_HOUR, 2, ts)}", SPARK24, NONE, 0,
         ("CAST(concat(from_unixtime(unix_timestamp(substring(" + TS +
          ", 1, 19)) + (3600 * (CAST(2 AS BIGINT)))), " + secondPart)
             .c_str()},
        {"{fn TIMESTAMPADD(SQL_TSI_MINUTE, 2, ts)}", SPARK15, NONE, 0,
         ("CAST(concat(from_unixtime(unix_timestamp(substring(" + TS + ", 1, 19)) + (60 * (CAST(2 AS BIGINT)))), " +
          secondPart)
             .c_str()},
        {"{fn TIMESTAMPADD(SQL_TSI_SECOND, 2, ts)}", SPARK14, NONE, 0,
         "error FenroUnsupportedTimestampInterval 'SQL_TSI_SECOND'"},
        {"{fn TIMESTAMPADD(SQL_TSI_HOUR, 2, ts)}", SPARK14, NONE, 0,
         "error FenroUnsupportedTimestampInterval 'SQL_TSI_HOUR'"},
        {"{fn TIMESTAMPADD(SQL_TSI_DAY, 5, ts)}", SPARK24, NONE, 0,
         ("CAST(concat(date_add(" + TS + ", 5), " + dayPart).c_str()},
        {"{fn TIMESTAMPADD(SQL_TSI_WEEK, 2, ts)}", SPARK24, NONE, 0,
         ("CAST(concat(date_add(" + TS + ", 7 * (2)), " + dayPart).c_str()},
        {"{fn TIMESTAMPADD(SQL_TSI_MONTH, 1, ts)}", SPARK14, NONE, 0,
         ("CAST(concat(add_months(" + TS + ", 1), " + dayPart).c_str()},
        {"{fn TIMESTAMPADD(SQL_TSI_QUARTER, 1, ts)}", SPARK24, NONE, 0,
         ("CAST(concat(add_months(" + TS + ", 3 * (1)), " + dayPart).c_str()},
        {"{fn TIMESTAMPADD(SQL_TSI_YEAR, 1, ts)}", SPARK24, NONE, 0,
         ("CAST(concat(add_months(" + TS + ", 12 * (1)), " + dayPart).c_str()},
        // Hours, minutes and seconds go to the timestamp of a date's midnight, in both forms, and
        // to a marker's value, which may be a date.
        {"{fn TIMESTAMPADD(SQL_TSI_HOUR, 2, d)}", SPARK31, NONE, 0,
         ("CAST(" + D + " AS TIMESTAMP) + make_interval(0, 0, 0, 0, 2)").c_str()},
        {"{fn TIMESTAMPADD(SQL_TSI_FRAC_SECOND, 1500, d)}", SPARK31, NONE, 0,
         ("CAST(" + D + " AS TIMESTAMP) + make_interval(0, 0, 0, 0, 0, 0, " + fraction + " * 1500)").c_str()},
        {"{fn TIMESTAMPADD(SQL_TSI_SECOND, 2, ?)}", SPARK31, NONE, 0,
         "CAST(? AS TIMESTAMP) + make_interval(0, 0, 0, 0, 0, 0, 2)"},
        {"{fn TIMESTAMPADD(SQL_TSI_MINUTE, 2, {d '2020-01-31'})}", SPARK24, NONE, 0,
         "CAST(concat(from_unixtime(unix_timestamp(substring(CAST(DATE '2020-01-31' AS TIMESTAMP), 1, 19)) + "
         "(60 * (CAST(2 AS BIGINT)))), substring(CAST(DATE '2020-01-31' AS TIMESTAMP), 20)) AS TIMESTAMP)"},
        // Days and longer keep the operand as it is.
        {"{fn TIMESTAMPADD(SQL_TSI_DAY, 2, d)}", SPARK31, NONE, 0, (D + " + make_interval(0, 0, 0, 2)").c_str()},
        // The timestamp literal inside keeps the dialect's escaped form of the server's version.
        {"{fn TIMESTAMPADD(SQL_TSI_DAY, 1, {ts '2020-01-31 10:20:30'})}", SPARK16, NONE, 0,
         ("CAST(concat(date_add(" + ts16 + ", 1), substring(" + ts16 + ", 11)) AS TIMESTAMP)").c_str()},
    });
}

// On 2.0 and later, year, quarter and month counts come from months_between, on 1.6 and 1.4 from
// the YEAR and MONTH parts. The two count differently: from 2019-12-31 to 2020-01-01 the
// difference of the years is 1, while months_between / 12 cast to INT is 0.
TEST(FenroSQLizerFunctionsTest, TimestampDiffByServerVersion)
{
    // The SQL call names the start first and the end second; the server's text subtracts the start
    // from the end, so ts is written before d. For quarters, 14 months / 3 is 4.67, and the cast
    // leaves 4.
    ExpectCases({
        {"{fn TIMESTAMPDIFF(SQL_TSI_YEAR, d, ts)}", SPARK20, NONE, 0,
         ("CAST((months_between(" + TS + " ," + D + ") / 12) AS INT)").c_str()},
        {"{fn TIMESTAMPDIFF(SQL_TSI_QUARTER, d, ts)}", SPARK20, NONE, 0,
         ("CAST((months_between(" + TS + " ," + D + ") / 3) AS INT)").c_str()},
        {"{fn TIMESTAMPDIFF(SQL_TSI_MONTH, d, ts)}", SPARK31, NONE, 0,
         ("CAST((months_between(" + TS + " ," + D + ")) AS INT)").c_str()},
        {"{fn TIMESTAMPDIFF(SQL_TSI_YEAR, d, ts)}", SPARK16, NONE, 0,
         ("(YEAR(" + TS + ") - YEAR(" + D + "))").c_str()},
        // The server's / does not truncate: whole quarters of the month count, cast to INT.
        {"{fn TIMESTAMPDIFF(SQL_TSI_QUARTER, d, ts)}", SPARK16, NONE, 0,
         ("CAST(((((YEAR(" + TS + ") - YEAR(" + D + ")) * 12) + (MONTH(" + TS + ") - MONTH(" + D + "))) / 3) AS INT)")
             .c_str()},
        {"{fn TIMESTAMPDIFF(SQL_TSI_MONTH, d, ts)}", SPARK14, NONE, 0,
         ("(((YEAR(" + TS + ") - YEAR(" + D + ")) * 12) + (MONTH(" + TS + ") - MONTH(" + D + ")))").c_str()},
        // The interval in any letter case is the same interval, not seconds.
        {"{fn TIMESTAMPDIFF(sql_tsi_day, d, ts)}", SPARK31, NONE, 0,
         ("(DATEDIFF(CAST(" + TS + " AS STRING), CAST(" + D + " AS STRING)))").c_str()},
        {"{fn TIMESTAMPDIFF(Sql_Tsi_Quarter, d, ts)}", SPARK31, NONE, 0,
         ("CAST((months_between(" + TS + " ," + D + ") / 3) AS INT)").c_str()},
        {"{fn TIMESTAMPDIFF(SQL_TSI_WEEK, d, ts)}", SPARK31, NONE, 0,
         ("CAST((DATEDIFF(CAST(" + TS + " AS STRING), CAST(" + D + " AS STRING)) / 7) AS INT)").c_str()},
        {"{fn TIMESTAMPDIFF(SQL_TSI_DAY, d, ts)}", SPARK14, NONE, 0,
         ("(DATEDIFF(CAST(" + TS + " AS STRING), CAST(" + D + " AS STRING)))").c_str()},
        {"{fn TIMESTAMPDIFF(SQL_TSI_HOUR, d, ts)}", SPARK31, NONE, 0,
         ("CAST(((UNIX_TIMESTAMP(" + TS + ") - UNIX_TIMESTAMP(" + D + ")) / 3600) AS BIGINT)").c_str()},
        {"{fn TIMESTAMPDIFF(SQL_TSI_MINUTE, d, ts)}", SPARK15, NONE, 0,
         ("CAST(((UNIX_TIMESTAMP(" + TS + ") - UNIX_TIMESTAMP(" + D + ")) / 60) AS BIGINT)").c_str()},
        {"{fn TIMESTAMPDIFF(SQL_TSI_SECOND, d, ts)}", SPARK16, NONE, 0,
         ("((UNIX_TIMESTAMP(" + TS + ") - UNIX_TIMESTAMP(" + D + ")))").c_str()},
        {"{fn TIMESTAMPDIFF(SQL_TSI_SECOND, d, ts)}", SPARK14, NONE, 0,
         "error FenroUnsupportedTimestampInterval 'SQL_TSI_SECOND'"},
        // Billionths of a second from the server's microseconds, which Spark 3.1 first counts.
        {"{fn TIMESTAMPDIFF(SQL_TSI_FRAC_SECOND, d, ts)}", SPARK31, NONE, 0,
         ("((unix_micros(CAST(" + TS + " AS TIMESTAMP)) - unix_micros(CAST(" + D + " AS TIMESTAMP))) * 1000)").c_str()},
        {"{fn TIMESTAMPDIFF(SQL_TSI_FRAC_SECOND, d, ts)}", SPARK301, NONE, 0,
         "error FenroUnsupportedTimestampInterval 'SQL_TSI_FRAC_SECOND'"},
    });
}

TEST(FenroSQLizerFunctionsTest, WholeStatementsTakeTheForms)
{
    FenroWorld world;
    Use(world, SPARK16, NONE, 0);
    // The aliases are the frame's; the items are these forms.
    const std::string text = world.Translate("SELECT {fn MOD(a, b)}, {fn WEEK(d)} FROM t");
    // rfind with position 0 tests for the start of the text; the alias after AS is left open.
    EXPECT_EQ(0u, text.rfind("SELECT ((" + A + ") % (" + B + ")) AS ", 0)) << text;
    EXPECT_TRUE(HasText(text, ", WEEKOFYEAR(" + D + ") AS ")) << text;
    // Translate reports the key without the interval, which Item's Outcome would add. The case
    // also shows that the refusal comes from a WHERE clause, not just from the select list.
    EXPECT_EQ("error FenroUnsupportedTimestampInterval",
              world.Translate("SELECT a FROM t WHERE {fn TIMESTAMPDIFF(SQL_TSI_FRAC_SECOND, d, ts)} > 1"));
}

// The expected lists hold the operations in order of entry, repeats included: RIGHT writes its
// WEEK argument from inside its own handler, so HandleScalarFn shows up a second time before
// HandleWeek.
TEST(FenroSQLizerFunctionsTest, OperationsRecordTheirEntranceAtTraceLevel)
{
    const struct
    {
        const char* call;
        Server server;
        std::vector<std::string> operations;
    } cases[] = {
        {"{fn TIMESTAMPADD(SQL_TSI_HOUR, 2, ts)}", SPARK24,
         {"HandleScalarFn", "HandleTimestampAdd", "GenerateLegacyTimestampAdd"}},
        {"{fn TIMESTAMPADD(SQL_TSI_HOUR, 2, ts)}", SPARK31,
         {"HandleScalarFn", "HandleTimestampAdd", "GenerateMakeIntervalFunction"}},
        {"{fn TIMESTAMPDIFF(SQL_TSI_DAY, d, ts)}", SPARK31,
         {"HandleScalarFn", "HandleTimestampDiff", "GenerateLegacyTimestampDiff"}},
        {"{fn TIMESTAMPDIFF(SQL_TSI_YEAR, d, ts)}", SPARK31,
         {"HandleScalarFn", "HandleTimestampDiff", "GenerateMonthsBetween"}},
        {"{fn RIGHT({fn WEEK(d)}, 1)}", SPARK16, {"HandleScalarFn", "HandleRight", "HandleScalarFn", "HandleWeek"}},
        {"CAST(a AS VARCHAR(3))", SPARK16, {"HandleScalarFn", "HandleCast"}},
    };
    for (const auto& c : cases)
    {
        // The generator logs until it is destroyed: the logger outlives the world.
        TalvoTest::RecordingLogger logger(Talvo::Support::LOG_TRACE);
        FenroWorld world;
        Use(world, c.server, NONE, 0);
        world.m_logger = &logger;
        const std::string text = Item(world, c.call);
        EXPECT_EQ(std::string::npos, text.find("error")) << text;
        std::vector<std::string> entered;
        for (const std::string& record : logger.GetRecords())
        {
            // Records of operations outside this list are ignored. A name used in the table above
            // has to be here as well, or the comparison fails.
            for (const char* name : {"HandleScalarFn", "HandleTimestampAdd", "HandleTimestampDiff", "HandleRight",
                                     "HandleWeek", "HandleCast", "GenerateLegacyTimestampAdd",
                                     "GenerateMakeIntervalFunction", "GenerateLegacyTimestampDiff",
                                     "GenerateMonthsBetween"})
            {
                if (record == std::string("TRACE Talvo::Gravlin::GVSQLizer::") + name + ": +++++ enter +++++")
                {
                    entered.push_back(name);
                }
            }
        }
        EXPECT_EQ(c.operations, entered) << c.call;
    }
}

/// A call built by hand, so that its argument list may be shorter than the function's: the
/// first in_arguments literals of SELECT 1, 2, 3 FROM t.
class HandBuiltCallTest : public ::testing::Test
{
protected:
    // Gives Call a literal to copy: the built tree of this statement holds the single literal 1.
    void SetUp() override { ASSERT_EQ("", m_world.PrepareFenro("SELECT 1 FROM t")); }

    // Builds the call without going through the builders, which is how it can end up with fewer
    // arguments than the function takes. in_resultType matters for CAST, where a character type
    // leads to the check of the type name.
    Talvo::Support::SharedPtr<AEScalarFn> Call(SEScalarFnID in_id, const char* in_name, size_t in_arguments,
                                               talvo_int16 in_resultType = SQL_DOUBLE)
    {
        Talvo::Support::AutoPtr<AEValueList> arguments(new AEValueList());
        for (size_t i = 0; i < in_arguments; ++i)
        {
            // Copies of the same literal 1, one per requested argument; the built tree keeps its
            // own node.
            arguments->AddNode(Talvo::Support::SharedPtr<AEValueExpr>(
                FirstOf(m_world.m_built.Get(), AE_NT_VX_LITERAL)->GetAsValueExpr()->Clone()));
        }
        std::vector<Talvo::Support::SqlTypeMetadata*> expected;
        return Talvo::Support::SharedPtr<AEScalarFn>(new AEScalarFn(
            talvo_wstring(in_name), in_id,
            Talvo::Support::SqlTypeMetadataFactorySingleton::GetInstance()->CreateNewSqlTypeMetadata(in_resultType),
            Talvo::Support::AutoPtr<DSI::DSIColumnMetadata>(), std::move(arguments), expected));
    }

    std::string Written(AEScalarFn* in_call)
    {
        // HandleScalarFn is called outside Generate, so the managers are initialised first, as in
        // Item.
        InitializeManagers(*m_world.m_fenro);
        return Outcome([&] {
            std::string text;
            m_world.m_fenro->HandleScalarFn(in_call, text);
            return text;
        });
    }

    FenroWorld m_world;
};

// The calls have fewer arguments than their handlers need and must end in InvalidOperation with
// the handler's name; reading an argument first would go past the end of the list.
TEST_F(HandBuiltCallTest, ShortArgumentListsAreRefusedBeforeAnyIsRead)
{
    struct ShortCase
    {
        SEScalarFnID id;
        const char* name;
        size_t arguments;
        const char* error;
    };
    const ShortCase cases[] = {
        {SE_FN_ATAN2, "ATAN2", 1, "error InvalidOperation FenroSQLizer::HandleAtan2"},
        {SE_FN_CHAR, "CHAR", 0, "error InvalidOperation FenroSQLizer::HandleChar"},
        {SE_FN_LEFT, "LEFT", 1, "error InvalidOperation FenroSQLizer::HandleLeft"},
        {SE_FN_RIGHT, "RIGHT", 1, "error InvalidOperation FenroSQLizer::HandleRight"},
        {SE_FN_WEEK, "WEEK", 0, "error InvalidOperation FenroSQLizer::HandleWeek"},
        {SE_FN_MOD, "MOD", 1, "error InvalidOperation FenroSQLizer::HandleMod"},
        {SE_FN_TIMESTAMPADD, "TIMESTAMPADD", 2, "error InvalidOperation FenroSQLizer::HandleTimestampAdd"},
        {SE_FN_TIMESTAMPDIFF, "TIMESTAMPDIFF", 2, "error InvalidOperation FenroSQLizer::HandleTimestampDiff"},
        {SE_FN_CAST, "CAST", 0, "error InvalidOperation FenroSQLizer::HandleCast"},
    };
    for (const ShortCase& c : cases)
    {
        // The temporary pointer from Call owns the node until the end of the full expression, so
        // the bare pointer stays valid during Written.
        EXPECT_EQ(c.error, Written(Call(c.id, c.name, c.arguments).Get())) << c.name;
    }
}

TEST_F(HandBuiltCallTest, CharacterCastsNeedALiteralTypeName)
{
    // The 1 after the key is the number of arguments the cast was given, appended by Outcome from
    // the message parameters.
    EXPECT_EQ("error CastArgumentsWrongNumber 1", Written(Call(SE_FN_CAST, "CAST", 1, SQL_VARCHAR).Get()));
    // The literal 1 stands where the type name would be; a column there is no literal.
    EXPECT_EQ("CAST(1 AS 1)", Written(Call(SE_FN_CAST, "CAST", 2, SQL_VARCHAR).Get()));
    Talvo::Support::SharedPtr<AEScalarFn> call = Call(SE_FN_CAST, "CAST", 1, SQL_VARCHAR);
    // Another statement is prepared to have a column to copy, which then becomes the second
    // argument, where the type name belongs. The call made before it has its own copy of the
    // literal.
    ASSERT_EQ("", m_world.PrepareFenro("SELECT a FROM t"));
    call->GetArguments()->AddNode(Talvo::Support::SharedPtr<AEValueExpr>(
        FirstOf(m_world.m_built.Get(), AE_NT_VX_COLUMN)->GetAsValueExpr()->Clone()));
    EXPECT_EQ("error CastArgumentTypeMismatch", Written(call.Get()));
}

TEST_F(HandBuiltCallTest, CustomScalarFunctionsAreRefused)
{
    const Talvo::Support::SharedPtr<DSIExtScalarFunction> function(
        new FunctionTest::TestScalarFunction("MYFN", {{SQL_DOUBLE}}, {SQL_DOUBLE}));
    Talvo::Support::AutoPtr<AEValueList> arguments(new AEValueList());
    arguments->AddNode(Talvo::Support::SharedPtr<AEValueExpr>(
        FirstOf(m_world.m_built.Get(), AE_NT_VX_LITERAL)->GetAsValueExpr()->Clone()));
    const Talvo::Support::SharedPtr<AECustomScalarFn> call(new AECustomScalarFn(function, std::move(arguments)));
    std::string text = "kept";
    // HandleCustomScalarFn is called directly and has to throw; the return of text is reached only
    // if it does not.
    EXPECT_EQ("error FenroUnsupportSQLType", Outcome([&] {
                  m_world.m_fenro->HandleCustomScalarFn(call.Get(), text);
                  return text;
              }));
}

/// in_inner wrapped in_depth times between in_open and in_close.
std::string Nested(const std::string& in_open, const std::string& in_inner, const std::string& in_close,
                   int in_depth)
{
    // With a depth of 0 the inner text comes back unchanged; a depth of 2 with "f(", "c" and ")"
    // gives "f(f(c))".
    std::string text = in_inner;
    for (int i = 0; i < in_depth; ++i)
    {
        text = in_open + text + in_close;
    }
    return text;
}

// The forms of these calls on 1.6 repeat an argument, so the text multiplies with each level.
// RIGHT writes its string twice, which for 25 levels means 2^25, or 33554432, copies of c. ATAN2
// writes its first argument eight times, so 10 levels come to 8^10, over a billion. TIMESTAMPDIFF
// by quarter writes its end twice. Without a bound, such short statements would use up time and
// memory.
TEST(FenroSQLizerFunctionsTest, NestedFormsThatRepeatTheirArgumentsStopAtTheBound)
{
    const struct
    {
        const char* name;
        std::string sql;
    } cases[] = {
        {"RIGHT 25", Nested("{fn RIGHT(", "c", ", 1)}", 25)},
        {"ATAN2 10", Nested("{fn ATAN2(", "a", ", 1)}", 10)},
        {"TIMESTAMPDIFF 25", Nested("{fn TIMESTAMPDIFF(SQL_TSI_QUARTER, d, {fn TIMESTAMPADD(SQL_TSI_DAY, ", "a",
                                    ", ts)})}", 25)},
    };
    for (const auto& c : cases)
    {
        FenroWorld world;
        Use(world, SPARK16, NONE, 0);
        const auto start = TalvoTest::ThreadCpuClock::now();
        const std::string text = Item(world, c.sql);
        const auto elapsed = TalvoTest::ThreadCpuClock::now() - start;
        // Two endings are accepted: a text under 1000000 characters within one second, or the
        // refusal for length. The time counts for the first alone.
        EXPECT_TRUE((text.size() < 1000000 && elapsed < std::chrono::seconds(1)) ||
                    (0 == text.rfind("error MaxStatementLenExceeded", 0)))
            << c.name << ": " << text.substr(0, 200) << " after "
            << std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count() << " ms";
    }
}

TEST(FenroSQLizerFunctionsTest, NestedFormsAsDeepAsTheBuildersAcceptAreWrittenOnASmallStack)
{
    // The deepest nesting the builders accept on a 1 MiB stack, then its text there. {fn CONCAT}
    // calls nest one function call per link, which the builders bound.
    const struct
    {
        std::function<std::string(int)> sql;
        // Gives the start of the text expected at that depth. The closing part passed to Nested is
        // empty, since only the opening nest is compared.
        std::function<std::string(int)> written;
    } forms[] = {
        {[](int in_depth) {
             return "SELECT " + Nested("{fn LEFT({fn CHAR(", "a", ")}, 1)}", in_depth) + ", {fn MOD(a, b)} FROM t";
         },
         [](int in_depth) { return "SELECT " + Nested("SUBSTRING(CAST(UNHEX(HEX(CAST(", "", "", in_depth); }},
        {[](int in_depth) { return "SELECT " + Nested("{fn CONCAT(", "c", ", 'x')}", in_depth) + " FROM t"; },
         [](int in_depth) { return "SELECT " + Nested("CONCAT(", C + ", 'x')", "", in_depth); }},
    };
    for (const auto& form : forms)
    {
        int levels = 0;
        std::string written;
        // The depth grows until the builders refuse; the upper limit ends the loop if they do not.
        for (int depth = 1; depth < 2000; ++depth)
        {
            FenroWorld world;
            Use(world, SPARK16, NONE, 0);
            std::string text;
            // Only the translation runs on the small stack, and the text comes back through the
            // captured reference. A stack overflow there would end the test process, so getting
            // past this line is part of the check.
            TalvoTest::OnSmallStack([&] { text = world.Translate(form.sql(depth)); });
            if (0 == text.rfind("build ", 0))
            {
                // The builders must stop with the nesting error; another refusal would mean that
                // the statement failed for some other reason.
                EXPECT_TRUE(HasText(text, "StatementNestedTooDeeply")) << text;
                break;
            }
            // Remembers the last accepted depth, because the refusal is only found one level
            // later.
            levels = depth;
            written = text;
        }
        // Guards against a loop that stops almost at once: at least 11 levels have to be accepted.
        EXPECT_LT(10, levels);
        // Compares the start of the text at the deepest accepted level, so an error from the
        // generator fails here, as it begins with "error" and not with "SELECT".
        EXPECT_EQ(0u, written.rfind(form.written(levels), 0)) << levels << " levels: " << written.substr(0, 200);
    }
}

/// The text the application reads for the error in_raise throws, from the message files.
std::string MessageOf(const std::function<void()>& in_raise)
{
    try
    {
        in_raise();
    }
    catch (const Talvo::Support::ErrorException& e)
    {
        // TALVO_TEST_SOURCE_DIR has to be set, since a std::string cannot be made from a null
        // pointer.
        const char* root = std::getenv("TALVO_TEST_SOURCE_DIR");
        ::setenv("ERRORMESSAGESPATH", (std::string(root) + "/Support/Messages/xml").c_str(), 1);
        Talvo::Support::SharedPtr<DSI::DSIMessageSource> source(new DSI::DSIMessageSource(false));
        // An error carries a component and a key, so its component has to be registered with a
        // message file before the text can be found.
        source->RegisterMessages("GravlinMessages", Talvo::Support::FENRO_ERROR);
        source->RegisterMessages("ThriftExtensionMessages", Talvo::Support::THRIFT_EXTENSION_ERROR);
        source->RegisterMessages("SQLEngineMessages", Talvo::Support::SQL_ENGINE_ERROR);
        source->RegisterMessages("ODBCMessages", Talvo::Support::SUPPORT_ERROR);
        talvo_int32 native = 0;
        const std::string text = e.GetMessageText(source.Get(), "en-US", native).GetAsAnsiString(Talvo::Support::ENC_UTF8);
        ::unsetenv("ERRORMESSAGESPATH");
        Talvo::Support::TalvoSettingReader::Finalize();
        return text;
    }
    // Reached when in_raise throws nothing; the value makes the callers' HasText checks fail.
    return "no error";
}

TEST_F(HandBuiltCallTest, MessagesNameWhatTheGeneratorRefuses)
{
    // Every error the generator raises with parameters, read back as the application sees it.
    Talvo::Support::SharedPtr<AEScalarFn> cast = Call(SE_FN_CAST, "CAST", 1, SQL_VARCHAR);
    EXPECT_TRUE(HasText(MessageOf([&] {
                            // A direct call to HandleScalarFn needs the managers, while the
                            // statements below go through Generate and take no such step.
                            InitializeManagers(*m_world.m_fenro);
                            std::string text;
                            m_world.m_fenro->HandleScalarFn(cast.Get(), text);
                        }),
                        "(100902) CAST or CONVERT was given 1 argument(s)"));

    const struct
    {
        Server server;
        const char* sql;
        const char* text;
    } statements[] = {
        {SPARK300, "SELECT {fn TIMESTAMPADD(SQL_TSI_FRAC_SECOND, 1, ts)} FROM t",
         "(100903) The server has no form of TIMESTAMPADD or TIMESTAMPDIFF for the interval 'SQL_TSI_FRAC_SECOND'."},
        {SPARK14, "SELECT {fn TIMESTAMPDIFF(SQL_TSI_SECOND, ts, ts)} FROM t",
         "(100903) The server has no form of TIMESTAMPADD or TIMESTAMPDIFF for the interval 'SQL_TSI_SECOND'."},
        {SPARK31, "SELECT {fn USER()} FROM t", "(100930) The server's version has no form of the function USER."},
        {SPARK31, "SELECT {fn CONVERT(ts, SQL_TIME)} FROM t",
         "(100920) The statement cannot be written for the server: CONVERT to SQL_TIME cannot be translated."},
        // A node the generator cannot write is named by its construct, never by the operation and
        // source file that refused it.
        {SPARK31, "SELECT a FROM t LIMIT 2, 5",
         "(100920) The statement cannot be written for the server: a row limit that skips rows cannot be translated."},
        {SPARK31, "WITH q AS (SELECT a FROM t) SELECT a FROM q WHERE a = ?",
         "(100920) The statement cannot be written for the server: a WITH clause cannot be translated."},
        {SPARK31, "SELECT STDDEV(a) FROM t WHERE b = ?",
         "(100920) The statement cannot be written for the server: the aggregate function STDDEV cannot be translated."},
    };
    for (const auto& c : statements)
    {
        // The fixture's one world serves the rows in turn, so the server is set again before each
        // prepare.
        Use(m_world, c.server, NONE, 0);
        ASSERT_EQ("", m_world.PrepareFenro(c.sql));
        const std::string text = MessageOf([&] {
            std::string written;
            m_world.m_fenro->Generate(written);
        });
        EXPECT_TRUE(HasText(text, c.text)) << c.sql << ": " << text;
    }

    // One character above the limit is enough for the refusal. The message shows the limit itself,
    // 134217728, which is 128 * 1024 * 1024.
    EXPECT_TRUE(HasText(MessageOf([] { SQLizer::SQLizerCheckTextLength(SQLizer::SQLIZER_MAX_TEXT_LENGTH + 1); }),
                        "(4095) The statement is longer than the data source's limit of 134217728 characters."));
    // This depends on the world's own catalog settings, which the Use of this test does not touch:
    // the check of temporary tables must be on, as without it the text would be written with
    // `cat`.`t`.
    EXPECT_TRUE(HasText(MessageOf([&] { FenroSQLizer::GenerateDropTableStatement("cat", "#temp", "t", m_world.m_settings); }),
                        "(200901) The temporary table or view t belongs to no catalog, so it cannot be named in the catalog cat."));
}
}
