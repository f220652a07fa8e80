#pragma once
// The filter factory every connection uses unless it supplies its own.

#include "DSI/Client/IMetadataFilterFactory.h"

namespace Talvo
{
namespace DSI
{
    /// Makes the standard filter for each argument kind over its connection; ignores the result
    /// kind.
    class DSIDefaultMetadataFilterFactory : public IMetadataFilterFactory
    {
    public:
        /// in_connection is not owned and must not be null (assertion "m_connection").
        explicit DSIDefaultMetadataFilterFactory(IConnection* in_connection);

        /// An OAMetadataFilter.
        Support::AutoPtr<DSIMetadataFilter> CreateOrdinaryFilter(
            const Support::talvo_wstring& in_value,
            const Support::talvo_wstring& in_escapeChar,
            const Support::talvo_wstring& in_identifierQuote,
            DSIMetadataTableID in_tableID,
            DSIOutputMetadataColumnTag in_tag,
            bool in_isWide) override;

        /// A PVMetadataFilter.
        Support::AutoPtr<DSIMetadataFilter> CreatePatternValueFilter(
            const Support::talvo_wstring& in_value,
            const Support::talvo_wstring& in_escapeChar,
            const Support::talvo_wstring& in_identifierQuote,
            DSIMetadataTableID in_tableID,
            DSIOutputMetadataColumnTag in_tag,
            bool in_isWide) override;

        /// An IDMetadataFilter.
        Support::AutoPtr<DSIMetadataFilter> CreateIdentifierFilter(
            const Support::talvo_wstring& in_value,
            const Support::talvo_wstring& in_escapeChar,
            const Support::talvo_wstring& in_identifierQuote,
            DSIMetadataTableID in_tableID,
            DSIOutputMetadataColumnTag in_tag,
            bool in_isWide) override;

        /// A VLMetadataFilter.
        Support::AutoPtr<DSIMetadataFilter> CreateValueListFilter(
            const Support::talvo_wstring& in_value,
            const Support::talvo_wstring& in_escapeChar,
            const Support::talvo_wstring& in_identifierQuote,
            DSIMetadataTableID in_tableID,
            DSIOutputMetadataColumnTag in_tag,
            bool in_isWide) override;

        /// A SmallIntMetadataFilter.
        Support::AutoPtr<DSIMetadataFilter> CreateSmallIntFilter(
            DSIMetadataTableID in_tableID,
            DSIOutputMetadataColumnTag in_tag,
            talvo_int16 in_value) override;

        /// An IntegerSetMetadataFilter over a copy of in_values.
        Support::AutoPtr<DSIMetadataFilter> CreateIntegerSetFilter(
            DSIMetadataTableID in_tableID,
            DSIOutputMetadataColumnTag in_tag,
            const std::vector<talvo_int32>& in_values) override;

    private:
        IConnection* m_connection;
    };
}
}
