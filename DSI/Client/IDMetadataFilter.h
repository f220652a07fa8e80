#pragma once
// Catalog filter for an identifier argument (SQL_ATTR_METADATA_ID on).

#include "DSI/Client/StringMetadataFilter.h"

namespace Talvo
{
namespace DSI
{
    /// Passes values equal to the processed identifier without regard to case. A NULL identifier
    /// passes every row; otherwise a NULL value passes none.
    class IDMetadataFilter : public StringMetadataFilter
    {
    public:
        IDMetadataFilter(
            IConnection* in_connection,
            const Support::talvo_wstring& in_value,
            const Support::talvo_wstring& in_identifierQuote,
            DSIOutputMetadataColumnTag in_tag,
            bool in_isWide);

        Support::AutoPtr<DSIMetadataFilter> Clone() const override;
        bool Filter() const override;
        void LogFilter(Support::ILogger* in_log) const override;
        void Accept(DSIMetadataRestrictionGenerator* in_metadataRestrictionGenerator) const override;

        /// The processed identifier.
        virtual void GetStringFilterValue(Support::talvo_wstring& out_value) const;

        /// The text between the first two occurrences of a non-empty quote string; otherwise the
        /// value without trailing blanks and tabs. NULL stays NULL.
        static Support::talvo_wstring ProcessFilter(
            const Support::talvo_wstring& in_value,
            const Support::talvo_wstring& in_identifierQuote);

    private:
        // For Clone: the identifier is already processed.
        IDMetadataFilter(
            IConnection* in_connection,
            const Support::talvo_wstring& in_processedValue,
            DSIOutputMetadataColumnTag in_tag,
            bool in_isWide);

        Support::talvo_wstring m_filterValue;
    };
}
}
