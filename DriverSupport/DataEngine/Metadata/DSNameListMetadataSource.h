#pragma once
// Catalog row sources over a plain list of names: all catalogs, or all schemas.

#include "DSI/Client/DSIMetadataSource.h"

#include <vector>

namespace Talvo
{
namespace DriverSupport
{
    /// One row per name, in the given order, under one output tag; the direction and offset
    /// of Move are not used.
    class DSNameListMetadataSource : public DSI::DSIMetadataSource
    {
    public:
        ~DSNameListMetadataSource() override;

        /// Starts again at the first name.
        void CloseCursor() override;

        /// The current name for the source's tag; nothing (false) for any other tag.
        bool GetMetadata(
            DSI::DSIOutputMetadataColumnTag in_columnTag,
            Support::SqlData* io_data,
            talvo_int64 in_offset,
            talvo_int64 in_maxSize) override;

        bool Move(DSI::DSIDirection in_direction, talvo_int64 in_offset) override;

    protected:
        DSNameListMetadataSource(
            const std::map<DSI::DSIOutputMetadataColumnTag, Support::talvo_wstring>& in_restrictions,
            const std::vector<Support::talvo_wstring>& in_names,
            DSI::DSIOutputMetadataColumnTag in_tag);

    private:
        std::vector<Support::talvo_wstring> m_names;
        size_t m_currentIndex;
        bool m_hasStarted;
        const DSI::DSIOutputMetadataColumnTag m_tag;
    };

    /// The catalogs, for SQLTables asking for all catalogs and nothing else.
    class DSCatalogOnlyMetadataSource : public DSNameListMetadataSource
    {
    public:
        DSCatalogOnlyMetadataSource(
            const std::map<DSI::DSIOutputMetadataColumnTag, Support::talvo_wstring>& in_restrictions,
            const std::vector<Support::talvo_wstring>& in_catalogNames);
    };

    /// The schemas, for SQLTables asking for all schemas and nothing else.
    class DSSchemaOnlyMetadataSource : public DSNameListMetadataSource
    {
    public:
        DSSchemaOnlyMetadataSource(
            const std::map<DSI::DSIOutputMetadataColumnTag, Support::talvo_wstring>& in_restrictions,
            const std::vector<Support::talvo_wstring>& in_schemaNames);
    };
}
}
