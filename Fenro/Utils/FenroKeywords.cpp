#include "Fenro/Utils/FenroUtils.h"

#include "DriverSupport/Core/DSDriverSupportError.h"
#include "Fenro/Utils/FenroSettings.h"

#include <set>
#include <string>

namespace Talvo
{
namespace Fenro
{
namespace
{
    typedef std::set<std::string> KeywordSet;

    const char* const ALL_KEY_WORDS_ARRAY[] = {
        "ALL", "ALTER", "AND", "ARRAY", "AS", "AUTHORIZATION", "BETWEEN", "BIGINT", "BINARY", "BOOLEAN", "BOTH", "BY",
        "CACHE", "CASE", "CAST", "CHAR", "COLUMN", "COMMIT", "CONF", "CONSTRAINT", "CREATE", "CROSS", "CUBE",
        "CURRENT", "CURRENT_DATE", "CURRENT_TIMESTAMP", "CURSOR", "DATABASE", "DATE", "DAYOFWEEK", "DECIMAL",
        "DELETE", "DESCRIBE", "DISTINCT", "DOUBLE", "DROP", "ELSE", "END", "EXCHANGE", "EXISTS", "EXTENDED",
        "EXTERNAL", "EXTRACT", "FALSE", "FETCH", "FLOAT", "FLOOR", "FOLLOWING", "FOR", "FOREIGN", "FROM", "FULL",
        "FUNCTION", "GRANT", "GROUP", "GROUPING", "HAVING", "IF", "IMPORT", "IN", "INNER", "INSERT", "INT",
        "INTEGER", "INTERSECT", "INTERVAL", "INTO", "IS", "JOIN", "LATERAL", "LEFT", "LESS", "LIKE", "LOCAL",
        "MACRO", "MAP", "MORE", "NONE", "NOT", "NULL", "NUMERIC", "OF", "ON", "ONLY", "OR", "ORDER", "OUT", "OUTER",
        "OVER", "PARTIALSCAN", "PARTITION", "PERCENT", "PRECEDING", "PRECISION", "PRESERVE", "PRIMARY", "PROCEDURE",
        "RANGE", "READS", "REDUCE", "REFERENCES", "REGEXP", "REVOKE", "RIGHT", "RLIKE", "ROLLBACK", "ROLLUP", "ROW",
        "ROWS", "SELECT", "SET", "SMALLINT", "START", "SYNC", "TABLE", "TABLESAMPLE", "THEN", "TIME", "TIMESTAMP",
        "TO", "TRANSFORM", "TRIGGER", "TRUE", "TRUNCATE", "UNBOUNDED", "UNION", "UNIQUEJOIN", "UPDATE", "USER",
        "USING", "UTC_TMESTAMP", "VALUES", "VARCHAR", "WHEN", "WHERE", "WINDOW", "WITH",
    };
    static_assert(137 == sizeof(ALL_KEY_WORDS_ARRAY) / sizeof(ALL_KEY_WORDS_ARRAY[0]), "server keywords");

    // Keywords that servers before each version lack.
    const char* const HIVE_2_0_0_KEY_WORDS_ARRAY[] = { "COMMIT", "ONLY", "REGEXP", "RLIKE", "ROLLBACK", "START" };
    const char* const HIVE_2_1_0_KEY_WORDS_ARRAY[] = { "CACHE", "CONSTRAINT", "FOREIGN", "PRIMARY", "REFERENCES" };
    const char* const HIVE_2_2_0_KEY_WORDS_ARRAY[] = { "DAYOFWEEK", "EXTRACT", "FLOOR", "INTEGER", "PRECISION", "VIEWS" };
    const char* const HIVE_3_0_0_KEY_WORDS_ARRAY[] = { "TIME", "NUMERIC", "SYNC" };

    // Type names are never reported as keywords.
    const char* const DATATYPE_RESERVED_WORDS_ARRAY[] = {
        "ARRAY", "BIGINT", "BINARY", "BOOLEAN", "CHAR", "DECIMAL", "DOUBLE", "FLOAT", "INT", "MAP", "STRING",
        "STRUCT", "TIMESTAMP", "TINYINT", "VARCHAR",
    };

    const char* const ODBC_RESERVED_WORDS_ARRAY[] = {
        "ABSOLUTE", "ACTION", "ADA", "ADD", "ALL", "TRUNCATE", "ALTER", "AND", "ANY", "ARE", "AS", "ASC",
        "ASSERTION", "AT", "AUTHORIZATION", "AVG", "BEGIN", "BETWEEN", "BIT", "BIT_LENGTH", "BOTH", "BY", "CASCADE",
        "CASCADED", "CASE", "CAST", "CATALOG", "CHAR", "CHAR_LENGTH", "CHARACTER", "CHARACTER_LENGTH", "CHECK",
        "CLOSE", "COALESCE", "COLLATE", "COLLATION", "COLUMN", "COMMIT", "CONNECT", "CONNECTION", "CONSTRAINT",
        "CONSTRAINTS", "CONTINUE", "CONVERT", "CORRESPONDING", "COUNT", "CREATE", "CROSS", "CURRENT",
        "CURRENT_DATE", "CURRENT_TIME", "CURRENT_TIMESTAMP", "CURRENT_USER", "CURSOR", "DATE", "DAY", "DEALLOCATE",
        "DEC", "DECIMAL", "DECLARE", "DEFAULT", "DEFERRABLE", "DEFERRED", "DELETE", "DESC", "DESCRIBE",
        "DESCRIPTOR", "DIAGNOSTICS", "DISCONNECT", "DISTINCT", "DOMAIN", "DOUBLE", "DROP", "ELSE", "END",
        "END-EXEC", "ESCAPE", "EXCEPT", "EXCEPTION", "EXEC", "EXECUTE", "EXISTS", "EXTERNAL", "EXTRACT", "FETCH",
        "FIRST", "FLOAT", "FOR", "FOREIGN", "FORTRAN", "FOUND", "FROM", "FULL", "GET", "GLOBAL", "GO", "GOTO",
        "GRANT", "GROUP", "HAVING", "HOUR", "IDENTITY", "IMMEDIATE", "IN", "INCLUDE", "INDEX", "INDICATOR",
        "INITIALLY", "INNER", "INPUT", "INSENSITIVE", "INSERT", "INT", "INTEGER", "INTERSECT", "INTERVAL", "INTO",
        "IS", "ISOLATION", "JOIN", "KEY", "LANGUAGE", "LAST", "LEADING", "LEFT", "LEVEL", "LIKE", "LOCAL", "LOWER",
        "MATCH", "MAX", "MIN", "MINUTE", "MODULE", "MONTH", "NAMES", "NATIONAL", "NATURAL", "NCHAR", "NEXT", "NO",
        "NONE", "NOT", "NULL", "NULLIF", "NUMERIC", "OCTET_LENGTH", "OF", "ON", "ONLY", "OPEN", "OPTION", "OR",
        "ORDER", "OUTER", "OUTPUT", "OVERLAPS", "PAD", "PARTIAL", "PASCAL", "FUNCTION", "PRECISION", "PREPARE",
        "PRESERVE", "PRIMARY", "PRIOR", "PRIVILEGES", "PROCEDURE", "PUBLIC", "READ", "REAL", "REFERENCES",
        "RELATIVE", "RESTRICT", "REVOKE", "RIGHT", "ROLLBACK", "ROWS", "SCHEMA", "SCROLL", "SECOND", "SECTION",
        "SELECT", "SESSION", "SESSION_USER", "SET", "SIZE", "SMALLINT", "SOME", "SPACE", "SQL", "SQLCA", "SQLCODE",
        "SQLERROR", "SQLSTATE", "SQLWARNING", "SUBSTRING", "SUM", "SYSTEM_USER", "TABLE", "TEMPORARY", "THEN",
        "TIME", "TIMESTAMP", "TIMEZONE_HOUR", "TIMEZONE_MINUTE", "TO", "TRAILING", "TRANSACTION", "TRANSLATE",
        "TRANSLATION", "TRIM", "UNION", "UNIQUE", "UNKNOWN", "UPDATE", "UPPER", "USAGE", "USER", "USING", "VALUE",
        "VALUES", "VARCHAR", "VARYING", "VIEW", "WHEN", "WHENEVER", "WHERE", "WITH", "WORK", "WRITE", "YEAR",
        "ZONE", "FALSE", "TRUE",
    };
    static_assert(235 == sizeof(ODBC_RESERVED_WORDS_ARRAY) / sizeof(ODBC_RESERVED_WORDS_ARRAY[0]),
                  "ODBC reserved words");

    template <size_t N>
    KeywordSet MakeSet(const char* const (&in_words)[N])
    {
        return KeywordSet(std::begin(in_words), std::end(in_words));
    }

    // Built once at library load, read-only afterwards.
    const KeywordSet ALL_KEY_WORDS = MakeSet(ALL_KEY_WORDS_ARRAY);
    const KeywordSet HIVE_2_0_0_KEY_WORDS = MakeSet(HIVE_2_0_0_KEY_WORDS_ARRAY);
    const KeywordSet HIVE_2_1_0_KEY_WORDS = MakeSet(HIVE_2_1_0_KEY_WORDS_ARRAY);
    const KeywordSet HIVE_2_2_0_KEY_WORDS = MakeSet(HIVE_2_2_0_KEY_WORDS_ARRAY);
    const KeywordSet HIVE_3_0_0_KEY_WORDS = MakeSet(HIVE_3_0_0_KEY_WORDS_ARRAY);
    const KeywordSet DATATYPE_RESERVED_WORDS = MakeSet(DATATYPE_RESERVED_WORDS_ARRAY);
    const KeywordSet ODBC_RESERVED_WORDS = MakeSet(ODBC_RESERVED_WORDS_ARRAY);
}

void FenroUtils::GetKeywordsString(const FenroSettings& in_settings, Support::talvo_wstring& out_keywords)
{
    std::set<std::string> keywords = ALL_KEY_WORDS;
    const talvo_uint16 major = in_settings.m_hiveMajorVersion;
    const talvo_uint16 minor = in_settings.m_hiveMinorVersion;
    if (major < 3)
    {
        EraseKeywords(keywords, HIVE_3_0_0_KEY_WORDS);
        if ((major < 2) || (minor < 2))
        {
            EraseKeywords(keywords, HIVE_2_2_0_KEY_WORDS);
        }
        if ((major < 2) || (minor < 1))
        {
            EraseKeywords(keywords, HIVE_2_1_0_KEY_WORDS);
        }
        if (major < 2)
        {
            EraseKeywords(keywords, HIVE_2_0_0_KEY_WORDS);
        }
    }
    EraseKeywords(keywords, DATATYPE_RESERVED_WORDS);
    EraseKeywords(keywords, ODBC_RESERVED_WORDS);
    const std::string text = ConvertToKeywordsString(keywords);
    out_keywords = DriverSupport::DSFromUTF8(text);
}

void FenroUtils::RemoveODBCReservedWords(Support::talvo_wstring& io_keywords)
{
    std::set<std::string> keywords;
    const Support::talvo_wstring comma(L",");
    talvo_int32 position = 0;
    while (0 <= position)
    {
        Support::talvo_wstring item = io_keywords.Tokenize(position, comma);
        if (item.IsNull() || (0 == item.GetLength()))
        {
            // An empty item ends the list: what follows it is dropped.
            break;
        }
        item.Trim();
        keywords.insert(item.GetAsAnsiString(Support::ENC_UTF8));
    }
    EraseKeywords(keywords, ODBC_RESERVED_WORDS);
    io_keywords = DriverSupport::DSFromUTF8(ConvertToKeywordsString(keywords));
}

void FenroUtils::EraseKeywords(std::set<std::string>& io_keywords, const std::set<std::string>& in_toRemove)
{
    for (const std::string& word : in_toRemove)
    {
        io_keywords.erase(word);
    }
}

std::string FenroUtils::ConvertToKeywordsString(const std::set<std::string>& in_keywords)
{
    std::string text;
    for (const std::string& word : in_keywords)
    {
        if (!text.empty())
        {
            text += ',';
        }
        text += word;
    }
    return text;
}
}
}
