#pragma once
// Builds the standard output columns of a catalog result.

#include "DSI/Client/DSIMetadataTableID.h"
#include "DSI/Client/DSIOutputMetadataColumnTag.h"
#include "Support/PlatformAbstraction/AutoValueMap.h"

#include <vector>

namespace Talvo
{
namespace Support
{
    class SqlTypeMetadata;
}

namespace DSI
{
    class CatalogFunctionHelper;
    class DSIColumnMetadata;
    class DSIMetadataSource;
    class DSIOutputMetadataColumn;
    class IStatement;

    /// Replacement type metadata by output tag, owned by the map.
    typedef Support::AutoValueMap<DSIOutputMetadataColumnTag, Support::SqlTypeMetadata> DSIOverriddenTypeMap;

    /// Replacement column metadata by output tag, owned by the map.
    typedef Support::AutoValueMap<DSIOutputMetadataColumnTag, DSIColumnMetadata> DSIOverriddenColumnMap;

    class DSIOutputMetadataColumnFactory
    {
    public:
        /// Appends the columns of kind in_metadataTableID to io_columns, sized by a helper over
        /// the statement's parent connection. The OLE DB flag picks the OLE DB list where the
        /// kind has one; the ODBC-3 flag and the environment's data-access API pick the names.
        /// A kind above the last throws DSIException "InvalidMetadataTableID" and appends
        /// nothing. The new columns belong to the vector's owner, also when building a later
        /// column fails.
        static void PopulateDSIOutputMetadataColumnList(
            IStatement* in_statement,
            DSIMetadataTableID in_metadataTableID,
            bool in_isOLEDB,
            bool in_isODBC3,
            std::vector<DSIOutputMetadataColumn*>& io_columns);

        /// The same with the caller's helper, whose lengths and collations the character
        /// columns take.
        static void PopulateDSIOutputMetadataColumnList(
            IStatement* in_statement,
            DSIMetadataTableID in_metadataTableID,
            bool in_isOLEDB,
            bool in_isODBC3,
            std::vector<DSIOutputMetadataColumn*>& io_columns,
            const CatalogFunctionHelper& in_helper);

        /// The first form, then the replacements of in_source (none when it is null).
        static void PopulateDSIOutputMetadataColumnList(
            IStatement* in_statement,
            DSIMetadataTableID in_metadataTableID,
            bool in_isOLEDB,
            bool in_isODBC3,
            std::vector<DSIOutputMetadataColumn*>& io_columns,
            const DSIMetadataSource* in_source);

        /// The form with a helper, then the replacements of in_source (none when it is null):
        /// the source's GetOverriddenColumnMetadata fills two maps that
        /// ApplyOverriddenColumnMetadata puts in place; entries no column takes are destroyed.
        static void PopulateDSIOutputMetadataColumnList(
            IStatement* in_statement,
            DSIMetadataTableID in_metadataTableID,
            bool in_isOLEDB,
            bool in_isODBC3,
            std::vector<DSIOutputMetadataColumn*>& io_columns,
            const CatalogFunctionHelper& in_helper,
            const DSIMetadataSource* in_source);

        /// Puts a metadata source's replacements in place: each column takes the entries under
        /// its m_columnTag out of the maps (the first column with a tag wins) and replaces the
        /// parts given. Entries no column takes stay in the maps, which delete them.
        static void ApplyOverriddenColumnMetadata(
            std::vector<DSIOutputMetadataColumn*>& io_columns,
            DSIOverriddenTypeMap& io_types,
            DSIOverriddenColumnMap& io_columnMetadata);
    };
}
}
