#pragma once
// Turns the catalog filters into the restriction map the concrete data engine receives.

#include "DSI/Client/DSIMetadataTableID.h"
#include "DSI/Client/DSIOutputMetadataColumnTag.h"
#include "Support/PlatformAbstraction/talvo_wstring.h"

#include <map>
#include <vector>

namespace Talvo
{
namespace Support
{
    class Variant;
}

namespace DSI
{
    class DSIMetadataFilter;
    class IDMetadataFilter;
    class IntegerSetMetadataFilter;
    class IsNullOrEmptyMetadataFilter;
    class OAMetadataFilter;
    class PVMetadataFilter;
    class SmallIntMetadataFilter;
    class VLMetadataFilter;

    /// Visits each filter and writes what the data engine may use to narrow its fetch. When this
    /// layer filters the rows itself, real patterns and table-type lists are kept from the engine.
    class DSIMetadataRestrictionGenerator
    {
    public:
        /// io_restrictionMap belongs to the caller and must outlive the generator.
        DSIMetadataRestrictionGenerator(
            std::map<DSIOutputMetadataColumnTag, Support::talvo_wstring>& io_restrictionMap,
            bool in_performsFiltering);

        ~DSIMetadataRestrictionGenerator();

        /// Visits every filter in order (a later entry for a tag replaces an earlier one), then
        /// adds the restrictions of the kind that are not filters: the catalog of the schemas-only
        /// result, the identifier type and nullable of SQLSpecialColumns, the unique and reserved
        /// arguments of SQLStatistics.
        void PopulateDSIInputFilterMap(
            DSIMetadataTableID in_tableID,
            const std::vector<Support::Variant>& in_restrictions,
            const std::vector<DSIMetadataFilter*>& in_filters);

        // Each rejects a null filter with DSIException "InvalidFilterInMetadataRestrictionGenerator".
        void Visit(const IDMetadataFilter* in_filter);
        void Visit(const IsNullOrEmptyMetadataFilter* in_filter);
        void Visit(const OAMetadataFilter* in_filter);
        void Visit(const PVMetadataFilter* in_filter);
        void Visit(const SmallIntMetadataFilter* in_filter);
        void Visit(const VLMetadataFilter* in_filter);
        void Visit(const IntegerSetMetadataFilter* in_filter);

    private:
        DSIMetadataRestrictionGenerator(const DSIMetadataRestrictionGenerator&) = delete;
        DSIMetadataRestrictionGenerator& operator=(const DSIMetadataRestrictionGenerator&) = delete;

        std::map<DSIOutputMetadataColumnTag, Support::talvo_wstring>& m_restrictionMap;
        bool m_performsFiltering;
    };
}
}
