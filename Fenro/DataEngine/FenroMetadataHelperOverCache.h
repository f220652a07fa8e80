#pragma once
// The driver's metadata helper over the statement's metadata cache.

#include "Fenro/DataEngine/FenroMetadataCache.h"
#include "Fenro/DataEngine/FenroMetadataHelper.h"

namespace Talvo
{
namespace Fenro
{
    typedef FenroMetadataHelperT<FenroMetadataCache, FenroTableDescriptionSet> FenroMetadataHelper;
}
}
