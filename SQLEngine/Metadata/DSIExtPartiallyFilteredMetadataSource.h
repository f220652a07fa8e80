#pragma once
// Base of the catalog sources that walk tables or procedures one at a time through a metadata
// helper and apply the catalog, schema and name restrictions and filters themselves.

#include "DSI/Client/DSIMetadataSource.h"
#include "SQLEngine/Metadata/DSIExtMetadataHelper.h"
#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Support/PlatformAbstraction/SharedPtr.h"

namespace Talvo
{
namespace SQLEngine
{
    class DSIExtProcedure;
    class DSIExtSqlDataEngine;

    class DSIExtPartiallyFilteredMetadataSource : public DSI::DSIMetadataSource
    {
    public:
        ~DSIExtPartiallyFilteredMetadataSource() override;

        /// Takes the filters on the catalog, schema and name columns out of io_filters (the last
        /// one of a tag wins); the others stay, in their order.
        void PassdownFilters(std::vector<DSI::DSIMetadataFilter*>& io_filters) override;

    protected:
        /// Takes the helper (null: SEInvalidArgumentException). in_procedureOrTableColumnTag is
        /// DSI_TABLE_NAME_COLUMN_TAG or DSI_PROCEDURE_NAME_COLUMN_TAG.
        DSIExtPartiallyFilteredMetadataSource(
            const std::map<DSI::DSIOutputMetadataColumnTag, Support::talvo_wstring>& in_restrictions,
            Support::AutoPtr<DSIExtMetadataHelper> in_metadataHelper,
            DSI::DSIOutputMetadataColumnTag in_procedureOrTableColumnTag,
            bool in_isODBC2);

        /// Advances m_currentIdentifier to the next table or procedure that passes the
        /// restrictions (ignoring case) and the taken filters; false when the helper is done.
        bool GetNextProcedureOrTable();

        /// Advances to the next procedure that passes and opens it; null when the helper is done.
        /// A listed procedure that the data engine no longer opens (dropped meanwhile) is
        /// skipped.
        Support::SharedPtr<DSIExtProcedure> OpenNextProcedure(DSIExtSqlDataEngine& in_dataEngine);

        /// The current identifier's catalog, schema or name for tags 0, 1 and the source's name
        /// tag; null for other tags.
        const Support::talvo_wstring* GetIdentifierPart(DSI::DSIOutputMetadataColumnTag in_columnTag) const;

        /// The date, time and timestamp codes of the application's ODBC version.
        talvo_int16 NormalizeDatetimeType(talvo_int16 in_sqlType) const;

        Support::AutoPtr<DSIExtMetadataHelper> m_metadataHelper;
        Support::talvo_wstring m_catalogRestriction;
        Support::talvo_wstring m_schemaRestriction;
        Support::talvo_wstring m_nameRestriction;
        Support::AutoPtr<DSI::DSIMetadataFilter> m_catalogFilter;
        Support::AutoPtr<DSI::DSIMetadataFilter> m_schemaFilter;
        Support::AutoPtr<DSI::DSIMetadataFilter> m_nameFilter;
        DSIExtMetadataHelper::_Identifier m_currentIdentifier;
        const DSI::DSIOutputMetadataColumnTag m_procedureOrTableColumnTag;
        const bool m_isODBC2;
    };
}
}
