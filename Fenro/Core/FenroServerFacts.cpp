// What the connection learns about the server after the backend connection is made: its name,
// Spark, Hive and protocol versions, its system environment, and the settings and connection
// properties (SQLGetInfo answers) that follow from them.

#include "Fenro/Core/FenroConnection.h"

#include "DSI/Core/DSIConnPropertyKey.h"
#include "DSI/Core/DSIPropertyUtilities.h"
#include "DriverSupport/Core/DSConnectionUtils.h"
#include "DriverSupport/Logging/DSLogger.h"
#include "Fenro/Core/FenroCurrentDatabaseManager.h"
#include "Fenro/Core/FenroStatement.h"
#include "Fenro/Core/IFenroEngineServices.h"
#include "Fenro/Core/IFenroHiveClientFactory.h"
#include "Fenro/Utils/FenroKeys.h"
#include "Fenro/Utils/FenroUtils.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/Logging/LogHelpers.h"
#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Support/PlatformAbstraction/CriticalSection.h"
#include "Support/PlatformAbstraction/NumberConverter.h"
#include "Support/PlatformAbstraction/StringUtilities.h"
#include "Support/TypedDataWrapper/AttributeData.h"
#include "ThriftExtension/thrift/transport/TETHttpClient.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

using namespace Talvo::Support;
using namespace Talvo::DSI;
using Talvo::DriverSupport::DSConnectionSettingProperties;
using Talvo::DriverSupport::DSConnectionUtils;
using Talvo::DriverSupport::DSSettingsMap;

namespace Talvo
{
namespace Fenro
{
namespace
{
    const char* const LOG_NAMESPACE = "Talvo::Gravlin";
    const char* const LOG_CLASS = "GVConnection";

    // Protocol versions of the Spark extensions to HiveServer2.
    const talvo_int32 SPARK_PROTOCOL_V1 = 0xA501;
    // The tests against this value are strict: 0xA501 and above count as having the extensions,
    // 0xA500 itself does not.
    const talvo_int32 SPARK_PROTOCOL_BASE = 0xA500;

    /// Where in_word (lower case) occurs in in_text without regard to ASCII case, from in_from;
    /// npos when it does not.
    size_t FindNoCase(const std::string& in_text, const char* in_word, size_t in_from = 0)
    {
        const size_t length = std::strlen(in_word);
        // Adding the length to the position, rather than subtracting it from the size, keeps a
        // text shorter than the word from wrapping the unsigned arithmetic; the loop then ends at
        // once and npos is returned.
        for (size_t at = in_from; at + length <= in_text.size(); ++at)
        {
            size_t i = 0;
            // Only the text is lowered, so a capital in in_word could never match. The cast is
            // needed because tolower is undefined for the negative values a plain char may have.
            while ((i < length) && (std::tolower(static_cast<unsigned char>(in_text[at + i])) == in_word[i]))
            {
                ++i;
            }
            if (i == length)
            {
                return at;
            }
        }
        return std::string::npos;
    }

    bool IsDigit(char in_char)
    {
        return ('0' <= in_char) && (in_char <= '9');
    }

    /// The "digits.digits" after the last "hive-" that is followed by them (the greedy reading
    /// of a text that holds "hive-<major>.<minor>" anywhere).
    bool FindHiveJarVersion(const std::string& in_text, std::string& out_version)
    {
        bool isFound = false;
        // Every occurrence is visited and a later match overwrites an earlier one. In
        // "hive-exec.jar:hive-0.13.1.jar" the first "hive-" has no digit after it and is passed
        // over; the second gives "0.13", as the scan stops at the second dot. Without a match
        // out_version keeps its old text.
        for (size_t at = in_text.find("hive-"); std::string::npos != at; at = in_text.find("hive-", at + 1))
        {
            size_t end = at + 5;
            const size_t majorStart = end;
            while ((end < in_text.size()) && IsDigit(in_text[end]))
            {
                ++end;
            }
            if ((end == majorStart) || (end >= in_text.size()) || ('.' != in_text[end]))
            {
                continue;
            }
            // The increment steps over the dot, so minorStart is the first position after it; if
            // no digit follows, end stays equal to minorStart and the occurrence is dropped.
            const size_t minorStart = ++end;
            while ((end < in_text.size()) && IsDigit(in_text[end]))
            {
                ++end;
            }
            if (end > minorStart)
            {
                out_version = in_text.substr(majorStart, end - majorStart);
                isFound = true;
            }
        }
        return isFound;
    }

    /// The distribution vendor named in the text: CLOUDERA, MAPR (not followed by an E, nor
    /// at the very end), HORTONWORKS or DATASTAX, tried in that order.
    bool FindVendor(const std::string& in_text, std::string& out_vendor)
    {
        if (std::string::npos != FindNoCase(in_text, "cloudera"))
        {
            out_vendor = "CLOUDERA";
            return true;
        }
        // "mapreduce" also begins with "mapr", which is why a following E rules a match out. The
        // search then goes on one character later: in "mapreduce mapr-5" the match at 0 is refused
        // and the one at 10, followed by "-", is taken.
        for (size_t at = FindNoCase(in_text, "mapr"); std::string::npos != at; at = FindNoCase(in_text, "mapr", at + 1))
        {
            if ((at + 4 < in_text.size()) && ('e' != in_text[at + 4]) && ('E' != in_text[at + 4]))
            {
                out_vendor = "MAPR";
                return true;
            }
        }
        for (const char* vendor : { "hortonworks", "datastax" })
        {
            if (std::string::npos != FindNoCase(in_text, vendor))
            {
                // The table holds lower case because FindNoCase needs it, while the vendor is
                // stored in capitals like the two above.
                out_vendor = vendor;
                std::transform(out_vendor.begin(), out_vendor.end(), out_vendor.begin(),
                               [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
                return true;
            }
        }
        return false;
    }

    /// Whether (major, minor, patch) is later than the given version.
    bool IsLaterThan(const FenroSettings& in_settings, talvo_uint16 in_major, talvo_uint16 in_minor,
                     talvo_uint16 in_patch)
    {
        // Compared number by number, the first difference deciding, and strictly: against 3, 0, 0
        // a server 3.0.0 gives false, while 3.0.1 and 3.1.0 give true. The server's numbers must
        // have been parsed into the settings before.
        if (in_settings.m_serverMajorVersion != in_major)
        {
            return in_settings.m_serverMajorVersion > in_major;
        }
        if (in_settings.m_serverMinorVersion != in_minor)
        {
            return in_settings.m_serverMinorVersion > in_minor;
        }
        return in_settings.m_serverPatchVersion > in_patch;
    }

    // Stored as the text "Y" on setup. DSI_CONN_MAX_ROW_SIZE_INCLUDES_LONG does not keep it in
    // native query mode, where SetConnectionPropertiesAfterConnect stores "N".
    const DSIConnPropertyKey YES_PROPERTIES[] = {
        DSI_CONN_ACCESSIBLE_TABLES, DSI_CONN_CATALOG_NAME, DSI_CONN_COLUMN_ALIAS, DSI_CONN_DESCRIBE_PARAMETER,
        DSI_CONN_EXPRESSIONS_IN_ORDERBY, DSI_CONN_LIKE_ESCAPE_CLAUSE, DSI_CONN_OUTER_JOINS,
        DSI_CONN_MAX_ROW_SIZE_INCLUDES_LONG,
    };
    const DSIConnPropertyKey NO_PROPERTIES[] = {
        DSI_CONN_ACCESSIBLE_PROCEDURES, DSI_CONN_INTEGRITY, DSI_CONN_MULTIPLE_ACTIVE_TXN,
        DSI_CONN_ORDER_BY_COLUMNS_IN_SELECT, DSI_CONN_ROW_UPDATES,
    };

    struct TextProperty
    {
        DSIConnPropertyKey m_key;
        const char* m_text;
    };
    // Starting texts. ConnectToServer replaces DSI_CONN_DBMS_VER with the version of the connected
    // server, and SetConnectionPropertiesAfterConnect fills in DSI_CONN_USER_NAME for the
    // mechanisms that have one to report.
    const TextProperty TEXT_PROPERTIES[] = {
        { DSI_CONN_COLLATION_SEQ, "" },         { DSI_CONN_SPECIAL_CHARACTERS, "" },
        { DSI_CONN_USER_NAME, "" },             { DSI_CONN_DBMS_NAME, "Spark SQL" },
        { DSI_CONN_SERVER_NAME, "Spark SQL" },  { DSI_CONN_DBMS_VER, "0.8.1" },
        { DSI_CONN_CATALOG_NAME_SEPARATOR, "." }, { DSI_CONN_IDENTIFIER_QUOTE_CHAR, "`" },
        { DSI_CONN_SEARCH_PATTERN_ESCAPE, "\\" }, { DSI_CONN_SCHEMA_TERM, "schema" },
        { DSI_CONN_TABLE_TERM, "table" },
    };

    struct NumberProperty
    {
        DSIConnPropertyKey m_key;
        talvo_uint32 m_value;
    };
    // Kept apart from the 32-bit table because each property is stored as an attribute of its own
    // width. The field is 32 bits wide and is narrowed when stored, so an entry here must not
    // exceed 65535. Both identifier case entries are stored again after the connect.
    const NumberProperty UINT16_PROPERTIES[] = {
        { DSI_CONN_ADVANCED_CURSOR_TYPES, 0 },     { DSI_CONN_CONCAT_NULL_BEHAVIOR, 0 },
        { DSI_CONN_MAX_COLUMNS_IN_GROUP_BY, 0 },   { DSI_CONN_MAX_COLUMNS_IN_INDEX, 0 },
        { DSI_CONN_MAX_COLUMNS_IN_ORDER_BY, 0 },   { DSI_CONN_MAX_COLUMNS_IN_SELECT, 0 },
        { DSI_CONN_MAX_COLUMNS_IN_TABLE, 0 },      { DSI_CONN_MAX_CONCURRENT_ACTIVITIES, 0 },
        { DSI_CONN_MAX_PROCEDURE_NAME_LEN, 0 },    { DSI_CONN_MAX_TABLES_IN_SELECT, 0 },
        { DSI_CONN_MAX_USER_NAME_LEN, 0 },         { DSI_CONN_NON_NULLABLE_COLUMNS, 0 },
        { DSI_CONN_TXN_CAPABLE, 0 },               { DSI_CONN_CATALOG_LOCATION, 1 },
        { DSI_CONN_CURSOR_COMMIT_BEHAVIOR, 1 },    { DSI_CONN_CURSOR_ROLLBACK_BEHAVIOR, 1 },
        { DSI_CONN_NULL_COLLATION, 1 },            { DSI_CONN_CORRELATION_NAME, 2 },
        { DSI_CONN_IDENTIFIER_CASE, 2 },           { DSI_CONN_QUOTED_IDENTIFIER_CASE, 2 },
        { DSI_CONN_GROUP_BY, 3 },                  { DSI_CONN_MAX_IDENTIFIER_LEN, 128 },
        { DSI_CONN_MAX_TABLE_NAME_LEN, 256 },      { DSI_CONN_MAX_COLUMN_NAME_LEN, 767 },
        { DSI_CONN_MAX_CATALOG_NAME_LEN, 1024 },   { DSI_CONN_MAX_SCHEMA_NAME_LEN, 1024 },
    };
    // Entries that depend on the server or the query mode are starting values too: the function
    // masks, the date intervals, the outer join capabilities and the batch and parameter array
    // answers are stored over in SetConnectionPropertiesAfterConnect.
    const NumberProperty UINT32_PROPERTIES[] = {
        { DSI_CONN_ALTER_DOMAIN, 0 },
        { DSI_CONN_BOOKMARK_PERSISTENCE, 0 },
        { DSI_CONN_CONNECTION_DEAD, 0 },
        { DSI_CONN_CONNECTION_TIMEOUT, 0 },
        { DSI_CONN_TRANSACTION_ISOLATION, 0 },
        { DSI_CONN_CREATE_ASSERTION, 0 },
        { DSI_CONN_CREATE_CHARACTER_SET, 0 },
        { DSI_CONN_CREATE_COLLATION, 0 },
        { DSI_CONN_CREATE_DOMAIN, 0 },
        { DSI_CONN_CREATE_SCHEMA, 0 },
        { DSI_CONN_CREATE_TRANSLATION, 0 },
        { DSI_CONN_DEFAULT_TXN_ISOLATION, 0 },
        { DSI_CONN_DROP_ASSERTION, 0 },
        { DSI_CONN_DROP_CHARACTER_SET, 0 },
        { DSI_CONN_DROP_COLLATION, 0 },
        { DSI_CONN_DROP_DOMAIN, 0 },
        { DSI_CONN_DROP_SCHEMA, 0 },
        { DSI_CONN_DROP_TRANSLATION, 0 },
        { DSI_CONN_INDEX_KEYWORDS, 0 },
        { DSI_CONN_MAX_ASYNC_CONCURRENT_STATEMENTS, 0 },
        { DSI_CONN_MAX_BINARY_LITERAL_LEN, 0 },
        { DSI_CONN_MAX_CHAR_LITERAL_LEN, 0 },
        { DSI_CONN_MAX_INDEX_SIZE, 0 },
        { DSI_CONN_MAX_ROW_SIZE, 0 },
        { DSI_CONN_MAX_STATEMENT_LEN, 0 },
        { DSI_CONN_SYSTEM_FUNCTIONS, 0 },
        { DSI_CONN_TIMEDATE_ADD_INTERVALS, 0 },
        { DSI_CONN_TIMEDATE_DIFF_INTERVALS, 0 },
        { DSI_CONN_TXN_ISOLATION_OPTION, 0 },
        { DSI_CONN_BATCH_SUPPORT, 0 },
        { DSI_CONN_DYNAMIC_CURSOR_ATTRIBUTES1, 0 },
        { DSI_CONN_DYNAMIC_CURSOR_ATTRIBUTES2, 0 },
        { DSI_CONN_FORWARD_ONLY_CURSOR_ATTRIBUTES1, 0 },
        { DSI_CONN_FORWARD_ONLY_CURSOR_ATTRIBUTES2, 0 },
        { DSI_CONN_INFO_SCHEMA_VIEWS, 0 },
        { DSI_CONN_KEYSET_CURSOR_ATTRIBUTES1, 0 },
        { DSI_CONN_KEYSET_CURSOR_ATTRIBUTES2, 0 },
        { DSI_CONN_STATIC_CURSOR_ATTRIBUTES1, 0 },
        { DSI_CONN_STATIC_CURSOR_ATTRIBUTES2, 0 },
        { DSI_CONN_SQL92_FOREIGN_KEY_DELETE_RULE, 0 },
        { DSI_CONN_SQL92_FOREIGN_KEY_UPDATE_RULE, 0 },
        { DSI_CONN_SQL92_GRANT, 0 },
        { DSI_CONN_SQL92_REVOKE, 0 },
        { DSI_CONN_CATALOG_USAGE, 1 },
        { DSI_CONN_AUTO_IPD, 1 },
        { DSI_CONN_AUTOCOMMIT, 1 },
        { DSI_CONN_CREATE_VIEW, 1 },
        { DSI_CONN_DROP_TABLE, 1 },
        { DSI_CONN_DROP_VIEW, 1 },
        { DSI_CONN_SQL_CONFORMANCE, 1 },
        { DSI_CONN_PARAM_ARRAY_SELECTS, 1 },
        { DSI_CONN_CONVERT_FUNCTIONS, 2 },
        { DSI_CONN_PARAM_ARRAY_ROW_COUNTS, 2 },
        { DSI_CONN_DDL_INDEX, 3 },
        { DSI_CONN_STOP_ON_ERROR, 3 },
        { DSI_CONN_BATCH_ROW_COUNT, 4 },
        { DSI_CONN_INSERT_STATEMENT, 5 },
        { DSI_CONN_SCHEMA_USAGE, 5 },
        { DSI_CONN_OJ_CAPABILITIES, 7 },
        { DSI_CONN_PACKET_SIZE, 1024 },
    };

    // SQL_CONVERT_* masks.
    const talvo_uint32 CONVERT_BASE = 29150;
    // In hexadecimal the two bases are 0x71DE and 0x8070DE: the wide one has the WVARCHAR bit
    // 0x800000 where the other has the VARCHAR bit 0x100, and the rest is equal.
    const talvo_uint32 CONVERT_BASE_WIDE = 8417502;
    // This is 0x20000 | 0x800, two targets in one constant, since both arrive with type level 1.
    const talvo_uint32 CONVERT_TIMESTAMP_VARBINARY = 133120;
    const talvo_uint32 CONVERT_DATE = 32768;
    const talvo_uint32 CONVERT_CHAR = 1;
    const talvo_uint32 CONVERT_WCHAR = 2097152;
    const talvo_uint32 CONVERT_WVARCHAR = 0x800000;
    // What each source may become on Spark, of the targets the type level offers. Numbers and
    // dates do not convert into each other, and the engine cannot write a DECIMAL as a BIT for
    // Spark. Native mode sends CHAR(n), which Spark's CAST does not pad, NUMERIC and FLOAT as
    // written; the default mode writes them (below).
    const talvo_uint32 CONVERT_TO_NUMBERS = 0x4 | 0x8 | 0x10 | 0x40 | 0x80 | 0x2000 | 0x4000;
    // A bit of its own rather than one of the numbers, because a DECIMAL source takes the numbers
    // but not this.
    const talvo_uint32 CONVERT_TO_BIT = 0x1000;
    const talvo_uint32 CONVERT_TO_TEXT = 0x100 | 0x800000;
    const talvo_uint32 CONVERT_TO_DATETIME = 0x8000 | 0x20000;

    // What the default mode on Spark 3 and later writes besides: NUMERIC and FLOAT as DECIMAL and
    // DOUBLE, LONGVARCHAR and WLONGVARCHAR as STRING, CHAR(n) and WCHAR(n) as text padded to n
    // (of sources whose text is ODBC's: not a BIT, which the server writes true, nor REAL and
    // DOUBLE, written 12.0, nor a TIMESTAMP, longer than most lengths), and binary values as
    // BINARY.
    const talvo_uint32 CONVERT_WRITTEN_NUMBERS = 0x2 | 0x20;
    const talvo_uint32 CONVERT_WRITTEN_LONG_TEXT = 0x200 | 0x100000;
    const talvo_uint32 CONVERT_WRITTEN_FIXED_TEXT = 0x1 | 0x200000;
    const talvo_uint32 CONVERT_WRITTEN_BINARY = 0x400 | 0x800;

    // Separate from the other numeric sources because, besides what those get, these may be
    // converted to text padded to a fixed length.
    const DSIConnPropertyKey CONVERT_FROM_INTEGERS[] = {
        DSI_CONN_SUPPORTED_SQL_TINYINT_CONVERSIONS, DSI_CONN_SUPPORTED_SQL_SMALLINT_CONVERSIONS,
        DSI_CONN_SUPPORTED_SQL_INTEGER_CONVERSIONS, DSI_CONN_SUPPORTED_SQL_BIGINT_CONVERSIONS,
    };
    const DSIConnPropertyKey CONVERT_FROM_OTHER_NUMBERS[] = {
        DSI_CONN_SUPPORTED_SQL_REAL_CONVERSIONS,
        DSI_CONN_SUPPORTED_SQL_DOUBLE_CONVERSIONS,
        DSI_CONN_SUPPORTED_SQL_BIT_CONVERSIONS,
    };
    // These sources get an explicit 0 in either mode and at each type level, so an application
    // that asks finds no conversion offered.
    const DSIConnPropertyKey CONVERT_NEVER[] = {
        DSI_CONN_SUPPORTED_SQL_BINARY_CONVERSIONS,
        DSI_CONN_SUPPORTED_SQL_GUID_CONVERSIONS,
        DSI_CONN_SUPPORTED_SQL_INTERVAL_YEAR_MONTH_CONVERSIONS,
        DSI_CONN_SUPPORTED_SQL_INTERVAL_DAY_TIME_CONVERSIONS,
        DSI_CONN_SUPPORTED_SQL_LONGVARBINARY_CONVERSIONS,
        DSI_CONN_SUPPORTED_SQL_NUMERIC_CONVERSIONS,
        DSI_CONN_SUPPORTED_SQL_FLOAT_CONVERSIONS,
        DSI_CONN_SUPPORTED_SQL_TIME_CONVERSIONS,
        DSI_CONN_SUPPORTED_SQL_LONGVARCHAR_CONVERSIONS,
    };

    // SQL_NUMERIC_FUNCTIONS and SQL_STRING_FUNCTIONS masks.
    const talvo_uint32 FN_NUM_ABS_SQRT_PI = 81921;
    // This is 0x7FFF7F less 0x800, that is, the low 23 bits without COT (0x80) and MOD (0x800);
    // TRUNCATE (0x800000) lies just above them. FN_NUM_MOD and FN_NUM_WRITTEN supply the three
    // missing bits.
    const talvo_uint32 FN_NUM_ALL_BUT_COT_MOD_TRUNCATE = 8386431;
    const talvo_uint32 FN_NUM_MOD = 2048;
    const talvo_uint32 FN_STR_ALL = 163581;
    // Differs from FN_STR_ALL by 163581 - 146681 = 16900, which is 0x4 | 0x200 | 0x4000: the bits
    // of LEFT, RIGHT and CHAR.
    const talvo_uint32 FN_STR_WITHOUT_LEFT_RIGHT_CHAR = 146681;
    // In native query mode, a protocol below this one withholds MOD from the numeric mask and
    // LEFT, RIGHT and CHAR from the string mask.
    const talvo_int32 NATIVE_FUNCTIONS_PROTOCOL = 0xA503;

    // What the default mode writes for Spark 3 and later besides the masks above: string INSERT,
    // REPLACE, LOCATE with two arguments, SPACE, CHAR_LENGTH, CHARACTER_LENGTH and POSITION; numeric
    // COT and TRUNCATE; NOW,
    // CURDATE, DAYOFWEEK, DAYNAME, MONTHNAME and EXTRACT; IFNULL and DATABASE (USER from 3.2);
    // CONVERT beside CAST; and outer joins nested, with the ON columns in any order, beside inner
    // joins and with any comparison.
    const talvo_uint32 FN_STR_WRITTEN = 0x2 | 0x100 | 0x10000 | 0x40000 | 0x100000 | 0x200000 | 0x800000;
    const talvo_uint32 FN_NUM_WRITTEN = 0x80 | 0x800000;
    const talvo_uint32 FN_TD_WRITTEN = 0x1 | 0x2 | 0x8 | 0x8000 | 0x10000 | 0x100000;
    const talvo_uint32 FN_SYS_WRITTEN = 0x2 | 0x4;
    const talvo_uint32 FN_SYS_USERNAME = 0x1;
    const talvo_uint32 FN_CVT_CONVERT = 0x1;
    // Joined with the 7 reported otherwise, these four bits make 0x7F.
    const talvo_uint32 OJ_WRITTEN = 0x8 | 0x10 | 0x20 | 0x40;

    /// SQL_DBMS_VER in ODBC's form, ##.##.#### from the first three numbers of the server's
    /// version, followed by the server's own text where those numbers do not say all of it.
    std::string OdbcDbmsVersion(const std::string& in_version)
    {
        // Numbers that are missing stay 0. "3.4.1" gives "03.04.0001"; "0.8" gives "00.08.0000";
        // "3.4.1.dev0" gives "03.04.0001 3.4.1.dev0", because the text goes on after the third
        // number; an empty version gives "00.00.0000" with nothing after it.
        talvo_uint32 parts[3] = {0, 0, 0};
        size_t position = 0;
        std::string numbers;
        for (int i = 0; i < 3; ++i)
        {
            const size_t start = position;
            // At most nine digits are taken for one number, so it stays at or below 999999999 and
            // cannot overflow 32 bits.
            while ((position < in_version.size()) && ('0' <= in_version[position]) && (in_version[position] <= '9') &&
                   (position - start < 9))
            {
                parts[i] = parts[i] * 10 + static_cast<talvo_uint32>(in_version[position] - '0');
                ++position;
            }
            if (start == position)
            {
                break;
            }
            // Recorded before the dot is stepped over, so a version ending in a dot, such as "3.",
            // differs from its numbers "3" and is appended in full.
            numbers = in_version.substr(0, position);
            if ((position < in_version.size()) && ('.' == in_version[position]) && (i < 2))
            {
                ++position;
            }
            else
            {
                break;
            }
        }
        // The longest result is three numbers of nine digits, two dots and the terminator, 30
        // characters, so nothing is cut off.
        char text[40];
        std::snprintf(text, sizeof(text), "%02u.%02u.%04u", parts[0], parts[1], parts[2]);
        std::string result(text);
        if (numbers != in_version)
        {
            result += " " + in_version;
        }
        return result;
    }
}

void FenroConnection::SetStringConnectionProperty(DSIConnPropertyKey in_key, const std::string& in_text)
{
    // Detach gives up the smart pointer's ownership, so that the attribute outlives this call as
    // the stored property.
    SetProperty(in_key, AttributeData::MakeNewWStringAttributeData(talvo_wstring(in_text.c_str())).Detach());
}

// Lays down the answers that need no server: what is stored here comes from constants, not from
// settings. It has to come before the steps of ConnectToServer that store properties, because
// running it afterwards would put the starting values back over the ones found for the server.
void FenroConnection::SetConnectionPropertyValues()
{
    DSIPropertyUtilities::SetReadOnly(this, false);
    DSIPropertyUtilities::SetStoredProcedureSupport(this, true);
    for (const DSIConnPropertyKey key : YES_PROPERTIES)
    {
        SetStringConnectionProperty(key, "Y");
    }
    for (const DSIConnPropertyKey key : NO_PROPERTIES)
    {
        SetStringConnectionProperty(key, "N");
    }
    for (const TextProperty& property : TEXT_PROPERTIES)
    {
        SetStringConnectionProperty(property.m_key, property.m_text);
    }
    SetProperty(DSI_CONN_ODBC_SQL_CONFORMANCE, AttributeData::MakeNewInt16AttributeData(1).Detach());
    SetProperty(DSI_CONN_ANSI_APP, AttributeData::MakeNewInt32AttributeData(0).Detach());
    for (const NumberProperty& property : UINT16_PROPERTIES)
    {
        SetProperty(property.m_key,
                    AttributeData::MakeNewUInt16AttributeData(static_cast<talvo_uint16>(property.m_value)).Detach());
    }
    for (const NumberProperty& property : UINT32_PROPERTIES)
    {
        SetProperty(property.m_key, AttributeData::MakeNewUInt32AttributeData(property.m_value).Detach());
    }
    // Stored through the base: the application's login time-out in the settings stays.
    OAuthConnection::SetProperty(DSI_CONN_LOGIN_TIMEOUT, AttributeData::MakeNewUInt32AttributeData(0).Detach());
    SetProperty(DSI_CONN_QUIET_MODE, AttributeData::MakeNewUIntNativeAttributeData(0).Detach());
    SetProperty(DSI_CONN_CURSOR_SENSITIVITY, AttributeData::MakeNewUIntNativeAttributeData(0).Detach());
}

// Splits the text at the dots and needs at least two parts that are numbers. "3.4.1" gives 3, 4
// and 1; "3.4" succeeds too, but leaves the patch untouched and logs that; "3" and an empty text
// fail. On failure none of the outputs is written, so a caller's earlier values stay in place.
bool FenroConnection::ParseVersionString(const std::string& in_text, ILogger& in_log, talvo_uint16& out_major,
                                         talvo_uint16& out_minor, talvo_uint16* out_patch)
{
    if (in_text.empty())
    {
        return false;
    }
    std::vector<std::string> parts;
    size_t start = 0;
    // The last part is the rest of the text after the final dot, so a text without a dot gives one
    // part and "1.2." gives three, the third one empty.
    for (size_t dot = in_text.find('.'); ; dot = in_text.find('.', start))
    {
        parts.push_back(in_text.substr(start, (std::string::npos == dot) ? std::string::npos : dot - start));
        if (std::string::npos == dot)
        {
            break;
        }
        start = dot + 1;
    }
    if (parts.size() < 2)
    {
        return false;
    }
    // Both numbers are converted into locals first, so that a bad minor part does not leave a new
    // major beside an old minor.
    talvo_uint32 major = 0;
    talvo_uint32 minor = 0;
    try
    {
        major = NumberConverter::ConvertStringToUInt32(parts[0], true);
        minor = NumberConverter::ConvertStringToUInt32(parts[1], true);
    }
    catch (const std::exception&)
    {
        return false;
    }
    out_major = static_cast<talvo_uint16>(major);
    out_minor = static_cast<talvo_uint16>(minor);
    if (nullptr != out_patch)
    {
        // A patch that is no number does not make the version unknown; the major and minor already
        // stored still count and true is returned.
        bool isPatchParsed = false;
        if (2 < parts.size())
        {
            try
            {
                *out_patch = static_cast<talvo_uint16>(NumberConverter::ConvertStringToUInt32(parts[2], true));
                isPatchParsed = true;
            }
            catch (const std::exception&)
            {
            }
        }
        if (!isPatchParsed)
        {
            TALVO_LOG_DEBUG(&in_log, LOG_NAMESPACE, LOG_CLASS, "ParseVersionString",
                            "Failed to extract the hot-fix version from version string %s.", in_text.c_str());
        }
    }
    return true;
}

// Asks the server only for what the settings do not already hold: the name when it is empty, the
// version when it is "UNKNOWN". Each question uses a client of its own, which is released with its
// pointer. Needs the backend connection to be established.
void FenroConnection::GetServerNameAndVersion(bool& out_isSparkSql, std::string& out_version)
{
    if (m_settings.m_serverName.empty())
    {
        AutoPtr<IFenroHiveClient> client(GetClientFactory()->CreateClient(nullptr));
        m_settings.m_serverName = client->GetServerName();
    }
    if ("Livy JDBC" == m_settings.m_serverName)
    {
        // Livy counts as Spark from here on, so the name test below passes; the flag keeps the
        // difference, and ConnectToServer uses it to leave out the query of the system
        // environment.
        m_settings.m_serverName = "Spark SQL";
        m_settings.m_isLivyServer = true;
    }
    // False is not final: SetConnectionPropertiesUsingSysEnvTable can still turn it to true from
    // the protocol version or the server's environment.
    out_isSparkSql = ("Spark SQL" == m_settings.m_serverName);
    if ("UNKNOWN" != m_settings.m_serverVersion)
    {
        out_version = m_settings.m_serverVersion;
        return;
    }
    AutoPtr<IFenroHiveClient> client(GetClientFactory()->CreateClient(nullptr));
    out_version = client->GetServerVersion();
}

// Turns the Hive version text into the major and minor numbers that the type level, the
// asynchronous execution and the temporary tables depend on, so it has to run before those are
// decided. A text that does not parse leaves the numbers as they were, and the version still
// counts as determined.
void FenroConnection::ParseHiveVersion()
{
    FenroSettings& s = m_settings;
    const bool isParsed = ParseVersionString(s.m_hiveVersion, *GetLog(), s.m_hiveMajorVersion, s.m_hiveMinorVersion,
                                             nullptr);
    TALVO_LOG_DEBUG(GetLog(), LOG_NAMESPACE, LOG_CLASS, "ParseHiveVersion",
                    "Driver determines the back-end Hive version to be %s.",
                    isParsed ? s.m_hiveVersion.c_str() : "0.7.0");
    s.m_isHiveVersionDetermined = true;
}

void FenroConnection::SetConnectionPropertiesUsingSysEnvTable(bool& io_isSparkSql, bool& io_hiveVersionFound,
                                                              bool in_throwIfSetDashVUsed)
{
    const char* const function = "SetConnectionPropertiesUsingSysEnvTable";
    FenroSettings& s = m_settings;
    const talvo_int32 protocolVersion = GetClientFactory()->GetProtocolVersion();
    // With these servers nothing is queried: 0xA501 gives Hive "1.2.1", any higher version
    // "2.3.0". The vendor and the Java command are therefore not looked up, and
    // in_throwIfSetDashVUsed has no effect, since the environment is not read.
    if (SPARK_PROTOCOL_BASE < protocolVersion)
    {
        // Servers with the Spark protocol extensions bundle a known Hive version.
        s.m_hiveVersion = (SPARK_PROTOCOL_V1 == protocolVersion) ? "1.2.1" : "2.3.0";
        io_isSparkSql = true;
        io_hiveVersionFound = true;
        return;
    }

    bool isVendorFound = false;
    if (s.m_isHDInsight)
    {
        s.m_distributionVendor = "HORTONWORKS";
        // Set beforehand so that the scan does not replace the vendor with another name found in
        // the environment.
        isVendorFound = true;
    }

    IFenroEngineServices& services = GetFenroEngineServices();
    // Declared before the table, which works with this statement and its client, so that the table
    // is destroyed first.
    FenroStatement statement(*this, m_settings, *GetClientFactory(), *GetCurrentDatabaseManager());
    IFenroHiveClient& client = statement.GetClient();
    if (in_throwIfSetDashVUsed)
    {
        // Thrown at the point where the environment would be queried, which shows that the
        // connection reached this query. ConnectToServer ends the suspension of the error
        // emulation before passing the exception on.
        ThrowConnectError(L"FenroSetDashVUsedError");
    }
    AutoPtr<IFenroSysEnvTable> table(services.OpenSysEnvTable(statement, client, m_settings, *GetLog(), FENRO_CATALOG,
                                                            GetCurrentDatabaseManager()->GetCurrentCatalog()));
    std::string key;
    std::string value;
    // Walks the key and value rows until they run out or the Java command turns up. One pass
    // collects three things: the Hive version, the vendor and the command. For the first two the
    // earliest row with a match wins.
    while (table->Move())
    {
        table->RetrieveData(0, key);
        table->RetrieveData(1, value);
        const bool isJavaCommand = IsEqualCI(key, "system:sun.java.command");

        // The server's environment carries secrets (passwords in properties and -D options):
        // only the keys and the values the driver takes are logged.
        bool isValueUsed = false;
        if (!io_hiveVersionFound)
        {
            // This key exists on Spark only, so it settles the server's kind as well as the Hive
            // version. A version found in another row's text says nothing about Spark and leaves
            // io_isSparkSql alone.
            if ("spark.sql.hive.version" == key)
            {
                s.m_hiveVersion = value;
                io_hiveVersionFound = true;
                io_isSparkSql = true;
                isValueUsed = true;
            }
            else if (FindHiveJarVersion(value, s.m_hiveVersion))
            {
                // isValueUsed stays false here, because the version was cut out of a longer text
                // whose other contents must not reach the log.
                io_hiveVersionFound = true;
            }
        }
        std::string vendor;
        // The key is searched before the value, and once a vendor is known neither is searched
        // again.
        if (!isVendorFound && (FindVendor(key, vendor) || FindVendor(value, vendor)))
        {
            s.m_distributionVendor = vendor;
            isVendorFound = true;
            TALVO_LOG_DEBUG(GetLog(), LOG_NAMESPACE, LOG_CLASS, function, "Distro vendor detected as %s.",
                            vendor.c_str());
        }
        TALVO_LOG_DEBUG(GetLog(), LOG_NAMESPACE, LOG_CLASS, function, "%s=%s", key.c_str(),
                        (isValueUsed && !isJavaCommand) ? value.c_str() : "*****");
        if (isJavaCommand)
        {
            if (std::string::npos != FindNoCase(value, "sharkserver"))
            {
                io_isSparkSql = true;
            }
            // Kept in capitals so that ConnectToServer can look for "HIVESERVER2" with a plain
            // search when it chooses its error.
            s.m_serverJavaCommand = value;
            std::transform(s.m_serverJavaCommand.begin(), s.m_serverJavaCommand.end(), s.m_serverJavaCommand.begin(),
                           [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
            // The scan ends with this row, so a Hive version or vendor in a later row is not seen.
            break;
        }
    }
    // Reached both when the rows ran out and when the loop was left early with rows still unread.
    table->CloseCursor();
}

// Works in two stages. First a mask of all targets is built from the character setting, the type
// level and the query mode; then each source type gets the part of that mask it can be converted
// to. Needs the type level, the server's major version and the default string length, so
// ConnectToServer calls it after those are settled.
void FenroConnection::UpdateSQLtoSQLConversionsConnectionProperties()
{
    const bool isWide = m_settings.m_useUnicodeSqlCharacterTypes;
    const talvo_int32 level = m_settings.m_hiveTypeLevel;
    talvo_uint32 mask = isWide ? CONVERT_BASE_WIDE : CONVERT_BASE;
    // The levels add up: level 1 brings TIMESTAMP and VARBINARY, level 3 DATE and level 4 the
    // fixed-length character type. Level 2 adds no target, but allows DECIMAL as a source further
    // down.
    if (0 < level)
    {
        mask |= CONVERT_TIMESTAMP_VARBINARY;
    }
    if (2 < level)
    {
        mask |= CONVERT_DATE;
    }
    if (3 < level)
    {
        mask |= isWide ? CONVERT_WCHAR : CONVERT_CHAR;
    }
    if (!isWide && !m_settings.m_useNativeQuery)
    {
        // The default mode writes a WVARCHAR target as the VARCHAR it is on Spark, whose strings
        // hold any character.
        mask |= CONVERT_WVARCHAR;
    }
    // The default mode rewrites a conversion into a form Spark 3 and later run; a native query is
    // sent as written, so none of the additional targets may be offered for it.
    const bool isWritten = !m_settings.m_useNativeQuery && (3 <= m_settings.m_serverMajorVersion);
    talvo_uint32 numbers = CONVERT_TO_NUMBERS;
    talvo_uint32 texts = CONVERT_TO_TEXT;
    talvo_uint32 fixedTexts = 0;
    if (isWritten)
    {
        numbers |= CONVERT_WRITTEN_NUMBERS;
        texts |= CONVERT_WRITTEN_LONG_TEXT;
        // The length padded to is the default string length: without one nothing is padded.
        fixedTexts = (0 < m_settings.m_defaultStringColumnLength) ? CONVERT_WRITTEN_FIXED_TEXT : 0u;
        mask |= CONVERT_WRITTEN_NUMBERS | CONVERT_WRITTEN_LONG_TEXT | fixedTexts;
    }
    // In native mode without wide types this is 0x71DC: the base 0x71DE loses the NUMERIC bit 0x2,
    // which is not among the numbers there. In default mode on Spark 3 it is 0x9073FE at level 4,
    // and the integers, with a default string length above 0, get 0xB073FF by the two fixed-length
    // bits.
    const talvo_uint32 fromNumbers = mask & (numbers | CONVERT_TO_BIT | texts);
    const auto set = [this](DSIConnPropertyKey in_key, talvo_uint32 in_value) {
        // Stored even when 0, so that an answer left from an earlier connect with other settings
        // does not remain.
        SetProperty(in_key, AttributeData::MakeNewUInt32AttributeData(in_value).Detach());
    };
    for (const DSIConnPropertyKey key : CONVERT_FROM_INTEGERS)
    {
        set(key, fromNumbers | (mask & fixedTexts));
    }
    for (const DSIConnPropertyKey key : CONVERT_FROM_OTHER_NUMBERS)
    {
        set(key, fromNumbers);
    }
    // Text is the one source that can become a number, a BIT and a date or timestamp alike. It
    // goes to VARCHAR or WVARCHAR, whichever the character setting selects, and at level 4 to the
    // matching CHAR or WCHAR too; the types of the other family get 0.
    const talvo_uint32 fromText = mask & (numbers | CONVERT_TO_BIT | texts | fixedTexts | CONVERT_TO_DATETIME);
    set(isWide ? DSI_CONN_SUPPORTED_SQL_WVARCHAR_CONVERSIONS : DSI_CONN_SUPPORTED_SQL_VARCHAR_CONVERSIONS, fromText);
    set(isWide ? DSI_CONN_SUPPORTED_SQL_VARCHAR_CONVERSIONS : DSI_CONN_SUPPORTED_SQL_WVARCHAR_CONVERSIONS, 0);
    set(isWide ? DSI_CONN_SUPPORTED_SQL_WCHAR_CONVERSIONS : DSI_CONN_SUPPORTED_SQL_CHAR_CONVERSIONS,
        (4 == level) ? fromText : 0);
    set(isWide ? DSI_CONN_SUPPORTED_SQL_CHAR_CONVERSIONS : DSI_CONN_SUPPORTED_SQL_WCHAR_CONVERSIONS, 0);
    for (const DSIConnPropertyKey key : CONVERT_NEVER)
    {
        set(key, 0);
    }
    set(DSI_CONN_SUPPORTED_SQL_DATE_CONVERSIONS,
        (3 <= level) ? (mask & (texts | fixedTexts | CONVERT_TO_DATETIME)) : 0);
    set(DSI_CONN_SUPPORTED_SQL_DECIMAL_CONVERSIONS, (2 <= level) ? (mask & (numbers | texts | fixedTexts)) : 0);
    // The engine converts no TIMESTAMP to the long character types.
    set(DSI_CONN_SUPPORTED_SQL_TIMESTAMP_CONVERSIONS,
        (0 < level) ? (mask & (CONVERT_TO_TEXT | CONVERT_TO_DATETIME)) : 0);
    // Spark's binary values become no other type the way ODBC reads a conversion; the default
    // mode casts them to BINARY.
    set(DSI_CONN_SUPPORTED_SQL_VARBINARY_CONVERSIONS, (isWritten && (0 < level)) ? CONVERT_WRITTEN_BINARY : 0u);
}

// Decides whether statements run asynchronously. Each early return leaves m_useAsyncExec as it
// was. It reads the Hive version, so it must follow ParseHiveVersion, and it must come before
// ApplySocketTimeoutAfterConnect, which chooses the socket time-out by the flag set here.
void FenroConnection::EnableDisableAsyncExec(const DSSettingsMap& in_settings,
                                             const DSConnectionSettingProperties& in_properties)
{
    FenroSettings& s = m_settings;
    if ((FENRO_SHARK_SERVER2 != s.m_serverType) && (FENRO_DFI != s.m_serverType))
    {
        return;
    }
    ILogger& log = *GetLog();
    bool isAsyncRequested = false;
    DSConnectionUtils::ReadBooleanSetting(L"EnableAsyncExec", in_settings, isAsyncRequested, false, log,
                                          in_properties);
    // Spark 1.2 to 1.4 runs asynchronously only when EnableAsyncExec asks for it.
    if (!isAsyncRequested && (1 == s.m_serverMajorVersion) && (2 <= s.m_serverMinorVersion) &&
        (s.m_serverMinorVersion <= 4))
    {
        return;
    }
    // Below Hive 0.12 a request does not help; at 0.12 it is required; from 0.13 on, and with
    // mechanism 6, this test lets everything through.
    if ((6 != s.m_authMech) && (0 == s.m_hiveMajorVersion) &&
        ((s.m_hiveMinorVersion < 12) || ((12 == s.m_hiveMinorVersion) && !isAsyncRequested)))
    {
        return;
    }
    bool isForcedSynchronous = false;
    DSConnectionUtils::ReadBooleanSetting(L"ForceSynchronousExec", in_settings, isForcedSynchronous, false, log,
                                          in_properties);
    // Tested last, so ForceSynchronousExec wins over EnableAsyncExec when both are set.
    if (isForcedSynchronous)
    {
        return;
    }
    s.m_useAsyncExec = true;
    bool isAsyncMetadata = true;
    DSConnectionUtils::ReadBooleanSetting(L"EnableAsyncMetadata", in_settings, isAsyncMetadata, false, log,
                                          in_properties);
    // Metadata calls need a protocol above 0xA508 as well, so EnableAsyncMetadata can turn this
    // off but cannot turn it on for an older protocol.
    s.m_useAsyncMetadata = (0xA508 < GetClientFactory()->GetProtocolVersion()) && isAsyncMetadata;
    // An absent key keeps the default pause: polling again at once would keep the server busy.
    talvo_uint32 interval = 0;
    if (DSConnectionUtils::ReadUInt32Setting(L"AsyncExecPollInterval", in_settings, interval, false, log,
                                             in_properties))
    {
        // Cut to the largest signed value before the cast: 4294967295 becomes 2147483647 instead
        // of a negative pause.
        s.m_asyncExecPollInterval = static_cast<talvo_int32>(std::min<talvo_uint32>(interval, 0x7FFFFFFF));
    }
}

// Gives the numeric functions by Spark version: none before 1.3, a small set for 1.3, nearly all
// for 1.4. From 1.5 on MOD is added, giving 8386431 | 2048 = 8388479, unless the query is native
// and the protocol is older than NATIVE_FUNCTIONS_PROTOCOL.
talvo_uint32 FenroConnection::GetFNNUMValueByServerVersion()
{
    const talvo_uint16 major = m_settings.m_serverMajorVersion;
    const talvo_uint16 minor = m_settings.m_serverMinorVersion;
    if (0 == major)
    {
        return 0;
    }
    if ((1 == major) && (minor < 5))
    {
        return (minor < 3) ? 0 : ((3 == minor) ? FN_NUM_ABS_SQRT_PI : FN_NUM_ALL_BUT_COT_MOD_TRUNCATE);
    }
    const bool isModTranslated =
        m_settings.m_useNativeQuery && (GetClientFactory()->GetProtocolVersion() < NATIVE_FUNCTIONS_PROTOCOL);
    return FN_NUM_ALL_BUT_COT_MOD_TRUNCATE | (isModTranslated ? 0 : FN_NUM_MOD);
}

// Follows the same protocol rule as the numeric functions, but has no intermediate sets: before
// Spark 1.5 nothing is reported.
talvo_uint32 FenroConnection::GetFNSTRValueByServerVersion()
{
    const talvo_uint16 major = m_settings.m_serverMajorVersion;
    if ((0 == major) || ((1 == major) && (m_settings.m_serverMinorVersion < 5)))
    {
        return 0;
    }
    if (m_settings.m_useNativeQuery && (GetClientFactory()->GetProtocolVersion() < NATIVE_FUNCTIONS_PROTOCOL))
    {
        return FN_STR_WITHOUT_LEFT_RIGHT_CHAR;
    }
    return FN_STR_ALL;
}

// Stores the answers that depend on the server's version and the query mode, over the starting
// values of SetConnectionPropertyValues. Later stores win, so the order counts: first the values
// by version, then those of the default mode on Spark 3 and later or their plain counterparts, and
// last the changes for native queries. ConnectToServer calls it when the settings it reads are
// final.
void FenroConnection::SetConnectionPropertiesAfterConnect()
{
    FenroSettings& s = m_settings;
    const talvo_int32 mechanism = s.m_authMech;
    // With any other mechanism the reported user name is left as it is.
    if ((2 == mechanism) || (3 == mechanism) || (5 == mechanism) || (6 == mechanism) ||
        ((12 == mechanism) && s.m_samlSettings.m_isEnableSamlCookieCaching))
    {
        SetStringConnectionProperty(DSI_CONN_USER_NAME, s.m_userName);
    }
    // A Hive version of 0.13 or lower switches the updatable columns off whatever the setting
    // said.
    if ((0 == s.m_hiveMajorVersion) && (s.m_hiveMinorVersion <= 13))
    {
        s.m_updatableColumns = false;
    }

    const talvo_uint16 x = s.m_serverMajorVersion;
    const talvo_uint16 y = s.m_serverMinorVersion;
    // The value for Spark 0.x, 1.x, and 2.x or later.
    const auto byVersion = [x](talvo_uint32 in_zero, talvo_uint32 in_one, talvo_uint32 in_later) {
        // The arguments are worked out before the version is looked at, so a test of y in the
        // middle one has a meaning only because it is picked for 1.x alone.
        return (0 == x) ? in_zero : ((1 == x) ? in_one : in_later);
    };
    const auto set = [this](DSIConnPropertyKey in_key, talvo_uint32 in_value) {
        SetProperty(in_key, AttributeData::MakeNewUInt32AttributeData(in_value).Detach());
    };
    // Each step keeps the bits of the one before: 4614 is 0x1206, 6662 is 0x1A06 and 7687 is
    // 0x1E07. Spark 0.x and 1.0 to 1.2 report none.
    talvo_uint32 predicates = 0;
    if (1 == x)
    {
        predicates = (y < 3) ? 0 : ((3 == y) ? 4614 : 6662);
    }
    else if (1 < x)
    {
        predicates = 7687;
    }
    set(DSI_CONN_AGGREGATE_FUNCTIONS, byVersion(0, (3 <= y) ? 127 : 0, 127));
    set(DSI_CONN_ALTER_TABLE, (3 <= x) ? 32 : (((2 == x) && (2 <= y)) ? 32 : 0));
    set(DSI_CONN_CREATE_TABLE, 5);
    set(DSI_CONN_DATETIME_LITERALS, byVersion(0, (3 <= y) ? 5 : 0, 5));
    set(DSI_CONN_NUMERIC_FUNCTIONS, GetFNNUMValueByServerVersion());
    set(DSI_CONN_STRING_FUNCTIONS, GetFNSTRValueByServerVersion());
    set(DSI_CONN_SUBQUERIES, byVersion(0, 0, 23));
    set(DSI_CONN_TIMEDATE_FUNCTIONS, byVersion(0, (5 <= y) ? 687604 : 0, 687604));
    // 496 is 0x1F0, the bits from DAY to YEAR; 510 is 0x1FE and adds SECOND, MINUTE and HOUR. For
    // a Spark version above 3.0.0 the intervals for adding become 510 | 3 = 511, whereas a sum
    // would be 513, or 0x201.
    const talvo_uint32 intervals = byVersion(496, (5 <= y) ? 510 : 496, 510);
    // FRAC_SECOND and SECOND are bits: added, SECOND's carried into a bit no interval has and
    // cleared every interval from SECOND to YEAR.
    set(DSI_CONN_TIMEDATE_ADD_INTERVALS, intervals | (s.m_isSparkVersionAbove300 ? 3u : 0u));
    set(DSI_CONN_TIMEDATE_DIFF_INTERVALS, intervals);
    set(DSI_CONN_UNION, byVersion(0, (2 <= y) ? 2 : 0, 2));
    set(DSI_CONN_SQL92_DATETIME_FUNCTIONS, byVersion(0, (5 <= y) ? 5 : 0, 5));
    set(DSI_CONN_SQL92_NUMERIC_VALUE_FUNCTIONS, 0);
    set(DSI_CONN_SQL92_PREDICATES, predicates);
    set(DSI_CONN_SQL92_RELATIONAL_JOIN_OPERATORS, byVersion((8 < y) ? 346 : 344, 346, 346));
    set(DSI_CONN_SQL92_ROW_VALUE_CONSTRUCTOR, byVersion(0, (3 <= y) ? 3 : 0, 3));
    set(DSI_CONN_SQL92_STRING_FUNCTIONS, byVersion(0, ((3 <= y) ? 6 : 0) + ((5 <= y) ? 8 : 0), 14));
    set(DSI_CONN_SQL92_VALUE_EXPRESSIONS, byVersion(0, (3 <= y) ? 2 : 0, 2));
    // Has to follow the stores above, since it replaces several of them. The numeric mask, for
    // example, grows from 0x7FFF7F to 0xFFFFFF when COT and TRUNCATE are joined to it.
    if (!s.m_useNativeQuery && (3 <= x))
    {
        // The default mode writes these in forms Spark 3 and later run.
        set(DSI_CONN_STRING_FUNCTIONS, GetFNSTRValueByServerVersion() | FN_STR_WRITTEN);
        set(DSI_CONN_NUMERIC_FUNCTIONS, GetFNNUMValueByServerVersion() | FN_NUM_WRITTEN);
        set(DSI_CONN_TIMEDATE_FUNCTIONS, 687604 | FN_TD_WRITTEN);
        set(DSI_CONN_SYSTEM_FUNCTIONS,
            FN_SYS_WRITTEN | (((3 < x) || (2 <= y)) ? FN_SYS_USERNAME : 0u));
        set(DSI_CONN_CONVERT_FUNCTIONS, 2 | FN_CVT_CONVERT);
        // FRAC_SECOND differences from unix_micros, which Spark has from 3.1.
        set(DSI_CONN_TIMEDATE_DIFF_INTERVALS, intervals | (((3 < x) || (1 <= y)) ? 1u : 0u));
        set(DSI_CONN_OJ_CAPABILITIES, 7 | OJ_WRITTEN);
    }
    else
    {
        // Stored again: a connect after a disconnect keeps the properties of the one before.
        set(DSI_CONN_SYSTEM_FUNCTIONS, 0);
        set(DSI_CONN_CONVERT_FUNCTIONS, 2);
        set(DSI_CONN_OJ_CAPABILITIES, 7);
    }

    if (s.m_useNativeQuery)
    {
        // Replaces the "Y" from YES_PROPERTIES; the three zeros after it likewise replace the
        // values of UINT32_PROPERTIES.
        SetStringConnectionProperty(DSI_CONN_MAX_ROW_SIZE_INCLUDES_LONG, "N");
        set(DSI_CONN_BATCH_ROW_COUNT, 0);
        set(DSI_CONN_PARAM_ARRAY_ROW_COUNTS, 0);
        set(DSI_CONN_PARAM_ARRAY_SELECTS, 0);
        // Parameters beyond the markers counted are sent only where the markers go uncounted
        // (the values are written into the text): where the server binds the counted markers,
        // bindings left from an earlier statement (pyodbc's after a failed fast executemany)
        // would be read for a statement that has no use for them.
        if (!s.m_isNativeParameterizedQueryActive)
        {
            set(DSI_CONN_ODBC_VALIDATE_PARAMETER_COUNT, 2);
        }
    }
    // These are ODBC's codes for identifiers stored in mixed case (4) and in lower case (2).
    // ConnectToServer must have read MixedCaseIdentifier before this point.
    const talvo_uint16 identifierCase = s.m_mixedCaseIdentifier ? 4 : 2;
    SetProperty(DSI_CONN_IDENTIFIER_CASE, AttributeData::MakeNewUInt16AttributeData(identifierCase).Detach());
    SetProperty(DSI_CONN_QUOTED_IDENTIFIER_CASE, AttributeData::MakeNewUInt16AttributeData(identifierCase).Detach());
}

// Goes through the answers that need no server first and queries the catalogs only when the
// settings call for it. The synthetic catalog, FENRO_CATALOG, stands in for servers that have no
// catalogs, and there it is the one valid name.
bool FenroConnection::IsValidCatalog(const talvo_wstring& in_catalog)
{
    const FenroSettings& s = m_settings;
    const bool isSynthetic = in_catalog.IsEqual(talvo_wstring(FENRO_CATALOG), false);
    if (!s.m_isServerSupportsCatalogs)
    {
        return isSynthetic;
    }
    if (isSynthetic)
    {
        // The synthetic catalog has three outcomes on a server with catalogs: refused when the
        // driver side does not take it, accepted at once when only the driver side does, and
        // checked like a real name when both do.
        if (!s.m_isSyntheticCatalogValidDriverSideCurrentCatalog)
        {
            return false;
        }
        if (!s.m_isSyntheticCatalogValidServerSideCurrentCatalog)
        {
            return true;
        }
    }
    else if ((0 == in_catalog.GetLength()) && !s.m_isAllowEmptyStringCurrentCatalog)
    {
        return false;
    }
    // With the validation off, any name that came this far is accepted, including one the server
    // does not have.
    if (!s.m_isValidateCatalogAgainstServer)
    {
        return true;
    }
    // Costs a query each time, as the list is not kept. The name is compared byte by byte in
    // UTF-8, so a difference in case makes it invalid here.
    FenroStatement statement(*this, m_settings, *GetClientFactory(), *GetCurrentDatabaseManager());
    const std::vector<std::string> catalogs = GetFenroEngineServices().GetCatalogs(
        statement, statement.GetClient(), m_settings, *GetLog(), GetCurrentDatabaseManager()->GetCurrentCatalog(),
        GetWarningListener());
    return catalogs.end() != std::find(catalogs.begin(), catalogs.end(), in_catalog.GetAsAnsiString(ENC_UTF8));
}

// Runs the whole connect in a fixed order, because most steps read what an earlier one stored: the
// session gives the name, version and protocol, these give the Hive version, that gives the type
// level, and the reported properties come from all of them. A key from the connection string is
// generally read after the default for its setting has been worked out, so that it has the last
// word.
void FenroConnection::ConnectToServer(const DSSettingsMap& in_settings,
                                      const DSConnectionSettingProperties& in_properties, bool in_isTimeoutGiven)
{
    const char* const function = "HandleConnect";
    ILogger& log = *GetLog();
    FenroSettings& s = m_settings;
    const auto readBool = [&](const wchar_t* in_key, bool& io_value) {
        return DSConnectionUtils::ReadBooleanSetting(in_key, in_settings, io_value, false, log, in_properties);
    };

    // 1. Validation, then the error-emulation keys.
    ValidateSettings();
    ReadErrorEmulationSettings(in_settings, in_properties);

    // 2. The initial schema, in lower case.
    std::string schema;
    DSConnectionUtils::ReadUTF8StringSetting(FENRO_DATABASE_KEY, in_settings, schema, false, log, in_properties);
    // Trimmed before the test, so a schema made up of blanks counts as empty and becomes
    // "default".
    schema = LTrim(RTrim(schema));
    if (schema.empty())
    {
        TALVO_LOG_DEBUG(&log, LOG_NAMESPACE, LOG_CLASS, function,
                        "Connection attribute %s has an empty value. Using the default value %s.", "Schema",
                        "default");
        schema = "default";
    }
    std::transform(schema.begin(), schema.end(), schema.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // The settings and the current database manager must hold the same schema, and both are set
    // before the session is opened.
    s.m_database = schema;
    GetCurrentDatabaseManager()->SetCurrentDatabase(s.m_database);

    // 3. The backend connection within the connection test time-out.
    const talvo_int32 connectionTestTimeout = s.m_connectionTestTimeout;
    // Held in 64 bits next to the original value, which the log lines still report. With the key
    // absent and a login time-out of 30 set, 30 is used; with the key given as 0 or below, the
    // result is 0, meaning no time-out.
    talvo_int64 timeout = connectionTestTimeout;
    if (!in_isTimeoutGiven && s.m_isLoginTimeoutSet)
    {
        // The application's login time-out bounds the establishment when the key does not.
        timeout = s.m_loginTimeout;
    }
    else if (timeout < 1)
    {
        TALVO_LOG_DEBUG(&log, LOG_NAMESPACE, LOG_CLASS, function,
                        "Invalid connection establishment timeout specified %d. Using no timeout instead.",
                        connectionTestTimeout);
        timeout = 0;
    }
    // From here on there is a server to ask. The name, version, protocol and environment below all
    // depend on this call having succeeded.
    EstablishInternal(timeout);
    if (FENRO_SHARK_SERVER == s.m_serverType)
    {
        // No session names the synthetic catalog current here, as a HiveServer2 session does for
        // a server without catalogs; a catalog function without a catalog matches it.
        GetCurrentDatabaseManager()->SetCurrentCatalog(FENRO_CATALOG);
    }

    // 4 and 5. Name, versions and protocol.
    bool isSparkSql = false;
    std::string version;
    GetServerNameAndVersion(isSparkSql, version);
    TALVO_LOG_DEBUG(&log, LOG_NAMESPACE, LOG_CLASS, function, "Server version retrieved from server: %s",
                    version.c_str());
    const talvo_int32 protocolVersion = GetClientFactory()->GetProtocolVersion();
    s.m_isExtendedProtocolServer = (SPARK_PROTOCOL_BASE < protocolVersion);
    // Stored even when it cannot be parsed. isVersionKnown remembers whether the numbers are
    // usable, and without it no Hive version is derived from them in step 14.
    s.m_serverVersion = version;
    const bool isVersionKnown =
        ParseVersionString(version, log, s.m_serverMajorVersion, s.m_serverMinorVersion, &s.m_serverPatchVersion);

    // 6 to 10. Settings that follow the Spark version.
    ApplyServerVersionSettings(in_settings, in_properties);
    // Starts as false, so an ordinary connection queries the environment without the exception.
    bool isThrowIfSetDashVUsed = false;
    readBool(L"ThrowIfSetDashVUsed", isThrowIfSetDashVUsed);
    if (isThrowIfSetDashVUsed)
    {
        TALVO_LOG_WARNING(&log, LOG_NAMESPACE, LOG_CLASS, function,
                          "WARNING!!! The configuration %s is enabled. It should be use for testing purposes only!!!",
                          "ThrowIfSetDashVUsed");
    }

    // 11. The server's system environment.
    bool isHiveVersionFromServer = false;
    // For Livy the flag above stays false, so the Hive version is derived from the Spark version
    // instead.
    if (!s.m_isLivyServer)
    {
        // The connection's own queries are not subject to the error emulation.
        const auto suspendEmulation = [&s](bool in_isSuspended) {
            // The flag is shared with code that checks it under this lock, so it is written under
            // the same one.
            CriticalSectionLock lock(*s.m_errorEmulationLock);
            s.m_isErrorEmulationSuspended = in_isSuspended;
        };
        suspendEmulation(true);
        try
        {
            SetConnectionPropertiesUsingSysEnvTable(isSparkSql, isHiveVersionFromServer, isThrowIfSetDashVUsed);
        }
        catch (...)
        {
            // The suspension must end on this way out too, or the emulation would stay off for the
            // application's own statements.
            suspendEmulation(false);
            throw;
        }
        suspendEmulation(false);
    }

    // 12.
    s.m_autoReconnect = true;
    readBool(L"AutoReconnect", s.m_autoReconnect);

    // 13. Only Spark servers are served.
    if (!isSparkSql)
    {
        TALVO_LOG_DEBUG(&log, LOG_NAMESPACE, LOG_CLASS, function, "m_serverJavaCommand: %s.", "*****");
        // At this point neither the server's name, its protocol nor its environment showed Spark.
        // The Java command tells a plain HiveServer2 from other servers, so the user gets the more
        // fitting error; the command was stored in capitals.
        ThrowConnectError((std::string::npos != s.m_serverJavaCommand.find("HIVESERVER2"))
                              ? L"FenroConnectSparkDriverToHiveServerError"
                              : L"FenroConnectSparkDriverToNonSparkServerError");
    }

    // 14. The Hive version, and the DBMS version reported to the application.
    const talvo_uint16 major = s.m_serverMajorVersion;
    const talvo_uint16 minor = s.m_serverMinorVersion;
    if (!s.m_serverVersion.empty())
    {
        bool isHiveVersionFromSystemTable = true;
        readBool(L"UseHiveVersionFromSystemTable", isHiveVersionFromSystemTable);
        // The server's own Hive version is kept when one was found and
        // UseHiveVersionFromSystemTable is not turned off. Otherwise it is derived: Spark 3.4 or
        // 1.5 gives "1.2.1", Spark 1.3 gives "0.13.1", and for 1.0 and 1.1 the text in the
        // settings stays.
        if (!(isHiveVersionFromServer && isHiveVersionFromSystemTable) && isVersionKnown)
        {
            const char* derived = nullptr;
            if ((1 != major) || (4 < minor))
            {
                derived = "1.2.1";
            }
            else if (2 <= minor)
            {
                derived = "0.13.1";
            }
            if (nullptr != derived)
            {
                s.m_hiveVersion = derived;
                TALVO_LOG_DEBUG(&log, LOG_NAMESPACE, LOG_CLASS, function, "Deriving Hive version as %s from Spark version %s.",
                                derived, s.m_serverVersion.c_str());
            }
        }
        ParseHiveVersion();
    }
    else
    {
        // Without a version text from the server the derivation runs the other way, from Hive to
        // Spark: 0.9 gives "0.8", 0.11 gives "0.9" and 0.12 gives "1.1". Only the text is filled
        // in; for any other Hive version it stays empty.
        ParseHiveVersion();
        if (0 == s.m_hiveMajorVersion)
        {
            switch (s.m_hiveMinorVersion)
            {
            case 9:
                s.m_serverVersion = "0.8";
                break;
            case 11:
                s.m_serverVersion = "0.9";
                break;
            case 12:
                s.m_serverVersion = "1.1";
                break;
            default:
                break;
            }
        }
    }
    // Must come after the version text is settled, since an empty one would be reported as
    // "00.00.0000".
    SetStringConnectionProperty(DSI_CONN_DBMS_VER, OdbcDbmsVersion(s.m_serverVersion));

    // 15. Protocol-dependent switches.
    s.m_enablePKFK = (0xA503 < protocolVersion);
    // Needs three things at once: native queries, a protocol above 0xA506 and the setting.
    // SetConnectionPropertiesAfterConnect reads the result to decide how strictly parameters are
    // counted.
    s.m_isNativeParameterizedQueryActive =
        s.m_useNativeQuery && (0xA506 < protocolVersion) && s.m_enableNativeParameterizedQuery;
    // The protocol only gives the default here; the key can set it either way.
    readBool(L"EnablePKFK", s.m_enablePKFK);
    readBool(L"EnableMaxRowsInResult", s.m_enableMaxRowsInResult);
    readBool(L"EnableAdditionalHttpHeadersForCloudFetch", s.m_enableAdditionalHttpHeadersForCloudFetch);
    readBool(L"EnableTestStopHeartbeat", s.m_enableTestStopHeartbeat);

    // 16. Spark version flags and the scalar functions the server runs natively.
    if (2 <= major)
    {
        // These version flags are only raised, never lowered, in this step.
        s.m_isSparkVersionAtLeast2 = true;
    }
    if (3 <= major)
    {
        s.m_isSparkVersionAtLeast3 = true;
        // False for 3.0.0 itself and true from 3.0.1 on; it decides whether the two shortest
        // intervals are reported for adding to timestamps.
        s.m_isSparkVersionAbove300 = IsLaterThan(s, 3, 0, 0);
    }
    if ((3 <= major) || ((2 == major) && (3 <= minor)))
    {
        // The default from Spark 2.3 on. The four keys are read after it, so each function can be
        // switched by itself in either direction.
        s.m_isSupportsAtan2ScalarFuncNatively = true;
        s.m_isSupportsLeftScalarFuncNatively = true;
        s.m_isSupportsRightScalarFuncNatively = true;
        s.m_isSupportsCharScalarFuncNatively = true;
    }
    readBool(L"SupportsAtan2ScalarFuncNatively", s.m_isSupportsAtan2ScalarFuncNatively);
    readBool(L"SupportsLeftScalarFuncNatively", s.m_isSupportsLeftScalarFuncNatively);
    readBool(L"SupportsRightScalarFuncNatively", s.m_isSupportsRightScalarFuncNatively);
    readBool(L"SupportsCharScalarFuncNatively", s.m_isSupportsCharScalarFuncNatively);

    // 17. The Hive type level and what follows from it.
    if ((0 != s.m_hiveMajorVersion) || (12 < s.m_hiveMinorVersion))
    {
        // The level sums up which types the Hive version has: 4 from 0.13 on and for any 1.x or
        // later, 3 for 0.12, 2 for 0.11, 1 for 0.8 to 0.10 and 0 below. Both derived versions,
        // "1.2.1" and "0.13.1", lead to 4.
        s.m_hiveTypeLevel = 4;
    }
    else if (12 == s.m_hiveMinorVersion)
    {
        s.m_hiveTypeLevel = 3;
    }
    else if (11 == s.m_hiveMinorVersion)
    {
        s.m_hiveTypeLevel = 2;
    }
    else
    {
        s.m_hiveTypeLevel = (8 <= s.m_hiveMinorVersion) ? 1 : 0;
    }
    // Reads the type level just chosen, so it cannot move above it.
    UpdateSQLtoSQLConversionsConnectionProperties();
    EnableDisableAsyncExec(in_settings, in_properties);
    // The HDInsight service offers no WebHDFS keys, so its temporary tables stay off.
    if (((0 != s.m_hiveMajorVersion) || (14 <= s.m_hiveMinorVersion)) && !s.m_isHDInsightService)
    {
        // Hive 0.14 is the lowest version that gets here, so a server with the derived "0.13.1" is
        // left without temporary tables while one with "1.2.1" has them.
        s.m_enableTempTable = true;
        ReadTempTableSettings(in_settings, in_properties);
    }

    // 18. The keywords reported through SQL_KEYWORDS.
    talvo_wstring keywords;
    if (DSConnectionUtils::ReadSetting(L"Keywords", in_settings, keywords, log, false, in_properties))
    {
        // SQL_KEYWORDS is meant for the data source's own words, so the words ODBC already
        // reserves are taken out of a list given by the user.
        FenroUtils::RemoveODBCReservedWords(keywords);
    }
    else
    {
        FenroUtils::GetKeywordsString(s, keywords);
    }
    OAuthConnection::SetProperty(DSI_CONN_KEYWORDS, AttributeData::MakeNewWStringAttributeData(keywords).Detach());

    // 19.
    s.m_isConnectionEstablished = true;

    // 20.
    s.m_mixedCaseIdentifier = (2 < major) || ((2 == major) && (1 <= minor));
    // Read after the default for Spark 2.1 and later is set, and before
    // SetConnectionPropertiesAfterConnect turns the result into the identifier case properties.
    readBool(L"MixedCaseIdentifier", s.m_mixedCaseIdentifier);

    // 21.
    ApplySocketTimeoutAfterConnect(in_settings, in_properties);

    // 22. The snapshot that a reset restores.
    m_savedSettings = m_settings;
    // Works on the snapshot, so it has to follow the copy above; done earlier, the copy would
    // write over what it set up.
    apache::thrift::transport::TETHttpClient::ReinitializeCookiesCache(m_savedSettings, nullptr);
    TALVO_LOG_DEBUG(&log, LOG_NAMESPACE, LOG_CLASS, function, "Reinitialized cookies cache in connection settings.");

    // 23.
    SetConnectionPropertiesAfterConnect();

    // 24.
    LogConnectionSettings(connectionTestTimeout, m_serverTypeAsGiven);
}

// Sets defaults that follow from the Spark version and then reads the keys that may change them.
// The parsed version numbers must already be in the settings. Versions before 1.5 skip the first
// block and keep their settings for answering catalog functions by query.
void FenroConnection::ApplyServerVersionSettings(const DSSettingsMap& in_settings,
                                                 const DSConnectionSettingProperties& in_properties)
{
    const char* const function = "HandleConnect";
    ILogger& log = *GetLog();
    FenroSettings& s = m_settings;
    const auto readBool = [&](const wchar_t* in_key, bool& io_value) {
        return DSConnectionUtils::ReadBooleanSetting(in_key, in_settings, io_value, false, log, in_properties);
    };
    const talvo_uint16 major = s.m_serverMajorVersion;
    const talvo_uint16 minor = s.m_serverMinorVersion;

    // 6. Catalog functions answered by queries.
    const bool isBefore15 = (0 == major) || ((1 == major) && (minor < 5));
    if (!isBefore15)
    {
        if ((1 == major) && (5 == minor))
        {
            // Applies to each 1.5.x, whatever its patch number; the exception for 1.5.0 and 1.5.1
            // further down concerns only the queries for tables and schemas.
            s.m_useSetCommandForSystemTable = true;
        }
        if ((2 < major))
        {
            // Only whether the setting was given matters here; the value read is thrown away. When
            // it was given, in the connection or through the branding, m_getTablesWithQuery is
            // left alone.
            bool ignored = false;
            const bool isGiven = DSConnectionUtils::ReadBooleanSetting(FENRO_GET_TABLES_WITH_QUERY, in_settings,
                                                                       ignored, false, log, in_properties) ||
                FenroUtils::GetBrandingSpecificBooleanSetting("get-tbls-with-query", ignored);
            if (!isGiven)
            {
                s.m_getTablesWithQuery = false;
            }
            s.m_isGetColumnsWithQuery = false;
            s.m_getSchemasWithQuery = false;
        }
        else if (!((1 == major) && (5 == minor) && (s.m_serverPatchVersion < 2)))
        {
            // Reached for Spark 1.5.2 up to the last 2.x. With 1.5.0 and 1.5.1 both settings stay
            // as they were.
            s.m_getTablesWithQuery = true;
            s.m_getSchemasWithQuery = true;
            TALVO_LOG_DEBUG(&log, LOG_NAMESPACE, LOG_CLASS, function,
                            "Connecting to Spark %s. Enabling Get 'Tables With Query' and 'Get Schemas With Query'.",
                            s.m_serverVersion.c_str());
        }
    }

    // 7. Version flags.
    if (((2 == major) && (1 <= minor)) || (3 <= major))
    {
        // Defaults for Spark 2.1 and later, whose SHOW TABLES answer has a column in front of the
        // table name. Step 9 lets keys replace both positions.
        s.m_showTablesTableNameColIdx = 1;
        s.m_showTablesIsTempTableColIdx = 2;
        if ((3 <= major) || (2 <= minor))
        {
            s.m_isSparkVersionAtLeast22 = true;
        }
    }
    if (major <= 1)
    {
        // This also keeps the key from being read below, so SupportsInsertValues can turn the
        // feature off on Spark 2 and later but cannot turn it on for an older server.
        s.m_supportsInsertValues = false;
    }
    // Reset first, because nothing else lowers it for a server at or below the version tested
    // next. The test is strict: 3.4.0 stays false, 3.4.1 can become true.
    s.m_isTimestampNtzSupported = false;
    if (IsLaterThan(s, 3, 4, 0))
    {
        bool isNtzAsString = false;
        readBool(L"TimestampNTZAsString", isNtzAsString);
        s.m_isTimestampNtzSupported = !isNtzAsString;
    }
    if (s.m_supportsInsertValues)
    {
        readBool(L"SupportsInsertValues", s.m_supportsInsertValues);
    }

    // 8. Server capabilities.
    bool isFetchPrior = s.IsCapabilitySet(s.m_supportsFetchPrior);
    // Acts only when the key was given and says no. A key that says yes changes nothing, so it
    // cannot add a capability the server was found to lack.
    if (readBool(L"SupportsFetchPrior", isFetchPrior) && !isFetchPrior)
    {
        s.SetServerNotSupportsFetchPrior();
    }
    bool isFetchFirst = s.IsCapabilitySet(s.m_supportsFetchFirst);
    // A key that says yes also falls through to the version test, so SupportsFetchFirst cannot
    // keep FETCH_FIRST on for Spark before 2.1.
    if (readBool(L"SupportsFetchFirst", isFetchFirst) && !isFetchFirst)
    {
        s.SetServerNotSupportsFetchFirst();
    }
    else if ((major <= 1) || ((2 == major) && (0 == minor)))
    {
        TALVO_LOG_DEBUG(&log, LOG_NAMESPACE, LOG_CLASS, function,
                        "Server version (%s) is lower than 2.1.0. Setting FETCH_FIRST fetch orientation as "
                        "                not supported because server lower than version 2.1.0 treats FETCH_FIRST as "
                        "                FETCH_NEXT.",
                        s.m_serverVersion.c_str());
        s.SetServerNotSupportsFetchFirst();
    }
    bool isStartRowOffsetCorrect = s.IsCapabilitySet(s.m_serverReportsCorrectStartRowOffset);
    if (readBool(L"ServerReportsCorrectStartRowOffset", isStartRowOffsetCorrect) && !isStartRowOffsetCorrect)
    {
        s.SetServerReportsIncorrectStartRowOffset();
    }

    // 9.
    DSConnectionUtils::ReadUInt16Setting(L"ShowTablesTableNameColIdx", in_settings, s.m_showTablesTableNameColIdx,
                                         false, log, in_properties);
    DSConnectionUtils::ReadUInt16Setting(L"ShowTablesIsTempTableColIdx", in_settings,
                                         s.m_showTablesIsTempTableColIdx, false, log, in_properties);
    // Read after the version block, so a key given here replaces the values that block set for
    // Spark 3.
    readBool(L"GetColumnsWithQuery", s.m_isGetColumnsWithQuery);
    readBool(L"GetSchemasWithQuery", s.m_getSchemasWithQuery);
}

// Changes the socket time-out from the one used while connecting to the one for running
// statements. EnableDisableAsyncExec must have run, and ConnectToServer calls this before it takes
// the settings snapshot, so that the snapshot holds the new value.
void FenroConnection::ApplySocketTimeoutAfterConnect(const DSSettingsMap& in_settings,
                                                     const DSConnectionSettingProperties& in_properties)
{
    FenroSettings& s = m_settings;
    // The local time-out is used only with asynchronous execution and the matching setting.
    // Otherwise the target is 0, so that a statement that blocks for a long time is not cut off.
    const talvo_int32 target = (s.m_useAsyncExec && s.m_socketTimeoutAfterConnected) ? m_localSocketTimeout : 0;
    if (target == s.m_socketTimeout)
    {
        return;
    }
    // Taken from the time-out used so far, so it has to be read before the new one is stored; a
    // connection that had none uses the reset by default.
    bool isLegacyReset = (0 == s.m_socketTimeout);
    DSConnectionUtils::ReadBooleanSetting(L"UseLegacySocketTimeoutReset", in_settings, isLegacyReset, false,
                                          *GetLog(), in_properties);
    if (FENRO_SHARK_SERVER == s.m_serverType)
    {
        // Comes after the key is read, so for this server type UseLegacySocketTimeoutReset has no
        // effect.
        isLegacyReset = true;
    }
    // Neither call below takes the time-out as an argument, so it must be in the settings before
    // they run.
    s.m_socketTimeout = target;
    if (isLegacyReset)
    {
        // No SSPI transport exists on this platform, so no client has to be made again here.
        GetClientFactory()->ResetBackendConnections();
    }
    else
    {
        // Keeps the existing backend connections and changes their time-out, in contrast to the
        // reset above.
        GetClientFactory()->UpdateHS2BackendCxnsSocketTimeout();
    }
}
}
}
