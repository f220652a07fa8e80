#pragma once
// The ten catalog functions as tasks: the string arguments become talvo_wstring values (NULL for
// a null pointer, distinct from empty), then the restriction vector goes to the connection.

#include "ODBC/CInterface/TaskText.h"
#include "ODBC/Task/AsyncConfig.h"
#include "ODBC/Task/ODBCTask.h"
#include "Support/PlatformAbstraction/talvo_wstring.h"

#include <sqlext.h>

namespace Talvo
{
namespace ODBC
{
    /// One catalog string argument: pointer and int16 length in characters (SQL_NTS allowed).
    template <bool wide>
    struct CatalogString
    {
        typename TaskText<wide>::Char* m_text;
        SQLSMALLINT m_length;
    };

    /// Converts every string argument of the call into the cached values, in order.
    template <bool wide>
    void CacheCatalogStrings(Statement& in_statement, const CatalogString<wide>* in_strings, talvo_size_t in_count,
                             Support::talvo_wstring* out_values);

    /// Shared shape: P holds the arguments (strings first, as CatalogString), N strings are
    /// cached; T supplies FUNCTION_ID, CONFIG_ENTRY, CLASS_NAME and Do(statement, cached, params).
    template <class T, class P, talvo_size_t N, bool wide>
    class CatalogTask : public StatementTask<T>
    {
    public:
        typedef P TaskParameters;
        struct CachedParameters
        {
            Support::talvo_wstring m_values[N];
        };

        CatalogTask(Statement& in_statement, const P& in_parameters) :
            StatementTask<T>(in_statement),
            m_parameters(in_parameters)
        {
            CacheCatalogStrings<wide>(in_statement, in_parameters.m_strings, N, m_cached.m_values);
        }

        static SQLRETURN DoSynchronously(Statement& in_statement, const P& in_parameters)
        {
            CachedParameters cached;
            CacheCatalogStrings<wide>(in_statement, in_parameters.m_strings, N, cached.m_values);
            return T::Do(in_statement, cached, in_parameters);
        }

        SQLRETURN RunWork() { return T::Do(this->m_handle, m_cached, m_parameters); }

        P m_parameters;
        CachedParameters m_cached;
    };

    /// Arguments of the catalog functions with strings only.
    template <bool wide, talvo_size_t N>
    struct CatalogStringParameters
    {
        CatalogString<wide> m_strings[N];
    };

    template <bool wide>
    struct SpecialColumnsParameters
    {
        SQLUSMALLINT m_identifierType;
        CatalogString<wide> m_strings[3];
        SQLUSMALLINT m_scope;
        SQLUSMALLINT m_nullable;
    };

    template <bool wide>
    struct StatisticsParameters
    {
        CatalogString<wide> m_strings[3];
        SQLUSMALLINT m_unique;
        SQLUSMALLINT m_reserved;
    };

    template <bool wide>
    using ThreeStringParameters = CatalogStringParameters<wide, 3>;
    template <bool wide>
    using FourStringParameters = CatalogStringParameters<wide, 4>;
    template <bool wide>
    using SixStringParameters = CatalogStringParameters<wide, 6>;

#define TALVO_CATALOG_TASK(Name, Params, Count, Id, Entry)                                              \
    template <bool wide>                                                                                 \
    class Name : public CatalogTask<Name<wide>, Params, Count, wide>                                     \
    {                                                                                                    \
    public:                                                                                              \
        typedef CatalogTask<Name<wide>, Params, Count, wide> Base;                                       \
        using Base::Base;                                                                                \
        static constexpr talvo_uint16 FUNCTION_ID = Id;                                                  \
        static constexpr AsyncConfig::Function CONFIG_ENTRY = AsyncConfig::Entry;                       \
        static constexpr const char* CLASS_NAME = #Name;                                                 \
        static SQLRETURN Do(Statement& in_statement, const typename Base::CachedParameters& in_cached,   \
                            const Params& in_parameters);                                                \
    }

    // Strings in argument order: catalog, schema, table, then the function's own.
    TALVO_CATALOG_TASK(SQLTablesTask, FourStringParameters<wide>, 4, SQL_API_SQLTABLES, ENTRY_SQL_TABLES);
    TALVO_CATALOG_TASK(SQLTablePrivilegesTask, ThreeStringParameters<wide>, 3, SQL_API_SQLTABLEPRIVILEGES,
                       ENTRY_SQL_TABLE_PRIVILEGES);
    TALVO_CATALOG_TASK(SQLColumnsTask, FourStringParameters<wide>, 4, SQL_API_SQLCOLUMNS, ENTRY_SQL_COLUMNS);
    TALVO_CATALOG_TASK(SQLColumnPrivilegesTask, FourStringParameters<wide>, 4, SQL_API_SQLCOLUMNPRIVILEGES,
                       ENTRY_SQL_COLUMN_PRIVILEGES);
    // Primary-key catalog, schema, table, then foreign-key catalog, schema, table.
    TALVO_CATALOG_TASK(SQLForeignKeysTask, SixStringParameters<wide>, 6, SQL_API_SQLFOREIGNKEYS,
                       ENTRY_SQL_FOREIGN_KEYS);
    TALVO_CATALOG_TASK(SQLPrimaryKeysTask, ThreeStringParameters<wide>, 3, SQL_API_SQLPRIMARYKEYS,
                       ENTRY_SQL_PRIMARY_KEYS);
    TALVO_CATALOG_TASK(SQLSpecialColumnsTask, SpecialColumnsParameters<wide>, 3, SQL_API_SQLSPECIALCOLUMNS,
                       ENTRY_SQL_SPECIAL_COLUMNS);
    TALVO_CATALOG_TASK(SQLStatisticsTask, StatisticsParameters<wide>, 3, SQL_API_SQLSTATISTICS, ENTRY_SQL_STATISTICS);
    TALVO_CATALOG_TASK(SQLProceduresTask, ThreeStringParameters<wide>, 3, SQL_API_SQLPROCEDURES,
                       ENTRY_SQL_PROCEDURES);
    TALVO_CATALOG_TASK(SQLProcedureColumnsTask, FourStringParameters<wide>, 4, SQL_API_SQLPROCEDURECOLUMNS,
                       ENTRY_SQL_PROCEDURE_COLUMNS);

#undef TALVO_CATALOG_TASK
}
}
