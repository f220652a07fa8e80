#pragma once
// The tree a metadata cache keeps of the server's catalogs, schemas, tables and columns; a
// client's bulk tables request fills it directly. Names are UTF-8.

#include "DSI/Client/DSIResultSetColumns.h"
#include "Fenro/Core/FenroTableDescription.h"
#include "Fenro/Utils/FenroUtils.h"
#include "Support/PlatformAbstraction/AutoPtr.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace Talvo
{
namespace Fenro
{
    /// Orders table descriptions by name alone, byte by byte.
    struct FenroTableDescriptionCmp
    {
        bool operator()(const FenroTableDescription& in_left, const FenroTableDescription& in_right) const
        {
            return in_left.m_tableName < in_right.m_tableName;
        }
    };

    typedef std::set<FenroTableDescription, FenroTableDescriptionCmp> FenroTableDescriptionSet;

    /// The columns of one table (null after a failed request) and their remarks (NULL: none).
    struct FenroTableMetadata
    {
        Support::AutoPtr<DSI::DSIResultSetColumns> m_columns;
        FenroColumnRemarkMap m_columnRemarks;
    };

    /// The tables of one catalog and schema.
    struct FenroTablesMetadataCache
    {
        FenroTableDescriptionSet m_tables;
        bool m_isTablesFetched = false;
        std::map<std::string, FenroTableMetadata> m_tableMetadata;
    };

    /// The schemas of one catalog.
    struct FenroSchemasMetadataCache
    {
        std::set<std::string> m_schemas;
        bool m_isSchemasFetched = false;
        std::map<std::string, FenroTablesMetadataCache> m_tablesCaches;
    };

    /// The whole catalog tree; a client's bulk tables request fills it directly.
    class FenroCatalogMetadataCache
    {
    public:
        virtual ~FenroCatalogMetadataCache() {}

        std::map<std::string, FenroSchemasMetadataCache> m_schemasCaches;
        std::set<std::string> m_catalogs;
        std::vector<Support::talvo_wstring> m_catalogNames;
        bool m_isCatalogsFetched = false;
        bool m_isCatalogNamesBuilt = false;
    };
}
}
