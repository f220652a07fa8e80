/*
 * Makes the server's type mapping and catalog names callable from SQL as SQLite scalar functions.
 * One callback, TypeFact, serves all the type functions: it maps the declared type text to a
 * ColumnType and picks the answer by the Fact that registration passed as user data. The other
 * callbacks get the SqliteDatabase the same way and ask it for names and comments.
 * RegisterCatalogFunctions ties both groups to the connection, and has to run before a statement
 * that calls one of them is prepared.
 */
#include "testserver/storage/CatalogFunctions.h"

#include "testserver/storage/SqliteDatabase.h"
#include "testserver/protocol/TypeMapping.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <string>

using apache::hive::service::cli::thrift::TTypeId;

namespace Talvo
{
namespace TestServer
{
namespace
{
    // Selects the answer TypeFact gives. A new entry also needs a place in FACTS, a name in
    // FACT_NAMES and a case in TypeFact.
    enum class Fact
    {
        TYPE_NAME,
        TYPE_TEXT,
        JDBC_TYPE,
        COLUMN_SIZE,
        DECIMAL_DIGITS,
        RADIX,
        COLUMNS_TYPE_NAME
    };

    // SQLite keeps the address of an element as user data, so the array needs static storage. Its
    // order must match FACT_NAMES, since registration pairs them by index: index 3 joins
    // COLUMN_SIZE to hs2_column_size.
    constexpr Fact FACTS[] = {Fact::TYPE_NAME, Fact::TYPE_TEXT, Fact::JDBC_TYPE,
                              Fact::COLUMN_SIZE, Fact::DECIMAL_DIGITS, Fact::RADIX, Fact::COLUMNS_TYPE_NAME};
    constexpr const char* FACT_NAMES[] = {"hs2_type_name", "hs2_type_text", "hs2_jdbc_type",
                                          "hs2_column_size", "hs2_decimal_digits", "hs2_radix",
                                          "hs2_columns_type_name"};

    // TYPE_NAME of a GetColumns row as the server writes it: upper case, with the length or the
    // precision and scale, and "VOID" for NULL.
    std::string ColumnsTypeName(const ColumnType& in_type)
    {
        if (TTypeId::NULL_TYPE == in_type.m_typeId)
        {
            return "VOID";
        }
        std::string name = GetTypeText(in_type);
        // The lambda takes unsigned char because std::toupper is undefined for the negative values
        // a plain char can hold.
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
        return name;
    }

    void IntegerOrNull(sqlite3_context* io_context, bool in_present, int in_value)
    {
        if (in_present)
        {
            sqlite3_result_int(io_context, in_value);
        }
        else
        {
            sqlite3_result_null(io_context);
        }
    }

    void TypeFact(sqlite3_context* io_context, int, sqlite3_value** in_argv)
    {
        // An SQL NULL arrives as a null pointer and is mapped like an empty declared type.
        const unsigned char* text = sqlite3_value_text(in_argv[0]);
        const ColumnType type = MapDeclaredType(text ? reinterpret_cast<const char*>(text) : "");
        switch (*static_cast<const Fact*>(sqlite3_user_data(io_context)))
        {
            case Fact::TYPE_NAME:
                // SQLITE_TRANSIENT makes SQLite copy the text during the call; the temporary
                // string behind c_str() is gone after this statement.
                sqlite3_result_text(io_context, GetTypeName(type.m_typeId).c_str(), -1, SQLITE_TRANSIENT);
                break;
            case Fact::TYPE_TEXT:
                sqlite3_result_text(io_context, GetTypeText(type).c_str(), -1, SQLITE_TRANSIENT);
                break;
            case Fact::COLUMNS_TYPE_NAME:
                sqlite3_result_text(io_context, ColumnsTypeName(type).c_str(), -1, SQLITE_TRANSIENT);
                break;
            case Fact::JDBC_TYPE:
                sqlite3_result_int(io_context, GetJdbcType(type.m_typeId));
                break;
            case Fact::COLUMN_SIZE:
            {
                // A size of 0 stands for no size and is reported as NULL.
                const int size = GetStorageSize(type);
                IntegerOrNull(io_context, 0 != size, size);
                break;
            }
            case Fact::DECIMAL_DIGITS:
            {
                // Unlike the size above, 0 is a value to report here; only a negative count
                // becomes NULL.
                const int digits = GetDecimalDigits(type);
                IntegerOrNull(io_context, digits >= 0, digits);
                break;
            }
            case Fact::RADIX:
                // Every number counts in decimal digits, floating point too.
                IntegerOrNull(io_context, 0 != GetRadix(type.m_typeId), 10);
                break;
        }
    }

    std::string TextArgument(sqlite3_value* in_value)
    {
        // The text is copied because SQLite's buffer may not outlast the callback. NULL reads as
        // an empty string.
        const unsigned char* text = sqlite3_value_text(in_value);
        return text ? reinterpret_cast<const char*>(text) : "";
    }

    const SqliteDatabase& DatabaseOf(sqlite3_context* io_context)
    {
        // Valid only in callbacks registered with the database as user data; in TypeFact the same
        // pointer is a Fact.
        return *static_cast<const SqliteDatabase*>(sqlite3_user_data(io_context));
    }

    void SchemaName(sqlite3_context* io_context, int, sqlite3_value** in_argv)
    {
        // FromSqliteSchema returns a pair, the catalog first and the schema second.
        const std::string schema = DatabaseOf(io_context).FromSqliteSchema(TextArgument(in_argv[0])).second;
        sqlite3_result_text(io_context, schema.c_str(), -1, SQLITE_TRANSIENT);
    }

    void CatalogName(sqlite3_context* io_context, int, sqlite3_value** in_argv)
    {
        const std::string catalog = DatabaseOf(io_context).FromSqliteSchema(TextArgument(in_argv[0])).first;
        sqlite3_result_text(io_context, catalog.c_str(), -1, SQLITE_TRANSIENT);
    }

    void TableCommentOf(sqlite3_context* io_context, int, sqlite3_value** in_argv)
    {
        const std::string comment =
            DatabaseOf(io_context).TableComment(TextArgument(in_argv[0]), TextArgument(in_argv[1]));
        sqlite3_result_text(io_context, comment.c_str(), -1, SQLITE_TRANSIENT);
    }

    void ColumnCommentOf(sqlite3_context* io_context, int, sqlite3_value** in_argv)
    {
        const std::string comment = DatabaseOf(io_context).ColumnComment(
            TextArgument(in_argv[0]), TextArgument(in_argv[1]), TextArgument(in_argv[2]));
        sqlite3_result_text(io_context, comment.c_str(), -1, SQLITE_TRANSIENT);
    }
}

    void RegisterCatalogFunctions(sqlite3* in_db, const SqliteDatabase& in_database)
    {
        // The deterministic flag lets SQLite reuse a result for equal arguments within one
        // statement, so a function added here must not vary between such calls.
        const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
        for (std::size_t i = 0; i < sizeof(FACTS) / sizeof(FACTS[0]); ++i)
        {
            // The cast only fits SQLite's void pointer; TypeFact reads the Fact and does not
            // change it.
            const int rc = sqlite3_create_function_v2(in_db, FACT_NAMES[i], 1, flags, const_cast<Fact*>(&FACTS[i]),
                                                      TypeFact, nullptr, nullptr, nullptr);
            if (SQLITE_OK != rc)
            {
                ThrowSqliteError(in_db, rc);
            }
        }
        struct Named
        {
            const char* m_name;
            int m_arguments;
            void (*m_function)(sqlite3_context*, int, sqlite3_value**);
        };
        const Named named[] = {{"hs2_schema", 1, SchemaName}, {"hs2_catalog", 1, CatalogName},
                               {"hs2_table_comment", 2, TableCommentOf}, {"hs2_column_comment", 3, ColumnCommentOf}};
        // SQLite stores this address and no destructor is registered, so the database object must
        // stay in place for as long as the functions can be called.
        void* database = const_cast<SqliteDatabase*>(&in_database);
        for (const Named& function : named)
        {
            const int rc = sqlite3_create_function_v2(in_db, function.m_name, function.m_arguments, flags, database,
                                                      function.m_function, nullptr, nullptr, nullptr);
            if (SQLITE_OK != rc)
            {
                ThrowSqliteError(in_db, rc);
            }
        }
    }
}
}
