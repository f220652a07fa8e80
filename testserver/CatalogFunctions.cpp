/*
 * Adds SQL functions to a SQLite connection that describe declared column types and look up
 * catalog names, schema names and comments. RegisterCatalogFunctions must run on a connection
 * before a query there uses them. Each function finds its context through SQLite's user data
 * pointer: the type functions share TypeFact and receive a Fact, while the others receive the
 * SqliteDatabase. SQLite stores those pointers without owning them, so what they point to has to
 * live as long as the functions can be called.
 */
#include "testserver/CatalogFunctions.h"

#include "testserver/SqliteDatabase.h"
#include "testserver/TypeMapping.h"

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

    // SQLite keeps the addresses of these elements after registration, so the array needs static
    // storage. Entries pair with FACT_NAMES by index: a new fact goes at the same place in both,
    // and needs a case in TypeFact.
    constexpr Fact FACTS[] = {Fact::TYPE_NAME, Fact::TYPE_TEXT, Fact::JDBC_TYPE,
                              Fact::COLUMN_SIZE, Fact::DECIMAL_DIGITS, Fact::RADIX, Fact::COLUMNS_TYPE_NAME};
    constexpr const char* FACT_NAMES[] = {"hs2_type_name", "hs2_type_text", "hs2_jdbc_type",
                                          "hs2_column_size", "hs2_decimal_digits", "hs2_radix",
                                          "hs2_columns_type_name"};

    // TYPE_NAME of a GetColumns row as the server writes it: lower case, with the length or the
    // precision and scale, "interval_day_time", "interval_year_month", and "void" for NULL.
    std::string ColumnsTypeName(const ColumnType& in_type)
    {
        if (TTypeId::NULL_TYPE == in_type.m_typeId)
        {
            return "void";
        }
        // Interval names come from GetTypeName and are lowered here. The lambda takes unsigned
        // char because tolower is undefined for negative values.
        if (TTypeId::INTERVAL_DAY_TIME_TYPE == in_type.m_typeId || TTypeId::INTERVAL_YEAR_MONTH_TYPE == in_type.m_typeId)
        {
            std::string name = GetTypeName(in_type.m_typeId);
            std::transform(name.begin(), name.end(), name.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
            return name;
        }
        return GetTypeText(in_type);
    }

    void TypeFact(sqlite3_context* io_context, int, sqlite3_value** in_argv)
    {
        // SQLite returns a null pointer for an SQL NULL, which is then mapped like an empty
        // declared type.
        const unsigned char* text = sqlite3_value_text(in_argv[0]);
        const ColumnType type = MapDeclaredType(text ? reinterpret_cast<const char*>(text) : "");
        // The user data tells which registered name was called, so one callback serves every entry
        // of FACTS.
        switch (*static_cast<const Fact*>(sqlite3_user_data(io_context)))
        {
            case Fact::TYPE_NAME:
                // SQLITE_TRANSIENT makes SQLite copy the text at once. That is needed because the
                // string is a temporary that ends with this statement; -1 means the length runs to
                // the terminating zero.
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
                sqlite3_result_int(io_context, GetColumnSize(type));
                break;
            case Fact::DECIMAL_DIGITS:
                // Decimal is tested first so that its own scale is returned, 2 for DECIMAL(10,2),
                // whatever its radix. Other types of radix 10 have 0 digits, timestamps 9, and the
                // rest give NULL.
                if (TTypeId::DECIMAL_TYPE == type.m_typeId)
                {
                    sqlite3_result_int(io_context, type.m_scale);
                }
                else if (GetRadix(type.m_typeId) == 10)
                {
                    sqlite3_result_int(io_context, 0);
                }
                else if (TTypeId::TIMESTAMP_TYPE == type.m_typeId)
                {
                    sqlite3_result_int(io_context, 9);
                }
                else
                {
                    sqlite3_result_null(io_context);
                }
                break;
            case Fact::RADIX:
            {
                const int radix = GetRadix(type.m_typeId);
                // A radix of 0 stands for a type that has none and becomes NULL in SQL.
                if (radix)
                {
                    sqlite3_result_int(io_context, radix);
                }
                else
                {
                    sqlite3_result_null(io_context);
                }
                break;
            }
        }
    }

    std::string TextArgument(sqlite3_value* in_value)
    {
        // The text belongs to SQLite and may not outlast the call, so it is copied into a string.
        // NULL becomes an empty string, since building one from a null pointer is undefined.
        const unsigned char* text = sqlite3_value_text(in_value);
        return text ? reinterpret_cast<const char*>(text) : "";
    }

    const SqliteDatabase& DatabaseOf(sqlite3_context* io_context)
    {
        // Valid only in functions registered with the SqliteDatabase as user data. In TypeFact the
        // same pointer is a Fact, and this cast would misread it.
        return *static_cast<const SqliteDatabase*>(sqlite3_user_data(io_context));
    }

    void SchemaName(sqlite3_context* io_context, int, sqlite3_value** in_argv)
    {
        // FromSqliteSchema splits the name SQLite uses into a pair; the schema is its second part,
        // and CatalogName takes the first.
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
        // SQLITE_DETERMINISTIC lets SQLite reuse a result for equal arguments within a statement.
        // For the comment functions this holds only while the comments stay the same during that
        // statement.
        const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
        for (std::size_t i = 0; i < sizeof(FACTS) / sizeof(FACTS[0]); ++i)
        {
            // The API takes a plain void pointer, hence the const_cast; TypeFact reads it back as
            // const. The last null is the destructor, so SQLite never frees the element.
            const int rc = sqlite3_create_function_v2(in_db, FACT_NAMES[i], 1, flags, const_cast<Fact*>(&FACTS[i]),
                                                      TypeFact, nullptr, nullptr, nullptr);
            if (SQLITE_OK != rc)
            {
                // Stops at the first failure; functions registered before it stay on the
                // connection.
                ThrowSqliteError(in_db, rc);
            }
        }
        struct Named
        {
            const char* m_name;
            // SQLite refuses a call with another number of arguments, so the functions index
            // in_argv without checking the count. This number must cover the highest index the
            // function reads.
            int m_arguments;
            void (*m_function)(sqlite3_context*, int, sqlite3_value**);
        };
        const Named named[] = {{"hs2_schema", 1, SchemaName}, {"hs2_catalog", 1, CatalogName},
                               {"hs2_table_comment", 2, TableCommentOf}, {"hs2_column_comment", 3, ColumnCommentOf}};
        // One pointer serves all four functions. It refers to the caller's object and not to a
        // copy, so later changes to that object are seen by the functions.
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
