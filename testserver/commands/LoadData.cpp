/*
 * Loads a delimited text file from the folder that stands for the HDFS root into an existing
 * SQLite table, for a LOAD DATA INPATH statement. RunLoadData parses the tokens, resolves the
 * table and the file, and asks DelimitedFormats for the table's format, which is found only if Set
 * stored it under the same scope, schema and table. ReadDelimitedLines splits the text into fields
 * with their escapes still in place; these are removed, and the field converted to its column's
 * type, just before it is bound. Delete and inserts share one savepoint, so a failure there leaves
 * the table as it was, and the file is removed only after the savepoint is released.
 */
#include "testserver/commands/LoadData.h"

#include "testserver/commands/CatalogCommands.h"
#include "testserver/protocol/Session.h"
#include "testserver/storage/SessionTables.h"
#include "testserver/dialect/SparkSqlText.h"
#include "testserver/dialect/SparkStatement.h"
#include "testserver/dialect/SparkTokens.h"
#include "testserver/dialect/SqlError.h"
#include "testserver/storage/SqliteDatabase.h"
#include "testserver/storage/StoredValues.h"
#include "testserver/protocol/TypeMapping.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <cstdint>
#include <sstream>

namespace Talvo
{
namespace TestServer
{
namespace LoadDataImpl
{
    using apache::hive::service::cli::thrift::TTypeId;


    std::string Unescaped(const std::string& in_field, const DelimitedFormat& in_format)
    {
        if (!in_format.m_hasEscape)
        {
            return in_field;
        }
        std::string out;
        for (std::size_t i = 0; i < in_field.size(); ++i)
        {
            if ((in_format.m_escape == in_field[i]) && (i + 1 < in_field.size()))
            {
                // Stepping on to the next character here keeps an escaped escape from being read
                // as the start of another escape.
                ++i;
            }
            out += in_field[i];
        }
        return out;
    }

    // Accepts a text only when strtoll reads the whole of it and the value lies in the range: "12"
    // passes, while "12a", " 12" and, for a TINYINT, "128" do not. out_value is written on success
    // only.
    bool IsInteger(const std::string& in_text, int64_t in_min, int64_t in_max, int64_t& out_value)
    {
        // strtoll skips leading blanks by itself, so they have to be refused beforehand; trailing
        // ones fail the test of the end pointer below.
        if (in_text.empty() || std::isspace(static_cast<unsigned char>(in_text[0])))
        {
            return false;
        }
        // strtoll tells of an overflow through errno and does not clear it, so an old error would
        // make a good number fail. For BIGINT the range test cannot replace this, because strtoll
        // returns the type's own limit on overflow.
        errno = 0;
        char* end = nullptr;
        const long long value = std::strtoll(in_text.c_str(), &end, 10);
        if ((0 != errno) || (end != in_text.c_str() + in_text.size()) || (value < in_min) || (value > in_max))
        {
            return false;
        }
        out_value = value;
        return true;
    }

    /// A field's text as a value of the column's type; NULL when the text is no such value.
    BindValue Converted(const std::string& in_text, const ColumnType& in_type)
    {
        int64_t integer = 0;
        std::string text;
        switch (in_type.m_typeId)
        {
            case TTypeId::TINYINT_TYPE:
                return IsInteger(in_text, -128, 127, integer) ? BindValue::Integer(integer) : BindValue::Null();
            case TTypeId::SMALLINT_TYPE:
                return IsInteger(in_text, -32768, 32767, integer) ? BindValue::Integer(integer) : BindValue::Null();
            case TTypeId::INT_TYPE:
                return IsInteger(in_text, INT32_MIN, INT32_MAX, integer) ? BindValue::Integer(integer) : BindValue::Null();
            case TTypeId::BIGINT_TYPE:
                return IsInteger(in_text, INT64_MIN, INT64_MAX, integer) ? BindValue::Integer(integer) : BindValue::Null();
            case TTypeId::BOOLEAN_TYPE:
                // The words are taken in any letter case and stored as 1 and 0; another spelling,
                // such as "yes" or "1", becomes NULL.
                if ("true" == SparkTokens::LowerCase(in_text) || "false" == SparkTokens::LowerCase(in_text))
                {
                    return BindValue::Integer("true" == SparkTokens::LowerCase(in_text) ? 1 : 0);
                }
                return BindValue::Null();
            case TTypeId::FLOAT_TYPE:
            case TTypeId::DOUBLE_TYPE:
            {
                char* end = nullptr;
                const double value = std::strtod(in_text.c_str(), &end);
                // The empty text needs a test of its own: strtod reads nothing of it, and the end
                // pointer then equals the end of the text, as it does after a full read.
                if (in_text.empty() || (end != in_text.c_str() + in_text.size()))
                {
                    return BindValue::Null();
                }
                BindValue real;
                real.m_kind = BindValue::Kind::REAL;
                real.m_real = value;
                return real;
            }
            case TTypeId::DECIMAL_TYPE:
            {
                if (!DecimalAtScale(in_text, in_type.m_scale, text))
                {
                    return BindValue::Null();
                }
                // Too many digits before the point for the precision.
                const std::size_t point = text.find('.');
                // The digits before the point are counted without the sign and held against
                // precision minus scale: DECIMAL(5,2) has room for three, so 1234.50 becomes NULL
                // while -123.45 fits.
                const std::size_t start = ('-' == text[0]) ? 1 : 0;
                const std::size_t whole = ((std::string::npos == point) ? text.size() : point) - start;
                // A lone 0 before the point takes up no digit of the precision, so a DECIMAL(2,2),
                // which has no room for whole digits, can still hold 0.25.
                const bool isZero = (1 == whole) && ('0' == text[start]);
                if (!isZero && (static_cast<int>(whole) > in_type.m_precision - in_type.m_scale))
                {
                    return BindValue::Null();
                }
                return BindValue::Text(text);
            }
            case TTypeId::TIMESTAMP_TYPE:
                return CanonicalTimestamp(in_text, text) ? BindValue::Text(text) : BindValue::Null();
            case TTypeId::DATE_TYPE:
                // The length test keeps a text with a time part from passing as a date: the ten
                // characters of 2024-01-31 fit, a longer text becomes NULL. CanonicalTimestamp
                // serves as a check here, and the text is bound as written.
                return ((10 == in_text.size()) && CanonicalTimestamp(in_text, text)) ? BindValue::Text(in_text)
                                                                                     : BindValue::Null();
            case TTypeId::BINARY_TYPE:
            {
                // The bytes are carried in the text member and only the kind changes, so the
                // field's bytes go in as a BLOB unaltered.
                BindValue bytes = BindValue::Text(in_text);
                bytes.m_kind = BindValue::Kind::BLOB;
                return bytes;
            }
            default:
                return BindValue::Text(in_text);
        }
    }

    // What the load needs to know of a target column. Its index in the vector is the index of its
    // field in a line.
    struct Column
    {
        std::string m_name;
        ColumnType m_type;
        // True for STRING, VARCHAR and CHAR, whose fields are bound as they are and do not go
        // through Converted.
        bool m_isText = false;
    };

    std::vector<Column> ColumnsOf(const std::shared_ptr<SqliteDatabase>& in_database,
                                  const std::string& in_sqliteSchema, const std::string& in_table)
    {
        std::vector<Column> columns;
        SqliteCursor cursor(in_database, QuerySpec{"SELECT name, type FROM pragma_table_info(?1, ?2) ORDER BY cid",
                                                   {BindValue::Text(in_table), BindValue::Text(in_sqliteSchema)},
                                                   {}});
        for (; cursor.HasRow(); cursor.Next())
        {
            Column column;
            column.m_name = reinterpret_cast<const char*>(sqlite3_column_text(cursor.Statement(), 0));
            const unsigned char* type = sqlite3_column_text(cursor.Statement(), 1);
            column.m_type = MapDeclaredType(type ? reinterpret_cast<const char*>(type) : "");
            const TTypeId::type id = column.m_type.m_typeId;
            column.m_isText =
                (TTypeId::STRING_TYPE == id) || (TTypeId::VARCHAR_TYPE == id) || (TTypeId::CHAR_TYPE == id);
            columns.push_back(column);
        }
        return columns;
    }

    // Binary mode keeps CR and LF as they stand in the file, so that ReadDelimitedLines sees the
    // real line ends on a platform that would translate them.
    std::string FileText(const std::filesystem::path& in_file)
    {
        std::ifstream in(in_file, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // Makes a name usable in SQL where it cannot be a bound parameter; a quote inside it is
    // doubled, so a"b becomes "a""b".
    std::string DoubleQuoted(const std::string& in_name)
    {
        std::string out = "\"";
        for (char c : in_name)
        {
            out += c;
            if ('"' == c)
            {
                out += c;
            }
        }
        return out + "\"";
    }
}

// Schema and table are stored in lower case, as Get looks them up, while the scope is compared as
// given. A second Set for the same table replaces the first format.
void DelimitedFormats::Set(const TableFormat& in_table)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_formats[{in_table.m_scope, SparkTokens::LowerCase(in_table.m_sqliteSchema), SparkTokens::LowerCase(in_table.m_table)}] =
        in_table.m_format;
}

// A table that was never registered gets a default-constructed format. The result is a copy, so it
// stays valid after the lock is gone.
DelimitedFormat DelimitedFormats::Get(const std::string& in_scope, const std::string& in_sqliteSchema,
                                      const std::string& in_table)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_formats.find({in_scope, SparkTokens::LowerCase(in_sqliteSchema), SparkTokens::LowerCase(in_table)});
    return (m_formats.end() == found) ? DelimitedFormat() : found->second;
}

// The outer loop starts a line and the inner one reads to its end, both moving the same position.
// With "," as the delimiter and three columns, the text a,\N and then b on the next line gives {a,
// nullopt, nullopt} and {b, nullopt, nullopt}. A line end that closes the text starts no further
// line, but a blank line in between gives one whose first field is the empty text.
std::vector<std::vector<std::optional<std::string>>> ReadDelimitedLines(const std::string& in_text,
                                                                        const DelimitedFormat& in_format,
                                                                        std::size_t in_columns)
{
    std::vector<std::vector<std::optional<std::string>>> lines;
    std::size_t at = 0;
    while (at < in_text.size())
    {
        std::vector<std::optional<std::string>> fields;
        std::string field;
        bool isLineEnd = false;
        for (; (at < in_text.size()) && !isLineEnd; ++at)
        {
            const char c = in_text[at];
            // Tested before the delimiter and the line end, so that either of them is plain
            // content when escaped. Both characters are copied, because the null marker test below
            // and Unescaped later need to see the escape.
            if (in_format.m_hasEscape && (in_format.m_escape == c) && (at + 1 < in_text.size()))
            {
                field += c;
                field += in_text[++at];
            }
            else if (in_format.m_fieldDelimiter == c)
            {
                fields.push_back(field);
                field.clear();
            }
            else if (('\n' == c) || ('\r' == c))
            {
                isLineEnd = true;
                if (('\r' == c) && (at + 1 < in_text.size()) && ('\n' == in_text[at + 1]))
                {
                    ++at;
                }
            }
            else
            {
                field += c;
            }
        }
        // The last field has no delimiter after it and is added here, also when the text ends
        // without a line end.
        fields.push_back(field);
        fields.resize(in_columns);
        for (std::optional<std::string>& value : fields)
        {
            // Compared before any escape is removed: with a backslash as the escape, \\N is an
            // escaped backslash and an N, so it stays the text \N and does not become NULL.
            if (value && ("\\N" == *value))
            {
                value.reset();
            }
        }
        lines.push_back(std::move(fields));
    }
    return lines;
}

// Parsing, finding the table and finding the file each throw before anything is changed; only then
// does the insert begin. Once the words LOAD DATA are seen, a statement that does not fit is an
// error and no longer an unhandled one.
ServerCommand RunLoadData(const SparkStatement& in_statement, Session& io_session, const std::string& in_hdfsRoot,
                          bool in_isSessionTables, DelimitedFormats& io_formats)
{
    using namespace SparkTokens;
    ServerCommand command;
    const std::vector<Token>& tokens = in_statement.Tokens();
    const std::size_t end = tokens.size();
    const std::size_t first = NextSolid(tokens, 0, end);
    if ((first >= end) || !IsWord(tokens[first], "load"))
    {
        return command;
    }
    // Positions in the token list of those NextSolid stops at. The grammar can then count words by
    // index, while the parts of the table name can still be checked in the raw tokens.
    std::vector<std::size_t> solid;
    for (std::size_t i = first; i < end; i = NextSolid(tokens, i + 1, end))
    {
        solid.push_back(i);
    }
    const auto word = [&](std::size_t in_at, const char* in_word) {
        return (in_at < solid.size()) && IsWord(tokens[solid[in_at]], in_word);
    };
    if (!word(1, "data"))
    {
        return command;
    }
    std::size_t at = 2;
    if (word(at, "local"))
    {
        throw SqlError("0A000", 0, "LOAD DATA LOCAL is not supported by this server");
    }
    if (!word(at, "inpath") || (at + 1 >= solid.size()) || (Kind::STRING != tokens[solid[at + 1]].m_kind))
    {
        throw SqlError("42601", 0, "[PARSE_SYNTAX_ERROR] Syntax error: LOAD DATA needs INPATH and a path");
    }
    const std::string& literal = tokens[solid[at + 1]].m_text;
    const std::string path = UnescapeSparkString(literal.substr(1, literal.size() - 2));
    at += 2;
    const bool isOverwrite = word(at, "overwrite");
    // Steps over OVERWRITE only when it is there, so INTO is expected at the same index in both
    // forms.
    at += isOverwrite ? 1 : 0;
    if (!word(at, "into") || !word(at + 1, "table") || (at + 2 >= solid.size()))
    {
        throw SqlError("42601", 0, "[PARSE_SYNTAX_ERROR] Syntax error: LOAD DATA needs INTO TABLE and a name");
    }
    std::vector<std::string> parts = {NameText(tokens[solid[at + 2]])};
    // Here i stands on a dot and moves by two, to the place of the next one. It runs over the raw
    // tokens, so the parts of a name have to touch: c.s.t gives three.
    for (std::size_t i = solid[at + 2] + 1; (parts.size() < 3) && IsPunct(tokens, i, '.') && (i + 1 < end); i += 2)
    {
        parts.push_back(NameText(tokens[i + 1]));
    }
    const std::string table = parts.back();
    // Parts are assigned from the right: t takes the session's current schema and catalog, s.t the
    // current catalog, and c.s.t neither.
    const std::string schema = (parts.size() >= 2) ? parts[parts.size() - 2] : io_session.GetCurrentSchema();
    const std::string catalog = (3 == parts.size()) ? parts[0] : CurrentCatalog(io_session);
    const std::shared_ptr<SqliteDatabase>& database = io_session.GetDatabase();
    const std::string notFound = "[TABLE_OR_VIEW_NOT_FOUND] The table or view `" + schema + "`.`" + table +
                                 "` cannot be found.";
    if (!database->HasSchema(catalog, schema))
    {
        throw SqlError("42P01", 0, notFound);
    }
    std::string sqliteSchema = database->ToSqliteSchema(catalog, schema);
    std::string sqliteTable = in_isSessionTables ? FindSessionTable(database, sqliteSchema, table) : std::string();
    std::string scope;
    if (sqliteTable.empty())
    {
        sqliteTable = table;
    }
    else
    {
        sqliteSchema = "temp";
        // A session table's format is kept under the session's guid, so tables of the same name in
        // two sessions do not share one.
        scope = io_session.GetId().guid;
    }
    const std::vector<LoadDataImpl::Column> columns = LoadDataImpl::ColumnsOf(database, sqliteSchema, sqliteTable);
    if (columns.empty())
    {
        throw SqlError("42P01", 0, notFound);
    }

    // The path is read inside the store only.
    const std::filesystem::path root = std::filesystem::path(in_hdfsRoot).lexically_normal();
    // relative_path drops the leading slash; joining an absolute path would otherwise replace the
    // root. With the root /srv/store, the path /in/a.csv becomes /srv/store/in/a.csv.
    const std::filesystem::path file = (root / std::filesystem::path(path).relative_path()).lexically_normal();
    // After both paths are normalized, one that climbs out shows as a leading "..": /../x becomes
    // /srv/x, which is ../x from the root and is refused below.
    const std::string relative = file.lexically_relative(root).string();
    if (relative.empty() || (0 == relative.rfind("..", 0)) || !std::filesystem::is_regular_file(file))
    {
        throw SqlError("42K03", 0, "[LOAD_DATA_PATH_NOT_EXISTS] LOAD DATA input path does not exist: " + path + ".");
    }
    const DelimitedFormat format = io_formats.Get(scope, sqliteSchema, sqliteTable);
    const auto lines = ReadDelimitedLines(LoadDataImpl::FileText(file), format, columns.size());

    const std::string target = LoadDataImpl::DoubleQuoted(sqliteSchema) + "." + LoadDataImpl::DoubleQuoted(sqliteTable);
    std::string insert = "INSERT INTO " + target + " VALUES (";
    for (std::size_t i = 0; i < columns.size(); ++i)
    {
        // Numbered parameters, VALUES (?1, ?2, ?3) for three columns, to go with the m_position
        // set on each value below.
        insert += (0 == i ? "?" : ", ?") + std::to_string(i + 1);
    }
    insert += ")";
    // Covers the delete as well as the inserts, so a failed OVERWRITE brings the old rows back.
    database->ExecuteScript("SAVEPOINT hs2_load");
    try
    {
        if (isOverwrite)
        {
            database->ExecuteScript("DELETE FROM " + target);
        }
        for (const auto& line : lines)
        {
            QuerySpec row{insert, {}, {}};
            for (std::size_t i = 0; i < columns.size(); ++i)
            {
                const std::string text = line[i] ? LoadDataImpl::Unescaped(*line[i], format) : std::string();
                // A null marker or missing field is NULL for each type. An empty field stays the
                // empty text in a text column, but becomes NULL in a numeric one, as Converted
                // finds no number in it.
                BindValue value = !line[i]              ? BindValue::Null()
                                  : columns[i].m_isText ? BindValue::Text(text)
                                                        : LoadDataImpl::Converted(text, columns[i].m_type);
                value.m_position = static_cast<int>(i + 1);
                row.m_binds.push_back(value);
            }
            SqliteCursor run(database, row);
        }
        database->ExecuteScript("RELEASE hs2_load");
    }
    catch (...)
    {
        // ROLLBACK TO undoes the changes but leaves the savepoint open, so the RELEASE has to
        // follow.
        database->ExecuteScript("ROLLBACK TO hs2_load; RELEASE hs2_load");
        throw;
    }
    // Moved into the table: the store no longer has it.
    std::filesystem::remove(file);
    command.m_handled = true;
    return command;
}
}
}
