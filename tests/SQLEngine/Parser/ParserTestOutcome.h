#pragma once
// Errors of the parser tests as one comparable line: key, SQLSTATE and message parameters.

#include "Support/Exceptions/DiagState.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/PlatformAbstraction/talvo_wstring.h"

#include <string>

namespace TalvoTest
{
    inline std::string ParserUtf8(const Talvo::Support::talvo_wstring& in_text)
    {
        return in_text.IsNull() ? std::string("<NULL>") : in_text.GetAsAnsiString(Talvo::Support::ENC_UTF8);
    }

    /// "Key SQLSTATE" and then each message parameter as " [text]".
    inline std::string DescribeError(const Talvo::Support::ErrorException& in_error)
    {
        std::string out = ParserUtf8(in_error.GetMessageKeyOrText()) + " " +
                          (in_error.HasCustomState() ? in_error.GetCustomState().c_str()
                                                     : Talvo::Support::GetSQLStateText(in_error.GetStateKey()));
        for (const Talvo::Support::LocalizableString& parameter : in_error.GetMessageParams())
        {
            out += " [" + ParserUtf8(parameter.GetText()) + "]";
        }
        return out;
    }
}
