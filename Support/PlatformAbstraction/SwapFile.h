#pragma once
// The process-wide limit on the bytes that swap files hold on disk.

#include "Tools/TalvoTypes.h"

namespace Talvo
{
namespace Support
{
    /// Swap files count their bytes against one limit of the process.
    class SwapFile
    {
    public:
        /// Sets the limit in bytes; 0 means none. A limit below the bytes in use raises the
        /// invalid-argument error and leaves the old one.
        static void SetSwapFileLimit(talvo_uint64 in_bytes);

        /// The limit in bytes; 0 means none.
        static talvo_uint64 GetSwapFileLimit();
    };
}
}
