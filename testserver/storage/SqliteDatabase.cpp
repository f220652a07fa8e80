/*
 * Opens a session's SQLite connection, runs SQL on it and gives names, types and errors the form
 * Spark has. The SqliteDatabase constructor opens main.db, attaches the other schema files,
 * registers functions and sets the authorizer last. A SqliteCursor then takes a kept statement or
 * prepares one, binds its values and makes the first step at once; Next, Seek and Rewind move it,
 * and its destructor hands the statement back to the database. While statements are prepared the
 * authorizer notes the tables they touch, and ReportAccess passes the notes to the observer after
 * the run. SQLite's failures mostly go through ThrowSqliteError to SparkFormOfError, which
 * rewrites the messages it knows.
 */
#include "testserver/storage/SqliteDatabase.h"

#include "testserver/storage/CatalogFunctions.h"
#include "testserver/protocol/ConnectionContext.h"
#include "testserver/storage/RowGenerator.h"
#include "testserver/dialect/SparkFunctions.h"
#include "testserver/dialect/SparkTokens.h"
#include "testserver/dialect/SparkViewTypes.h"
#include "testserver/dialect/SqlError.h"
#include "testserver/dialect/StoreAssignment.h"
#include "testserver/storage/StoredValues.h"
#include "testserver/dialect/TableClauses.h"
#include "testserver/dialect/VersionFunction.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>

#include <unistd.h>

namespace Talvo
{
namespace TestServer
{
namespace
{
    // The SQLSTATE for a SQLite code that has no Spark wording. The low byte of an extended code
    // is its primary code, so 2067 (SQLITE_CONSTRAINT_UNIQUE, 8 * 256 + 19) is read as 19,
    // SQLITE_CONSTRAINT, and gives 23000.
    const char* SqlStateOf(int in_code)
    {
        switch (in_code & 0xFF)
        {
            case SQLITE_ERROR:
                return "42000"; // syntax errors and unknown tables or columns
            case SQLITE_CONSTRAINT:
                return "23000";
            case SQLITE_MISMATCH:
            case SQLITE_TOOBIG:
                return "22000";
            case SQLITE_BUSY:
            case SQLITE_LOCKED:
                return "40001";
            case SQLITE_INTERRUPT:
                return "HY008";
            case SQLITE_RANGE:
                return "07009";
            default:
                return "HY000";
        }
    }

    // A statement whose result columns have no declared type get the type of the first
    // row's value, as SQLite itself would describe it; SELECT NULL gives VOID, as on Spark.
    ColumnType TypeOfValue(sqlite3_stmt* in_statement, int in_column, bool in_hasRow)
    {
        ColumnType type;
        // Without a row there is no value to look at, so the type keeps ColumnType's default. A
        // text value ends in the default case below and keeps it too.
        if (!in_hasRow)
        {
            return type;
        }
        switch (sqlite3_column_type(in_statement, in_column))
        {
            case SQLITE_INTEGER:
                type.m_typeId = apache::hive::service::cli::thrift::TTypeId::BIGINT_TYPE;
                break;
            case SQLITE_FLOAT:
                type.m_typeId = apache::hive::service::cli::thrift::TTypeId::DOUBLE_TYPE;
                break;
            case SQLITE_BLOB:
                type.m_typeId = apache::hive::service::cli::thrift::TTypeId::BINARY_TYPE;
                break;
            case SQLITE_NULL:
            {
                // A bare NULL literal, named "NULL" as Spark names it, is Spark's VOID column.
                const char* name = sqlite3_column_name(in_statement, in_column);
                // The name tells a literal from a value that happens to be null: SELECT NULL has a
                // column named "NULL", while SELECT NULL AS x has one named "x" and keeps the
                // default type.
                if ((nullptr != name) && (0 == sqlite3_stricmp(name, "NULL")))
                {
                    type.m_typeId = apache::hive::service::cli::thrift::TTypeId::NULL_TYPE;
                }
                break;
            }
            default:
                break;
        }
        return type;
    }

    // Finds SQLite's 1-based index for a value. A value without a name uses its own position when
    // that is above 0, otherwise its place in the list: the third value, in_order 2, goes to
    // parameter 3. A name that the statement does not have is an error, not a value passed over.
    int ParameterIndex(sqlite3_stmt* in_statement, const BindValue& in_value, std::size_t in_order)
    {
        if (in_value.m_name.empty())
        {
            return in_value.m_position > 0 ? in_value.m_position : static_cast<int>(in_order + 1);
        }
        // SQLite counts the prefix as part of a parameter's name, so "id" is looked up as ":id",
        // "@id" and "$id" in turn; index 0 means that there is none.
        for (const char* prefix : {":", "@", "$"})
        {
            const int index = sqlite3_bind_parameter_index(in_statement, (prefix + in_value.m_name).c_str());
            if (index > 0)
            {
                return index;
            }
        }
        throw SqlError("07009", 0, "No parameter named " + in_value.m_name);
    }
}

    // Recognizes SQLite's errors by the wording of their messages, so the patterns below depend on
    // SQLite's exact text. AnsiErrorOf is asked first, whatever the code. The rewritten errors
    // carry the number 0 in place of SQLite's code; a message that fits no pattern keeps its own
    // text and extended code.
    SqlError SparkFormOfError(int in_code, int in_extended, const std::string& in_message)
    {
        if (std::optional<SqlError> raised = AnsiErrorOf(in_message))
        {
            return *raised;
        }
        // The patterns are for the general SQLITE_ERROR. Other codes leave here with their
        // extended number, which IsLockConflict needs to tell a busy or locked database from other
        // failures.
        if (SQLITE_ERROR != (in_code & 0xFF))
        {
            return SqlError(SqlStateOf(in_code), in_extended, in_message);
        }
        const auto startsWith = [&in_message](const std::string& in_prefix) {
            return 0 == in_message.compare(0, in_prefix.size(), in_prefix);
        };
        // Spark's error number is 0. "main.t" is the default schema's t; each part of the name is written back-quoted.
        const auto backQuoted = [](std::string name) {
            if (0 == name.compare(0, 5, "main."))
            {
                name.replace(0, 4, "default");
            }
            std::string quoted = "`";
            for (char c : name)
            {
                // A dot closes one part and opens the next: "default.t" becomes `default`.`t`, and
                // table t of the attached schema "c.s" becomes the three parts `c`.`s`.`t`.
                quoted += ('.' == c) ? std::string("`.`") : std::string(1, c);
            }
            return quoted + "`";
        };
        const auto quotedName = [&in_message, &backQuoted](std::size_t in_from) {
            return backQuoted(in_message.substr(in_from));
        };
        static const std::string NO_TABLE = "no such table: ";
        static const std::string NO_COLUMN = "no such column: ";
        static const std::string NO_FUNCTION = "no such function: ";
        static const std::string NEAR = "near \"";
        static const std::string SYNTAX_ERROR = "\": syntax error";
        static const std::string NO_VIEW = "no such view: ";
        if (startsWith(NO_TABLE) || startsWith(NO_VIEW))
        {
            return SqlError("42P01", 0,
                            "[TABLE_OR_VIEW_NOT_FOUND] The table or view " +
                                quotedName(startsWith(NO_TABLE) ? NO_TABLE.size() : NO_VIEW.size()) +
                                " cannot be found. Verify the spelling and correctness of the schema and catalog.\n"
                                "If you did not qualify the name with a schema, verify the current_schema() output, or "
                                "qualify the name with the correct schema and catalog.\n"
                                "To tolerate the error on drop use DROP VIEW IF EXISTS or DROP TABLE IF EXISTS.");
        }
        // "table t has no column named c": an INSERT's column list names a column t lacks.
        static const std::string NAMED_COLUMN = " has no column named ";
        // Searched for ahead of the test because the position is used again to cut out the name:
        // what follows it in "table t has no column named c" is "c".
        const std::size_t named = in_message.find(NAMED_COLUMN);
        if (startsWith(NO_COLUMN) || (startsWith("table ") && (std::string::npos != named)))
        {
            return SqlError("42703", 0,
                            "[UNRESOLVED_COLUMN.WITHOUT_SUGGESTION] A column or function parameter with name " +
                                quotedName(startsWith(NO_COLUMN) ? NO_COLUMN.size() : named + NAMED_COLUMN.size()) +
                                " cannot be resolved.");
        }
        if (startsWith(NO_FUNCTION))
        {
            return SqlError("42883", 0,
                            "[UNRESOLVED_ROUTINE] Cannot resolve function " + quotedName(NO_FUNCTION.size()) +
                                " on search path [`system`.`builtin`, `system`.`session`, `spark_catalog`.`default`].");
        }
        static const std::string WRONG_ARGUMENTS = "wrong number of arguments to function ";
        // The message ends with "()" after the name, so the last two characters are cut: "... to
        // function abs()" leaves "abs". The size test makes sure that at least one character of a
        // name is left between the two.
        if (startsWith(WRONG_ARGUMENTS) && (in_message.size() > WRONG_ARGUMENTS.size() + 2))
        {
            const std::string name = in_message.substr(WRONG_ARGUMENTS.size(), in_message.size() - WRONG_ARGUMENTS.size() - 2);
            return SqlError("42605", 0,
                            "[WRONG_NUM_ARGS.WITHOUT_SUGGESTION] The `" + name +
                                "` does not take this number of parameters. Please, refer to "
                                "'https://spark.apache.org/docs/latest/sql-ref-functions.html' for a fix.");
        }
        // The last match is taken, and it has to end the message, so a token that holds quotes
        // itself is still cut at the right place. In near "FORM": syntax error the token starts at
        // 6 and the match is at 10, which leaves the four characters FORM.
        const std::size_t nearEnd = in_message.rfind(SYNTAX_ERROR);
        if (startsWith(NEAR) && (std::string::npos != nearEnd) && (nearEnd + SYNTAX_ERROR.size() == in_message.size()))
        {
            return SqlError("42601", 0,
                            "[PARSE_SYNTAX_ERROR] Syntax error at or near '" +
                                in_message.substr(NEAR.size(), nearEnd - NEAR.size()) + "'.");
        }
        if ("incomplete input" == in_message)
        {
            return SqlError("42601", 0, "[PARSE_SYNTAX_ERROR] Syntax error at or near end of input.");
        }
        // A character no token starts with ("{", an unclosed quote): Spark's lexer stops at it.
        static const std::string UNRECOGNIZED = "unrecognized token: \"";
        // The quoted token may run on to the end of the statement, so the first character alone is
        // reported. The size test asks for one character besides the closing quote.
        if (startsWith(UNRECOGNIZED) && (in_message.size() > UNRECOGNIZED.size() + 1))
        {
            return SqlError("42601", 0,
                            "[PARSE_SYNTAX_ERROR] Syntax error at or near '" + in_message.substr(UNRECOGNIZED.size(), 1) +
                                "'.");
        }
        static const std::string ORDER_TERM = " ORDER BY term out of range - should be between 1 and ";
        // The message starts with the term's ordinal, as in "1st ORDER BY term out of range -
        // should be between 1 and 3", so the text is searched for inside it. What follows the
        // match, here "3", is the upper end of the range shown.
        const std::size_t orderTerm = in_message.find(ORDER_TERM);
        if (std::string::npos != orderTerm)
        {
            return SqlError("42805", 0,
                            "[ORDER_BY_POS_OUT_OF_RANGE] ORDER BY position is not in select list (valid range is [1, " +
                                in_message.substr(orderTerm + ORDER_TERM.size()) + "]).");
        }
        // "table t has 2 columns but 3 values were supplied", "3 values for 2 columns"
        static const std::string HAS = " columns but ";
        static const std::string SUPPLIED = " values were supplied";
        static const std::string VALUES_FOR = " values for ";
        const std::size_t has = in_message.find(HAS);
        const std::size_t valuesFor = in_message.find(VALUES_FOR);
        // Two wordings of one mistake, told apart by how they start: an INSERT without a column
        // list names the table, one with a list gives just the two counts. The 8 is the length of
        // " columns".
        if ((startsWith("table ") && (std::string::npos != has) && (std::string::npos != in_message.find(SUPPLIED))) ||
            ((std::string::npos != valuesFor) && (in_message.size() > 8) &&
             (0 == in_message.compare(in_message.size() - 8, 8, " columns"))))
        {
            const bool isTable = startsWith("table ");
            const std::string given = isTable ? in_message.substr(has + HAS.size(), in_message.find(SUPPLIED) - has - HAS.size())
                                              : in_message.substr(0, valuesFor);
            // In the table form the count wanted is the word just before " columns but ": the
            // search goes back from there to the nearest space, so "table t has 2 columns but ..."
            // gives "2" even when the table's name holds spaces.
            const std::string wanted = isTable ? in_message.substr(in_message.rfind(' ', has - 1) + 1,
                                                                   has - in_message.rfind(' ', has - 1) - 1)
                                               : in_message.substr(valuesFor + VALUES_FOR.size(),
                                                                   in_message.size() - 8 - valuesFor - VALUES_FOR.size());
            // The leading "0" makes an empty text read as 0, where std::stoll would throw. For
            // given "3" and wanted "2" it compares 3 with 2 and reports too many data columns.
            const bool isTooMany = std::stoll("0" + given) > std::stoll("0" + wanted);
            return SqlError("21S01", 0,
                            std::string("[INSERT_COLUMN_ARITY_MISMATCH.") +
                                (isTooMany ? "TOO_MANY_DATA_COLUMNS] Cannot write to the table, the reason is too many "
                                             "data columns"
                                           : "NOT_ENOUGH_DATA_COLUMNS] Cannot write to the table, the reason is not "
                                             "enough data columns") +
                                ": " + wanted + " table columns, " + given + " data columns.");
        }
        static const std::string ALREADY_EXISTS = " already exists";
        if ((startsWith("table ") || startsWith("view ")) && (in_message.size() > ALREADY_EXISTS.size()) &&
            (0 == in_message.compare(in_message.size() - ALREADY_EXISTS.size(), ALREADY_EXISTS.size(), ALREADY_EXISTS)))
        {
            const std::size_t from = in_message.find(' ') + 1;
            // In "table t already exists" the name starts at 6 and the ending takes 15 of the 22
            // characters, so one character, "t", is left.
            std::string name = in_message.substr(from, in_message.size() - ALREADY_EXISTS.size() - from);
            // SQLite writes a name it was given quoted as it was given.
            name.erase(std::remove(name.begin(), name.end(), '`'), name.end());
            // A name without a dot is put in the default schema, so both "t" and "main.t" are
            // shown as `default`.`t`.
            return SqlError("42P07", 0,
                            "[TABLE_OR_VIEW_ALREADY_EXISTS] Cannot create table or view " +
                                backQuoted((std::string::npos == name.find('.')) ? "default." + name : name) +
                                " because it already exists.\nChoose a different name, drop or replace the existing "
                                "object, or add the IF NOT EXISTS clause to tolerate pre-existing objects.");
        }
        static const std::string SUBSELECT = "sub-select returns ";
        static const std::string EXPECTED_ONE = " columns - expected 1";
        // The count stands between the two fixed texts: "sub-select returns 2 columns - expected
        // 1" gives "2".
        if (startsWith(SUBSELECT) && (in_message.size() > SUBSELECT.size() + EXPECTED_ONE.size()) &&
            (0 == in_message.compare(in_message.size() - EXPECTED_ONE.size(), EXPECTED_ONE.size(), EXPECTED_ONE)))
        {
            return SqlError("42823", 0,
                            "[INVALID_SUBQUERY_EXPRESSION.SCALAR_SUBQUERY_RETURN_MORE_THAN_ONE_OUTPUT_COLUMN] Invalid "
                            "subquery: Scalar subquery must return only one column, but got " +
                                in_message.substr(SUBSELECT.size(),
                                                  in_message.size() - SUBSELECT.size() - EXPECTED_ONE.size()) +
                                ".");
        }
        // No wording matched. Just SQLITE_ERROR comes this far, so the state is 42000, and
        // SQLite's own message goes to the client as it is.
        return SqlError(SqlStateOf(in_code), in_extended, in_message);
    }

    // Throws the connection's latest error. SQLite keeps one message a connection, so this has to
    // run before another call on in_db replaces it. Without a connection the general text for the
    // code is used.
    void ThrowSqliteError(sqlite3* in_db, int in_code)
    {
        const int extended = in_db ? sqlite3_extended_errcode(in_db) : in_code;
        const std::string message = in_db ? sqlite3_errmsg(in_db) : sqlite3_errstr(in_code);
        throw SparkFormOfError(in_code, extended, message);
    }

    // Tells whether a statement failed because another connection held a lock. The mask takes in
    // the extended codes, such as SQLITE_BUSY_SNAPSHOT, 517, whose low byte is 5, SQLITE_BUSY.
    // Errors that were reworded for Spark carry 0 and answer false.
    bool IsLockConflict(const SqlError& in_error)
    {
        const int primary = in_error.GetErrorCode() & 0xFF;
        return (SQLITE_BUSY == primary) || (SQLITE_LOCKED == primary);
    }

    namespace
    {
        bool EqualsNoCase(const std::string& in_left, const std::string& in_right)
        {
            // The sizes go first because std::equal reads as many characters of in_right as
            // in_left has. The casts are needed since std::tolower is undefined for a negative
            // char.
            return (in_left.size() == in_right.size()) &&
                   std::equal(in_left.begin(), in_left.end(), in_right.begin(), [](char a, char b) {
                       return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
                   });
        }
    }

    // Maps a catalog and schema to the name under which SQLite has the file attached. An empty
    // catalog stands for the primary one, where "default" is SQLite's "main" and other schemas
    // keep their name. Schema s of another catalog c is "c.s", one SQLite name with a dot in it,
    // which SQL has to quote.
    std::string SqliteSchemaName(const std::string& in_primaryCatalog, const std::string& in_catalog,
                                 const std::string& in_schema)
    {
        if (in_catalog.empty() || EqualsNoCase(in_catalog, in_primaryCatalog))
        {
            return in_schema == "default" ? "main" : in_schema;
        }
        return in_catalog + "." + in_schema;
    }

    // The way back from SqliteSchemaName. The session's temp schema belongs to the primary catalog
    // and has an empty schema name.
    std::pair<std::string, std::string> SqliteDatabase::FromSqliteSchema(const std::string& in_sqliteSchema) const
    {
        if ("main" == in_sqliteSchema)
        {
            return {m_layout.m_primaryCatalog, "default"};
        }
        if ("temp" == in_sqliteSchema)
        {
            return {m_layout.m_primaryCatalog, std::string()};
        }
        // The name is compared with the layout's pairs, not cut at its dot, so the spelling
        // returned is the layout's. A name that fits no pair is taken for a schema of the primary
        // catalog.
        for (const auto& schema : m_layout.m_catalogSchemas)
        {
            if (EqualsNoCase(in_sqliteSchema, schema.first + "." + schema.second))
            {
                return schema;
            }
        }
        return {m_layout.m_primaryCatalog, in_sqliteSchema};
    }

    // A comment given in the layout goes before the one that ReadTableDetails finds in the
    // database.
    std::string SqliteDatabase::TableComment(const std::string& in_sqliteSchema, const std::string& in_table) const
    {
        const auto found = m_layout.m_tableComments.find({in_sqliteSchema, in_table});
        return found == m_layout.m_tableComments.end() ? ReadTableDetails(m_db, in_sqliteSchema, in_table).m_comment
                                                       : found->second;
    }

    // Looks in three places and stops at the first that answers: the layout, the details recorded
    // for the table, and, for a view, the column that it reads. The result is empty when none of
    // them has a comment.
    std::string SqliteDatabase::ColumnComment(const std::string& in_sqliteSchema, const std::string& in_table,
                                              const std::string& in_column) const
    {
        const auto found = m_layout.m_columnComments.find({in_sqliteSchema, in_table, in_column});
        if (found != m_layout.m_columnComments.end())
        {
            return found->second;
        }
        const TableDetails details = ReadTableDetails(m_db, in_sqliteSchema, in_table);
        const auto recorded = details.m_columnComments.find(SparkTokens::LowerCase(in_column));
        if (details.m_columnComments.end() != recorded)
        {
            return recorded->second;
        }
        // A view's column that reads a table's column carries its comment, as Spark's views do.
        std::string comment;
        const std::string sql = "SELECT * FROM \"" + in_sqliteSchema + "\".\"" + in_table + "\"";
        sqlite3_stmt* statement = nullptr;
        // The query is prepared but not stepped: the origin of its columns is known without
        // reading a row. For something other than a view nothing is prepared, and finalizing the
        // null statement below does nothing.
        if (IsView(in_sqliteSchema, in_table) &&
            (SQLITE_OK == sqlite3_prepare_v2(m_db, sql.c_str(), -1, &statement, nullptr)))
        {
            for (int i = 0; i < sqlite3_column_count(statement); ++i)
            {
                const char* name = sqlite3_column_name(statement, i);
                const char* schema = sqlite3_column_database_name(statement, i);
                const char* table = sqlite3_column_table_name(statement, i);
                const char* column = sqlite3_column_origin_name(statement, i);
                // SQLite gives no origin for an expression, so a computed column of the view is
                // passed over and its comment stays empty.
                if (name && schema && table && column && (SparkTokens::LowerCase(name) == SparkTokens::LowerCase(in_column)))
                {
                    // SQLite traces the origin through nested views down to the table, so the
                    // second call looks up a table's column and does not come back here for
                    // another view.
                    comment = ColumnComment(schema, table, column);
                    break;
                }
            }
        }
        sqlite3_finalize(statement);
        return comment;
    }

    // A failure counts as no: for a schema that is not attached the prepare fails and the answer
    // is false. The schema is written into the SQL as a quoted identifier because SQLite can bind
    // values but not names; the view's name is bound.
    bool SqliteDatabase::IsView(const std::string& in_sqliteSchema, const std::string& in_name) const
    {
        const std::string sql = "SELECT 1 FROM \"" + in_sqliteSchema + "\".sqlite_schema WHERE type = 'view' AND name = ?1 COLLATE NOCASE";
        sqlite3_stmt* statement = nullptr;
        const bool isView = (SQLITE_OK == sqlite3_prepare_v2(m_db, sql.c_str(), -1, &statement, nullptr)) &&
                            (SQLITE_OK == sqlite3_bind_text(statement, 1, in_name.c_str(), -1, SQLITE_TRANSIENT)) &&
                            (SQLITE_ROW == sqlite3_step(statement));
        sqlite3_finalize(statement);
        return isView;
    }

    void SqliteDatabase::Attach(const std::string& in_file, const std::string& in_name)
    {
        // Both the file and the schema name are bound, never written into the SQL.
        sqlite3_stmt* statement = nullptr;
        int code = sqlite3_prepare_v2(m_db, "ATTACH DATABASE ?1 AS ?2", -1, &statement, nullptr);
        if (SQLITE_OK == code)
        {
            sqlite3_bind_text(statement, 1, in_file.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(statement, 2, in_name.c_str(), -1, SQLITE_TRANSIENT);
            code = sqlite3_step(statement);
        }
        // Finalized on both paths before a throw can leave the function; after a failed prepare
        // the statement is null and the call does nothing.
        sqlite3_finalize(statement);
        // ATTACH gives no rows, so SQLITE_DONE is its one successful end. A failed prepare is
        // thrown here too, since code still holds its result.
        if (SQLITE_DONE != code)
        {
            ThrowSqliteError(m_db, code);
        }
    }

    namespace
    {
        // Once a process, before SQLite starts: sessions run on many threads, and SQLite's count of
        // its memory takes one lock of the process at each allocation, where they would queue; the
        // files are read through a map of them, not a read call a page.
        void ConfigureSqlite()
        {
            // C++ runs the initializer of a local static once, and threads that arrive meanwhile
            // wait for it, so no session opens its connection halfway through the configuration.
            static const bool isConfigured = [] {
                // 1 GiB (2 to the 30th bytes), used both as the default and as the upper limit of
                // the map of a file. sqlite3_config takes variable arguments and reads 64-bit
                // values here, so the constant's type matters: a plain int would be read wrongly.
                constexpr sqlite3_int64 MAPPED = sqlite3_int64(1) << 30;
                // SQLITE_MISUSE once SQLite has started in this process: it then keeps its defaults.
                sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
                sqlite3_config(SQLITE_CONFIG_MMAP_SIZE, MAPPED, MAPPED);
                return true;
            }();
            (void)isConfigured;
        }
    }

    SqliteDatabase::SqliteDatabase(const DatabaseLayout& in_layout) : m_layout(in_layout)
    {
        // Has to come before the open below, which starts SQLite; after that these settings are
        // refused.
        ConfigureSqlite();
        m_mode.m_release = in_layout.m_release;
        const std::string path = in_layout.m_directory + "/main.db";
        // FULLMUTEX has SQLite serialize the calls on this connection, which is shared by the
        // database and its cursors.
        const int rc = sqlite3_open_v2(path.c_str(), &m_db,
                                       SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr);
        if (SQLITE_OK != rc)
        {
            const std::string message = m_db ? sqlite3_errmsg(m_db) : sqlite3_errstr(rc);
            // A failed open can still hand out a connection, which has to be closed. Its message
            // is copied first because it goes with the connection; closing a null one does
            // nothing.
            sqlite3_close(m_db);
            m_db = nullptr;
            throw SqlError("08001", rc, "Cannot open " + path + ": " + message);
        }
        try
        {
            // Sessions write from many threads; wait for a lock rather than fail at once.
            sqlite3_busy_timeout(m_db, 10000);
            // A statement whose client went away stops (SQLITE_INTERRUPT) and frees its session.
            // Looked at every 100,000 steps: about a millisecond of work between two looks.
            sqlite3_progress_handler(m_db, 100000, [](void*) { return IsClientGone() ? 1 : 0; }, nullptr);
            ExecuteScript("PRAGMA journal_mode=WAL;");
            for (const std::string& schema : in_layout.m_extraSchemas)
            {
                Attach(in_layout.m_directory + "/" + schema + ".db", schema);
            }
            for (const auto& schema : in_layout.m_catalogSchemas)
            {
                // The same "catalog.schema" form that SqliteSchemaName builds and FromSqliteSchema
                // compares with. A change to one of the three has to be made in the others, or
                // lookups miss the attached file.
                const std::string name = schema.first + "." + schema.second;
                Attach(in_layout.m_directory + "/" + name + ".db", name);
            }
            RegisterStorageCollations(m_db);
            RegisterRowGenerator(m_db);
            RegisterCatalogFunctions(m_db, *this);
            RegisterViewColumnTypes(m_db);
            RegisterVersionFunction(m_db, m_layout.m_serverVersion);
            RegisterSparkFunctions(m_db, &m_mode);
            RegisterStoreAssignment(m_db, &m_mode);
            // Set last, so the attaches and registrations above are not noted as access to tables.
            // SQLite stores the bare pointer and hands it back to Authorize, so this object must
            // stay at its address as long as the connection is open.
            sqlite3_set_authorizer(m_db, &SqliteDatabase::Authorize, this);
        }
        catch (...)
        {
            // The destructor does not run for an object whose constructor throws, so the
            // connection is closed here.
            sqlite3_close_v2(m_db);
            m_db = nullptr;
            throw;
        }
    }

    SqliteDatabase::~SqliteDatabase()
    {
        // Cursors hold the database alive, so only the kept statements are left when this runs.
        DropKeptStatements();
        // With a statement still open, sqlite3_close_v2 would put off the real closing until that
        // statement is finalized; that is why the kept ones go first.
        sqlite3_close_v2(m_db);
    }

    namespace
    {
        // The limit of statements kept for reuse. When a seventeenth text comes, the one that was
        // kept first makes room.
        constexpr std::size_t KEPT_STATEMENTS = 16;

        // A statement that only reads and that the next run prepares alike: a SELECT or WITH
        // query (a PRAGMA's answer is fixed when it is prepared).
        bool IsKeepable(const std::string& in_sql, sqlite3_stmt* in_statement)
        {
            if ((0 == sqlite3_stmt_readonly(in_statement)) || (0 == sqlite3_column_count(in_statement)))
            {
                return false;
            }
            // Leading spaces and brackets are passed over, so "(SELECT 1) ..." is seen as a
            // SELECT. A text that starts with a comment matches neither word and is just prepared
            // again next time.
            std::size_t at = 0;
            while ((at < in_sql.size()) && (std::isspace(static_cast<unsigned char>(in_sql[at])) || ('(' == in_sql[at])))
            {
                ++at;
            }
            auto startsWith = [&](const char* in_word) {
                const std::size_t length = std::strlen(in_word);
                if (in_sql.size() < at + length)
                {
                    return false;
                }
                for (std::size_t i = 0; i < length; ++i)
                {
                    if (std::toupper(static_cast<unsigned char>(in_sql[at + i])) != in_word[i])
                    {
                        return false;
                    }
                }
                // The word has to end here: "SELECT*" and "WITH x" pass, while a longer name such
                // as "SELECTED" does not. The words compared with are in capitals because the text
                // is raised to capitals character by character.
                return (in_sql.size() == at + length) ||
                       !(std::isalnum(static_cast<unsigned char>(in_sql[at + length])) || ('_' == in_sql[at + length]));
            };
            return startsWith("SELECT") || startsWith("WITH");
        }
    }

    // Hands over a kept statement for exactly this text, or null. The entry leaves the list, so
    // the caller owns the statement and a second cursor with the same text prepares its own
    // instead of moving the first one's rows.
    sqlite3_stmt* SqliteDatabase::TakeKeptStatement(const std::string& in_sql)
    {
        std::lock_guard<std::mutex> lock(m_keptMutex);
        for (auto kept = m_kept.begin(); kept != m_kept.end(); ++kept)
        {
            if (kept->first == in_sql)
            {
                sqlite3_stmt* statement = kept->second;
                m_kept.erase(kept);
                return statement;
            }
        }
        return nullptr;
    }

    // Takes ownership of the statement in either case: it is stored for a later TakeKeptStatement
    // or finalized. The caller must not use it afterwards.
    void SqliteDatabase::KeepStatement(const std::string& in_sql, sqlite3_stmt* in_statement)
    {
        if (!IsKeepable(in_sql, in_statement))
        {
            sqlite3_finalize(in_statement);
            return;
        }
        // The reset ends the statement's read, so a kept statement holds no lock on the database.
        // Clearing the bindings lets go of the old values; the next run would otherwise see them
        // for parameters that it leaves unbound.
        sqlite3_reset(in_statement);
        sqlite3_clear_bindings(in_statement);
        // What has to go is finalized after the lock is released, so the mutex covers just the
        // work on the list. It stays null when the statement is stored and the list was not full,
        // and finalizing null does nothing.
        sqlite3_stmt* dropped = nullptr;
        {
            std::lock_guard<std::mutex> lock(m_keptMutex);
            for (const auto& kept : m_kept)
            {
                if (kept.first == in_sql)
                {
                    // One kept statement a text is enough.
                    dropped = in_statement;
                    break;
                }
            }
            if (nullptr == dropped)
            {
                // New entries go to the back, so the front is the one kept longest.
                if (KEPT_STATEMENTS == m_kept.size())
                {
                    dropped = m_kept.front().second;
                    m_kept.erase(m_kept.begin());
                }
                m_kept.emplace_back(in_sql, in_statement);
            }
        }
        sqlite3_finalize(dropped);
    }

    // Called where the schema may change, so that later cursors prepare their SQL afresh. A
    // statement that a cursor is using has left the list and is not touched. The list is swapped
    // out under the lock and finalized outside it.
    void SqliteDatabase::DropKeptStatements()
    {
        std::vector<std::pair<std::string, sqlite3_stmt*>> kept;
        {
            std::lock_guard<std::mutex> lock(m_keptMutex);
            kept.swap(m_kept);
        }
        for (const auto& entry : kept)
        {
            sqlite3_finalize(entry.second);
        }
    }

    // SQLite calls this while it prepares a statement, before the statement runs. It takes notes
    // and refuses nothing: each return gives SQLITE_OK.
    int SqliteDatabase::Authorize(void* in_self, int in_action, const char* in_first, const char* /*in_second*/,
                                  const char* in_schema, const char* /*in_inner*/)
    {
        auto* self = static_cast<SqliteDatabase*>(in_self);
        // A read of no column (SELECT count(*) FROM t) comes without its schema.
        const char* schema = ((nullptr == in_schema) && (SQLITE_READ == in_action)) ? "" : in_schema;
        // Left out are the statements that the observer itself runs, calls without a first name or
        // a schema, the temp schema, and names starting with "sqlite_" or "hs2_". Without the
        // m_isObserving test the observer's own queries would be noted as the client's.
        if (self->m_isObserving || !self->m_observer || (nullptr == in_first) || (nullptr == schema) ||
            (0 == std::strcmp(schema, "temp")) || (0 == std::strncmp(in_first, "sqlite_", 7)) ||
            (0 == std::strncmp(in_first, "hs2_", 4)))
        {
            return SQLITE_OK;
        }
        std::set<std::pair<std::string, std::string>>* into = nullptr;
        switch (in_action)
        {
            case SQLITE_READ:
                into = &self->m_access.m_read;
                break;
            case SQLITE_INSERT:
                into = &self->m_access.m_written;
                break;
            // An update and a delete are noted alike, as both take away a row as it was.
            case SQLITE_UPDATE:
            case SQLITE_DELETE:
                into = &self->m_access.m_removed;
                break;
            case SQLITE_CREATE_TABLE:
                into = &self->m_access.m_created;
                break;
            case SQLITE_DROP_TABLE:
                into = &self->m_access.m_dropped;
                break;
            default:
                return SQLITE_OK;
        }
        std::lock_guard<std::mutex> lock(self->m_accessMutex);
        // The notes are sets. SQLite reports a read for each column that a statement uses, so a
        // query over five columns of one table makes five calls and leaves one entry.
        into->emplace(schema, in_first);
        return SQLITE_OK;
    }

    // Gives the notes taken since the last report to the observer. When the observer runs a script
    // on this database, ExecuteScript calls this again; exchange then returns true and the inner
    // call leaves at once, which stops the recursion.
    void SqliteDatabase::ReportAccess()
    {
        if (!m_observer || m_isObserving.exchange(true))
        {
            return;
        }
        // Clears the flag when the function is left, also when the observer throws. Were it to
        // stay set, Authorize would take no more notes and later reports would be skipped.
        struct Done
        {
            std::atomic<bool>& m_flag;
            ~Done() { m_flag = false; }
        } done{m_isObserving};
        TableAccess access;
        {
            std::lock_guard<std::mutex> lock(m_accessMutex);
            // The swap leaves an empty set of notes behind, so an access is reported once, and the
            // mutex is free again before the observer runs.
            std::swap(access, m_access);
        }
        if (!access.IsEmpty())
        {
            m_observer(*this, access);
        }
    }

    // Runs one or more statements whose rows nobody reads. The kept statements go first, since a
    // script may change the schema. SQLite stops at the first statement that fails, and outside a
    // transaction the ones before it stay done.
    void SqliteDatabase::ExecuteScript(const std::string& in_sql)
    {
        DropKeptStatements();
        char* message = nullptr;
        const int rc = sqlite3_exec(m_db, WithStorageTypes(in_sql).c_str(), nullptr, nullptr, &message);
        if (SQLITE_OK != rc)
        {
            const std::string text = message ? message : sqlite3_errstr(rc);
            // SQLite allocated the message, so it is freed with sqlite3_free, after its text has
            // been copied.
            sqlite3_free(message);
            throw SparkFormOfError(rc, rc, text);
        }
        ReportAccess();
    }

    // Returns false when the schema is there already. HasSchema attaches a file that another
    // session made, so in that case too the schema can be used on this connection afterwards.
    bool SqliteDatabase::CreateSchema(const std::string& in_schema)
    {
        if (HasSchema(m_layout.m_primaryCatalog, in_schema))
        {
            return false;
        }
        Attach(m_layout.m_directory + "/" + in_schema + ".db", in_schema);
        // The file is written at once, so other sessions find it.
        ExecuteScript("PRAGMA \"" + in_schema + "\".user_version = 1;");
        return true;
    }

    void SqliteDatabase::DropSchema(const std::string& in_schema, bool in_isCascade)
    {
        sqlite3_stmt* statement = nullptr;
        const std::string objects = "SELECT count(*) FROM \"" + in_schema + "\".sqlite_master WHERE type IN ('table', 'view')";
        int64_t count = 0;
        // For a schema that is not attached the prepare fails and the count stays 0; the DETACH
        // below then throws the error.
        if (SQLITE_OK == sqlite3_prepare_v2(m_db, objects.c_str(), -1, &statement, nullptr) &&
            (SQLITE_ROW == sqlite3_step(statement)))
        {
            count = sqlite3_column_int64(statement, 0);
        }
        sqlite3_finalize(statement);
        if ((0 < count) && !in_isCascade)
        {
            throw SqlError("2BP01", 0,
                           "[SCHEMA_NOT_EMPTY] Cannot drop a schema `" + in_schema +
                               "` because it contains objects.\nUse DROP SCHEMA ... CASCADE to drop the schema and all "
                               "its objects." + ((SparkRelease::SPARK_4_3 == m_layout.m_release) ? " SQLSTATE: 2BP01" : ""));
        }
        DropKeptStatements();
        // Detaching comes before the files are removed, so this connection has let go of them, and
        // a DETACH that fails throws with the files still in place.
        ExecuteScript("DETACH DATABASE \"" + in_schema + "\";");
        std::remove((m_layout.m_directory + "/" + in_schema + ".db").c_str());
        // SQLite keeps these two files beside a database in WAL mode. They go with it, so that a
        // new schema of the same name does not meet an old log. A file that is not there is passed
        // over, as the results are not looked at.
        std::remove((m_layout.m_directory + "/" + in_schema + ".db-wal").c_str());
        std::remove((m_layout.m_directory + "/" + in_schema + ".db-shm").c_str());
    }

    // More than a question: when the schema is not attached but its file exists, the file is
    // attached as a side effect. This is how a session comes to see a schema that another one
    // created.
    bool SqliteDatabase::HasSchema(const std::string& in_catalog, const std::string& in_schema)
    {
        sqlite3_stmt* statement = nullptr;
        bool found = false;
        if (SQLITE_OK == sqlite3_prepare_v2(m_db, "SELECT 1 FROM pragma_database_list WHERE name = ?1 COLLATE NOCASE AND name <> 'temp'",
                                            -1, &statement, nullptr))
        {
            const std::string name = ToSqliteSchema(in_catalog, in_schema);
            sqlite3_bind_text(statement, 1, name.c_str(), -1, SQLITE_TRANSIENT);
            found = SQLITE_ROW == sqlite3_step(statement);
        }
        sqlite3_finalize(statement);
        // A schema another session made: its file is there.
        std::string lower = in_schema;
        for (char& c : lower)
        {
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        // The name becomes part of a path, so a file is looked for only when the name is made of
        // letters, digits and underscores. "a/b", "..", and an empty name are answered from the
        // attached list alone.
        const bool isNamePlain = !lower.empty() && (std::string::npos == lower.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789_"));
        const std::string file = m_layout.m_directory + "/" + lower + ".db";
        // main.db is this connection's main database already and must not be attached a second
        // time under its own name. The files sought here are the primary catalog's; those of other
        // catalogs are attached by the constructor.
        if (!found && isNamePlain && ("main" != lower) && (in_catalog.empty() || (in_catalog == m_layout.m_primaryCatalog)) &&
            (0 == ::access(file.c_str(), F_OK)))
        {
            try
            {
                Attach(file, lower);
                found = true;
            }
            catch (const SqlError&)
            {
                // A file that cannot be attached, for instance because SQLite's limit of attached
                // databases is reached, counts as no schema instead of failing the caller.
                found = false;
            }
        }
        return found;
    }

    // Prepares the query to learn its column's type and does not run it. The result is unset when
    // the SQL is wrong or empty, when it gives other than one column, and when the column is an
    // expression, for which SQLite has no declared type. The type is mapped before the finalize,
    // which ends the life of SQLite's text.
    std::optional<ColumnType> SqliteDatabase::DeclaredColumnType(const std::string& in_sql)
    {
        sqlite3_stmt* statement = nullptr;
        std::optional<ColumnType> type;
        if ((SQLITE_OK == sqlite3_prepare_v2(m_db, in_sql.c_str(), static_cast<int>(in_sql.size()), &statement, nullptr)) &&
            (nullptr != statement) && (1 == sqlite3_column_count(statement)) && (nullptr != sqlite3_column_decltype(statement, 0)))
        {
            type = MapDeclaredType(sqlite3_column_decltype(statement, 0));
        }
        sqlite3_finalize(statement);
        return type;
    }

    namespace
    {
        void ExecuteOrThrow(sqlite3* in_db, const std::string& in_sql)
        {
            const int rc = sqlite3_exec(in_db, in_sql.c_str(), nullptr, nullptr, nullptr);
            if (SQLITE_OK != rc)
            {
                ThrowSqliteError(in_db, rc);
            }
        }

        // The highest rowid of in_table (SQLite text), 0 when it has no rows.
        sqlite3_int64 LastRowid(sqlite3* in_db, const std::string& in_table)
        {
            sqlite3_stmt* statement = nullptr;
            const std::string sql = "SELECT max(rowid) FROM " + in_table;
            int rc = sqlite3_prepare_v2(in_db, sql.c_str(), -1, &statement, nullptr);
            rc = (SQLITE_OK == rc) ? sqlite3_step(statement) : rc;
            // max() over an empty table still gives one row, holding NULL, which
            // sqlite3_column_int64 reads as 0.
            const sqlite3_int64 last = (SQLITE_ROW == rc) ? sqlite3_column_int64(statement, 0) : 0;
            sqlite3_finalize(statement);
            if ((SQLITE_ROW != rc) && (SQLITE_DONE != rc))
            {
                ThrowSqliteError(in_db, rc);
            }
            return last;
        }
    }

    // Prepares, binds and makes the first step, so errors of the run are thrown from here, and a
    // statement without result columns has done its work when the constructor returns. Otherwise
    // the cursor stands on row 0 or has none. Savepoints hold together the parts of a CREATE TABLE
    // ... AS and of an INSERT OVERWRITE.
    SqliteCursor::SqliteCursor(std::shared_ptr<SqliteDatabase> in_db, const QuerySpec& in_query)
        : m_db(std::move(in_db)), m_isAnsi(m_db->IsAnsiMode())
    {
        sqlite3* db = m_db->Handle();
        // This rewritten text, not the client's, is the key under which the statement is taken
        // from the kept ones and given back in the destructor.
        m_sql = WithStorageTypes(in_query.m_sql);
        const bool isCreating = !in_query.m_created.empty();
        // CREATE TABLE ... AS: the table, then its rows; a failure undoes both.
        const auto undoCreated = [db, isCreating]() {
            if (isCreating)
            {
                // ROLLBACK TO undoes the changes but leaves the savepoint open, so the RELEASE is
                // needed to end it.
                sqlite3_exec(db, "ROLLBACK TO hs2_created; RELEASE hs2_created", nullptr, nullptr, nullptr);
            }
        };
        if (isCreating)
        {
            ExecuteOrThrow(db, "SAVEPOINT hs2_created");
            try
            {
                ExecuteOrThrow(db, WithStorageTypes(in_query.m_created));
            }
            catch (...)
            {
                undoCreated();
                throw;
            }
            m_db->DropKeptStatements();
        }
        m_statement = isCreating ? nullptr : m_db->TakeKeptStatement(m_sql);
        if (nullptr == m_statement)
        {
            const char* tail = nullptr;
            const int rc = sqlite3_prepare_v2(db, m_sql.c_str(), static_cast<int>(m_sql.size()), &m_statement, &tail);
            if (SQLITE_OK != rc)
            {
                try
                {
                    // Thrown and caught on the spot so that the error copies SQLite's message
                    // before undoCreated runs its own SQL on the connection and replaces it.
                    ThrowSqliteError(db, rc);
                }
                catch (...)
                {
                    undoCreated();
                    throw;
                }
            }
            if (nullptr == m_statement)
            {
                throw SqlError("42000", 0, "The statement is empty");
            }
            // SQLite prepares the first statement and points the tail past it. Spaces and
            // semicolons may follow; after "SELECT 1; SELECT 2" the loop stops at the second
            // SELECT and names that word in the error.
            for (; tail && *tail; ++tail)
            {
                if (!std::isspace(static_cast<unsigned char>(*tail)) && *tail != ';')
                {
                    // One statement per request: Spark's parser stops at the next one's first word.
                    sqlite3_finalize(m_statement);
                    undoCreated();
                    const char* end = tail;
                    while (*end && !std::isspace(static_cast<unsigned char>(*end)) && *end != ';')
                    {
                        ++end;
                    }
                    const std::string word(tail, end);
                    throw SqlError("42601", 0,
                                   "[PARSE_SYNTAX_ERROR] Syntax error at or near '" + word + "': extra input '" + word +
                                       "'.");
                }
            }
            if (0 == sqlite3_stmt_readonly(m_statement))
            {
                // It may change a schema that the kept statements were prepared against.
                m_db->DropKeptStatements();
            }
        }

        try
        {
            for (std::size_t i = 0; i < in_query.m_binds.size(); ++i)
            {
                const BindValue& value = in_query.m_binds[i];
                const int index = ParameterIndex(m_statement, value, i);
                int code = SQLITE_OK;
                switch (value.m_kind)
                {
                    case BindValue::Kind::NULL_VALUE:
                        code = sqlite3_bind_null(m_statement, index);
                        break;
                    case BindValue::Kind::INTEGER:
                        code = sqlite3_bind_int64(m_statement, index, value.m_integer);
                        break;
                    case BindValue::Kind::REAL:
                        code = sqlite3_bind_double(m_statement, index, value.m_real);
                        break;
                    case BindValue::Kind::TEXT:
                        // The size is passed, so text with a zero character in it is bound whole.
                        // SQLITE_TRANSIENT makes SQLite copy the bytes: the cursor goes on reading
                        // after the constructor, when in_query may be gone.
                        code = sqlite3_bind_text(m_statement, index, value.m_text.data(),
                                                 static_cast<int>(value.m_text.size()), SQLITE_TRANSIENT);
                        break;
                    case BindValue::Kind::BLOB:
                        // An empty value stays an empty blob: std::string's data() is not null,
                        // whereas a null pointer would bind NULL.
                        code = sqlite3_bind_blob(m_statement, index, value.m_text.data(),
                                                 static_cast<int>(value.m_text.size()), SQLITE_TRANSIENT);
                        break;
                }
                if (SQLITE_OK != code)
                {
                    ThrowSqliteError(db, code);
                }
            }

            // INSERT OVERWRITE: the table's rows up to its last rowid now go once the new ones are in.
            const bool isOverwrite = !in_query.m_overwritten.empty();
            sqlite3_int64 lastKept = 0;
            if (isOverwrite)
            {
                // New rows normally get rowids above the highest there is. With rows 1 to 5 in the
                // table lastKept is 5, the insert adds 6 and up, and the DELETE below takes 1 to
                // 5. Deleting afterwards lets the query read the table that it overwrites; the
                // savepoint makes both steps one.
                ExecuteOrThrow(db, "SAVEPOINT hs2_overwrite");
                lastKept = LastRowid(db, in_query.m_overwritten);
            }
            Step();
            m_db->ReportAccess();
            const int count = sqlite3_column_count(m_statement);
            if (0 == count)
            {
                // Read before the DELETE below, which would put its own count in place of the
                // inserted rows'.
                m_changedRows = sqlite3_changes64(db);
            }
            if (isOverwrite)
            {
                ExecuteOrThrow(db, "DELETE FROM " + in_query.m_overwritten + " WHERE rowid <= " + std::to_string(lastKept));
                ExecuteOrThrow(db, "RELEASE hs2_overwrite");
            }
            else if (0 <= in_query.m_rowLimit)
            {
                // The limit cuts the result; a statement without one runs whole.
                m_rowLimit = in_query.m_rowLimit;
                // The first step was made before the limit was set, so a limit of 0 has to take
                // its row away here. For later rows Step tests the limit itself.
                m_hasRow = m_hasRow && (0 < m_rowLimit);
            }
            else if (!in_query.m_columns.empty())
            {
                m_columns = in_query.m_columns;
            }
            for (int i = 0; i < count && in_query.m_columns.empty(); ++i)
            {
                ResultColumn column;
                const char* name = sqlite3_column_name(m_statement, i);
                column.m_name = name ? name : "";
                const char* declared = sqlite3_column_decltype(m_statement, i);
                const bool isFixed = (static_cast<std::size_t>(i) < in_query.m_resultTypes.size()) &&
                                     in_query.m_resultTypes[static_cast<std::size_t>(i)].has_value();
                // A type fixed by the query goes first, then the column's declared type, and last
                // the type of the first row's value, which is why the first step comes before the
                // columns are worked out. The list of fixed types may be shorter than the columns.
                column.m_type = isFixed    ? *in_query.m_resultTypes[static_cast<std::size_t>(i)]
                                : declared ? MapDeclaredType(declared)
                                           : TypeOfValue(m_statement, i, m_hasRow);
                m_columns.push_back(column);
            }
            // SQLite makes the names of a derived table's columns unique ("id", "id:1"), where
            // Spark keeps each name: "*" over it shows both as "id".
            for (std::size_t i = 0; i < m_columns.size() && in_query.m_columns.empty(); ++i)
            {
                std::string& name = m_columns[i].m_name;
                const std::size_t colon = name.rfind(':');
                // Only a name that ends in a colon and digits can be a numbered one. For "id",
                // "id:1" the second has the base "id", an earlier column has that name, and the
                // suffix is cut. A lone "a:1" has no earlier "a" and keeps its name.
                const bool isNumbered = (std::string::npos != colon) && (colon + 1 < name.size()) &&
                                        (std::string::npos == name.find_first_not_of("0123456789", colon + 1));
                const std::string base = isNumbered ? SparkTokens::LowerCase(name.substr(0, colon)) : std::string();
                const bool isRenamed = isNumbered && std::any_of(m_columns.begin(), m_columns.begin() + static_cast<std::ptrdiff_t>(i),
                                                                 [&](const ResultColumn& in_c) {
                                                                     return SparkTokens::LowerCase(in_c.m_name) == base;
                                                                 });
                name = isRenamed ? name.substr(0, colon) : name;
            }
            // Checked here and not in Step, because the check needs the column types, which have
            // just been set.
            CheckIntegralRange();
            if (isCreating)
            {
                // The new table and its rows stay from here on; until now a failure would have
                // undone both.
                ExecuteOrThrow(db, "RELEASE hs2_created");
            }
        }
        catch (...)
        {
            // The savepoints are undone in the reverse of the order they were opened in. The
            // results are not looked at: when a bind failed before hs2_overwrite was opened,
            // SQLite refuses the ROLLBACK and nothing changes.
            if (!in_query.m_overwritten.empty())
            {
                sqlite3_exec(db, "ROLLBACK TO hs2_overwrite; RELEASE hs2_overwrite", nullptr, nullptr, nullptr);
            }
            undoCreated();
            // The destructor will not run after a throw from the constructor, so the statement is
            // finalized here; a statement that failed is not given back for reuse.
            sqlite3_finalize(m_statement);
            throw;
        }
    }

    // Drops the copied rows if there are any, then gives the statement up: KeepStatement stores it
    // or finalizes it. m_db still holds the database at this point, so the connection outlives the
    // statement.
    SqliteCursor::~SqliteCursor()
    {
        DropHeldRows();
        m_db->KeepStatement(m_sql, m_statement);
    }

    void SqliteCursor::Step()
    {
        // m_position counts the rows already passed. With a limit of 2, rows 0 and 1 are read; the
        // next call finds position 2 and ends the result without asking SQLite for another row.
        if ((0 <= m_rowLimit) && (m_rowLimit <= m_position))
        {
            m_hasRow = false;
            return;
        }
        sqlite3_stmt* statement = Statement();
        const int rc = sqlite3_step(statement);
        if (SQLITE_ROW == rc)
        {
            m_hasRow = true;
        }
        else if (SQLITE_DONE == rc)
        {
            m_hasRow = false;
        }
        else
        {
            m_hasRow = false;
            // Taken from the statement and not from m_db, because copied rows are read from a
            // connection of their own and their error is found there.
            sqlite3* db = sqlite3_db_handle(statement);
            // SQLite's abs and sum refuse a 64-bit overflow; ANSI mode's is Spark's overflow.
            if (m_isAnsi && (SQLITE_ERROR == (rc & 0xFF)) && (0 == std::strcmp(sqlite3_errmsg(db), "integer overflow")))
            {
                throw SqlError("22003", 0, ArithmeticOverflowText(m_db->GetRelease(), 64, ""));
            }
            ThrowSqliteError(db, rc);
        }
    }

    // Under ANSI mode, checks that the current row's values fit the integral types their columns
    // are described with, and throws 22003 for one that does not. NULL, text and blobs pass
    // unchecked, as do columns of other types.
    void SqliteCursor::CheckIntegralRange()
    {
        if (!m_isAnsi || !m_hasRow)
        {
            return;
        }
        sqlite3_stmt* statement = Statement();
        for (std::size_t i = 0; i < m_columns.size(); ++i)
        {
            int bits = 0;
            using apache::hive::service::cli::thrift::TTypeId;
            switch (m_columns[i].m_type.m_typeId)
            {
                case TTypeId::TINYINT_TYPE:
                    bits = 8;
                    break;
                case TTypeId::SMALLINT_TYPE:
                    bits = 16;
                    break;
                case TTypeId::INT_TYPE:
                    bits = 32;
                    break;
                case TTypeId::BIGINT_TYPE:
                    bits = 64;
                    break;
                default:
                    continue;
            }
            const int column = static_cast<int>(i);
            // The range runs from -2^(bits-1) up to, but not including, 2^(bits-1). For 8 bits
            // lowest is -128: 127 passes, 128 does not. Both ends are powers of two, which a
            // double holds exactly.
            const double lowest = -std::ldexp(1.0, bits - 1);
            bool isInRange = true;
            if (SQLITE_INTEGER == sqlite3_column_type(statement, column))
            {
                const int64_t value = sqlite3_column_int64(statement, column);
                // A 64-bit integer fits BIGINT by its nature, and comparing it as a double would
                // go wrong: the largest one rounds up to 2^63 and would seem out of range.
                isInRange = (64 == bits) || ((lowest <= static_cast<double>(value)) && (static_cast<double>(value) < -lowest));
            }
            else if (SQLITE_FLOAT == sqlite3_column_type(statement, column))
            {
                // SQLite makes a 64-bit sum or product past the range a double.
                const double value = std::trunc(sqlite3_column_double(statement, column));
                isInRange = (lowest <= value) && (value < -lowest);
            }
            if (!isInRange)
            {
                throw SqlError("22003", 0, ArithmeticOverflowText(m_db->GetRelease(), bits, ""));
            }
        }
    }

    void SqliteCursor::Next()
    {
        // Past the end nothing moves. Stepping a finished SQLite statement once more would start
        // it again from its first row.
        if (m_hasRow)
        {
            ++m_position;
            Step();
            CheckIntegralRange();
        }
    }

    // Runs the query again from its start. Copied rows are dropped, so after ReleaseRead the rows
    // come from the tables once more. sqlite3_reset keeps the bound values, so nothing has to be
    // bound again.
    void SqliteCursor::Rewind()
    {
        DropHeldRows();
        sqlite3_reset(m_statement);
        m_position = 0;
        Step();
    }

    // Goes back to the start and moves forward row by row, so the cost grows with the position:
    // Seek(3) calls Next three times. A position past the end leaves the cursor without a row, and
    // 0 or less stops at the first row.
    void SqliteCursor::Seek(int64_t in_position)
    {
        Rewind();
        while (m_hasRow && (m_position < in_position))
        {
            Next();
        }
    }

    // The statement is finalized before the connection that it belongs to is closed. Setting both
    // to null makes a second call do nothing, which the destructor relies on when no rows are
    // held.
    void SqliteCursor::DropHeldRows()
    {
        sqlite3_finalize(m_held);
        m_held = nullptr;
        sqlite3_close_v2(m_heldDb);
        m_heldDb = nullptr;
    }

    namespace
    {
        // What a released result may copy; past it the result keeps its read.
        constexpr std::size_t HELD_BYTES = 64u << 20;

        bool Run(sqlite3* in_db, const std::string& in_sql)
        {
            return SQLITE_OK == sqlite3_exec(in_db, in_sql.c_str(), nullptr, nullptr, nullptr);
        }
    }

    // Ends the cursor's read of the database by copying the current row and those after it into a
    // table in memory, from which reading goes on. True means that the read has ended. False means
    // that there was none to end or that the copy failed; then the cursor has been moved back to
    // the row where it stood.
    bool SqliteCursor::ReleaseRead()
    {
        // Rows copied earlier mean that the read is over already, and a statement that is not busy
        // has either finished or not begun.
        if ((nullptr != m_held) || (0 == sqlite3_stmt_busy(m_statement)))
        {
            return false;
        }
        if (!m_hasRow)
        {
            // Cut by its row limit: nothing is left to read.
            sqlite3_reset(m_statement);
            return true;
        }
        const int count = sqlite3_column_count(m_statement);
        std::string columns;
        std::string markers;
        for (int c = 0; c < count; ++c)
        {
            // Three columns give "c0, c1, c2" and "?, ?, ?". The result's own names are not used,
            // since they may repeat or be unfit as identifiers; the copy is read by position.
            columns += (0 == c ? "c" : ", c") + std::to_string(c);
            markers += (0 == c ? "?" : ", ?");
        }
        sqlite3* store = nullptr;
        sqlite3_stmt* insert = nullptr;
        // Columns without a type keep each value's storage class as it comes.
        const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
        const std::string insertSql = "INSERT INTO r VALUES (" + markers + ")";
        // The steps are chained, so the first failure skips the rest and the loop, and the cleanup
        // below sees isCopied false. The BEGIN puts the inserts into one transaction, closed by
        // the COMMIT after the loop.
        bool isCopied = (SQLITE_OK == sqlite3_open_v2(":memory:", &store, flags, nullptr)) &&
                        Run(store, "CREATE TABLE r (" + columns + "); BEGIN") &&
                        (SQLITE_OK == sqlite3_prepare_v2(store, insertSql.c_str(), -1, &insert, nullptr));
        const int64_t start = m_position;
        int64_t rows = 0;
        std::size_t bytes = 0;
        while (isCopied)
        {
            // The statement stands on a row that the client has not passed yet, so a round copies
            // first and steps afterwards; stepping first would lose that row.
            for (int c = 0; c < count; ++c)
            {
                const int type = sqlite3_column_type(m_statement, c);
                // Text and blobs count their bytes, other values 8 each: a row of one integer and
                // a text of 10 bytes adds 18.
                bytes += ((SQLITE_TEXT == type) || (SQLITE_BLOB == type))
                             ? static_cast<std::size_t>(sqlite3_column_bytes(m_statement, c)) : sizeof(double);
                sqlite3_bind_value(insert, c + 1, sqlite3_column_value(m_statement, c));
            }
            isCopied = (SQLITE_DONE == sqlite3_step(insert)) && (bytes <= HELD_BYTES);
            sqlite3_reset(insert);
            ++rows;
            // The rows passed before the copy count towards the limit too: with a limit of 10 and
            // a start at 4 the copy ends after 6 rows.
            if (!isCopied || ((0 <= m_rowLimit) && (m_rowLimit <= start + rows)))
            {
                break;
            }
            const int rc = sqlite3_step(m_statement);
            if (SQLITE_DONE == rc)
            {
                break;
            }
            // A row that fails is read again where it stands, and fails there.
            isCopied = (SQLITE_ROW == rc);
        }
        sqlite3_finalize(insert);
        // Rowids rise in the order of the inserts, so ordering by them gives the rows back in the
        // query's order.
        isCopied = isCopied && Run(store, "COMMIT") &&
                   (SQLITE_OK == sqlite3_prepare_v2(store, "SELECT * FROM r ORDER BY rowid", -1, &m_held, nullptr));
        if (!isCopied)
        {
            // The copying has moved the statement on, so after the store is cleaned up the query
            // is run again as far as the old position. m_held has to be null by then, or reading
            // would go to the copy.
            sqlite3_finalize(m_held);
            m_held = nullptr;
            sqlite3_close_v2(store);
            Seek(start);
            return false;
        }
        m_heldDb = store;
        // This reset is what ends the read; it waits until the copy is complete and ready. Step
        // then goes to the copy's first row, the one the cursor stood on, and m_position stays as
        // it is, so the row limit goes on counting from the result's start.
        sqlite3_reset(m_statement);
        Step();
        return true;
    }
}
}
