#pragma once
// Helpers shared by the numeric text and exact numeric tests: an error, whatever its class,
// reduced to one comparable line.

#include "Support/Exceptions/ErrorException.h"
#include "Support/Exceptions/ProductException.h"
#include "Support/PlatformAbstraction/EncodingType.h"
#include "Support/PlatformAbstraction/talvo_wstring.h"

#include <stdexcept>
#include <string>

namespace NumericTestSupport
{
    inline std::string Utf8(const Talvo::Support::talvo_wstring& in_text)
    {
        return in_text.GetAsAnsiString(Talvo::Support::ENC_UTF8);
    }

    /// "key|param|param..." of an ErrorException, prefixed by "range:" or "data:" for the two
    /// number-conversion classes; "assert" for a failed assertion; "ok" when nothing was thrown.
    template <typename F>
    std::string ErrorOf(F&& in_call)
    {
        using namespace Talvo::Support;
        try
        {
            in_call();
        }
        catch (const ErrorException& e)
        {
            std::string text;
            if (dynamic_cast<const NumberConversionOutOfRangeException*>(&e))
            {
                text = "range:";
            }
            else if (dynamic_cast<const NumberConversionInvalidDataException*>(&e))
            {
                text = "data:";
            }
            text += Utf8(e.GetMessageKeyOrText());
            for (const LocalizableString& parameter : e.GetMessageParams())
            {
                text += "|" + Utf8(parameter.GetText());
            }
            return text;
        }
        catch (const std::runtime_error&)
        {
            return "assert";
        }
        return "ok";
    }
}
