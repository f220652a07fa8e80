#include "ODBC/CInterface/CatalogTasks.h"

#include "ODBC/Attributes/EnvironmentAttributes.h"
#include "ODBC/CInterface/CInterfaceUtilities.h"
#include "ODBC/Connection/Connection.h"
#include "ODBC/Environment/Environment.h"
#include "ODBC/Statement/Statement.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/PlatformAbstraction/IODBCStringConverter.h"
#include "Support/PlatformAbstraction/Platform.h"
#include "Support/PlatformAbstraction/Variant.h"
#include "Support/TypedDataWrapper/AttributeData.h"

#include <vector>

using namespace Talvo::ODBC;
using namespace Talvo::Support;
using Talvo::DSI::DSIMetadataTableID;

template <bool wide>
void Talvo::ODBC::CacheCatalogStrings(Statement& in_statement, const CatalogString<wide>* in_strings,
                                      talvo_size_t in_count, talvo_wstring* out_values)
{
    IODBCStringConverter* converter = Platform::GetODBCStringConverter();
    const EncodingType encoding = in_statement.GetParentConnection().GetSqlCCharEncoding();
    for (talvo_size_t i = 0; i < in_count; ++i)
    {
        if constexpr (wide)
        {
            // An explicit length stops at the first NUL inside it.
            converter->ConvertSQLWCHARCharsToWString(reinterpret_cast<const unsigned char*>(in_strings[i].m_text),
                                                     in_strings[i].m_length, false, out_values[i], false);
        }
        else
        {
            converter->ConvertSQLCHARCharsToWString(in_strings[i].m_text, encoding, in_strings[i].m_length, false,
                                                    out_values[i]);
        }
    }
}

namespace
{
    /// Runs the catalog function with restrictions built in order: the catalog by the catalog
    /// rule when in_catalogRule, every other string as it is.
    SQLRETURN RunCatalog(Statement& in_statement, CatalogFunctionId in_id, std::vector<Variant>& io_restrictions)
    {
        return in_statement.GetParentConnection().ExecuteCatalogFunction(in_statement, in_id, io_restrictions);
    }

    void AddCatalog(DSIMetadataTableID in_table, Statement& in_statement, const talvo_wstring& in_catalog,
                    bool in_isPattern, std::vector<Variant>& io_restrictions)
    {
        CInterfaceUtilities::AddCatalogParameter(in_table, in_statement, in_catalog, in_isPattern, io_restrictions);
    }

    /// The common case: the catalog by the rule (not a pattern), the other strings as they are.
    template <talvo_size_t N>
    SQLRETURN RunWithCatalogRule(Statement& in_statement, CatalogFunctionId in_id, const talvo_wstring (&in_values)[N])
    {
        std::vector<Variant> restrictions;
        restrictions.reserve(N);
        AddCatalog(static_cast<DSIMetadataTableID>(in_id), in_statement, in_values[0], false, restrictions);
        for (talvo_size_t i = 1; i < N; ++i)
        {
            restrictions.emplace_back(in_values[i]);
        }
        return RunCatalog(in_statement, in_id, restrictions);
    }

    /// A NULL catalog of SQLTables is a search pattern unless the application is ODBC 2.
    bool IsTablesCatalogPattern(Statement& in_statement)
    {
        Environment* environment = in_statement.GetParentConnection().GetParentEnvironment();
        TALVO_ASSERT_MSG(nullptr != environment, "environment");
        const AttributeData* attrData = environment->GetAttributes()->GetAttribute(SQL_ATTR_ODBC_VERSION);
        TALVO_ASSERT_MSG(nullptr != attrData, "attrData");
        return SQL_OV_ODBC2 != attrData->GetInt32Value();
    }
}

template <bool wide>
SQLRETURN SQLTablesTask<wide>::Do(Statement& in_statement, const typename Base::CachedParameters& in_cached,
                                  const FourStringParameters<wide>&)
{
    const talvo_wstring& catalog = in_cached.m_values[0];
    std::vector<Variant> restrictions;
    restrictions.reserve(4);
    AddCatalog(DSI::DSI_MT_TABLES, in_statement, catalog, catalog.IsNull() && IsTablesCatalogPattern(in_statement),
               restrictions);
    for (talvo_size_t i = 1; i < 4; ++i)
    {
        restrictions.emplace_back(in_cached.m_values[i]);
    }
    return RunCatalog(in_statement, CATALOG_FUNCTION_TABLES, restrictions);
}

template <bool wide>
SQLRETURN SQLTablePrivilegesTask<wide>::Do(Statement& in_statement, const typename Base::CachedParameters& in_cached,
                                           const ThreeStringParameters<wide>&)
{
    return RunWithCatalogRule(in_statement, CATALOG_FUNCTION_TABLE_PRIVILEGES, in_cached.m_values);
}

template <bool wide>
SQLRETURN SQLColumnsTask<wide>::Do(Statement& in_statement, const typename Base::CachedParameters& in_cached,
                                   const FourStringParameters<wide>&)
{
    return RunWithCatalogRule(in_statement, CATALOG_FUNCTION_COLUMNS, in_cached.m_values);
}

template <bool wide>
SQLRETURN SQLColumnPrivilegesTask<wide>::Do(Statement& in_statement, const typename Base::CachedParameters& in_cached,
                                            const FourStringParameters<wide>&)
{
    return RunWithCatalogRule(in_statement, CATALOG_FUNCTION_COLUMN_PRIVILEGES, in_cached.m_values);
}

template <bool wide>
SQLRETURN SQLForeignKeysTask<wide>::Do(Statement& in_statement, const typename Base::CachedParameters& in_cached,
                                       const SixStringParameters<wide>&)
{
    // Both catalogs NULL: each the current one by the catalog rule, as SQLPrimaryKeys takes its
    // one (the request had asked for nothing and answered no rows). With one catalog named the
    // other stays NULL, so a key across catalogs is found from the side named.
    const bool isEachCatalogNull = in_cached.m_values[0].IsNull() && in_cached.m_values[3].IsNull();
    std::vector<Variant> restrictions;
    restrictions.reserve(6);
    for (talvo_size_t i = 0; i < 6; ++i)
    {
        if (isEachCatalogNull && ((0 == i) || (3 == i)))
        {
            AddCatalog(DSI::DSI_MT_FOREIGN_KEYS, in_statement, in_cached.m_values[i], false, restrictions);
        }
        else
        {
            restrictions.emplace_back(in_cached.m_values[i]);
        }
    }
    return RunCatalog(in_statement, CATALOG_FUNCTION_FOREIGN_KEYS, restrictions);
}

template <bool wide>
SQLRETURN SQLPrimaryKeysTask<wide>::Do(Statement& in_statement, const typename Base::CachedParameters& in_cached,
                                       const ThreeStringParameters<wide>&)
{
    return RunWithCatalogRule(in_statement, CATALOG_FUNCTION_PRIMARY_KEYS, in_cached.m_values);
}

template <bool wide>
SQLRETURN SQLSpecialColumnsTask<wide>::Do(Statement& in_statement, const typename Base::CachedParameters& in_cached,
                                          const SpecialColumnsParameters<wide>& in_parameters)
{
    std::vector<Variant> restrictions;
    restrictions.reserve(6);
    restrictions.emplace_back(static_cast<talvo_uint16>(in_parameters.m_identifierType));
    AddCatalog(DSI::DSI_MT_SPECIAL_COLUMNS, in_statement, in_cached.m_values[0], false, restrictions);
    restrictions.emplace_back(in_cached.m_values[1]);
    restrictions.emplace_back(in_cached.m_values[2]);
    restrictions.emplace_back(static_cast<talvo_uint16>(in_parameters.m_scope));
    restrictions.emplace_back(static_cast<talvo_uint16>(in_parameters.m_nullable));
    return RunCatalog(in_statement, CATALOG_FUNCTION_SPECIAL_COLUMNS, restrictions);
}

template <bool wide>
SQLRETURN SQLStatisticsTask<wide>::Do(Statement& in_statement, const typename Base::CachedParameters& in_cached,
                                      const StatisticsParameters<wide>& in_parameters)
{
    std::vector<Variant> restrictions;
    restrictions.reserve(5);
    AddCatalog(DSI::DSI_MT_STATISTICS, in_statement, in_cached.m_values[0], false, restrictions);
    restrictions.emplace_back(in_cached.m_values[1]);
    restrictions.emplace_back(in_cached.m_values[2]);
    restrictions.emplace_back(static_cast<talvo_uint16>(in_parameters.m_unique));
    restrictions.emplace_back(static_cast<talvo_uint16>(in_parameters.m_reserved));
    return RunCatalog(in_statement, CATALOG_FUNCTION_STATISTICS, restrictions);
}

template <bool wide>
SQLRETURN SQLProceduresTask<wide>::Do(Statement& in_statement, const typename Base::CachedParameters& in_cached,
                                      const ThreeStringParameters<wide>&)
{
    return RunWithCatalogRule(in_statement, CATALOG_FUNCTION_PROCEDURES, in_cached.m_values);
}

template <bool wide>
SQLRETURN SQLProcedureColumnsTask<wide>::Do(Statement& in_statement, const typename Base::CachedParameters& in_cached,
                                            const FourStringParameters<wide>&)
{
    return RunWithCatalogRule(in_statement, CATALOG_FUNCTION_PROCEDURE_COLUMNS, in_cached.m_values);
}

namespace Talvo
{
namespace ODBC
{
    template class SQLTablesTask<false>;
    template class SQLTablesTask<true>;
    template class SQLTablePrivilegesTask<false>;
    template class SQLTablePrivilegesTask<true>;
    template class SQLColumnsTask<false>;
    template class SQLColumnsTask<true>;
    template class SQLColumnPrivilegesTask<false>;
    template class SQLColumnPrivilegesTask<true>;
    template class SQLForeignKeysTask<false>;
    template class SQLForeignKeysTask<true>;
    template class SQLPrimaryKeysTask<false>;
    template class SQLPrimaryKeysTask<true>;
    template class SQLSpecialColumnsTask<false>;
    template class SQLSpecialColumnsTask<true>;
    template class SQLStatisticsTask<false>;
    template class SQLStatisticsTask<true>;
    template class SQLProceduresTask<false>;
    template class SQLProceduresTask<true>;
    template class SQLProcedureColumnsTask<false>;
    template class SQLProcedureColumnsTask<true>;
}
}

template void Talvo::ODBC::CacheCatalogStrings<false>(Statement&, const CatalogString<false>*, talvo_size_t,
                                                      talvo_wstring*);
template void Talvo::ODBC::CacheCatalogStrings<true>(Statement&, const CatalogString<true>*, talvo_size_t,
                                                     talvo_wstring*);
