#include "Fenro/DataEngine/FenroMissingTable.h"

#include "Support/Exceptions/ErrorException.h"
#include "Support/PlatformAbstraction/talvo_wstring.h"

#include <string>

using namespace Talvo::Support;

namespace Talvo
{
namespace Fenro
{
bool IsMissingTableStatementError(const ErrorException& in_error)
{
    if (in_error.GetMessageKeyOrText().IsEqual(talvo_wstring(L"FenroHQLSyntaxOrSemanticError"), false))
    {
        return true;
    }
    if (!in_error.GetMessageKeyOrText().IsEqual(talvo_wstring(L"FenroTCLIServiceClientStatusError"), false))
    {
        return false;
    }
    if (in_error.GetCustomState().IsSet() && (std::string("42P01") == in_error.GetCustomState().c_str()))
    {
        return true;
    }
    for (const LocalizableString& parameter : in_error.GetMessageParams())
    {
        const talvo_wstring& text = parameter.GetText();
        if (!text.IsNull() && (std::string::npos != text.GetAsAnsiString(ENC_UTF8).find("TABLE_OR_VIEW_NOT_FOUND")))
        {
            return true;
        }
    }
    return false;
}
}
}
