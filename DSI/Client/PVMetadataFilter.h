#pragma once
// Catalog filter for a pattern value argument: LIKE with an escape string.

#include "DSI/Client/StringMetadataFilter.h"

namespace Talvo
{
namespace DSI
{
    class ILikeMatcher;

    /// Passes values the pattern matches; the matcher is compiled once. A NULL pattern passes
    /// every row. A NULL value passes only a pattern made of "%" alone, which restricts nothing.
    class PVMetadataFilter : public StringMetadataFilter
    {
    public:
        PVMetadataFilter(
            IConnection* in_connection,
            const Support::talvo_wstring& in_pattern,
            const Support::talvo_wstring& in_escapeChar,
            DSIOutputMetadataColumnTag in_tag,
            bool in_isWide);

        ~PVMetadataFilter() override;

        Support::AutoPtr<DSIMetadataFilter> Clone() const override;
        bool Filter() const override;
        void LogFilter(Support::ILogger* in_log) const override;
        void Accept(DSIMetadataRestrictionGenerator* in_metadataRestrictionGenerator) const override;

        /// The pattern as given.
        virtual void GetStringFilterValue(Support::talvo_wstring& out_value) const;

        /// Whether the pattern holds "_", "%" or the escape string; false for a NULL pattern.
        virtual bool HasSearchPattern() const;

        /// The default collation's matcher for in_pattern, both texts encoded in in_encoding; none
        /// for a NULL pattern.
        static Support::AutoPtr<ILikeMatcher> CreateLikeMatcher(
            const Support::talvo_wstring& in_pattern,
            const Support::talvo_wstring& in_escapeChar,
            Support::EncodingType in_encoding);

    private:
        Support::talvo_wstring m_filterValue;
        Support::talvo_wstring m_escapeChar;
        Support::AutoPtr<ILikeMatcher> m_likeMatcher;
        // The pattern is "%" repeated (and "%" is not the escape): every value, NULL included,
        // passes.
        bool m_matchesAnyValue;
    };
}
}
