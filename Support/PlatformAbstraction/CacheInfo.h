#pragma once
// Processor cache facts used to size work blocks.

namespace Talvo
{
    /// The processor's level-2 cache size in bytes, or -1 after tracing "Cannot get L2 cache size
    /// on current platform." when the platform cannot tell (always so on this platform: callers
    /// fall back to their own default).
    int GetL2CacheSize();
}

using Talvo::GetL2CacheSize;
