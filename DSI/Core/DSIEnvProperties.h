#pragma once
// Which environment attributes and SQLGetInfo codes the environment's properties hold.

#include "DSI/Core/DSIEnvPropertyKey.h"

#include <map>

namespace Talvo
{
namespace DSI
{
    /// The fixed maps from ODBC environment attribute codes and SQLGetInfo codes to environment
    /// property keys.
    class DSIEnvProperties
    {
    public:
        /// The process-wide maps.
        static const DSIEnvProperties& GetInstance();

        /// True and out_key set when in_attribute maps to a property.
        bool MapEnvAttrKeyToDSIEnvPropKey(talvo_int32 in_attribute, DSIEnvPropertyKey& out_key) const;

        /// True and out_key set when in_infoCode is answered by an environment property.
        bool MapEnvInfoKeyToDSIEnvPropKey(talvo_int32 in_infoCode, DSIEnvPropertyKey& out_key) const;

    private:
        DSIEnvProperties();

        std::map<talvo_int32, DSIEnvPropertyKey> m_attrMap;
        std::map<talvo_int32, DSIEnvPropertyKey> m_infoMap;
    };
}
}
