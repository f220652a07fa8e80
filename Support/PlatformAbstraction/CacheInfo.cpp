#include "Support/PlatformAbstraction/CacheInfo.h"

#include "Tools/TalvoTrace.h"

namespace Talvo
{
int GetL2CacheSize()
{
    // The cache size reported by the C library differs between machines of one deployment;
    // answering "unknown" keeps block sizes (and so results' memory use) the same everywhere.
    TALVO_TRACE(1, "Cannot get L2 cache size on current platform.");
    return -1;
}
}
