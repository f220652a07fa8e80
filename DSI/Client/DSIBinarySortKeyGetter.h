#pragma once
// Sort keys of the binary collation.

#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Support/PlatformAbstraction/EncodingType.h"
#include "Support/PlatformAbstraction/RightTrimmer.h"
#include "Support/TypedDataWrapper/ISortKeyGetter.h"

#include <utility>
#include <vector>

namespace Talvo
{
namespace DSI
{
    /// Bytes of a little-endian code unit of the encoding (UTF-16LE 2, UTF-32LE 4), else 0: the
    /// binary collation orders such text by code units.
    unsigned int LittleEndianCodeUnit(Support::EncodingType in_encoding);

    /// A key is the value's bytes in the null-free 7-bits-per-byte encoding followed by one zero
    /// byte, so byte-wise comparison of keys orders the values byte-wise, a proper prefix first.
    /// With a little-endian code unit size, each unit's bytes go into the key most significant
    /// first, so keys order such text by code units as the collator does. With a trimmer (text),
    /// the trailing blanks and tabs the collator ignores are left out, so values the collator
    /// finds equal have one key, which gives back the value without them; without one (binary
    /// values) a key gives back the exact value. The empty value's key is the terminator alone.
    class DSIBinarySortKeyGetter : public Support::ISortKeyGetter
    {
    public:
        explicit DSIBinarySortKeyGetter(
            unsigned int in_littleEndianUnit = 0,
            Support::AutoPtr<Support::RightTrimmer> in_trimmer = Support::AutoPtr<Support::RightTrimmer>())
            : m_littleEndianUnit(in_littleEndianUnit), m_trimmer(std::move(in_trimmer))
        {
        }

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

    private:
        // The value without what the trimmer drops; io_length becomes its length.
        const unsigned char* Trimmed(const void* in_value, size_t& io_length);

        // The value with each whole code unit's bytes reversed, in m_swapped.
        const unsigned char* Swapped(const unsigned char* in_value, size_t in_length);

        const unsigned int m_littleEndianUnit;
        Support::AutoPtr<Support::RightTrimmer> m_trimmer;
        std::vector<unsigned char> m_swapped;
    };
}
}
