#pragma once
// The catalog-only, schema-only and catalog-and-schema lists of SQLTables, built from the
// tables that the metadata helper lists: each distinct name (or pair) once, in listing order.

#include "DSI/Client/DSIMetadataSource.h"
#include "SQLEngine/Metadata/DSIExtMetadataHelper.h"
#include "Support/PlatformAbstraction/AutoPtr.h"

#include <map>
#include <set>

namespace Talvo
{
namespace SQLEngine
{
    /// The distinct catalogs; no restriction or filter applies.
    class DSIExtCatalogsOnlyMetadataSource : public DSI::DSIMetadataSource
    {
    public:
        /// Takes the helper (null: SEInvalidArgumentException).
        DSIExtCatalogsOnlyMetadataSource(
            const std::map<DSI::DSIOutputMetadataColumnTag, Support::talvo_wstring>& in_restrictions,
            Support::AutoPtr<DSIExtMetadataHelper> in_metadataHelper);
        ~DSIExtCatalogsOnlyMetadataSource() override;

        void CloseCursor() override;
        bool GetMetadata(
            DSI::DSIOutputMetadataColumnTag in_columnTag,
            Support::SqlData* io_data,
            talvo_int64 in_offset,
            talvo_int64 in_maxSize) override;
        bool Move(DSI::DSIDirection in_direction, talvo_int64 in_offset) override;

    private:
        Support::AutoPtr<DSIExtMetadataHelper> m_metadataHelper;
        DSIExtMetadataHelper::_Identifier m_currentIdentifier;
        /// Case-sensitive: names differing only in case are distinct.
        std::set<Support::talvo_wstring> m_seenCatalogs;
    };

    /// The distinct schemas of the catalogs that equal the catalog restriction, ignoring case.
    class DSIExtSchemasOnlyMetadataSource : public DSI::DSIMetadataSource
    {
    public:
        DSIExtSchemasOnlyMetadataSource(
            const std::map<DSI::DSIOutputMetadataColumnTag, Support::talvo_wstring>& in_restrictions,
            Support::AutoPtr<DSIExtMetadataHelper> in_metadataHelper);
        ~DSIExtSchemasOnlyMetadataSource() override;

        void CloseCursor() override;
        bool GetMetadata(
            DSI::DSIOutputMetadataColumnTag in_columnTag,
            Support::SqlData* io_data,
            talvo_int64 in_offset,
            talvo_int64 in_maxSize) override;
        bool Move(DSI::DSIDirection in_direction, talvo_int64 in_offset) override;

    private:
        Support::AutoPtr<DSIExtMetadataHelper> m_metadataHelper;
        DSIExtMetadataHelper::_Identifier m_currentIdentifier;
        std::set<Support::talvo_wstring> m_seenSchemas;
        Support::talvo_wstring m_catalogRestriction;
    };

    /// The distinct catalog and schema pairs; no restriction or filter applies.
    class DSIExtCatalogSchemasOnlyMetadataSource : public DSI::DSIMetadataSource
    {
    public:
        DSIExtCatalogSchemasOnlyMetadataSource(
            const std::map<DSI::DSIOutputMetadataColumnTag, Support::talvo_wstring>& in_restrictions,
            Support::AutoPtr<DSIExtMetadataHelper> in_metadataHelper);
        ~DSIExtCatalogSchemasOnlyMetadataSource() override;

        void CloseCursor() override;
        bool GetMetadata(
            DSI::DSIOutputMetadataColumnTag in_columnTag,
            Support::SqlData* io_data,
            talvo_int64 in_offset,
            talvo_int64 in_maxSize) override;
        bool Move(DSI::DSIDirection in_direction, talvo_int64 in_offset) override;

    private:
        Support::AutoPtr<DSIExtMetadataHelper> m_metadataHelper;
        DSIExtMetadataHelper::_Identifier m_currentIdentifier;
        std::map<Support::talvo_wstring, std::set<Support::talvo_wstring>> m_seenCatalogSchemas;
    };
}
}
