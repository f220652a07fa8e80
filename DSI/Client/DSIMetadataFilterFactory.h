#pragma once
// Turns the arguments of a catalog function into its row filters.

#include "DSI/Client/DSIMetadataTableID.h"

#include <vector>

namespace Talvo
{
namespace Support
{
    class talvo_wstring;
    class Variant;
}

namespace DSI
{
    class DSIMetadataFilter;
    class IConnection;

    /// Where the ODBC catalog argument rules live: which argument of which result kind becomes a
    /// pattern, ordinary, identifier, value-list, is-null-or-empty or integer filter.
    class DSIMetadataFilterFactory
    {
    public:
        /// Walks in_restrictions (in the order of the catalog function's parameters) for
        /// in_tableID and appends the filters made by the connection's filter factory to
        /// out_filters in creation order; the caller owns them. in_isODBC3 is not used: the ODBC
        /// version comes from the connection's environment. Throws DSIException
        /// "InvalidMetadataTableID" for a kind above 21 and "CatFnTooFewFilters" when an argument
        /// the kind reads is missing; on any failure out_filters is unchanged.
        static void PopulateDSIMetadataFilterList(
            const std::vector<Support::Variant>& in_restrictions,
            DSIMetadataTableID in_tableID,
            const Support::talvo_wstring& in_escapeChar,
            const Support::talvo_wstring& in_identifierQuote,
            bool in_isMetadataId,
            bool in_isODBC3,
            std::vector<DSIMetadataFilter*>& out_filters,
            IConnection* in_parentConnection);

    private:
        DSIMetadataFilterFactory() = delete;
    };
}
}
