#pragma once
// The catalog functions: their names, their metadata tables, and the checks on their arguments
// before a request reaches the data store.

#include "DSI/Client/DSIMetadataTableID.h"
#include "Support/PlatformAbstraction/Variant.h"

#include <vector>

namespace Talvo
{
namespace ODBC
{
    class Statement;

    enum CatalogFunctionId : talvo_int32
    {
        CATALOG_FUNCTION_TABLES = 0,
        CATALOG_FUNCTION_TABLES_CATALOGS = 1,
        CATALOG_FUNCTION_TABLES_SCHEMAS = 2,
        CATALOG_FUNCTION_TABLES_TABLE_TYPES = 3,
        CATALOG_FUNCTION_TABLE_PRIVILEGES = 4,
        CATALOG_FUNCTION_COLUMNS = 5,
        CATALOG_FUNCTION_COLUMN_PRIVILEGES = 6,
        CATALOG_FUNCTION_FOREIGN_KEYS = 7,
        CATALOG_FUNCTION_PRIMARY_KEYS = 8,
        CATALOG_FUNCTION_SPECIAL_COLUMNS = 9,
        CATALOG_FUNCTION_STATISTICS = 10,
        CATALOG_FUNCTION_PROCEDURES = 11,
        CATALOG_FUNCTION_PROCEDURE_COLUMNS = 12,
        CATALOG_FUNCTION_TYPE_INFO = 13
    };

    class CatalogFunctionInfo
    {
    public:
        static const CatalogFunctionInfo& GetInstance();
        /// The metadata table of a catalog function; an unknown id is HY000
        /// "MetadataTableIDNotFoundForCatalogFunctionId".
        DSI::DSIMetadataTableID GetDSIMetadataTableIdForCatalogFunctionId(CatalogFunctionId in_id) const;
        /// The name log lines show ("SQLTables (schemas)" for a special form).
        static const char* GetString(CatalogFunctionId in_id);
    };

    class CatalogFunctionUtilities
    {
    public:
        /// NULL arguments where ODBC forbids them (HY009) and names longer than the data source
        /// allows (HY090); the first failing check throws.
        static void ValidateParametersForCatalogFunction(Statement& in_statement, CatalogFunctionId in_id,
                                                         const std::vector<Support::Variant>& in_values,
                                                         bool in_metadataId);
        /// Catalog or schema names for a data source without them, and variable bookmarks on a
        /// forward-only cursor (HYC00).
        static void CheckOptionalFeaturesSupportedForCatalogFunction(Statement& in_statement, CatalogFunctionId in_id,
                                                                     const std::vector<Support::Variant>& in_values,
                                                                     bool in_metadataId);
        /// The catalog that stands in for a NULL catalog argument, escaped for a LIKE pattern
        /// when in_isPattern.
        static Support::talvo_wstring GetFilterForNullCatalog(DSI::DSIMetadataTableID in_tableId, Statement& in_statement,
                                                              bool in_isPattern);
        /// The length of a search pattern as it matches: "%" counts nothing, an escaped
        /// character one.
        static talvo_int32 GetActualLength(const Support::talvo_wstring& in_text, Statement& in_statement);
    };
}
}
