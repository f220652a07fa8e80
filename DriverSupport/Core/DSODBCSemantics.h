#pragma once
// How this driver compares setting names without regard to case.

#include "Support/PlatformAbstraction/talvo_wstring.h"

namespace Talvo
{
namespace DriverSupport
{
    class DSODBCSemantics
    {
    public:
        /// CI_TURKIC when the platform locale's language is Turkish ("tr") or Azerbaijani ("az"),
        /// where dotted and dotless i are different letters; CI_DEFAULT otherwise, also before the
        /// platform is started.
        static Support::CaseInsensitiveBehaviour GetCaseInsensitiveBehaviourForDriver();

        DSODBCSemantics() = delete;
    };
}
}
