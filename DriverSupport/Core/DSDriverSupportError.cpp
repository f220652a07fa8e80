/*
 * Raises the layer's keyed errors and converts text between wide strings and UTF-8, so that
 * callers can build message parameters and log text without handling encodings themselves.
 */
#include "DriverSupport/Core/DSDriverSupportError.h"

#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/ErrorException.h"

namespace Talvo
{
namespace DriverSupport
{
using Support::talvo_wstring;

void DSThrowError(const wchar_t* in_key, const std::vector<talvo_wstring>& in_params)
{
    TALVO_THROW(Support::ErrorException(Support::DIAG_GENERAL_ERROR, DRIVER_SUPPORT_ERROR, in_key, in_params));
}

std::string DSToUTF8(const talvo_wstring& in_text)
{
    return in_text.GetAsAnsiString(Support::ENC_UTF8);
}

bool DSIsTrue(const talvo_wstring& in_text)
{
    static const talvo_wstring ONE(L"1");
    static const talvo_wstring TRUE_TEXT(L"true");
    return (in_text == ONE) || in_text.IsEqual(TRUE_TEXT, false);
}

talvo_wstring DSFromUTF8(const std::string& in_text)
{
    // The length is passed explicitly, as a 32-bit count, so it must fit talvo_int32.
    return talvo_wstring(in_text.data(), static_cast<talvo_int32>(in_text.size()), Support::ENC_UTF8);
}
}
}
