#pragma once
// Creates the catalog filters; a connection may supply its own to pick filters by result kind.

#include "DSI/Client/DSIMetadataTableID.h"
#include "DSI/Client/DSIOutputMetadataColumnTag.h"
#include "Support/PlatformAbstraction/AutoPtr.h"

#include <vector>

namespace Talvo
{
namespace Support
{
    class talvo_wstring;
}

namespace DSI
{
    class DSIMetadataFilter;
    class IConnection;

    /// Every operation returns a new filter owned by the caller. The wide flag chooses SQL_WVARCHAR
    /// (true) or SQL_VARCHAR values for the character filters.
    class IMetadataFilterFactory
    {
    public:
        virtual ~IMetadataFilterFactory();

        /// Exact comparison of an ordinary argument.
        virtual Support::AutoPtr<DSIMetadataFilter> CreateOrdinaryFilter(
            const Support::talvo_wstring& in_value,
            const Support::talvo_wstring& in_escapeChar,
            const Support::talvo_wstring& in_identifierQuote,
            DSIMetadataTableID in_tableID,
            DSIOutputMetadataColumnTag in_tag,
            bool in_isWide) = 0;

        /// LIKE comparison of a pattern value argument.
        virtual Support::AutoPtr<DSIMetadataFilter> CreatePatternValueFilter(
            const Support::talvo_wstring& in_value,
            const Support::talvo_wstring& in_escapeChar,
            const Support::talvo_wstring& in_identifierQuote,
            DSIMetadataTableID in_tableID,
            DSIOutputMetadataColumnTag in_tag,
            bool in_isWide) = 0;

        /// Case-insensitive comparison of an identifier argument.
        virtual Support::AutoPtr<DSIMetadataFilter> CreateIdentifierFilter(
            const Support::talvo_wstring& in_value,
            const Support::talvo_wstring& in_escapeChar,
            const Support::talvo_wstring& in_identifierQuote,
            DSIMetadataTableID in_tableID,
            DSIOutputMetadataColumnTag in_tag,
            bool in_isWide) = 0;

        /// Membership in a comma-separated list.
        virtual Support::AutoPtr<DSIMetadataFilter> CreateValueListFilter(
            const Support::talvo_wstring& in_value,
            const Support::talvo_wstring& in_escapeChar,
            const Support::talvo_wstring& in_identifierQuote,
            DSIMetadataTableID in_tableID,
            DSIOutputMetadataColumnTag in_tag,
            bool in_isWide) = 0;

        virtual Support::AutoPtr<DSIMetadataFilter> CreateSmallIntFilter(
            DSIMetadataTableID in_tableID,
            DSIOutputMetadataColumnTag in_tag,
            talvo_int16 in_value) = 0;

        virtual Support::AutoPtr<DSIMetadataFilter> CreateIntegerSetFilter(
            DSIMetadataTableID in_tableID,
            DSIOutputMetadataColumnTag in_tag,
            const std::vector<talvo_int32>& in_values) = 0;

        /// An IsNullOrEmptyMetadataFilter over in_connection.
        virtual Support::AutoPtr<DSIMetadataFilter> CreateIsNullOrEmptyFilter(
            IConnection* in_connection,
            DSIMetadataTableID in_tableID,
            DSIOutputMetadataColumnTag in_tag,
            bool in_isWide);

    protected:
        IMetadataFilterFactory();

    private:
        IMetadataFilterFactory(const IMetadataFilterFactory&) = delete;
        IMetadataFilterFactory& operator=(const IMetadataFilterFactory&) = delete;
    };
}
}
