#pragma once
// Statements of the parser tests, written as UTF-8.

#include "Support/PlatformAbstraction/talvo_wstring.h"

#include <string>

namespace TalvoTest
{
    /// in_text, UTF-8, as the wide statement the parser takes.
    inline Talvo::Support::talvo_wstring ParserWide(const std::string& in_text)
    {
        return Talvo::Support::talvo_wstring(in_text.data(), static_cast<talvo_int32>(in_text.size()),
                                             Talvo::Support::ENC_UTF8);
    }
}
