#pragma once
// Comparison that ignores trailing blanks: byte-wise, or by code units for little-endian UTF-16
// and UTF-32.

#include "DSI/Client/ICollator.h"
#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Support/PlatformAbstraction/EncodingType.h"
#include "Support/PlatformAbstraction/RightTrimmer.h"

namespace Talvo
{
namespace DSI
{
    /// Compares two strings after removing their trailing spaces and tabs; a proper prefix sorts
    /// first, so 'abc', 'abc  ' and 'abc<tab>' are equal and 'ab' < 'abc'. UTF-16LE and UTF-32LE
    /// compare code unit by code unit (U+0100 after 'a'); every other encoding byte by byte.
    class DSIBinaryCollator : public ICollator
    {
    public:
        explicit DSIBinaryCollator(Support::EncodingType in_encoding);

        ~DSIBinaryCollator() override;

        /// Both pointers must be non-null (assertion).
        talvo_int32 Compare(
            const unsigned char* in_string1,
            unsigned int in_length1,
            const unsigned char* in_string2,
            unsigned int in_length2) override;

    protected:
        Support::EncodingType m_encoding;

        // Bytes of a little-endian code unit, or 0 when bytes compare as they are.
        unsigned int m_littleEndianUnit;

        // Two trimmers: a trimmer may hand back its own buffer, valid until its next call, and
        // both trimmed operands must be alive at once.
        Support::AutoPtr<Support::RightTrimmer> m_trimmer1;
        Support::AutoPtr<Support::RightTrimmer> m_trimmer2;
    };
}
}
