/*
 * Makes random identifiers and prints them: uuid_gen fills all 16 bytes from the kernel, then
 * overwrites the version and variant bits, and uuid_to_text formats the bytes in storage order.
 */
#include "Support/PlatformAbstraction/Uuid.h"

#include "Support/Exceptions/AssertHelpers.h"

#include <cerrno>
#include <cstdio>
#include <sys/random.h>

namespace Talvo
{
void uuid_gen(UUID* out_uuid)
{
    TALVO_FATAL_ASSERT(nullptr != out_uuid);

    talvo_size_t filled = 0;
    // getrandom may return fewer bytes than asked for, so each round requests just the remainder.
    while (filled < sizeof(out_uuid->bytes))
    {
        const ssize_t got = getrandom(out_uuid->bytes + filled, sizeof(out_uuid->bytes) - filled, 0);
        if (got < 0)
        {
            // A signal may interrupt the wait for the entropy pool at early boot.
            TALVO_FATAL_ASSERT(EINTR == errno);
            continue;
        }
        filled += static_cast<talvo_size_t>(got);
    }

    // Version 4 (random) and the RFC 4122 variant.
    out_uuid->bytes[6] = static_cast<talvo_uint8>((out_uuid->bytes[6] & 0x0F) | 0x40);
    // Keeps the low six bits: 0xFF becomes 0xBF.
    out_uuid->bytes[8] = static_cast<talvo_uint8>((out_uuid->bytes[8] & 0x3F) | 0x80);
}

std::string uuid_to_text(const UUID& in_uuid)
{
    const talvo_uint8* b = in_uuid.bytes;
    // 32 hex digits, 4 hyphens and the NUL.
    char text[37];
    std::snprintf(text, sizeof(text), "%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x", b[0], b[1],
                  b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13], b[14], b[15]);
    return text;
}
}
