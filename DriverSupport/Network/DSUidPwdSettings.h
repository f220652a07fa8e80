#pragma once
// A user name and its password, both UTF-8.

#include <string>

namespace Talvo
{
namespace DriverSupport
{
    struct DSUidPwdSettings
    {
        std::string m_uid;
        std::string m_pwd;
    };
}
}
