#pragma once
// A wide string as UTF-8, for comparing in tests.

#include "Support/PlatformAbstraction/talvo_wstring.h"

#include <string>

namespace TalvoTest
{
    inline std::string Narrow(const Talvo::Support::talvo_wstring& in_text)
    {
        return in_text.GetAsAnsiString(Talvo::Support::ENC_UTF8);
    }
}
