#pragma once
// Catalog filter for an ordinary argument: exact byte equality.

#include "DSI/Client/StringMetadataFilter.h"

namespace Talvo
{
namespace DSI
{
    /// Passes values whose bytes equal the argument encoded once in the buffer's encoding (case
    /// matters). A NULL argument passes every row; otherwise a NULL value passes none.
    class OAMetadataFilter : public StringMetadataFilter
    {
    public:
        OAMetadataFilter(
            IConnection* in_connection,
            const Support::talvo_wstring& in_value,
            DSIOutputMetadataColumnTag in_tag,
            bool in_isWide);

        Support::AutoPtr<DSIMetadataFilter> Clone() const override;
        bool Filter() const override;
        void LogFilter(Support::ILogger* in_log) const override;
        void Accept(DSIMetadataRestrictionGenerator* in_metadataRestrictionGenerator) const override;

        /// The argument as given.
        virtual void GetStringFilterValue(Support::talvo_wstring& out_value) const;

    private:
        Support::talvo_wstring m_filterValue;
        EncodedString m_encodedValue;
    };
}
}
