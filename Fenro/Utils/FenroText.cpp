#include "Fenro/Utils/FenroText.h"

#include "DriverSupport/Logging/DSLogger.h"

namespace Talvo
{
namespace Fenro
{
std::string EnglishText(const Support::ErrorException& in_error)
{
    const Support::talvo_wstring text = DriverSupport::DSLoggerFactory::GetErrorMessageEnUS(in_error);
    return text.IsNull() ? std::string() : text.GetAsAnsiString(Support::ENC_UTF8);
}
}
}
