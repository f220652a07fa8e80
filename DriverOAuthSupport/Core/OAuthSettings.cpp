#include "DriverOAuthSupport/Core/OAuthSettings.h"

namespace Talvo
{
namespace DriverOAuthSupport
{
bool OAuthSettings::GetBooleanSetting(const Support::talvo_wstring& in_key) const
{
    const auto found = m_oauthKeys.find(in_key);
    return (m_oauthKeys.end() != found) && found->second.IsEqual(Support::talvo_wstring("true"), false);
}
}
}
