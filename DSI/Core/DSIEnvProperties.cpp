#include "DSI/Core/DSIEnvProperties.h"

namespace Talvo
{
namespace DSI
{
namespace
{
    bool Find(const std::map<talvo_int32, DSIEnvPropertyKey>& in_map, talvo_int32 in_code, DSIEnvPropertyKey& out_key)
    {
        const auto found = in_map.find(in_code);
        if (found == in_map.end())
        {
            return false;
        }
        out_key = found->second;
        return true;
    }
}

DSIEnvProperties::DSIEnvProperties()
{
    for (const DSIEnvPropertyInfo& row : DSI_ENV_PROPERTY_TABLE)
    {
        if (DSI_ENV_NO_CODE != row.m_attrCode)
        {
            m_attrMap.emplace(row.m_attrCode, row.m_key);
        }
        if (DSI_ENV_NO_CODE != row.m_infoCode)
        {
            m_infoMap.emplace(row.m_infoCode, row.m_key);
        }
    }
}

const DSIEnvProperties& DSIEnvProperties::GetInstance()
{
    static const DSIEnvProperties s_instance;
    return s_instance;
}

bool DSIEnvProperties::MapEnvAttrKeyToDSIEnvPropKey(talvo_int32 in_attribute, DSIEnvPropertyKey& out_key) const
{
    return Find(m_attrMap, in_attribute, out_key);
}

bool DSIEnvProperties::MapEnvInfoKeyToDSIEnvPropKey(talvo_int32 in_infoCode, DSIEnvPropertyKey& out_key) const
{
    return Find(m_infoMap, in_infoCode, out_key);
}
}
}
