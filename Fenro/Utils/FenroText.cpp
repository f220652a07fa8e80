#include "Fenro/Utils/FenroText.h"

#include "DriverSupport/Logging/DSLogger.h"
#include "Support/Exceptions/ErrorException.h"

namespace Talvo
{
namespace Fenro
{
std::string EnglishText(const Support::ErrorException& in_error)
{
    const Support::talvo_wstring text = DriverSupport::DSLoggerFactory::GetErrorMessageEnUS(in_error);
    return text.IsNull() ? std::string() : text.GetAsAnsiString(Support::ENC_UTF8);
}

std::string EnglishTextOrKey(const Support::ErrorException& in_error)
{
    const std::string text = EnglishText(in_error);
    return text.empty() ? std::string(in_error.what()) : text;
}
}
}
