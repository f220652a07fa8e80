#include "DSI/Client/ConnectionSetting.h"

namespace Talvo
{
namespace DSI
{
    ConnectionSetting::ConnectionSetting() : ConnectionSetting(SETTING_OPTIONAL)
    {
    }

    ConnectionSetting::ConnectionSetting(ConnectionSettingStatus in_status)
        : m_status(in_status), m_allowEmpty(true)
    {
    }

    void ConnectionSetting::InsertValue(const Support::Variant& in_value)
    {
        if (Support::Variant::TYPE_NULL == in_value.GetValueType())
        {
            return;
        }
        if (IsProcessed() && !m_values.empty())
        {
            return;
        }
        m_values.push_back(in_value);
    }
}
}
