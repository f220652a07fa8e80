/*
 * Pins the default answers to SQLGetInfo codes, and the defaults of further connection properties,
 * against tables written with the names from the ODBC headers. A fixture builds a fresh driver and
 * environment for each test, then looks a code up in the driver's, the environment's and finally
 * the connection's key map. One test checks that each listed code gives the listed type and value,
 * and another counts the answered codes to catch extra ones. The remaining tests ask for
 * connection defaults by property key and show that driver values are copied when the default is
 * made.
 */
#include "DSI/Core/DSIConnProperties.h"

#include "DSI/Core/DSICoreTestSupport.h"
#include "DSI/Core/DSIDriverProperties.h"
#include "DSI/Core/DSIEnvProperties.h"

#include <gtest/gtest.h>

#include <sqlext.h>

#include <string>

// Helper names repeat those of other files of this folder's batch.
namespace SQLGetInfoDefaultsTestScope
{

using namespace Talvo::DSI;
using namespace Talvo::Support;
using namespace TalvoTest;
using TalvoTest::Narrow;

// The default SQLGetInfo answers of a fresh driver, environment and connection, code by code,
// written with the ODBC names of the codes and of the bits so that a wrong code or a wrong bit
// in the property tables shows up here.
namespace
{
    // The conversion bits that the masks below are cut from. Together they fill the low 25 bits,
    // 0x01FFFFFF.
    constexpr talvo_uint64 ALL_CONVERSIONS = SQL_CVT_CHAR | SQL_CVT_NUMERIC | SQL_CVT_DECIMAL | SQL_CVT_INTEGER |
        SQL_CVT_SMALLINT | SQL_CVT_FLOAT | SQL_CVT_REAL | SQL_CVT_DOUBLE | SQL_CVT_VARCHAR | SQL_CVT_LONGVARCHAR |
        SQL_CVT_BINARY | SQL_CVT_VARBINARY | SQL_CVT_BIT | SQL_CVT_TINYINT | SQL_CVT_BIGINT | SQL_CVT_DATE |
        SQL_CVT_TIME | SQL_CVT_TIMESTAMP | SQL_CVT_LONGVARBINARY | SQL_CVT_INTERVAL_YEAR_MONTH |
        SQL_CVT_INTERVAL_DAY_TIME | SQL_CVT_WCHAR | SQL_CVT_WLONGVARCHAR | SQL_CVT_WVARCHAR | SQL_CVT_GUID;

    // Clears the given bits from the full set. The complement also sets the high bits of the
    // 64-bit value, which the mask with ALL_CONVERSIONS removes again: AllBut(SQL_CVT_CHAR) is
    // 0x01FFFFFE.
    constexpr talvo_uint64 AllBut(talvo_uint64 in_excluded)
    {
        return ALL_CONVERSIONS & ~in_excluded;
    }

    // Expected for the two long text types, which convert to everything but the binary kinds:
    // 0x01FFFFFF without 0x00040C00 is 0x01FBF3FF. The shorter text types use the full set.
    constexpr talvo_uint64 LONG_TEXT_CONVERSIONS = AllBut(SQL_CVT_BINARY | SQL_CVT_VARBINARY | SQL_CVT_LONGVARBINARY);
    // Shared by the integer and floating-point rows. The short binary kinds, bit and both interval
    // kinds stay in; the result is 0x00F87FFF.
    constexpr talvo_uint64 NUMERIC_CONVERSIONS =
        AllBut(SQL_CVT_DATE | SQL_CVT_TIME | SQL_CVT_TIMESTAMP | SQL_CVT_LONGVARBINARY | SQL_CVT_GUID);
    // For the decimal and numeric rows. It is NUMERIC_CONVERSIONS with binary, varbinary and bit
    // taken out as well, which gives 0x00F863FF.
    constexpr talvo_uint64 EXACT_CONVERSIONS = AllBut(SQL_CVT_BINARY | SQL_CVT_VARBINARY | SQL_CVT_BIT | SQL_CVT_DATE |
                                                      SQL_CVT_TIME | SQL_CVT_TIMESTAMP | SQL_CVT_LONGVARBINARY |
                                                      SQL_CVT_GUID);
    // A list of exclusions and not an expected value. Each of the two interval rows passes it to
    // AllBut together with the other interval kind, so an interval converts to its own kind but
    // not to the other.
    constexpr talvo_uint64 NOT_FROM_INTERVALS = SQL_CVT_FLOAT | SQL_CVT_REAL | SQL_CVT_DOUBLE | SQL_CVT_BIT |
        SQL_CVT_DATE | SQL_CVT_TIME | SQL_CVT_TIMESTAMP | SQL_CVT_LONGVARBINARY | SQL_CVT_GUID;
    // Built up from single bits instead of cut down from the full set. The date, time, timestamp
    // and GUID rows add their own targets to it. The long binary kind is left out here and added
    // in the next constant.
    constexpr talvo_uint64 TEXT_AND_SHORT_BINARY = SQL_CVT_CHAR | SQL_CVT_VARCHAR | SQL_CVT_LONGVARCHAR |
        SQL_CVT_BINARY | SQL_CVT_VARBINARY | SQL_CVT_WCHAR | SQL_CVT_WLONGVARCHAR | SQL_CVT_WVARCHAR;
    constexpr talvo_uint64 BINARY_CONVERSIONS = TEXT_AND_SHORT_BINARY | SQL_CVT_LONGVARBINARY;

    // The sixteen literal flags together make 0xFFFF.
    constexpr talvo_uint64 ALL_DATETIME_LITERALS = SQL_DL_SQL92_DATE | SQL_DL_SQL92_TIME | SQL_DL_SQL92_TIMESTAMP |
        SQL_DL_SQL92_INTERVAL_YEAR | SQL_DL_SQL92_INTERVAL_MONTH | SQL_DL_SQL92_INTERVAL_DAY |
        SQL_DL_SQL92_INTERVAL_HOUR | SQL_DL_SQL92_INTERVAL_MINUTE | SQL_DL_SQL92_INTERVAL_SECOND |
        SQL_DL_SQL92_INTERVAL_YEAR_TO_MONTH | SQL_DL_SQL92_INTERVAL_DAY_TO_HOUR | SQL_DL_SQL92_INTERVAL_DAY_TO_MINUTE |
        SQL_DL_SQL92_INTERVAL_DAY_TO_SECOND | SQL_DL_SQL92_INTERVAL_HOUR_TO_MINUTE |
        SQL_DL_SQL92_INTERVAL_HOUR_TO_SECOND | SQL_DL_SQL92_INTERVAL_MINUTE_TO_SECOND;

    // Twenty-four flags without a gap, 0x00FFFFFF.
    constexpr talvo_uint64 ALL_NUMERIC_FUNCTIONS = SQL_FN_NUM_ABS | SQL_FN_NUM_ACOS | SQL_FN_NUM_ASIN |
        SQL_FN_NUM_ATAN | SQL_FN_NUM_ATAN2 | SQL_FN_NUM_CEILING | SQL_FN_NUM_COS | SQL_FN_NUM_COT | SQL_FN_NUM_EXP |
        SQL_FN_NUM_FLOOR | SQL_FN_NUM_LOG | SQL_FN_NUM_MOD | SQL_FN_NUM_SIGN | SQL_FN_NUM_SIN | SQL_FN_NUM_SQRT |
        SQL_FN_NUM_TAN | SQL_FN_NUM_PI | SQL_FN_NUM_RAND | SQL_FN_NUM_DEGREES | SQL_FN_NUM_LOG10 | SQL_FN_NUM_POWER |
        SQL_FN_NUM_RADIANS | SQL_FN_NUM_ROUND | SQL_FN_NUM_TRUNCATE;

    // Nine flags, 0x1FF, expected for both the add and the difference intervals.
    constexpr talvo_uint64 ALL_TIMESTAMP_INTERVALS = SQL_FN_TSI_FRAC_SECOND | SQL_FN_TSI_SECOND | SQL_FN_TSI_MINUTE |
        SQL_FN_TSI_HOUR | SQL_FN_TSI_DAY | SQL_FN_TSI_WEEK | SQL_FN_TSI_MONTH | SQL_FN_TSI_QUARTER | SQL_FN_TSI_YEAR;

    // Every SQL_FN_TD_* bit below SQL_FN_TD_EXTRACT.
    constexpr talvo_uint64 TWENTY_TIMEDATE_FUNCTIONS = SQL_FN_TD_NOW | SQL_FN_TD_CURDATE | SQL_FN_TD_DAYOFMONTH |
        SQL_FN_TD_DAYOFWEEK | SQL_FN_TD_DAYOFYEAR | SQL_FN_TD_MONTH | SQL_FN_TD_QUARTER | SQL_FN_TD_WEEK |
        SQL_FN_TD_YEAR | SQL_FN_TD_CURTIME | SQL_FN_TD_HOUR | SQL_FN_TD_MINUTE | SQL_FN_TD_SECOND |
        SQL_FN_TD_TIMESTAMPADD | SQL_FN_TD_TIMESTAMPDIFF | SQL_FN_TD_DAYNAME | SQL_FN_TD_MONTHNAME |
        SQL_FN_TD_CURRENT_DATE | SQL_FN_TD_CURRENT_TIME | SQL_FN_TD_CURRENT_TIMESTAMP;

    // One expected attribute value. The type decides which of the other two fields counts: the
    // text for ATTR_WSTRING, the number for the integer kinds.
    struct Expected
    {
        AttributeType m_type;
        // Wide enough for each integer kind used here. Signed values travel through it as unsigned
        // and are cast back when compared.
        talvo_uint64 m_number;
        const char* m_text;
    };

    // These helpers tie a value to its attribute type, so that a table row states both. The field
    // that does not apply is set to 0 or to null.
    constexpr Expected Text(const char* in_text) { return Expected{ ATTR_WSTRING, 0, in_text }; }
    constexpr Expected U16(talvo_uint64 in_value) { return Expected{ ATTR_UINT16, in_value, nullptr }; }
    constexpr Expected U32(talvo_uint64 in_value) { return Expected{ ATTR_UINT32, in_value, nullptr }; }
    // A negative argument would wrap, -1 becoming 2^64 - 1, and the cast to talvo_int64 in
    // ExpectValue turns it back into -1.
    constexpr Expected I16(talvo_uint64 in_value) { return Expected{ ATTR_INT16, in_value, nullptr }; }
    constexpr Expected I32(talvo_uint64 in_value) { return Expected{ ATTR_INT32, in_value, nullptr }; }
    constexpr Expected UNative(talvo_uint64 in_value) { return Expected{ ATTR_UINT_NATIVE, in_value, nullptr }; }

    struct InfoCase
    {
        talvo_int32 m_code;
        Expected m_expected;
    };

    // Each code may appear once and must lie between -1 and 20000, because NoOtherCodeIsAnswered
    // compares the number of rows with the number of codes answered in that range. The string
    // function row uses arithmetic on bits: SQL_FN_STR_CHAR is 0x4000, so shifting it gives 0x8000
    // and subtracting SQL_FN_STR_CONCAT, which is 1, gives 0x7FFF, all the flags from CONCAT up to
    // CHAR. The three named flags after it raise this to 0x77FFF; SQL_FN_STR_DIFFERENCE, 0x8000,
    // is not among them.
    const InfoCase INFO_CASES[] = {
        // Answered by the driver.
        { SQL_ACTIVE_ENVIRONMENTS, U16(0) },
        { SQL_ASYNC_MODE, U32(SQL_AM_STATEMENT) },
        { SQL_ASYNC_DBC_FUNCTIONS, U32(SQL_ASYNC_DBC_CAPABLE) },
        { SQL_DRIVER_ODBC_VER, Text("03.80") },
        { SQL_FILE_USAGE, U16(SQL_FILE_NOT_SUPPORTED) },
        { SQL_ODBC_INTERFACE_CONFORMANCE, U32(SQL_OIC_CORE) },
        { SQL_STANDARD_CLI_CONFORMANCE, U32(SQL_SCC_ISO92_CLI) },
        { SQL_XOPEN_CLI_YEAR, Text("1995") },
        // Answered by the environment.
        { SQL_MAX_DRIVER_CONNECTIONS, U16(0) },
        // Answered by the connection.
        { SQL_ACCESSIBLE_PROCEDURES, Text("Y") },
        { SQL_ACCESSIBLE_TABLES, Text("Y") },
        { SQL_AGGREGATE_FUNCTIONS, U32(SQL_AF_ALL | SQL_AF_AVG | SQL_AF_COUNT | SQL_AF_DISTINCT | SQL_AF_MAX | SQL_AF_MIN | SQL_AF_SUM) },
        { SQL_ALTER_DOMAIN, U32(SQL_AD_CONSTRAINT_NAME_DEFINITION) },
        { SQL_ALTER_TABLE, U32(SQL_AT_SET_COLUMN_DEFAULT) },
        { SQL_BOOKMARK_PERSISTENCE, U32(0) },
        { SQL_CATALOG_LOCATION, U16(SQL_CL_START) },
        { SQL_CATALOG_NAME, Text("Y") },
        { SQL_CATALOG_NAME_SEPARATOR, Text(".") },
        { SQL_CATALOG_TERM, Text("catalog") },
        { SQL_CATALOG_USAGE, U32(SQL_CU_DML_STATEMENTS | SQL_CU_PROCEDURE_INVOCATION | SQL_CU_TABLE_DEFINITION | SQL_CU_INDEX_DEFINITION | SQL_CU_PRIVILEGE_DEFINITION) },
        { SQL_COLLATION_SEQ, Text("UTF-16LE_BINARY") },
        { SQL_COLUMN_ALIAS, Text("Y") },
        { SQL_CONCAT_NULL_BEHAVIOR, U16(SQL_CB_NULL) },
        { SQL_DATABASE_NAME, Text("") },
        { SQL_CONVERT_FUNCTIONS, U32(SQL_FN_CVT_CONVERT | SQL_FN_CVT_CAST) },
        { SQL_CORRELATION_NAME, U16(SQL_CN_ANY) },
        { SQL_CREATE_ASSERTION, U32(0) },
        { SQL_CREATE_CHARACTER_SET, U32(0) },
        { SQL_CREATE_COLLATION, U32(0) },
        { SQL_CREATE_DOMAIN, U32(0) },
        { SQL_CREATE_SCHEMA, U32(0) },
        { SQL_CREATE_TABLE, U32(0) },
        { SQL_CREATE_TRANSLATION, U32(0) },
        { SQL_CREATE_VIEW, U32(0) },
        { SQL_CURSOR_COMMIT_BEHAVIOR, U16(SQL_CB_CLOSE) },
        { SQL_CURSOR_ROLLBACK_BEHAVIOR, U16(SQL_CB_CLOSE) },
        { SQL_CURSOR_SENSITIVITY, UNative(SQL_UNSPECIFIED) },
        { SQL_DATA_SOURCE_READ_ONLY, Text("Y") },
        { SQL_DBMS_NAME, Text("TEXT") },
        { SQL_DBMS_VER, Text("00.00.0000") },
        { SQL_DATETIME_LITERALS, U32(ALL_DATETIME_LITERALS) },
        { SQL_DDL_INDEX, U32(0) },
        { SQL_DEFAULT_TXN_ISOLATION, U32(SQL_TXN_READ_UNCOMMITTED) },
        { SQL_DESCRIBE_PARAMETER, Text("Y") },
        { SQL_DROP_ASSERTION, U32(0) },
        { SQL_DROP_CHARACTER_SET, U32(0) },
        { SQL_DROP_COLLATION, U32(0) },
        { SQL_DROP_DOMAIN, U32(0) },
        { SQL_DROP_SCHEMA, U32(0) },
        { SQL_DROP_TABLE, U32(0) },
        { SQL_DROP_TRANSLATION, U32(0) },
        { SQL_DROP_VIEW, U32(0) },
        { SQL_EXPRESSIONS_IN_ORDERBY, Text("Y") },
        { SQL_GROUP_BY, U16(SQL_GB_GROUP_BY_CONTAINS_SELECT) },
        { SQL_IDENTIFIER_CASE, U16(SQL_IC_MIXED) },
        { SQL_IDENTIFIER_QUOTE_CHAR, Text("\"") },
        { SQL_INDEX_KEYWORDS, U32(SQL_IK_NONE) },
        { SQL_INSERT_STATEMENT, U32(SQL_IS_INSERT_LITERALS | SQL_IS_INSERT_SEARCHED | SQL_IS_SELECT_INTO) },
        { SQL_INTEGRITY, Text("N") },
        { SQL_KEYWORDS, Text("") },
        { SQL_LIKE_ESCAPE_CLAUSE, Text("Y") },
        { SQL_MAX_ASYNC_CONCURRENT_STATEMENTS, U32(0) },
        { SQL_MAX_BINARY_LITERAL_LEN, U32(0) },
        { SQL_MAX_CATALOG_NAME_LEN, U16(0) },
        { SQL_MAX_CHAR_LITERAL_LEN, U32(0) },
        { SQL_MAX_COLUMN_NAME_LEN, U16(0) },
        { SQL_MAX_COLUMNS_IN_GROUP_BY, U16(0) },
        { SQL_MAX_COLUMNS_IN_INDEX, U16(0) },
        { SQL_MAX_COLUMNS_IN_ORDER_BY, U16(0) },
        { SQL_MAX_COLUMNS_IN_SELECT, U16(0) },
        { SQL_MAX_COLUMNS_IN_TABLE, U16(0) },
        { SQL_MAX_CONCURRENT_ACTIVITIES, U16(0) },
        { SQL_MAX_CURSOR_NAME_LEN, U16(0) },
        { SQL_MAX_IDENTIFIER_LEN, U16(255) },
        { SQL_MAX_INDEX_SIZE, U32(0) },
        { SQL_MAX_PROCEDURE_NAME_LEN, U16(0) },
        { SQL_MAX_ROW_SIZE, U32(0) },
        { SQL_MAX_ROW_SIZE_INCLUDES_LONG, Text("N") },
        { SQL_MAX_SCHEMA_NAME_LEN, U16(256) },
        { SQL_MAX_STATEMENT_LEN, U32(0) },
        { SQL_MAX_TABLE_NAME_LEN, U16(0) },
        { SQL_MAX_TABLES_IN_SELECT, U16(0) },
        { SQL_MAX_USER_NAME_LEN, U16(0) },
        { SQL_MULT_RESULT_SETS, Text("N") },
        { SQL_MULTIPLE_ACTIVE_TXN, Text("Y") },
        { SQL_NON_NULLABLE_COLUMNS, U16(SQL_NNC_NULL) },
        { SQL_NULL_COLLATION, U16(SQL_NC_LOW) },
        { SQL_NUMERIC_FUNCTIONS, U32(ALL_NUMERIC_FUNCTIONS) },
        { SQL_ODBC_SQL_CONFORMANCE, I16(SQL_OSC_CORE) },
        { SQL_OJ_CAPABILITIES, U32(SQL_OJ_LEFT | SQL_OJ_RIGHT | SQL_OJ_FULL | SQL_OJ_NESTED | SQL_OJ_NOT_ORDERED | SQL_OJ_INNER | SQL_OJ_ALL_COMPARISON_OPS) },
        { SQL_ORDER_BY_COLUMNS_IN_SELECT, Text("N") },
        { SQL_OUTER_JOINS, Text("F") },
        { SQL_PARAM_ARRAY_ROW_COUNTS, U32(SQL_PARC_BATCH) },
        { SQL_PROCEDURE_TERM, Text("") },
        { SQL_PROCEDURES, Text("N") },
        { SQL_QUOTED_IDENTIFIER_CASE, U16(SQL_IC_SENSITIVE) },
        { SQL_SCHEMA_TERM, Text("schema") },
        { SQL_SCHEMA_USAGE, U32(SQL_SU_DML_STATEMENTS | SQL_SU_PROCEDURE_INVOCATION | SQL_SU_TABLE_DEFINITION | SQL_SU_INDEX_DEFINITION | SQL_SU_PRIVILEGE_DEFINITION) },
        { SQL_SERVER_NAME, Text("") },
        { SQL_SPECIAL_CHARACTERS, Text("") },
        { SQL_SQL_CONFORMANCE, U32(SQL_SC_SQL92_ENTRY) },
        { SQL_STRING_FUNCTIONS, U32(((SQL_FN_STR_CHAR << 1) - SQL_FN_STR_CONCAT) | SQL_FN_STR_LOCATE_2 | SQL_FN_STR_SOUNDEX | SQL_FN_STR_SPACE) },
        { SQL_SUBQUERIES, U32(SQL_SQ_COMPARISON | SQL_SQ_EXISTS | SQL_SQ_IN | SQL_SQ_QUANTIFIED | SQL_SQ_CORRELATED_SUBQUERIES) },
        { SQL_CONVERT_BIGINT, U32(NUMERIC_CONVERSIONS) },
        { SQL_CONVERT_BINARY, U32(BINARY_CONVERSIONS) },
        { SQL_CONVERT_BIT, U32(AllBut(SQL_CVT_DATE | SQL_CVT_TIME | SQL_CVT_TIMESTAMP | SQL_CVT_INTERVAL_YEAR_MONTH | SQL_CVT_INTERVAL_DAY_TIME | SQL_CVT_GUID)) },
        { SQL_CONVERT_CHAR, U32(ALL_CONVERSIONS) },
        { SQL_CONVERT_GUID, U32(TEXT_AND_SHORT_BINARY | SQL_CVT_GUID) },
        { SQL_CONVERT_DATE, U32(TEXT_AND_SHORT_BINARY | SQL_CVT_DATE | SQL_CVT_TIMESTAMP) },
        { SQL_CONVERT_DECIMAL, U32(EXACT_CONVERSIONS) },
        { SQL_CONVERT_DOUBLE, U32(NUMERIC_CONVERSIONS) },
        { SQL_CONVERT_FLOAT, U32(NUMERIC_CONVERSIONS) },
        { SQL_CONVERT_INTEGER, U32(NUMERIC_CONVERSIONS) },
        { SQL_CONVERT_INTERVAL_YEAR_MONTH, U32(AllBut(NOT_FROM_INTERVALS | SQL_CVT_INTERVAL_DAY_TIME)) },
        { SQL_CONVERT_INTERVAL_DAY_TIME, U32(AllBut(NOT_FROM_INTERVALS | SQL_CVT_INTERVAL_YEAR_MONTH)) },
        { SQL_CONVERT_LONGVARBINARY, U32(BINARY_CONVERSIONS) },
        { SQL_CONVERT_LONGVARCHAR, U32(LONG_TEXT_CONVERSIONS) },
        { SQL_CONVERT_NUMERIC, U32(EXACT_CONVERSIONS) },
        { SQL_CONVERT_REAL, U32(NUMERIC_CONVERSIONS) },
        { SQL_CONVERT_SMALLINT, U32(NUMERIC_CONVERSIONS) },
        { SQL_CONVERT_TIME, U32(TEXT_AND_SHORT_BINARY | SQL_CVT_TIME | SQL_CVT_TIMESTAMP) },
        { SQL_CONVERT_TIMESTAMP, U32(TEXT_AND_SHORT_BINARY | SQL_CVT_DATE | SQL_CVT_TIME | SQL_CVT_TIMESTAMP) },
        { SQL_CONVERT_TINYINT, U32(NUMERIC_CONVERSIONS) },
        { SQL_CONVERT_VARBINARY, U32(BINARY_CONVERSIONS) },
        { SQL_CONVERT_VARCHAR, U32(ALL_CONVERSIONS) },
        { SQL_CONVERT_WCHAR, U32(ALL_CONVERSIONS) },
        { SQL_CONVERT_WLONGVARCHAR, U32(LONG_TEXT_CONVERSIONS) },
        { SQL_CONVERT_WVARCHAR, U32(ALL_CONVERSIONS) },
        { SQL_SYSTEM_FUNCTIONS, U32(SQL_FN_SYS_USERNAME | SQL_FN_SYS_DBNAME | SQL_FN_SYS_IFNULL) },
        { SQL_TABLE_TERM, Text("table") },
        { SQL_TIMEDATE_ADD_INTERVALS, U32(ALL_TIMESTAMP_INTERVALS) },
        { SQL_TIMEDATE_DIFF_INTERVALS, U32(ALL_TIMESTAMP_INTERVALS) },
        { SQL_TIMEDATE_FUNCTIONS, U32(TWENTY_TIMEDATE_FUNCTIONS) },
        { SQL_TXN_CAPABLE, U16(SQL_TC_NONE) },
        { SQL_TXN_ISOLATION_OPTION, U32(SQL_TXN_READ_UNCOMMITTED) },
        { SQL_UNION, U32(SQL_U_UNION | SQL_U_UNION_ALL) },
        { SQL_USER_NAME, Text("") },
        { SQL_BATCH_ROW_COUNT, U32(0) },
        { SQL_BATCH_SUPPORT, U32(0) },
        { SQL_DYNAMIC_CURSOR_ATTRIBUTES1, U32(0) },
        { SQL_DYNAMIC_CURSOR_ATTRIBUTES2, U32(0) },
        { SQL_FORWARD_ONLY_CURSOR_ATTRIBUTES1, U32(0) },
        { SQL_FORWARD_ONLY_CURSOR_ATTRIBUTES2, U32(0) },
        { SQL_INFO_SCHEMA_VIEWS, U32(0) },
        { SQL_KEYSET_CURSOR_ATTRIBUTES1, U32(0) },
        { SQL_KEYSET_CURSOR_ATTRIBUTES2, U32(0) },
        { SQL_PARAM_ARRAY_SELECTS, U32(SQL_PAS_NO_SELECT) },
        { SQL_ROW_UPDATES, Text("N") },
        { SQL_SEARCH_PATTERN_ESCAPE, Text("\\") },
        { SQL_STATIC_CURSOR_ATTRIBUTES1, U32(0) },
        { SQL_STATIC_CURSOR_ATTRIBUTES2, U32(0) },
        { SQL_SQL92_DATETIME_FUNCTIONS, U32(SQL_SDF_CURRENT_DATE | SQL_SDF_CURRENT_TIME | SQL_SDF_CURRENT_TIMESTAMP) },
        { SQL_SQL92_FOREIGN_KEY_DELETE_RULE, U32(0) },
        { SQL_SQL92_FOREIGN_KEY_UPDATE_RULE, U32(0) },
        { SQL_SQL92_NUMERIC_VALUE_FUNCTIONS, U32(0) },
        { SQL_SQL92_PREDICATES, U32(SQL_SP_EXISTS | SQL_SP_ISNOTNULL | SQL_SP_ISNULL | SQL_SP_UNIQUE | SQL_SP_LIKE | SQL_SP_IN | SQL_SP_BETWEEN | SQL_SP_COMPARISON | SQL_SP_QUANTIFIED_COMPARISON) },
        { SQL_SQL92_GRANT, U32(SQL_SG_WITH_GRANT_OPTION) },
        { SQL_SQL92_RELATIONAL_JOIN_OPERATORS, U32(SQL_SRJO_CROSS_JOIN | SQL_SRJO_FULL_OUTER_JOIN | SQL_SRJO_INNER_JOIN | SQL_SRJO_LEFT_OUTER_JOIN | SQL_SRJO_RIGHT_OUTER_JOIN) },
        { SQL_SQL92_REVOKE, U32(SQL_SR_GRANT_OPTION_FOR) },
        { SQL_SQL92_ROW_VALUE_CONSTRUCTOR, U32(SQL_SRVC_VALUE_EXPRESSION | SQL_SRVC_NULL | SQL_SRVC_DEFAULT | SQL_SRVC_ROW_SUBQUERY) },
        { SQL_SQL92_STRING_FUNCTIONS, U32(SQL_SSF_LOWER | SQL_SSF_UPPER) },
        { SQL_SQL92_VALUE_EXPRESSIONS, U32(SQL_SVE_CASE | SQL_SVE_COALESCE | SQL_SVE_NULLIF) },
        { SQL_DRIVER_NAME, Text("TestDriver") },
        { SQL_DRIVER_VER, Text("10.03.1003") },
    };

    // Gives each test its own driver and environment, so a property changed in one test does not
    // show up in the next.
    class SQLGetInfoDefaultsTest : public DSICoreTest
    {
    protected:
        void SetUp() override
        {
            DSICoreTest::SetUp();
            m_driver.reset(new TestDriver());
            // This is the name that the SQL_DRIVER_NAME row expects. That row is answered by the
            // connection default, which is made from this driver.
            m_driver->SetProperty(DSI_DRIVER_DRIVER_NAME,
                                  AttributeData::MakeNewWStringAttributeData(talvo_wstring("TestDriver")).Detach());
            // Built from a raw pointer to the driver, so the driver has to exist first.
            m_environment.reset(new TestEnvironment(m_driver.get()));
        }

        void TearDown() override
        {
            // The reverse of SetUp: the environment goes before the driver it was given, and the
            // base class comes last.
            m_environment.reset();
            m_driver.reset();
            DSICoreTest::TearDown();
        }

        /// The answer to in_code, asked in the ODBC layer's order: driver, environment,
        /// connection defaults. Null when none answers.
        const AttributeData* Answer(talvo_int32 in_code, AutoPtr<AttributeData>& out_owned)
        {
            // The starting key is a placeholder. It is used only after the mapping has returned
            // true and so has supplied the real key; the same holds for the two keys below.
            DSIDriverPropertyKey driverKey = DSI_DRIVER_ACTIVE_ENVIRONMENTS;
            if (DSIDriverProperties::GetInstance().MapDriverInfoKeyToDSIDriverPropKey(in_code, driverKey))
            {
                // A pointer to the property held by the driver. Nothing is put into out_owned here
                // or in the environment branch.
                return m_driver->GetProperty(driverKey);
            }
            DSIEnvPropertyKey envKey = DSI_ENV_OUTPUT_NTS;
            if (DSIEnvProperties::GetInstance().MapEnvInfoKeyToDSIEnvPropKey(in_code, envKey))
            {
                return m_environment->GetProperty(envKey);
            }
            DSIConnPropertyKey connKey = DSI_CONN_ALL;
            if (DSIConnProperties::MapConnInfoKeyToDSIConnPropKey(in_code, connKey))
            {
                // The default is a new object, so the caller's AutoPtr keeps it and the returned
                // pointer stays valid only as long as that AutoPtr holds it. The string passed
                // here is the text that the SQL_COLLATION_SEQ row expects.
                out_owned = DSIConnProperties::MakeDefaultPropertyValue(connKey, *m_driver, talvo_wstring("UTF-16LE_BINARY"));
                return out_owned.Get();
            }
            return nullptr;
        }

        static void ExpectValue(const Expected& in_expected, const AttributeData& in_value)
        {
            // The type is checked first, because it selects the getter below. A mismatch leaves
            // this helper but not the test that called it, so a loop over a table goes on with its
            // next row.
            ASSERT_EQ(in_expected.m_type, in_value.GetType());
            switch (in_expected.m_type)
            {
                case ATTR_WSTRING:
                    // Distinguishes an empty text from a null one: rows that expect an empty
                    // string need a value that is present and has no characters.
                    EXPECT_FALSE(in_value.GetWStringValue().IsNull());
                    EXPECT_EQ(in_expected.m_text, Narrow(in_value.GetWStringValue()));
                    break;
                case ATTR_UINT16:
                    EXPECT_EQ(in_expected.m_number, in_value.GetUInt16Value());
                    break;
                case ATTR_UINT32:
                    EXPECT_EQ(in_expected.m_number, in_value.GetUInt32Value());
                    break;
                case ATTR_INT16:
                    // The cast restores the sign, so that both sides are compared as signed
                    // numbers.
                    EXPECT_EQ(static_cast<talvo_int64>(in_expected.m_number), in_value.GetInt16Value());
                    break;
                case ATTR_INT32:
                    EXPECT_EQ(static_cast<talvo_int64>(in_expected.m_number), in_value.GetInt32Value());
                    break;
                case ATTR_UINT_NATIVE:
                    EXPECT_EQ(in_expected.m_number, in_value.GetUIntNativeValue());
                    break;
                default:
                    // Reached when a row uses a type that has no case above. Failing here keeps
                    // such a row from passing without any comparison.
                    ADD_FAILURE() << "unexpected kind";
            }
        }

        std::unique_ptr<TestDriver> m_driver;
        std::unique_ptr<TestEnvironment> m_environment;
    };

    TEST_F(SQLGetInfoDefaultsTest, EveryCodeAnswersItsDefault)
    {
        for (const InfoCase& c : INFO_CASES)
        {
            SCOPED_TRACE(c.m_code);
            // Declared inside the loop and before the pointer: it holds a connection default until
            // ExpectValue is done with it, and frees it before the next row.
            AutoPtr<AttributeData> owned;
            const AttributeData* value = Answer(c.m_code, owned);
            // The value is dereferenced on the next line. A null answer therefore ends the test,
            // and the trace names the code that had none.
            ASSERT_NE(nullptr, value);
            ExpectValue(c.m_expected, *value);
        }
    }

    TEST_F(SQLGetInfoDefaultsTest, NoOtherCodeIsAnswered)
    {
        int answered = 0;
        // Starts at -1 to cover a negative code as well as zero. The upper end lies above the
        // codes in the table.
        for (talvo_int32 code = -1; code <= 20000; ++code)
        {
            AutoPtr<AttributeData> owned;
            // Counts answers without looking at their values, which the test above does.
            if (nullptr != Answer(code, owned))
            {
                ++answered;
            }
        }
        // The test above shows that each row is answered. If the counts agree as well, no code
        // outside the table has an answer in this range; a single extra mapping would make the
        // count one higher than the number of rows.
        EXPECT_EQ(static_cast<int>(sizeof(INFO_CASES) / sizeof(INFO_CASES[0])), answered);
    }

    // Asks by connection property key and not by SQLGetInfo code, so the key maps used by Answer
    // play no part here.
    TEST_F(SQLGetInfoDefaultsTest, AttributeAndInternalDefaults)
    {
        struct Case
        {
            DSIConnPropertyKey m_key;
            Expected m_expected;
        };
        const Case cases[] = {
            { DSI_CONN_ADVANCED_CURSOR_TYPES, U16(0) },
            { DSI_CONN_ACCESS_MODE, U32(SQL_MODE_READ_WRITE) },
            { DSI_CONN_ANSI_APP, I32(0) },
            { DSI_CONN_AUTO_IPD, U32(SQL_TRUE) },
            { DSI_CONN_AUTOCOMMIT, U32(SQL_AUTOCOMMIT_ON) },
            { DSI_CONN_CONNECTION_DEAD, U32(SQL_CD_FALSE) },
            { DSI_CONN_CONNECTION_TIMEOUT, U32(0) },
            { DSI_CONN_LOGIN_TIMEOUT, U32(0) },
            { DSI_CONN_PACKET_SIZE, U32(4096) },
            { DSI_CONN_QUIET_MODE, UNative(0) },
            { DSI_CONN_TRANSACTION_ISOLATION, U32(SQL_TXN_READ_UNCOMMITTED) },
            { DSI_CONN_MAX_PARAMSET_COUNT, U32(0) },
            { DSI_CONN_SHOULD_COMPRESS, U16(0) },
            { DSI_CONN_CONNECTION_STRING, Text("") },
            { DSI_CONN_REFRESH_MODEL, I16(1) },
            { DSI_CONN_TRANSLATE_LIB, Text("") },
            { DSI_CONN_TRANSLATE_OPTION, U32(0) },
            { DSI_CONN_RETURN_ESCAPE_CLAUSE, U32(0) },
            { DSI_CONN_ALLOW_CURSOR_ABANDONMENT, U32(0) },
            { DSI_CONN_ODBC_PARAMSET_EXECUTION_ERROR_BEHAVIOUR, U32(0) },
            { DSI_CONN_STOP_ON_ERROR, U32(0) },
            { DSI_CONN_ODBC_VALIDATE_PARAMETER_COUNT, U32(0) },
            { DSI_CONN_KEEP_NUMSTRING_LEADING_ZERO, U32(0) },
            { DSI_CONN_PAD_LEADING_INTERVAL_FIELD, U32(0) },
            { DSI_CONN_KEEP_TIMESTAMPSTRING_FRACTION_ZERO, U32(0) },
            { DSI_CONN_KEEP_TIMESTRING_FRACTION_ZERO, U32(0) },
            { DSI_CONN_TRUNCATE_NUMSTRING_ZERO, U32(1) },
            { DSI_CONN_ENABLE_DEFAULT_ENCODING_FOR_BINARY_CONVERSION, U32(0) },
            { DSI_CONN_WIDE_STRING_DATA_ENCODING, I16(ENC_UTF16_LE) },
        };
        for (const Case& c : cases)
        {
            // The trace shows the property's name, which is easier to find in the table than a key
            // number.
            SCOPED_TRACE(Narrow(DSIConnProperties::GetPropertyName(c.m_key)));
            // The string argument has no influence on these keys: no row expects the text passed
            // here.
            AutoPtr<AttributeData> value =
                DSIConnProperties::MakeDefaultPropertyValue(c.m_key, *m_driver, talvo_wstring("unused"));
            ExpectValue(c.m_expected, *value);
        }

        // The two encodings have no fixed value to put in the table. The first must follow the
        // driver's own property and the second the application encoding held by talvo_wstring, so
        // each is compared with its source.
        EXPECT_EQ(m_driver->GetProperty(DSI_DRIVER_STRING_DATA_ENCODING)->GetInt16Value(),
                  DSIConnProperties::MakeDefaultPropertyValue(DSI_CONN_STRING_DATA_ENCODING, *m_driver, talvo_wstring())
                      ->GetInt16Value());
        EXPECT_EQ(talvo_wstring::s_appCharEncoding,
                  DSIConnProperties::MakeDefaultPropertyValue(DSI_CONN_APP_CHAR_ENCODING, *m_driver, talvo_wstring())
                      ->GetInt16Value());
        // DSI_CONN_ALL has no default value, and asking for one throws instead of returning null.
        // Answer starts from this key but overwrites it before use.
        EXPECT_THROW(DSIConnProperties::MakeDefaultPropertyValue(DSI_CONN_ALL, *m_driver, talvo_wstring()),
                     std::runtime_error);
    }

    TEST_F(SQLGetInfoDefaultsTest, DriverCopiesAreTakenWhenTheDefaultIsMade)
    {
        AutoPtr<AttributeData> before =
            DSIConnProperties::MakeDefaultPropertyValue(DSI_CONN_DRIVER_VER, *m_driver, talvo_wstring());
        // Different addresses: the default is an object of its own and not the driver's property
        // handed out again.
        EXPECT_NE(m_driver->GetProperty(DSI_DRIVER_DRIVER_VER), before.Get());

        // Changes the driver between the two requests. The parts 2, 5, 0 and 17 come out as
        // 02.05.0017, padded with zeros.
        m_driver->SetDefaultDriverVersion(2, 5, 0, 17);
        AutoPtr<AttributeData> after =
            DSIConnProperties::MakeDefaultPropertyValue(DSI_CONN_DRIVER_VER, *m_driver, talvo_wstring());
        // The value made earlier keeps the old version, while a new request sees the change. A
        // default is thus a snapshot, and one that is already made does not follow later changes
        // to the driver.
        EXPECT_EQ("10.03.1003", Narrow(before->GetWStringValue()));
        EXPECT_EQ("02.05.0017", Narrow(after->GetWStringValue()));
    }
}
}
