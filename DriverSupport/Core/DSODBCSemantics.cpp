#include "DriverSupport/Core/DSODBCSemantics.h"

#include "Support/PlatformAbstraction/Platform.h"

namespace Talvo
{
namespace DriverSupport
{
Support::CaseInsensitiveBehaviour DSODBCSemantics::GetCaseInsensitiveBehaviourForDriver()
{
    const Support::Platform* platform = Support::Platform::GetPlatform();
    if (nullptr != platform)
    {
        const std::string& language = platform->GetLocaleLanguage();
        if (("tr" == language) || ("az" == language))
        {
            return Support::CaseInsensitiveBehaviour::CI_TURKIC;
        }
    }
    return Support::CaseInsensitiveBehaviour::CI_DEFAULT;
}
}
}
