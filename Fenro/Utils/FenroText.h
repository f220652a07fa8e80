#pragma once
// Text helpers the driver's sources share: UTF-8 as the wide string, keywords at the start of a
// statement, and an error's English text.

#include "Support/PlatformAbstraction/talvo_wstring.h"

#include <string>

namespace Talvo
{
namespace Support
{
    class ErrorException;
}

namespace Fenro
{
    /// The UTF-8 bytes as a wide string.
    inline Support::talvo_wstring Wide(const std::string& in_utf8)
    {
        return Support::talvo_wstring(in_utf8.data(), static_cast<talvo_int32>(in_utf8.size()), Support::ENC_UTF8);
    }

    /// The position of the first character that is no blank (space and codes 9 to 13).
    size_t SkipLeadingBlanks(const std::string& in_text, size_t in_from = 0);

    /// Whether in_text holds the upper-case keyword at in_from, in any mixture of letter case; no
    /// word boundary is needed.
    bool MatchesKeywordAt(const std::string& in_text, size_t in_from, const char* in_upperKeyword);

    /// The error's message in English (UTF-8), as logs and recorded statuses carry it.
    std::string EnglishText(const Support::ErrorException& in_error);

    /// The same, or the key with its parameters when no message text is found (no driver, no
    /// message file): a text handed on to the application never loses what failed.
    std::string EnglishTextOrKey(const Support::ErrorException& in_error);
}
}
