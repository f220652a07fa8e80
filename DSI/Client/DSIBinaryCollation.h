#pragma once
// The binary collation: byte order with trailing blanks ignored.

#include "DSI/Client/ICollation.h"

namespace Talvo
{
namespace DSI
{
    /// Named "BINARY". Its collators, LIKE matchers and hashers ignore trailing spaces and tabs;
    /// its sort keys keep every byte and can be turned back into the value.
    class DSIBinaryCollation : public ICollation
    {
    public:
        DSIBinaryCollation() {}

        ~DSIBinaryCollation() override;

        /// True when in_other has the binary collation's type identifier.
        bool IsEqual(const ICollation& in_other) const override;

        /// "BINARY".
        const Support::talvo_wstring& GetCollationName() const override;

        /// 2AD49772-9E07-4671-8B5E-957A00EA36C7.
        const Support::TDWGuid& GetTypeID() const override;

        Support::AutoPtr<ICollator> CreateCollator(Support::EncodingType in_encoding) const override;

        Support::AutoPtr<ILikeMatcher> CreateLikeMatcher(
            const unsigned char* in_pattern,
            unsigned int in_patternLength,
            const unsigned char* in_escape,
            unsigned int in_escapeLength,
            Support::EncodingType in_encoding) const override;

        /// A right-trimming hasher, so values the collator finds equal hash alike.
        Support::AutoPtr<Support::IHasher> CreateHasher(Support::EncodingType in_encoding) const override;

        /// Sort keys are the same in every encoding.
        Support::AutoPtr<Support::ISortKeyGetter> CreateSortKeyGetter(Support::EncodingType in_encoding) const override;

        /// Always true: a binary sort key holds the value's bytes.
        bool CanConstructOriginalKey(IConnection& in_connection, const IColumn& in_column) const override;
    };
}
}
