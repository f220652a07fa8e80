/*
 * Turns the type and column names a server reports into ODBC result-set columns, and decides from
 * a statement's text whether it answers with a row count or with rows. For a select column, the
 * type name picks a creator; the creator fills shared column metadata, makes type metadata for the
 * SQL type, sets sizes and the type name, and joins the two in one column. A second path copies
 * the columns of a parsed query, adjusting interval, text and binary types and, on request,
 * qualifying names with their table. Settings steer ODBC version, wide or narrow text and default
 * lengths. Small per-thread caches share widened names between columns, so they need no lock.
 */
#include "Fenro/SQLizer/FenroHiveResultSetUtilities.h"

#include "DSI/Client/DSIColumnMetadata.h"
#include "DSI/Client/DSIResultSetColumn.h"
#include "DSI/Client/DSIResultSetColumns.h"
#include "Fenro/Utils/FenroSettings.h"
#include "Fenro/Utils/FenroText.h"
#include "SQLEngine/AETree/Relational/AENamedRelationalExpr.h"
#include "SQLEngine/AETree/Statement/AEQuery.h"
#include "SQLEngine/AETree/Value/AEColumn.h"
#include "SQLEngine/AETree/Value/AEProxyColumn.h"
#include "SQLEngine/AETree/Value/AEValueList.h"
#include "Support/Logging/LogHelpers.h"
#include "Support/PlatformAbstraction/talvo_wstring.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "Support/TypedDataWrapper/SqlTypeMetadataFactory.h"

#include <sqlext.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

namespace Talvo
{
namespace Fenro
{
using Support::AutoPtr;
using Support::SqlTypeMetadata;
using Support::talvo_wstring;

namespace
{
    constexpr const char* LOG_NAMESPACE = "Talvo::Gravlin";
    constexpr const char* LOG_CLASS = "FenroHiveResultSetUtilities";

    // Stands in for a CHAR whose declared length is missing, unreadable or not positive. VARCHAR
    // takes its fallback from the settings instead.
    constexpr talvo_int32 DEFAULT_CHAR_LENGTH = 255;
    constexpr talvo_int32 DEFAULT_BINARY_LENGTH = 32767;
    // Upper bound for a declared precision, the precision used when none can be read, and the cap
    // on the default scale from the settings.
    constexpr talvo_int16 MAX_DECIMAL_PRECISION = 38;
    // The typed-data layer keeps day-second fractions in nanoseconds, and servers send intervals
    // of a billion days less one: both precisions are 9.
    constexpr talvo_int16 INTERVAL_PRECISION = 9;

    // Pairs a bare server type name, without arguments, with the SQL type code it becomes before
    // the adjustments for ODBC version and wide text.
    struct HiveType
    {
        const char* name;
        talvo_int16 sqlType;
    };

    // Searched from the top by base name, ignoring case, so an entry must not contain "(". A name
    // that is not listed, such as "string" or "array<int>", ends as SQL_VARCHAR in
    // ConvertHiveTypeToSqlType.
    constexpr HiveType HIVE_TYPE_TO_SQL_TYPE_MAP[] = {
        {"bigint", SQL_BIGINT},
        {"binary", SQL_VARBINARY},
        {"boolean", SQL_BIT},
        {"char", SQL_CHAR},
        {"date", SQL_TYPE_DATE},
        {"decimal", SQL_DECIMAL},
        {"double", SQL_DOUBLE},
        {"float", SQL_REAL},
        {"int", SQL_INTEGER},
        {"interval_day_time", SQL_INTERVAL_DAY_TO_SECOND},
        {"interval_year_month", SQL_INTERVAL_YEAR_TO_MONTH},
        {"null", SQL_VARCHAR},
        {"smallint", SQL_SMALLINT},
        {"timestamp", SQL_TYPE_TIMESTAMP},
        {"timestamp_ntz", SQL_TYPE_TIMESTAMP},
        {"tinyint", SQL_TINYINT},
        {"varchar", SQL_VARCHAR},
        {"void", SQL_VARCHAR},
    };

    // Codes 9 to 13 are tab, line feed, vertical tab, form feed and carriage return. Comparing
    // codes keeps the answer independent of the locale.
    bool IsBlank(char in_c)
    {
        return (' ' == in_c) || ((in_c >= 9) && (in_c <= 13));
    }

    // Changes ASCII letters only, so the bytes of a multi-byte UTF-8 character pass through
    // untouched and must match exactly.
    char Lower(char in_c)
    {
        return ((in_c >= 'A') && (in_c <= 'Z')) ? static_cast<char>(in_c - 'A' + 'a') : in_c;
    }

    // As the UTF-8 form would compare, read unit by unit without converting the text.
    bool EqualsNoCase(const talvo_wstring& in_left, const char* in_right)
    {
        const size_t length = std::strlen(in_right);
        if (static_cast<size_t>(in_left.GetLength()) != length)
        {
            return false;
        }
        const UChar* const units = in_left.GetConstBuffer();
        for (size_t i = 0; i < length; ++i)
        {
            // The test for 0x80 must come before the cast: the unit 0x0141 would be cut to 0x41,
            // which is "A", and would wrongly match an "a".
            if ((units[i] >= 0x80) || (Lower(static_cast<char>(units[i])) != Lower(in_right[i])))
            {
                return false;
            }
        }
        return true;
    }

    bool EqualsNoCase(const std::string& in_left, const char* in_right)
    {
        const size_t length = std::strlen(in_right);
        if (in_left.size() != length)
        {
            return false;
        }
        for (size_t i = 0; i < length; ++i)
        {
            if (Lower(in_left[i]) != Lower(in_right[i]))
            {
                return false;
            }
        }
        return true;
    }

    // in_from must not lie beyond the end of in_text, because the unsigned subtraction would wrap
    // to a huge length and the loop would read past the text. An empty prefix matches any text.
    bool StartsWithNoCase(const std::string& in_text, size_t in_from, const std::string& in_prefix)
    {
        if (in_text.size() - in_from < in_prefix.size())
        {
            return false;
        }
        for (size_t i = 0; i < in_prefix.size(); ++i)
        {
            if (Lower(in_text[in_from + i]) != Lower(in_prefix[i]))
            {
                return false;
            }
        }
        return true;
    }

    // The name up to its first "(".
    std::string BaseName(const std::string& in_typeName)
    {
        // Without a "(", find returns npos and substr gives the whole name. "decimal(10,2)" gives
        // "decimal"; a blank before the "(" would stay in the result and keep it from matching a
        // type name.
        return in_typeName.substr(0, in_typeName.find('('));
    }

    // A whole 32-bit decimal number, blanks around it allowed.
    bool ParseInt32(const std::string& in_text, talvo_int32& out_value)
    {
        size_t begin = 0;
        size_t end = in_text.size();
        while ((begin < end) && IsBlank(in_text[begin]))
        {
            ++begin;
        }
        while ((end > begin) && IsBlank(in_text[end - 1]))
        {
            --end;
        }
        // Blank text has to fail here. For an empty string strtol returns 0 and stops at the
        // terminator, which would pass the tests below as a valid 0.
        if (begin == end)
        {
            return false;
        }
        const std::string digits = in_text.substr(begin, end - begin);
        char* stop = nullptr;
        // strtol sets errno on overflow but does not clear it on success, so a value left by an
        // earlier call would look like a failure.
        errno = 0;
        const long value = std::strtol(digits.c_str(), &stop, 10);
        // Text such as "12x" is refused because strtol stops at the "x" and not at the terminator.
        // The range tests matter where long has 64 bits: 3000000000 then parses without an error
        // but does not fit. On failure out_value keeps what it held.
        if ((0 != errno) || (*stop != '\0') || (value < std::numeric_limits<talvo_int32>::min()) ||
            (value > std::numeric_limits<talvo_int32>::max()))
        {
            return false;
        }
        out_value = static_cast<talvo_int32>(value);
        return true;
    }

    // The number between the first "(" and the next ")", if any.
    bool ParseLength(const std::string& in_typeName, talvo_int32& out_length)
    {
        const size_t open = in_typeName.find('(');
        if (std::string::npos == open)
        {
            return false;
        }
        const size_t close = in_typeName.find(')', open + 1);
        if (std::string::npos == close)
        {
            return false;
        }
        // For "varchar(20)" open is 7 and close is 10, so two characters from position 8 are
        // parsed: "20". Anything but one number between the parentheses, such as "10,2", fails.
        return ParseInt32(in_typeName.substr(open + 1, close - open - 1), out_length);
    }

    // Two ranges are needed because the code of SQL_INTERVAL_YEAR_TO_MONTH lies between
    // SQL_INTERVAL_SECOND and SQL_INTERVAL_DAY_TO_HOUR; one range from first to last would take it
    // in.
    bool IsDayTimeInterval(talvo_int16 in_sqlType)
    {
        return ((in_sqlType >= SQL_INTERVAL_DAY) && (in_sqlType <= SQL_INTERVAL_SECOND)) ||
            ((in_sqlType >= SQL_INTERVAL_DAY_TO_HOUR) && (in_sqlType <= SQL_INTERVAL_MINUTE_TO_SECOND));
    }

    bool IsYearMonthInterval(talvo_int16 in_sqlType)
    {
        return (SQL_INTERVAL_YEAR == in_sqlType) || (SQL_INTERVAL_MONTH == in_sqlType) ||
            (SQL_INTERVAL_YEAR_TO_MONTH == in_sqlType);
    }

    // Covers narrow, wide and long forms, since the Unicode setting decides which of them a text
    // column carries.
    bool IsAnyCharacter(talvo_int16 in_sqlType)
    {
        return (SQL_CHAR == in_sqlType) || (SQL_VARCHAR == in_sqlType) || (SQL_LONGVARCHAR == in_sqlType) ||
            (SQL_WCHAR == in_sqlType) || (SQL_WVARCHAR == in_sqlType) || (SQL_WLONGVARCHAR == in_sqlType);
    }

    bool IsBinary(talvo_int16 in_sqlType)
    {
        return (SQL_BINARY == in_sqlType) || (SQL_VARBINARY == in_sqlType) || (SQL_LONGVARBINARY == in_sqlType);
    }


    // The wide form of in_utf8, io_last holding the text widened last in its place: a result's
    // columns have one table, schema and catalog name between them, mostly the same fixed ones,
    // so a column shares the text of the one before instead of widening it again.
    const talvo_wstring& WideAsLast(const std::string& in_utf8, std::pair<std::string, talvo_wstring>& io_last)
    {
        // The name alone does not tell whether the pair has been filled: an untouched pair has an
        // empty key, which equals an empty name. The null test sends that case through Wide as
        // well.
        if (io_last.second.IsNull() || (io_last.first != in_utf8))
        {
            // Emptied first: a failure on the way leaves no text standing for another name.
            io_last.second.Clear();
            io_last.first = in_utf8;
            io_last.second = Wide(in_utf8);
        }
        // The reference points into io_last and its text changes with the next different name
        // given for the same pair, so a caller should copy from it at once, as BasicInfo does.
        return io_last.second;
    }

    // Makes the column metadata that the CreateResultSet...Column methods start from. The defaults
    // fit non-text types; the basic, CHAR and VARCHAR creators then turn on case sensitivity and
    // full searchability for text.
    AutoPtr<DSI::DSIColumnMetadata> BasicInfo(const FenroColumnNames& in_names, const FenroSettings& in_settings)
    {
        // One pair for each kind of name: with a single pair the table, schema and catalog names
        // of one column would push each other out and nothing would be reused.
        thread_local std::pair<std::string, talvo_wstring> t_table;
        thread_local std::pair<std::string, talvo_wstring> t_schema;
        thread_local std::pair<std::string, talvo_wstring> t_catalog;
        AutoPtr<DSI::DSIColumnMetadata> column(new DSI::DSIColumnMetadata());
        // A caller that already holds the wide name passes it and saves the conversion; otherwise
        // the UTF-8 name is widened here.
        column->m_name =
            (nullptr != in_names.m_wideName) ? *in_names.m_wideName : Wide(in_names.m_name);
        column->m_label = column->m_name;
        column->m_tableName = WideAsLast(in_names.m_table, t_table);
        column->m_schemaName = WideAsLast(in_names.m_schema, t_schema);
        column->m_catalogName = WideAsLast(in_names.m_catalog, t_catalog);
        column->m_nullable = DSI::DSI_NULLABLE;
        // Allows the comparison predicates but not LIKE, which makes sense for text only; text
        // columns replace this with SQL_SEARCHABLE.
        column->m_searchable = SQL_PRED_BASIC;
        column->m_updatable = in_settings.m_updatableColumns ? 1 : 0;
        column->m_collatingCoercibility = 2;
        column->m_autoUnique = false;
        column->m_caseSensitive = false;
        column->m_unnamed = false;
        column->m_sortable = true;
        return column;
    }

    // Creates metadata with attached buffers, the same ownership CreateResultSetColumns gives to
    // the text and binary columns it copies.
    AutoPtr<SqlTypeMetadata> NewMetadata(talvo_int16 in_sqlType)
    {
        return Support::SqlTypeMetadataFactorySingleton::GetInstance()->CreateNewSqlTypeMetadata(
            in_sqlType, false, Support::TDW_BUFFER_ATTACHED);
    }

    // Length and octet length get the same number. The cast would turn a negative length into a
    // huge one, so CreateSelectColumn replaces a parsed length of 0 or below before it gets here.
    void SetCharacterLength(SqlTypeMetadata& io_metadata, talvo_int32 in_length)
    {
        io_metadata.SetLength(static_cast<talvo_uint64>(in_length));
        io_metadata.SetOctetLength(static_cast<talvo_uint64>(in_length));
        io_metadata.SetEncoding(Support::ENC_UTF8);
    }

    // REAL and DOUBLE carry their digits of precision.
    void SetApproximatePrecision(SqlTypeMetadata& io_metadata)
    {
        // Types other than these two pass through unchanged, so callers run this on a column of
        // any type without testing first.
        if (SQL_REAL == io_metadata.GetSqlType())
        {
            io_metadata.SetIntervalPrecision(7);
            io_metadata.SetPrecision(7);
        }
        else if (SQL_DOUBLE == io_metadata.GetSqlType())
        {
            io_metadata.SetIntervalPrecision(15);
            io_metadata.SetPrecision(15);
        }
    }

    // Whatever is not a day-time interval gets the year-month sizes, so the metadata must already
    // be of an interval type. The display size is one more than the column size in both cases.
    void SetIntervalSizes(SqlTypeMetadata& io_metadata)
    {
        if (IsDayTimeInterval(io_metadata.GetSqlType()))
        {
            io_metadata.SetColumnSize(25);
            io_metadata.SetDisplaySize(26);
        }
        else
        {
            io_metadata.SetColumnSize(12);
            io_metadata.SetDisplaySize(13);
        }
        io_metadata.SetPrecision(INTERVAL_PRECISION);
        io_metadata.SetLength(INTERVAL_PRECISION);
        // The leading precision: the typed-data layer reads it here.
        io_metadata.SetIntervalPrecision(INTERVAL_PRECISION);
    }

    // Caps the configured scale at the largest precision: a setting of 50 gives 38, a setting of
    // 10 stays 10. Keeping it within a smaller declared precision is left to CreateSelectColumn.
    talvo_int16 DecimalScale(const FenroSettings& in_settings)
    {
        return (in_settings.m_decimalColumnScale > MAX_DECIMAL_PRECISION) ? MAX_DECIMAL_PRECISION
                                                                          : in_settings.m_decimalColumnScale;
    }

    // Passes both objects on to the column, so sizes, flags and type names have to be set before
    // this call; the creators therefore call it last.
    FenroHiveResultSetUtilities::ColumnPtr MakeColumn(AutoPtr<SqlTypeMetadata> in_metadata,
                                                      AutoPtr<DSI::DSIColumnMetadata> in_column)
    {
        return FenroHiveResultSetUtilities::ColumnPtr(
            new DSI::DSIResultSetColumn(std::move(in_metadata), std::move(in_column)));
    }
}

bool FenroHiveResultSetUtilities::BeginsWithKeyword(const std::string& in_text, const char* in_upperKeyword)
{
    return MatchesKeywordAt(in_text, SkipLeadingBlanks(in_text), in_upperKeyword);
}

// Returns true when the statement is expected to answer with a row count, false when it yields
// rows. The fixed keywords are tried first, then the SET rule, then the configured prefixes; what
// matches none of them, such as an INSERT, counts as a row-count statement. Empty text does too.
bool FenroHiveResultSetUtilities::HasRowCountResult(const std::string& in_statement, const FenroSettings& in_settings)
{
    if (in_statement.empty())
    {
        return true;
    }
    const size_t start = SkipLeadingBlanks(in_statement);
    static const char* const ROW_KEYWORDS[] = {"SELECT", "SHOW", "DESC", "FROM", "GET", "PUT", "REMOVE", "LIST", "WITH",
                                               "EXPLAIN"};
    for (const char* keyword : ROW_KEYWORDS)
    {
        if (MatchesKeywordAt(in_statement, start, keyword))
        {
            return false;
        }
    }
    // A SET with "=" that is not configured to return results does not end the decision here: it
    // goes on to the prefixes below, where a configured prefix can still class it as yielding
    // rows.
    if (MatchesKeywordAt(in_statement, start, "SET"))
    {
        // SET and SET -v list values; SET with "=" changes one.
        if ((std::string::npos == in_statement.find('=')) || in_settings.m_isSetEqualsCommandReturnsResults)
        {
            return false;
        }
    }
    for (const std::string& prefix : in_settings.m_nonRowcountQueryPrefixes)
    {
        // Compares plain text with no word boundary after it: a configured prefix "CALL" also
        // takes a statement that begins with "CALLER".
        if (StartsWithNoCase(in_statement, start, prefix))
        {
            return false;
        }
    }
    return true;
}

// Maps the base name through the table, then adjusts the code to the settings. "char(10)" gives
// SQL_CHAR, and SQL_WCHAR when Unicode types are on; "date" gives SQL_TYPE_DATE, and SQL_DATE for
// an application below ODBC 3.
talvo_int16 FenroHiveResultSetUtilities::ConvertHiveTypeToSqlType(const std::string& in_typeName,
                                                                 const FenroSettings& in_settings)
{
    // Has to come before the table lookup, which would make this type a timestamp. Without support
    // for it the column is plain text, and since the adjustments below are skipped, the choice of
    // wide or narrow is made here.
    if (!in_settings.m_isTimestampNtzSupported && EqualsNoCase(in_typeName, "timestamp_ntz"))
    {
        return in_settings.m_useUnicodeSqlCharacterTypes ? SQL_WVARCHAR : SQL_VARCHAR;
    }
    const std::string base = BaseName(in_typeName);
    // The fallback for names missing from the table, so an unfamiliar or nested type is delivered
    // as text and does not fail.
    talvo_int16 sqlType = SQL_VARCHAR;
    for (const HiveType& entry : HIVE_TYPE_TO_SQL_TYPE_MAP)
    {
        if (EqualsNoCase(base, entry.name))
        {
            sqlType = entry.sqlType;
            break;
        }
    }
    // The two adjustments touch separate groups of codes, dates and times in the first and text in
    // the second, so neither undoes the other.
    RectifySqlTypeBaseOnOdbcVer(sqlType, in_settings);
    RectifySqlCharacterTypes(sqlType, in_settings);
    return sqlType;
}

// Chooses the creator for one column from its type name. Types with arguments are recognised by
// base name, the rest by the whole name, and whatever no branch takes goes to the basic creator
// with the code from ConvertHiveTypeToSqlType.
FenroHiveResultSetUtilities::ColumnPtr FenroHiveResultSetUtilities::CreateSelectColumn(
    const FenroColumnNames& in_names, const std::string& in_typeName, Support::ILogger* in_logger,
    const FenroSettings& in_settings)
{
    TALVO_LOG_FUNCTION_ENTRANCE(in_logger, LOG_NAMESPACE, LOG_CLASS, "CreateSelectColumn");
    talvo_int32 length = 0;
    if (IsVarcharType(in_typeName))
    {
        // A length of 0 or below is no length at all.
        if (!ParseLength(in_typeName, length) || (length <= 0))
        {
            length = in_settings.m_defaultStringColumnLength;
        }
        return CreateResultSetVarcharColumn(in_names, length, in_settings);
    }
    if (IsCharType(in_typeName))
    {
        if (!ParseLength(in_typeName, length) || (length <= 0))
        {
            length = DEFAULT_CHAR_LENGTH;
        }
        return CreateResultSetCharColumn(in_names, length, in_settings);
    }
    // At level 3 or below a decimal falls through to the basic creator, which ignores declared
    // arguments and uses precision 38 with the default scale.
    if ((in_settings.m_hiveTypeLevel > 3) && IsDecimalType(in_typeName))
    {
        talvo_int16 precision = MAX_DECIMAL_PRECISION;
        talvo_int16 scale = DecimalScale(in_settings);
        const size_t open = in_typeName.find('(');
        // Each search runs only if the one before found something, and npos is carried along, so a
        // valid close proves that open and comma are valid too. For "decimal(10,2)" they are 7, 10
        // and 12, which cuts out "10" and "2".
        const size_t comma = (std::string::npos == open) ? open : in_typeName.find(',', open + 1);
        const size_t close = (std::string::npos == comma) ? comma : in_typeName.find(')', comma + 1);
        talvo_int32 p = 0;
        talvo_int32 s = 0;
        if ((std::string::npos != close) && ParseInt32(in_typeName.substr(open + 1, comma - open - 1), p) &&
            (p >= 1) && (p <= MAX_DECIMAL_PRECISION))
        {
            precision = static_cast<talvo_int16>(p);
            // The declared scale counts only after a valid precision. With "decimal(5,9)" the 9
            // exceeds 5 and is refused; a default scale of 10 is then lowered to 5, while a
            // default of 2 would stay.
            if (ParseInt32(in_typeName.substr(comma + 1, close - comma - 1), s) && (s >= 0) && (s <= p))
            {
                scale = static_cast<talvo_int16>(s);
            }
            else if (scale > precision)
            {
                // The default scale cannot exceed the precision the server gave.
                scale = precision;
            }
        }
        return CreateResultSetDecimalColumn(in_names, precision, scale, in_settings);
    }
    if (EqualsNoCase(in_typeName, "interval_year_month") || EqualsNoCase(in_typeName, "interval_day_time"))
    {
        return CreateResultSetIntervalColumn(in_names, ConvertHiveTypeToSqlType(in_typeName, in_settings), in_settings);
    }
    // For other servers a VOID column falls through to the basic creator and becomes an ordinary
    // text column, because the table maps "void" to SQL_VARCHAR.
    if (EqualsNoCase(in_typeName, "VOID") && in_settings.m_isExtendedProtocolServer)
    {
        return CreateResultSetVoidColumn(in_names, in_settings);
    }
    // Needs its own creator because its SQL code is that of a plain timestamp. Without support the
    // name falls through, is converted to a character type and becomes a basic text column.
    if (EqualsNoCase(in_typeName, "timestamp_ntz") && in_settings.m_isTimestampNtzSupported)
    {
        return CreateResultSetTsNtzColumn(in_names, in_settings);
    }
    return CreateResultSetBasicColumn(in_names, ConvertHiveTypeToSqlType(in_typeName, in_settings), in_settings);
}

// Builds the columns that need no declared arguments. Sizes depend on the family of in_sqlType:
// text and binary take lengths, decimals take precision and scale, and the remaining types keep
// what the factory gave, apart from the digits of REAL and DOUBLE.
FenroHiveResultSetUtilities::ColumnPtr FenroHiveResultSetUtilities::CreateResultSetBasicColumn(
    const FenroColumnNames& in_names, talvo_int16 in_sqlType, const FenroSettings& in_settings)
{
    AutoPtr<DSI::DSIColumnMetadata> column = BasicInfo(in_names, in_settings);
    AutoPtr<SqlTypeMetadata> metadata = NewMetadata(in_sqlType);
    if (IsAnyCharacter(in_sqlType))
    {
        // With 0 here GetHiveTypeName calls a VARCHAR column "STRING"; a 1 would make it
        // "VARCHAR".
        metadata->SetUserDataType(0);
        SetCharacterLength(*metadata, in_settings.m_defaultStringColumnLength);
        column->m_caseSensitive = true;
        column->m_searchable = SQL_SEARCHABLE;
    }
    else if (IsBinary(in_sqlType))
    {
        // A configured length of 0 or below counts as not set, which also keeps a negative number
        // out of the unsigned cast.
        const talvo_int32 length =
            (in_settings.m_binaryColumnLength > 0) ? in_settings.m_binaryColumnLength : DEFAULT_BINARY_LENGTH;
        metadata->SetLength(static_cast<talvo_uint64>(length));
        metadata->SetOctetLength(static_cast<talvo_uint64>(length));
    }
    else if ((SQL_DECIMAL == in_sqlType) || (SQL_NUMERIC == in_sqlType))
    {
        metadata->SetScale(DecimalScale(in_settings));
        metadata->SetPrecision(MAX_DECIMAL_PRECISION);
    }
    SetApproximatePrecision(*metadata);
    // The name is derived from the SQL type and the user data type, so both have to be final by
    // now.
    RectifyTypeName(*metadata);
    return MakeColumn(std::move(metadata), std::move(column));
}

// in_length is used as given. The type name is "CHAR" for both the wide and the narrow code, so
// the Unicode setting does not show in it.
FenroHiveResultSetUtilities::ColumnPtr FenroHiveResultSetUtilities::CreateResultSetCharColumn(
    const FenroColumnNames& in_names, talvo_int32 in_length, const FenroSettings& in_settings)
{
    AutoPtr<DSI::DSIColumnMetadata> column = BasicInfo(in_names, in_settings);
    AutoPtr<SqlTypeMetadata> metadata = NewMetadata(in_settings.m_useUnicodeSqlCharacterTypes ? SQL_WCHAR : SQL_CHAR);
    SetCharacterLength(*metadata, in_length);
    column->m_caseSensitive = true;
    column->m_searchable = SQL_SEARCHABLE;
    RectifyTypeName(*metadata);
    return MakeColumn(std::move(metadata), std::move(column));
}

FenroHiveResultSetUtilities::ColumnPtr FenroHiveResultSetUtilities::CreateResultSetVarcharColumn(
    const FenroColumnNames& in_names, talvo_int32 in_length, const FenroSettings& in_settings)
{
    AutoPtr<DSI::DSIColumnMetadata> column = BasicInfo(in_names, in_settings);
    AutoPtr<SqlTypeMetadata> metadata =
        NewMetadata(in_settings.m_useUnicodeSqlCharacterTypes ? SQL_WVARCHAR : SQL_VARCHAR);
    // User data type 1 marks a declared VARCHAR, named so rather than STRING.
    metadata->SetUserDataType(1);
    SetCharacterLength(*metadata, in_length);
    column->m_caseSensitive = true;
    column->m_searchable = SQL_SEARCHABLE;
    // Has to follow SetUserDataType: run earlier, it could not see the mark and would name the
    // column by whatever the metadata held before.
    RectifyTypeName(*metadata);
    return MakeColumn(std::move(metadata), std::move(column));
}

// Stores precision and scale unchecked. CreateSelectColumn sees to it that the precision is 1 to
// 38 and the scale no greater than the precision; another caller has to do the same.
FenroHiveResultSetUtilities::ColumnPtr FenroHiveResultSetUtilities::CreateResultSetDecimalColumn(
    const FenroColumnNames& in_names, talvo_int16 in_precision, talvo_int16 in_scale, const FenroSettings& in_settings)
{
    AutoPtr<DSI::DSIColumnMetadata> column = BasicInfo(in_names, in_settings);
    AutoPtr<SqlTypeMetadata> metadata = NewMetadata(SQL_DECIMAL);
    metadata->SetPrecision(in_precision);
    metadata->SetScale(in_scale);
    metadata->SetIntervalPrecision(in_precision);
    metadata->SetOctetLength(static_cast<talvo_uint64>(in_precision));
    RectifyTypeName(*metadata);
    return MakeColumn(std::move(metadata), std::move(column));
}

// in_sqlType must be an interval code, since SetIntervalSizes treats anything that is not day-time
// as year-month.
FenroHiveResultSetUtilities::ColumnPtr FenroHiveResultSetUtilities::CreateResultSetIntervalColumn(
    const FenroColumnNames& in_names, talvo_int16 in_sqlType, const FenroSettings& in_settings)
{
    AutoPtr<DSI::DSIColumnMetadata> column = BasicInfo(in_names, in_settings);
    AutoPtr<SqlTypeMetadata> metadata = NewMetadata(in_sqlType);
    SetIntervalSizes(*metadata);
    RectifyTypeName(*metadata);
    return MakeColumn(std::move(metadata), std::move(column));
}

FenroHiveResultSetUtilities::ColumnPtr FenroHiveResultSetUtilities::CreateResultSetTsNtzColumn(
    const FenroColumnNames& in_names, const FenroSettings& in_settings)
{
    AutoPtr<DSI::DSIColumnMetadata> column = BasicInfo(in_names, in_settings);
    AutoPtr<SqlTypeMetadata> metadata = NewMetadata(SQL_TYPE_TIMESTAMP);
    // Set by hand because RectifyTypeName would derive "TIMESTAMP" from the SQL type and the
    // difference would be lost. CreateResultSetColumns later looks for this local type name and
    // leaves it alone.
    metadata->SetTypeName(talvo_wstring(L"TIMESTAMP_NTZ"));
    metadata->SetLocalTypeName(talvo_wstring(L"TIMESTAMP_NTZ"));
    return MakeColumn(std::move(metadata), std::move(column));
}

FenroHiveResultSetUtilities::ColumnPtr FenroHiveResultSetUtilities::CreateResultSetVoidColumn(
    const FenroColumnNames& in_names, const FenroSettings& in_settings)
{
    AutoPtr<DSI::DSIColumnMetadata> column = BasicInfo(in_names, in_settings);
    AutoPtr<SqlTypeMetadata> metadata = NewMetadata(SQL_VARCHAR);
    // A VOID column carries no values of its own type, so its sizes are zero. The name is again
    // written directly, as the SQL type alone would lead to a text type's name.
    metadata->SetPrecision(0);
    metadata->SetScale(0);
    metadata->SetIntervalPrecision(0);
    metadata->SetOctetLength(0);
    metadata->SetTypeName(talvo_wstring(L"VOID"));
    metadata->SetLocalTypeName(talvo_wstring(L"VOID"));
    return MakeColumn(std::move(metadata), std::move(column));
}

namespace
{
    /// The select list of in_query: the first value list among the children of the projection
    /// reached from the query through first children; null when there is none. out_isSorted
    /// tells whether a sort stands above the projection. A loop, so any depth of nesting passes.
    const SQLEngine::AEValueList* FindSelectList(const SQLEngine::AEQuery& in_query, bool& out_isSorted)
    {
        // Set first, so the caller gets a definite answer even when the query has no children or
        // no projection.
        out_isSorted = false;
        const SQLEngine::AENode* node = (0 < in_query.GetChildCount()) ? in_query.GetChild(0) : nullptr;
        while ((nullptr != node) && (SQLEngine::AE_NT_RX_PROJECT != node->GetNodeType()))
        {
            // Once a sort has been passed the flag stays set, whatever nodes follow on the way
            // down.
            out_isSorted = out_isSorted || (SQLEngine::AE_NT_RX_SORT == node->GetNodeType()) ||
                           (SQLEngine::AE_NT_RX_TOPNSORT == node->GetNodeType());
            node = (0 < node->GetChildCount()) ? node->GetChild(0) : nullptr;
        }
        // The null test in the condition covers a walk that ended without finding a projection:
        // the loop is then skipped and null returned.
        for (size_t i = 0; (nullptr != node) && (i < node->GetChildCount()); ++i)
        {
            const SQLEngine::AENode* child = node->GetChild(i);
            if ((nullptr != child) && (SQLEngine::AE_NT_VALUELIST == child->GetNodeType()))
            {
                return child->GetAsValueList();
            }
        }
        return nullptr;
    }

    /// The select list whose first in_count items stand for the columns, or null (logged) when
    /// the query has none or its length differs. Under a sort the list may be longer: ORDER BY
    /// appends its hidden sort columns after the selected ones, and the sort shows only those.
    const SQLEngine::AEValueList* FindMatchingSelectList(const SQLEngine::AEQuery& in_query, talvo_uint16 in_count,
                                                         Support::ILogger* in_logger)
    {
        bool isSorted = false;
        const SQLEngine::AEValueList* list = FindSelectList(in_query, isSorted);
        if (nullptr == list)
        {
            TALVO_LOG_ERROR(in_logger, LOG_NAMESPACE, LOG_CLASS, "CreateResultSetColumns",
                            "Failed to find the AEProject.");
            return nullptr;
        }
        const size_t items = list->GetChildCount();
        // For one selected column ordered by another the list has two items against a count of
        // one, which is accepted only below a sort. A shorter list is refused in either case, so
        // the caller can index the list with any column number below in_count.
        if ((items != in_count) && !(isSorted && (items > in_count)))
        {
            TALVO_LOG_ERROR(in_logger, LOG_NAMESPACE, LOG_CLASS, "CreateResultSetColumns",
                            "Found an AEProject that does not match the column count: (%d, %d).",
                            static_cast<int>(items), static_cast<int>(in_count));
            return nullptr;
        }
        return list;
    }

    /// "<table reference>.<column>" for a select-list item that is a column (through a proxy),
    /// the reference being the correlation name or else the table name; empty for any other item
    /// and for a column whose relation is gone or has no name.
    talvo_wstring UniqueColumnName(const SQLEngine::AENode* in_item)
    {
        // The casts of the node model raise on another kind: the kinds are tested first.
        const SQLEngine::AENode* item = in_item;
        // Follows the proxy one step. If what it refers to is not itself a column, the test below
        // ends with an empty name.
        if ((nullptr != item) && (SQLEngine::AE_NT_VX_PROXY_COLUMN == item->GetNodeType()))
        {
            item = item->GetAsValueExpr()->GetAsProxyColumn()->GetRefVal();
        }
        if ((nullptr == item) || (SQLEngine::AE_NT_VX_COLUMN != item->GetNodeType()))
        {
            return talvo_wstring();
        }
        const SQLEngine::AEColumn* column = item->GetAsValueExpr()->GetAsColumn();
        SQLEngine::AENamedRelationalExpr* relation = column->GetNamedRelationalExpr();
        if (nullptr == relation)
        {
            return talvo_wstring();
        }
        talvo_wstring table;
        relation->GetTableName(table);
        // Without a table name the result would be a bare ".column", so the empty text tells the
        // caller to keep the name it has.
        if (table.IsNull() || (0 == table.GetLength()))
        {
            return talvo_wstring();
        }
        talvo_wstring name;
        column->GetName(name);
        table += talvo_wstring(L".");
        table += name;
        return table;
    }
}

// Builds result columns from the columns of a parsed query. Metadata is cloned, so changes for the
// server's form of the types leave the source untouched. Qualified names are optional: if the
// select list cannot be found or does not fit, the error is logged and the columns keep their
// plain names.
Support::AutoPtr<DSI::DSIResultSetColumns> FenroHiveResultSetUtilities::CreateResultSetColumns(
    const DSI::IColumns& in_columns, const FenroSettings& in_settings, Support::ILogger* in_logger,
    bool in_useUniqueNames, const SQLEngine::AEQuery* in_query)
{
    TALVO_LOG_FUNCTION_ENTRANCE(in_logger, LOG_NAMESPACE, LOG_CLASS, "CreateResultSetColumns");
    AutoPtr<DSI::DSIResultSetColumns> result(new DSI::DSIResultSetColumns(true));
    const talvo_uint16 count = in_columns.GetColumnCount();
    const SQLEngine::AEValueList* selectList = (in_useUniqueNames && (nullptr != in_query))
                                                   ? FindMatchingSelectList(*in_query, count, in_logger)
                                                   : nullptr;
    for (talvo_uint16 i = 0; i < count; ++i)
    {
        const DSI::IColumn& source = *in_columns.GetColumn(i);
        AutoPtr<SqlTypeMetadata> metadata = source.GetMetadata()->Clone();
        const talvo_int16 sqlType = metadata->GetSqlType();
        // The type map above knows only day-to-second and year-to-month intervals, so narrower
        // ones are widened to these: SQL_INTERVAL_HOUR becomes SQL_INTERVAL_DAY_TO_SECOND. Fresh
        // metadata replaces the clone, so nothing of the narrower type's sizes remains.
        if (IsDayTimeInterval(sqlType) && (SQL_INTERVAL_DAY_TO_SECOND != sqlType))
        {
            metadata = NewMetadata(SQL_INTERVAL_DAY_TO_SECOND);
        }
        else if ((SQL_INTERVAL_YEAR == sqlType) || (SQL_INTERVAL_MONTH == sqlType))
        {
            metadata = NewMetadata(SQL_INTERVAL_YEAR_TO_MONTH);
        }
        // Also runs for intervals that kept their cloned metadata, so both kinds end with the same
        // sizes as columns from CreateResultSetIntervalColumn.
        if (metadata->IsIntervalType())
        {
            SetIntervalSizes(*metadata);
        }
        if (IsAnyCharacter(metadata->GetSqlType()))
        {
            metadata->SetEncoding(Support::ENC_UTF8);
        }
        // The server's rows hold the values: text and bytes are read in place, as in every other
        // server result, whatever buffers the engine's tables gave the query's columns.
        if (IsAnyCharacter(metadata->GetSqlType()) || IsBinary(metadata->GetSqlType()))
        {
            metadata->SetBufferOwnership(Support::TDW_BUFFER_ATTACHED);
        }

        const DSI::DSIColumnMetadata& from = *source.GetColumnMetadata();
        AutoPtr<DSI::DSIColumnMetadata> column(new DSI::DSIColumnMetadata());
        column->m_label = from.m_label;
        column->m_name = from.m_name;
        column->m_tableName = from.m_tableName;
        column->m_schemaName = from.m_schemaName;
        column->m_catalogName = from.m_catalogName;
        column->m_nullable = from.m_nullable;
        column->m_searchable = from.m_searchable;
        column->m_collatingCoercibility = from.m_collatingCoercibility;
        column->m_autoUnique = from.m_autoUnique;
        column->m_caseSensitive = from.m_caseSensitive;
        column->m_unnamed = from.m_unnamed;
        column->m_sortable = from.m_sortable;
        // Taken from the settings and not from the source column, to agree with what BasicInfo
        // reports for other results.
        column->m_updatable = in_settings.m_updatableColumns ? 1 : 0;
        if (nullptr != selectList)
        {
            // The label stays the plain column name.
            const talvo_wstring unique = UniqueColumnName(selectList->GetChild(i));
            // Empty for an expression or a column without a table name; such a column keeps the
            // name copied above.
            if (0 < unique.GetLength())
            {
                column->m_name = unique;
            }
        }

        SetApproximatePrecision(*metadata);
        // Without timestamp_ntz support the names already in the metadata stand. With it they are
        // derived afresh, except for a timestamp_ntz column, which would otherwise come out as
        // "TIMESTAMP".
        if (in_settings.m_isTimestampNtzSupported &&
            !EqualsNoCase(metadata->GetLocalTypeName(), "timestamp_ntz"))
        {
            RectifyTypeName(*metadata);
        }
        result->AddColumn(new DSI::DSIResultSetColumn(std::move(metadata), std::move(column)));
    }
    return result;
}

// Compares the whole base name, so "char(10)" matches and "varchar(10)" does not.
bool FenroHiveResultSetUtilities::IsCharType(const std::string& in_typeName)
{
    return EqualsNoCase(BaseName(in_typeName), "char");
}

bool FenroHiveResultSetUtilities::IsVarcharType(const std::string& in_typeName)
{
    return EqualsNoCase(BaseName(in_typeName), "varchar");
}

bool FenroHiveResultSetUtilities::IsDecimalType(const std::string& in_typeName)
{
    return EqualsNoCase(BaseName(in_typeName), "decimal");
}

bool FenroHiveResultSetUtilities::IsValidCharColLen(talvo_int32 in_length)
{
    return (in_length >= 1) && (in_length <= 255);
}

bool FenroHiveResultSetUtilities::IsValidVarcharColLen(talvo_int32 in_length)
{
    return (in_length >= 1) && (in_length <= 65355);
}

// Scale may equal precision: (38, 38) passes, while (10, 11) and (39, 0) fail.
bool FenroHiveResultSetUtilities::IsValidDecimalType(talvo_int32 in_precision, talvo_int32 in_scale)
{
    return (in_precision >= 1) && (in_precision <= MAX_DECIMAL_PRECISION) && (in_precision >= in_scale);
}

// Goes from SQL type back to server type name. It must return string literals: RectifyTypeName
// keeps the pointers for the life of the thread and compares them by address.
const char* FenroHiveResultSetUtilities::GetHiveTypeName(const SqlTypeMetadata& in_metadata)
{
    const talvo_int16 sqlType = in_metadata.GetSqlType();
    switch (sqlType)
    {
        case SQL_CHAR:
        case SQL_WCHAR: return "CHAR";
        case SQL_DECIMAL: return "DECIMAL";
        case SQL_INTEGER: return "INT";
        case SQL_SMALLINT: return "SMALLINT";
        case SQL_REAL: return "FLOAT";
        case SQL_DOUBLE: return "DOUBLE";
        // Both the ODBC 2 and the ODBC 3 codes are listed, because RectifySqlTypeBaseOnOdbcVer can
        // leave either one in a column.
        case SQL_DATE:
        case SQL_TYPE_DATE: return "DATE";
        case SQL_TIMESTAMP:
        case SQL_TYPE_TIMESTAMP: return "TIMESTAMP";
        case SQL_VARCHAR:
        case SQL_WVARCHAR: return (1 == in_metadata.GetUserDataType()) ? "VARCHAR" : "STRING";
        case SQL_BIT: return "BOOLEAN";
        case SQL_TINYINT: return "TINYINT";
        case SQL_BIGINT: return "BIGINT";
        case SQL_VARBINARY: return "BINARY";
        default: break;
    }
    // Intervals are tested after the switch because each group covers several codes that share one
    // name.
    if (IsYearMonthInterval(sqlType))
    {
        return "INTERVAL_YEAR_MONTH_TYPE";
    }
    if (IsDayTimeInterval(sqlType))
    {
        return "INTERVAL_DAY_TIME_TYPE";
    }
    return "STRING";
}

void FenroHiveResultSetUtilities::RectifyTypeName(SqlTypeMetadata& io_metadata)
{
    // The names are a few fixed ASCII literals: each thread keeps the wide text of each one it
    // has met, and every column's names share it.
    thread_local std::vector<std::pair<const char*, talvo_wstring>> t_names;
    const char* const name = GetHiveTypeName(io_metadata);
    // Compares addresses, not text. Two literals with equal text at different addresses would cost
    // one extra entry but still give the right name.
    auto found = std::find_if(t_names.begin(), t_names.end(),
                              [name](const std::pair<const char*, talvo_wstring>& in_entry) { return name == in_entry.first; });
    if (t_names.end() == found)
    {
        t_names.emplace_back(name, talvo_wstring(name, static_cast<talvo_int32>(std::strlen(name)), Support::ENC_UTF8));
        // emplace_back may move the storage and invalidate iterators, so the position is taken
        // again from the grown vector.
        found = t_names.end() - 1;
    }
    io_metadata.SetTypeName(found->second);
    io_metadata.SetLocalTypeName(found->second);
}

void FenroHiveResultSetUtilities::RectifyLimitZeroResultSetColumnName(std::string& io_name)
{
    const size_t start = SkipLeadingBlanks(io_name);
    static const char* const PREFIX = "LIMIT_ZERO.";
    if (MatchesKeywordAt(io_name, start, PREFIX))
    {
        // For " LIMIT_ZERO.id" start is 1 and the prefix has 11 characters, so the text from
        // position 12 remains: "id". Blanks before the prefix go with it; a name without the
        // prefix keeps its blanks.
        io_name = io_name.substr(start + std::strlen(PREFIX));
    }
}

// Works in both directions, so a code of either width ends in the configured one. Long character
// types and types that are not text stay as they are.
void FenroHiveResultSetUtilities::RectifySqlCharacterTypes(talvo_int16& io_sqlType, const FenroSettings& in_settings)
{
    if (in_settings.m_useUnicodeSqlCharacterTypes)
    {
        io_sqlType = (SQL_VARCHAR == io_sqlType) ? SQL_WVARCHAR : ((SQL_CHAR == io_sqlType) ? SQL_WCHAR : io_sqlType);
    }
    else
    {
        io_sqlType = (SQL_WVARCHAR == io_sqlType) ? SQL_VARCHAR : ((SQL_WCHAR == io_sqlType) ? SQL_CHAR : io_sqlType);
    }
}

// ODBC 2 and ODBC 3 number date, time and timestamp in the same order, 9 to 11 and 91 to 93, so
// adding or subtracting 82 converts all three. A converted code lies outside the range tested, so
// a second call with the same settings changes nothing.
void FenroHiveResultSetUtilities::RectifySqlTypeBaseOnOdbcVer(talvo_int16& io_sqlType, const FenroSettings& in_settings)
{
    if (in_settings.m_odbcVersion >= 3)
    {
        if ((io_sqlType >= SQL_DATE) && (io_sqlType <= SQL_TIMESTAMP))
        {
            io_sqlType = static_cast<talvo_int16>(io_sqlType + (SQL_TYPE_DATE - SQL_DATE));
        }
    }
    else if ((io_sqlType >= SQL_TYPE_DATE) && (io_sqlType <= SQL_TYPE_TIMESTAMP))
    {
        io_sqlType = static_cast<talvo_int16>(io_sqlType - (SQL_TYPE_DATE - SQL_DATE));
    }
}
}
}
