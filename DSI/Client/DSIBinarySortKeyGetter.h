#pragma once
// Sort keys of the binary collation.

#include "Support/TypedDataWrapper/ISortKeyGetter.h"

namespace Talvo
{
namespace DSI
{
    /// A key is the value's bytes in the null-free 7-bits-per-byte encoding followed by one zero
    /// byte, so byte-wise comparison of keys orders the values byte-wise, a proper prefix first.
    /// Trailing blanks are kept, and a key gives back the exact value. The empty value's key is
    /// the terminator alone. Stateless.
    class DSIBinarySortKeyGetter : public Support::ISortKeyGetter
    {
    public:
        DSIBinarySortKeyGetter() {}

        ~DSIBinarySortKeyGetter() override;

        /// Writes the key; out_key must hold GetSortKeyLength bytes (assertion). Returns the key
        /// length.
        size_t GetSortKey(
            const void* in_value,
            size_t in_valueLength,
            void* out_key,
            size_t in_keyCapacity) override;

        /// ceil(8n/7) + 1 for an n-byte value.
        size_t GetSortKeyLength(const void* in_value, size_t in_valueLength) override;

        /// SORT_KEY_PROPERTY_0 answers false, SORT_KEY_PROPERTY_1 true; any other value is an
        /// assertion failure.
        bool GetSortKeyProperty(Support::SortKeyProperties in_property) override;

        /// Decodes the key and copies the value's bytes from in_offset on, at most in_maxLength of
        /// them (a negative maximum copies all); true when bytes remain after those copied.
        bool RetrieveData(
            const void* in_key,
            size_t in_keyLength,
            Support::SqlData& out_data,
            long in_offset,
            long in_maxLength) override;
    };
}
}
