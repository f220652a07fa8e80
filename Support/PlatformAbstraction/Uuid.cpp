#include "Support/PlatformAbstraction/Uuid.h"

#include "Support/Exceptions/AssertHelpers.h"

#include <cerrno>
#include <sys/random.h>

namespace Talvo
{
void uuid_gen(UUID* out_uuid)
{
    TALVO_FATAL_ASSERT(nullptr != out_uuid);

    talvo_size_t filled = 0;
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
    out_uuid->bytes[8] = static_cast<talvo_uint8>((out_uuid->bytes[8] & 0x3F) | 0x80);
}
}
