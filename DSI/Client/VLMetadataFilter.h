#pragma once
// Catalog filter for a value list: the comma-separated table types of SQLTables.

#include "DSI/Client/StringMetadataFilter.h"

#include <vector>

namespace Talvo
{
namespace DSI
{
    /// Passes values equal, without regard to case, to one entry of the parsed list. NULL or "%"
    /// passes every row; a list that is blank passes none; otherwise a NULL value passes none.
    class VLMetadataFilter : public StringMetadataFilter
    {
    public:
        /// Throws DSIException "InvalidFilterVal" when the list holds a NULL entry (a lone ",").
        VLMetadataFilter(
            IConnection* in_connection,
            const Support::talvo_wstring& in_value,
            const Support::talvo_wstring& in_identifierQuote,
            DSIOutputMetadataColumnTag in_tag,
            bool in_isWide);

        Support::AutoPtr<DSIMetadataFilter> Clone() const override;
        bool Filter() const override;
        void LogFilter(Support::ILogger* in_log) const override;
        void Accept(DSIMetadataRestrictionGenerator* in_metadataRestrictionGenerator) const override;

        /// The list as received.
        virtual void GetStringFilterValue(Support::talvo_wstring& out_value) const;

        /// The entries without quotes or outer blanks; out_matchesNothing is true for a non-NULL
        /// list other than "%" that is blank.
        static std::vector<Support::talvo_wstring> ParseFilter(
            const Support::talvo_wstring& in_value,
            const Support::talvo_wstring& in_identifierQuote,
            bool& out_matchesNothing);

        /// Splits the trimmed text at commas (one trailing comma dropped; tokens keep their
        /// blanks). Returns true, with no tokens, for NULL and for exactly "%".
        static bool TrimBlanksAndParseCommaSeparatedStringForTableType(
            Support::talvo_wstring in_value,
            std::vector<Support::talvo_wstring>& out_values);

    private:
        // For Clone: the list is already parsed.
        VLMetadataFilter(
            IConnection* in_connection,
            const VLMetadataFilter& in_other);

        Support::talvo_wstring m_filterValue;
        std::vector<Support::talvo_wstring> m_parsedValues;
        bool m_matchesNothing;
    };
}
}
