#pragma once
// Identifiers unique within the process.

#include "Tools/TalvoTypes.h"

#include <cstring>
#include <string>

namespace Talvo
{
    /// A 16-byte identifier.
    struct UUID
    {
        talvo_uint8 bytes[16];
    };

    inline bool operator==(const UUID& in_left, const UUID& in_right)
    {
        // Compiled to two word compares: a cursor compares its ARD's identity on every fetch.
        return 0 == std::memcmp(in_left.bytes, in_right.bytes, sizeof(in_left.bytes));
    }

    inline bool operator!=(const UUID& in_left, const UUID& in_right)
    {
        return !(in_left == in_right);
    }

    /// Fills out_uuid with a random version-4 UUID from the operating system's random source.
    /// The process ends if that source fails: identity must never be silently reused.
    void uuid_gen(UUID* out_uuid);

    /// The 36-character lower-case text of a UUID, with hyphens after characters 8, 13, 18 and 23.
    std::string uuid_to_text(const UUID& in_uuid);
}

using Talvo::uuid_gen;
using Talvo::uuid_to_text;
