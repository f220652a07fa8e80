#include "DSI/Core/DSIDriverProperties.h"

namespace Talvo
{
namespace DSI
{
DSIDriverProperties::DSIDriverProperties()
{
    for (const DSIDriverPropertyInfo& row : DSI_DRIVER_PROPERTY_TABLE)
    {
        if (DSI_NO_INFO_CODE != row.m_infoCode)
        {
            m_infoMap.emplace(row.m_infoCode, row.m_key);
        }
    }
}

const DSIDriverProperties& DSIDriverProperties::GetInstance()
{
    static const DSIDriverProperties s_instance;
    return s_instance;
}

bool DSIDriverProperties::MapDriverInfoKeyToDSIDriverPropKey(talvo_int32 in_infoCode,
                                                             DSIDriverPropertyKey& out_key) const
{
    const auto found = m_infoMap.find(in_infoCode);
    if (found == m_infoMap.end())
    {
        return false;
    }
    out_key = found->second;
    return true;
}
}
}
