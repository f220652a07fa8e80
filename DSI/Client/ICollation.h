#pragma once
// How the character data of a column is ordered, compared, hashed, keyed and matched.

#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Support/PlatformAbstraction/EncodingType.h"
#include "Support/TypedDataWrapper/ISortKeyGetter.h"
#include "Support/PlatformAbstraction/ThreadSafeSharedObject.h"

namespace Talvo
{
namespace Support
{
    class IHasher;
    class TDWGuid;
    class talvo_wstring;
}

namespace DSI
{
    class IColumn;
    class IConnection;
    class ICollator;
    class ILikeMatcher;

    /// Shared between threads through SharedPtr; a collation holds no state besides its count.
    /// Every product works on raw bytes of one encoding; lengths are in bytes.
    class ICollation : public Support::ThreadSafeSharedObject
    {
    public:
        ~ICollation() override {}

        /// Whether in_other is the same collation.
        virtual bool IsEqual(const ICollation& in_other) const = 0;

        virtual const Support::talvo_wstring& GetCollationName() const = 0;

        virtual const Support::TDWGuid& GetTypeID() const = 0;

        /// A new collator for data in in_encoding, owned by the caller.
        virtual Support::AutoPtr<ICollator> CreateCollator(Support::EncodingType in_encoding) const = 0;

        /// Compiles a LIKE pattern; the escape is used only when in_escapeLength is above 0.
        /// Throws ErrorException (22019 or 22025) for a bad escape.
        virtual Support::AutoPtr<ILikeMatcher> CreateLikeMatcher(
            const unsigned char* in_pattern,
            unsigned int in_patternLength,
            const unsigned char* in_escape,
            unsigned int in_escapeLength,
            Support::EncodingType in_encoding) const = 0;

        /// A new hasher for data in in_encoding that hashes equal values alike.
        virtual Support::AutoPtr<Support::IHasher> CreateHasher(Support::EncodingType in_encoding) const = 0;

        /// A new sort-key getter for data in in_encoding.
        virtual Support::AutoPtr<Support::ISortKeyGetter> CreateSortKeyGetter(Support::EncodingType in_encoding) const = 0;

        /// Whether a sort key of this collation can be turned back into the value.
        virtual bool CanConstructOriginalKey(IConnection& in_connection, const IColumn& in_column) const = 0;

    protected:
        ICollation() {}
    };
}
}
