#pragma once
// Which SQLGetInfo codes the driver's properties answer.

#include "DSI/Core/DSIDriverPropertyKey.h"

#include <map>

namespace Talvo
{
namespace DSI
{
    /// The fixed map from SQLGetInfo code to driver property key. The ODBC layer asks it first,
    /// then the environment's map, then the connection's.
    class DSIDriverProperties
    {
    public:
        /// The process-wide map.
        static const DSIDriverProperties& GetInstance();

        /// True and out_key set when in_infoCode is answered by a driver property.
        bool MapDriverInfoKeyToDSIDriverPropKey(talvo_int32 in_infoCode, DSIDriverPropertyKey& out_key) const;

    private:
        DSIDriverProperties();

        std::map<talvo_int32, DSIDriverPropertyKey> m_infoMap;
    };
}
}
