#pragma once
// A thrown ErrorException as one line of text, for comparing in tests.

#include "Support/Exceptions/DiagState.h"
#include "Support/Exceptions/ErrorException.h"

#include <functional>
#include <string>

namespace TalvoTest
{
    /// "<SQLSTATE>|<component>|<key>|<param>|..." of the ErrorException in_call throws, or
    /// "no error".
    inline std::string ErrorOf(const std::function<void()>& in_call)
    {
        try
        {
            in_call();
        }
        catch (const Talvo::Support::ErrorException& e)
        {
            std::string text = std::string(Talvo::Support::GetSQLStateText(e.GetStateKey())) + "|" +
                std::to_string(e.GetComponentId()) + "|" + e.GetMessageKeyOrText().GetAsAnsiString(Talvo::Support::ENC_UTF8);
            for (const Talvo::Support::LocalizableString& parameter : e.GetMessageParams())
            {
                text += "|" + parameter.GetText().GetAsAnsiString(Talvo::Support::ENC_UTF8);
            }
            return text;
        }
        return "no error";
    }

    /// The first in_fields fields of ErrorOf (drops source lines that move with every edit).
    inline std::string ErrorPrefix(const std::function<void()>& in_call, size_t in_fields)
    {
        const std::string text = ErrorOf(in_call);
        size_t end = 0;
        for (size_t i = 0; (i < in_fields) && (std::string::npos != end); ++i)
        {
            end = text.find('|', (0 == i) ? 0 : end + 1);
        }
        return (std::string::npos == end) ? text : text.substr(0, end);
    }
}
